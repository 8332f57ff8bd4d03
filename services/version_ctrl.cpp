/*
 * Shapes a version code into a short label and writes it once, at start, into the Text on the
 * component's own node.
 */
#include "services/version_ctrl.h"

#include "platform/package_info.h"
#include "platform/ui/widgets.h"

namespace hokm {

std::string VersionLabel(int versionCode) {
  // A negative code counts as 0 and gives V0.0.
  std::string digits = std::to_string(versionCode < 0 ? 0 : versionCode);
  if (digits.size() < 2) digits.insert(0, 1, '0');
  return std::string("V") + digits[0] + "." + digits[1];
}

void VersionCtrl::Start() {
  Text* label = node().GetComponent<Text>();
  if (label == nullptr) return;
  label->SetText(VersionLabel(PackageInfo::Get().versionCode()));
}

}  // namespace hokm
