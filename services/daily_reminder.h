#pragma once
// The daily reminder: one repeating notification that invites the user back every evening at
// 21:00 local time, set up once per process when the program-wide holder starts.
#include <cstdint>

#include "platform/notifications.h"

namespace hokm {

class PlainPrefs;

namespace remindertext {
inline constexpr const char* kChannelId = "notify";
inline constexpr const char* kChannelName = "Default Channel";
inline constexpr const char* kChannelDescription = "Generic notifications";
inline constexpr int kImportanceHigh = 4;
inline constexpr const char* kPermission = "android.permission.POST_NOTIFICATIONS";
inline constexpr const char* kTitleEn = "HOKM";
inline constexpr const char* kTextEn = "Come to the game and show who is the ruler...";
// Logical order.
inline constexpr const char* kTitleFa = "حکم";
inline constexpr const char* kTextFa = "بیا تو بازی و نشون بده سلطان حکم کیه...";
}  // namespace remindertext

// The stored identifier of the scheduled reminder; 0 or absent: none yet.
inline constexpr const char* kNotidKey = "notid";
inline constexpr int64_t kDayMs = 24LL * 3600 * 1000;

// Today's local date at 21:00:00.000 local time, for a moment `nowMs` (ms since the epoch).
int64_t TodayAtNineInTheEvening(int64_t nowMs);

// The reminder in the language of "lang" (1 English, anything else Farsi).
Notification DailyReminder(int lang, int64_t nowMs);

// The start-up steps: the permission asked for when missing, the channel registered, and the
// reminder sent once (its identifier stored) or, when the stored one is still scheduled, updated.
void ScheduleDailyReminder(PlainPrefs& prefs, NotificationService& service, int64_t nowMs);

}  // namespace hokm
