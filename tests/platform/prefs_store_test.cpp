// Behaviour of both preference stores that every backend must share: run on the in-memory
// backend and on SQLite.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <climits>
#include <cstdint>
#include <filesystem>

#include "platform/prefs.h"
#include "tests/platform/stores_copy.h"

namespace hokm {
namespace {

// Selects the storage for one run of each test below.
enum class Backend { Memory, Sqlite };

// Runs every test on both backends through the same stores_ member. For the memory runs disk_
// plays the part of the file: it outlives the PrefStores opened on it, so a reopened store finds
// what was saved and nothing else.
class PrefStoreTest : public ::testing::TestWithParam<Backend> {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/hokm-prefs-XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    disk_ = std::make_shared<MemoryPrefsDisk>();
    stores_ = OpenMain();
  }
  void TearDown() override {
    // Closed before its folder is deleted, so that SQLite still has its files while it finishes.
    stores_.reset();
    std::filesystem::remove_all(dir_);
  }
  std::unique_ptr<PrefStores> OpenMain() {
    return GetParam() == Backend::Memory ? PrefStores::InMemory(disk_) : PrefStores::Open(dir_);
  }
  // A second, independent view of what has been saved so far: what a crash now would leave.
  std::unique_ptr<PrefStores> OpenAnother() {
    // Sharing disk_ shows what was saved but not the writes still held in stores_. A running
    // SQLite store refuses a second open of its folder, so that case goes through a helper.
    return GetParam() == Backend::Memory ? PrefStores::InMemory(disk_)
                                         : ReadWhatACrashWouldLeave(dir_);
  }
  void Reopen() {
    // The old stores must go first, since SQLite refuses a folder that is still held. Nothing is
    // saved here, so pending writes are dropped.
    stores_.reset();
    stores_ = OpenMain();
  }
  PlainPrefs& plain() { return stores_->Plain(); }
  ObscuredPrefs& obs() { return stores_->Obscured(); }

