#include "persistence/pref_keys.h"

#include <gtest/gtest.h>

#include <optional>

namespace hokm {
namespace {

// Every screen reads "lang" through this one rule: English only when it is 1.
TEST(Language, EnglishOnlyWhenTheStoredValueIsOne) {
  struct Case {
    std::optional<int> stored;
    bool english;
  };
  for (const Case& c : {Case{0, false}, Case{1, true}, Case{2, false}, Case{-1, false},
                        Case{std::nullopt, false}}) {
    auto stores = PrefStores::InMemory();
    if (c.stored) stores->Plain().SetInt(prefkeys::kLang, *c.stored);
    SCOPED_TRACE(c.stored.value_or(999));
    EXPECT_EQ(prefkeys::IsEnglish(stores->Plain()), c.english);
    if (c.stored) {
      EXPECT_EQ(prefkeys::IsEnglish(*c.stored), c.english);
    }
  }
}

}  // namespace
}  // namespace hokm
