#include "ai/hand_review.h"

#include <algorithm>
#include <array>
#include <bit>
#include <optional>

#include "ai/expert_hand.h"
#include "ai/expert_solver.h"
#include "ai/expert_table.h"

namespace hokm::review {

namespace {

using expert::OpenHand;
using expert::Solver;

// The bounded search rarely needs a tenth of this; past it the next trick alone is judged.
constexpr uint64_t kEstimateNodes = 3000000;
constexpr int kTableBits = 18;

int Team1Tricks(const OpenHand& h) {
  return h.team1Tricks() >= kTricksToWin ? kTricksPerHand - h.team2Tricks() : h.team1Tricks();
}

class Questions {
 public:
  explicit Questions(const ReviewConfig& config) : config_(config), solver_(kTableBits) {}

  bool cancelled() const {
    return config_.cancel != nullptr && config_.cancel->load(std::memory_order_relaxed);
  }
  uint64_t nodes() const { return nodes_; }

  // Whether team 1 ends with at least `k` of thirteen from `h` under best play: 1 yes, 0 no,
  // -1 when the exact search ran out of its budget. The question is the solver's own (which
  // side reaches seven first) with the tricks each side still needs moved: k <= 7 asks for k
  // tricks before the other side's seventh, k >= 7 for seven before its (14 - k)-th.
  int Reaches(const OpenHand& h, int k) {
    const int a = h.team1Tricks();
    const int b = h.team2Tricks();
    const int need1 = k <= kTricksToWin ? k - a : kTricksToWin - a;
    const int need2 = k <= kTricksToWin ? kTricksToWin - b : 2 * kTricksToWin - k - b;
    if (need1 <= 0) return 1;
    if (need2 <= 0) return 0;
    Position q = h.Open();
    q.team1Tricks = kTricksToWin - need1;
    q.team2Tricks = kTricksToWin - need2;
    const uint64_t left = config_.handNodes > exactSpent_ ? config_.handNodes - exactSpent_ : 0;
    if (left == 0) return -1;
    solver_.SetHorizon(kTricksPerHand);
    solver_.ResetNodes();
    solver_.SetNodeLimit(std::min(config_.probeNodes, left));
    const int v = solver_.SolveWindow(q, 0, 1);
    nodes_ += solver_.nodes();
    exactSpent_ += solver_.nodes();
    if (solver_.aborted()) {
      solver_.ClearAbort();
      return -1;
    }
    return v >= 1 ? 1 : 0;
  }

  // The bounded search's guess at every legal card of the seat to play in `h`, in the solver's
  // units (1/16 of a point, team 1's), by natural id; the cards judged, none when even the next
  // trick alone was too large.
  uint64_t Guesses(const OpenHand& h, std::array<int, kDeckSize>& out) {
    const Position p = h.Open();
    const int played = p.team1Tricks + p.team2Tricks;
    std::array<int8_t, 64> values{};
    for (const int ahead : {config_.estimateTricks, 1}) {
      solver_.SetHorizon(played + ahead);
      solver_.ResetNodes();
      solver_.SetNodeLimit(kEstimateNodes);
      const expert::Mask legal = solver_.SolveMoves(p, values);
      nodes_ += solver_.nodes();
      if (solver_.aborted()) {
        solver_.ClearAbort();
        continue;
      }
      uint64_t ids = 0;
      for (expert::Mask m = legal; m != 0; m &= m - 1) {
        const int bit = std::countr_zero(m);
        const int id = expert::IdOfBit(p.choice, bit);
        out[static_cast<size_t>(id)] = values[static_cast<size_t>(bit)];
        ids |= uint64_t{1} << id;
      }
      return ids;
    }
    return 0;
  }

  // Team 1's tricks of thirteen from `h`, asked first around `hint`; nothing when the exact
  // search ran out.
  std::optional<int> Value(const OpenHand& h, int hint) {
    if (h.Done()) return Team1Tricks(h);
    int lo = h.team1Tricks();
    int hi = kTricksPerHand - h.team2Tricks();
    hint = std::clamp(hint, lo, hi);
    // Most cards change nothing: the value next to the known one is asked first.
    const auto ask = [&](int k) { return Reaches(h, k); };
    int r = ask(hint);
    if (r < 0) return std::nullopt;
    if (r == 1) {
      lo = hint;
      if (hint < hi) {
        r = ask(hint + 1);
        if (r < 0) return std::nullopt;
        if (r == 0) return hint;
        lo = hint + 1;
      }
    } else {
      hi = hint - 1;
    }
    while (lo < hi) {
      const int mid = (lo + hi + 1) / 2;
      r = ask(mid);
      if (r < 0) return std::nullopt;
      if (r == 1)
        lo = mid;
      else
        hi = mid - 1;
    }
    return lo;
  }

