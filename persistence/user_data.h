#pragma once
// The user-data holder of the run: the chosen difficulty and variant option, and the four name
// lists the computer players' names are drawn from. It stores nothing itself.
#include <string>
#include <string_view>
#include <vector>

#include "platform/engine.h"

namespace hokm {

class UserData : public SingleInstance<UserData> {
 public:
  // The first live holder becomes the instance; a later one, while it lives, is not used.
  UserData();
  ~UserData();
  UserData(const UserData&) = delete;
  UserData& operator=(const UserData&) = delete;

  // Fills the four lists from the text resources "Names", "NamesMale", "Namesen", "NamesMaleen".
  void LoadNameLists();

  // A name list as the resource gives it: every double quote removed, then one name per line
  // feed, an empty line included.
  static std::vector<std::string> ParseNameList(std::string_view text);

  int gameDifficulty = 0;  // 0..2
  bool isGameWithSaras = false;
  std::vector<std::string> allnames;        // Farsi, female
  std::vector<std::string> allnamesMale;    // Farsi, male
  std::vector<std::string> allnamesen;      // English, female
  std::vector<std::string> allnamesMaleen;  // English, male
};

}  // namespace hokm
