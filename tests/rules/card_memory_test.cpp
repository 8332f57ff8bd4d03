// The card memory: its update after each play, its reset at hand start and its restore.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "rules/card_memory_store.h"
#include "rules/table_state.h"
#include "tests/rules/position.h"

namespace hokm {
namespace {

using testing::Position;

// Keeps the written values and the calls in order.
class RecordingStore : public CardMemoryStore {
 public:
  std::vector<std::string> calls;
  std::map<int, int> maxOfCards, typesGone;
  // Keyed by suit and then seat, the reverse of the table, where each seat holds its own flags by
  // suit.
  std::map<std::pair<int, int>, int> nadare;
  int hokmLazem = 0;

  void SetMaxOfCards(int index, int num) override {
    calls.push_back("max" + std::to_string(index) + "=" + std::to_string(num));
    maxOfCards[index] = num;
  }
  int GetMaxOfCards(int index) override { return Get(maxOfCards, index, 12); }
  void SetTypesGone(int index, int num) override {
    calls.push_back("gone" + std::to_string(index) + "=" + std::to_string(num));
    typesGone[index] = num;
  }
  int GetTypesGone(int index) override { return Get(typesGone, index, 12); }
  void SetNadare(int index, int pid, bool nad) override {
    calls.push_back("void" + std::to_string(index) + ":" + std::to_string(pid) + "=" +
                    std::to_string(nad));
    nadare[{index, pid}] = nad;
  }
  // Reads with find, since indexing the map would add an entry for each flag asked for and spoil a
  // count of the stored ones.
  int GetNadare(int index, int pid) override {
    const auto it = nadare.find({index, pid});
    return it == nadare.end() ? 0 : it->second;
  }
  void SetAIHokmLazem(bool hl) override {
    calls.push_back("lazem=" + std::to_string(hl));
    hokmLazem = hl;
  }
  int GetAIHokmLazem() override { return hokmLazem; }