 private:
  const ReviewConfig& config_;
  Solver solver_;
  uint64_t nodes_ = 0;
  uint64_t exactSpent_ = 0;
};

// The cards of `legal` that take and lose the same tricks as `card`: of its suit, with no card
// of another seat, held or on the table, between them.
uint64_t SameAs(int card, uint64_t legal, uint64_t others, int choice) {
  const int suit = SuitOfId(card);
  const int rank = RankValue(choice, NumberOfId(card));
  uint64_t out = 0;
  for (uint64_t m = legal; m != 0; m &= m - 1) {
    const int c = std::countr_zero(m);
    if (SuitOfId(c) != suit) continue;
    const int r = RankValue(choice, NumberOfId(c));
    bool apart = false;
    for (int x = std::min(r, rank) + 1; x < std::max(r, rank) && !apart; ++x) {
      apart = ((others >> CardId(suit, expert::NumberOfRank(choice, x))) & 1) != 0;
    }
    if (!apart) out |= uint64_t{1} << c;
  }
  return out;
}

// The cards of the seat to play in `h` that are as good as the best, `best` being team 1's tricks
// of thirteen from there under best play; false when an exact question ran out of its budget.
bool Judge(Questions& q, const OpenHand& h, CardNote& c, int choice, int best) {
  const bool team1 = c.seat % 2 == 0;
  const expert::PublicInfo seen = h.View(c.seat);
  uint64_t others = 0;
  for (int s = 0; s < kSeatCount; ++s) {
    if (s != c.seat) others |= h.hands()[static_cast<size_t>(s)];
  }
  for (int t = 0; t < seen.trickCount; ++t) others |= uint64_t{1} << seen.trick[t];
  const uint64_t played = SameAs(c.card, c.legal, others, choice);
  c.before = best;
  c.best = c.after == best ? played : 0;
  for (uint64_t left = c.legal & ~played; left != 0;) {
    const int rep = std::countr_zero(left);
    const uint64_t same = SameAs(rep, left, others, choice);
    left &= ~same;
    OpenHand next = h;
    next.Play(rep);
    // Team 1 is as well off as at best with `best` or more; team 2 with `best` or less.
    const int k = team1 ? best : best + 1;
    const int yes = next.Done() ? (Team1Tricks(next) >= k ? 1 : 0) : q.Reaches(next, k);
    if (yes < 0) return false;
    if ((yes == 1) == team1) c.best |= same;
  }
  c.tricksCost = std::max(0, (team1 ? 1 : -1) * (c.before - c.after));
  return true;
}

// The bounded search's judgement of a card: the cards its guess puts within a small margin of
// the best are the best, and a card outside them costs a trick, as far as the guess can tell
// (not how many). The points are the side the guess favours, before and after the card.
void Estimate(Questions& q, const OpenHand& h, CardNote& c) {
  constexpr int kMargin = 2;
  const int sign = c.seat % 2 == 0 ? 1 : -1;
  std::array<int, kDeckSize> guess{};
  const uint64_t judged = q.Guesses(h, guess) & c.legal;
  c.best = uint64_t{1} << c.card;
  c.tricksCost = 0;
  c.pointsBefore = c.pointsAfter = 0;
  if (((judged >> c.card) & 1) == 0) return;
  int top = -expert::kMaxValue - 1;
  for (uint64_t m = judged; m != 0; m &= m - 1)
    top = std::max(top, sign * guess[std::countr_zero(m)]);
  c.best = 0;
  for (uint64_t m = judged; m != 0; m &= m - 1) {
    const int id = std::countr_zero(m);
    if (sign * guess[static_cast<size_t>(id)] >= top - kMargin) c.best |= uint64_t{1} << id;
  }
  c.tricksCost = ((c.best >> c.card) & 1) != 0 ? 0 : 1;
  c.pointsBefore = sign * top > 0 ? 1 : -1;
  c.pointsAfter = guess[static_cast<size_t>(c.card)] > 0 ? 1 : -1;
}

bool StartFits(const ReviewStart& s, std::string& error) {
  auto seatOk = [](int v) { return v >= 0 && v < kSeatCount; };
  if (!seatOk(s.hakem) || !seatOk(s.leader) || s.choice < 0 || s.choice >= kChoiceCount) {
    error = "the hakem, leader or trump is out of range";
    return false;
  }
  if (s.team1Tricks < 0 || s.team2Tricks < 0 || s.team1Tricks >= kTricksToWin ||
      s.team2Tricks >= kTricksToWin) {
    error = "the tricks taken are out of range";
    return false;
  }
  const int held = kTricksPerHand - s.team1Tricks - s.team2Tricks;
  uint64_t all = 0;
  for (uint64_t h : s.hands) {
    if ((h & ~kAllCards) != 0 || (all & h) != 0 || std::popcount(h) != held) {
      error = "the hands are not " + std::to_string(held) + " distinct cards each";
      return false;
    }
    all |= h;
  }
  return true;
}

}  // namespace

int PointsOfTricks(int tricks, int hakem) {
  Position p;
  p.hakem = hakem;
  p.team1Tricks = tricks;
  p.team2Tricks = kTricksPerHand - tricks;
  return p.Points();
}

HandReview ReviewHand(const ReviewStart& start, const std::vector<int>& plays,
                      const ReviewConfig& config) {
  HandReview r;
  if (!StartFits(start, r.error)) {
    r.ok = false;
    return r;
  }
  // Every position of the hand, before each card and after the last.
  std::vector<OpenHand> at;
  at.reserve(plays.size() + 1);
  at.push_back(OpenHand::Ending(start.hands, start.choice, start.hakem, start.leader,
                                start.team1Tricks, start.team2Tricks));
  for (size_t i = 0; i < plays.size(); ++i) {
    OpenHand next = at.back();
    if (next.Done()) {
      r.ok = false;
      r.error = "card " + std::to_string(i + 1) + " comes after the hand was decided";
      return r;
    }
    if (!next.Play(plays[i])) {
      r.ok = false;
      r.error = "card " + std::to_string(i + 1) + " is not one its seat could play";
      return r;
    }
    at.push_back(next);
  }
  // Cards gone before the start, for what a seat knows.
  uint64_t goneBefore = kAllCards;
  for (uint64_t h : start.hands) goneBefore &= ~h;

  Questions q(config);
  const size_t n = plays.size();
  std::vector<int> value(n + 1, 0);
  std::vector<bool> estimated(n + 1, false);
  // From the end backwards: the late positions are cheap and exact, and once one is too large
  // for its budget every earlier one is too.
  bool exact = true;
  for (size_t k = n + 1; k-- > 0;) {
    if (q.cancelled()) {
      r.cancelled = true;
      return r;
    }
    const int hint = k < n ? value[k + 1] : kTricksToWin;
    if (exact) {
      if (const std::optional<int> v = q.Value(at[k], hint)) {
        value[k] = *v;
        continue;
      }
      exact = false;
    }
    estimated[k] = true;
  }

  // The best the seat to play before card i can be sure of: its side's best of the two values.
  const auto best = [&](size_t i) {
    return at[i].ToPlay() % 2 == 0 ? std::max(value[i], value[i + 1])
                                   : std::min(value[i], value[i + 1]);
  };
  int worstCost = 0;
  for (size_t i = 0; i < n; ++i) {
    if (q.cancelled()) {
      r.cancelled = true;
      return r;
    }
    const OpenHand& h = at[i];
    CardNote c;
    c.seat = h.ToPlay();
    c.card = plays[i];
    c.trick = h.team1Tricks() + h.team2Tricks();
    c.legal = h.Legal();
    c.before = value[i];
    c.after = value[i + 1];
    c.reviewed = ((config.seats >> c.seat) & 1) != 0;
    if (!c.reviewed) {
      r.cards.push_back(c);
      continue;
    }
    const int sign = c.seat % 2 == 0 ? 1 : -1;
    c.estimate = estimated[i] || estimated[i + 1];
    const expert::PublicInfo seen = h.View(c.seat);
    if (!c.estimate && !Judge(q, h, c, start.choice, best(i))) c.estimate = true;
    if (c.estimate) Estimate(q, h, c);
    c.pointsBefore = c.estimate ? c.pointsBefore : PointsOfTricks(c.before, start.hakem);
    c.pointsAfter = c.estimate ? c.pointsAfter : PointsOfTricks(c.after, start.hakem);
    c.pointsCost = sign * (c.pointsBefore - c.pointsAfter);
    if (config.askExpert) {
      if (std::popcount(c.legal) == 1) {
        c.expert = c.card;
      } else {
        expert::PublicInfo v = seen;
        v.gone |= goneBefore;
        c.expert = expert::ChooseCard(v, SuggestionSeed(v), config.expert).card;
      }
    }
    if (c.estimate) ++r.estimates;
    if (c.seat == 0) {
      r.humanCost += c.tricksCost;
      if (c.tricksCost > worstCost) {
        worstCost = c.tricksCost;
        r.worst = static_cast<int>(r.cards.size());
      }
    } else if (c.seat == 2) {
      r.partnerCost += c.tricksCost;
    }
    r.cards.push_back(c);
  }
  r.nodes = q.nodes();
  return r;
}

std::string CardText(int id) {
  static constexpr const char* kNumbers[kCardsPerSuit] = {"2", "3",  "4", "5", "6", "7", "8",
                                                          "9", "10", "J", "Q", "K", "A"};
  static constexpr const char* kSuitSigns[kSuitCount] = {"♥", "♠", "♦", "♣"};
  if (id < 0 || id >= kDeckSize) return "-";
  return std::string(kNumbers[NumberOfId(id)]) + kSuitSigns[SuitOfId(id)];
}

std::string CardsText(uint64_t ids, int choice) {
  std::string out;
  for (int suit = 0; suit < kSuitCount; ++suit) {
    for (int rank = kCardsPerSuit - 1; rank >= 0; --rank) {
      const int id = CardId(suit, expert::NumberOfRank(choice, rank));
      if (((ids >> id) & 1) == 0) continue;
      if (!out.empty()) out += ' ';
      out += CardText(id);
    }
  }
  return out;
}

}  // namespace hokm::review
