#pragma once
// The deployment values of Subsystem 6 (assets/config/adverts.json): the configuration endpoint
// and the bounds of its requests, the native advert unit, and how the desktop advertising
// service answers; with the run's overrides from the command line and the environment.
#include <string>

#include "platform/http.h"
#include "services/desktop_adverts.h"

namespace hokm {

struct ServicesConfig {
  std::string configUrl;
  HttpLimits http;
  std::string nativeUnitId;
  DesktopAdvertSettings adverts;
  bool notificationPermission = true;  // the desktop's answer when the permission is asked for

  static std::string ShippedPath();
  // The values in use (the shipped file's once the program has read it; defaults before).
  static ServicesConfig& Current();
};

// Reads the file; false with a reason naming the file and member when it cannot be used (`out`
// is then left as it was).
bool LoadServicesConfig(const std::string& path, ServicesConfig& out, std::string& error);

// A run's advert words, comma-separated: consent=ask|granted|refused|error;
// banner|interstitial|rewarded|native=ok|fail|delay:SECONDS; video=SECONDS;
// interstitial-wait=SECONDS; close=auto|user (a panel closes itself when its countdown
// completes). False with a reason for a word it does not know.
bool ApplyAdvertWords(const std::string& words, DesktopAdvertSettings& out, std::string& error);

// An endpoint address is used only when it is https, with a host, without spaces or control
// characters.
bool IsConfigEndpoint(const std::string& url);

}  // namespace hokm
