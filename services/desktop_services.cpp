/*
 * Builds the run's configuration and installs the advert, HTTP and notification services from it.
 * Settings come from the shipped file, then environment variables, then explicit options, each
 * overriding the one before. Overrides are checked before anything is installed, so a false return
 * leaves the installed services as they were.
 */
#include "services/desktop_services.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "persistence/data_base_handler.h"
#include "platform/advert_service.h"
#include "platform/http.h"
#include "platform/notifications.h"
#include "platform/prefs.h"
#include "platform/scene_file.h"
#include "platform/wall_clock.h"
#include "services/daily_reminder.h"
#include "services/desktop_adverts.h"
#include "services/desktop_notifications.h"
#include "services/services_config.h"
#include "services/services_types.h"
#include "table/table_types.h"

namespace hokm {

namespace {

// An unset variable and an empty one look the same to the callers, and both mean no override.
std::string FromEnv(const char* name) {
  const char* v = std::getenv(name);
  return v ? v : "";
}

}  // namespace

bool InstallDesktopServices(const DesktopServicesOptions& options, std::string& error) {
  ServicesConfig config;
  std::string why;
  // An unreadable shipped file is only a warning, whereas a bad override below stops the
  // installation.
  if (!LoadServicesConfig(ServicesConfig::ShippedPath(), config, why))
    std::fprintf(stderr, "hokm: %s; adverts use their defaults\n", why.c_str());
  const std::string words = options.advertWords.empty() ? FromEnv("HOKM_ADS") : options.advertWords;
  if (!words.empty() && !ApplyAdvertWords(words, config.adverts, error)) return false;
  std::string url = options.configUrl.empty() ? FromEnv("HOKM_CONFIG_URL") : options.configUrl;
  if (!url.empty()) {
    if (!IsConfigEndpoint(url)) {
      error = "the configuration endpoint must be an https address: " + url;
      return false;
    }
    config.configUrl = url;
  }
  // A certificate authority of the test's own, for a local endpoint.
  config.http.caFile = FromEnv("HOKM_CONFIG_CA");
  ServicesConfig::Current() = config;

  AdvertService::Install(std::make_unique<DesktopAdvertService>(config.adverts));
  HttpClient::Install(options.newHttpClient ? options.newHttpClient() : nullptr);
  sqlite3* file = options.stores ? options.stores->Database() : nullptr;
  // Without a database file the schedule lives in memory and is lost when the run ends.
  auto schedule =
      file ? std::make_unique<ReminderStore>(file) : std::make_unique<ReminderStore>(":memory:");
  NotificationService::Install(std::make_unique<DesktopNotificationService>(
      std::move(schedule), options.stores ? &options.stores->Plain() : nullptr,
      config.notificationPermission));
  // Captures nothing and looks up the handler and service when it runs, so neither has to exist
  // yet at installation and no stale pointer is kept.
  NotificationService::SetStartTask([] {
    DataBaseHandler* handler = DataBaseHandler::Instance();
    NotificationService* service = NotificationService::Get();
    if (handler && service)
      ScheduleDailyReminder(handler->Prefs(), *service, WallClock::Get().NowMs());
  });
  RegisterServicesTypes();
  AddSceneFile("Home", HomeAdvertsSceneFile());
  return true;
}

void UninstallDesktopServices() {
  // The start task goes first because it uses the notification service; the services then leave in
  // the reverse of their installation order.
  NotificationService::SetStartTask(nullptr);
  NotificationService::Install(nullptr);
  HttpClient::Install(nullptr);
  AdvertService::Install(nullptr);
}

}  // namespace hokm
