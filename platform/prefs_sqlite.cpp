// The SQLite backend of the preference stores: one file, table `prefs` for the plain store and
// table `obscured` for the obscured one, in WAL mode so that a committed Save survives a kill.
// Opening is a ladder of steps, each of which either mends what it finds (a damaged file kept
// aside, a key of the wrong permissions tightened) or stops with one line saying why.
#include <sodium.h>
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>
#include <unordered_map>

#include "platform/prefs_backend.h"
#include "platform/prefs_cipher.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/web_page.h"
#endif

namespace hokm {

namespace fs = std::filesystem;

// The log is copied into the database file at a hand's end once it holds this many pages, and
// within a commit only once it holds the second number (no hand ending for that long).
constexpr int kCheckpointPages = 1024;
constexpr int kCheckpointPagesAnyway = 16384;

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

const char* KeyStateText(KeyFileState s) {
  switch (s) {
    case KeyFileState::Loaded:
      return "in use";
    case KeyFileState::Missing:
      return "missing";
    case KeyFileState::Damaged:
      return "damaged";
    case KeyFileState::NotAFile:
      return "not a regular file";
    case KeyFileState::Unreadable:
      break;
  }
  return "unreadable";
}

// The folder and its missing parents, made private to the user as they are created.
bool MakeFolder(const std::string& dir, std::string& error) {
  fs::path built;
  for (const fs::path& part : fs::path(dir)) {
    built /= part;
    // The root is there; some file systems (Node's, under the web build) answer its mkdir
    // with another error than EEXIST.
    if (built == built.root_path()) continue;
    if (::mkdir(built.c_str(), 0700) != 0 && errno != EEXIST) {
      error = "cannot create " + dir + ": " + std::strerror(errno);
      return false;
    }
  }
  struct stat st {};
  if (::stat(dir.c_str(), &st) != 0) {
    error = "cannot use " + dir + ": " + std::strerror(errno);
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    error = dir + " is not a folder";
    return false;
  }
  return true;
}

// Whether a name holds a regular file, found out without blocking: a pipe opened for reading
// without O_NONBLOCK waits for a writer, and SQLite would open one that way.
enum class FileKind { Missing, Regular, Other, Error };

FileKind Probe(const std::string& path) {
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return FileKind::Missing;
    return errno == ENXIO ? FileKind::Other : FileKind::Error;
  }
  struct stat st {};
  const bool ok = ::fstat(fd, &st) == 0;
  const int err = errno;
  ::close(fd);
  errno = err;  // the caller names the failure
  if (!ok) return FileKind::Error;
  return S_ISREG(st.st_mode) ? FileKind::Regular : FileKind::Other;
}

// Group and other bits taken away, quietly: these files were ours from the start.
void KeepPrivate(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && (st.st_mode & 077) != 0)
    ::chmod(path.c_str(), st.st_mode & 0700);
}

// An SQLite URI for a path, every byte that could mean something in a URI escaped.
std::string FileUri(const std::string& path, const char* query) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out = "file:";
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '.' || c == '-' || c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(digits[c >> 4]);
      out.push_back(digits[c & 15]);
    }
  }
  return out + "?" + query;
}

