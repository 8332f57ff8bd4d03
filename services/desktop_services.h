#pragma once
// Puts the desktop services in place for a run of the game window: the house advertising
// service, the HTTP client, the notification service over the program's SQLite file, the daily
// reminder's start-up task, and the advert part of the home scene.
#include <functional>
#include <memory>
#include <string>

namespace hokm {

class HttpClient;
class PrefStores;

struct DesktopServicesOptions {
  // The run's stores; the reminder schedule is kept in their SQLite file (in memory when they
  // have none). They outlive the services.
  PrefStores* stores = nullptr;
  std::string advertWords;  // --ads
  std::string configUrl;    // --config-url; else $HOKM_CONFIG_URL; else the shipped value
  // Makes the run's HTTP client; without it every request fails as one without a network.
  std::function<std::unique_ptr<HttpClient>()> newHttpClient;
};

// False, with a one-line reason, when an override cannot be used.
bool InstallDesktopServices(const DesktopServicesOptions& options, std::string& error);
// Takes them away again (waits for downloads still running).
void UninstallDesktopServices();

}  // namespace hokm
