/*
 * Checks the settings handler from two sides: through its own accessors, and through the raw
 * contents of the memory disk beneath it. The fixture gives each test a fresh disk, stores opened
 * on that disk and a handler over those stores, so a value set through the handler can be looked
 * up again under its key text and type. The last two tests build their own stores. One follows
 * which handler Instance() returns as handlers come and go, the other works in a real folder and
 * compares what has reached the file before, during and after a batch.
 */
#include "persistence/data_base_handler.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <vector>

#include "persistence/pref_keys.h"
#include "tests/platform/stores_copy.h"

namespace hokm {
namespace {

class DataBaseHandlerTest : public ::testing::Test {
 protected:
  // The first and last lists have three entries and the middle two have two, and the bounds checks
  // below depend on these lengths: index 2 is inside the avatar catalog but already past the end
  // of the back catalog.
  DataBaseHandlerTest() : stores_(PrefStores::InMemory(disk_)), db_(*stores_) {
    // Entry 0 of every catalog is owned from the start, as shipped catalogs have it.
    db_.SetCatalogDefaults(
        {{true, false, true}, {true, false}, {true, false}, {true, false, false}});
  }
  // Must stay declared before stores_: members are initialised in declaration order and the
  // constructor hands this pointer to InMemory. db_ comes last because it is built on *stores_ and
  // has to be destroyed before it.
  std::shared_ptr<MemoryPrefsDisk> disk_ = std::make_shared<MemoryPrefsDisk>();
  std::unique_ptr<PrefStores> stores_;
  DataBaseHandler db_;
};

TEST_F(DataBaseHandlerTest, AFreshInstallReadsTheDefaultsOfEveryKey) {
  EXPECT_EQ(db_.GetSpeed(), 1);
  EXPECT_TRUE(db_.GetSFX());
  EXPECT_TRUE(db_.GetCLICK());
  EXPECT_EQ(db_.getLastSpin(), 0);
  // With nothing stored the wallet reads 50, and additions start from that: the coincount case
  // below adds 20 and expects 70 on disk.
  EXPECT_EQ(db_.GetCoinCoint(), 50);
  EXPECT_EQ(db_.GetCurrCardFront(), 0);
  EXPECT_EQ(db_.GetCurrCard(), 0);
  EXPECT_EQ(db_.GetCurBack(), 0);
  EXPECT_EQ(db_.GetCurAvatar(), 0);
  // Ownership follows each catalog's own flags.
  EXPECT_TRUE(db_.GetIsCardFrontOpen(0));
  EXPECT_FALSE(db_.GetIsCardFrontOpen(1));
  EXPECT_TRUE(db_.GetIsCardFrontOpen(2));
  EXPECT_TRUE(db_.GetIsCardOpen(0));
  EXPECT_FALSE(db_.GetIsCardOpen(1));
  EXPECT_TRUE(db_.GetIsBackOpen(0));
  EXPECT_FALSE(db_.GetIsBackOpen(1));
  EXPECT_TRUE(db_.GetIsAvatarOpen(0));
  EXPECT_FALSE(db_.GetIsAvatarOpen(2));
  // The plain keys read directly by the screens.
  EXPECT_EQ(db_.Prefs().GetInt(prefkeys::kLang, prefkeys::kLangDefault), 0);
  EXPECT_EQ(db_.Prefs().GetInt(prefkeys::kLastReward, prefkeys::kLastRewardDefault), -1);
  EXPECT_EQ(db_.Prefs().GetInt(prefkeys::kNpa, prefkeys::kNpaDefault), 1);
  EXPECT_TRUE(disk_->plain.empty() && disk_->obscured.empty());  // reading writes nothing
}

// The key texts are what installed games have on disk, so each accessor is checked against the
// raw store: the key, the store and the type.
struct KeyCase {
  const char* key;
  std::function<void(DataBaseHandler&)> write;
  // The type of the literal is part of the expectation. The lastspin case spells out int64_t
  // because 1767225600123 does not fit a 32-bit int.
  PrefValue stored;
};

// GoogleTest finds this overload by argument lookup and prints the key for a failing case instead
// of the raw bytes of the struct.
void PrintTo(const KeyCase& c, std::ostream* os) {
  *os << c.key;
}

class DataBaseHandlerKeyTest : public DataBaseHandlerTest,
                               public ::testing::WithParamInterface<KeyCase> {};

// The count is asserted first because at() would throw on a missing key. A total of one entry,
// with the plain store empty, shows that the accessor touched nothing else.
TEST_P(DataBaseHandlerKeyTest, WritesItsKeyInTheObscuredStoreWithItsType) {
  GetParam().write(db_);
  ASSERT_EQ(disk_->obscured.count(GetParam().key), 1u) << "saved at once under its key";
  EXPECT_EQ(disk_->obscured.at(GetParam().key), GetParam().stored);
  EXPECT_EQ(disk_->obscured.size(), 1u);
  EXPECT_TRUE(disk_->plain.empty());
}

// The key doubles as the test name, so it must be unique in the list and hold just letters, digits
// or underscores. Indexes such as 12 lie past the fixture's catalogs, which the setters accept.
INSTANTIATE_TEST_SUITE_P(
    Accessors, DataBaseHandlerKeyTest,
    ::testing::Values(
        KeyCase{"speed", [](DataBaseHandler& d) { d.setSpeed(3); }, 3},
        KeyCase{"sfx", [](DataBaseHandler& d) { d.setSFX(false); }, false},
        KeyCase{"click", [](DataBaseHandler& d) { d.setCLICK(false); }, false},
        KeyCase{"lastspin", [](DataBaseHandler& d) { d.setLastSpin(1767225600123); },
                int64_t{1767225600123}},
        KeyCase{"card12", [](DataBaseHandler& d) { d.SetCardFrontOpen(12, true); }, true},
        KeyCase{"cardback3", [](DataBaseHandler& d) { d.SetCardOpen(3, true); }, true},
        KeyCase{"back0", [](DataBaseHandler& d) { d.SetBackOpen(0, false); }, false},
        KeyCase{"avatar7", [](DataBaseHandler& d) { d.SetAvatarOpen(7, true); }, true},
        KeyCase{"cardcurr", [](DataBaseHandler& d) { d.SetCurrCardFront(2); }, 2},
        KeyCase{"cardbackcurr", [](DataBaseHandler& d) { d.SetCurrCard(4); }, 4},
        KeyCase{"backcurr", [](DataBaseHandler& d) { d.SetCurrBack(1); }, 1},
        KeyCase{"avatarcurr", [](DataBaseHandler& d) { d.SetCurrAvatar(5); }, 5},
        KeyCase{"coincount", [](DataBaseHandler& d) { d.AddCoinCount(20); }, 70}),
    [](const auto& param) { return std::string(param.param.key); });

// Traced from the default: 50 + 20 = 70, 70 - 70 = 0, 0 - 10 = -10.
TEST_F(DataBaseHandlerTest, WalletAddsToTheStoredBalance) {
  db_.AddCoinCount(20);
  EXPECT_EQ(db_.GetCoinCoint(), 70);
  db_.AddCoinCount(-70);
  EXPECT_EQ(db_.GetCoinCoint(), 0);
  // The wallet itself does not refuse a negative balance; the shop checks before buying.
  db_.AddCoinCount(-10);
  EXPECT_EQ(db_.GetCoinCoint(), -10);
}

TEST_F(DataBaseHandlerTest, WalletOfFiftyPaysFiftyToZero) {
  db_.AddCoinCount(-50);
  EXPECT_EQ(db_.GetCoinCoint(), 0);
}

TEST_F(DataBaseHandlerTest, WalletSaturatesInsteadOfWrapping) {
  // Set directly in the store to start near the limit. The sum would pass INT_MAX by 15, and
  // signed overflow is undefined in C++, so the limit has to be applied without first computing
  // the sum in int.
  db_.Obscured().SetInt(prefkeys::kCoinCount, INT_MAX - 5);
  db_.AddCoinCount(20);
  EXPECT_EQ(db_.GetCoinCoint(), INT_MAX);
}

TEST_F(DataBaseHandlerTest, EveryChangeOfTheBalanceIsAnnouncedOnceAfterItIsStored) {
  db_.Obscured().SetInt(prefkeys::kCoinCount, INT_MAX - 30);
  std::vector<int> seen;
  // The listener reads the balance back through the handler, so a notice sent before the store was
  // updated would record the old value. Expected: INT_MAX - 30 + 20 = INT_MAX - 10, then the
  // limit, then INT_MAX - (INT_MAX - 5) = 5.
  db_.onCoinsChanged.Add([&] { seen.push_back(db_.GetCoinCoint()); });
  db_.AddCoinCount(20);
  db_.AddCoinCount(20);  // saturates, still a change of the balance
  db_.AddCoinCount(-(INT_MAX - 5));
  EXPECT_EQ(seen, (std::vector<int>{INT_MAX - 10, INT_MAX, 5}));
  // Other stored values are not the wallet's.
  db_.SetCurrCard(2);
  db_.setLastSpin(12345);
  EXPECT_EQ(seen.size(), 3u);
}

// A stored entry decides first, then the catalog flag if the index is in range, and otherwise the
// answer is false. The index -1 covers the lower bound.
TEST_F(DataBaseHandlerTest, OwnershipBeyondACatalogIsFalseUnlessStored) {
  EXPECT_FALSE(db_.GetIsBackOpen(2));
  EXPECT_FALSE(db_.GetIsBackOpen(100));
  EXPECT_FALSE(db_.GetIsBackOpen(-1));
  db_.SetBackOpen(5, true);
  EXPECT_TRUE(db_.GetIsBackOpen(5));
  // Stored entries win over the catalog either way.
  db_.SetBackOpen(0, false);
  EXPECT_FALSE(db_.GetIsBackOpen(0));
  db_.SetCardOpen(1, true);
  EXPECT_TRUE(db_.GetIsCardOpen(1));
  // The other catalogs are bounded the same way rather than read past their end.
  EXPECT_FALSE(db_.GetIsCardFrontOpen(3));
  EXPECT_FALSE(db_.GetIsCardOpen(9));
  EXPECT_FALSE(db_.GetIsAvatarOpen(3));
}

TEST(DataBaseHandlerInstance, TheFirstLiveHandlerIsTheInstance) {
  auto stores = PrefStores::InMemory();
  // Holds only while no other handler is alive; the fixture's handlers are gone once their tests
  // end.
  EXPECT_EQ(DataBaseHandler::Instance(), nullptr);
  auto first = std::make_unique<DataBaseHandler>(*stores);
  EXPECT_EQ(DataBaseHandler::Instance(), first.get());
  {
    // A later handler neither takes over the instance nor clears it when it is destroyed at the
    // end of this block.
    DataBaseHandler later(*stores);
    EXPECT_EQ(DataBaseHandler::Instance(), first.get());
    later.setSpeed(2);  // any handler reaches the same entries
    EXPECT_EQ(DataBaseHandler::Instance()->GetSpeed(), 2);
  }
  EXPECT_EQ(DataBaseHandler::Instance(), first.get());
  first.reset();
  EXPECT_EQ(DataBaseHandler::Instance(), nullptr);
  DataBaseHandler next(*stores);
  EXPECT_EQ(DataBaseHandler::Instance(), &next);
}

TEST(DataBaseHandlerDisk, SettingsReachTheFileAtOnceAndABatchDefersThem) {
  // mkdtemp replaces the X characters in place, so this has to be a writable array and not a
  // pointer to a literal.
  char tmpl[] = "/tmp/hokm-dbh-XXXXXX";
  ASSERT_NE(mkdtemp(tmpl), nullptr);
  const std::string dir = tmpl;
  {
    auto stores = PrefStores::Open(dir);
    DataBaseHandler db(*stores);
    db.setSpeed(3);
    db.AddCoinCount(20);
    // Read while the writer is still open and without a Save call here, so the setters themselves
    // must have brought the values to the file.
    EXPECT_EQ(ReadWhatACrashWouldLeave(dir)->Obscured().GetInt("speed"), 3);
    EXPECT_EQ(ReadWhatACrashWouldLeave(dir)->Obscured().GetInt("coincount"), 70);
    {
      // Inside the block the file keeps 70 coins and has no avatarcurr; both changes arrive when
      // the batch is destroyed. The reopened store then shows 70 - 30 = 40.
      PrefsBatch batch(db.Stores());
      db.SetCurrAvatar(4);
      db.AddCoinCount(-30);
      EXPECT_FALSE(ReadWhatACrashWouldLeave(dir)->Obscured().HasKey("avatarcurr"));
      EXPECT_EQ(ReadWhatACrashWouldLeave(dir)->Obscured().GetInt("coincount"), 70);
    }
    EXPECT_EQ(ReadWhatACrashWouldLeave(dir)->Obscured().GetInt("avatarcurr"), 4);
  }
  // The stores above are closed by now, which a second open of the same folder needs.
  auto stores = PrefStores::Open(dir);
  DataBaseHandler db(*stores);
  EXPECT_EQ(db.GetCoinCoint(), 40);
  EXPECT_EQ(db.GetSpeed(), 3);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace hokm
