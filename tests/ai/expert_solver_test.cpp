// The open-hand solver against a plain minimax over the table's rules, on small endings of
// random deals in every variant, and its reading of rank orders and hand points.
#include <gtest/gtest.h>

#include <bit>
#include <cstdlib>
#include <map>
#include <tuple>

#include "ai/expert_hand.h"
#include "ai/expert_sampler.h"
#include "ai/expert_solver.h"
#include "rules/card.h"

namespace hokm::expert {
namespace {

// Exact points for team 1 by trying every legal card at every turn, remembering positions at
// tricks' starts only so that the seven-card endings stay affordable.
class BruteForce {
 public:
  int Value(const OpenHand& h) {
    if (h.Done()) return h.Points();
    const PublicInfo at = h.View(0);
    const bool trickStart = at.trickCount == 0;
    Key key{h.hands(), at.leader, at.team1Tricks * 8 + at.team2Tricks};
    if (trickStart) {
      const auto it = memo_.find(key);
      if (it != memo_.end()) return it->second;
    }
    const bool team1 = h.ToPlay() % 2 == 0;
    int best = team1 ? -100 : 100;
    for (uint64_t m = h.Legal(); m != 0; m &= m - 1) {
      OpenHand next = h;
      EXPECT_TRUE(next.Play(std::countr_zero(m)));
      const int v = Value(next);
      best = team1 ? std::max(best, v) : std::min(best, v);
    }
    if (trickStart) memo_[key] = best;
    return best;
  }

