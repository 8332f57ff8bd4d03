#include "ai/expert.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#include <utility>

#include "ai/expert_sampler.h"

namespace hokm::expert {
namespace {

constexpr uint64_t SuitIds(int suit) {
  return uint64_t{0x1FFF} << (suit * kCardsPerSuit);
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

// Whether the cards played by each seat are known and fit the rest: together exactly the cards
// gone and on the table, each seat's as many as it has played.
bool PlaysKnown(const PublicInfo& info) {
  uint64_t all = 0;
  const int played = info.team1Tricks + info.team2Tricks;
  for (int s = 0; s < kSeatCount; ++s) {
    const uint64_t m = info.playedBy[static_cast<size_t>(s)];
    if ((all & m) != 0) return false;
    all |= m;
    const int inTrick = (s - info.leader + kSeatCount) % kSeatCount < info.trickCount ? 1 : 0;
    if (std::popcount(m) != played + inTrick) return false;
  }
  return all == (info.gone | TrickIds(info));
}

// C(n, k) for hands of up to 13 cards.
constexpr std::array<std::array<double, kCardsPerSuit + 1>, kCardsPerSuit + 1> MakeBinomials() {
  std::array<std::array<double, kCardsPerSuit + 1>, kCardsPerSuit + 1> c{};
  for (int n = 0; n <= kCardsPerSuit; ++n) {
    c[n][0] = 1;
    for (int k = 1; k <= n; ++k) c[n][k] = c[n - 1][k - 1] + (k <= n - 1 ? c[n - 1][k] : 0);
  }
  return c;
}
constexpr auto kBinomial = MakeBinomials();
constexpr int kFirstCards = 5;

// The chance that the first five of these thirteen cards, dealt in random order, hold more of
// `trump` than of any other suit (a tie shared among the suits tied).
double TrumpChoiceChance(uint64_t dealt, int trump) {
  std::array<int, kSuitCount> n{};
  for (int s = 0; s < kSuitCount; ++s) n[s] = std::popcount(dealt & SuitIds(s));
  double chance = 0;
  for (int k0 = 0; k0 <= std::min(n[0], kFirstCards); ++k0) {
    for (int k1 = 0; k1 <= std::min(n[1], kFirstCards - k0); ++k1) {
      for (int k2 = 0; k2 <= std::min(n[2], kFirstCards - k0 - k1); ++k2) {
        const int k3 = kFirstCards - k0 - k1 - k2;
        if (k3 > n[3]) continue;
        const std::array<int, kSuitCount> k = {k0, k1, k2, k3};
        const int most = std::max({k0, k1, k2, k3});
        if (k[trump] != most) continue;
        int tied = 0;
        for (int v : k) tied += v == most ? 1 : 0;
        chance += kBinomial[n[0]][k0] * kBinomial[n[1]][k1] * kBinomial[n[2]][k2] *
                  kBinomial[n[3]][k3] / tied;
      }
    }
  }
  return chance / kBinomial[kCardsPerSuit][kFirstCards];
}

// The position the seat decides in, without the hands.
Position OpenPosition(const PublicInfo& info) {
  Position p;
  p.choice = info.choice;
  p.hakem = info.hakem;
  p.leader = info.leader;
  p.trickCount = info.trickCount;
  for (int i = 0; i < info.trickCount; ++i) p.trick[i] = info.trick[i];
  p.team1Tricks = info.team1Tricks;
  p.team2Tricks = info.team2Tricks;
  return p;
}

// A recent card of another seat, to be judged in each deal: the position it was played from,
// less the hands, and the cards each seat has played since (that one included); the card as a
// solver bit.
struct PlayCheck {
  Position at;
  std::array<uint64_t, kSeatCount> since{};
  int seat = 0;
  int bit = 0;
};

// The other seats' last `count` cards, the trick in progress included: from the order of play
// when it is known and fits, else from the trick in progress alone.
std::vector<PlayCheck> RecentPlays(const PublicInfo& info, const Position& now, int count) {
  std::vector<PlayCheck> out;
  if (count <= 0) return out;
  const int played = info.team1Tricks + info.team2Tricks;
  const bool ordered = info.plays == kSeatCount * played + info.trickCount &&
                       info.plays <= static_cast<int>(info.order.size());
  if (!ordered) {
    for (int i = now.trickCount - 1; i >= 0 && static_cast<int>(out.size()) < count; --i) {
      const int seat = (now.leader + i) % kSeatCount;
      if (seat == info.seat) continue;
      PlayCheck c;
      c.at = now;
      c.at.trickCount = i;
      for (int j = i; j < now.trickCount; ++j) {
        c.since[static_cast<size_t>((now.leader + j) % kSeatCount)] |= uint64_t{1} << now.trick[j];
      }
      c.seat = seat;
      c.bit = BitOfId(info.choice, now.trick[i]);
      out.push_back(c);
    }
    return out;
  }
  // Replays the order to know each card's seat, its trick's leader and the tricks won before.
  std::array<int, kDeckSize> seatOf{};
  std::array<int, kDeckSize> leaderOf{};
  std::array<int, kDeckSize> t1Of{};
  std::array<int, kDeckSize> t2Of{};
  Position replay;
  replay.choice = info.choice;
  replay.leader = info.hakem;
  for (int j = 0; j < info.plays; ++j) {
    const int id = info.order[static_cast<size_t>(j)];
    if (id < 0 || id >= kDeckSize) return out;
    seatOf[j] = replay.ToPlay();
    leaderOf[j] = replay.leader;
    t1Of[j] = replay.team1Tricks;
    t2Of[j] = replay.team2Tricks;
    replay.Apply(id);
  }
  const int t1 = replay.team1Tricks;
  const int t2 = replay.team2Tricks;
  const int leader = replay.leader;
  if (t1 != info.team1Tricks || t2 != info.team2Tricks || leader != info.leader) return out;
  std::array<uint64_t, kSeatCount> since{};
  for (int j = info.plays - 1; j >= 0 && static_cast<int>(out.size()) < count; --j) {
    const int id = info.order[static_cast<size_t>(j)];
    const int bit = BitOfId(info.choice, id);
    since[static_cast<size_t>(seatOf[j])] |= uint64_t{1} << id;
    if (seatOf[j] == info.seat) continue;
    PlayCheck c;
    c.at = now;
    c.at.leader = leaderOf[j];
    c.at.team1Tricks = t1Of[j];
    c.at.team2Tricks = t2Of[j];
    const int start = j - (j % kSeatCount);
    c.at.trickCount = j - start;
    for (int k = start; k < j; ++k) {
      c.at.trick[k - start] = info.order[static_cast<size_t>(k)];
    }
    c.since = since;
    c.seat = seatOf[j];
    c.bit = bit;
    out.push_back(c);
  }
  return out;
}

// How well the other seats' recent cards fit a deal: each is taken to be one of its seat's best
// in that deal, judged to its trick's end; one worse than the best by more than the margin makes
// the deal less likely by the factor. Leaves the solver's horizon changed.
double PlaysFit(const std::vector<PlayCheck>& checks, const std::array<uint64_t, kSeatCount>& hands,
                Solver& solver, const Config& config) {
  double f = 1;
  for (const PlayCheck& c : checks) {
    Position q = c.at;
    for (int s = 0; s < kSeatCount; ++s) q.hands[s] = hands[s] | c.since[s];
    // A card the seat had to play tells nothing.
    if (std::popcount(q.Legal()) == 1) continue;
    solver.SetHorizon(q.team1Tricks + q.team2Tricks + 1);
    std::array<int8_t, 64> values{};
    const Mask moves = solver.SolveMoves(q, values);
    if (solver.aborted()) break;
    const int sign = c.seat % 2 == 0 ? 1 : -1;
    int best = -kMaxValue;
    for (Mask m = moves; m != 0; m &= m - 1) {
      best = std::max(best, sign * values[std::countr_zero(m)]);
    }
    if (sign * values[c.bit] < best - config.rationalMargin) f *= config.rationalFactor;
  }
  return f;
}

}  // namespace

std::vector<TellingPlay> TellingPlays(const PublicInfo& info, const PlayModel& model) {
  std::vector<TellingPlay> out;
  const int played = info.team1Tricks + info.team2Tricks;
  if (info.plays != kSeatCount * played + info.trickCount) return out;
  uint64_t seen = 0;
  for (int i = 0; i < info.plays; ++i) {
    const int id = info.order[static_cast<size_t>(i)];
    if (id < 0 || id >= kDeckSize || ((seen >> id) & 1) != 0) return out;
    seen |= uint64_t{1} << id;
  }
  if (seen != (info.gone | TrickIds(info))) return out;
  const int trump = TrumpOf(info.choice);
  auto rank = [&](int id) { return RankValue(info.choice, NumberOfId(id)); };
  auto laneBit = [&](int id) { return uint32_t{1} << rank(id); };
  // The ids of `suit` ranked above `r`.
  auto above = [&](int suit, int r) {
    uint64_t m = 0;
    for (int q = r + 1; q < kCardsPerSuit; ++q)
      m |= uint64_t{1} << CardId(suit, NumberOfRank(info.choice, q));
    return m;
  };
  const std::array<double, TellingPlay::kKinds> factors = {
      model.followLow,  model.winCheap, model.winCheapLast, model.ruffLow, model.discardLow,
      model.leadMaster, model.noRuff,   model.thirdWin,     model.lastWin};
  auto add = [&](TellingPlay t, TellingPlay::Kind kind) {
    t.kind = kind;
    t.factor = factors[kind];
    if (t.factor != 1 && t.seat != info.seat && (t.sameJob != 0 || t.passed != 0)) {
      out.push_back(t);
    }
  };
  int leader = info.hakem;
  uint64_t goneBefore = 0;
  std::array<int, kDeckSize> seatOf{};
  for (int start = 0; start < info.plays; start += kSeatCount) {
    const int count = std::min(kSeatCount, info.plays - start);
    const int leadId = info.order[static_cast<size_t>(start)];
    const int lead = SuitOfId(leadId);
    int bestSeat = leader;
    int bestId = leadId;
    seatOf[start] = leader;
    {
      // Leading: the top card left of a side suit is led before anything else.
      TellingPlay t;
      t.seat = leader;
      t.card = leadId;
      uint64_t masters = 0;
      bool drawsTrumps = false;
      for (int s = 0; s < kSuitCount; ++s) {
        int top = -1;
        for (uint64_t m = SuitIds(s) & ~goneBefore; m != 0; m &= m - 1) {
          const int id = std::countr_zero(m);
          if (top < 0 || rank(id) > rank(top)) top = id;
        }
        if (top < 0) continue;
        // A top trump led draws trumps: it tells nothing of the side suits.
        if (s == trump) {
          drawsTrumps = top == leadId;
        } else {
          masters |= uint64_t{1} << top;
        }
      }
      if (!drawsTrumps && ((masters >> leadId) & 1) == 0) {
        t.passed = masters;
        add(t, TellingPlay::kLeadMaster);
      }
      // A card led that is not the top of its suit left is its seat's lowest of the suit.
      if (!drawsTrumps && ((masters >> leadId) & 1) == 0) {
        TellingPlay low;
        low.seat = leader;
        low.card = leadId;
        low.sameJob = laneBit(leadId) - 1;
        for (int r = 0; r < kCardsPerSuit; ++r) {
          if ((goneBefore >> CardId(lead, NumberOfRank(info.choice, r))) & 1) low.gone |= 1u << r;
        }
        add(low, TellingPlay::kLeadLow);
      }
    }
    uint64_t inTrick = uint64_t{1} << bestId;
    for (int k = 1; k < count; ++k) {
      const int id = info.order[static_cast<size_t>(start + k)];
      const int seat = (leader + k) % kSeatCount;
      seatOf[start + k] = seat;
      const int suit = SuitOfId(id);
      const bool bestTrumps = trump >= 0 && SuitOfId(bestId) == trump && lead != trump;
      const bool beats = suit == SuitOfId(bestId) ? rank(id) > rank(bestId)
                                                  : (suit == trump && SuitOfId(bestId) != trump);
      const bool partnerWinning = bestSeat == (seat ^ 2);
      TellingPlay t;
      t.seat = seat;
      t.card = id;
      const uint64_t outOfPlay = goneBefore | inTrick;
      uint32_t goneLane = 0;
      for (int r = 0; r < kCardsPerSuit; ++r) {
        if ((outOfPlay >> CardId(suit, NumberOfRank(info.choice, r))) & 1) goneLane |= 1u << r;
      }
      t.gone = goneLane;
      const uint32_t below = laneBit(id) - 1;
      if (suit == lead && (!beats || partnerWinning)) {
        // Following without taking the trick: the lowest card of the suit.
        t.sameJob = below;
        add(t, TellingPlay::kFollowLow);
        // Losing second in the suit: not holding its top card left.
        if (!beats && k == 1) {
          int top = -1;
          for (uint64_t m = SuitIds(lead) & ~goneBefore & ~inTrick; m != 0; m &= m - 1) {
            const int c = std::countr_zero(m);
            if (top < 0 || rank(c) > rank(top)) top = c;
          }
          if (top >= 0 && rank(top) > rank(bestId)) {
            TellingPlay w = t;
            w.sameJob = 0;
            w.passed = uint64_t{1} << top;
            add(w, TellingPlay::kSecondMaster);
          }
        }
        // Losing third or last in the suit, the partner not winning: nothing of it took the
        // trick.
        if (!beats && !partnerWinning && !bestTrumps && k >= 2) {
          TellingPlay w = t;
          w.sameJob = 0;
          w.passed = above(lead, rank(bestId));
          add(w, k == kSeatCount - 1 ? TellingPlay::kLastWin : TellingPlay::kThirdWin);
        }
      } else if (suit == lead && beats && !bestTrumps) {
        // Taking the trick: the lowest card that still takes it, surely so for the last seat.
        t.sameJob = below & ~((laneBit(bestId) << 1) - 1);
        add(t, k == kSeatCount - 1 ? TellingPlay::kWinCheapLast : TellingPlay::kWinCheap);
        if (k == 2) {
          TellingPlay w = t;
          w.sameJob = 0;
          w.passed = above(lead, rank(id));
          add(w, TellingPlay::kWinHigh);
        }
      } else if (suit != lead && suit == trump && beats && !partnerWinning) {
        // Ruffing: the lowest trump that takes the trick.
        t.sameJob = SuitOfId(bestId) == trump ? below & ~((laneBit(bestId) << 1) - 1) : below;
        add(t, TellingPlay::kRuffLow);
      } else if (suit != lead && suit != trump) {
        // Throwing away: the lowest card of the suit thrown.
        t.sameJob = below;
        add(t, TellingPlay::kDiscardLow);
        // And not ruffing, the partner not winning: no trump that took the trick.
        if (trump >= 0 && !partnerWinning) {
          TellingPlay r = t;
          r.sameJob = 0;
          r.passed = SuitOfId(bestId) == trump ? above(trump, rank(bestId)) : SuitIds(trump);
          add(r, TellingPlay::kNoRuff);
        }
      }
      if (beats) {
        bestSeat = seat;
        bestId = id;
      }
      inTrick |= uint64_t{1} << id;
    }
    goneBefore |= inTrick;
    if (count == kSeatCount) leader = bestSeat;
  }
  // What each seat played after each telling play.
  for (TellingPlay& t : out) {
    bool after = false;
    for (int j = 0; j < info.plays; ++j) {
      const int id = info.order[static_cast<size_t>(j)];
      if (after && seatOf[j] == t.seat) t.later |= uint64_t{1} << id;
      if (id == t.card) after = true;
    }
  }
  return out;
}

double PlayChance(const TellingPlay& t, uint64_t hand, int choice) {
  if (t.passed != 0) return ((hand | t.later) & t.passed) != 0 ? t.factor : 1;
  const int suit = SuitOfId(t.card);
  const uint64_t heldIds = (hand | t.later) & SuitIds(suit);
  uint32_t held = 0;
  for (uint64_t m = heldIds; m != 0; m &= m - 1) {
    held |= 1u << RankValue(choice, NumberOfId(std::countr_zero(m)));
  }
  const uint32_t lower = held & t.sameJob;
  if (lower == 0) return 1;
  const int low = std::countr_zero(lower);
  const int top = RankValue(choice, NumberOfId(t.card));
  const uint32_t between = ((uint32_t{1} << top) - 1) & ~((uint32_t{2} << low) - 1);
  return (between & ~held & ~t.gone) != 0 ? t.factor : 1;
}

bool IsConsistent(const PublicInfo& info) {
  auto seatOk = [](int s) { return s >= 0 && s < kSeatCount; };
  if (!seatOk(info.seat) || !seatOk(info.hakem) || !seatOk(info.leader)) return false;
  if (info.choice < 0 || info.choice >= kChoiceCount) return false;
  if (info.trickCount < 0 || info.trickCount >= kSeatCount) return false;
  if (info.team1Tricks < 0 || info.team2Tricks < 0 || info.team1Tricks >= kTricksToWin ||
      info.team2Tricks >= kTricksToWin) {
    return false;
  }
  if (((info.hand | info.gone) & ~kAllCards) != 0 || (info.hand & info.gone) != 0) return false;
  const int played = info.team1Tricks + info.team2Tricks;
  if (std::popcount(info.gone) != kSeatCount * played) return false;
  if (std::popcount(info.hand) != kTricksPerHand - played) return false;
  uint64_t trick = 0;
  for (int i = 0; i < info.trickCount; ++i) {
    const int id = info.trick[i];
    if (id < 0 || id >= kDeckSize) return false;
    const uint64_t bit = uint64_t{1} << id;
    if (((info.hand | info.gone | trick) & bit) != 0) return false;
    trick |= bit;
  }
  return (info.leader + info.trickCount) % kSeatCount == info.seat;
}

DealFit::DealFit(const PublicInfo& info, const Config& config)
    : choice_(info.choice), hakem_(info.hakem), floor_(config.inferenceFloor) {
  if (config.inference <= 0 || !IsConsistent(info)) return;
  inferTrump_ = PlaysKnown(info) && info.hakem != info.seat && TrumpOf(info.choice) >= 0;
  if (inferTrump_) hakemPlayed_ = info.playedBy[static_cast<size_t>(info.hakem)];
  if (config.inference >= 2) plays_ = TellingPlays(info, config.playModel);
  // The partner's plays read by the model or not.
  if (!config.modelPartner) {
    std::erase_if(plays_, [&](const TellingPlay& t) { return t.seat == (info.seat ^ 2); });
  }
}

double DealFit::operator()(const std::array<uint64_t, kSeatCount>& hands) const {
  double f = 1;
  // The hakem named the trump having seen five of its cards.
  if (inferTrump_) {
    f *= TrumpChoiceChance(hands[static_cast<size_t>(hakem_)] | hakemPlayed_, choice_);
  }
  for (const TellingPlay& t : plays_) {
    f *= PlayChance(t, hands[static_cast<size_t>(t.seat)], choice_);
  }
  return floor_ + (1 - floor_) * f;
}

double RecentPlaysFit(const PublicInfo& info, const std::array<uint64_t, kSeatCount>& hands,
                      const Config& config) {
  if (!IsConsistent(info)) return 1;
  const Position now = OpenPosition(info);
  const std::vector<PlayCheck> checks = RecentPlays(info, now, config.rationalPlays);
  Solver& solver = ThreadSolver();
  solver.Clear();
  solver.ResetNodes();
  solver.SetNodeLimit(~uint64_t{0});
  return PlaysFit(checks, hands, solver, config);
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
  deal.unseen = kAllCards & ~info.hand & ~info.gone & ~TrickIds(info);
  const int played = info.team1Tricks + info.team2Tricks;
  for (int s = 0; s < kSeatCount; ++s) {
    if (s == info.seat) continue;
    const int inTrick = (s - info.leader + kSeatCount) % kSeatCount < info.trickCount ? 1 : 0;
    deal.counts[s] = kTricksPerHand - played - inTrick;
    deal.voids[s] = info.voids[s];
  }
  // A seat that did not follow the lead in this trick has shown a void already.
  for (int i = 1; i < info.trickCount; ++i) {
    const int lead = SuitOfId(info.trick[0]);
    if (SuitOfId(info.trick[i]) != lead) {
      deal.voids[(info.leader + i) % kSeatCount] |= static_cast<uint8_t>(1u << lead);
    }
  }
  Sampler sampler(deal);
  if (!sampler.Feasible()) {
    // Void flags that contradict the counts cannot be honoured; deal without them.
    deal.voids = {};
    sampler = Sampler(deal);
  }

  const Position base = OpenPosition(info);
  const int sign = info.seat % 2 == 0 ? 1 : -1;

  std::array<double, kDeckSize> total{};
  Solver& solver = ThreadSolver();
  solver.Clear();
  solver.ResetNodes();
  const int cardsLeft = kTricksPerHand - played;
  const int horizon =
      cardsLeft <= config.exactCards ? kTricksPerHand : played + config.horizonTricks;
  solver.SetHorizon(horizon);
  const DealFit fit(info, config);
  const std::vector<PlayCheck> checks = config.rationalFactor < 1
                                            ? RecentPlays(info, base, config.rationalPlays)
                                            : std::vector<PlayCheck>{};
  Rng rng(seed);
  for (int w = 0; w < config.worlds && sampler.Feasible(); ++w) {
    if (d.worlds >= config.minWorlds && solver.nodes() >= config.nodeBudget) break;
    if (solver.nodes() >= config.hardNodeBudget) break;
    std::array<uint64_t, kSeatCount> hands = sampler.Deal(rng);
    // Kept in proportion to the fit: the deals solved are drawn by how likely they are.
    for (int t = 1; fit.Active() && t < config.inferenceTries && rng.Unit() >= fit(hands); ++t) {
      hands = sampler.Deal(rng);
    }
    Position p = base;
    p.hands = hands;
    p.hands[static_cast<size_t>(info.seat)] = info.hand;
    solver.SetNodeLimit(solver.nodes() + config.worldNodeCap);
    // How well the recent cards fit the deal weighs it in the average (drawing deals by it
    // instead did worse: the judgement is too often wrong to be trusted whole).
    double weight = 1;
    if (config.shufflePrior) {
      int atHome = 0;
      for (int s = 0; s < kSeatCount; ++s) {
        if (s != info.seat) atHome += std::popcount(hands[s] & SuitIds(s));
      }
      weight = std::pow(kShuffleOwnSuit, atHome);
    }
    if (!checks.empty()) {
      weight *= PlaysFit(checks, p.hands, solver, config);
      solver.SetHorizon(horizon);
    }
    std::array<int8_t, 64> values{};
    const Mask moves = solver.SolveMoves(p, values);
    if (solver.aborted()) {
      ++d.abandoned;
      solver.ClearAbort();
      continue;
    }
    for (Mask m = moves; m != 0; m &= m - 1) {
      const int bit = std::countr_zero(m);
      total[static_cast<size_t>(IdOfBit(info.choice, bit))] += weight * sign * values[bit];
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
  firstFive &= kAllCards;
  if (hakem < 0 || hakem >= kSeatCount) hakem = 0;
  // The suit with the most of the five cards, the lower on ties: what a choice has to beat.
  std::array<int, kSuitCount> count{};
  for (uint64_t m = firstFive; m != 0; m &= m - 1) ++count[SuitOfId(std::countr_zero(m))];
  int longest = 0;
  for (int s = 1; s < kSuitCount; ++s) {
    if (count[s] > count[longest]) longest = s;
  }
  d.choice = longest;
  // The candidates searched: the no-trump variants when allowed, the other suits when asked.
  std::array<bool, kChoiceCount> candidate{};
  candidate[longest] = true;
  for (int c = 0; c < kChoiceCount; ++c) {
    if (c < kSuitCount ? config.trumpSearchSuits : variantsAllowed) candidate[c] = true;
  }
  int candidates = 0;
  for (bool on : candidate) candidates += on ? 1 : 0;
  if (candidates == 1) return d;

  // Nothing has been shown yet: the other cards are dealt at random, the hakem's rest with them.
  std::array<int, kDeckSize> unseen{};
  int unseenCount = 0;
  for (uint64_t m = kAllCards & ~firstFive; m != 0; m &= m - 1) {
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
    std::array<uint64_t, kSeatCount> hands{};
    hands[static_cast<size_t>(hakem)] = firstFive;
    int next = 0;
    for (int s = 0; s < kSeatCount; ++s) {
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
      p.hands = hands;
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
