#include "ai/expert_solver.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstddef>
#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace hokm::expert {
namespace {

constexpr uint64_t SplitMix(uint64_t& x) {
  uint64_t z = (x += 0x9E3779B97F4A7C15ull);
  z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
  z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
  return z ^ (z >> 31);
}

// Hash keys: one per card in each hand, per leader, per trick score, per trump and hakem team.
struct Keys {
  std::array<std::array<uint64_t, 64>, kSeatCount> card{};
  std::array<uint64_t, kSeatCount> leader{};
  std::array<std::array<uint64_t, kTricksToWin + 1>, kTricksToWin + 1> score{};
  std::array<uint64_t, kSuitCount + 1> trump{};
  std::array<uint64_t, 2> hakemTeam{};
};
constexpr Keys MakeKeys() {
  Keys k;
  uint64_t x = 0x5EEDC0DEull;
  for (auto& seat : k.card) {
    for (auto& v : seat) v = SplitMix(x);
  }
  for (auto& v : k.leader) v = SplitMix(x);
  for (auto& row : k.score) {
    for (auto& v : row) v = SplitMix(x);
  }
  for (auto& v : k.trump) v = SplitMix(x);
  for (auto& v : k.hakemTeam) v = SplitMix(x);
  return k;
}
constexpr Keys kKeys = MakeKeys();

// The guess's logit in steps of 1/kLogitScale, up to kLogitSteps either way.
constexpr int kLogitScale = 16;
constexpr int kLogitSteps = 12 * kLogitScale;

constexpr Mask LaneMask(int suit) {
  return kLane << (suit * kLaneBits);
}
// Cards in a 13-bit suit lane.
struct LaneCounts {
  std::array<uint8_t, 1 << kCardsPerSuit> n{};
};
constexpr LaneCounts MakeLaneCounts() {
  LaneCounts c;
  for (int v = 1; v < (1 << kCardsPerSuit); ++v)
    c.n[v] = static_cast<uint8_t>(c.n[v >> 1] + (v & 1));
  return c;
}
constexpr LaneCounts kLaneCounts = MakeLaneCounts();
int LaneLength(Mask hand, int suit) {
  return kLaneCounts.n[(hand >> (suit * kLaneBits)) & kLane];
}

// The bits of `m` at the places of `places`, packed towards the low end.
uint64_t SqueezeSoft(Mask m, Mask places) {
  uint64_t out = 0;
  uint64_t bit = 1;
  for (Mask p = places; p != 0; p &= p - 1, bit <<= 1) {
    if ((m & p & (~p + 1)) != 0) out |= bit;
  }
  return out;
}
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
__attribute__((target("bmi2"))) uint64_t SqueezeBmi2(Mask m, Mask places) {
  return _pext_u64(m, places);
}
// The instruction when the processor has it; the same value either way.
const bool kHasBmi2 = __builtin_cpu_supports("bmi2");
uint64_t Squeeze(Mask m, Mask places) {
  return kHasBmi2 ? SqueezeBmi2(m, places) : SqueezeSoft(m, places);
}
#else
uint64_t Squeeze(Mask m, Mask places) {
  return SqueezeSoft(m, places);
}
#endif

int HighestBit(Mask m) {
  return 63 - std::countl_zero(m);
}
int LowestBit(Mask m) {
  return std::countr_zero(m);
}

// How strongly a card stands in a trick led in `lead`: trumps over the led suit over the rest.
int Strength(int bit, int lead, int trump) {
  const int suit = bit / kLaneBits;
  const int rank = bit % kLaneBits;
  return (suit == trump ? 32 : suit == lead ? 16 : 0) + rank;
}

// The lowest card of each run of own cards that no other present card separates; such cards
// win and lose the same tricks, so one of each run is enough to search.
Mask Representatives(Mask legal, Mask own, Mask present) {
  const Mask others = present & ~own;
  Mask reps = 0;
  for (Mask m = legal; m != 0; m &= m - 1) {
    const int c = LowestBit(m);
    const Mask below = present & LaneMask(c / kLaneBits) & ((Mask{1} << c) - 1);
    if (below == 0 || ((others >> HighestBit(below)) & 1) != 0) reps |= Mask{1} << c;
  }
  return reps;
}

}  // namespace

