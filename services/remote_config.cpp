/*
 * Turns the text of the fetched configuration into a RemoteConfig, stopping at the first member it
 * cannot use. The members gather in a local value that replaces the caller's only at the very end,
 * and the version takes one path through ParseInt32 whether it came as a string or as a number.
 */
#include "services/remote_config.h"

#include <charconv>
#include <nlohmann/json.hpp>

namespace hokm {

namespace {

using nlohmann::json;

bool ReadString(const json& doc, const char* name, std::string& out, std::string& error) {
  auto it = doc.find(name);
  if (it == doc.end() || !it->is_string()) {
    error = std::string(name) + (it == doc.end() ? " is missing" : " is not a string");
    return false;
  }
  out = it->get<std::string>();
  return true;
}

}  // namespace

bool ParseInt32(const std::string& text, int& out) {
  int v = 0;
  const char* end = text.data() + text.size();
  // from_chars skips no spaces, takes no plus sign and reports overflow, and p must reach the end:
  // "-3" passes, while "12a", " 12" and "2147483648" fail.
  auto [p, ec] = std::from_chars(text.data(), end, v);
  if (ec != std::errc() || p != end || text.empty()) return false;
  out = v;
  return true;
}

bool ParseRemoteConfig(const std::string& body, RemoteConfig& out, std::string& error) {
  // With exceptions turned off, a syntax error gives a discarded value instead of a throw.
  const json doc = json::parse(body, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    error = "the answer is not a JSON object";
    return false;
  }
  // All members are checked before any is taken, so a bad document leaves the built-in values.
  RemoteConfig c;
  if (!ReadString(doc, "Ad_unit_ID_Banner", c.bannerId, error) ||
      !ReadString(doc, "Ad_unit_ID_Interstitial", c.interstitialId, error) ||
      !ReadString(doc, "Ad_unit_ID_Rewarded_Video", c.rewardedId, error) ||
      !ReadString(doc, "Ad_unit_ID_Native", c.nativeId, error) ||
      !ReadString(doc, "Download_Link", c.downloadLink, error))
    return false;
  auto ver = doc.find("Version_For_Update");
  std::string verText;
  if (ver != doc.end() && ver->is_string())
    verText = ver->get<std::string>();
  else if (ver != doc.end() && ver->is_number())
    verText = ver->dump();
  // A version that is missing or of another type leaves verText empty, which is refused here. The
  // number 12.0 is dumped as "12.0" and is refused as well.
  if (!ParseInt32(verText, c.minVer)) {
    error = "Version_For_Update is not a decimal integer";
    return false;
  }
  auto force = doc.find("Force_Update");
  if (force == doc.end() || !force->is_boolean()) {
    error = "Force_Update is not a boolean";
    return false;
  }
  c.forceUpdate = force->get<bool>();
  out = std::move(c);
  return true;
}

}  // namespace hokm