 private:
  using Key = std::tuple<std::array<uint64_t, kSeatCount>, int, int>;
  std::map<Key, int> memo_;
};

// A random deal played by random legal cards until each seat holds about `left` cards.
OpenHand RandomEnding(Rng& rng, int choice, int left, int extraPlays) {
  OpenHand h(RandomDeal(rng), choice, rng.Below(kSeatCount));
  const int plays = kSeatCount * (kTricksPerHand - left) + extraPlays;
  for (int k = 0; k < plays && !h.Done(); ++k) {
    const uint64_t legal = h.Legal();
    int pick = rng.Below(std::popcount(legal));
    uint64_t m = legal;
    while (pick-- > 0) m &= m - 1;
    h.Play(std::countr_zero(m));
  }
  return h;
}

void ExpectSolverAgrees(const OpenHand& h, Solver& solver, BruteForce& brute) {
  if (h.Done()) return;
  const Position p = h.Open();
  solver.Clear();
  EXPECT_EQ(solver.Solve(p), brute.Value(h) * kUnit);
  std::array<int8_t, 64> values{};
  const Mask legal = solver.SolveMoves(p, values);
  EXPECT_EQ(IdsOfMask(p.choice, legal), h.Legal());
  for (uint64_t m = h.Legal(); m != 0; m &= m - 1) {
    const int id = std::countr_zero(m);
    OpenHand next = h;
    next.Play(id);
    EXPECT_EQ(values[static_cast<size_t>(BitOfId(p.choice, id))], brute.Value(next) * kUnit)
        << "card " << id << " choice " << p.choice;
  }
}

TEST(ExpertSolver, RankOrdersAreTheTablesForEveryChoice) {
  // Choice codes 0..3 are trump games, then saras, naras, taknaras.
  const GameType types[kChoiceCount] = {GameType::hokm,    GameType::hokm,  GameType::hokm,
                                        GameType::hokm,    GameType::saras, GameType::naras,
                                        GameType::taknaras};
  for (int c = 0; c < kChoiceCount; ++c) {
    for (int n = 0; n < kCardsPerSuit; ++n) {
      EXPECT_EQ(RankValue(c, n), detail::kRankValue[static_cast<size_t>(types[c])][n]);
      EXPECT_EQ(NumberOfRank(c, RankValue(c, n)), n);
      const int id = CardId(c % kSuitCount, n);
      EXPECT_EQ(IdOfBit(c, BitOfId(c, id)), id);
    }
  }
  EXPECT_EQ(TrumpOf(2), 2);
  EXPECT_EQ(TrumpOf(kChoiceNaras), -1);
  // Whole sets go card by card, whichever way the variant orders them.
  Rng rng(11);
  for (int c = -1; c < kChoiceCount; ++c) {
    for (int i = 0; i < 20; ++i) {
      const uint64_t ids =
          RandomDeal(rng)[static_cast<size_t>(i % kSeatCount)] | (i % 5 == 0 ? kAllCards : 0);
      Mask bits = 0;
      for (uint64_t m = ids; m != 0; m &= m - 1) bits |= Mask{1} << BitOfId(c, std::countr_zero(m));
      EXPECT_EQ(MaskOfIds(c, ids), bits) << "choice " << c;
      EXPECT_EQ(IdsOfMask(c, bits), ids) << "choice " << c;
    }
  }
}

TEST(ExpertSolver, MatchesMinimaxOnSmallEndingsInEveryVariant) {
  Rng rng(5);
  Solver solver(12);
  for (int c = 0; c < kChoiceCount; ++c) {
    for (int i = 0; i < 12; ++i) {
      // Three or four cards each, sometimes from the middle of a trick.
      const OpenHand h = RandomEnding(rng, c, 3 + i % 2, i % 4);
      BruteForce brute;
      ExpectSolverAgrees(h, solver, brute);
    }
  }
}

TEST(ExpertSolver, MatchesMinimaxOnEndingsWhereAShutOutIsAtStake) {
  // Six tricks to none with seven cards left: the leading team needs one more trick, the other
  // all seven; who is hakem decides between 2 and 3 points.
  Rng rng(17);
  Solver solver(14);
  for (int i = 0; i < 4; ++i) {
    const auto deal = RandomDeal(rng);
    std::array<uint64_t, kSeatCount> hands{};
    for (int s = 0; s < kSeatCount; ++s) {
      uint64_t m = deal[s];
      for (int k = 0; k < 7; ++k) {
        hands[s] |= m & (~m + 1);
        m &= m - 1;
      }
    }
    const bool team1Ahead = i % 2 == 0;
    // Trump games and no-trump ones, either team's hakem.
    const OpenHand h =
        OpenHand::Ending(hands, (2 * i) % kChoiceCount, i % kSeatCount, (i / 2) % kSeatCount,
                         team1Ahead ? 6 : 0, team1Ahead ? 0 : 6);
    BruteForce brute;
    ExpectSolverAgrees(h, solver, brute);
  }
}

TEST(ExpertSolver, ShutOutPointsDependOnTheHakemsTeam) {
  // Team 2 holds every heart above team 1's and leads; no trump (saras): it takes all seven.
  std::array<uint64_t, kSeatCount> hands{};
  for (int n = 0; n < 7; ++n) {
    hands[0] |= uint64_t{1} << CardId(1, n);      // low spades
    hands[2] |= uint64_t{1} << CardId(2, n);      // low diamonds
    hands[1] |= uint64_t{1} << CardId(0, 6 + n);  // the top hearts
    hands[3] |= uint64_t{1} << CardId(3, n);      // low clubs
  }
  struct Case {
    int hakem;
    int points;
  };
  for (const Case c : {Case{0, -3}, Case{2, -3}, Case{1, -2}, Case{3, -2}}) {
    const OpenHand h = OpenHand::Ending(hands, kChoiceSaras, c.hakem, 1, 0, 6);
    Solver solver(10);
    EXPECT_EQ(solver.Solve(h.Open()), c.points * kUnit) << "hakem " << c.hakem;
  }
}

TEST(ExpertSolver, GivenUpSearchSaysSoAndLeavesNoTrace) {
  Rng rng(3);
  const OpenHand h = RandomEnding(rng, 0, 6, 0);
  Solver solver(12);
  solver.SetNodeLimit(5);
  solver.Solve(h.Open());
  EXPECT_TRUE(solver.aborted());
  // Nothing the aborted search stored changes the full answer.
  solver.ResetNodes();
  solver.SetNodeLimit(~uint64_t{0});
  const int value = solver.Solve(h.Open());
  EXPECT_FALSE(solver.aborted());
  Solver fresh(12);
  EXPECT_EQ(value, fresh.Solve(h.Open()));
}

TEST(ExpertSolver, AHorizonGuessesBetweenTheDecidedValues) {
  // Two tricks deep from a hand's start: a guess strictly inside the decided values, unless the
  // leading side can count seven tricks in a row.
  Rng rng(8);
  Solver solver(14);
  int guesses = 0;
  for (int i = 0; i < 10; ++i) {
    const OpenHand h(RandomDeal(rng), i % kChoiceCount, i % kSeatCount);
    solver.Clear();
    solver.SetHorizon(2);
    const int v = solver.Solve(h.Open());
    EXPECT_LE(std::abs(v), kMaxValue);
    if (std::abs(v) < kUnit) {
      ++guesses;
    } else {
      EXPECT_EQ(v % kUnit, 0);
    }
  }
  EXPECT_GT(guesses, 5);
}

TEST(ExpertSolver, TheGuessReadsTopCardsTrumpsAndVoids) {
  // Three cards a seat. Spades trump: seat 0 holds the top trump and the top heart, seat 3 the
  // top diamond and club; seats 0 and 2 each ruff clubs with one trump, seat 1 diamonds.
  // Under naras the twos and threes are on top: seats 0 and 2 hold three of them, seat 1 one.
  auto id = [](int suit, int number) { return uint64_t{1} << CardId(suit, number); };
  const std::array<uint64_t, kSeatCount> ids = {
      id(1, 12) | id(0, 12) | id(2, 0), id(1, 11) | id(0, 11) | id(3, 0),
      id(1, 0) | id(0, 1) | id(2, 2), id(0, 2) | id(2, 12) | id(3, 12)};
  struct Case {
    int choice;
    float trumps, ruffs, topTrump, topSide;
  };
  for (const Case& c : {Case{1, 1, 1, 1, -1}, Case{kChoiceNaras, 0, 0, 0, 2}}) {
    std::array<Mask, kSeatCount> hands{};
    for (int s = 0; s < kSeatCount; ++s) hands[s] = MaskOfIds(c.choice, ids[s]);
    const GuessTerms t = GuessTermsOf(hands, TrumpOf(c.choice), 3, 5, 5);
    EXPECT_EQ(t.trumps, c.trumps) << c.choice;
    EXPECT_EQ(t.ruffs, c.ruffs) << c.choice;
    EXPECT_EQ(t.topTrump, c.topTrump) << c.choice;
    EXPECT_EQ(t.topSide, c.topSide) << c.choice;
    EXPECT_EQ(t.lead, -1) << c.choice;
  }
}

}  // namespace
}  // namespace hokm::expert