Mask MaskOfIds(int choice, uint64_t ids) {
  // Naras reverses a suit's thirteen ranks; taknaras keeps the ace and reverses the other twelve.
  static constexpr auto kReversed = [] {
    std::array<uint16_t, 1 << kCardsPerSuit> r{};
    for (int v = 0; v < (1 << kCardsPerSuit); ++v) {
      for (int n = 0; n < kCardsPerSuit; ++n) {
        if ((v >> n) & 1) r[static_cast<size_t>(v)] |= static_cast<uint16_t>(1u << (kTopRank - n));
      }
    }
    return r;
  }();
  const GameType type = GameTypeOfChoice(choice);
  Mask m = 0;
  for (int s = 0; s < kSuitCount; ++s) {
    uint64_t lane = (ids >> (s * kCardsPerSuit)) & kLane;
    if (type == GameType::naras) {
      lane = kReversed[lane];
    } else if (type == GameType::taknaras) {
      const uint64_t ace = uint64_t{1} << kTopRank;
      lane = (lane & ace) | (kReversed[lane & ~ace] >> 1);
    }
    m |= lane << (s * kLaneBits);
  }
  return m;
}

uint64_t IdsOfMask(int choice, Mask m) {
  uint64_t ids = 0;
  for (Mask v = m; v != 0; v &= v - 1) {
    ids |= uint64_t{1} << IdOfBit(choice, std::countr_zero(v));
  }
  return ids;
}

Solver::Solver(int ttBits) {
  table_.resize(size_t{1} << ttBits);
  tableMask_ = (uint64_t{1} << ttBits) - 1;
}

void Solver::Clear() {
  if (++generation_ == 0) {
    std::fill(table_.begin(), table_.end(), Entry{});
    generation_ = 1;
  }
}

void Solver::Load(const Position& p) {
  for (int s = 0; s < kSeatCount; ++s) hands_[s] = MaskOfIds(p.choice, p.hands[s]);
  choice_ = p.choice;
  trump_ = TrumpOf(p.choice);
  hakemTeam1_ = (p.hakem % 2 == 0) ? 1 : 0;
  leader_ = p.leader;
  a_ = p.team1Tricks;
  b_ = p.team2Tricks;
  baseKey_ = kKeys.trump[static_cast<size_t>(trump_ < 0 ? kSuitCount : trump_)] ^
             kKeys.hakemTeam[static_cast<size_t>(hakemTeam1_)];
  count_ = 0;
  for (int i = 0; i < p.trickCount; ++i) {
    const int bit = BitOfId(p.choice, p.trick[static_cast<size_t>(i)]);
    trick_[i] = bit;
    const int strength = Strength(bit, trick_[0] / kLaneBits, trump_);
    const int seat = (leader_ + i) % kSeatCount;
    if (i == 0 || strength > winStrength_[i - 1]) {
      winSeat_[i] = seat;
      winStrength_[i] = strength;
    } else {
      winSeat_[i] = winSeat_[i - 1];
      winStrength_[i] = winStrength_[i - 1];
    }
    ++count_;
  }
}

void Solver::Play(int seat, int bit) {
  hands_[seat] &= ~(Mask{1} << bit);
  trick_[count_] = bit;
  const int strength = Strength(bit, trick_[0] / kLaneBits, trump_);
  if (count_ == 0 || strength > winStrength_[count_ - 1]) {
    winSeat_[count_] = seat;
    winStrength_[count_] = strength;
  } else {
    winSeat_[count_] = winSeat_[count_ - 1];
    winStrength_[count_] = winStrength_[count_ - 1];
  }
  ++count_;
}

void Solver::Unplay(int seat, int bit) {
  --count_;
  hands_[seat] |= Mask{1} << bit;
}

int Solver::ShutOutPoints(bool team1Wins) const {
  // A shut-out won by the hakem's team is worth 2, one of the hakem's team 3.
  return ((team1Wins == (hakemTeam1_ == 1)) ? 2 : 3) * kUnit;
}

int Solver::TerminalValue() const {
  if (a_ >= kTricksToWin) return b_ == 0 ? ShutOutPoints(true) : kUnit;
  return a_ == 0 ? -ShutOutPoints(false) : -kUnit;
}

