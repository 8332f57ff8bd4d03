/*
 * Prints the contents of the preference stores to stdout as one indented JSON object. The stores
 * are opened for reading, copied into a snapshot, and the snapshot is sorted into four groups.
 * Messages go to stderr, so stdout carries nothing but the JSON.
 */
#include <cstdio>
#include <nlohmann/json.hpp>

#include "app/commands.h"
#include "platform/prefs.h"

namespace hokm {

namespace {

nlohmann::json ToJson(const PrefValue& value) {
  // The visitor is generic, so each alternative of the variant keeps its own JSON type, such as
  // number or string.
  return std::visit([](const auto& v) { return nlohmann::json(v); }, value);
}

}  // namespace

int RunPrefs(const Options& options) {
  // Wrong words on the command line return 2, while stores that cannot be opened return 1.
  if (options.args.size() != 1 || options.args[0] != "dump") {
    std::fprintf(stderr, "hokm: prefs takes one word: dump\n%s", Usage().c_str());
    return 2;
  }
  // Looks only: a dump never creates, repairs or rewrites the stores it shows.
  PrefsOpenResult opened = PrefStores::OpenForReading(DataDir(options));
  if (!opened.stores) {
    std::fprintf(stderr, "hokm: %s\n", opened.error.c_str());
    return 1;
  }
  PrefsSnapshot snapshot = opened.stores->Snapshot();
  // All four groups are created up front, so an empty one still appears as {} or [].
  nlohmann::json out = {{"prefs", nlohmann::json::object()},
                        {"obscured", nlohmann::json::object()},
                        {"unreadable", nlohmann::json::array()},
                        {"stats", nlohmann::json::object()}};
  for (const auto& [key, value] : snapshot.plain) out["prefs"][key] = ToJson(value);
  for (const auto& [key, value] : snapshot.obscured) out["obscured"][key] = ToJson(value);
  for (const std::string& hash : snapshot.unreadable) out["unreadable"].push_back(hash);
  // Counters nest by section, whose number becomes text because JSON keys are strings.
  for (const auto& [key, value] : snapshot.counters)
    out["stats"][std::to_string(key.section)][key.name] = value;
  // Replaced rather than thrown on: a stored string need not be valid UTF-8.
  std::string text = out.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
  std::printf("%s\n", text.c_str());
  return 0;
}

}  // namespace hokm
