/*
 * Holds one replaceable package description that starts as the build's own, so Get has an object
 * to return from the first call.
 */
#include "platform/package_info.h"

#include <cstdio>

namespace hokm {

namespace {
std::unique_ptr<PackageInfo>& Installed() {
  static std::unique_ptr<PackageInfo> p = std::make_unique<BuildPackageInfo>();
  return p;
}
}  // namespace

PackageInfo& PackageInfo::Get() {
  return *Installed();
}

void PackageInfo::Install(std::unique_ptr<PackageInfo> info) {
  Installed() = info ? std::move(info) : std::make_unique<BuildPackageInfo>();
}

int VersionCodeOf(const char* version) {
  int major = 0, minor = 0;
  if (version == nullptr || std::sscanf(version, "%d.%d", &major, &minor) != 2) return 0;
  // A minor above 9 would collide with another version: 1.10 would give 20, the same as 2.0.
  if (major < 0 || minor < 0 || minor > 9 || major > 100000) return 0;
  return major * 10 + minor;
}

int BuildPackageInfo::versionCode() const {
#ifdef HOKM_VERSION
  return VersionCodeOf(HOKM_VERSION);
#else
  return 0;
#endif
}

}  // namespace hokm