GuessTerms GuessTermsOf(const std::array<Mask, kSeatCount>& hands, int trump, int leader, int a,
                        int b) {
  // Likely winners, in tenths of a trick: the top three cards of each suit, each counting when
  // its holder has enough cards to keep it until the higher ones have fallen, less when an
  // opponent can ruff it; long trumps count for the ruffs they make. Tricks no likely winner
  // claims go half to each side.
  std::array<int, 2> winners{};
  std::array<int, 2> trumps{};
  // Per seat its side suits without a card, and the team holding each suit's top card.
  std::array<int, kSeatCount> voidSides{};
  std::array<int, kSeatCount> trumpsOf{};
  int topTrump = 0;
  int topSide = 0;
  const Mask all = hands[0] | hands[1] | hands[2] | hands[3];
  // Per seat whether it holds a trump, to ruff the suits it is void in.
  std::array<bool, kSeatCount> hasTrump{};
  if (trump >= 0) {
    for (int seat = 0; seat < kSeatCount; ++seat)
      hasTrump[seat] = (hands[seat] & LaneMask(trump)) != 0;
  }
  for (int s = 0; s < kSuitCount; ++s) {
    Mask present = all & LaneMask(s);
    const bool side = trump >= 0 && s != trump;
    if (present == 0) {
      if (side) {
        for (int& v : voidSides) ++v;
      }
      continue;
    }
    std::array<int, kSeatCount> length{};
    for (int seat = 0; seat < kSeatCount; ++seat) {
      length[seat] = LaneLength(hands[seat], s);
      if (side && length[seat] == 0) ++voidSides[seat];
    }
    for (int i = 0; i < 3 && present != 0; ++i) {
      const int bit = HighestBit(present);
      present &= ~(Mask{1} << bit);
      const int holder = static_cast<int>(((hands[1] >> bit) & 1) | (((hands[2] >> bit) & 1) << 1) |
                                          (((hands[3] >> bit) & 1) * 3));
      if (i == 0) {
        const int team = holder % 2 == 0 ? 1 : -1;
        if (s == trump) {
          topTrump = team;
        } else {
          topSide += team;
        }
      }
      if (length[holder] < i + 1) continue;
      int v = 10;
      if (side) {
        const int o1 = (holder + 1) % kSeatCount;
        const int o2 = (holder + 3) % kSeatCount;
        if ((length[o1] == 0 && hasTrump[o1]) || (length[o2] == 0 && hasTrump[o2])) v = 4;
      }
      winners[holder % 2] += v;
    }
    if (s == trump) {
      for (int seat = 0; seat < kSeatCount; ++seat) {
        winners[seat % 2] += 5 * std::max(0, length[seat] - 3);
        trumps[seat % 2] += length[seat];
        trumpsOf[seat] = length[seat];
      }
    }
  }
  int ruffs = 0;
  for (int seat = 0; seat < kSeatCount; ++seat) {
    ruffs += (seat % 2 == 0 ? 1 : -1) * std::min(voidSides[seat], trumpsOf[seat]);
  }
  int left = 0;
  for (int s = 0; s < kSuitCount; ++s) left += LaneLength(hands[leader], s);
  left *= 10;
  const int sum = winners[0] + winners[1];
  const int mine = sum <= left ? winners[0] + (left - sum) / 2 : left * winners[0] / sum;
  GuessTerms t;
  t.need1 = static_cast<float>(10 * (kTricksToWin - a) - mine) / 10;
  t.need2 = static_cast<float>(10 * (kTricksToWin - b) - (left - mine)) / 10;
  t.trumps = static_cast<float>(trumps[0] - trumps[1]);
  t.lead = leader % 2 == 0 ? 1.0f : -1.0f;
  t.ruffs = static_cast<float>(ruffs);
  t.topTrump = static_cast<float>(topTrump);
  t.topSide = static_cast<float>(topSide);
  return t;
}

float GuessLogit(const GuessTerms& t) {
  return kGuessWeights[0] + kGuessWeights[1] * t.need1 + kGuessWeights[2] * t.need2 +
         kGuessWeights[3] * t.trumps + kGuessWeights[4] * t.lead + kGuessWeights[5] * t.ruffs +
         kGuessWeights[6] * t.topTrump + kGuessWeights[7] * t.topSide;
}

