/*
 * Seals obscured entries into rows and opens them again, and reads and creates the key file this
 * depends on. ReadInstallKey or CreateInstallKey yields the install key, from which a PrefsCipher
 * derives one subkey for naming rows and another for sealing values. KeyHash has to run before
 * Seal, because the row's hash is authenticated along with the value. Open decrypts, passes the
 * bytes to DecodeOpenedEntry, then hashes the key text it found and compares that with the row's
 * name. InitSodium must succeed before any of this. DamagedCopyPath separately finds, and when
 * needed frees, a name for a file being set aside.
 */
#include "platform/prefs_cipher.h"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>

namespace hokm {

namespace {

// Stored as the first byte of a sealed value and also authenticated, so rows written under another
// number fail to open.
constexpr unsigned char kSealVersion = 1;
// Changing this text changes both derived subkeys, so rows already stored would no longer open.
constexpr char kKdfContext[crypto_kdf_CONTEXTBYTES + 1] = "hokmpref";
constexpr char kKeyMagic[] = "hokmkey1";
// sizeof counts the closing zero: 9 - 1 = 8, which makes a key file 8 + 32 + 16 = 56 bytes.
constexpr size_t kKeyMagicBytes = sizeof(kKeyMagic) - 1;
constexpr size_t kKeyCheckBytes = 16;
constexpr size_t kKeyFileBytes = kKeyMagicBytes + kInstallKeyBytes + kKeyCheckBytes;
static_assert(kKeyFileBytes == kInstallKeyFileBytes);

static_assert(crypto_kdf_KEYBYTES == kInstallKeyBytes);
static_assert(crypto_aead_xchacha20poly1305_ietf_KEYBYTES == 32);
static_assert(crypto_generichash_KEYBYTES == 32);

// Lowest byte first whatever the machine's own order: 300 (0x12c) is written as 2c 01 00 00.
void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void PutU64(std::string& out, uint64_t v) {
  for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
// Starts from the last byte, the highest: 2c 01 00 00 gives 0x12c = 300. The caller must have
// checked that n bytes are there; n is at most 8.
uint64_t ReadLE(const unsigned char* p, int n) {
  uint64_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | p[i];
  return v;
}

const unsigned char* Bytes(std::string_view s) {
  return reinterpret_cast<const unsigned char*>(s.data());
}

// Expects the magic and the key in one run of 40 bytes, as they lie in the file.
std::array<unsigned char, kKeyCheckBytes> KeyCheck(const unsigned char* magicAndKey) {
  std::array<unsigned char, kKeyCheckBytes> check{};
  crypto_generichash(check.data(), check.size(), magicAndKey, kKeyMagicBytes + kInstallKeyBytes,
                     nullptr, 0);
  return check;
}

// The seal's version and the row's key hash: what binds a value to its row.
std::array<unsigned char, 1 + kKeyHashBytes> AssociatedData(std::string_view keyHash) {
  std::array<unsigned char, 1 + kKeyHashBytes> ad{};
  ad[0] = kSealVersion;
  std::memcpy(ad.data() + 1, keyHash.data(), std::min(keyHash.size(), kKeyHashBytes));
  return ad;
}

}  // namespace

bool InitSodium() {
  // sodium_init returns 1 when it has already run, so repeated calls still succeed.
  return sodium_init() >= 0;
}

PrefsCipher::PrefsCipher(const InstallKey& installKey) {
  // The subkey numbers 1 and 2 are part of the stored format: swapping them would lose every
  // existing row.
  crypto_kdf_derive_from_key(hashKey_.data(), hashKey_.size(), 1, kKdfContext, installKey.data());
  crypto_kdf_derive_from_key(sealKey_.data(), sealKey_.size(), 2, kKdfContext, installKey.data());
  randombytes_buf(noncePrefix_.data(), noncePrefix_.size());
}

PrefsCipher::~PrefsCipher() {
  // sodium_memzero, because the compiler may drop a plain memset on an object about to die.
  sodium_memzero(hashKey_.data(), hashKey_.size());
  sodium_memzero(sealKey_.data(), sealKey_.size());
  sodium_memzero(noncePrefix_.data(), noncePrefix_.size());
}

// The same text always gives the same hash under one install key, so saving an entry again
// replaces its row instead of adding one.
std::string PrefsCipher::KeyHash(std::string_view keyText) const {
  std::string out(kKeyHashBytes, '\0');
  crypto_generichash(reinterpret_cast<unsigned char*>(out.data()), out.size(), Bytes(keyText),
                     keyText.size(), hashKey_.data(), hashKey_.size());
  return out;
}

// The result is version (1), nonce (24), encrypted text, tag (16). The text inside is type (1),
// key length (4), key, value. An int under a four-letter key takes 1 + 4 + 4 + 4 = 13 bytes inside
// and 1 + 24 + 13 + 16 = 54 sealed.
std::string PrefsCipher::Seal(std::string_view keyHash, std::string_view keyText,
                              const PrefValue& value) const {
  std::string plain;
  plain.push_back(static_cast<char>(TypeOf(value)));
  PutU32(plain, static_cast<uint32_t>(keyText.size()));
  plain.append(keyText);
  std::visit(
      [&](const auto& v) {
        using T = std::decay_t<decltype(v)>;
        if constexpr (std::is_same_v<T, int>) {
          PutU32(plain, static_cast<uint32_t>(v));
        } else if constexpr (std::is_same_v<T, bool>) {
          plain.push_back(v ? 1 : 0);
        } else if constexpr (std::is_same_v<T, int64_t>) {
          PutU64(plain, static_cast<uint64_t>(v));
        } else {
          // No length is written for a string: it runs to the end of the opened text.
          plain.append(v);
        }
      },
      value);

  const std::array<unsigned char, 1 + kKeyHashBytes> ad = AssociatedData(keyHash);
  constexpr size_t nonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
  std::string out(1 + nonceBytes + plain.size() + crypto_aead_xchacha20poly1305_ietf_ABYTES, '\0');
  auto* o = reinterpret_cast<unsigned char*>(out.data());
  o[0] = kSealVersion;
  static_assert(nonceBytes == 24);
  std::memcpy(o + 1, noncePrefix_.data(), noncePrefix_.size());
  // The 16-byte prefix and this 8-byte count fill the 24-byte nonce. It must differ for each seal
  // under one key. The count changes although Seal is const, so two threads must not seal through
  // one cipher at once.
  const uint64_t n = ++nonceCount_;
  for (size_t i = 0; i < 8; ++i)
    o[1 + noncePrefix_.size() + i] = static_cast<unsigned char>(n >> (8 * i));
  unsigned long long written = 0;
  // The nonce must already be in place at o + 1, as it is read from there.
  crypto_aead_xchacha20poly1305_ietf_encrypt(o + 1 + nonceBytes, &written, Bytes(plain),
                                             plain.size(), ad.data(), ad.size(), nullptr, o + 1,
                                             sealKey_.data());
  sodium_memzero(plain.data(), plain.size());
  return out;
}

// The outputs count only when this returns true: value may already have been overwritten when the
// final hash check fails.
bool PrefsCipher::Open(std::string_view keyHash, std::string_view sealed, std::string& keyText,
                       PrefValue& value) const {
  constexpr size_t nonceBytes = crypto_aead_xchacha20poly1305_ietf_NPUBBYTES;
  constexpr size_t tagBytes = crypto_aead_xchacha20poly1305_ietf_ABYTES;
  // The shortest accepted input is 1 + 24 + 16 = 41 bytes, which keeps the subtractions below from
  // wrapping around.
  if (keyHash.size() != kKeyHashBytes || sealed.size() < 1 + nonceBytes + tagBytes) return false;
  const unsigned char* s = Bytes(sealed);
  if (s[0] != kSealVersion) return false;
  const std::array<unsigned char, 1 + kKeyHashBytes> ad = AssociatedData(keyHash);
  std::string plain(sealed.size() - 1 - nonceBytes - tagBytes, '\0');
  auto* p = reinterpret_cast<unsigned char*>(plain.data());
  unsigned long long plainLen = 0;
  // Fails alike for another install's key, a changed byte, or a value moved to another row, whose
  // hash gives different associated data.
  if (crypto_aead_xchacha20poly1305_ietf_decrypt(p, &plainLen, nullptr, s + 1 + nonceBytes,
                                                 sealed.size() - 1 - nonceBytes, ad.data(),
                                                 ad.size(), s + 1, sealKey_.data()) != 0)
    return false;

  // Decoding goes first because it fills the key text that is then hashed.
  const bool ok = DecodeOpenedEntry({p, static_cast<size_t>(plainLen)}, keyText, value) &&
                  KeyHash(keyText) == keyHash;
  sodium_memzero(plain.data(), plain.size());
  if (!ok) keyText.clear();
  return ok;
}

bool DecodeOpenedEntry(std::span<const unsigned char> plain, std::string& keyText,
                       PrefValue& value) {
  // Authenticated, so written by us; the checks guard against our own format changes (and a
  // fuzzer feeding this directly).
  const unsigned char* p = plain.data();
  const size_t plainLen = plain.size();
  if (plainLen < 5) return false;
  const auto type = static_cast<PrefType>(p[0]);
  const uint64_t keyLen = ReadLE(p + 1, 4);
  // Compared by subtraction, which cannot wrap after the check above. With 13 bytes and a key of
  // 4, 4 <= 8 holds, the value starts at 9 and has 4 bytes.
  if (keyLen > plainLen - 5) return false;
  const size_t valueAt = 5 + keyLen;
  const size_t valueLen = plainLen - valueAt;
  const char* text = reinterpret_cast<const char*>(p);
  switch (type) {
    case PrefType::Int:
      if (valueLen != 4) return false;
      // Going through uint32_t brings the sign back: ff ff ff ff reads as -1.
      value = static_cast<int>(static_cast<uint32_t>(ReadLE(p + valueAt, 4)));
      break;
    case PrefType::Bool:
      if (valueLen != 1 || p[valueAt] > 1) return false;
      value = p[valueAt] == 1;
      break;
    case PrefType::Long:
      if (valueLen != 8) return false;
      value = static_cast<int64_t>(ReadLE(p + valueAt, 8));
      break;
    case PrefType::String:
      value = std::string(text + valueAt, valueLen);
      break;
    default:
      return false;
  }
  // Assigned last, so a rejected entry leaves keyText as it was.
  keyText.assign(text + 5, keyLen);
  return true;
}

KeyFileState ParseInstallKey(std::span<const unsigned char> bytes, InstallKey& key) {
  // The size is checked first, so every later offset lies inside the bytes. key is written only
  // when the result is Loaded.
  if (bytes.size() != kKeyFileBytes || std::memcmp(bytes.data(), kKeyMagic, kKeyMagicBytes) != 0)
    return KeyFileState::Damaged;
  auto check = KeyCheck(bytes.data());
  if (sodium_memcmp(check.data(), bytes.data() + kKeyMagicBytes + kInstallKeyBytes, check.size()) !=
      0)
    return KeyFileState::Damaged;
  std::memcpy(key.data(), bytes.data() + kKeyMagicBytes, kInstallKeyBytes);
  return KeyFileState::Loaded;
}

// The type check, the permission change and the read all use one descriptor, so they concern the
// same file even if the name is replaced meanwhile.
KeyFileState ReadInstallKey(const std::string& path, InstallKey& key, KeyFileAccess access,
                            bool* madePrivate) {
  if (madePrivate) *madePrivate = false;
  // Non-blocking, so a pipe under the name is refused instead of waiting for a writer.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return KeyFileState::Missing;
    // Failures such as a denied permission stay apart from Missing and Damaged, for which the
    // writing backend makes a new key and gives up the old one.
    return errno == ENXIO ? KeyFileState::NotAFile : KeyFileState::Unreadable;
  }
  struct stat st {};
  if (::fstat(fd, &st) != 0) {
    ::close(fd);
    return KeyFileState::Unreadable;
  }
  if (!S_ISREG(st.st_mode)) {
    ::close(fd);
    return KeyFileState::NotAFile;
  }
  if (access == KeyFileAccess::MakePrivate && (st.st_mode & 077) != 0) {
    // Only the owner's bits stay: 0644 becomes 0600, and 0400 would stay 0400.
    if (::fchmod(fd, st.st_mode & 0700) != 0) {
      ::close(fd);
      return KeyFileState::Unreadable;
    }
    if (madePrivate) *madePrivate = true;
  }
  // One byte more than a key file holds, so a longer file reads as 57 bytes and is judged Damaged
  // instead of passing on its first 56.
  unsigned char buf[kKeyFileBytes + 1];
  size_t got = 0;
  bool ioError = false;
  while (got < sizeof buf) {
    ssize_t n = ::read(fd, buf + got, sizeof buf - got);
    // A signal may interrupt the read before any data arrives; that is retried, not taken as an
    // error.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) ioError = true;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  KeyFileState state = ioError ? KeyFileState::Unreadable : ParseInstallKey({buf, got}, key);
  sodium_memzero(buf, sizeof buf);
  return state;
}

bool CreateInstallKey(const std::string& path, InstallKey& key) {
  unsigned char buf[kKeyFileBytes];
  std::memcpy(buf, kKeyMagic, kKeyMagicBytes);
  randombytes_buf(buf + kKeyMagicBytes, kInstallKeyBytes);
  auto check = KeyCheck(buf);
  std::memcpy(buf + kKeyMagicBytes + kInstallKeyBytes, check.data(), check.size());

  // Written beside and renamed over, so a crash never leaves half a key under the real name.
  const std::string tmp = path + ".tmp";
  constexpr int kFlags = O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC;
  int fd = ::open(tmp.c_str(), kFlags, 0600);
  if (fd < 0 && errno == EEXIST) {
    // Left by a crash, or planted: unlink removes the name itself, never what a link points at.
    ::unlink(tmp.c_str());
    // Still exclusive: if the name has come back in between, this fails instead of using that
    // file.
    fd = ::open(tmp.c_str(), kFlags, 0600);
  }
  if (fd < 0) return false;
  // The mode given to open is cut by the umask; this sets it exactly.
  bool ok = ::fchmod(fd, 0600) == 0;
  size_t put = 0;
  while (ok && put < sizeof buf) {
    ssize_t n = ::write(fd, buf + put, sizeof buf - put);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      ok = false;
    else
      put += static_cast<size_t>(n);
  }
  // The data reaches the disk before the rename, so the real name cannot point at unwritten
  // contents after a power loss.
  ok = ok && ::fsync(fd) == 0;
  // close stands first so that it runs even when an earlier step failed.
  ok = (::close(fd) == 0) && ok;
  ok = ok && ::rename(tmp.c_str(), path.c_str()) == 0;
  if (!ok) {
    ::unlink(tmp.c_str());
    sodium_memzero(buf, sizeof buf);
    return false;
  }
  std::filesystem::path dir = std::filesystem::path(path).parent_path();
  if (dir.empty()) dir = std::filesystem::path(".");
  // Syncing the folder makes the rename itself last. This is a best effort: the key is in place
  // and counts as created even if it fails.
  if (int dfd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dfd >= 0) {
    ::fsync(dfd);
    ::close(dfd);
  }
  std::memcpy(key.data(), buf + kKeyMagicBytes, kInstallKeyBytes);
  sodium_memzero(buf, sizeof buf);
  return true;
}

namespace {

std::string DamagedSlot(const std::string& path, int slot) {
  std::string name = path;
  name += ".damaged";
  if (slot > 1) {
    name += '.';
    name += std::to_string(slot);
  }
  return name;
}

bool Taken(const std::string& name) {
  std::error_code ec;
  // symlink_status does not follow links, so a link that points at nothing still counts as taken,
  // as does a name that cannot be examined.
  return std::filesystem::symlink_status(name, ec).type() != std::filesystem::file_type::not_found;
}

constexpr const char* kCompanions[] = {"", "-wal", "-journal", "-shm"};

}  // namespace

// May delete and rename files, not just work out a name. The caller then puts the new copy there.
std::string DamagedCopyPath(const std::string& path) {
  int newest = 0;
  for (int slot = 1; slot <= kDamagedCopies; ++slot)
    if (Taken(DamagedSlot(path, slot))) newest = slot;
  // Gaps are not filled, so a higher slot is always a newer copy: with 1 and 3 taken, the answer
  // is slot 4.
  if (newest < kDamagedCopies) return DamagedSlot(path, newest + 1);
  std::error_code ec;
  int kept = 0;
  bool dropped = false;
  // Reached only when slot 9 is taken. With all nine taken, 1 is removed, 2 to 9 become 1 to 8,
  // and 9 is returned. With only 3, 5 and 9 taken, 3 is removed, 5 and 9 become 1 and 2, and 3 is
  // returned. Going upwards, each target has already been vacated.
  for (int slot = 1; slot <= kDamagedCopies; ++slot) {
    const std::string from = DamagedSlot(path, slot);
    if (!Taken(from)) continue;
    if (!dropped) {
      dropped = true;
      // The companions go too, or an old log would end up beside the copy that takes this name
      // next.
      for (const char* c : kCompanions) std::filesystem::remove(from + c, ec);
      continue;
    }
    const std::string to = DamagedSlot(path, ++kept);
    if (to == from) continue;
    for (const char* c : kCompanions)
      if (Taken(from + c)) std::filesystem::rename(from + c, to + c, ec);
  }
  return DamagedSlot(path, kept + 1);
}

std::string ToHex(std::string_view bytes) {
  static const char digits[] = "0123456789abcdef";
  std::string out;
  out.reserve(bytes.size() * 2);
  // Read as unsigned, so bytes from 0x80 up still give an index of 0 to 15 after the shift.
  for (unsigned char c : bytes) {
    out.push_back(digits[c >> 4]);
    out.push_back(digits[c & 15]);
  }
  return out;
}

}  // namespace hokm
