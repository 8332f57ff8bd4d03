#pragma once
// The label with the installed version: "V", the version code's first digit, ".", its second
// (12 gives V1.2, 105 gives V1.0). A code of one digit reads as if a 0 stood before it (1 gives
// V0.1); the build's own code comes from the project version.
#include <string>

#include "platform/engine.h"

namespace hokm {

std::string VersionLabel(int versionCode);

class VersionCtrl : public Component {
 public:
  void Start() override;
};

}  // namespace hokm
