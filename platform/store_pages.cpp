/*
 * Loads the store settings from JSON, checks them, and opens store pages through the device. Parse
 * builds a complete set of values before handing it over, and Shipped caches the result for the
 * whole run. The open methods return false without calling the device when the identifier or the
 * web form is empty, which is how a failed load disables them.
 */
#include "platform/store_pages.h"

#include <cctype>
#include <nlohmann/json.hpp>

#include "platform/assets.h"
#include "platform/device.h"

namespace hokm {

namespace {

using nlohmann::json;

bool IsIdentifier(const std::string& s) {
  if (s.empty() || s.size() > 200) return false;
  // The unsigned type matters: std::isalnum is undefined for the negative values a plain char can
  // hold.
  for (unsigned char c : s)
    if (!std::isalnum(c) && c != '.' && c != '_' && c != '-') return false;
  return true;
}

// An address form ends where the identifier is appended: no spaces, a scheme we open.
bool IsAddressForm(const std::string& s) {
  if (s.size() > 500) return false;
  for (unsigned char c : s)
    if (c <= 0x20 || c == 0x7f) return false;
  // This also rejects an empty form, since it has neither prefix.
  return s.rfind("market://", 0) == 0 || s.rfind("https://", 0) == 0;
}

// Reads required fields and keeps the first failure only. It holds a reference to the JSON value,
// which must outlive it.
class Reader {
 public:
  explicit Reader(const json& j) : j_(j) {}
  std::string Text(const char* key) {
    auto it = j_.find(key);
    if (it == j_.end() || !it->is_string()) {
      Fail(key, "expected a text");
      return {};
    }
    return it->get<std::string>();
  }
  std::string Id(const char* key) {
    std::string s = Text(key);
    // When Text has already failed, its message stands and the empty result is not checked.
    if (error.empty() && !IsIdentifier(s)) Fail(key, "expected letters, digits, '.', '_' or '-'");
    return s;
  }
  std::string Form(const char* key) {
    std::string s = Text(key);
    if (error.empty() && !IsAddressForm(s)) Fail(key, "expected a market:// or https:// address");
    return s;
  }
  void Fail(const char* key, const std::string& what) {
    if (error.empty()) error = std::string(key) + ": " + what;
  }
  std::string error;

 private:
  const json& j_;
};

}  // namespace

bool StorePages::OpenDetails(const std::string& id) const {
  if (id.empty() || detailsWebPage.empty()) return false;
  return Device::Get().OpenStorePage(DetailsDeepLink(id), DetailsWebPage(id));
}

bool StorePages::OpenDeveloperPage() const {
  if (developerId.empty() || developerWebPage.empty()) return false;
  return Device::Get().OpenStorePage(DeveloperDeepLink(), DeveloperWebPage());
}

bool StorePages::Parse(const std::string& text, StorePages& out, std::string& error) {
  // With exceptions turned off, malformed text comes back as a discarded value, tested next.
  const json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "not a JSON object";
    return false;
  }
  Reader r(j);
  // Values collect in a local object, so a failure at a later field leaves `out` untouched.
  StorePages c;
  c.productName = r.Text("productName");
  if (r.error.empty() && (c.productName.empty() || c.productName.size() > 100))
    r.Fail("productName", "expected 1 to 100 bytes");
  // Each field is read only while no error is set, so the message names the first bad field in
  // this order.
  if (r.error.empty()) c.packageId = r.Id("packageId");
  if (r.error.empty()) {
    auto it = j.find("siblingIds");
    // The size must be exactly 2 because the loop below fills a fixed array of two.
    if (it == j.end() || !it->is_array() || it->size() != 2) {
      r.Fail("siblingIds", "expected two identifiers");
    } else {
      for (size_t i = 0; i < 2; ++i) {
        const json& e = (*it)[i];
        if (!e.is_string() || !IsIdentifier(e.get<std::string>()))
          r.Fail("siblingIds", "expected letters, digits, '.', '_' or '-'");
        else
          c.siblingIds[i] = e.get<std::string>();
      }
    }
  }
  if (r.error.empty()) c.developerId = r.Id("developerId");
  if (r.error.empty()) c.detailsDeepLink = r.Form("detailsDeepLink");
  if (r.error.empty()) c.detailsWebPage = r.Form("detailsWebPage");
  if (r.error.empty()) c.developerDeepLink = r.Form("developerDeepLink");
  if (r.error.empty()) c.developerWebPage = r.Form("developerWebPage");
  if (!r.error.empty()) {
    error = r.error;
    return false;
  }
  out = std::move(c);
  return true;
}

std::string StorePages::DefaultPath() {
  return AssetDir() + "/config/store.json";
}

const StorePages& StorePages::Shipped() {
  // A function-local static runs its initialiser once, on first use. Parse writes `c` only on
  // success, so a rejected text leaves the empty defaults.
  static const StorePages pages = [] {
    StorePages c;
    ReadShippedConfig(DefaultPath(), [&c](const std::string& text, std::string& error) {
      return Parse(text, c, error);
    });
    return c;
  }();
  return pages;
}

}  // namespace hokm
