/*
 * Reads the deployment file and a run's advert words into the same kind of settings, so words
 * applied after the file override it. Both loaders work on a copy of the caller's values and
 * assign it back only when everything was accepted; whatever the input does not name keeps the
 * value it had. The small readers above them check ranges and words, and the loaders add where the
 * trouble was.
 */
#include "services/services_config.h"

#include <cstdlib>
#include <nlohmann/json.hpp>
#include <sstream>

#include "platform/assets.h"

namespace hokm {

namespace {

using nlohmann::json;

constexpr double kMaxSeconds = 3600;

// An absent key counts as success and leaves `out` alone, so the value passed in serves as the
// default. The error names only the key; the caller puts the file and the enclosing member in
// front of it.
bool ReadSeconds(const json& j, const char* key, double& out, std::string& error) {
  auto it = j.find(key);
  if (it == j.end()) return true;
  if (!it->is_number() || it->get<double>() < 0 || it->get<double>() > kMaxSeconds) {
    error = std::string(key) + ": expected seconds from 0 to 3600";
    return false;
  }
  out = it->get<double>();
  return true;
}

bool ParseSeconds(const std::string& text, double& out) {
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // The whole text must be used up, so "5s" fails. The form !(v >= 0) also turns away "nan", which
  // compares false with everything, and "inf" fails the upper bound.
  if (text.empty() || end != text.c_str() + text.size() || !(v >= 0) || v > kMaxSeconds)
    return false;
  out = v;
  return true;
}

// The pointer leads into the settings passed in, so both loaders write straight into their working
// copy. Null stands for a name outside the four, which they refuse.
AdvertLoadRule* RuleOf(DesktopAdvertSettings& s, const std::string& name) {
  if (name == "banner") return &s.banner;
  if (name == "interstitial") return &s.interstitial;
  if (name == "rewarded") return &s.rewarded;
  if (name == "native") return &s.native;
  return nullptr;
}

bool ParseConsent(const std::string& word, DesktopAdvertSettings::Consent& out) {
  using C = DesktopAdvertSettings::Consent;
  if (word == "ask")
    out = C::Ask;
  else if (word == "granted")
    out = C::Granted;
  else if (word == "refused")
    out = C::Refused;
  else if (word == "error")
    out = C::Error;
  else
    return false;
  return true;
}

}  // namespace

std::string ServicesConfig::ShippedPath() {
  return AssetDir() + "/config/adverts.json";
}

ServicesConfig& ServicesConfig::Current() {
  static ServicesConfig c;
  return c;
}

bool IsConfigEndpoint(const std::string& url) {
  const std::string scheme = "https://";
  if (url.size() <= scheme.size() || url.compare(0, scheme.size(), scheme) != 0) return false;
  // Taken as unsigned, since bytes above 0x7F could be negative as plain char and would then count
  // as below the space.
  for (unsigned char ch : url)
    if (ch <= ' ' || ch == 0x7F) return false;
  const char host = url[scheme.size()];
  return host != '/' && host != '?' && host != '#';
}

bool LoadServicesConfig(const std::string& path, ServicesConfig& out, std::string& error) {
  json doc;
  if (!ReadJsonObjectFile(path, doc, error)) return false;
  ServicesConfig c = out;
  std::string why;
  auto fail = [&](const std::string& what) {
    error = path + ": " + what;
    return false;
  };
  if (auto it = doc.find("config_url"); it != doc.end()) {
    if (!it->is_string() || !IsConfigEndpoint(it->get<std::string>()))
      return fail("config_url: expected an https address");
    c.configUrl = it->get<std::string>();
  }
  // The timeout goes through a local because ReadSeconds accepts 0, which is not allowed here. The
  // check also covers the value already in place when the key is absent.
  double timeout = c.http.timeoutSeconds;
  if (!ReadSeconds(doc, "request_timeout_seconds", timeout, why)) return fail(why);
  if (timeout <= 0) return fail("request_timeout_seconds: expected more than 0");
  c.http.timeoutSeconds = timeout;
  if (auto it = doc.find("max_body_bytes"); it != doc.end()) {
    // 1 << 24 is the 16777216 of the message. A number written as 1e6 is parsed as floating point
    // and is refused.
    if (!it->is_number_integer() || it->get<int64_t>() < 64 || it->get<int64_t>() > (1 << 24))
      return fail("max_body_bytes: expected a whole number from 64 to 16777216");
    c.http.maxBodyBytes = it->get<size_t>();
  }
  if (auto it = doc.find("native_unit_id"); it != doc.end()) {
    if (!it->is_string()) return fail("native_unit_id: expected a string");
    c.nativeUnitId = it->get<std::string>();
  }
  if (auto it = doc.find("consent"); it != doc.end())
    if (!it->is_string() || !ParseConsent(it->get<std::string>(), c.adverts.consent))
      return fail("consent: expected ask, granted, refused or error");
  if (auto loads = doc.find("loads"); loads != doc.end()) {
    if (!loads->is_object()) return fail("loads: expected an object");
    for (auto& [name, rule] : loads->items()) {
      AdvertLoadRule* r = RuleOf(c.adverts, name);
      if (r == nullptr || !rule.is_object()) return fail("loads/" + name + ": unknown format");
      // A rule changes only what it names: {"delay_seconds": 2} sets the delay and keeps the
      // `fail` it had.
      if (auto f = rule.find("fail"); f != rule.end()) {
        if (!f->is_boolean()) return fail("loads/" + name + "/fail: expected true or false");
        r->fail = f->get<bool>();
      }
      if (!ReadSeconds(rule, "delay_seconds", r->delaySeconds, why))
        return fail("loads/" + name + "/" + why);
    }
  }
  if (!ReadSeconds(doc, "video_seconds", c.adverts.videoSeconds, why) ||
      !ReadSeconds(doc, "interstitial_seconds", c.adverts.interstitialSeconds, why))
    return fail(why);
  if (auto it = doc.find("notification_permission"); it != doc.end()) {
    if (!it->is_boolean()) return fail("notification_permission: expected true or false");
    c.notificationPermission = it->get<bool>();
  }
  out = std::move(c);
  return true;
}

bool ApplyAdvertWords(const std::string& words, DesktopAdvertSettings& out, std::string& error) {
  DesktopAdvertSettings s = out;
  std::stringstream in(words);
  std::string word;
  // Empty words are not skipped: "video=5,,close=auto" is refused at the second word, while a
  // single comma at the end yields no further word. An empty text changes nothing and succeeds.
  while (std::getline(in, word, ',')) {
    const size_t eq = word.find('=');
    const std::string key = word.substr(0, eq);
    const std::string value = eq == std::string::npos ? "" : word.substr(eq + 1);
    // A word without '=' has no value to use, so it is refused even when its key is known.
    bool ok = eq != std::string::npos;
    if (!ok) {
    } else if (key == "consent") {
      ok = ParseConsent(value, s.consent);
    } else if (key == "video") {
      ok = ParseSeconds(value, s.videoSeconds);
    } else if (key == "close") {
      // Any other value also switches autoClose off, but only in the copy, which is dropped when
      // the word is refused.
      ok = value == "auto" || value == "user";
      s.autoClose = value == "auto";
    } else if (key == "interstitial-wait") {
      ok = ParseSeconds(value, s.interstitialSeconds);
    } else if (AdvertLoadRule* r = RuleOf(s, key)) {
      // "ok" and "fail" leave the delay as it stands, while a delay also clears `fail`. Words
      // apply from left to right, so "banner=fail,banner=delay:3" ends with `fail` false and a
      // delay of 3 seconds.
      if (value == "ok") {
        r->fail = false;
      } else if (value == "fail") {
        r->fail = true;
      } else if (value.rfind("delay:", 0) == 0) {
        r->fail = false;
        // 6 is the length of "delay:", so "delay:2.5" hands "2.5" to the parser and a bare
        // "delay:" fails on the empty text.
        ok = ParseSeconds(value.substr(6), r->delaySeconds);
      } else {
        ok = false;
      }
    } else {
      ok = false;
    }
    if (!ok) {
      error = "--ads: cannot use '" + word + "'";
      return false;
    }
  }
  out = s;
  return true;
}

}  // namespace hokm
