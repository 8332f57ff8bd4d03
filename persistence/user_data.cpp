/*
 * Fills the four name lists by loading a text resource for each and cutting it into names with
 * ParseNameList.
 */
#include "persistence/user_data.h"

#include "platform/assets.h"

namespace hokm {

UserData::UserData() {
  ClaimInstance(this);
}

UserData::~UserData() = default;

void UserData::LoadNameLists() {
  allnames = ParseNameList(LoadTextResource("Names"));
  allnamesMale = ParseNameList(LoadTextResource("NamesMale"));
  allnamesen = ParseNameList(LoadTextResource("Namesen"));
  allnamesMaleen = ParseNameList(LoadTextResource("NamesMaleen"));
}

std::vector<std::string> UserData::ParseNameList(std::string_view text) {
  std::string clean;
  clean.reserve(text.size());
  for (char c : text)
    if (c != '"') clean.push_back(c);
  std::vector<std::string> names;
  size_t start = 0;
  for (;;) {
    size_t end = clean.find('\n', start);
    if (end == std::string::npos) {
      // The rest after the last line feed is a name too: "a\nb\n" gives "a", "b" and an empty one,
      // and an empty text gives one empty name.
      names.push_back(clean.substr(start));
      return names;
    }
    names.push_back(clean.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace hokm
