#pragma once
// The platform's local notifications: a runtime permission, channels, and notifications
// scheduled by time that the service keeps and reports on.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace hokm {

struct NotificationChannel {
  std::string id, name, description;
  int importance = 0;  // 4: high
};

struct Notification {
  std::string title, text;
  int64_t fireTimeMs = 0;  // ms since 1970-01-01 00:00 UTC
  int64_t repeatMs = 0;    // 0: once
};

enum class NotificationStatus { Unavailable, Unknown, Scheduled, Delivered };

class NotificationService {
 public:
  virtual ~NotificationService() = default;
  virtual bool HasPermission(const std::string& permission) = 0;
  // Asks the user; the answer is not awaited.
  virtual void RequestPermission(const std::string& permission) = 0;
  virtual void RegisterChannel(const NotificationChannel& channel) = 0;
  // Schedules it and returns its identifier (above 0; 0 when it could not be kept).
  virtual int SendNotification(const Notification& n, const std::string& channelId) = 0;
  virtual NotificationStatus CheckScheduledNotificationStatus(int id) = 0;
  virtual void UpdateScheduledNotification(int id, const Notification& n,
                                           const std::string& channelId) = 0;

  // The installed service; null when the program has none.
  static NotificationService* Get();
  static void Install(std::unique_ptr<NotificationService> service);

  // The reminder's set-up, installed by the program and run once by the program-wide holder
  // when it starts (that holder sits below the layer that builds the reminder).
  static void SetStartTask(std::function<void()> task);
  static void RunStartTask();
};

}  // namespace hokm
