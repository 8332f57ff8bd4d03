#pragma once
// What a crash at this moment would leave of a data folder whose stores are still open (the
// running store locks its file against any second connection): the file, its log and its key
// copied aside and read from there.
#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>

#include "platform/prefs.h"

namespace hokm {

inline std::unique_ptr<PrefStores> ReadWhatACrashWouldLeave(const std::string& dir) {
  namespace fs = std::filesystem;
  std::string tmpl = (fs::temp_directory_path() / "hokm-crash-copy-XXXXXX").string();
  if (mkdtemp(tmpl.data()) == nullptr) return nullptr;
  for (const char* name : {kPrefsFileName, kPrefsKeyFileName})
    for (const char* suffix : {"", "-wal"}) {
      const fs::path from = fs::path(dir) / (std::string(name) + suffix);
      if (fs::exists(from)) fs::copy_file(from, fs::path(tmpl) / from.filename());
    }
  std::unique_ptr<PrefStores> stores = PrefStores::OpenForReading(tmpl).stores;
  fs::remove_all(tmpl);
  return stores;
}

}  // namespace hokm