  std::string dir_;
  std::shared_ptr<MemoryPrefsDisk> disk_;
  std::unique_ptr<PrefStores> stores_;
};

TEST_P(PrefStoreTest, AbsentKeysReadAsTheirDefaults) {
  EXPECT_EQ(plain().GetInt("x"), 0);
  EXPECT_EQ(plain().GetInt("x", -1), -1);
  EXPECT_EQ(plain().GetString("x"), "");
  EXPECT_EQ(plain().GetString("x", "d"), "d");
  EXPECT_EQ(obs().GetInt("x"), 0);
  EXPECT_EQ(obs().GetInt("x", 3), 3);
  EXPECT_FALSE(obs().GetBool("x"));
  EXPECT_TRUE(obs().GetBool("x", true));
  EXPECT_EQ(obs().GetLong("x"), 0);
  EXPECT_EQ(obs().GetLong("x", -7), -7);
  EXPECT_EQ(obs().GetString("x"), "");
  EXPECT_EQ(obs().GetString("x", "d"), "d");
  EXPECT_FALSE(plain().HasKey("x"));
  EXPECT_FALSE(obs().HasKey("x"));
}

TEST_P(PrefStoreTest, TypedValuesSurviveSaveAndReopenExactly) {
  const std::string farsi = "\u0645\u0631\u06cc\u0645";
  // The length is given because the constructor would otherwise stop at the NUL and keep only "a".
  const std::string withNul("a\0b", 3);
  const std::string longText(5000, 'k');
  plain().SetInt("i.min", INT_MIN);
  plain().SetInt("i.max", INT_MAX);
  plain().SetString("s.fa", farsi);
  plain().SetString("s.nul", withNul);
  plain().SetString("s.empty", "");
  obs().SetInt("i.min", INT_MIN);
  obs().SetInt("i.neg", -1);
  obs().SetBool("b.t", true);
  obs().SetBool("b.f", false);
  obs().SetLong("l.min", INT64_MIN);
  obs().SetLong("l.max", INT64_MAX);
  // Needs more than 32 bits, so a value cut down to an int anywhere on the way would show.
  obs().SetLong("l.ms", 1767225600123);
  obs().SetString("s.fa", farsi);
  obs().SetString("s.nul", withNul);
  obs().SetString("s.long", longText);
  obs().SetString("s.empty", "");
  stores_->Save();
  Reopen();
  // Here the default differs from the stored value, so a lost entry cannot pass as a kept one.
  EXPECT_EQ(plain().GetInt("i.min", 1), INT_MIN);
  EXPECT_EQ(plain().GetInt("i.max"), INT_MAX);
  EXPECT_EQ(plain().GetString("s.fa"), farsi);
  EXPECT_EQ(plain().GetString("s.nul"), withNul);
  // An empty string is a stored value, not an absent one: the default "d" must not appear.
  EXPECT_EQ(plain().GetString("s.empty", "d"), "");
  EXPECT_TRUE(plain().HasKey("s.empty"));
  EXPECT_EQ(obs().GetInt("i.min", 1), INT_MIN);
  EXPECT_EQ(obs().GetInt("i.neg"), -1);
  EXPECT_TRUE(obs().GetBool("b.t"));
  EXPECT_FALSE(obs().GetBool("b.f", true));
  EXPECT_EQ(obs().GetLong("l.min", 1), INT64_MIN);
  EXPECT_EQ(obs().GetLong("l.max"), INT64_MAX);
  EXPECT_EQ(obs().GetLong("l.ms"), 1767225600123);
  EXPECT_EQ(obs().GetString("s.fa"), farsi);
  EXPECT_EQ(obs().GetString("s.nul"), withNul);
  EXPECT_EQ(obs().GetString("s.long"), longText);
  EXPECT_EQ(obs().GetString("s.empty", "d"), "");
}

TEST_P(PrefStoreTest, ReadingAnEntryAsAnotherTypeGivesTheDefault) {
  obs().SetBool("k", true);
  plain().SetString("k", "7");
  stores_->Save();
  Reopen();
  // Types are not converted: a stored true is not read as 1, and the text "7" is not read as a
  // number.
  EXPECT_EQ(obs().GetInt("k", 5), 5);
  EXPECT_EQ(obs().GetLong("k", 5), 5);
  EXPECT_EQ(obs().GetString("k", "d"), "d");
  EXPECT_EQ(plain().GetInt("k", 5), 5);
  // A later write of another type replaces the entry.
  obs().SetLong("k", 9);
  plain().SetInt("k", 8);
  stores_->Save();
  Reopen();
  // The entry is now a long, so the bool read falls back to its default of false.
  EXPECT_FALSE(obs().GetBool("k"));
  EXPECT_EQ(obs().GetLong("k"), 9);
  EXPECT_EQ(plain().GetInt("k"), 8);
  EXPECT_EQ(plain().GetString("k", "d"), "d");
}

TEST_P(PrefStoreTest, TheSameKeyTextNamesTwoEntries) {
  plain().SetInt("p1", 4);
  obs().SetString("p1", "Sara");
  EXPECT_EQ(plain().GetInt("p1"), 4);
  EXPECT_EQ(obs().GetString("p1"), "Sara");
  // The obscured p1 is text and the plain one a number, so reading across the two stores would
  // show up as 4 here or as Sara below.
  EXPECT_EQ(obs().GetInt("p1"), 0);
  EXPECT_EQ(plain().GetString("p1"), "");
  plain().SetString("only.plain", "x");
  obs().SetInt("only.obs", 1);
  stores_->Save();
  Reopen();
  EXPECT_EQ(plain().GetInt("p1"), 4);
  EXPECT_EQ(obs().GetString("p1"), "Sara");
  EXPECT_TRUE(plain().HasKey("only.plain"));
  EXPECT_FALSE(obs().HasKey("only.plain"));
  EXPECT_TRUE(obs().HasKey("only.obs"));
  EXPECT_FALSE(plain().HasKey("only.obs"));
}

TEST_P(PrefStoreTest, WritesAreReadAtOnceButReachStorageOnlyWithSave) {
  obs().SetInt("coins", 70);
  plain().SetInt("lang", 1);
  EXPECT_EQ(obs().GetInt("coins"), 70);
  EXPECT_TRUE(plain().HasKey("lang"));
  {
    // An independent view opened before any save finds neither entry, though the store itself
    // already reads both.
    auto other = OpenAnother();
    EXPECT_FALSE(other->Obscured().HasKey("coins"));
    EXPECT_FALSE(other->Plain().HasKey("lang"));
  }
  plain().Save();  // either store's Save commits both
  auto other = OpenAnother();
  EXPECT_EQ(other->Obscured().GetInt("coins"), 70);
  EXPECT_EQ(other->Plain().GetInt("lang"), 1);
}

// Appending is the read, the join and the write in one: a missing entry or one of another type
// reads as empty, an empty tail writes nothing, and the result is saved like any text.
TEST_P(PrefStoreTest, AppendedTextIsTheStoredTextAndTheTail) {
  obs().SetString("pile", "de/p1/12*");
  obs().SetInt("number", 5);
  obs().AppendString("pile", "ka/p3/1*");
  obs().AppendString("fresh", "x");
  // The 5 is not turned into text first: the result is "y", not "5y".
  obs().AppendString("number", "y");
  obs().AppendString("none", "");
  EXPECT_EQ(obs().GetString("pile"), "de/p1/12*ka/p3/1*");
  stores_->Save();
  Reopen();
  EXPECT_EQ(obs().GetString("pile"), "de/p1/12*ka/p3/1*");
  EXPECT_EQ(obs().GetString("fresh"), "x");
  EXPECT_EQ(obs().GetString("number"), "y");
  EXPECT_FALSE(obs().HasKey("none"));
  // Appended again after a save: the new whole text is written.
  obs().AppendString("pile", "pi/p0/0*");
  stores_->Save();
  // Read through a second view, so the longer text must really have been stored and not just be
  // held in memory.
  EXPECT_EQ(OpenAnother()->Obscured().GetString("pile"), "de/p1/12*ka/p3/1*pi/p0/0*");
}

// Keys are found by their text whatever buffer holds it: one buffer reused for other keys, and
// one key written from several buffers, reach the right entries in both stores.
TEST_P(PrefStoreTest, AKeyIsItsTextNotItsBuffer) {
  std::string key = "first";
  obs().SetInt(key, 1);
  // Both texts have five characters, so the string keeps its storage. A lookup that went by
  // address would take this for the first key.
  key = "secnd";  // the same buffer, another key
  obs().SetInt(key, 2);
  plain().SetInt(key, 3);
  key.assign("first");
  obs().SetInt(key, 4);
  // The reverse case: the same text at another address must find the 4 written last.
  std::string copy = key;
  EXPECT_EQ(obs().GetInt(copy), 4);
  EXPECT_EQ(obs().GetInt("secnd"), 2);
  EXPECT_EQ(plain().GetInt("secnd"), 3);
  EXPECT_FALSE(plain().HasKey("first"));
  key = "third";
  EXPECT_FALSE(obs().HasKey(key));
  stores_->Save();
  Reopen();
  EXPECT_EQ(obs().GetInt("first"), 4);
  EXPECT_EQ(obs().GetInt("secnd"), 2);
  EXPECT_EQ(plain().GetInt("secnd"), 3);
}

TEST_P(PrefStoreTest, UnsavedWritesAreLostWhenTheStoresClose) {
  obs().SetInt("a", 1);
  stores_->Save();
  obs().SetInt("a", 2);
  obs().SetInt("b", 3);
  // Closes without saving, so the 2 and the whole of b are lost while the saved 1 stays.
  Reopen();
  EXPECT_EQ(obs().GetInt("a"), 1);
  EXPECT_FALSE(obs().HasKey("b"));
}

TEST_P(PrefStoreTest, ABatchCommitsEverythingAtItsOutermostEnd) {
  obs().SetInt("before", 1);
  {
    PrefsBatch outer(*stores_);
    obs().SetString("hand0", "de/p0/12*");
    // Inside a batch this only notes the request. Even the entry written before the batch began
    // has to wait for its end.
    obs().Save();
    {
      PrefsBatch inner(*stores_);
      obs().SetInt("current", 2);
      plain().SetInt("avatar1", 5);
      plain().Save();
    }
    // The inner batch has ended, but the outer one still holds everything back.
    EXPECT_TRUE(stores_->InBatch());
    auto inside = OpenAnother();
    EXPECT_FALSE(inside->Obscured().HasKey("before"));
    EXPECT_FALSE(inside->Obscured().HasKey("hand0"));
    EXPECT_FALSE(inside->Obscured().HasKey("current"));
    EXPECT_FALSE(inside->Plain().HasKey("avatar1"));
    // Waiting writes are still visible to the store that made them.
    EXPECT_EQ(obs().GetInt("current"), 2);
  }
  EXPECT_FALSE(stores_->InBatch());
  // Leaving the outer scope was enough to commit; no Save follows it.
  EXPECT_FALSE(stores_->HasPendingWrites());
  auto after = OpenAnother();
  EXPECT_EQ(after->Obscured().GetInt("before"), 1);
  EXPECT_EQ(after->Obscured().GetString("hand0"), "de/p0/12*");
  EXPECT_EQ(after->Obscured().GetInt("current"), 2);
  EXPECT_EQ(after->Plain().GetInt("avatar1"), 5);
}

TEST_P(PrefStoreTest, SnapshotListsEveryEntryOfBothStores) {
  plain().SetInt("lang", 1);
  obs().SetBool("sfx", false);
  obs().SetLong("lastspin", 5);
  // Taken without a Save, so it has to include entries that are still pending.
  PrefsSnapshot s = stores_->Snapshot();
  ASSERT_EQ(s.plain.size(), 1u);
  EXPECT_EQ(s.plain.at("lang"), PrefValue(1));
  ASSERT_EQ(s.obscured.size(), 2u);
  EXPECT_EQ(s.obscured.at("sfx"), PrefValue(false));
  // A value carries its type, so the expected 5 must be a 64-bit one to equal what SetLong stored.
  EXPECT_EQ(s.obscured.at("lastspin"), PrefValue(int64_t{5}));
  EXPECT_TRUE(s.unreadable.empty());
}

TEST_P(PrefStoreTest, CountersCommitInTheSameStepAsTheStoresAndSurviveReopen) {
  CounterPrefs& counters = stores_->Counters();
  EXPECT_EQ(counters.Get(1, "hands_won"), 0);
  {
    PrefsBatch step(*stores_);
    obs().SetInt("result1", 2);
    counters.Add(1, "hands_won", 1);
    counters.Add(1, "hands_won", 1);
    // 1099511627776 does not fit in 32 bits, so this also checks that counts keep their full
    // width.
    counters.Set(2, "hands_won", int64_t{1} << 40);
    counters.Save();
    EXPECT_TRUE(stores_->HasPendingWrites());
    auto inside = OpenAnother();
    EXPECT_EQ(inside->Counters().Get(1, "hands_won"), 0);
    EXPECT_FALSE(inside->Obscured().HasKey("result1"));
  }
  EXPECT_FALSE(stores_->HasPendingWrites());
  Reopen();
  // Two additions of 1 to a count that did not exist yet: an absent count starts at 0.
  EXPECT_EQ(stores_->Counters().Get(1, "hands_won"), 2);
  EXPECT_EQ(stores_->Counters().Get(2, "hands_won"), int64_t{1} << 40);
  EXPECT_EQ(stores_->Counters().Get(0, "hands_won"), 0);  // sections are apart
  EXPECT_EQ(obs().GetInt("result1"), 2);
  // Only sections 1 and 2 were written; reading section 0 must not have created an entry.
  EXPECT_EQ(stores_->Snapshot().counters.size(), 2u);

  stores_->Counters().Clear();
  // Clearing is a write like the others and reaches storage only with a save.
  stores_->Save();
  Reopen();
  EXPECT_EQ(stores_->Counters().Get(1, "hands_won"), 0);
  EXPECT_EQ(stores_->Counters().Get(2, "hands_won"), 0);
}

INSTANTIATE_TEST_SUITE_P(Backends, PrefStoreTest,
                         ::testing::Values(Backend::Memory, Backend::Sqlite),
                         [](const auto& param) {
                           // Names the runs by backend instead of by index, so a failure shows at
                           // once which storage it concerns.
                           return param.param == Backend::Memory ? "Memory" : "Sqlite";
                         });

}  // namespace
}  // namespace hokm
