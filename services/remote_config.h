#pragma once
// The configuration document of the game's own endpoint: the four advert unit identifiers, the
// download link, the version that calls for an update and whether the update is forced.
#include <string>

namespace hokm {

struct RemoteConfig {
  std::string bannerId, interstitialId, rewardedId, nativeId;
  std::string downloadLink;
  int minVer = 0;
  bool forceUpdate = false;
};

// Reads the members in the document's order. False, with the reason, when the text is not a JSON
// object, a member is missing, a member has another type, or "Version_For_Update" is no decimal
// 32-bit integer (as a number or a string); `out` is then left as it was.
bool ParseRemoteConfig(const std::string& body, RemoteConfig& out, std::string& error);

// The text of a decimal integer as a 32-bit integer; false for anything else.
bool ParseInt32(const std::string& text, int& out);

}  // namespace hokm
