#pragma once
// The Expert level: it sees what a player at the table sees and no more. For each decision it
// deals the unseen cards in many ways consistent with what has been shown, solves every such
// deal open-handed and plays the card that scores best on average. Its decisions are functions
// of the public information and a seed only.
#include <array>
#include <cstdint>
#include <vector>

#include "ai/expert_solver.h"

namespace hokm::expert {

// Everything a seat at the table may know when it is to play. Cards are natural ids
// (13 * suit + number), sets of them 52-bit masks.
struct PublicInfo {
  // The seat deciding.
  int seat = 0;
  int hakem = 0;
  // The hakem's choice code 0..6.
  int choice = 0;
  // The deciding seat's own cards.
  uint64_t hand = 0;
  // Cards of completed tricks.
  uint64_t gone = 0;
  // The seat that led the trick in progress (the seat to play when the trick is empty).
  int leader = 0;
  // The trick in progress, lead first.
  std::array<int, kSeatCount> trick{};
  int trickCount = 0;
  // Per seat the suits it has shown void in (one bit per suit).
  std::array<uint8_t, kSeatCount> voids{};
  int team1Tricks = 0;
  int team2Tricks = 0;
  // Per seat the cards it has played this hand, those of the trick in progress included; all
  // empty when not known.
  std::array<uint64_t, kSeatCount> playedBy{};
  // The hand's plays in order (natural ids), the hakem's first lead first; `plays` of them, 0
  // when the order is not known.
  std::array<int8_t, kDeckSize> order{};
  int plays = 0;
};

// How much less likely a play is, in the play model, when the seat held a lower card that would
// have done the same: following suit without taking the trick, taking it second or third,
// taking it last, ruffing, throwing away a card of another suit. And when it held a card the
// play passed over: leading something else while holding the top card left of a side suit,
// throwing away while holding a trump that took the trick, losing third or last in the suit
// while holding a card of it that took the trick (its partner not winning), losing second in the
// suit while holding its top card left. And leading a card not the top of its suit while holding
// a lower one of it, taking the trick third while holding a higher card of the suit.
// 1 reads nothing.
struct PlayModel {
  // Fitted to the Normal and Hard levels' play (bench/fit_expert_play); where those levels never
  // played otherwise, a small factor instead of none, as other players do.
  double followLow = 0.42;
  double winCheap = 0.9;
  double winCheapLast = 0.01;
  double ruffLow = 0.01;
  double discardLow = 0.01;
  double leadMaster = 0.01;
  double noRuff = 0.01;
  double thirdWin = 0.69;
  double lastWin = 0.01;
  double secondMaster = 0.6;
  double leadLow = 0.01;
  double winHigh = 0.08;
};

// The chance of each deal of the hidden cards under the table's shuffle (100 swap attempts
// from the sorted deck, thirteen cards to each seat in order): a card is a little more likely
// at the seat whose part of the sorted deck held it, so seat s holds more of suit s. Per card
// of suit s at seat s, against a card at any other seat.
inline constexpr double kShuffleOwnSuit = 1.0813;

struct Config {
  // Searched to the hand's end once the seat holds this many cards or fewer; before that, this
  // many tricks ahead (the one in progress counting) and judged there by a guess.
  int exactCards = 8;
  int horizonTricks = 3;
  // The trump choice searches this many tricks of each deal.
  int trumpHorizonTricks = 2;
  // Deals solved per card decision, at most; fewer once the node budget is spent.
  int worlds = 120;
  // Deals always solved, whatever the budget.
  int minWorlds = 6;
  // Solver nodes per card decision after which no further deal is started.
  uint64_t nodeBudget = 1200000;
  // Solver nodes per card decision after which no deal is started at all.
  uint64_t hardNodeBudget = 1400000;
  // Solver nodes after which one deal is given up and left out of the average.
  uint64_t worldNodeCap = 300000;
  // Deals per trump choice (each solved once per candidate choice).
  int trumpWorlds = 8;
  int trumpMinWorlds = 3;
  uint64_t trumpNodeBudget = 600000;
  uint64_t trumpHardNodeBudget = 1200000;
  // Solver nodes after which one choice in one deal is given up, and the deal with it.
  uint64_t trumpSolveCap = 60000;
  // The trump choice starts from the suit with the most of the five cards; the no-trump
  // variants (and, when asked, the other suits) replace it only when their average over the
  // deals is higher by this many solver units.
  bool trumpSearchSuits = false;
  int trumpMargin = 4;
  // Deals are drawn in proportion to how well they fit what the other seats have done: 0 not
  // at all, 1 by the hakem's choice (the suit it held most of among its first five cards), 2
  // by its choice and by how each seat followed suit (see DealFit).
  int inference = 2;
  // A deal that fits nothing still keeps this share of the chance of one that fits best.
  double inferenceFloor = 0.01;
  PlayModel playModel;
  // Whether the partner's plays are read by the play model too, or the opponents' only: the
  // model is of the other levels' play, and an Expert's partner at the table plays as it does.
  bool modelPartner = false;
  // A deal in which one of the other seats' last `rationalPlays` cards was worse than its best
  // (by more than the margin, judged to its trick's end) counts this much less in the average;
  // 1 reads nothing. Off: at 0.1 it did no better over fresh deals.
  double rationalFactor = 1;
  int rationalMargin = 2;
  int rationalPlays = 3;
  // Deals drawn at most per deal kept.
  int inferenceTries = 300;
  // Each deal counts in the average by its chance under the table's shuffle.
  bool shufflePrior = true;
};

struct Decision {
  // The natural id of the card to play, or -1 when the information is unusable.
  int card = -1;
  int worlds = 0;
  // Deals given up for costing more than the cap.
  int abandoned = 0;
  uint64_t nodes = 0;
};

// Whether the information describes a position that can occur at the table: the seat to play
// is `seat`, cards are in one place each, counts and voids fit.
bool IsConsistent(const PublicInfo& info);

// One play that tells something of the hand it came from: a seat that followed suit (or
// ruffed, or threw away) with `card` is taken to have played the lowest card that did the same
// job, so a world where it then held a lower card doing that job, not equivalent to `card`, is
// less likely by `factor`; and a world where it then held one of `passed` is less likely by it.
struct TellingPlay {
  enum Kind {
    kFollowLow,
    kWinCheap,
    kWinCheapLast,
    kRuffLow,
    kDiscardLow,
    kLeadMaster,
    kNoRuff,
    kThirdWin,
    kLastWin,
    kSecondMaster,
    kLeadLow,
    kWinHigh,
    kKinds
  };
  Kind kind = kFollowLow;
  int seat = 0;
  int card = 0;
  // Of the card's suit, by rank value: the cards below `card` that would have done the same
  // (lost just as well, or still won), and those out of play by then.
  uint32_t sameJob = 0;
  uint32_t gone = 0;
  // Natural ids the play passed over.
  uint64_t passed = 0;
  // The cards the seat played after this one (natural ids).
  uint64_t later = 0;
  double factor = 1;
};

// The telling plays of the other seats than `info.seat`, read from the order of play (none when
// it is not known or does not fit), each with its factor from `model`; kinds whose factor is 1
// are left out.
std::vector<TellingPlay> TellingPlays(const PublicInfo& info, const PlayModel& model);
// How likely the telling play was in a world where the seat holds `hand` now: 1, or its factor.
double PlayChance(const TellingPlay& t, uint64_t hand, int choice);

// How well a deal of the hidden cards fits what the other seats have done, in (0, 1], read from
// the public information only. The model: the hakem named the suit it held most of among its
// first five cards; a seat following suit without taking the trick plays its lowest card of the
// suit; one taking the trick, or ruffing, does so with its lowest card that takes it.
class DealFit {
 public:
  DealFit(const PublicInfo& info, const Config& config);
  // Whether any deal can fit worse than another.
  bool Active() const { return inferTrump_ || !plays_.empty(); }
  // Per seat the natural ids it holds now (the deciding seat's own hand is not read).
  double operator()(const std::array<uint64_t, kSeatCount>& hands) const;

 private:
  int choice_ = 0;
  int hakem_ = 0;
  double floor_ = 1;
  bool inferTrump_ = false;
  uint64_t hakemPlayed_ = 0;
  std::vector<TellingPlay> plays_;
};

// How well the other seats' last `config.rationalPlays` cards fit a deal of the hands held now
// (natural ids per seat): the factor a deal counts with in the average, 1 when every one of
// those cards was among its seat's best in that deal.
double RecentPlaysFit(const PublicInfo& info, const std::array<uint64_t, kSeatCount>& hands,
                      const Config& config);

// The card to play; always one the seat may legally play when the information is consistent.
Decision ChooseCard(const PublicInfo& info, uint64_t seed, const Config& config = {});

struct TrumpDecision {
  int choice = 0;
  int worlds = 0;
  int abandoned = 0;
  uint64_t nodes = 0;
  // Average value for the hakem's team by choice code, in solver units (unused codes 0).
  std::array<double, kChoiceCount> value{};
};

// The hakem's choice from the first five cards (natural ids); the no-trump codes 4..6 only when
// the variants are allowed.
TrumpDecision ChooseTrump(uint64_t firstFive, int hakem, bool variantsAllowed, uint64_t seed,
                          const Config& config = {});

}  // namespace hokm::expert
