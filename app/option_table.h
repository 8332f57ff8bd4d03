#pragma once
// Command-line options as tables: each row names an option, the kind of its argument, the words
// it allows, its help line and where its value goes. One table reads the words and writes its part
// of the usage, so the two cannot disagree.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace hokm {

enum class ArgKind {
  Flag,       // no value
  Choice,     // one of the allowed words; the value is its place among them
  Count,      // a whole number from 1 to 100000000
  Number,     // a whole number from 0 (a seed)
  Seconds,    // a number above 0, at most 1000000
  Size,       // WIDTHxHEIGHT in pixels, 90x160 to 8192x8192
  SceneName,  // letters, digits, - and _, at most 64
  File,       // any non-empty word
  Words,      // any non-empty word (settings of a service)
  Address,    // any non-empty word (checked where it is used)
  Folder,     // any non-empty word
};

struct OptionValue {
  std::string text;     // the word as given
  uint64_t number = 0;  // Count and Number; for Choice the place of the word
  double seconds = 0;
  int width = 0, height = 0;
};

template <class Config>
struct OptionRow {
  std::string_view name;
  ArgKind kind;
  std::string_view allowed;  // Choice: the words, split by '|'
  std::string_view help;     // empty: left out of the usage (an alias, a check's option)
  void (*set)(Config&, const OptionValue&);
};

// Reads the value of option `name` from the word after args[i], moving i past it. False with a
// one-line `error` when the value is missing or not taken.
bool ReadOptionValue(std::string_view name, ArgKind kind, std::string_view allowed,
                     const std::vector<std::string>& args, size_t& i, OptionValue& out,
                     std::string& error);

// The table's row for args[i], after its value has been read and set on `cfg`; null when the table
// has no such option. `error` is set when the value is not taken.
template <class Config>
const OptionRow<Config>* ReadOption(std::span<const OptionRow<Config>> table,
                                    const std::vector<std::string>& args, size_t& i, Config& cfg,
                                    std::string& error) {
  for (const OptionRow<Config>& row : table) {
    if (row.name != args[i]) continue;
    OptionValue value;
    if (ReadOptionValue(row.name, row.kind, row.allowed, args, i, value, error))
      row.set(cfg, value);
    return &row;
  }
  return nullptr;
}

// One usage line: the option with the form of its value, and its help.
struct UsageRow {
  std::string option;
  std::string_view help;
};

// The option as the usage shows it, with the form of its value: --size WxH, --lang fa|en, ...
std::string UsageOption(std::string_view name, ArgKind kind, std::string_view allowed);

template <class Config>
std::vector<UsageRow> UsageRows(std::span<const OptionRow<Config>> table) {
  std::vector<UsageRow> rows;
  for (const OptionRow<Config>& row : table) {
    if (row.help.empty()) continue;
    rows.push_back({UsageOption(row.name, row.kind, row.allowed), row.help});
  }
  return rows;
}

// Sections of rows under their titles, the help lines in one column.
struct UsageSection {
  std::string_view title;
  std::vector<UsageRow> rows;
};
std::string FormatUsageSections(const std::vector<UsageSection>& sections);

}  // namespace hokm
