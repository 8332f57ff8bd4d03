#pragma once
// The home screen's deployment values (assets/config/home.json): the product name, this app's
// package identifier, the two sibling apps', the developer page's, the store page address forms
// they go into, and the eight prize labels of the fortune wheel's first wheel.
#include <array>
#include <string>
#include <vector>

namespace hokm {

struct HomeConfig {
  static constexpr int kPrizeCount = 8;

  std::string productName;
  std::string packageId;
  std::array<std::string, 2> siblingIds;
  std::string developerId;
  // Address forms; the identifier is appended.
  std::string detailsDeepLink;    // the store app's details page
  std::string detailsWebPage;     // the store's public details page
  std::string developerDeepLink;  // the store app's developer page
  std::string developerWebPage;
  std::vector<std::string> rewards;

  std::string DetailsDeepLink(const std::string& id) const { return detailsDeepLink + id; }
  std::string DetailsWebPage(const std::string& id) const { return detailsWebPage + id; }
  std::string DeveloperDeepLink() const { return developerDeepLink + developerId; }
  std::string DeveloperWebPage() const { return developerWebPage + developerId; }

  // Reads a configuration text. False with an error text naming the field when a value is
  // missing or unsafe (an identifier with characters other than letters, digits, '.', '_' and
  // '-'; an address form that is not market: or https:); `out` is then left as it was.
  static bool Parse(const std::string& text, HomeConfig& out, std::string& error);
  // The shipped file, read once per run; on failure one line on stderr and empty values (no
  // store page opens, every prize label pays nothing).
  static const HomeConfig& Shipped();
  static std::string DefaultPath();
};

// The share text: the product name and this app's store web page.
std::string ShareText(const HomeConfig& config);

}  // namespace hokm
