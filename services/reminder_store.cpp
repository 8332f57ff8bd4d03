/*
 * Stores reminders as rows of one SQLite table, in a file it opens itself or on a connection lent
 * by the caller. If opening or creating the table fails, the handle becomes null and the store
 * stays usable but empty: adding returns 0, updates return false and lookups find nothing. Each
 * operation prepares its own statement, which is finalised on leaving the method.
 */
#include "services/reminder_store.h"

#include <sqlite3.h>

#include <cstdio>

namespace hokm {

namespace {

constexpr const char* kCreate =
    "CREATE TABLE IF NOT EXISTS reminders (id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "channel TEXT NOT NULL, title TEXT NOT NULL, text TEXT NOT NULL, fire_ms INTEGER NOT NULL, "
    "repeat_ms INTEGER NOT NULL, status INTEGER NOT NULL)";

// A prepared statement that finalises itself.
class Statement {
 public:
  // With a null database or SQL that fails to prepare, `s_` stays null; callers test for that
  // before binding.
  Statement(sqlite3* db, const char* sql) {
    if (db) sqlite3_prepare_v2(db, sql, -1, &s_, nullptr);
  }
  // Finalising a null statement is a harmless no-op, so a failed prepare needs no special case.
  ~Statement() { sqlite3_finalize(s_); }
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  explicit operator bool() const { return s_ != nullptr; }
  void Bind(int i, const std::string& v) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the string need not outlive the call.
    sqlite3_bind_text(s_, i, v.c_str(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  }
  void Bind(int i, int64_t v) { sqlite3_bind_int64(s_, i, v); }
  int Step() { return sqlite3_step(s_); }
  sqlite3_stmt* get() const { return s_; }

 private:
  sqlite3_stmt* s_ = nullptr;
};

std::string Column(sqlite3_stmt* s, int i) {
  const unsigned char* t = sqlite3_column_text(s, i);
  // SQLite returns null for an SQL NULL, which must not reach the std::string constructor.
  return t ? reinterpret_cast<const char*>(t) : "";
}

// Reads columns by position, so the indexes must match the order in kColumns.
StoredNotification Row(sqlite3_stmt* s) {
  StoredNotification n;
  n.id = sqlite3_column_int(s, 0);
  n.channel = Column(s, 1);
  n.content.title = Column(s, 2);
  n.content.text = Column(s, 3);
  n.content.fireTimeMs = sqlite3_column_int64(s, 4);
  n.content.repeatMs = sqlite3_column_int64(s, 5);
  const int status = sqlite3_column_int(s, 6);
  // Guards the cast against numbers the file may hold but the code doesn't know: a stored 7
  // becomes Unknown.
  n.status = status >= 0 && status <= 3 ? static_cast<NotificationStatus>(status)
                                        : NotificationStatus::Unknown;
  return n;
}

constexpr const char* kColumns = "id, channel, title, text, fire_ms, repeat_ms, status";

// Parameters 1 to 6 of both writes, in their column order; a written notification is scheduled.
void BindScheduled(Statement& s, const std::string& channel, const Notification& n) {
  s.Bind(1, channel);
  s.Bind(2, n.title);
  s.Bind(3, n.text);
  s.Bind(4, n.fireTimeMs);
  s.Bind(5, n.repeatMs);
  s.Bind(6, static_cast<int64_t>(NotificationStatus::Scheduled));
}

}  // namespace

ReminderStore::ReminderStore(const std::string& path) {
  if (sqlite3_open_v2(path.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
          SQLITE_OK ||
      sqlite3_busy_timeout(db_, 2000) != SQLITE_OK) {
    std::fprintf(stderr, "hokm: the reminder schedule in %s cannot be used: %s\n", path.c_str(),
                 db_ ? sqlite3_errmsg(db_) : "out of memory");
    // A failed open can still leave a handle that has to be closed; closing null is harmless.
    sqlite3_close_v2(db_);
    db_ = nullptr;
    return;
  }
  CreateTable(path);
}

// A lent connection is not closed here, even on failure, and must stay open for as long as the
// store uses it.
ReminderStore::ReminderStore(sqlite3* shared) : db_(shared), owned_(false) {
  if (db_) CreateTable(sqlite3_db_filename(db_, "main"));
}

void ReminderStore::CreateTable(const std::string& name) {
  if (db_ == nullptr || sqlite3_exec(db_, kCreate, nullptr, nullptr, nullptr) == SQLITE_OK) return;
  std::fprintf(stderr, "hokm: the reminder schedule in %s cannot be used: %s\n", name.c_str(),
               sqlite3_errmsg(db_));
  if (owned_) sqlite3_close_v2(db_);
  db_ = nullptr;
}

ReminderStore::~ReminderStore() {
  if (db_ && owned_) sqlite3_close_v2(db_);
}

// Returns the new row's id, or 0 on failure. The two can't be confused, because automatically
// assigned ids start at 1.
int ReminderStore::Add(const std::string& channel, const Notification& n) {
  Statement s(db_,
              "INSERT INTO reminders (channel, title, text, fire_ms, repeat_ms, status) "
              "VALUES (?, ?, ?, ?, ?, ?)");
  if (!s) return 0;
  BindScheduled(s, channel, n);
  if (s.Step() != SQLITE_DONE) return 0;
  return static_cast<int>(sqlite3_last_insert_rowid(db_));
}

bool ReminderStore::Replace(int id, const std::string& channel, const Notification& n) {
  Statement s(db_,
              "UPDATE reminders SET channel = ?, title = ?, text = ?, fire_ms = ?, repeat_ms = ?, "
              "status = ? WHERE id = ?");
  if (!s) return false;
  BindScheduled(s, channel, n);
  s.Bind(7, static_cast<int64_t>(id));
  // An UPDATE that matches no row also ends in SQLITE_DONE, so the change count is what tells an
  // unknown id from a replaced row.
  return s.Step() == SQLITE_DONE && sqlite3_changes(db_) == 1;
}

// Leaves texts, channel and repeat interval alone. True means the statement ran, even if no row
// had this id.
bool ReminderStore::SetFireTime(int id, int64_t fireTimeMs, NotificationStatus status) {
  Statement s(db_, "UPDATE reminders SET fire_ms = ?, status = ? WHERE id = ?");
  if (!s) return false;
  s.Bind(1, fireTimeMs);
  s.Bind(2, static_cast<int64_t>(status));
  s.Bind(3, static_cast<int64_t>(id));
  return s.Step() == SQLITE_DONE;
}

std::optional<StoredNotification> ReminderStore::Find(int id) const {
  // The temporary SQL string lives until the constructor has prepared the statement, which is as
  // long as it is needed.
  Statement s(db_, (std::string("SELECT ") + kColumns + " FROM reminders WHERE id = ?").c_str());
  if (!s) return std::nullopt;
  s.Bind(1, static_cast<int64_t>(id));
  if (s.Step() != SQLITE_ROW) return std::nullopt;
  return Row(s.get());
}

// Collects the rows before returning, so no read is left open while the caller changes the table.
std::vector<StoredNotification> ReminderStore::All() const {
  std::vector<StoredNotification> out;
  Statement s(db_, (std::string("SELECT ") + kColumns + " FROM reminders ORDER BY id").c_str());
  if (!s) return out;
  while (s.Step() == SQLITE_ROW) out.push_back(Row(s.get()));
  return out;
}

}  // namespace hokm