// The folder is held with an advisory lock on a file of its own for as long as the backend
// lives, so two processes never write one store in turns.
class FolderLock {
 public:
  FolderLock() = default;
  FolderLock(const FolderLock&) = delete;
  FolderLock& operator=(const FolderLock&) = delete;
  ~FolderLock() {
    if (fd_ >= 0) ::close(fd_);  // closing lets the lock go
  }
  PrefsOpenFailure Take(const std::string& dir, std::string& error) {
    const std::string path = (fs::path(dir) / kPrefsLockFileName).string();
    fd_ = ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, 0600);
    if (fd_ < 0) {
      error = "cannot lock " + dir + " (" + path + ": " + std::strerror(errno) + ")";
      return PrefsOpenFailure::Unusable;
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK) {
        error = "the data folder " + dir + " is in use by another hokm process";
        return PrefsOpenFailure::InUse;
      }
      error = "cannot lock " + dir + " (" + path + ": " + std::strerror(errno) + ")";
      return PrefsOpenFailure::Unusable;
    }
    return PrefsOpenFailure::None;
  }
  // For a look: fails when a process holds the folder; otherwise keeps it from being taken
  // until the look is over. Creates nothing: a folder without the file is held by nobody.
  PrefsOpenFailure Share(const std::string& dir, std::string& error) {
    const std::string path = (fs::path(dir) / kPrefsLockFileName).string();
    fd_ = ::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) return PrefsOpenFailure::None;
    if (::flock(fd_, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK) {
      error = "the data folder " + dir +
              " is in use by a running hokm process; its stores can be read once it has closed";
      return PrefsOpenFailure::InUse;
    }
    return PrefsOpenFailure::None;
  }
  void Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_ = -1;
};

class SqlitePrefs final : public PrefsBackend {
 public:
  ~SqlitePrefs() override { Close(); }

  static PrefsBackendOpen OpenForWriting(const std::string& dir);
  static PrefsBackendOpen OpenForReading(const std::string& dir);

  LoadedPrefs Load() override { return std::move(loaded_); }
  bool Commit(std::span<const PrefChange> plain, std::span<const PrefChange> obscured) override;
  std::vector<std::string> Unreadable() const override {
    std::vector<std::string> out;
    for (const std::string& h : unreadable_) out.push_back(ToHex(h));
    return out;
  }
  std::string LastError() const override { return lastError_; }
  void Sync() override;
  sqlite3* Database() override { return readOnly_ ? nullptr : db_; }

 private:
  explicit SqlitePrefs(const std::string& dir)
      : dir_(dir),
        dbPath_((fs::path(dir) / kPrefsFileName).string()),
        keyPath_((fs::path(dir) / kPrefsKeyFileName).string()) {}

  // The steps of opening, in order; each false step has said why in failure_.
  bool Fail(PrefsOpenFailure kind, std::string why) {
    failureKind_ = kind;
    failure_ = std::move(why);
    return false;
  }
  bool HoldFolder();
  bool ShareFolder();
  bool RefuseSpecialFiles();
  bool LoadOrReplaceKey();
  bool OpenOrReplaceDatabase(RawRows& rows);
  void SetAsideRowsOfALostKey(RawRows& rows);
  void SetAsideRowsOfAForeignKey(RawRows& rows);
  bool ReadKeyToLook();
  bool OpenDatabaseToLook(RawRows& rows);
  static PrefsBackendOpen Result(std::unique_ptr<SqlitePrefs> self);

  OpenError OpenDb(const std::string& name, int flags, bool forWriting, RawRows& rows);
  OpenError OpenCounters(bool forWriting);
  bool WriteCounters();
  bool Exec(const char* sql) {
    return sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) == SQLITE_OK;
  }
  // Runs a statement prepared once; true when it ran to its end.
  static bool Run(sqlite3_stmt* st) {
    const int rc = sqlite3_step(st);
    sqlite3_reset(st);
    return rc == SQLITE_DONE;
  }
  OpenError DbError(int rc) { return {rc, sqlite3_errmsg(db_)}; }
  void Close() {
    for (sqlite3_stmt* st : {putPlain_, putObscured_, putCounter_, begin_, commit_, rollback_})
      sqlite3_finalize(st);
    putPlain_ = putObscured_ = putCounter_ = begin_ = commit_ = rollback_ = nullptr;
    if (db_) sqlite3_close_v2(db_);
    db_ = nullptr;
  }
  std::string CopyAside();
  void Decode(const RawRows& rows);
  void WarnAboutUnreadEntries() const;
  const std::string& HashOf(std::string_view key);

  std::string dir_, dbPath_, keyPath_;
  FolderLock lock_;
  sqlite3* db_ = nullptr;
  sqlite3_stmt* putPlain_ = nullptr;
  sqlite3_stmt* putObscured_ = nullptr;
  sqlite3_stmt* putCounter_ = nullptr;
  // Prepared once: through sqlite3_exec they were most of a commit's time.
  sqlite3_stmt* begin_ = nullptr;
  sqlite3_stmt* commit_ = nullptr;
  sqlite3_stmt* rollback_ = nullptr;
  bool readOnly_ = false;
  // Pages in the log since it was last copied into the file.
  int walPages_ = 0;
  KeyFileState keyState_ = KeyFileState::Missing;
  std::string keyCopy_;  // where a damaged key file was kept
  std::optional<PrefsCipher> cipher_;
  int badPlain_ = 0;
  std::set<std::string> unreadable_;
  std::unordered_map<std::string, std::string> hashes_;
  LoadedPrefs loaded_;
  std::string lastError_;
  PrefsOpenFailure failureKind_ = PrefsOpenFailure::None;
  std::string failure_;
};

