#pragma once
// How the obscured store looks at rest: each key text is named by a keyed hash, each entry is
// sealed with authenticated encryption under a random per-install key kept in a file of its own.
// The sealed entry carries its key text (so a dump can name it) and is bound to its row's hash,
// so a value moved to another row fails to open.
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "platform/prefs_backend.h"

namespace hokm {

inline constexpr size_t kInstallKeyBytes = 32;
inline constexpr size_t kKeyHashBytes = 32;
// A key file: a magic text, the key and a check of both.
inline constexpr size_t kInstallKeyFileBytes = 8 + kInstallKeyBytes + 16;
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

// The layout of an opened entry (type, key text, value); false when it is not one. Open uses it
// after the entry has authenticated.
bool DecodeOpenedEntry(std::span<const unsigned char> plain, std::string& keyText,
                       PrefValue& value);

// NotAFile: the name is a folder, a pipe, a device or a socket, never opened for reading.
// Unreadable: an I/O or permission failure (the file may be fine).
enum class KeyFileState { Loaded, Missing, Damaged, Unreadable, NotAFile };

enum class KeyFileAccess {
  LookOnly,
  MakePrivate,  // a key other users can read is made owner-only; Unreadable when it cannot be
};

// Reads the install key file without ever blocking on what stands under its name.
// `madePrivate` is set when MakePrivate had to take permissions away.
KeyFileState ReadInstallKey(const std::string& path, InstallKey& key,
                            KeyFileAccess access = KeyFileAccess::LookOnly,
                            bool* madePrivate = nullptr);
// The key file's bytes: Loaded or Damaged.
KeyFileState ParseInstallKey(std::span<const unsigned char> bytes, InstallKey& key);
// Writes a new random key to path atomically with owner-only permissions. The temporary file
// beside it is created afresh and never through a link someone left under its name.
bool CreateInstallKey(const std::string& path, InstallKey& key);

// Where the next damaged copy of `path` goes: path.damaged, path.damaged.2 ... path.damaged.9,
// oldest first. A new copy takes the place after the newest one kept; when the ninth is taken the
// oldest copy is dropped and the others move down one place, so the nine newest are kept. A
// copy's companions (its -wal, -journal and -shm files) move with it.
inline constexpr int kDamagedCopies = 9;
std::string DamagedCopyPath(const std::string& path);

std::string ToHex(std::string_view bytes);

}  // namespace hokm
