#pragma once
// How the obscured store looks at rest: each key text is named by a keyed hash, each entry is
// sealed with authenticated encryption under a random per-install key kept in a file of its own.
// The sealed entry carries its key text (so a dump can name it) and is bound to its row's hash,
// so a value moved to another row fails to open.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/prefs_backend.h"

namespace hokm {

inline constexpr size_t kInstallKeyBytes = 32;
inline constexpr size_t kKeyHashBytes = 32;
using InstallKey = std::array<unsigned char, kInstallKeyBytes>;

class PrefsCipher {
 public:
  explicit PrefsCipher(const InstallKey& installKey);
  ~PrefsCipher();
  PrefsCipher(const PrefsCipher&) = delete;
  PrefsCipher& operator=(const PrefsCipher&) = delete;

  // The row name of a key text: kKeyHashBytes raw bytes.
  std::string KeyHash(std::string_view keyText) const;
  // A fresh nonce on every call, so equal values never look equal at rest: a random prefix drawn
  // once per cipher and a counter, which the 192-bit nonce leaves room for without repeats.
  std::string Seal(std::string_view keyHash, std::string_view keyText,
                   const PrefValue& value) const;
  // False when the sealed bytes do not authenticate under keyHash or do not decode.
  bool Open(std::string_view keyHash, std::string_view sealed, std::string& keyText,
            PrefValue& value) const;

 private:
  std::array<unsigned char, 32> hashKey_;
  std::array<unsigned char, 32> sealKey_;
  std::array<unsigned char, 16> noncePrefix_{};
  mutable uint64_t nonceCount_ = 0;
};

// False only when libsodium cannot start; nothing of the obscured store works then.
bool InitSodium();

enum class KeyFileState { Loaded, Missing, Damaged, Unreadable };

// Reads the install key file; Unreadable is an I/O failure (the file may be fine).
KeyFileState ReadInstallKey(const std::string& path, InstallKey& key);
// Writes a new random key to path atomically with owner-only permissions.
bool CreateInstallKey(const std::string& path, InstallKey& key);

// The first of path.damaged, path.damaged.2 ... path.damaged.9 that does not exist (the last
// one is reused), so an earlier damaged copy is not overwritten.
std::string DamagedCopyPath(const std::string& path);

std::string ToHex(std::string_view bytes);

}  // namespace hokm
