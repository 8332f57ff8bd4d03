// Saves that fail during a run: the toast that says so, its once-a-minute reminder, and the
// pending writes that reach the disk once there is room again.
#include "table/save_notice.h"

#include "table/table_texts.h"
#include "table_fixture.h"

namespace hokm::testing {
namespace {

// The in-memory disk, refusing every commit while it is full.
class FillableBackend final : public PrefsBackend {
 public:
  FillableBackend(std::shared_ptr<MemoryPrefsDisk> disk, std::shared_ptr<bool> full)
      : memory_(std::move(disk)), full_(std::move(full)) {}
  LoadedPrefs Load() override { return memory_.Load(); }
  bool Commit(std::span<const PrefChange> plain, std::span<const PrefChange> obscured) override {
    if (*full_) return false;
    memory_.StageCounters(staged_);
    return memory_.Commit(plain, obscured);
  }
  std::string LastError() const override { return "database or disk is full"; }

 private:
  MemoryPrefsBackend memory_;
  std::shared_ptr<bool> full_;
};

class SaveNoticeTest : public TableFixture {
 protected:
  void SetUp() override {
    TableFixture::SetUp();
    stores_->Save();
    stores_ = std::make_unique<PrefStores>(std::make_unique<FillableBackend>(disk_, full_));
    DataBaseHolder::UseStores(stores_.get());
  }

  bool NoticeShown() const {
    const ToastManager* t = ToastManager::Instance();
    return t && t->isActive() &&
           (t->lastText() == tabletext::kNotSavedEn || t->lastText() == tabletext::kNotSavedFa);
  }
  // Runs `seconds` of real time frame by frame, playing seat 0's turns when `play`; the real
  // times at which the notice came up.
  std::vector<double> Watch(double seconds, bool play = false) {
    std::vector<double> shown;
    bool was = NoticeShown();
    const double end = Time::realtimeSinceStartup() + seconds;
    while (Time::realtimeSinceStartup() < end) {
      if (play && table().IsHokmPanelShown()) table().HokmButton(0);
      if (play && table().IsResultPanelShown()) table().startAfterDast();
      if (play && table().HumanMayAct()) table().PlayHumanByLevel();
      Frames(1);
      if (NoticeShown() && !was) shown.push_back(Time::realtimeSinceStartup());
      was = NoticeShown();
    }
    return shown;
  }
  // What the disk holds now, as a fresh start would read it.
  PrefsSnapshot OnDisk() const { return PrefStores::InMemory(disk_)->Snapshot(); }
  void ExpectDiskHoldsEverything() const {
    EXPECT_FALSE(stores_->HasPendingWrites());
    EXPECT_EQ(OnDisk().plain, stores_->Snapshot().plain);
    EXPECT_EQ(OnDisk().obscured, stores_->Snapshot().obscured);
  }

  std::shared_ptr<bool> full_ = std::make_shared<bool>(false);
};

TEST_F(SaveNoticeTest, AFullDiskDuringAMatchIsShownOnceAMinuteAndGoneWithTheNextSave) {
  OpenTableAtHumanTurn();
  ASSERT_FALSE(NoticeShown());
  *full_ = true;
  ASSERT_TRUE(table().PlayHumanByLevel());
  ASSERT_TRUE(Until([this] { return stores_->SaveFailing(); }, 10));
  const double t0 = Time::realtimeSinceStartup();
  Frames(1);
  EXPECT_TRUE(NoticeShown());
  EXPECT_EQ(ToastManager::Instance()->lastText(), tabletext::kNotSavedEn);
  // The match plays on and fails to save at every step.
  const int tricksBefore = table().team1Score + table().team2Score;
  const std::vector<double> shown = Watch(150, true);
  EXPECT_NE(table().team1Score + table().team2Score, tricksBefore);
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NEAR(shown[0] - t0, 60, 0.2);
  EXPECT_NEAR(shown[1] - t0, 120, 0.2);

  // Room again: the next save takes everything pending and the notice goes at once.
  ASSERT_TRUE(Until([this] { return NoticeShown(); }, 60));
  *full_ = false;
  db().setSpeed(2);
  EXPECT_FALSE(NoticeShown());
  EXPECT_FALSE(stores_->SaveFailing());
  ExpectDiskHoldsEverything();
  EXPECT_TRUE(Watch(150, true).empty());
  ExpectDiskHoldsEverything();
}

TEST_F(SaveNoticeTest, PendingWritesReachTheDiskWithinAMinuteWhileNothingNewIsWritten) {
  SetEnglish(false);
  Load("Home");
  *full_ = true;
  db().setSpeed(3);
  db().AddCoinCount(20);
  Frames(1);
  EXPECT_TRUE(NoticeShown());
  EXPECT_EQ(ToastManager::Instance()->lastText(), tabletext::kNotSavedFa);
  EXPECT_EQ(OnDisk().obscured.count("coincount"), 0u);
  // Still full at the first reminder, free before the second.
  EXPECT_EQ(Watch(61).size(), 1u);
  *full_ = false;
  EXPECT_TRUE(Watch(61).empty());
  ExpectDiskHoldsEverything();
  EXPECT_EQ(OnDisk().obscured.at("coincount"), PrefValue(70));
}

}  // namespace
}  // namespace hokm::testing