 private:
  static int Get(const std::map<int, int>& m, int k, int def) {
    const auto it = m.find(k);
    return it == m.end() ? def : it->second;
  }
};

// Plays `card` of its holder onto the trick and updates the memory, as the play routine does.
void Play(Position& p, const char* card) {
  Card& c = p.C(card);
  // The card leaves the hand before the update, because the new master is looked for among the
  // cards still held.
  p.table.TakeToField(c);
  p.table.UpdateCardMemory(c);
}

// Five hearts start in hands, so eight count as gone and the king makes nine; the queen, the four
// and the ace bring it to twelve. The master stays at 12 until the ace itself is played, then
// drops to the five, whose rank is 3.
TEST(CardMemoryUpdate, MasterFallsToTheHighestStillInAHandNotToTheTable) {
  Position p;
  RecordingStore store;
  p.table.memoryStore = &store;
  p.Trump(CardType::Pik).Hand(1, "AH 5H").Hand(2, "KH 2C").Hand(3, "QH 3C").Hand(0, "4H 7C");
  Play(p, "KH");  // seat 2 leads the king while the ace is out
  EXPECT_EQ(p.table.maxOfCards[0], 12);
  EXPECT_EQ(store.calls, (std::vector<std::string>{"gone0=9"})) << "a non-master stores no max";
  Play(p, "QH");
  Play(p, "4H");
  Play(p, "AH");
  EXPECT_EQ(p.table.maxOfCards[0], 3) << "the five is the highest heart left in a hand";
  EXPECT_EQ(store.calls.back(), "gone0=12");
  EXPECT_EQ(store.calls[store.calls.size() - 2], "max0=3");
}

TEST(CardMemoryUpdate, TheLastCardOfASuitLeavesNoMaster) {
  Position p;
  p.Trump(CardType::Pik).Hand(0, "2D 5C").Hand(1, "6C");
  // A card of a won pile read back from a saved match: held by nobody, though never played here.
  Card& won = p.C("AD");
  // The owner pointer names seat 1 although the ace is in no hand, so a search that went by owner
  // alone would keep rank 12 as the diamond master.
  won.player = &p.Seat(1);
  p.Seat(1).rafte.push_back(&won);
  ASSERT_EQ(p.table.maxOfCards[2], 0);
  Play(p, "2D");
  EXPECT_EQ(p.table.maxOfCards[2], -1);
  EXPECT_EQ(p.table.typesGone[2], 13);
}

TEST(CardMemoryUpdate, VoidsComeOnlyFromFailingToFollow) {
  Position p;
  RecordingStore store;
  p.table.memoryStore = &store;
  p.Trump(CardType::Pik).Hand(1, "9D AC").Hand(2, "3S KC").Hand(3, "4D").Hand(0, "5C");
  // The nine, rank 7, is the highest diamond held, so playing it moves the master to seat 3's
  // four, rank 2, and the count from 11 to 12.
  Play(p, "9D");  // the lead
  Play(p, "3S");  // trumps on diamonds
  Play(p, "4D");
  // Seat 1 still holds the ace of clubs, so the five changes no master and logs just the void and
  // the count, which goes from 10 to 11.
  Play(p, "5C");  // discards
  for (int seat = 0; seat < 4; ++seat) {
    for (int suit = 0; suit < 4; ++suit) {
      const bool expected = suit == 2 && (seat == 2 || seat == 0);
      EXPECT_EQ(p.Seat(seat).nadare[static_cast<size_t>(suit)], expected) << seat << " " << suit;
    }
  }
  // Highest, void, count: the order is fixed and the void flag is keyed suit first.
  EXPECT_EQ(store.calls,
            (std::vector<std::string>{"max2=2", "gone2=12", "max1=-1", "void2:2=1", "gone1=13",
                                      "max2=-1", "gone2=13", "void2:0=1", "gone3=11"}));
}

// The memory keeps ranks, not card numbers. Under this variant the rank is 12 less the number, so
// the two (number 0) ranks 12 and the three (number 1) ranks 11.
TEST(CardMemoryUpdate, NarasMasterIsTheTwo) {
  Position p;
  p.Variant(GameType::naras).Hand(1, "2H 3H AH").Hand(2, "5H");
  EXPECT_EQ(p.table.maxOfCards[0], 12);
  EXPECT_TRUE(p.table.IsMaster(p.C("2H")));
  Play(p, "2H");
  EXPECT_EQ(p.table.maxOfCards[0], 11);
  EXPECT_TRUE(p.table.IsMaster(p.C("3H")));
}

TEST(CardMemoryReset, ClearsEverythingAndStoresItInOrder) {
  Position p;
  RecordingStore store;
  p.table.memoryStore = &store;
  // The last suit already holds the reset values, 12 and 0, yet its writes are still expected in
  // the call count below.
  p.table.maxOfCards = {3, -1, 7, 12};
  p.table.typesGone = {5, 13, 2, 0};
  for (Player& seat : p.table.players) {
    seat.ai->hokmlazem = true;
    seat.nadare.fill(true);
  }
  p.table.ResetCardMemory();
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(p.table.maxOfCards[static_cast<size_t>(i)], 12);
    EXPECT_EQ(p.table.typesGone[static_cast<size_t>(i)], 0);
    EXPECT_FALSE(p.Seat(i).ai->hokmlazem);
    for (bool v : p.Seat(i).nadare) EXPECT_FALSE(v);
  }
  ASSERT_EQ(store.calls.size(), 4u * 7u);
  EXPECT_EQ(std::vector<std::string>(store.calls.begin(), store.calls.begin() + 7),
            (std::vector<std::string>{"max0=12", "gone0=0", "lazem=0", "void0:0=0", "void0:1=0",
                                      "void0:2=0", "void0:3=0"}));
  // The call count alone could hide a pair written twice; sixteen distinct keys show that each
  // suit was written for each seat.
  EXPECT_EQ(store.nadare.size(), 16u) << "every stored void flag is cleared";
}

TEST(CardMemoryRestore, ReadsBackWhatThePlaysWrote) {
  RecordingStore store;
  // Each suit has its own values, so a swapped index shows. A master of -1 is legal and goes with
  // a count of 13: no card of that suit is left in a hand.
  store.maxOfCards = {{0, 9}, {1, -1}, {2, 12}, {3, 4}};
  store.typesGone = {{0, 3}, {1, 13}, {2, 0}, {3, 8}};
  store.nadare[{1, 3}] = 1;  // seat 3 void in spades
  store.nadare[{2, 0}] = 1;  // seat 0 void in diamonds
  store.hokmLazem = 1;
  TableState t;
  t.memoryStore = &store;
  t.RestoreCardMemory();
  EXPECT_EQ(t.maxOfCards, (std::array<int, 4>{9, -1, 12, 4}));
  EXPECT_EQ(t.typesGone, (std::array<int, 4>{3, 13, 0, 8}));
  for (int seat = 0; seat < 4; ++seat) {
    EXPECT_TRUE(t.players[static_cast<size_t>(seat)].ai->hokmlazem) << "one flag for all seats";
    for (int suit = 0; suit < 4; ++suit) {
      const bool expected = (seat == 3 && suit == 1) || (seat == 0 && suit == 2);
      EXPECT_EQ(t.players[static_cast<size_t>(seat)].nadare[static_cast<size_t>(suit)], expected);
    }
  }
}

TEST(CardMemoryRestore, ADamagedRecordIsBoundedToPossibleValues) {
  RecordingStore store;
  // Masters are held to -1 through 12 and counts to 0 through 13. So 13 is cut to 12 as a master
  // but stays as a count, since a whole suit can be gone.
  store.maxOfCards = {{0, 2147483647}, {1, -50}, {2, 13}, {3, 11}};
  store.typesGone = {{0, -4}, {1, 99}, {2, 13}, {3, 12}};
  TableState t;
  t.memoryStore = &store;
  t.RestoreCardMemory();
  EXPECT_EQ(t.maxOfCards, (std::array<int, 4>{12, -1, 12, 11}));
  EXPECT_EQ(t.typesGone, (std::array<int, 4>{0, 13, 13, 12}));
}

TEST(CardMemoryRestore, WithoutAStoreNothingChanges) {
  TableState t;
  // None of these is 12, so a restore that fell back to a reset would be noticed.
  t.maxOfCards = {1, 2, 3, 4};
  t.RestoreCardMemory();
  EXPECT_EQ(t.maxOfCards, (std::array<int, 4>{1, 2, 3, 4}));
}

}  // namespace
}  // namespace hokm
