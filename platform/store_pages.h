#pragma once
// This app's places in the app store (assets/config/store.json): the product name, this app's
// package identifier, the two sibling apps', the publisher's developer page identifier, and the
// address forms they go into, each a store-app deep link and the store's public web page.
#include <array>
#include <string>

namespace hokm {

struct StorePages {
  std::string productName;
  std::string packageId;
  std::array<std::string, 2> siblingIds;
  std::string developerId;
  // Address forms; the identifier is appended.
  std::string detailsDeepLink;    // the store app's details page
  std::string detailsWebPage;     // the store's public details page
  std::string developerDeepLink;  // the store app's developer page
  std::string developerWebPage;

  std::string DetailsDeepLink(const std::string& id) const { return detailsDeepLink + id; }
  std::string DetailsWebPage(const std::string& id) const { return detailsWebPage + id; }
  std::string DeveloperDeepLink() const { return developerDeepLink + developerId; }
  std::string DeveloperWebPage() const { return developerWebPage + developerId; }

  // Opens a package's details page through the device (the deep link where the device takes
  // it, else the web page); nothing without an identifier.
  bool OpenDetails(const std::string& packageId) const;
  bool OpenDeveloperPage() const;

  // Reads a configuration text. False with an error text naming the field when a value is
  // missing or unsafe (an identifier with characters other than letters, digits, '.', '_' and
  // '-'; an address form that is not market:// or https://); `out` is then left as it was.
  static bool Parse(const std::string& text, StorePages& out, std::string& error);
  // The shipped file, read once per run; on failure one line on stderr and empty values, so no
  // store page opens.
  static const StorePages& Shipped();
  static std::string DefaultPath();
};

}  // namespace hokm
