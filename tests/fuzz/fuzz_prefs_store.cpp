// links: hokm_platform
// A data folder made of the input: its first bytes are the key file, the rest the database. It
// is looked at, then opened as the game opens it (which may set damaged files aside), and what
// opens must keep a write across a reopen.
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/prefs.h"
#include "platform/prefs_cipher.h"

namespace {

namespace fs = std::filesystem;

const fs::path& Folder() {
  static const fs::path dir = [] {
    std::string tmpl = (fs::temp_directory_path() / "hokm-fuzz-store-XXXXXX").string();
    if (!mkdtemp(tmpl.data())) __builtin_trap();
    return fs::path(tmpl);
  }();
  return dir;
}

void Write(const fs::path& p, const uint8_t* data, size_t size) {
  std::ofstream out(p, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// The stores' notes go to stderr; thousands of runs a second would drown the fuzzer's own.
struct QuietStderr {
  QuietStderr() {
    std::fflush(stderr);
    saved = dup(2);
    if (FILE* null = std::freopen("/dev/null", "w", stderr)) (void)null;
  }
  ~QuietStderr() {
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
  }
  int saved;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const fs::path& dir = Folder();
  std::error_code ec;
  std::vector<fs::path> left;
  for (const auto& e : fs::directory_iterator(dir, ec)) left.push_back(e.path());
  for (const fs::path& p : left) fs::remove_all(p, ec);
  const size_t keyBytes = std::min(size, hokm::kInstallKeyFileBytes);
  Write(dir / hokm::kPrefsKeyFileName, data, keyBytes);
  Write(dir / hokm::kPrefsFileName, data + keyBytes, size - keyBytes);

  QuietStderr quiet;
  {
    hokm::PrefsOpenResult look = hokm::PrefStores::OpenForReading(dir.string());
    if (look.stores) {
      hokm::PrefsSnapshot s = look.stores->Snapshot();
      (void)s;
    } else if (look.error.empty()) {
      __builtin_trap();
    }
  }
  {
    hokm::PrefsOpenResult open = hokm::PrefStores::OpenFolder(dir.string());
    if (!open.stores) {
      if (open.error.empty()) __builtin_trap();
      return 0;
    }
    (void)open.stores->Snapshot();
    open.stores->Obscured().SetInt("fuzzcheck", 12345);
    open.stores->Plain().SetString("fuzzplain", "kept");
    open.stores->Save();
    // A store whose file refuses writes keeps them pending and says so; nothing to check then.
    if (open.stores->HasPendingWrites()) return 0;
  }
  hokm::PrefsOpenResult again = hokm::PrefStores::OpenFolder(dir.string());
  if (!again.stores || again.stores->Obscured().GetInt("fuzzcheck") != 12345 ||
      again.stores->Plain().GetString("fuzzplain") != "kept")
    __builtin_trap();  // a store that opened lost a saved write
  return 0;
}