OpenError SqlitePrefs::OpenDb(const std::string& name, int flags, bool forWriting, RawRows& rows) {
  rows = {};
  int rc = sqlite3_open_v2(name.c_str(), &db_, flags, nullptr);
  if (rc != SQLITE_OK) {
    OpenError e = db_ ? DbError(rc) : OpenError{rc, sqlite3_errstr(rc)};
    Close();
    return e;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, 2000);
  auto fail = [&](int code) {
    OpenError e = DbError(code);
    Close();
    return e;
  };
  if (forWriting) {
    // One process owns the store (the folder lock), so the file is locked once for the whole
    // run instead of on every commit; set before the log is first used, SQLite then keeps the
    // log's index in memory and makes no shared-memory file.
    if ((rc = sqlite3_exec(db_, "PRAGMA locking_mode=EXCLUSIVE", nullptr, nullptr, nullptr)) !=
        SQLITE_OK)
      return fail(rc);
    if ((rc = sqlite3_exec(db_, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr)) != SQLITE_OK)
      return fail(rc);
    if ((rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr)) !=
        SQLITE_OK)
      return fail(rc);
    // Checkpoints (and their syncs) come at a hand's end through Sync; the hook counts the
    // log's pages and copies it only when it has grown very long between two hands.
    sqlite3_wal_hook(
        db_,
        [](void* self, sqlite3* db, const char*, int pages) {
          static_cast<SqlitePrefs*>(self)->walPages_ = pages;
          if (pages >= kCheckpointPagesAnyway)
            sqlite3_wal_checkpoint_v2(db, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
          return SQLITE_OK;
        },
        this);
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

  if (forWriting) {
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

  if (forWriting) {
    if ((rc = sqlite3_prepare_v2(db_,
                                 "INSERT OR REPLACE INTO prefs(key, type, value) VALUES(?, ?, ?)",
                                 -1, &putPlain_, nullptr)) != SQLITE_OK)
      return fail(rc);
    if ((rc = sqlite3_prepare_v2(db_, "INSERT OR REPLACE INTO obscured(key, value) VALUES(?, ?)",
                                 -1, &putObscured_, nullptr)) != SQLITE_OK)
      return fail(rc);
    if ((rc = sqlite3_prepare_v2(db_, "BEGIN IMMEDIATE", -1, &begin_, nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v2(db_, "COMMIT", -1, &commit_, nullptr)) != SQLITE_OK ||
        (rc = sqlite3_prepare_v2(db_, "ROLLBACK", -1, &rollback_, nullptr)) != SQLITE_OK)
      return fail(rc);
  }
  return {};
}

void SqlitePrefs::Decode(const RawRows& rows) {
  for (const RawRows::Plain& p : rows.plain) {
    if (p.type == static_cast<int>(PrefType::Int) && p.valueType == SQLITE_INTEGER &&
        p.number >= std::numeric_limits<int>::min() && p.number <= std::numeric_limits<int>::max())
      loaded_.plain.emplace_back(p.key, static_cast<int>(p.number));
    else if (p.type == static_cast<int>(PrefType::String) && p.valueType == SQLITE_TEXT)
      loaded_.plain.emplace_back(p.key, p.text);
    else
      ++badPlain_;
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
}

void SqlitePrefs::WarnAboutUnreadEntries() const {
  if (badPlain_ > 0)
    std::fprintf(stderr,
                 "hokm: %d plain entries in %s have a value of the wrong type; they read "
                 "as defaults\n",
                 badPlain_, dbPath_.c_str());
  if (!unreadable_.empty())
    std::fprintf(stderr,
                 "hokm: %zu obscured entries in %s fail to authenticate; they read as "
                 "defaults\n",
                 unreadable_.size(), dbPath_.c_str());
}

PrefsBackendOpen SqlitePrefs::Result(std::unique_ptr<SqlitePrefs> self) {
  PrefsBackendOpen out;
  out.failure = self->failureKind_;
  out.error = std::move(self->failure_);
  if (out.failure == PrefsOpenFailure::None) out.backend = std::move(self);
  return out;
}

bool SqlitePrefs::HoldFolder() {
  std::string error;
  if (!MakeFolder(dir_, error)) return Fail(PrefsOpenFailure::Unusable, error);
  if (PrefsOpenFailure f = lock_.Take(dir_, error); f != PrefsOpenFailure::None)
    return Fail(f, error);
  return true;
}

bool SqlitePrefs::ShareFolder() {
  std::string error;
  if (PrefsOpenFailure f = lock_.Share(dir_, error); f != PrefsOpenFailure::None)
    return Fail(f, error);
  return true;
}

bool SqlitePrefs::RefuseSpecialFiles() {
  for (const std::string& path : {dbPath_, dbPath_ + "-wal", dbPath_ + "-shm", keyPath_}) {
    switch (Probe(path)) {
      case FileKind::Missing:
      case FileKind::Regular:
        break;
      case FileKind::Other:
        return Fail(PrefsOpenFailure::Unusable, path + " is not a regular file");
      case FileKind::Error:
        return Fail(PrefsOpenFailure::Unusable,
                    "cannot read " + path + " (" + std::strerror(errno) + ")");
    }
  }
  return true;
}

bool SqlitePrefs::LoadOrReplaceKey() {
  InstallKey key{};
  bool madePrivate = false;
  keyState_ = ReadInstallKey(keyPath_, key, KeyFileAccess::MakePrivate, &madePrivate);
  if (madePrivate)
    std::fprintf(stderr, "hokm: %s could be read by other users; it is owner-only now\n",
                 keyPath_.c_str());
  switch (keyState_) {
    case KeyFileState::Loaded:
      break;
    case KeyFileState::Unreadable:
    case KeyFileState::NotAFile:
      return Fail(PrefsOpenFailure::Unusable, "key file " + keyPath_ + " is " +
                                                  KeyStateText(keyState_) +
                                                  " and cannot be made owner-only or read");
    case KeyFileState::Damaged: {
      keyCopy_ = DamagedCopyPath(keyPath_);
      std::error_code ec;
      fs::rename(keyPath_, keyCopy_, ec);
      if (ec) keyCopy_.clear();
      [[fallthrough]];
    }
    case KeyFileState::Missing:
      if (!CreateInstallKey(keyPath_, key))
        return Fail(PrefsOpenFailure::Unusable,
                    "cannot write " + keyPath_ + " (" + std::strerror(errno) + ")");
      break;
  }
  cipher_.emplace(key);
  sodium_memzero(key.data(), key.size());
  return true;
}

bool SqlitePrefs::OpenOrReplaceDatabase(RawRows& rows) {
  // Made owner-only before SQLite creates it; its WAL and shared-memory files take its mode.
  if (int fd = ::open(dbPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      fd >= 0)
    ::close(fd);
  // A link is followed, as SQLite follows it (a store kept elsewhere); one that points at nothing
  // yet gets its file made here, owner-only too. The exclusive create above does not follow it.
  struct stat st {};
  if (::lstat(dbPath_.c_str(), &st) == 0 && S_ISLNK(st.st_mode) &&
      ::stat(dbPath_.c_str(), &st) != 0 && errno == ENOENT) {
    if (int fd = ::open(dbPath_.c_str(), O_WRONLY | O_CREAT | O_NONBLOCK | O_CLOEXEC, 0600);
        fd >= 0)
      ::close(fd);
  }
  for (const char* suffix : {"", "-wal", "-shm"}) KeepPrivate(dbPath_ + suffix);

  constexpr int kFlags = SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE;
  OpenError e = OpenDb(dbPath_, kFlags, true, rows);
  if (e.rc == SQLITE_OK) e = OpenCounters(true);
  if (e.damaged()) {
    std::string copy;
    bool moved = MoveAside(dbPath_, copy);
    std::fprintf(stderr, "hokm: %s is damaged (%s); %s, starting with default settings\n",
                 dbPath_.c_str(), e.message.c_str(),
                 moved ? ("kept as " + copy).c_str() : "it could not be moved aside");
    if (moved) {
      if (int fd =
              ::open(dbPath_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
          fd >= 0)
        ::close(fd);
      e = OpenDb(dbPath_, kFlags, true, rows);
      if (e.rc == SQLITE_OK) e = OpenCounters(true);
    }
  }
  if (e.rc != SQLITE_OK)
    return Fail(PrefsOpenFailure::Unusable, "cannot open " + dbPath_ + " (" + e.message + ")");
  return true;
}

// A copy of the whole file beside it, for whoever can still read its sealed rows; empty when it
// could not be made.
std::string SqlitePrefs::CopyAside() {
  std::string copy = DamagedCopyPath(dbPath_);
  sqlite3_stmt* st = nullptr;
  bool copied = sqlite3_prepare_v2(db_, "VACUUM INTO ?", -1, &st, nullptr) == SQLITE_OK &&
                sqlite3_bind_text(st, 1, copy.c_str(), -1, SQLITE_TRANSIENT) == SQLITE_OK &&
                sqlite3_step(st) == SQLITE_DONE;
  sqlite3_finalize(st);
  if (!copied) return {};
  KeepPrivate(copy);
  return copy;
}

// Rows sealed under a key we no longer have: keep a copy, then start the obscured store afresh
// so the rows do not linger as unreadable forever.
void SqlitePrefs::SetAsideRowsOfALostKey(RawRows& rows) {
  if (keyState_ == KeyFileState::Loaded) return;
  std::string dbCopy;
  if (!rows.obscured.empty()) {
    dbCopy = CopyAside();
    if (!dbCopy.empty() && Exec("DELETE FROM obscured"))
      rows.obscured.clear();
    else
      dbCopy.clear();
  }
  if (keyState_ == KeyFileState::Damaged || !dbCopy.empty()) {
    std::string line = "hokm: key file " + keyPath_ + " is " + KeyStateText(keyState_);
    if (!keyCopy_.empty()) line += " (kept as " + keyCopy_ + ")";
    line += "; obscured settings start from defaults";
    if (!dbCopy.empty()) line += ", the old file is kept as " + dbCopy;
    std::fprintf(stderr, "%s\n", line.c_str());
  }
}

// A key that opens none of the rows is not the key they were sealed with (a key file or a
// database brought from another install): as with a lost key, the rows are kept in a copy and
// the store starts afresh, so the loss is told once and not on every start.
void SqlitePrefs::SetAsideRowsOfAForeignKey(RawRows& rows) {
  if (rows.obscured.empty() || unreadable_.size() != rows.obscured.size()) return;
  std::string copy = CopyAside();
  if (copy.empty() || !Exec("DELETE FROM obscured")) return;
  std::fprintf(stderr,
               "hokm: no obscured entry of %s opens with key file %s (a key of another "
               "install?); obscured settings start from defaults, the old file is kept as %s\n",
               dbPath_.c_str(), keyPath_.c_str(), copy.c_str());
  unreadable_.clear();
  rows.obscured.clear();
}

PrefsBackendOpen SqlitePrefs::OpenForWriting(const std::string& dir) {
  auto self = std::unique_ptr<SqlitePrefs>(new SqlitePrefs(dir));
  RawRows rows;
  if (!InitSodium()) {
    self->Fail(PrefsOpenFailure::Unusable, "the cipher library cannot start");
  } else if (self->HoldFolder() && self->RefuseSpecialFiles() && self->LoadOrReplaceKey() &&
             self->OpenOrReplaceDatabase(rows)) {
    self->SetAsideRowsOfALostKey(rows);
    self->Decode(rows);
    self->SetAsideRowsOfAForeignKey(rows);
    self->WarnAboutUnreadEntries();
  }
  return Result(std::move(self));
}

bool SqlitePrefs::ReadKeyToLook() {
  InstallKey key{};
  keyState_ = ReadInstallKey(keyPath_, key);
  if (keyState_ == KeyFileState::Unreadable || keyState_ == KeyFileState::NotAFile)
    return Fail(PrefsOpenFailure::Unusable,
                "key file " + keyPath_ + " is " + KeyStateText(keyState_));
  if (keyState_ == KeyFileState::Loaded) cipher_.emplace(key);
  sodium_memzero(key.data(), key.size());
  return true;
}

// A private folder of our own holding copies of the file and its log, removed with the object.
class LogCopy {
 public:
  ~LogCopy() {
    std::error_code ec;
    if (!dir_.empty()) fs::remove_all(dir_, ec);
  }
  // The copy of `db` to open, or empty with `error` set.
  std::string Make(const std::string& db, std::string& error) {
    std::error_code ec;
    std::string tmpl = (fs::temp_directory_path(ec) / "hokm-look-XXXXXX").string();
    if (ec || ::mkdtemp(tmpl.data()) == nullptr) {
      error = std::string("no private folder for a copy of its log: ") + std::strerror(errno);
      return {};
    }
    dir_ = tmpl;
    const std::string copy = (fs::path(dir_) / kPrefsFileName).string();
    fs::copy_file(db, copy, ec);
    if (!ec) fs::copy_file(db + "-wal", copy + "-wal", ec);
    if (ec) {
      error = "cannot copy it and its log: " + ec.message();
      return {};
    }
    return copy;
  }

 private:
  std::string dir_;
};

bool SqlitePrefs::OpenDatabaseToLook(RawRows& rows) {
  // Without a WAL the main file holds everything: opened as immutable, SQLite creates no WAL or
  // shared-memory file and reads a folder it may not write. A WAL left by a run that ended
  // without closing (no run holds the folder now) is read from a copy, as SQLite would make a
  // shared-memory file beside it and the writer keeps its log's index in memory only.
  std::error_code ec;
  const bool walPresent = fs::exists(dbPath_ + "-wal", ec);
  LogCopy copy;
  std::string why;
  const std::string copied = walPresent ? copy.Make(dbPath_, why) : std::string();
  if (walPresent && copied.empty())
    return Fail(PrefsOpenFailure::Unusable, dbPath_ + " cannot be read (" + why + ")");
  OpenError e = walPresent ? OpenDb(copied, SQLITE_OPEN_READWRITE, false, rows)
                           : OpenDb(FileUri(dbPath_, "immutable=1"),
                                    SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, false, rows);
  if (e.rc == SQLITE_OK) e = OpenCounters(false);
  if (walPresent) Close();  // before its copy goes
  if (e.rc != SQLITE_OK)
    return Fail(PrefsOpenFailure::Unusable, dbPath_ + " cannot be read (" + e.message + ")");
  return true;
}

PrefsBackendOpen SqlitePrefs::OpenForReading(const std::string& dir) {
  auto self = std::unique_ptr<SqlitePrefs>(new SqlitePrefs(dir));
  self->readOnly_ = true;
  std::error_code ec;
  RawRows rows;
  if (!InitSodium()) {
    self->Fail(PrefsOpenFailure::Unusable, "the cipher library cannot start");
  } else if (!fs::exists(self->dbPath_, ec) && Probe(self->dbPath_) == FileKind::Missing) {
    // Nothing stored yet.
  } else if (self->ShareFolder() && self->RefuseSpecialFiles() && self->ReadKeyToLook() &&
             self->OpenDatabaseToLook(rows)) {
    if (self->keyState_ != KeyFileState::Loaded && !rows.obscured.empty())
      std::fprintf(stderr, "hokm: key file %s is %s; obscured entries cannot be read\n",
                   self->keyPath_.c_str(), KeyStateText(self->keyState_));
    self->Decode(rows);
    if (self->keyState_ == KeyFileState::Loaded && !rows.obscured.empty() &&
        self->unreadable_.size() == rows.obscured.size())
      std::fprintf(stderr, "hokm: no obscured entry of %s opens with key file %s\n",
                   self->dbPath_.c_str(), self->keyPath_.c_str());
    self->Close();  // everything is in memory now
  }
  self->lock_.Release();
  return Result(std::move(self));
}

const std::string& SqlitePrefs::HashOf(std::string_view key) {
  auto it = hashes_.find(std::string(key));
  if (it == hashes_.end()) it = hashes_.emplace(std::string(key), cipher_->KeyHash(key)).first;
  return it->second;
}

void SqlitePrefs::Sync() {
  if (!db_ || readOnly_) return;
  // Committed steps are in the log; syncing it makes them survive a power loss. The log is
  // copied into the file (a checkpoint, which syncs both) only once it has grown, so most hands
  // cost one sync.
  const char* wal = sqlite3_filename_wal(sqlite3_db_filename(db_, "main"));
  const int fd = wal && walPages_ < kCheckpointPages ? ::open(wal, O_RDONLY | O_CLOEXEC) : -1;
  if (fd < 0) {
    int logged = 0, copied = 0;
    if (sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, &logged, &copied) ==
            SQLITE_OK &&
        logged == copied)
      walPages_ = 0;
    return;
  }
  ::fsync(fd);
  ::close(fd);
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
    if (sqlite3_get_autocommit(db_) == 0) Run(rollback_);
    return false;
  };
  if (!Run(begin_)) {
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
  if (!Run(commit_)) return failed();
  for (const PrefChange& c : obscured) unreadable_.erase(HashOf(c.key));
#ifdef __EMSCRIPTEN__
  // The page copies whole files into the browser's storage: the log goes into the file at once,
  // so each step copies the file alone.
  sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  walPages_ = 0;
  WebStorageChanged();
#endif
  return true;
}

// The counters table sits beside the stores' tables in the same file, so its rows commit in the
// same transaction as the step that changed them.
OpenError SqlitePrefs::OpenCounters(bool forWriting) {
  auto fail = [&](int code) {
    OpenError e = DbError(code);
    Close();
    return e;
  };
  loaded_.counters.clear();
  int rc;
  sqlite3_stmt* st = nullptr;
  if (forWriting) {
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
  if (forWriting && (rc = sqlite3_prepare_v2(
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

PrefsBackendOpen OpenSqlitePrefs(const std::string& dir) {
  return SqlitePrefs::OpenForWriting(dir);
}

PrefsBackendOpen OpenSqlitePrefsForReading(const std::string& dir) {
  return SqlitePrefs::OpenForReading(dir);
}

std::vector<std::string> PrefsFilePaths(const std::string& dir) {
  const fs::path d(dir);
  const std::string db = (d / kPrefsFileName).string();
  const std::string key = (d / kPrefsKeyFileName).string();
  return {db,
          db + "-wal",
          db + "-shm",
          db + "-journal",
          key,
          key + ".tmp",
          (d / kPrefsLockFileName).string()};
}

}  // namespace hokm