int Solver::Evaluate() const {
  // The chance of team 1 winning the hand by the fitted guess, mapped onto the guesses' range.
  static const auto kByLogit = [] {
    std::array<int8_t, 2 * kLogitSteps + 1> t{};
    for (int i = -kLogitSteps; i <= kLogitSteps; ++i) {
      const double z = static_cast<double>(i) / kLogitScale;
      t[static_cast<size_t>(i + kLogitSteps)] =
          static_cast<int8_t>(std::lround((kUnit - 1) * std::tanh(z / 2)));
    }
    return t;
  }();
  const float z = GuessLogit(GuessTermsOf(hands_, trump_, leader_, a_, b_));
  const int i =
      std::clamp(static_cast<int>(std::lround(z * kLogitScale)), -kLogitSteps, kLogitSteps);
  return kByLogit[static_cast<size_t>(i + kLogitSteps)];
}

int Solver::GenerateMoves(int seat, int ttMove, int* out) const {
  const Mask hand = hands_[seat];
  Mask legal = hand;
  int lead = -1;
  Mask present = hands_[0] | hands_[1] | hands_[2] | hands_[3];
  for (int i = 0; i < count_; ++i) present |= Mask{1} << trick_[i];
  if (count_ > 0) {
    lead = trick_[0] / kLaneBits;
    const Mask follow = hand & LaneMask(lead);
    if (follow != 0) legal = follow;
  }
  const Mask reps = Representatives(legal, hand, present);
  const int partner = seat ^ 2;
  const bool partnerWinning = count_ > 0 && winSeat_[count_ - 1] == partner;
  const int toBeat = count_ > 0 ? winStrength_[count_ - 1] : -1;
  const Mask others = present & ~hand;

  int scores[kCardsPerSuit * kSuitCount];
  int n = 0;
  for (Mask m = reps; m != 0; m &= m - 1) {
    const int c = LowestBit(m);
    const int suit = c / kLaneBits;
    const int rank = c % kLaneBits;
    int score;
    if (count_ == 0) {
      const Mask otherLane = others & LaneMask(suit);
      if ((otherLane >> (c + 1)) == 0) {
        // Our run is on top of the suit.
        score = 200 + (suit == trump_ ? 10 : 0);
      } else if ((hands_[partner] >> HighestBit(otherLane)) & 1) {
        score = 150 - rank;
      } else {
        score = 100 - rank;
      }
    } else {
      const int strength = Strength(c, lead, trump_);
      if (partnerWinning) {
        score = (suit == trump_ && suit != lead ? 0 : 100) - rank;
      } else if (strength > toBeat) {
        score = 200 - rank;
      } else {
        score = (suit == trump_ && suit != lead ? 0 : 100) - rank;
      }
    }
    if (c == ttMove) score = 1000;
    // Insertion by score, best first.
    int j = n++;
    while (j > 0 && scores[j - 1] < score) {
      scores[j] = scores[j - 1];
      out[j] = out[j - 1];
      --j;
    }
    scores[j] = score;
    out[j] = c;
  }
  return n;
}

int Solver::PlayAndSearch(int seat, int bit, int alpha, int beta) {
  Play(seat, bit);
  int v;
  if (count_ == kSeatCount) {
    // The trick is complete: its winner leads the next; the deeper search reuses the trick
    // arrays, so they are kept here.
    const int winner = winSeat_[kSeatCount - 1];
    const auto trick = trick_;
    const auto winSeat = winSeat_;
    const auto winStrength = winStrength_;
    const int leader = leader_;
    const int a = a_;
    const int b = b_;
    if (winner % 2 == 0) {
      ++a_;
    } else {
      ++b_;
    }
    leader_ = winner;
    count_ = 0;
    v = Search(alpha, beta);
    count_ = kSeatCount;
    leader_ = leader;
    a_ = a;
    b_ = b;
    trick_ = trick;
    winSeat_ = winSeat;
    winStrength_ = winStrength;
  } else {
    v = Search(alpha, beta);
  }
  Unplay(seat, bit);
  return v;
}

