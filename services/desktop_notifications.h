#pragma once
// The desktop notification service: the schedule kept in the reminder table of the program's
// SQLite file, the permission answer kept as a setting, and a reminder that comes due while the
// game runs shown as a banner at the top of the screen.
#include <map>
#include <memory>
#include <string>

#include "platform/engine.h"
#include "platform/notifications.h"
#include "platform/ui/bindings.h"
#include "services/reminder_store.h"

namespace hokm {

class PlainPrefs;
class Text;

class DesktopNotificationService : public NotificationService {
 public:
  // The plain setting with the permission answer: 0 not asked, 1 granted, 2 refused.
  static constexpr const char* kPermissionKey = "notifypermission";

  // `prefs` may be null (the answer is then kept for the run only). `grantOnRequest`: the
  // answer a request gets on a desktop, where nobody is asked.
  DesktopNotificationService(std::unique_ptr<ReminderStore> store, PlainPrefs* prefs,
                             bool grantOnRequest);

  bool HasPermission(const std::string& permission) override;
  void RequestPermission(const std::string& permission) override;
  void RegisterChannel(const NotificationChannel& channel) override;
  int SendNotification(const Notification& n, const std::string& channelId) override;
  NotificationStatus CheckScheduledNotificationStatus(int id) override;
  void UpdateScheduledNotification(int id, const Notification& n,
                                   const std::string& channelId) override;

  // The notifications due at `nowMs` that came due after `sinceMs` (shown), each moved on to its
  // next time; those that came due before (while the game was closed) are moved on unshown.
  std::vector<Notification> TakeDue(int64_t sinceMs, int64_t nowMs);

  const std::map<std::string, NotificationChannel>& channels() const { return channels_; }
  ReminderStore& store() { return *store_; }

 private:
  std::unique_ptr<ReminderStore> store_;
  PlainPrefs* prefs_;
  bool grantOnRequest_;
  int permission_ = 0;
  std::map<std::string, NotificationChannel> channels_;
};

// Shows the reminders that come due while the game runs, one at a time, for a few seconds.
class ReminderBanner : public Component {
 public:
  static constexpr float kShowSeconds = 6;
  SceneLink<Node> box;
  SceneLink<Text> title, text;

  void Start() override;
  void Update() override;

 private:
  void ShowDue(double now, Node* b);

  int64_t checkedUntilMs_ = 0;
  double nextCheck_ = 0;
  double hideAt_ = 0;
};

}  // namespace hokm
