// links: hokm_platform
// The obscured store's decoders on any bytes. The first byte picks one:
//   0  the key file's bytes
//   1  the layout of an opened entry (what follows the authentication)
//   2  a row: a 32-byte key hash and the sealed value, opened under a fixed key
//   3  a value of each type made from the bytes, sealed and opened again: it must come back
#include <sodium.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "platform/prefs_cipher.h"

namespace {

const hokm::PrefsCipher& Cipher() {
  static const hokm::PrefsCipher cipher = [] {
    if (!hokm::InitSodium()) __builtin_trap();
    hokm::InstallKey key{};
    for (size_t i = 0; i < key.size(); ++i) key[i] = static_cast<unsigned char>(i * 7 + 1);
    return hokm::PrefsCipher(key);
  }();
  return cipher;
}

void RoundTrip(const std::string& keyText, const hokm::PrefValue& value) {
  const hokm::PrefsCipher& c = Cipher();
  const std::string hash = c.KeyHash(keyText);
  std::string readKey;
  hokm::PrefValue read;
  if (!c.Open(hash, c.Seal(hash, keyText, value), readKey, read)) __builtin_trap();
  if (readKey != keyText || read != value) __builtin_trap();
  // The same value under another row's name must not open.
  if (c.Open(c.KeyHash(keyText + "x"), c.Seal(hash, keyText, value), readKey, read))
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  const uint8_t mode = data[0];
  const std::span<const unsigned char> rest(data + 1, size - 1);
  const std::string text(reinterpret_cast<const char*>(rest.data()), rest.size());
  std::string keyText;
  hokm::PrefValue value;
  switch (mode % 4) {
    case 0: {
      hokm::InstallKey key{};
      hokm::ParseInstallKey(rest, key);
      break;
    }
    case 1:
      hokm::DecodeOpenedEntry(rest, keyText, value);
      break;
    case 2:
      if (text.size() >= hokm::kKeyHashBytes)
        Cipher().Open(std::string_view(text).substr(0, hokm::kKeyHashBytes),
                      std::string_view(text).substr(hokm::kKeyHashBytes), keyText, value);
      break;
    default: {
      const size_t half = text.size() / 2;
      const std::string key = text.substr(0, half);
      int32_t i = 0;
      int64_t l = 0;
      std::memcpy(&i, text.data() + half, std::min(sizeof i, text.size() - half));
      std::memcpy(&l, text.data() + half, std::min(sizeof l, text.size() - half));
      RoundTrip(key, static_cast<int>(i));
      RoundTrip(key, (i & 1) != 0);
      RoundTrip(key, l);
      RoundTrip(key, text.substr(half));
      break;
    }
  }
  return 0;
}