uint64_t Solver::RelativeKey() const {
  // Only the order of the cards still held matters, not which cards have gone: each seat's
  // hand is read with the gone cards squeezed out, and the suits told apart by their lengths.
  const Mask all = hands_[0] | hands_[1] | hands_[2] | hands_[3];
  uint64_t lengths = 0;
  for (int s = 0; s < kSuitCount; ++s) lengths = (lengths << 4) | LaneLength(all, s);
  uint64_t x = lengths * 0xD1B54A32D192ED03ull;
  for (int seat = 1; seat < kSeatCount; ++seat) {
    uint64_t v = Squeeze(hands_[seat], all) ^ x;
    x = SplitMix(v);
  }
  return baseKey_ ^ x;
}

int Solver::QuickTricks(int leader) const {
  const Mask mine = hands_[leader];
  const Mask partner = hands_[leader ^ 2];
  const Mask opp1 = hands_[(leader + 1) % kSeatCount];
  const Mask opp2 = hands_[(leader + 3) % kSeatCount];
  const Mask trumpLane = trump_ >= 0 ? LaneMask(trump_) : 0;
  // An opponent with a trump can ruff a side suit once it has none left of it.
  const bool ruff1 = (opp1 & trumpLane) != 0;
  const bool ruff2 = (opp2 & trumpLane) != 0;
  // A partner holding nothing but trumps would ruff our winners and take the lead away.
  const bool partnerOnlyTrumps = trump_ >= 0 && partner != 0 && (partner & ~trumpLane) == 0;
  int total = 0;
  for (int s = 0; s < kSuitCount; ++s) {
    const int length = LaneLength(mine, s);
    if (length == 0) continue;
    const Mask others = (partner | opp1 | opp2) & LaneMask(s);
    // Our cards above every other card of the suit win whatever the others do.
    int top = length;
    if (others != 0)
      top = kLaneCounts.n[((mine & LaneMask(s)) >> (HighestBit(others) + 1)) & kLane];
    const int longest =
        std::max({LaneLength(partner, s), LaneLength(opp1, s), LaneLength(opp2, s)});
    int w = longest <= top ? length : top;
    if (s != trump_ && trump_ >= 0) {
      if (partnerOnlyTrumps) w = 0;
      if (ruff1) w = std::min(w, LaneLength(opp1, s));
      if (ruff2) w = std::min(w, LaneLength(opp2, s));
    }
    total += w;
  }
  return total;
}

int Solver::Search(int alpha, int beta) {
  if (++nodes_ >= nodeLimit_) aborted_ = true;
  if (aborted_) return 0;
  const int seat = (leader_ + count_) % kSeatCount;
  Entry* entry = nullptr;
  uint64_t key = 0;
  int lo = -kMaxValue;
  int hi = kMaxValue;
  int ttMove = -1;
  if (count_ == 0) {
    if (a_ >= kTricksToWin || b_ >= kTricksToWin) return TerminalValue();
    // A team that has a trick can no longer be shut out.
    lo = a_ > 0 ? -kUnit : -ShutOutPoints(false);
    hi = b_ > 0 ? kUnit : ShutOutPoints(true);
    // Positions at the horizon are guessed, never stored: they need no key.
    const bool atHorizon = a_ + b_ >= horizon_;
    if (!atHorizon) {
      key = RelativeKey() ^ kKeys.leader[leader_] ^ kKeys.score[a_][b_] ^
            (static_cast<uint64_t>(horizon_) * 0xD6E8FEB86659FD93ull);
      entry = &table_[key & tableMask_];
      if (entry->key == key && entry->generation == generation_) {
        lo = std::max(lo, static_cast<int>(entry->lo));
        hi = std::min(hi, static_cast<int>(entry->hi));
        ttMove = entry->move;
        if (ttMove >= 0 && ((hands_[seat] >> ttMove) & 1) == 0) ttMove = -1;
      }
    }
    // Tricks the leader's side takes in a row whatever the others do.
    const int quick = QuickTricks(leader_);
    if (leader_ % 2 == 0) {
      if (a_ + quick >= kTricksToWin) {
        if (b_ == 0) return ShutOutPoints(true);
        lo = std::max(lo, kUnit);
      }
    } else if (b_ + quick >= kTricksToWin) {
      if (a_ == 0) return -ShutOutPoints(false);
      hi = std::min(hi, -kUnit);
    }
    if (lo >= hi || lo >= beta) return lo;
    if (atHorizon) return std::clamp(Evaluate(), lo, hi);
    if (hi <= alpha) return hi;
    alpha = std::max(alpha, lo);
    beta = std::min(beta, hi);
  }
  const int alpha0 = alpha;
  const int beta0 = beta;

  int moves[kCardsPerSuit];
  const int n = GenerateMoves(seat, ttMove, moves);
  const bool team1 = (seat % 2) == 0;
  int best = team1 ? -kMaxValue - 1 : kMaxValue + 1;
  int bestMove = moves[0];
  for (int i = 0; i < n; ++i) {
    const int bit = moves[i];
    const int v = PlayAndSearch(seat, bit, alpha, beta);
    if (team1) {
      if (v > best) {
        best = v;
        bestMove = bit;
        alpha = std::max(alpha, v);
      }
    } else if (v < best) {
      best = v;
      bestMove = bit;
      beta = std::min(beta, v);
    }
    if (alpha >= beta) break;
  }

  if (entry != nullptr && !aborted_) {
    Entry e;
    e.key = key;
    e.generation = generation_;
    e.move = static_cast<int8_t>(bestMove);
    if (best <= alpha0) {
      e.lo = static_cast<int8_t>(lo);
      e.hi = static_cast<int8_t>(best);
    } else if (best >= beta0) {
      e.lo = static_cast<int8_t>(best);
      e.hi = static_cast<int8_t>(hi);
    } else {
      e.lo = e.hi = static_cast<int8_t>(best);
    }
    *entry = e;
  }
  return best;
}

