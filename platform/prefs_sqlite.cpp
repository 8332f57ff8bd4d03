// The SQLite backend of the preference stores: one file, table `prefs` for the plain store and
// table `obscured` for the obscured one, in WAL mode so that a committed Save survives a kill.
#include <sodium.h>
#include <sqlite3.h>

#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>
#include <unordered_map>

#include "platform/prefs_backend.h"
#include "platform/prefs_cipher.h"

namespace hokm {

namespace fs = std::filesystem;

namespace {

// A code that says the file itself is wrong, as opposed to the disk or the folder.
bool IsDamage(int rc) {
  switch (rc & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
    case SQLITE_FORMAT:
    case SQLITE_ERROR:  // our statements are fixed, so this is a schema we do not know
    case SQLITE_MISMATCH:
    case SQLITE_SCHEMA:
      return true;
    default:
      return false;
  }
}

// The check's report can run to many lines; the stderr note keeps to one.
std::string OneLine(const std::string& report) {
  std::string out;
  for (char c : report) {
    if (c != '\n')
      out.push_back(c);
    else if (!out.empty() && out.back() != ' ')
      out += "; ";
  }
  const std::string banner = "*** in database main ***; ";
  if (out.compare(0, banner.size(), banner) == 0) out.erase(0, banner.size());
  if (out.size() > 100) out = out.substr(0, 97) + "...";
  return out;
}

struct OpenError {
  int rc = SQLITE_OK;
  std::string message;
  bool damaged() const { return rc != SQLITE_OK && IsDamage(rc); }
};

struct RawRows {
  struct Plain {
    std::string key;
    int type = 0;
    int valueType = SQLITE_NULL;
    int64_t number = 0;
    std::string text;
  };
  std::vector<Plain> plain;
  std::vector<std::pair<std::string, std::string>> obscured;  // key hash, sealed value
};

class SqlitePrefs final : public PrefsBackend {
 public:
  ~SqlitePrefs() override {
    sqlite3_finalize(putPlain_);
    sqlite3_finalize(putObscured_);
    sqlite3_finalize(putCounter_);
    if (db_) sqlite3_close_v2(db_);
  }

  static std::unique_ptr<SqlitePrefs> Open(const std::string& dir, bool readOnly);

  LoadedPrefs Load() override { return std::move(loaded_); }
  bool Commit(std::span<const PrefChange> plain, std::span<const PrefChange> obscured) override;
  std::vector<std::string> Unreadable() const override {
    std::vector<std::string> out;
    for (const std::string& h : unreadable_) out.push_back(ToHex(h));
    return out;
  }
  std::string LastError() const override { return lastError_; }

 private:
  OpenError OpenDb(const std::string& path, bool readOnly, RawRows& rows);
  OpenError OpenCounters(bool readOnly);
  bool WriteCounters();
  bool Exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  OpenError Fail(int rc) { return {rc, sqlite3_errmsg(db_)}; }
  void Close() {
    sqlite3_finalize(putPlain_);
    sqlite3_finalize(putObscured_);
    sqlite3_finalize(putCounter_);
    putPlain_ = putObscured_ = putCounter_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
  }
  void Decode(const RawRows& rows, const std::string& dbPath, bool quiet);
  const std::string& HashOf(std::string_view key);

  sqlite3* db_ = nullptr;
  sqlite3_stmt* putPlain_ = nullptr;
  sqlite3_stmt* putObscured_ = nullptr;
  sqlite3_stmt* putCounter_ = nullptr;
  bool readOnly_ = false;
  std::optional<PrefsCipher> cipher_;
  std::set<std::string> unreadable_;
  std::unordered_map<std::string, std::string> hashes_;
  LoadedPrefs loaded_;
  std::string lastError_;
};

OpenError SqlitePrefs::OpenDb(const std::string& path, bool readOnly, RawRows& rows) {
  rows = {};
  int flags = readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  int rc = sqlite3_open_v2(path.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    OpenError e = db_ ? Fail(rc) : OpenError{rc, sqlite3_errstr(rc)};
    Close();
    return e;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 2000);
  auto fail = [&](int code) {
    OpenError e = Fail(code);
    Close();
    return e;
  };
  if (!readOnly) {
    if ((rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr)) != SQLITE_OK)
      return fail(rc);
    if ((rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) !=
        SQLITE_OK)
      return fail(rc);
  }

