/*
 * Keeps reminders in the reminder store and shows those that come due in a banner while the game
 * runs. About once a second the banner asks TakeDue for the span since its last look; TakeDue
 * walks the stored rows, returns the contents to show and writes each due row back with its next
 * time or as delivered. The permission answer does not stop a reminder from being stored or moved
 * on, it only keeps it from being returned.
 */
#include "services/desktop_notifications.h"

#include <algorithm>

#include "persistence/pref_keys.h"
#include "platform/clock.h"
#include "platform/prefs.h"
#include "platform/ui/widgets.h"
#include "platform/wall_clock.h"
#include "services/daily_reminder.h"
#include "table/localized_text.h"

namespace hokm {

namespace {
constexpr int kGranted = 1;
constexpr int kRefused = 2;
}  // namespace

DesktopNotificationService::DesktopNotificationService(std::unique_ptr<ReminderStore> store,
                                                       PlainPrefs* prefs, bool grantOnRequest)
    : store_(std::move(store)), prefs_(prefs), grantOnRequest_(grantOnRequest) {}

bool DesktopNotificationService::HasPermission(const std::string&) {
  // With preferences present the saved answer decides and permission_ is ignored.
  const int answer = prefs_ ? prefs_->GetInt(kPermissionKey, 0) : permission_;
  return answer == kGranted;
}

void DesktopNotificationService::RequestPermission(const std::string&) {
  const int answer = grantOnRequest_ ? kGranted : kRefused;
  permission_ = answer;
  // Only a first answer is saved, so a refusal kept from an earlier run outlasts a later run that
  // would grant.
  if (prefs_ && prefs_->GetInt(kPermissionKey, 0) == 0) {
    prefs_->SetInt(kPermissionKey, answer);
    prefs_->Save();
  }
}

void DesktopNotificationService::RegisterChannel(const NotificationChannel& channel) {
  channels_[channel.id] = channel;
}

int DesktopNotificationService::SendNotification(const Notification& n,
                                                 const std::string& channelId) {
  return store_->Add(channelId, n);
}

NotificationStatus DesktopNotificationService::CheckScheduledNotificationStatus(int id) {
  // Unknown means the store did not open; Unavailable means it opened but holds no such row.
  if (!store_->ok()) return NotificationStatus::Unknown;
  const auto row = store_->Find(id);
  return row ? row->status : NotificationStatus::Unavailable;
}

void DesktopNotificationService::UpdateScheduledNotification(int id, const Notification& n,
                                                             const std::string& channelId) {
  store_->Replace(id, channelId, n);
}

std::vector<Notification> DesktopNotificationService::TakeDue(int64_t sinceMs, int64_t nowMs) {
  std::vector<Notification> shown;
  for (const StoredNotification& row : store_->All()) {
    if (row.status != NotificationStatus::Scheduled || row.content.fireTimeMs > nowMs) continue;
    // Nothing is shown without the permission, as on a phone; the schedule still moves on.
    if (row.content.fireTimeMs > sinceMs && HasPermission(remindertext::kPermission))
      shown.push_back(row.content);
    int64_t next = row.content.fireTimeMs;
    if (row.content.repeatMs > 0) {
      const int64_t late = nowMs - next;
      // Whole periods are skipped, so next always lands after nowMs and a long absence costs one
      // step. Fire time 1000, repeat 500, now 2200: late is 1200, 1200 / 500 + 1 = 3, next is
      // 2500.
      next += (late / row.content.repeatMs + 1) * row.content.repeatMs;
      store_->SetFireTime(row.id, next, NotificationStatus::Scheduled);
    } else {
      store_->SetFireTime(row.id, next, NotificationStatus::Delivered);
    }
  }
  return shown;
}

// ------------------------------------------------------------------ the banner

void ReminderBanner::Start() {
  // Starting the span at the present makes the first look move older reminders on without showing
  // them.
  checkedUntilMs_ = WallClock::Get().NowMs();
  if (Node* b = box.Get(&node())) b->SetActive(false);
}

void ReminderBanner::Update() {
  const double now = Time::realtimeSinceStartup();
  Node* b = box.Get(&node());
  if (b && b->activeSelf() && now >= hideAt_) b->SetActive(false);
  if (now >= nextCheck_) {
    nextCheck_ = now + 1;
    ShowDue(now, b);
  }
  // A window resting between frames still looks again on time.
  Engine::Get().HintRealWakeShown(b && b->activeSelf() ? std::min(nextCheck_, hideAt_)
                                                       : nextCheck_);
}

void ReminderBanner::ShowDue(double now, Node* b) {
  auto* service = dynamic_cast<DesktopNotificationService*>(NotificationService::Get());
  if (service == nullptr) return;
  const int64_t nowMs = WallClock::Get().NowMs();
  const std::vector<Notification> due = service->TakeDue(checkedUntilMs_, nowMs);
  // Moves on even when there is no box to show, because TakeDue has already rescheduled the rows
  // up to nowMs.
  checkedUntilMs_ = nowMs;
  if (due.empty() || b == nullptr) return;
  const bool english = IsEnglish();
  if (Text* t = title.Get(&node())) {
    t->rightToLeft = !english;
    // When one look finds several reminders, the last in the store's order is the one displayed.
    t->SetText(due.back().title);
  }
  if (Text* t = text.Get(&node())) {
    t->rightToLeft = !english;
    t->SetText(due.back().text);
  }
  b->SetActive(true);
  hideAt_ = now + kShowSeconds;
}

}  // namespace hokm
