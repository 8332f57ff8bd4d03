// Many seeded random hands at every level and variant, checking after every play that the card
// was legal, that the trick went to its strongest card and that the card memory matches the hands.
#include "ai/headless_hand.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

#include "platform/random.h"
#include "tests/rules/position.h"

namespace hokm {
namespace {

using testing::MemoryFromHands;

#ifdef __SANITIZE_ADDRESS__
constexpr int kDecisionsPerLevel = 50000;
#else
constexpr int kDecisionsPerLevel = 150000;
#endif

struct Tally {
  std::array<int, 3> decisions{};
  int autoPlays = 0;
  int drawingModeStarts = 0;
  int shutOuts = 0;
  int fullHands = 0;
  std::array<int, 7> choices{};
};

// The setup of hand number h: the hakem and the choice rotate; most hands have one level at every
// seat, some mix the levels; every fifth hand seat 0 plays the timeout choice.
HandSetup SetupFor(int h, AIDiff level) {
  HandSetup s;
  s.hakem = h % 4;
  for (int seat = 0; seat < 4; ++seat) {
    s.levels[static_cast<size_t>(seat)] = h % 3 == 2 ? static_cast<AIDiff>((h + seat) % 3) : level;
  }
  s.seat0Auto = h % 5 == 4;
  const int variant = h % 9;
  if (variant < 7) {
    s.choice = variant;
  } else {
    s.choice = -1;
    s.isGameWithSaras = variant == 8;
  }
  return s;
}

void PlayCheckedHand(TableState& table, const HandSetup& setup, Tally& tally) {
  HeadlessHand hand(table);
  hand.Start(setup);
  ASSERT_GE(hand.choice(), 0);
  ASSERT_LE(hand.choice(), setup.choice >= 0 || setup.isGameWithSaras ? 6 : 3);
  ++tally.choices[static_cast<size_t>(hand.choice())];

  std::array<std::array<bool, 4>, 4> voids{};
  std::array<bool, 4> drawing{};
  int plays = 0;
  // The deal played on by the same cards: the table must give this position at every turn.
  Position replay = Position::Deal(hand.position().hands, hand.choice(), setup.hakem % 4);
  while (!hand.Done()) {
    ASSERT_EQ(table.PositionAt(hand.SeatToPlay(), table.progress), replay);
    const int seat = hand.SeatToPlay();
    const Player& p = table.players[static_cast<size_t>(seat)];
    const std::vector<Card*> before = p.cards;
    const bool autoPlay = seat == 0 && setup.seat0Auto;
    const size_t trickBefore = table.fieldCards.size() == 4 ? 0 : table.fieldCards.size();
    const int mended = table.mendedPlays();

    const PlayRecord r = hand.PlayNext();
    ++plays;
    ASSERT_NE(r.card, nullptr);
    ASSERT_TRUE(replay.Play(CardIdOf(*r.card)));
    ASSERT_EQ(hand.position(), replay);
    if (autoPlay) {
      ++tally.autoPlays;
    } else {
      ++tally.decisions[static_cast<size_t>(p.ai->diff)];
    }
    if (!drawing[static_cast<size_t>(seat)] && p.ai->hokmlazem) ++tally.drawingModeStarts;
    drawing[static_cast<size_t>(seat)] = p.ai->hokmlazem;

    ASSERT_EQ(r.seat, seat);
    ASSERT_NE(r.card, nullptr);
    ASSERT_EQ(table.mendedPlays(), mended) << "seat " << seat << " chose an illegal index";
    ASSERT_GE(r.index, 0);
    ASSERT_LT(r.index, static_cast<int>(before.size()));
    ASSERT_EQ(before[static_cast<size_t>(r.index)], r.card);
    ASSERT_EQ(table.fieldCards.size(), trickBefore + 1);
    ASSERT_EQ(table.fieldCards.back(), r.card);
    ASSERT_FALSE(r.card->isActive);

    // Follow suit whenever the hand could.
    const Card& lead = *table.fieldCards.front();
    if (&lead != r.card && r.card->type != lead.type) {
      ASSERT_FALSE(p.HasCardWithType(lead.type)) << "seat " << seat << " revoked";
      voids[static_cast<size_t>(seat)][static_cast<size_t>(SuitIndex(lead.type))] = true;
    }

    const testing::Memory expected = MemoryFromHands(table);
    ASSERT_EQ(table.maxOfCards, expected.maxOfCards);
    ASSERT_EQ(table.typesGone, expected.typesGone);
    for (int s = 0; s < 4; ++s) {
      ASSERT_EQ(table.players[static_cast<size_t>(s)].nadare, voids[static_cast<size_t>(s)]);
    }

    if (table.fieldCards.size() == 4) {
      ASSERT_EQ(r.trickWinner, table.findStrongestFieldCard()->player->id);
      ASSERT_EQ(r.trickWinner, table.TrickWinner());
      ASSERT_EQ(hand.SeatToPlay(), r.trickWinner);
      // Every card in exactly one place: a hand, or played this hand.
      std::array<int, kDeckSize> places{};
      for (const Player& seatP : table.players) {
        for (const Card* c : seatP.cards) ++places[static_cast<size_t>(c - table.allCards.data())];
      }
      int inHands = 0;
      for (int n : places) {
        ASSERT_LE(n, 1);
        inHands += n;
      }
      ASSERT_EQ(inHands + plays, kDeckSize);
    } else {
      ASSERT_EQ(r.trickWinner, -1);
    }
  }
  const int tricks = hand.position().team1Tricks + hand.position().team2Tricks;
  ASSERT_TRUE((hand.position().team1Tricks == 7) != (hand.position().team2Tricks == 7));
  ASSERT_EQ(plays, 4 * tricks);
  int gone = 0;
  for (int g : table.typesGone) gone += g;
  ASSERT_EQ(gone, 4 * tricks);
  tally.shutOuts += tricks == 7;
  tally.fullHands += tricks == 13;
}

TEST(RandomHands, EveryPlayLegalEveryTrickToItsStrongestCardMemoryExact) {
  TableState table;
  Tally tally;
  int h = 0;
  for (AIDiff level : {AIDiff::Easy, AIDiff::Normal, AIDiff::Hard}) {
    while (tally.decisions[static_cast<size_t>(level)] < kDecisionsPerLevel) {
      Random::InitState(0x5eed0000u + static_cast<uint64_t>(h));
      PlayCheckedHand(table, SetupFor(h, level), tally);
      if (HasFatalFailure()) {
        ADD_FAILURE() << "hand " << h;
        return;
      }
      ++h;
    }
  }
  EXPECT_EQ(table.mendedPlays(), 0);
  for (int d : tally.decisions) EXPECT_GE(d, kDecisionsPerLevel);
  EXPECT_GT(tally.autoPlays, 0);
  EXPECT_GT(tally.drawingModeStarts, 0) << "the Hard trump-drawing mode was exercised";
  EXPECT_GT(tally.shutOuts, 0) << "a 7 to 0 hand was seen";
  EXPECT_GT(tally.fullHands, 0) << "a 7 to 6 hand was seen";
  for (int code = 0; code < 7; ++code) EXPECT_GT(tally.choices[static_cast<size_t>(code)], 0);
}

TEST(RandomHands, TheSameSeedPlaysTheSameHand) {
  auto play = [](uint64_t seed) {
    Random::InitState(seed);
    TableState table;
    HeadlessHand hand(table);
    HandSetup s;
    s.levels = {AIDiff::Easy, AIDiff::Normal, AIDiff::Hard, AIDiff::Easy};
    s.isGameWithSaras = true;
    s.seat0Auto = true;
    hand.Start(s);
    std::vector<int> cards;
    while (!hand.Done()) {
      const PlayRecord r = hand.PlayNext();
      cards.push_back(static_cast<int>(r.card - table.allCards.data()));
    }
    return cards;
  };
  EXPECT_EQ(play(11), play(11));
  EXPECT_NE(play(11), play(12));
}

// Every choice and every card of many seeded hands, at every level, seating by difficulty and
// variant, folded into one number. Work on speed must leave it as it is; a deliberate change of
// play changes it, and then the new value belongs in the same commit as the change.
TEST(RandomHands, SeededHandsPlayExactlyAsBefore) {
  uint64_t print = 0xcbf29ce484222325ull;
  auto mix = [&print](int v) {
    print ^= static_cast<uint64_t>(static_cast<uint32_t>(v));
    print *= 0x100000001b3ull;
  };
  TableState table;
  HeadlessHand hand(table);
  auto playOne = [&](const HandSetup& setup) {
    hand.Start(setup);
    mix(hand.choice());
    while (!hand.Done()) {
      const PlayRecord r = hand.PlayNext();
      mix(r.index);
      mix(static_cast<int>(r.card - table.allCards.data()));
      mix(r.trickWinner);
    }
    mix(hand.position().team1Tricks);
    mix(hand.position().team2Tricks);
  };
  int h = 0;
  for (AIDiff level : {AIDiff::Easy, AIDiff::Normal, AIDiff::Hard}) {
    for (int i = 0; i < 1500; ++i, ++h) {
      Random::InitState(0xf1a9e000u + static_cast<uint64_t>(h));
      playOne(SetupFor(h, level));
    }
  }
  // The seatings of the three difficulty settings, the human by the timeout choice.
  for (int difficulty = 0; difficulty < 3; ++difficulty) {
    HandSetup s;
    for (int seat = 1; seat < 4; ++seat) {
      s.levels[static_cast<size_t>(seat)] = LevelForSeat(difficulty, seat);
    }
    s.seat0Auto = true;
    s.isGameWithSaras = true;
    for (int i = 0; i < 1500; ++i, ++h) {
      Random::InitState(0xf1a9e000u + static_cast<uint64_t>(h));
      s.hakem = i % 4;
      playOne(s);
    }
  }
  EXPECT_EQ(print, 0xb3142a0034d36dcaull);
}

TEST(RandomHands, HakemChoiceDecidesTheVariantAndTheSort) {
  Random::InitState(3);
  TableState table;
  HeadlessHand hand(table);
  HandSetup s;
  s.choice = 5;
  hand.Start(s);
  EXPECT_EQ(table.gameType, GameType::naras);
  EXPECT_EQ(table.hokm, CardType::None);
  for (const Player& p : table.players) {
    for (size_t i = 1; i < p.cards.size(); ++i) {
      if (p.cards[i]->type == p.cards[i - 1]->type) {
        EXPECT_GT(p.cards[i]->number, p.cards[i - 1]->number) << "naras: from the two upward";
      }
    }
  }
}

}  // namespace
}  // namespace hokm
