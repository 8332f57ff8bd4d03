/*
 * Turns the wheel's JSON text into checked prize labels and builds the text for sharing the app.
 * Parse does the checking, and Shipped runs it once on the default file and keeps the result for
 * later calls.
 */
#include "home/home_config.h"

#include <nlohmann/json.hpp>

#include "home/home_texts.h"
#include "platform/assets.h"
#include "platform/store_pages.h"

namespace hokm {

bool WheelConfig::Parse(const std::string& text, WheelConfig& out, std::string& error) {
  // The false turns exceptions off, so malformed text comes back as a discarded value and is
  // tested below.
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = "not a JSON object";
    return false;
  }
  auto it = j.find("rewards");
  if (it == j.end() || !it->is_array() || it->size() != kPrizeCount) {
    error = "rewards: expected the eight prize labels";
    return false;
  }
  // Filled separately and moved out only at the end, so a bad entry halfway through cannot leave
  // `out` partly changed.
  WheelConfig c;
  for (const auto& e : *it) {
    if (!e.is_string()) {
      error = "rewards: expected the eight prize labels as texts";
      return false;
    }
    c.rewards.push_back(e.get<std::string>());
  }
  out = std::move(c);
  return true;
}

std::string WheelConfig::DefaultPath() {
  return AssetDir() + "/config/wheel.json";
}

const WheelConfig& WheelConfig::Shipped() {
  static const WheelConfig config = [] {
    WheelConfig c;
    ReadShippedConfig(DefaultPath(), [&c](const std::string& text, std::string& error) {
      return Parse(text, c, error);
    });
    // Keeps the count at eight even when reading failed, so callers can rely on it.
    if (c.rewards.size() != kPrizeCount) c.rewards.assign(kPrizeCount, "");
    return c;
  }();
  return config;
}

std::string ShareText(const StorePages& pages) {
  return hometext::kShareBeforeName + pages.productName + hometext::kShareAfterName +
         pages.DetailsWebPage(pages.packageId);
}

}  // namespace hokm
