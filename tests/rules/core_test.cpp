/*
 * Checks the Core component: the catalogs it loads, the ownership defaults the stores take from
 * them, the rule of a single instance, and the language picked on a first launch. The fixture puts
 * in-memory stores over a disk object that tests can read directly, and resets the shared Engine
 * around each test so that no Core carries over. Preferences that should affect waking must be set
 * before MakeCore, and ownership is asked for after it.
 */
#include "rules/core.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "persistence/data_base_handler.h"
#include "persistence/pref_keys.h"

namespace hokm {
namespace {

namespace pk = prefkeys;

// Sets TZ for one test and puts the old value back.
class ZoneScope {
 public:
  explicit ZoneScope(const char* zone) {
    // The old value is copied because setenv may invalidate the pointer getenv returned. had_
    // tells an unset TZ from an empty one.
    if (const char* old = getenv("TZ")) old_ = old, had_ = true;
    setenv("TZ", zone, 1);
  }
  ~ZoneScope() {
    if (had_)
      setenv("TZ", old_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  std::string old_;
  bool had_ = false;
};

class CoreTest : public ::testing::Test {
 protected:
  CoreTest() : stores_(PrefStores::InMemory(disk_)), db_(*stores_) { Engine::Get().Reset(); }
  // This body runs before the members are destroyed, so the Core goes while the stores and the
  // disk still exist.
  ~CoreTest() override { Engine::Get().Reset(); }

  Core& MakeCore() { return Engine::Get().CreateRoot("Core").AddComponent<Core>(); }

  // Members are built in declaration order: disk_ must come before stores_, which is made from it,
  // and stores_ before db_.
  std::shared_ptr<MemoryPrefsDisk> disk_ = std::make_shared<MemoryPrefsDisk>();
  std::unique_ptr<PrefStores> stores_;
  DataBaseHandler db_;
};

TEST_F(CoreTest, TheShippedCatalogsOfferAShopsWorthOfEntries) {
  const Core& core = MakeCore();
  // Lower bounds let the catalogs grow. They are ASSERTs because entry 0 is read below.
  ASSERT_GE(core.lstcards.size(), 6u);
  ASSERT_GE(core.lstcardsfront.size(), 3u);
  ASSERT_GE(core.lstbacks.size(), 6u);
  ASSERT_GE(core.lstavatars.size(), 16u);
  // Entry 0 of each is owned and free; the rest cost coins.
  for (const auto* list : {&core.lstcards, &core.lstcardsfront, &core.lstbacks}) {
    EXPECT_TRUE((*list)[0].isOpen);
    for (size_t i = 1; i < list->size(); ++i) {
      EXPECT_FALSE((*list)[i].isOpen);
      EXPECT_GT((*list)[i].price, 0);
    }
  }
  EXPECT_TRUE(core.lstavatars[0].isOpen);
  int male = 0, female = 0;
  for (const AVATAR& a : core.lstavatars) (a.isMale ? male : female)++;
  EXPECT_GT(male, 0);
  EXPECT_GT(female, 0);
  // Every picture the catalogs name is a path inside the assets.
  for (const cardShop& e : core.lstcards) EXPECT_EQ(e.img.rfind("art/", 0), 0u) << e.img;
  for (const AVATAR& a : core.lstavatars) EXPECT_EQ(a.avatar.rfind("art/", 0), 0u) << a.avatar;
  EXPECT_FALSE(core.uname.empty());
  EXPECT_EQ(core.dastCount, 3);
  EXPECT_EQ(core.hokmselectforsat, 6);
  EXPECT_EQ(core.spinhours, 6);
}

TEST_F(CoreTest, TheCatalogsGiveTheStoresTheirOwnershipDefaults) {
  const Core& core = MakeCore();
  EXPECT_TRUE(db_.GetIsCardOpen(0));
  EXPECT_FALSE(db_.GetIsCardOpen(1));
  EXPECT_TRUE(db_.GetIsAvatarOpen(0));
  EXPECT_FALSE(db_.GetIsAvatarOpen(5));
  EXPECT_TRUE(db_.GetIsBackOpen(0));
  // Beyond the background catalog nothing is owned unless stored.
  const int beyond = static_cast<int>(core.lstbacks.size());
  EXPECT_FALSE(db_.GetIsBackOpen(beyond));
  db_.SetBackOpen(beyond, true);
  EXPECT_TRUE(db_.GetIsBackOpen(beyond));
}

TEST_F(CoreTest, ASecondHolderDestroysItselfAndTheFirstKeepsItsListeners) {
  Core& first = MakeCore();
  int calls = 0;
  first.onSpeedChanged.Add([&] { ++calls; });
  // 9 differs from the default of 3, so the later check can tell this holder from a fresh one.
  first.dastCount = 9;
  Engine::Get().CreateRoot("Core again").AddComponent<Core>();
  // Outside a frame the duplicate is gone at once.
  EXPECT_EQ(Engine::Get().FindRoot("Core again"), nullptr);
  EXPECT_EQ(Core::Instance(), &first);
  Core::Instance()->onSpeedChanged.Raise();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(Core::Instance()->dastCount, 9);
  // It survives a scene load.
  Engine::Get().RegisterScene("Empty", [](Engine&) {});
  Engine::Get().LoadScene("Empty");
  EXPECT_EQ(Core::Instance(), &first);
}

TEST_F(CoreTest, TheFirstLaunchChoosesFarsiOnlyInTheTehranZone) {
  const std::pair<const char*, int> cases[] = {
      {"Asia/Tehran", 0},
      {"Asia/Kabul", pk::kLangEnglish},  // +04:30 is not +03:30
      {"UTC", pk::kLangEnglish},
      {"Europe/Berlin", pk::kLangEnglish}};
  for (auto [zone, lang] : cases) {
    ZoneScope z(zone);
    auto stores = PrefStores::InMemory();
    Core::FirstLaunch(stores->Plain());
    // Farsi is stored as 0, so the fallback of -1 keeps a language that was never written from
    // passing as Farsi.
    EXPECT_EQ(stores->Plain().GetInt(pk::kLang, -1), lang) << zone;
    EXPECT_EQ(stores->Plain().GetInt(pk::kAvalin), 1);
  }
}

TEST_F(CoreTest, LaterLaunchesLeaveTheChosenLanguage) {
  ZoneScope z("Asia/Tehran");
  // With this flag stored the launch is not the first. Were it treated as one, the Tehran zone
  // would replace English with 0.
  db_.Prefs().SetInt(pk::kAvalin, 1);
  db_.Prefs().SetInt(pk::kLang, pk::kLangEnglish);
  MakeCore();
  EXPECT_EQ(db_.Prefs().GetInt(pk::kLang), pk::kLangEnglish);
}

TEST_F(CoreTest, TheFirstLaunchIsSavedWhenTheHolderWakes) {
  ZoneScope z("Asia/Tehran");
  MakeCore();
  // Reads the disk, not the store, so a value set but not saved fails: at() throws for a missing
  // key.
  EXPECT_EQ(disk_->plain.at(pk::kLang), PrefValue(0));
  EXPECT_EQ(disk_->plain.at(pk::kAvalin), PrefValue(1));
}

TEST_F(CoreTest, ADamagedCatalogFileLeavesTheCatalogsEmpty) {
  Core& core = MakeCore();
  const std::string path =
      (std::filesystem::temp_directory_path() / "hokm_catalog_test.json").string();
  // Three kinds of damage: text that does not parse, lists that are absent, and a field of the
  // wrong type.
  const char* bad[] = {
      "{not json", R"({"lstcards": []})",
      R"({"lstcards": [{"img": 1, "price": 0, "isOpen": true}], "lstcardsfront": [],
                           "lstbacks": [], "lstavatars": []})"};
  for (const char* text : bad) {
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // LoadCatalogs reads it.
    std::ofstream(path) << text;
    std::string error;
    EXPECT_FALSE(core.LoadCatalogs(path, error)) << text;
    EXPECT_FALSE(error.empty());
    EXPECT_TRUE(core.lstcards.empty());
    EXPECT_TRUE(core.lstavatars.empty());
  }
  std::string error;
  EXPECT_FALSE(core.LoadCatalogs(path + ".missing", error));
  std::filesystem::remove(path);
}

}  // namespace
}  // namespace hokm
