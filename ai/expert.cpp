#include "ai/expert.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <utility>

#include "ai/expert_sampler.h"

namespace hokm::expert {
namespace {

constexpr uint64_t kDeck = (uint64_t{1} << (kSuits * kRanks)) - 1;
constexpr uint64_t SuitIds(int suit) {
  return uint64_t{0x1FFF} << (suit * kRanks);
}

// One solver per thread, its table reused and cleared for every decision.
Solver& ThreadSolver() {
  thread_local Solver solver(16);
  return solver;
}

uint64_t TrickIds(const PublicInfo& info) {
  uint64_t ids = 0;
  for (int i = 0; i < info.trickCount; ++i) ids |= uint64_t{1} << info.trick[i];
  return ids;
}

uint64_t LegalIds(const PublicInfo& info) {
  if (info.trickCount == 0) return info.hand;
  const uint64_t follow = info.hand & SuitIds(SuitOfId(info.trick[0]));
  return follow != 0 ? follow : info.hand;
}

// Among equally good cards the weakest: lowest rank value, then lowest suit.
bool Weaker(int choice, int a, int b) {
  const int ra = RankValue(choice, NumberOfId(a));
  const int rb = RankValue(choice, NumberOfId(b));
  return ra != rb ? ra < rb : a < b;
}

}  // namespace

bool IsConsistent(const PublicInfo& info) {
  auto seatOk = [](int s) { return s >= 0 && s < kSeats; };
  if (!seatOk(info.seat) || !seatOk(info.hakem) || !seatOk(info.leader)) return false;
  if (info.choice < 0 || info.choice >= kChoiceCount) return false;
  if (info.trickCount < 0 || info.trickCount >= kSeats) return false;
  if (info.team1Tricks < 0 || info.team2Tricks < 0 || info.team1Tricks >= kTricksToWin ||
      info.team2Tricks >= kTricksToWin) {
    return false;
  }
  if (((info.hand | info.gone) & ~kDeck) != 0 || (info.hand & info.gone) != 0) return false;
  const int played = info.team1Tricks + info.team2Tricks;
  if (std::popcount(info.gone) != kSeats * played) return false;
  if (std::popcount(info.hand) != kTricksPerHand - played) return false;
  uint64_t trick = 0;
  for (int i = 0; i < info.trickCount; ++i) {
    const int id = info.trick[i];
    if (id < 0 || id >= kSuits * kRanks) return false;
    const uint64_t bit = uint64_t{1} << id;
    if (((info.hand | info.gone | trick) & bit) != 0) return false;
    trick |= bit;
  }
  return (info.leader + info.trickCount) % kSeats == info.seat;
}

Decision ChooseCard(const PublicInfo& info, uint64_t seed, const Config& config) {
  Decision d;
  if (!IsConsistent(info)) return d;
  const uint64_t legal = LegalIds(info);
  if (std::popcount(legal) == 1) {
    d.card = std::countr_zero(legal);
    return d;
  }

  // The cards the seat cannot see and who must hold them.
  DealConstraint deal;
  deal.unseen = kDeck & ~info.hand & ~info.gone & ~TrickIds(info);
  const int played = info.team1Tricks + info.team2Tricks;
  for (int s = 0; s < kSeats; ++s) {
    if (s == info.seat) continue;
    const int inTrick = (s - info.leader + kSeats) % kSeats < info.trickCount ? 1 : 0;
    deal.counts[s] = kTricksPerHand - played - inTrick;
    deal.voids[s] = info.voids[s];
  }
  // A seat that did not follow the lead in this trick has shown a void already.
  for (int i = 1; i < info.trickCount; ++i) {
    const int lead = SuitOfId(info.trick[0]);
    if (SuitOfId(info.trick[i]) != lead) {
      deal.voids[(info.leader + i) % kSeats] |= static_cast<uint8_t>(1u << lead);
    }
  }
  Sampler sampler(deal);
  if (!sampler.Feasible()) {
    // Void flags that contradict the counts cannot be honoured; deal without them.
    deal.voids = {};
    sampler = Sampler(deal);
  }

  Position base;
  base.choice = info.choice;
  base.hakem = info.hakem;
  base.leader = info.leader;
  base.trickCount = info.trickCount;
  for (int i = 0; i < info.trickCount; ++i) base.trick[i] = BitOfId(info.choice, info.trick[i]);
  base.team1Tricks = info.team1Tricks;
  base.team2Tricks = info.team2Tricks;
  const Mask own = MaskOfIds(info.choice, info.hand);
  const int sign = info.seat % 2 == 0 ? 1 : -1;

  std::array<int, kSuits * kRanks> total{};
  Solver& solver = ThreadSolver();
  solver.Clear();
  solver.ResetNodes();
  const int cardsLeft = kTricksPerHand - played;
  solver.SetHorizon(cardsLeft <= config.exactCards ? kTricksPerHand
                                                   : played + config.horizonTricks);
  Rng rng(seed);
  for (int w = 0; w < config.worlds && sampler.Feasible(); ++w) {
    if (d.worlds >= config.minWorlds && solver.nodes() >= config.nodeBudget) break;
    if (solver.nodes() >= config.hardNodeBudget) break;
    const std::array<uint64_t, kSeats> hands = sampler.Deal(rng);
    Position p = base;
    for (int s = 0; s < kSeats; ++s) p.hands[s] = MaskOfIds(info.choice, hands[s]);
    p.hands[static_cast<size_t>(info.seat)] = own;
    std::array<int8_t, 64> values{};
    solver.SetNodeLimit(solver.nodes() + config.worldNodeCap);
    const Mask moves = solver.SolveMoves(p, values);
    if (solver.aborted()) {
      ++d.abandoned;
      solver.ClearAbort();
      continue;
    }
    for (Mask m = moves; m != 0; m &= m - 1) {
      const int bit = std::countr_zero(m);
      total[static_cast<size_t>(IdOfBit(info.choice, bit))] += sign * values[bit];
    }
    ++d.worlds;
  }
  d.nodes = solver.nodes();

  int best = -1;
  for (uint64_t m = legal; m != 0; m &= m - 1) {
    const int id = std::countr_zero(m);
    if (best < 0 || total[id] > total[best] ||
        (total[id] == total[best] && Weaker(info.choice, id, best))) {
      best = id;
    }
  }
  d.card = best;
  return d;
}

TrumpDecision ChooseTrump(uint64_t firstFive, int hakem, bool variantsAllowed, uint64_t seed,
                          const Config& config) {
  TrumpDecision d;
  firstFive &= kDeck;
  if (hakem < 0 || hakem >= kSeats) hakem = 0;
  // The suit with the most of the five cards, the lower on ties: what a choice has to beat.
  std::array<int, kSuits> count{};
  for (uint64_t m = firstFive; m != 0; m &= m - 1) ++count[SuitOfId(std::countr_zero(m))];
  // Honour points of each suit: ace 4, king 3, queen 2, jack 1.
  std::array<int, kSuits> honours{};
  for (uint64_t m = firstFive; m != 0; m &= m - 1) {
    const int id = std::countr_zero(m);
    honours[SuitOfId(id)] += std::max(0, NumberOfId(id) - 8);
  }
  auto score = [&](int s) {
    switch (config.trumpRule) {
      case 1:
        return 16 * count[s] + honours[s];
      case 2:
        return 4 * count[s] + honours[s];
      default:
        return count[s];
    }
  };
  int longest = 0;
  for (int s = 1; s < kSuits; ++s) {
    if (score(s) > score(longest)) longest = s;
  }
  d.choice = longest;
  // The candidates searched: the no-trump variants when allowed, the other suits when asked.
  std::array<bool, kChoiceCount> candidate{};
  candidate[longest] = true;
  for (int c = 0; c < kChoiceCount; ++c) {
    if (c < kSuits ? config.trumpSearchSuits : variantsAllowed) candidate[c] = true;
  }
  int candidates = 0;
  for (bool on : candidate) candidates += on ? 1 : 0;
  if (candidates == 1) return d;

  // Nothing has been shown yet: the other cards are dealt at random, the hakem's rest with them.
  std::array<int, kSuits * kRanks> unseen{};
  int unseenCount = 0;
  for (uint64_t m = kDeck & ~firstFive; m != 0; m &= m - 1) {
    unseen[unseenCount++] = std::countr_zero(m);
  }

  std::array<long, kChoiceCount> total{};
  Solver& solver = ThreadSolver();
  solver.Clear();
  solver.ResetNodes();
  solver.SetHorizon(config.trumpHorizonTricks);
  Rng rng(seed);
  const int sign = hakem % 2 == 0 ? 1 : -1;
  for (int w = 0; w < config.trumpWorlds; ++w) {
    if (d.worlds >= config.trumpMinWorlds && solver.nodes() >= config.trumpNodeBudget) break;
    if (solver.nodes() >= config.trumpHardNodeBudget) break;
    for (int i = unseenCount - 1; i > 0; --i) std::swap(unseen[i], unseen[rng.Below(i + 1)]);
    std::array<uint64_t, kSeats> hands{};
    hands[static_cast<size_t>(hakem)] = firstFive;
    int next = 0;
    for (int s = 0; s < kSeats; ++s) {
      const int need = kTricksPerHand - std::popcount(hands[s]);
      for (int k = 0; k < need && next < unseenCount; ++k) {
        hands[s] |= uint64_t{1} << unseen[next++];
      }
    }
    // A deal counts only when every candidate was solved in it, so they compare on the same
    // deals.
    std::array<int, kChoiceCount> values{};
    bool solved = true;
    for (int c = 0; c < kChoiceCount && solved; ++c) {
      if (!candidate[c]) continue;
      Position p;
      p.choice = c;
      p.hakem = hakem;
      p.leader = hakem;
      for (int s = 0; s < kSeats; ++s) p.hands[s] = MaskOfIds(c, hands[s]);
      solver.SetNodeLimit(solver.nodes() + config.trumpSolveCap);
      values[c] = sign * solver.Solve(p);
      solved = !solver.aborted();
    }
    solver.ClearAbort();
    if (!solved) {
      ++d.abandoned;
      continue;
    }
    for (int c = 0; c < kChoiceCount; ++c) total[c] += values[c];
    ++d.worlds;
  }
  d.nodes = solver.nodes();
  if (d.worlds == 0) return d;
  // Another choice replaces the longest suit only when clearly better on these deals: with few
  // deals the best-looking of several is mostly the luckiest.
  int best = longest;
  for (int c = 0; c < kChoiceCount; ++c) {
    if (!candidate[c]) continue;
    d.value[c] = static_cast<double>(total[c]) / d.worlds;
    if (c != longest && d.value[c] > d.value[longest] + config.trumpMargin &&
        d.value[c] > d.value[best]) {
      best = c;
    }
  }
  d.choice = best;
  return d;
}

}  // namespace hokm::expert
