#pragma once
// What a saved match describes before the table trusts it: a hand being dealt (it starts again
// from the deal), a decided hand (the next hand starts), a position of play, or a record that
// cannot be parsed or does not add up (it is not resumed). The position check is the same one the
// table runs on itself after every step.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "persistence/saved_match.h"

namespace hokm {

class TableState;

enum class SavedPositionKind { Broken, Deal, HandOver, Position };

// A position of play as plain card lists, from the table or from a saved match.
struct PositionLists {
  std::array<std::vector<StoredCard>, 4> hands;
  std::vector<StoredCard> field;  // play order, the lead first
  std::array<std::vector<StoredCard>, 2> piles;
  std::array<int, 2> tricks{};
  // The trick may hold this many cards at most.
  size_t longestTrick = 4;
  // When 0..3: the trick was played in turn and this seat plays next.
  int seatToPlay = -1;
};

// Every card in exactly one place; the hand cards naming their seat; the piles of four cards per
// trick won; every seat's hand, trick card and tricks making thirteen. `why` gets the first
// fault found.
bool CheckPosition(const PositionLists& p, std::string* why);

// Checks the decoded record: every entry the resume needs there and in range, the position as
// CheckPosition has it with the seat to play next, the match points below the match length, and
// the card memory as the cards say. `why` gets the first fault found.
SavedPositionKind ClassifySavedMatch(const SavedMatch& m, std::string* why);

// The stored hands when they are a whole deal, each seat's thirteen cards (indices into the deck)
// in dealing order: what a hand start writes before its cards are dealt out.
std::optional<std::array<std::array<int, 13>, 4>> SavedDeal(const SavedMatch& m);

// Rebuilds the hands, the trick in progress and the two won piles of `table` from a record that
// ClassifySavedMatch found to be a position: each restored card's holder is its seat.
void LoadData(const SavedMatch& m, TableState& table);

}  // namespace hokm