  // The whole file is read once here, so a damaged page is found now and not in the middle of
  // a game.
  sqlite3_stmt* st = nullptr;
  if ((rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &st, nullptr)) != SQLITE_OK)
    return fail(rc);
  rc = sqlite3_step(st);
  std::string verdict =
      rc == SQLITE_ROW ? reinterpret_cast<const char*>(sqlite3_column_text(st, 0)) : "";
  sqlite3_finalize(st);
  if (rc != SQLITE_ROW) return fail(rc);
  if (verdict != "ok") {
    Close();
    return {SQLITE_CORRUPT, OneLine(verdict)};
  }

  if (!readOnly) {
    rc = sqlite3_exec(db_,
                      "CREATE TABLE IF NOT EXISTS prefs(key TEXT PRIMARY KEY NOT NULL, type "
                      "INTEGER NOT NULL, value) WITHOUT ROWID;"
                      "CREATE TABLE IF NOT EXISTS obscured(key BLOB PRIMARY KEY NOT NULL, value "
                      "BLOB NOT NULL) WITHOUT ROWID;",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
  } else {
    // Looking only: a file without our tables simply has no entries.
    if ((rc = sqlite3_prepare_v2(db_,
                                 "SELECT count(*) FROM sqlite_master WHERE type='table' AND name "
                                 "IN ('prefs','obscured')",
                                 -1, &st, nullptr)) != SQLITE_OK)
      return fail(rc);
    rc = sqlite3_step(st);
    int tables = rc == SQLITE_ROW ? sqlite3_column_int(st, 0) : 0;
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW) return fail(rc);
    if (tables != 2) return {};
  }

  if ((rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &st, nullptr)) !=
      SQLITE_OK)
    return fail(rc);
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    RawRows::Plain p;
    const unsigned char* k = sqlite3_column_text(st, 0);
    p.key = k ? reinterpret_cast<const char*>(k) : "";
    p.type = sqlite3_column_int(st, 1);
    p.valueType = sqlite3_column_type(st, 2);
    if (p.valueType == SQLITE_INTEGER) p.number = sqlite3_column_int64(st, 2);
    if (p.valueType == SQLITE_TEXT) {
      const unsigned char* t = sqlite3_column_text(st, 2);
      p.text.assign(reinterpret_cast<const char*>(t),
                    static_cast<size_t>(sqlite3_column_bytes(st, 2)));
    }
    rows.plain.push_back(std::move(p));
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) return fail(rc);

  if ((rc = sqlite3_prepare_v2(db_, "SELECT key, value FROM obscured", -1, &st, nullptr)) !=
      SQLITE_OK)
    return fail(rc);
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    auto blob = [&](int col) {
      const void* b = sqlite3_column_blob(st, col);
      return b ? std::string(static_cast<const char*>(b),
                             static_cast<size_t>(sqlite3_column_bytes(st, col)))
               : std::string();
    };
    std::string key = blob(0);
    std::string value = blob(1);
    rows.obscured.emplace_back(std::move(key), std::move(value));
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) return fail(rc);

  if (!readOnly) {
    if ((rc = sqlite3_prepare_v2(db_,
                                 "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?, ?, ?)",
                                 -1, &putPlain_, nullptr)) != SQLITE_OK)
      return fail(rc);
    if ((rc = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO obscured(key, value) VALUES(?, ?)",
                                 -1, &putObscured_, nullptr)) != SQLITE_OK)
      return fail(rc);
  }
  return {};
}

