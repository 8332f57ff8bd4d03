#pragma once
// The fortune wheel's eight prize labels (assets/config/wheel.json), in label order: each is
// meant to be a whole number of coins; one that is not pays nothing when the wheel stops on it.
#include <string>
#include <vector>

namespace hokm {

struct StorePages;

struct WheelConfig {
  static constexpr size_t kPrizeCount = 8;
  std::vector<std::string> rewards;

  // False with an error text unless the text holds exactly eight labels as texts; `out` is then
  // left as it was.
  static bool Parse(const std::string& text, WheelConfig& out, std::string& error);
  // The shipped file, read once per run; on failure one line on stderr and eight empty labels.
  static const WheelConfig& Shipped();
  static std::string DefaultPath();
};

// The share text: the product name and this app's store web page.
std::string ShareText(const StorePages& pages);

}  // namespace hokm
