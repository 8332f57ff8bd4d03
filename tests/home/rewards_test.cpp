// Coin rewards: the daily offer by day of the year, the single reward channel, the toasts in
// both languages; the balance's format; the home configuration.
#include <climits>

#include "home/coin_format.h"
#include "home/daily_reward.h"
#include "home/fortune_wheel.h"
#include "home/home_config.h"
#include "home/home_texts.h"
#include "platform/store_pages.h"
#include "tests/home/home_fixture.h"

namespace hokm::testing {
namespace {

// Tests the controller alone on the fixture's core and toast service, with no scene file, so a day
// or a language can be set freely between steps.
class Daily : public HomeFixture {
 protected:
  // The controller with its offer as first child, hidden as in the scene.
  DailyReward& Make() {
    Node& n = Engine::Get().CreateRoot("Daily");
    n.AddChild("Offer").SetActive(false);
    return n.AddComponent<DailyReward>();
  }
  void StoreLast(int day) { stores_->Plain().SetInt(prefkeys::kLastReward, day); }
  // -99 is returned when no day has been stored, which lets a test tell "never written" from any
  // day of the year.
  int Last() { return stores_->Plain().GetInt(prefkeys::kLastReward, -99); }
};

// Only the day number is compared, and for equality. Day 365 followed by day 1 therefore offers
// again, while day 100 a year later counts as paid. Stored values that are no day of the year
// simply differ from today, so the offer shows.
TEST_F(Daily, TheOfferShowsWhenTodayIsNotTheDayLastPaid) {
  struct Case {
    const char* what;
    bool stored;
    int last;
    int today;
    bool shown;
  } cases[] = {
      {"first run", false, 0, 60, true},
      {"paid today", true, 60, 60, false},
      {"paid yesterday", true, 59, 60, true},
      {"day 100 of the next year", true, 100, 100, false},
      {"31 December, then 1 January", true, 365, 1, true},
      {"a stored 0", true, 0, 60, true},
      {"a stored 367", true, 367, 60, true},
      {"a stored -1", true, -1, 60, true},
  };
  for (const Case& c : cases) {
    Engine::Get().Reset();
    // The stores outlive the engine's reset, so the first-run row writes the default instead of
    // relying on an empty store.
    if (c.stored)
      StoreLast(c.last);
    else
      stores_->Plain().SetInt(prefkeys::kLastReward, prefkeys::kLastRewardDefault);
    clock_->dayOfYear = c.today;
    DailyReward& d = Make();
    Frames(1);  // Start runs the check
    EXPECT_EQ(d.offerShown(), c.shown) << c.what;
  }
}

TEST_F(Daily, CollectingAt2359AndComingBackAt0001OffersItAgain) {
  SetCoins(100);
  clock_->dayOfYear = 200;
  DailyReward& d = Make();
  Frames(1);
  ASSERT_TRUE(d.offerShown());
  // The video is granted inside this call, so the coins (100 + 50), the stored day, the hidden
  // offer and the toast can all be checked without a frame.
  d.collect();
  EXPECT_EQ(ads_->rewarded, 1);
  EXPECT_EQ(Coins(), 150);
  EXPECT_EQ(Last(), 200);
  EXPECT_FALSE(d.offerShown());
  EXPECT_EQ(LastToast(), "you earn 50 coins!");
  // Past midnight on the same screen: no new offer until the scene loads again.
  clock_->dayOfYear = 201;
  Frames(5);
  EXPECT_FALSE(d.offerShown());
  // Stands for leaving the scene: d is gone after this, while the stored day 200 remains and now
  // differs from 201.
  Engine::Get().Reset();
  DailyReward& again = Make();
  Frames(1);
  EXPECT_TRUE(again.offerShown());
}

TEST_F(Daily, AVideoNotEarnedPaysNothingAndTheOfferStays) {
  ads_->hold = true;
  SetCoins(10);
  DailyReward& d = Make();
  Frames(1);
  d.collect();
  EXPECT_EQ(Coins(), 10);
  EXPECT_TRUE(d.offerShown());
  // The day is stored with the payment, not with the request, so an unfinished video does not use
  // up today's offer.
  EXPECT_EQ(Last(), -99);
}

TEST_F(Daily, OnlyTheLatestRequesterIsPaid) {
  ads_->hold = true;
  SetCoins(0);
  DailyReward& first = Make();
  Node& other = Engine::Get().CreateRoot("Other");
  DailyReward& second = other.AddComponent<DailyReward>();
  // Added after the component, which works because the offer is first needed in Start, on the
  // frame below.
  other.AddChild("Offer");
  Frames(1);
  first.collect();
  second.collect();
  // The second request has replaced the first listener rather than joined it; with two listeners
  // one video would pay 100.
  EXPECT_EQ(ads_->onReward.ListenerCount(), 1u);
  ads_->Grant();
  EXPECT_EQ(Coins(), 50);
  EXPECT_TRUE(first.offerShown());
  // The grant closes the offer of the requester that was paid and no other.
  EXPECT_FALSE(second.offerShown());
  // A requester that is gone is not called.
  other.Destroy();
  Frames(1);
  ads_->Grant();
  // The destroyed controller was the last requester, so this grant reaches nobody and the balance
  // stays at 50.
  EXPECT_EQ(Coins(), 50);
}

// 1 gives the English toast; 0 and also 2 give the Farsi one, so Farsi is what an unlisted value
// falls back to here.
TEST_F(Daily, TheToastFollowsTheLanguageAtTheMomentOfTheReward) {
  struct Case {
    int lang;
    const char* toast;
  } cases[] = {
      {1, "you earn 50 coins!"},
      {0, hometext::kDailyRewardFa},
      {2, hometext::kDailyRewardFa},
  };
  DailyReward& d = Make();
  Frames(1);
  for (const Case& c : cases) {
    SetLang(c.lang);
    // Called directly, without a video, so the same controller can be rewarded once for each
    // language.
    d.onReward();
    EXPECT_EQ(LastToast(), c.toast) << c.lang;
    RunFor(3);  // the toast goes
  }
}

// The texts are stored already shaped and reversed, with "!" first and the number last. The
// comparison is by bytes, so a letter that looks the same but has another code point fails; an
// editor that normalises the text would break them.
TEST(HomeTexts, TheFarsiRewardToastsAreTheShapedTextsByteForByte) {
  // "!ﺪﯾﺩﺮﮐ ﺖﻓﺎﯾﺭﺩ ﻩﺰﯾﺎﺟ ﻪﮑﺳ 50": presentation forms in display order.
  EXPECT_STREQ(hometext::kDailyRewardFa,
               "!\uFEAA\uFBFE\uFEA9\uFEAE\uFB90 \uFE96\uFED3\uFE8E\uFBFE\uFEAD\uFEA9 "
               "\uFEE9\uFEB0\uFBFE\uFE8E\uFE9F \uFEEA\uFB91\uFEB3 50");
  // The home's 20-coin text has the isolated RE (U+FEAD), where the table's has U+0631.
  EXPECT_STREQ(hometext::kVideoRewardFa,
               "!\uFEAA\uFBFE\uFEA9\uFEAE\uFB90 \uFE96\uFED3\uFE8E\uFBFE\uFEAD\uFEA9 "
               "\uFEE9\uFEB0\uFBFE\uFE8E\uFE9F \uFEEA\uFB91\uFEB3 20");
}

// The sign takes no part in the grouping, so -1234 gives -1,234. INT64_MIN has no positive
// counterpart in 64 bits, so its digits cannot be had by plain negation.
TEST(CoinFormat, GroupSeparatorsAndNoDecimals) {
  struct Case {
    int64_t v;
    const char* text;
  } cases[] = {
      {0, "0"},
      {999, "999"},
      {1000, "1,000"},
      {1234567, "1,234,567"},
      {INT_MAX, "2,147,483,647"},
      {-1234, "-1,234"},
      {INT64_MIN, "-9,223,372,036,854,775,808"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatN0(c.v), c.text) << c.v;
}

// Reads the real configuration: a wrong edit to the prizes or the store values shows up here. Each
// of the eight labels must be a number, as the wheel pays nothing for others.
TEST(HomeConfigFile, TheShippedFilesRead) {
  const WheelConfig& w = WheelConfig::Shipped();
  ASSERT_EQ(w.rewards.size(), 8u);
  for (const std::string& label : w.rewards) {
    int coins = 0;
    EXPECT_TRUE(ParsePrize(label, coins)) << label;
  }
  const StorePages& s = StorePages::Shipped();
  EXPECT_FALSE(s.packageId.empty());
  EXPECT_FALSE(s.productName.empty());
  EXPECT_EQ(s.DetailsDeepLink(s.packageId), "market://details?id=" + s.packageId);
}

// The rows are seven labels instead of eight, a number among the strings, no list at all, and
// broken JSON.
TEST(HomeConfigFile, WrongPrizeListsAreRefused) {
  WheelConfig c;
  std::string error;
  for (const char* text : {R"({"rewards": ["1","2","3","4","5","6","7"]})",
                           R"({"rewards": ["1","2","3","4","5","6","7",8]})", R"({})", "["}) {
    c.rewards = {"kept"};
    EXPECT_FALSE(WheelConfig::Parse(text, c, error)) << text;
    // A refused text leaves the caller's configuration as it was; the list is set again for each
    // row, so a leftover from an earlier one cannot hide a change.
    EXPECT_EQ(c.rewards, std::vector<std::string>{"kept"});
  }
  // A label that is no number is read; the wheel pays nothing for it.
  EXPECT_TRUE(WheelConfig::Parse(R"({"rewards": ["1","2","x","4","5","6","7","8"]})", c, error));
}

// Each row spoils one value of a text that is known to parse, so the refusal can only come from
// that value. The rows cover characters not accepted in an id, a sibling list that is too short, a
// wrong link scheme and an empty name.
TEST(HomeConfigFile, UnsafeOrMissingStoreValuesAreRefusedWithTheFieldNamed) {
  const std::string good =
      R"({"productName": "Hokm", "packageId": "a.b", "siblingIds": ["c.d", "e.f"],
    "developerId": "dev", "detailsDeepLink": "market://details?id=",
    "detailsWebPage": "https://store.example/details?id=", "developerDeepLink": "market://dev?id=",
    "developerWebPage": "https://store.example/dev?id="})";
  StorePages c;
  std::string error;
  ASSERT_TRUE(StorePages::Parse(good, c, error)) << error;
  EXPECT_EQ(c.DetailsWebPage("x.y"), "https://store.example/details?id=x.y");
  struct Case {
    const char* from;
    const char* to;
    const char* field;
  } cases[] = {
      {"\"a.b\"", "\"a.b&x=1\"", "packageId"},
      {"\"c.d\"", "\"c d\"", "siblingIds"},
      {"[\"c.d\", \"e.f\"]", "[\"c.d\"]", "siblingIds"},
      {"\"dev\"", "\"../dev\"", "developerId"},
      {"market://details?id=", "javascript:alert(1)//", "detailsDeepLink"},
      {"https://store.example/details?id=", "file:///etc/", "detailsWebPage"},
      {"\"Hokm\"", "\"\"", "productName"},
  };
  for (const Case& k : cases) {
    std::string text = good;
    // Replaces the first match. The quotes in the patterns matter: "dev" with both quotes matches
    // the value and not the key developerId.
    text.replace(text.find(k.from), std::string(k.from).size(), k.to);
    StorePages out;
    out.productName = "kept";
    std::string e;
    EXPECT_FALSE(StorePages::Parse(text, out, e)) << k.to;
    // rfind from position 0 gives 0 only when the message begins with the field's name.
    EXPECT_EQ(e.rfind(k.field, 0), 0u) << e;
    EXPECT_EQ(out.productName, "kept");
  }
  EXPECT_FALSE(StorePages::Parse("{", c, error));
}

// The web address prefix ends in "id=", so the package id is joined to it with nothing in between.
TEST(HomeConfigFile, TheShareTextNamesTheProductAndItsWebPage) {
  StorePages c;
  c.productName = "Hokm";
  c.packageId = "a.b";
  c.detailsWebPage = "https://store.example/details?id=";
  EXPECT_EQ(ShareText(c),
            "بازی Hokm رو نصب کن و از بازی لذت ببر \n https://store.example/details?id=a.b");
}

}  // namespace
}  // namespace hokm::testing
