/*
 * Builds the evening reminder and keeps a single one scheduled across starts. The stored
 * identifier decides the path: without one a reminder is sent, with one the existing reminder is
 * updated.
 */
#include "services/daily_reminder.h"

#include <ctime>

#include "persistence/pref_keys.h"
#include "platform/prefs.h"

namespace hokm {

int64_t TodayAtNineInTheEvening(int64_t nowMs) {
  const time_t now = static_cast<time_t>(nowMs / 1000);
  std::tm local{};
  localtime_r(&now, &local);
  local.tm_hour = 21;
  local.tm_min = 0;
  local.tm_sec = 0;
  // Lets `mktime` work out whether daylight saving applies at 21:00, which may differ from the
  // moment `nowMs` on a changeover day.
  local.tm_isdst = -1;
  return static_cast<int64_t>(mktime(&local)) * 1000;
}

Notification DailyReminder(int lang, int64_t nowMs) {
  namespace rt = remindertext;
  const bool english = lang == prefkeys::kLangEnglish;
  Notification n;
  n.title = english ? rt::kTitleEn : rt::kTitleFa;
  n.text = english ? rt::kTextEn : rt::kTextFa;
  n.fireTimeMs = TodayAtNineInTheEvening(nowMs);
  n.repeatMs = kDayMs;
  return n;
}

void ScheduleDailyReminder(PlainPrefs& prefs, NotificationService& service, int64_t nowMs) {
  namespace rt = remindertext;
  if (!service.HasPermission(rt::kPermission)) service.RequestPermission(rt::kPermission);
  service.RegisterChannel(
      {rt::kChannelId, rt::kChannelName, rt::kChannelDescription, rt::kImportanceHigh});
  // Built afresh on each call, so an update also carries a changed language.
  const Notification n = DailyReminder(prefs.GetInt(prefkeys::kLang, 0), nowMs);
  const int id = prefs.GetInt(kNotidKey, 0);
  if (id != 0) {
    // A reminder the service no longer holds is left alone; its identifier is kept.
    if (service.CheckScheduledNotificationStatus(id) == NotificationStatus::Scheduled)
      service.UpdateScheduledNotification(id, n, rt::kChannelId);
    return;
  }
  prefs.SetInt(kNotidKey, service.SendNotification(n, rt::kChannelId));
  // Saved at once so that the next start finds the identifier and does not send a second reminder.
  prefs.Save();
}

}  // namespace hokm
