/*
 * Keeps the one installed AdvertService for the program and turns crash-reporting statuses into
 * their names.
 */
#include "platform/advert_service.h"

namespace hokm {

namespace {
std::unique_ptr<AdvertService>& Installed() {
  static std::unique_ptr<AdvertService> s;
  return s;
}
}  // namespace

const char* CrashReportingStatusName(CrashReportingStatus s) {
  switch (s) {
    case CrashReportingStatus::Available:
      return "Available";
    case CrashReportingStatus::UnavailableDisabled:
      return "UnavailableDisabled";
    case CrashReportingStatus::UnavailableInvalid:
      return "UnavailableInvalid";
    case CrashReportingStatus::UnavailableMissing:
      return "UnavailableMissing";
    case CrashReportingStatus::UnavailablePermission:
      return "UnavailablePermission";
    case CrashReportingStatus::UnavailableUpdating:
      return "UnavailableUpdating";
    case CrashReportingStatus::UnavailableOther:
      return "UnavailableOther";
  }
  // Reached only by a value that matches no enumerator.
  return "UnavailableOther";
}

AdvertService* AdvertService::Get() {
  return Installed().get();
}

// Takes ownership and destroys the service installed before, so pointers got earlier from Get()
// must no longer be used. Installing null leaves the program without one.
void AdvertService::Install(std::unique_ptr<AdvertService> service) {
  Installed() = std::move(service);
}

}  // namespace hokm