template <typename Probe>
int Solver::ByProbes(Probe probe) {
  // Null-window probes from the middle outwards: most hands are decided by who wins, and the
  // shut-out values need asking only when the win is known.
  if (horizon_ < kTricksPerHand) return probe(-kMaxValue - 1, kMaxValue + 1);
  int lo = -kMaxValue;
  int hi = kMaxValue;
  const int r = probe(0, 1);
  if (r >= 1) {
    lo = r;
  } else {
    hi = std::min(r, -kUnit);
  }
  while (lo < hi && !aborted_) {
    if (lo >= 1) {
      const int t = probe(lo, lo + 1);
      if (t > lo) {
        lo = t;
      } else {
        hi = lo;
      }
    } else {
      const int t = probe(hi - 1, hi);
      if (t < hi) {
        hi = t;
      } else {
        lo = hi;
      }
    }
  }
  return lo;
}

int Solver::Solve(const Position& p) {
  Load(p);
  if (count_ == 0 && (a_ >= kTricksToWin || b_ >= kTricksToWin)) return TerminalValue();
  return ByProbes([this](int alpha, int beta) { return Search(alpha, beta); });
}

int Solver::SolveWindow(const Position& p, int alpha, int beta) {
  Load(p);
  if (count_ == 0 && (a_ >= kTricksToWin || b_ >= kTricksToWin)) return TerminalValue();
  return Search(alpha, beta);
}

Mask Solver::SolveMoves(const Position& p, std::array<int8_t, 64>& values) {
  Load(p);
  const int seat = p.ToPlay();
  const Mask legal = MaskOfIds(p.choice, p.Legal());
  Mask present = hands_[0] | hands_[1] | hands_[2] | hands_[3];
  for (int i = 0; i < count_; ++i) present |= Mask{1} << trick_[i];
  const Mask reps = Representatives(legal, hands_[seat], present);
  for (Mask m = reps; m != 0; m &= m - 1) {
    const int bit = LowestBit(m);
    const int v = ByProbes(
        [this, seat, bit](int alpha, int beta) { return PlayAndSearch(seat, bit, alpha, beta); });
    values[static_cast<size_t>(bit)] = static_cast<int8_t>(v);
  }
  // A card shares the value of the lowest card of its run.
  for (Mask m = legal & ~reps; m != 0; m &= m - 1) {
    const int bit = LowestBit(m);
    const Mask below = reps & LaneMask(bit / kLaneBits) & ((Mask{1} << bit) - 1);
    values[static_cast<size_t>(bit)] = values[static_cast<size_t>(HighestBit(below))];
  }
  return legal;
}

}  // namespace hokm::expert
