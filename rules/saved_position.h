#pragma once
// What a saved match describes before the table trusts it: a hand being dealt (it starts again
// from the deal), a decided hand (the next hand starts), a position of play, or a record that
// cannot be parsed or does not add up (it is not resumed).
#include <string>

namespace hokm {

class DataBaseHandler;

enum class SavedPositionKind { Broken, Deal, HandOver, Position };

// Reads the record and checks it: every list well formed, the 52 cards each in one place, the
// trick, the piles and the hands of the sizes the trick counts and the seat to play allow, the
// match points below the match length, and (when the record names the variant) the card memory
// as the cards say. `why` gets the first fault found.
SavedPositionKind ClassifySavedMatch(DataBaseHandler& db, std::string* why);

}  // namespace hokm