void SqlitePrefs::Decode(const RawRows& rows, const std::string& dbPath, bool quiet) {
  int badPlain = 0;
  for (const RawRows::Plain& p : rows.plain) {
    if (p.type == static_cast<int>(PrefType::Int) && p.valueType == SQLITE_INTEGER &&
        p.number >= std::numeric_limits<int>::min() && p.number <= std::numeric_limits<int>::max())
      loaded_.plain.emplace_back(p.key, static_cast<int>(p.number));
    else if (p.type == static_cast<int>(PrefType::String) && p.valueType == SQLITE_TEXT)
      loaded_.plain.emplace_back(p.key, p.text);
    else
      ++badPlain;
  }
  for (const auto& [hash, sealed] : rows.obscured) {
    std::string key;
    PrefValue value;
    if (cipher_ && cipher_->Open(hash, sealed, key, value)) {
      hashes_[key] = hash;
      loaded_.obscured.emplace_back(std::move(key), std::move(value));
    } else {
      unreadable_.insert(hash);
    }
  }
  if (quiet) return;
  if (badPlain > 0)
    std::fprintf(stderr,
                 "hokm: %d plain entries in %s have a value of the wrong type; they read "
                 "as defaults\n",
                 badPlain, dbPath.c_str());
  if (!unreadable_.empty())
    std::fprintf(stderr,
                 "hokm: %zu obscured entries in %s fail to authenticate; they read as "
                 "defaults\n",
                 unreadable_.size(), dbPath.c_str());
}

// Moves a damaged database and its WAL aside under one name, so the pair can still be opened.
bool MoveAside(const std::string& path, std::string& copy) {
  copy = DamagedCopyPath(path);
  std::error_code ec;
  fs::rename(path, copy, ec);
  if (ec) return false;
  for (const char* suffix : {"-wal", "-journal"}) {
    if (fs::exists(path + suffix, ec)) fs::rename(path + suffix, copy + suffix, ec);
  }
  fs::remove(path + "-shm", ec);
  return true;
}

