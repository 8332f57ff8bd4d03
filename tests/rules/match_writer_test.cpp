// The saved match written step by step: a hand or the seat to play is written again only when it
// differs from what the store will hold, so the store must end with the last one asked for.
#include "rules/match_writer.h"

#include <gtest/gtest.h>

#include <vector>

#include "persistence/data_base_handler.h"
#include "platform/prefs.h"
#include "rules/table_state.h"

namespace hokm {
namespace {

TEST(MatchWriterTest, TheStoreEndsWithTheLastHandAskedFor) {
  struct Case {
    const char* name;
    // 0: the full hand, 1: the hand less its first card; the writes of one step, then whether
    // the step is dropped, then the writes of a second step.
    std::vector<int> first;
    bool dropFirst;
    std::vector<int> second;
    int stored;
  };
  const Case cases[] = {
      {"back to the old hand within a step", {1, 0}, false, {}, 0},
      {"the same hand twice", {1, 1}, false, {}, 1},
      {"asked again after a dropped step", {1}, true, {1}, 1},
      {"the old hand after a dropped step", {1}, true, {0}, 0},
      {"unchanged over two steps", {1}, false, {1}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto stores = PrefStores::InMemory();
    DataBaseHandler db(*stores);
    TableState table;
    table.ShuffelCards();
    table.SortHandCards();
    MatchWriter writer;
    writer.Attach(&db);
    const std::vector<Card*> full = table.players[0].cards;
    const std::vector<Card*> less(full.begin() + 1, full.end());
    const std::vector<Card*>* hands[] = {&full, &less};
    writer.SetHandCards(full, 0);  // outside a step: written at once
    const std::string fullText = db.Obscured().GetString(db.matchKeys.playerHandCardsString[0]);
    writer.BeginStep();
    for (int h : c.first) writer.SetHandCards(*hands[h], 0);
    if (c.dropFirst)
      writer.DropStep();
    else
      writer.EndStep(StepKind::Play);
    writer.BeginStep();
    for (int h : c.second) writer.SetHandCards(*hands[h], 0);
    writer.EndStep(StepKind::Play);
    const std::string text = db.Obscured().GetString(db.matchKeys.playerHandCardsString[0]);
    if (c.stored == 0) {
      EXPECT_EQ(text, fullText);
    } else {
      EXPECT_EQ(text, fullText.substr(fullText.find('*') + 1));
    }
  }
}

// The seat to play is left alone when asked for again unchanged, as every turn passing does after
// its card's step; the store must still end with the last seat asked for.
TEST(MatchWriterTest, TheStoreEndsWithTheLastSeatToPlayAskedFor) {
  struct Case {
    const char* name;
    std::vector<int> first;  // the seats asked for in one step
    bool dropFirst;
    std::vector<int> second;  // and in the next
    int stored;
  };
  const Case cases[] = {
      {"back to the old seat within a step", {2, 1}, false, {}, 1},
      {"the same seat twice", {2, 2}, false, {}, 2},
      {"asked again after a dropped step", {2}, true, {2}, 2},
      {"the old seat after a dropped step", {2}, true, {1}, 1},
      {"unchanged over two steps", {2}, false, {2}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto stores = PrefStores::InMemory();
    DataBaseHandler db(*stores);
    MatchWriter writer;
    writer.Attach(&db);
    writer.SetCurrentPlayer(1);  // outside a step: written at once
    writer.BeginStep();
    for (int s : c.first) writer.SetCurrentPlayer(s);
    if (c.dropFirst)
      writer.DropStep();
    else
      writer.EndStep(StepKind::Card);
    writer.BeginStep();
    for (int s : c.second) writer.SetCurrentPlayer(s);
    writer.EndStep(StepKind::Play);
    EXPECT_EQ(db.GetCurrentPlayer(), c.stored);
  }
}

}  // namespace
}  // namespace hokm
