#pragma once
// An open-hand solver for the rest of one hand: all four hands known, every seat playing its
// best. Alpha-beta over the remaining cards with a transposition table at trick boundaries,
// ordered moves and equivalent cards searched once. The value is the hand's match points as
// scored at the table: the first team to seven tricks wins 1, 2 for a shut-out won by the
// hakem's team, 3 for a shut-out of the hakem's team; positive for team 1 (seats 0 and 2).
#include <array>
#include <cstdint>
#include <vector>

#include "rules/card.h"
#include "rules/position.h"

namespace hokm::expert {

// Hands are masks with one 16-bit lane per suit; inside a lane the bit is the card's rank value
// under the hand's variant, so a higher bit always beats a lower one of the same suit.
using Mask = uint64_t;

inline constexpr int kLaneBits = 16;
inline constexpr Mask kLane = 0x1FFF;
// Choice codes of the hakem: 0..3 a trump suit, 4 saras, 5 naras, 6 taknaras.
using ::hokm::kChoiceNaras;
using ::hokm::kChoiceSaras;
using ::hokm::kChoiceTaknaras;
// Points a hand can be worth. The solver counts in units of 1/16 point: a decided hand is worth
// a multiple of kUnit, a guess at a search horizon lies strictly between -kUnit and kUnit.
inline constexpr int kMaxPoints = 3;
inline constexpr int kUnit = 16;
inline constexpr int kMaxValue = kMaxPoints * kUnit;

// The natural number whose rank value under `choice` is `rank`: every order is its own inverse.
constexpr int NumberOfRank(int choice, int rank) {
  return RankValue(choice, rank);
}
// Solver bit of a card id under a choice code, and back.
constexpr int BitOfId(int choice, int id) {
  return SuitOfId(id) * kLaneBits + RankValue(choice, NumberOfId(id));
}
constexpr int IdOfBit(int choice, int bit) {
  return CardId(bit / kLaneBits, NumberOfRank(choice, bit % kLaneBits));
}
// A set of card ids (bit id) as a solver mask, and back.
Mask MaskOfIds(int choice, uint64_t ids);
uint64_t IdsOfMask(int choice, Mask m);

// What the guess at a search horizon reads of a trick's start: the tricks each team still
// lacks beyond its likely winners, team 1's trumps less team 2's, +1 when team 1 leads else -1;
// then, team 1's less team 2's: the side suits its seats holding trumps are void in (up to
// their trumps), the top trump (1 or 0), the top cards of the side suits.
struct GuessTerms {
  float need1 = 0;
  float need2 = 0;
  float trumps = 0;
  float lead = 0;
  float ruffs = 0;
  float topTrump = 0;
  float topSide = 0;
};
GuessTerms GuessTermsOf(const std::array<Mask, kSeatCount>& hands, int trump, int leader, int a,
                        int b);
// The guess's log-odds of team 1 winning the hand: a constant and a weight per term, fitted
// against exact solves by bench/fit_expert_guess.
inline constexpr std::array<float, 8> kGuessWeights = {0.0329f, -0.6741f, 0.7072f, 0.9726f,
                                                       0.8481f, 0.0744f,  0.7624f, 0.7280f};
float GuessLogit(const GuessTerms& t);

class Solver {
 public:
  // A table of 2^ttBits entries, kept across searches (keys include the variant and the hands).
  explicit Solver(int ttBits = 16);

  // The hand's value in units under best play from `p` (positive for team 1), possibly in the
  // middle of a trick: exact, or with a horizon set, a guess at the horizon's positions.
  int Solve(const Position& p);
  // The value of every legal card of the seat to play, by solver bit; returns the legal cards
  // as a solver mask.
  // Equivalent cards are searched once and share the value.
  Mask SolveMoves(const Position& p, std::array<int8_t, 64>& values);
  // The value from `p` searched in the window (alpha, beta) only: one at or below alpha, or at
  // or above beta, is a bound. Enough for a yes-or-no question of one threshold.
  int SolveWindow(const Position& p, int alpha, int beta);

  // Forgets every stored position, so that a search depends on nothing searched before.
  void Clear();

  // Positions at the start of trick number `tricks` (counted from the hand's first) are
  // judged by a guess instead of searched on; kTricksPerHand searches to the end.
  void SetHorizon(int tricks) { horizon_ = tricks; }

  // Searches stop once `nodeLimit` nodes have been spent in all since the last ResetNodes();
  // their results are then meaningless and aborted() is true.
  void SetNodeLimit(uint64_t nodeLimit) { nodeLimit_ = nodeLimit; }
  bool aborted() const { return aborted_; }
  void ClearAbort() { aborted_ = false; }

  uint64_t nodes() const { return nodes_; }
  void ResetNodes() {
    nodes_ = 0;
    aborted_ = false;
  }

 private:
  struct Entry {
    uint64_t key = 0;
    int8_t lo = -kMaxValue;
    int8_t hi = kMaxValue;
    int8_t move = -1;
    uint16_t generation = 0;
  };

  void Load(const Position& p);
  int Search(int alpha, int beta);
  // Plays `bit` for `seat`, resolves a completed trick, searches on and takes the card back.
  int PlayAndSearch(int seat, int bit, int alpha, int beta);
  // The moves worth searching for the seat to play, best guess first; returns their count.
  // The exact value by null-window probes; `probe(alpha, beta)` searches one window.
  template <typename Probe>
  int ByProbes(Probe probe);
  // The table key of the position at a trick's start, by relative ranks.
  uint64_t RelativeKey() const;
  // Tricks the side of `leader` can take in a row from the lead, counted safely low.
  int QuickTricks(int leader) const;
  int GenerateMoves(int seat, int ttMove, int* out) const;
  void Play(int seat, int bit);
  void Unplay(int seat, int bit);
  int TerminalValue() const;
  // A guess at the value of a trick's start from the likely winners of each side.
  int Evaluate() const;
  int ShutOutPoints(bool team1Wins) const;

  std::vector<Entry> table_;
  uint64_t tableMask_ = 0;
  uint16_t generation_ = 1;
  uint64_t nodes_ = 0;
  int horizon_ = kTricksPerHand;
  uint64_t nodeLimit_ = ~uint64_t{0};
  bool aborted_ = false;

  // Search state, loaded from the rules' position: its hands as rank lanes and the trick with
  // its winner so far card by card, so that a play and its taking back cost a few instructions.
  std::array<Mask, kSeatCount> hands_{};
  uint64_t baseKey_ = 0;
  int trump_ = -1;
  int choice_ = 0;
  int hakemTeam1_ = 1;
  int leader_ = 0;
  int count_ = 0;
  std::array<int, kSeatCount> trick_{};
  // Per card of the trick: the seat winning so far and its strength.
  std::array<int, kSeatCount> winSeat_{};
  std::array<int, kSeatCount> winStrength_{};
  int a_ = 0;
  int b_ = 0;
};

}  // namespace hokm::expert
