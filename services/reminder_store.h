#pragma once
// The desktop notification service's schedule, in a table of its own ("reminders") in the same
// SQLite file as the preference stores: identifier, channel, title, text, fire time, repeat and
// status of each notification.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/notifications.h"

struct sqlite3;

namespace hokm {

struct StoredNotification {
  int id = 0;
  std::string channel;
  Notification content;
  NotificationStatus status = NotificationStatus::Scheduled;
};

class ReminderStore {
 public:
  // Opens (and creates the table in) the file; ":memory:" keeps it in memory. `ok()` says
  // whether it opened; a store that did not open keeps nothing and answers "unknown".
  explicit ReminderStore(const std::string& path);
  // The table in a file another part has open (the preference stores' connection, which must
  // outlive this store).
  explicit ReminderStore(sqlite3* shared);
  ~ReminderStore();
  ReminderStore(const ReminderStore&) = delete;
  ReminderStore& operator=(const ReminderStore&) = delete;
  bool ok() const { return db_ != nullptr; }

  // The new row's identifier, 0 when it could not be written.
  int Add(const std::string& channel, const Notification& n);
  bool Replace(int id, const std::string& channel, const Notification& n);
  bool SetFireTime(int id, int64_t fireTimeMs, NotificationStatus status);
  std::optional<StoredNotification> Find(int id) const;
  std::vector<StoredNotification> All() const;

 private:
  void CreateTable(const std::string& name);

  sqlite3* db_ = nullptr;
  bool owned_ = true;
};

}  // namespace hokm
