#include "persistence/user_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace hokm {
namespace {

struct ParseCase {
  const char* name;
  std::string text;
  std::vector<std::string> names;
};

void PrintTo(const ParseCase& c, std::ostream* os) {
  *os << c.name;
}

class NameListParseTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(NameListParseTest, SplitsAtLineFeedsAfterDroppingQuotes) {
  EXPECT_EQ(UserData::ParseNameList(GetParam().text), GetParam().names);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NameListParseTest,
    ::testing::Values(ParseCase{"Plain", "Sara\nMina", {"Sara", "Mina"}},
                      ParseCase{"QuotesAnywhere", "\"Sara\"\nMi\"na\n\"\"", {"Sara", "Mina", ""}},
                      ParseCase{"EmptyLineKept", "Sara\n\nMina", {"Sara", "", "Mina"}},
                      ParseCase{"TrailingLineFeedGivesAnEmptyLastName", "Sara\n", {"Sara", ""}},
                      ParseCase{
                          "CarriageReturnIsPartOfTheName", "Sara\r\nMina", {"Sara\r", "Mina"}},
                      ParseCase{"EmptyText", "", {""}},
                      ParseCase{"Farsi",
                                "\u0645\u0631\u06cc\u0645\n\u0633\u0627\u0631\u0627",
                                {"\u0645\u0631\u06cc\u0645", "\u0633\u0627\u0631\u0627"}}),
    [](const auto& param) { return std::string(param.param.name); });

bool AllAscii(const std::string& s) {
  for (unsigned char c : s)
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'))) return false;
  return !s.empty() && s[0] >= 'A' && s[0] <= 'Z';
}

// Persian letters only: the Arabic forms of yeh and kaf look wrong in a Farsi font and would
// make two spellings of one name.
bool PersianLetters(const std::string& s) {
  if (s.empty()) return false;
  for (size_t i = 0; i < s.size();) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0xd8 || c > 0xdb || i + 1 >= s.size()) return false;
    const unsigned code = ((c & 0x1fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3fu);
    if (code == 0x064a || code == 0x0643) return false;
    i += 2;
  }
  return true;
}

// A name is drawn uniformly from its list at every match start, so every entry must be a name:
// the shipped files end without a line feed so no empty last entry can be drawn.
TEST(ShippedNameLists, HoldSixtyDistinctRealNamesAndNoEmptyEntry) {
  UserData data;
  data.LoadNameLists();
  struct List {
    const char* name;
    const std::vector<std::string>& names;
    bool farsi;
  };
  for (const List& l :
       {List{"Names", data.allnames, true}, List{"NamesMale", data.allnamesMale, true},
        List{"Namesen", data.allnamesen, false}, List{"NamesMaleen", data.allnamesMaleen, false}}) {
    SCOPED_TRACE(l.name);
    std::set<std::string> distinct(l.names.begin(), l.names.end());
    EXPECT_GE(distinct.size(), 60u);
    EXPECT_EQ(distinct.size(), l.names.size()) << "a repeated name draws twice as often";
    for (const std::string& n : l.names)
      EXPECT_TRUE(l.farsi ? PersianLetters(n) : AllAscii(n)) << "'" << n << "'";
  }
  // A name belongs to one list of each language.
  for (const std::string& n : data.allnames)
    EXPECT_EQ(std::count(data.allnamesMale.begin(), data.allnamesMale.end(), n), 0) << n;
  for (const std::string& n : data.allnamesen)
    EXPECT_EQ(std::count(data.allnamesMaleen.begin(), data.allnamesMaleen.end(), n), 0) << n;
}

TEST(UserDataInstance, TheFirstLiveHolderIsTheInstance) {
  EXPECT_EQ(UserData::Instance(), nullptr);
  auto first = std::make_unique<UserData>();
  {
    UserData later;
    EXPECT_EQ(UserData::Instance(), first.get());
  }
  EXPECT_EQ(UserData::Instance(), first.get());
  EXPECT_EQ(first->gameDifficulty, 0);
  EXPECT_FALSE(first->isGameWithSaras);
  first.reset();
  EXPECT_EQ(UserData::Instance(), nullptr);
}

}  // namespace
}  // namespace hokm
