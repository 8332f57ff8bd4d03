#pragma once
// What the platform knows of the installed package: its version code and whether it runs on a
// phone. The desktop build reports the code made from the project's version.
#include <memory>

namespace hokm {

class PackageInfo {
 public:
  virtual ~PackageInfo() = default;
  virtual int versionCode() const = 0;
  virtual bool isAndroid() const = 0;

  static PackageInfo& Get();
  // Null puts the build's own back.
  static void Install(std::unique_ptr<PackageInfo> info);
};

// The build's own: major * 10 + minor of the project version (0.1 gives 1, 1.2 gives 12).
class BuildPackageInfo : public PackageInfo {
 public:
  int versionCode() const override;
  bool isAndroid() const override { return false; }
};

// The version code from a version text "MAJOR.MINOR[.PATCH]"; 0 when it has no such form.
int VersionCodeOf(const char* version);

}  // namespace hokm
