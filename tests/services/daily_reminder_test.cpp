// The daily reminder: its set-up at start in both languages, the fire time at 21:00 local time,
// the stale identifier, and the desktop service's schedule in its own table of the SQLite file,
// shown when it comes due while the game runs.
#include "services/daily_reminder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "persistence/pref_keys.h"
#include "platform/prefs.h"
#include "platform/prefs_backend.h"
#include "services/desktop_notifications.h"
#include "services/reminder_store.h"

namespace hokm::testing {
namespace {

namespace fs = std::filesystem;
namespace rt = remindertext;

// 2026-03-01 in Tehran (+03:30, no summer time): 12:00 and 22:00 local.
constexpr int64_t kTehranNoon = 1772353800000;
constexpr int64_t kTehran22 = kTehranNoon + 10 * 3600 * 1000;
constexpr int64_t kTehran21 = kTehranNoon + 9 * 3600 * 1000;

class Reminder : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tz = std::getenv("TZ");
    oldTz_ = tz ? tz : "";
    hadTz_ = tz != nullptr;
    setenv("TZ", "Asia/Tehran", 1);
    tzset();
    stores_ = PrefStores::InMemory();
    service_ = std::make_unique<DesktopNotificationService>(
        std::make_unique<ReminderStore>(":memory:"), &stores_->Plain(), true);
  }
  void TearDown() override {
    if (hadTz_)
      setenv("TZ", oldTz_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  PlainPrefs& prefs() { return stores_->Plain(); }
  StoredNotification Scheduled() {
    const auto all = service_->store().All();
    EXPECT_EQ(all.size(), 1u);
    return all.empty() ? StoredNotification{} : all[0];
  }

  std::unique_ptr<PrefStores> stores_;
  std::unique_ptr<DesktopNotificationService> service_;
  std::string oldTz_;
  bool hadTz_ = false;
};

TEST_F(Reminder, TheFirstStartSchedulesAFarsiReminderAtNineTonightAndKeepsItsId) {
  prefs().SetInt(prefkeys::kLang, 0);
  ScheduleDailyReminder(prefs(), *service_, kTehranNoon);
  const StoredNotification n = Scheduled();
  EXPECT_EQ(n.content.title, rt::kTitleFa);
  EXPECT_EQ(n.content.text, rt::kTextFa);
  EXPECT_EQ(n.content.fireTimeMs, kTehran21);
  EXPECT_EQ(n.content.repeatMs, kDayMs);
  EXPECT_EQ(n.channel, "notify");
  EXPECT_EQ(prefs().GetInt(kNotidKey), n.id);
  EXPECT_NE(n.id, 0);
  const NotificationChannel& ch = service_->channels().at("notify");
  EXPECT_EQ(ch.name, "Default Channel");
  EXPECT_EQ(ch.description, "Generic notifications");
  EXPECT_EQ(ch.importance, 4);
  // The permission was asked for and the desktop's answer kept as a setting.
  EXPECT_EQ(prefs().GetInt(DesktopNotificationService::kPermissionKey), 1);
}

TEST_F(Reminder, ALaterStartInEnglishUpdatesTheSameReminder) {
  ScheduleDailyReminder(prefs(), *service_, kTehranNoon);
  const int id = prefs().GetInt(kNotidKey);
  prefs().SetInt(prefkeys::kLang, prefkeys::kLangEnglish);
  ScheduleDailyReminder(prefs(), *service_, kTehranNoon + kDayMs);
  const StoredNotification n = Scheduled();
  EXPECT_EQ(n.id, id);
  EXPECT_EQ(n.content.title, "HOKM");
  EXPECT_EQ(n.content.text, "Come to the game and show who is the ruler...");
  EXPECT_EQ(n.content.fireTimeMs, kTehran21 + kDayMs);
}

TEST_F(Reminder, AStartAtTenInTheEveningHandsOverNineTonightAlreadyPast) {
  EXPECT_EQ(TodayAtNineInTheEvening(kTehran22), kTehran21);
  ScheduleDailyReminder(prefs(), *service_, kTehran22);
  EXPECT_EQ(Scheduled().content.fireTimeMs, kTehran21);
  // Missed while the game was closed: moved on to tomorrow unshown.
  EXPECT_TRUE(service_->TakeDue(kTehran22, kTehran22 + 1000).empty());
  EXPECT_EQ(Scheduled().content.fireTimeMs, kTehran21 + kDayMs);
}

TEST_F(Reminder, AReminderTheServiceNoLongerHoldsIsNotScheduledAgain) {
  prefs().SetInt(kNotidKey, 42);
  ScheduleDailyReminder(prefs(), *service_, kTehranNoon);
  EXPECT_TRUE(service_->store().All().empty());
  EXPECT_EQ(prefs().GetInt(kNotidKey), 42);
  EXPECT_EQ(service_->CheckScheduledNotificationStatus(42), NotificationStatus::Unavailable);
}

TEST_F(Reminder, ItIsShownWhenItComesDueWhileTheGameRunsAndThenMovesOnADay) {
  ScheduleDailyReminder(prefs(), *service_, kTehranNoon);
  EXPECT_TRUE(service_->TakeDue(kTehranNoon, kTehran21 - 1).empty());
  const auto due = service_->TakeDue(kTehran21 - 1, kTehran21 + 500);
  ASSERT_EQ(due.size(), 1u);
  EXPECT_EQ(due[0].title, rt::kTitleFa);
  EXPECT_EQ(Scheduled().content.fireTimeMs, kTehran21 + kDayMs);
  EXPECT_EQ(service_->CheckScheduledNotificationStatus(Scheduled().id),
            NotificationStatus::Scheduled);
  // Without the permission nothing is shown, and the schedule still moves on.
  prefs().SetInt(DesktopNotificationService::kPermissionKey, 2);
  EXPECT_TRUE(service_->TakeDue(kTehran21 + kDayMs - 1, kTehran21 + kDayMs).empty());
  EXPECT_EQ(Scheduled().content.fireTimeMs, kTehran21 + 2 * kDayMs);
}

TEST_F(Reminder, TheScheduleLivesInItsOwnTableOfThePreferenceFile) {
  char dir[] = "/tmp/hokm-reminder-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  const std::string file = (fs::path(dir) / kPrefsFileName).string();
  int id = 0;
  {
    auto stores = PrefStores::Open(dir);
    stores->Plain().SetInt(prefkeys::kLang, 1);
    DesktopNotificationService service(std::make_unique<ReminderStore>(stores->Database()),
                                       &stores->Plain(), true);
    ScheduleDailyReminder(stores->Plain(), service, kTehranNoon);
    id = stores->Plain().GetInt(kNotidKey);
    stores->Save();
  }
  {
    // The next start finds both the identifier and the reminder it names.
    auto stores = PrefStores::Open(dir);
    EXPECT_EQ(stores->Plain().GetInt(kNotidKey), id);
    ReminderStore store(stores->Database());
    ASSERT_TRUE(store.ok());
    const auto n = store.Find(id);
    ASSERT_TRUE(n.has_value());
    EXPECT_EQ(n->content.title, "HOKM");
  }
  {
    // With no game running, the file itself holds the table.
    ReminderStore store(file);
    ASSERT_TRUE(store.ok());
    EXPECT_TRUE(store.Find(id).has_value());
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace hokm::testing
