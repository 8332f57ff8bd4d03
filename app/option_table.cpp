/*
 * Reads the values of command-line options by kind and lays out the usage text from the same
 * kinds. ReadOptionValue takes the word after an option, checks it with the parser for its kind,
 * and fills either the output or an error that quotes what was given. The list of allowed words,
 * separated by bars, serves three ends: matching a value, wording the error and showing the
 * choices in the usage. UsageOption and FormatUsageSections build the help, the first giving an
 * option's form and the second aligning the rows.
 */
#include "app/option_table.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace hokm {

namespace {

constexpr uint64_t kMaxCount = 100000000;

// Digits only: no sign, no blanks.
bool ParseWhole(const std::string& text, uint64_t& out) {
  // The largest 64-bit value has 20 digits, so longer text is refused, leading zeros included. A
  // 20-digit number that is still too large sets errno in strtoull.
  if (text.empty() || text.size() > 20) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  errno = 0;
  const unsigned long long v = std::strtoull(text.c_str(), nullptr, 10);
  if (errno != 0) return false;
  out = v;
  return true;
}

bool ParseCount(const std::string& text, uint64_t& out) {
  return ParseWhole(text, out) && out >= 1 && out <= kMaxCount;
}

bool ParseSeconds(const std::string& text, double& out) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(text.c_str(), &end);
  // Trailing text such as the s in 1.5s leaves end short of the terminator. The test is written as
  // !(v > 0) because NaN fails every comparison and would pass v <= 0; infinity is stopped by the
  // upper limit.
  if (errno != 0 || *end != '\0' || !(v > 0) || v > 1e6) return false;
  out = v;
  return true;
}

bool ParseSize(const std::string& text, int& w, int& h) {
  const size_t x = text.find('x');
  if (x == std::string::npos) return false;
  uint64_t a = 0, b = 0;
  // The split is at the first x, so 800x600x2 leaves 600x2 as the height, which fails as a number,
  // and a missing side fails as empty text.
  if (!ParseCount(text.substr(0, x), a) || !ParseCount(text.substr(x + 1), b)) return false;
  if (a < 90 || b < 160 || a > 8192 || b > 8192) return false;
  w = static_cast<int>(a);
  h = static_cast<int>(b);
  return true;
}

bool IsSceneName(const std::string& s) {
  if (s.empty() || s.size() > 64) return false;
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '-') return false;
  return true;
}

// The words are views into the given text, so that text must outlive them. Empty text gives one
// empty word.
std::vector<std::string_view> Words(std::string_view allowed) {
  std::vector<std::string_view> words;
  for (size_t at = 0;;) {
    const size_t bar = allowed.find('|', at);
    // For the last word bar is npos, and the huge length is cut at the end of the text: a|b gives
    // a from 0, then b from 2.
    words.push_back(allowed.substr(at, bar - at));
    if (bar == std::string_view::npos) return words;
    at = bar + 1;
  }
}

// "a", "a or b", "a, b or c".
std::string ListOfWords(std::string_view allowed) {
  const std::vector<std::string_view> words = Words(allowed);
  std::string list;
  for (size_t k = 0; k < words.size(); ++k) {
    // The separator goes before each word but the first, and the last one gets "or".
    if (k > 0) list += k + 1 == words.size() ? " or " : ", ";
    list += words[k];
  }
  return list;
}

}  // namespace

// On entry i is at the option's name. A flag leaves it there, and so does a missing value;
// otherwise it moves to the value, even one that is then refused, so the caller's loop goes on
// from the next word. The following word is taken as the value even if it looks like an option.
bool ReadOptionValue(std::string_view name, ArgKind kind, std::string_view allowed,
                     const std::vector<std::string>& args, size_t& i, OptionValue& out,
                     std::string& error) {
  const std::string option(name);
  if (kind == ArgKind::Flag) return true;
  if (i + 1 >= args.size()) {
    error = "missing value for " + option;
    return false;
  }
  out.text = args[++i];
  const std::string got = ", got '" + out.text + "'";
  switch (kind) {
    case ArgKind::Flag:
      return true;
    case ArgKind::Choice: {
      const std::vector<std::string_view> words = Words(allowed);
      const auto at = std::find(words.begin(), words.end(), out.text);
      if (at == words.end()) {
        error = option + " takes " + ListOfWords(allowed) + got;
        return false;
      }
      // The result is the word's position in the list: for a|b|c, the value c gives 2.
      out.number = static_cast<uint64_t>(at - words.begin());
      return true;
    }
    case ArgKind::Count:
      if (ParseCount(out.text, out.number)) return true;
      error = option + " needs a positive integer" + got;
      return false;
    case ArgKind::Number:
      if (ParseWhole(out.text, out.number)) return true;
      error = option + " needs a non-negative integer" + got;
      return false;
    case ArgKind::Seconds:
      if (ParseSeconds(out.text, out.seconds)) return true;
      error = option + " needs a positive number" + got;
      return false;
    case ArgKind::Size:
      if (ParseSize(out.text, out.width, out.height)) return true;
      error = option + " needs WIDTHxHEIGHT in pixels (at least 90x160)" + got;
      return false;
    case ArgKind::SceneName:
      if (IsSceneName(out.text)) return true;
      error = option + " needs a scene name (letters, digits, - and _)" + got;
      return false;
    case ArgKind::File:
      if (!out.text.empty()) return true;
      error = option + " needs a file name";
      return false;
    case ArgKind::Folder:
      if (!out.text.empty()) return true;
      error = option + " needs a folder";
      return false;
    case ArgKind::Words:
      if (!out.text.empty()) return true;
      error = option + " needs a value";
      return false;
    case ArgKind::Address:
      if (!out.text.empty()) return true;
      error = option + " needs an address";
      return false;
  }
  return false;
}

namespace {

std::string_view ValueForm(ArgKind kind, std::string_view allowed) {
  switch (kind) {
    case ArgKind::Flag:
      return "";
    case ArgKind::Choice:
      // A choice shows its list as written, bars included, where other kinds show a placeholder.
      return allowed;
    case ArgKind::Count:
      return "N";
    case ArgKind::Number:
      return "S";
    case ArgKind::Seconds:
      return "SECONDS";
    case ArgKind::Size:
      return "WxH";
    case ArgKind::SceneName:
      return "NAME";
    case ArgKind::File:
      return "FILE";
    case ArgKind::Folder:
      return "DIR";
    case ArgKind::Words:
      return "WORDS";
    case ArgKind::Address:
      return "URL";
  }
  return "";
}

}  // namespace

std::string UsageOption(std::string_view name, ArgKind kind, std::string_view allowed) {
  std::string option(name);
  if (kind == ArgKind::Flag) return option;
  option += ' ';
  option += ValueForm(kind, allowed);
  return option;
}

std::string FormatUsageSections(const std::vector<UsageSection>& sections) {
  // The width is taken over all sections, so the help texts share one column throughout.
  size_t width = 0;
  for (const UsageSection& s : sections)
    for (const UsageRow& r : s.rows) width = std::max(width, r.option.size());
  std::string text;
  for (const UsageSection& s : sections) {
    text += "\n";
    text += s.title;
    text += ":\n";
    for (const UsageRow& r : s.rows) {
      // Pads to two blanks past the longest option: with a longest of 10, an option of 6 gets 6
      // blanks. The unsigned subtraction cannot wrap, as no option is longer than width.
      text += "  " + r.option + std::string(width + 2 - r.option.size(), ' ');
      text += r.help;
      text += "\n";
    }
  }
  return text;
}

}  // namespace hokm