std::unique_ptr<SqlitePrefs> SqlitePrefs::Open(const std::string& dir, bool readOnly) {
  auto self = std::unique_ptr<SqlitePrefs>(new SqlitePrefs());
  self->readOnly_ = readOnly;
  const std::string dbPath = (fs::path(dir) / kPrefsFileName).string();
  const std::string keyPath = (fs::path(dir) / kPrefsKeyFileName).string();
  std::error_code ec;
  if (!InitSodium()) {
    std::fprintf(stderr, "hokm: the cipher library cannot start\n");
    return nullptr;
  }

  InstallKey key{};
  KeyFileState keyState = ReadInstallKey(keyPath, key);
  RawRows rows;

  if (readOnly) {
    if (!fs::exists(dbPath, ec)) return self;
    if (keyState == KeyFileState::Loaded) self->cipher_.emplace(key);
    sodium_memzero(key.data(), key.size());
    OpenError e = self->OpenDb(dbPath, true, rows);
    if (e.rc == SQLITE_OK && self->db_) e = self->OpenCounters(true);
    if (e.rc != SQLITE_OK) {
      std::fprintf(stderr, "hokm: %s cannot be read (%s)\n", dbPath.c_str(), e.message.c_str());
      self->Close();
      return self;
    }
    if (keyState != KeyFileState::Loaded && !rows.obscured.empty())
      std::fprintf(stderr, "hokm: key file %s is %s; obscured entries cannot be read\n",
                   keyPath.c_str(),
                   keyState == KeyFileState::Missing   ? "missing"
                   : keyState == KeyFileState::Damaged ? "damaged"
                                                       : "unreadable");
    self->Decode(rows, dbPath, true);
    self->Close();  // everything is in memory now
    return self;
  }

  fs::create_directories(dir, ec);
  if (ec) {
    std::fprintf(stderr, "hokm: cannot create %s: %s\n", dir.c_str(), ec.message().c_str());
    return nullptr;
  }
  std::string keyCopy;
  if (keyState == KeyFileState::Unreadable) {
    std::fprintf(stderr, "hokm: cannot read %s\n", keyPath.c_str());
    return nullptr;
  }
  if (keyState == KeyFileState::Damaged) {
    keyCopy = DamagedCopyPath(keyPath);
    fs::rename(keyPath, keyCopy, ec);
    if (ec) keyCopy.clear();
  }
  if (keyState != KeyFileState::Loaded && !CreateInstallKey(keyPath, key)) {
    std::fprintf(stderr, "hokm: cannot write %s\n", keyPath.c_str());
    return nullptr;
  }
  self->cipher_.emplace(key);
  sodium_memzero(key.data(), key.size());

  OpenError e = self->OpenDb(dbPath, false, rows);
  if (e.rc == SQLITE_OK) e = self->OpenCounters(false);
  if (e.damaged()) {
    std::string copy;
    bool moved = MoveAside(dbPath, copy);
    std::fprintf(stderr, "hokm: %s is damaged (%s); %s, starting with default settings\n",
                 dbPath.c_str(), e.message.c_str(),
                 moved ? ("kept as " + copy).c_str() : "it could not be moved aside");
    if (moved) e = self->OpenDb(dbPath, false, rows);
    if (moved && e.rc == SQLITE_OK) e = self->OpenCounters(false);
  }
  if (e.rc != SQLITE_OK) {
    std::fprintf(stderr, "hokm: cannot open %s (%s)\n", dbPath.c_str(), e.message.c_str());
    return nullptr;
  }

  if (keyState != KeyFileState::Loaded) {
    // Rows sealed under a key we no longer have: keep a copy for whoever finds the old key, then
    // start the obscured store afresh so the rows do not linger as unreadable forever.
    std::string dbCopy;
    if (!rows.obscured.empty()) {
      dbCopy = DamagedCopyPath(dbPath);
      sqlite3_stmt* st = nullptr;
      bool copied = sqlite3_prepare_v2(self->db_, "VACUUM INTO ?", -1, &st, nullptr) == SQLITE_OK &&
                    sqlite3_bind_text(st, 1, dbCopy.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
                    sqlite3_step(st) == SQLITE_DONE;
      sqlite3_finalize(st);
      if (copied && self->Exec("DELETE FROM obscured"))
        rows.obscured.clear();
      else
        dbCopy.clear();
    }
    if (keyState == KeyFileState::Damaged || !dbCopy.empty()) {
      std::string line = "hokm: key file " + keyPath + " is " +
                         (keyState == KeyFileState::Damaged ? "damaged" : "missing");
      if (!keyCopy.empty()) line += " (kept as " + keyCopy + ")";
      line += "; obscured settings start from defaults";
      if (!dbCopy.empty()) line += ", the old file is kept as " + dbCopy;
      std::fprintf(stderr, "%s\n", line.c_str());
    }
  }
  self->Decode(rows, dbPath, false);
  return self;
}

const std::string& SqlitePrefs::HashOf(std::string_view key) {
  auto it = hashes_.find(std::string(key));
  if (it == hashes_.end()) it = hashes_.emplace(std::string(key), cipher_->KeyHash(key)).first;
  return it->second;
}

bool SqlitePrefs::Commit(std::span<const PrefChange> plain, std::span<const PrefChange> obscured) {
  if (!db_ || readOnly_) {
    lastError_ = "the settings were opened for reading only";
    return false;
  }
  auto failed = [&]() {
    lastError_ = sqlite3_errmsg(db_);
    sqlite3_reset(putPlain_);
    sqlite3_reset(putObscured_);
    Exec("ROLLBACK");
    return false;
  };
  if (!Exec("BEGIN IMMEDIATE")) {
    lastError_ = sqlite3_errmsg(db_);
    return false;
  }
  for (const PrefChange& c : plain) {
    sqlite3_bind_text(putPlain_, 1, c.key.data(), static_cast<int>(c.key.size()), SQLITE_STATIC);
    sqlite3_bind_int(putPlain_, 2, static_cast<int>(TypeOf(*c.value)));
    if (const std::string* s = std::get_if<std::string>(c.value))
      sqlite3_bind_text(putPlain_, 3, s->data(), static_cast<int>(s->size()), SQLITE_STATIC);
    else if (const int* i = std::get_if<int>(c.value))
      sqlite3_bind_int(putPlain_, 3, *i);
    else
      return failed();  // the plain store holds only ints and strings
    if (sqlite3_step(putPlain_) != SQLITE_DONE) return failed();
    sqlite3_reset(putPlain_);
  }
  for (const PrefChange& c : obscured) {
    const std::string& hash = HashOf(c.key);
    std::string sealed = cipher_->Seal(hash, c.key, *c.value);
    sqlite3_bind_blob(putObscured_, 1, hash.data(), static_cast<int>(hash.size()), SQLITE_STATIC);
    sqlite3_bind_blob(putObscured_, 2, sealed.data(), static_cast<int>(sealed.size()),
                      SQLITE_STATIC);
    if (sqlite3_step(putObscured_) != SQLITE_DONE) return failed();
    sqlite3_reset(putObscured_);
  }
  if (!WriteCounters()) return failed();
  if (!Exec("COMMIT")) return failed();
  for (const PrefChange& c : obscured) unreadable_.erase(HashOf(c.key));
  return true;
}

// The counters table sits beside the stores' tables in the same file, so its rows commit in the
// same transaction as the step that changed them.
OpenError SqlitePrefs::OpenCounters(bool readOnly) {
  auto fail = [&](int code) {
    OpenError e = Fail(code);
    Close();
    return e;
  };
  loaded_.counters.clear();
  int rc;
  sqlite3_stmt* st = nullptr;
  if (!readOnly) {
    rc = sqlite3_exec(db_,
                      "CREATE TABLE IF NOT EXISTS stats(section INTEGER NOT NULL, name TEXT NOT "
                      "NULL, value INTEGER NOT NULL, PRIMARY KEY(section, name)) WITHOUT ROWID",
                      nullptr, nullptr, nullptr);
    if (rc != SQLITE_OK) return fail(rc);
  } else {
    if ((rc = sqlite3_prepare_v2(
             db_, "SELECT count(*) FROM sqlite_master WHERE type='table' AND name='stats'", -1, &st,
             nullptr)) != SQLITE_OK)
      return fail(rc);
    rc = sqlite3_step(st);
    const bool present = rc == SQLITE_ROW && sqlite3_column_int(st, 0) == 1;
    sqlite3_finalize(st);
    if (rc != SQLITE_ROW) return fail(rc);
    if (!present) return {};
  }
  if ((rc = sqlite3_prepare_v2(db_, "SELECT section, name, value FROM stats", -1, &st, nullptr)) !=
      SQLITE_OK)
    return fail(rc);
  while ((rc = sqlite3_step(st)) == SQLITE_ROW) {
    const unsigned char* name = sqlite3_column_text(st, 1);
    if (name == nullptr || sqlite3_column_type(st, 2) != SQLITE_INTEGER) continue;
    loaded_.counters.emplace_back(
        CounterKey{sqlite3_column_int(st, 0), reinterpret_cast<const char*>(name)},
        sqlite3_column_int64(st, 2));
  }
  sqlite3_finalize(st);
  if (rc != SQLITE_DONE) return fail(rc);
  if (!readOnly && (rc = sqlite3_prepare_v2(
                        db_, "INSERT OR REPLACE INTO stats(section, name, value) VALUES(?, ?, ?)",
                        -1, &putCounter_, nullptr)) != SQLITE_OK)
    return fail(rc);
  return {};
}

bool SqlitePrefs::WriteCounters() {
  for (const CounterChange& c : staged_) {
    sqlite3_bind_int(putCounter_, 1, c.section);
    sqlite3_bind_text(putCounter_, 2, c.name.data(), static_cast<int>(c.name.size()),
                      SQLITE_STATIC);
    sqlite3_bind_int64(putCounter_, 3, c.value);
    const int rc = sqlite3_step(putCounter_);
    sqlite3_reset(putCounter_);
    if (rc != SQLITE_DONE) return false;
  }
  return true;
}

}  // namespace

std::unique_ptr<PrefsBackend> OpenSqlitePrefs(const std::string& dir) {
  return SqlitePrefs::Open(dir, false);
}

std::unique_ptr<PrefsBackend> OpenSqlitePrefsForReading(const std::string& dir) {
  std::unique_ptr<PrefsBackend> b = SqlitePrefs::Open(dir, true);
  if (!b) return std::make_unique<MemoryPrefsBackend>(std::make_shared<MemoryPrefsDisk>());
  return b;
}

}  // namespace hokm
