#pragma once
// A harness input that stands for the stores: the JSON that `hokm prefs dump` prints
// ({"prefs": {...}, "obscured": {...}}), so the simulator's data folders are the seeds. Numbers
// that fit an int are ints, larger ones longs; anything else that is not a string or a bool is
// left out.
#include <cstdint>
#include <limits>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "platform/prefs_backend.h"

namespace hokm::fuzz {

inline std::shared_ptr<MemoryPrefsDisk> DiskFromDump(const uint8_t* data, size_t size) {
  auto disk = std::make_shared<MemoryPrefsDisk>();
  const nlohmann::json j = nlohmann::json::parse(data, data + size, nullptr, false);
  if (!j.is_object()) return disk;
  auto fill = [](const nlohmann::json& from, decltype(MemoryPrefsDisk::plain)& to, bool plain) {
    if (!from.is_object()) return;
    for (const auto& [key, v] : from.items()) {
      if (v.is_string()) {
        to[key] = v.get<std::string>();
      } else if (v.is_boolean() && !plain) {
        to[key] = v.get<bool>();
      } else if (v.is_number_integer()) {
        const int64_t n = v.is_number_unsigned()
                              ? static_cast<int64_t>(std::min<uint64_t>(
                                    v.get<uint64_t>(), std::numeric_limits<int64_t>::max()))
                              : v.get<int64_t>();
        if (n >= std::numeric_limits<int>::min() && n <= std::numeric_limits<int>::max())
          to[key] = static_cast<int>(n);
        else if (!plain)
          to[key] = n;
      }
    }
  };
  if (j.contains("prefs")) fill(j["prefs"], disk->plain, true);
  if (j.contains("obscured")) fill(j["obscured"], disk->obscured, false);
  return disk;
}

}  // namespace hokm::fuzz
