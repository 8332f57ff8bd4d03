#pragma once
// The review of a finished hand: for every card of the seats reviewed (the human's and the
// partner's), the best cards at that moment with every hand visible, what the card played cost,
// and the card the Expert level would have played from that seat's own knowledge.
//
// Cost is measured in team 1's tricks out of thirteen under best play on both sides: the tricks
// it takes when it loses the hand, thirteen less the other side's when it wins it (a hand ends at
// seven, so 7-6 counts 7 and 6-7 counts 6). One trick passing to the other side moves it by one,
// and the hand's points follow from it, so a card that costs no trick costs no point. Positions
// the exact search cannot settle within its budget are judged by the bounded search and marked
// as estimates.
#include <array>
#include <atomic>
#include <cstdint>
#include <string>
#include <vector>

#include "ai/expert.h"
#include "rules/position.h"

namespace hokm::review {

// Where the reviewed play begins: a trick's start (a deal: the hakem leads, no tricks yet).
using ReviewStart = Position;
inline ReviewStart FromDeal(const std::array<uint64_t, kSeatCount>& hands, int choice, int hakem) {
  return Position::Deal(hands, choice, hakem);
}

struct ReviewConfig {
  // Nodes one exact question may take, and all of them in one hand; a question over its share
  // is asked again of the bounded search, and so is every earlier position of the hand.
  uint64_t probeNodes = 4000000;
  uint64_t handNodes = 40000000;
  // The bounded search looks this many tricks ahead (the one in progress counting).
  int estimateTricks = 3;
  // One bit per seat reviewed.
  unsigned seats = 0b0101;
  // Whether to ask the Expert level too, and how it decides.
  bool askExpert = true;
  expert::Config expert;
  // Set from another thread to stop early; the review then comes back unfinished.
  const std::atomic<bool>* cancel = nullptr;
};

struct CardNote {
  int trick = 0;  // from 0, in the hand
  int seat = 0;
  int card = 0;  // natural id
  bool reviewed = false;
  uint64_t legal = 0;
  // The cards as good as the best, the card played among them when it cost nothing.
  uint64_t best = 0;
  // Team 1's tricks of thirteen under best play: before the card (best) and after it.
  int before = 0;
  int after = 0;
  int tricksCost = 0;
  // The hand's points for team 1 (negative: the other side's) before and after the card.
  int pointsBefore = 0;
  int pointsAfter = 0;
  int pointsCost = 0;
  // What the Expert level would have played, or -1 when not asked.
  int expert = -1;
  // Judged by the bounded search.
  bool estimate = false;
};

struct HandReview {
  // False with `error` when the plays do not fit the start (a card not held, not following).
  bool ok = true;
  bool cancelled = false;
  std::string error;
  std::vector<CardNote> cards;
  // Tricks the human's (seat 0's) and the partner's cards cost, all together.
  int humanCost = 0;
  int partnerCost = 0;
  // The seat-0 card that cost most (the earliest of equals), an index into `cards`; -1 when
  // none cost anything.
  int worst = -1;
  int estimates = 0;
  uint64_t nodes = 0;
};

// The hand's points for team 1 when its tricks of thirteen are `tricks`.
int PointsOfTricks(int tricks, int hakem);

// The review of `plays` (natural ids in order, the first the leader's) from `start`.
HandReview ReviewHand(const ReviewStart& start, const std::vector<int>& plays,
                      const ReviewConfig& config = {});

// "A♥", "10♠", "Q♣".
std::string CardText(int id);
// The cards of a mask in suit order, highest first, separated by spaces.
std::string CardsText(uint64_t ids, int choice);

}  // namespace hokm::review
