#pragma once
// What a seat at the table may see, read from the table for the Expert level: its own hand, the
// trick on the table, the cards played before, the voids shown, the variant, the hakem and the
// tricks taken. Nothing of the other hands is read.
#include "ai/expert.h"

namespace hokm {

class TableState;

// The view of `seat`, the seat to play. A completed trick still lying on the table counts as
// played (its winner is to lead); `team1Tricks` and `team2Tricks` must include it.
expert::PublicInfo ExpertView(const TableState& table, int seat, int hakem, int team1Tricks,
                              int team2Tricks);

class Player;

// The search settings of the Expert seats; changed only by measurements of the settings.
const expert::Config& ExpertSettings();
void SetExpertSettings(const expert::Config& config);

// The Expert seat's card as an index into its hand, the seed drawn from the engine's generator
// (one draw per decision). A legal card even when the table's view cannot be read.
int ExpertCardIndex(const TableState& table, int seat);
// The Expert hakem's choice code from the first five cards of its hand (one draw).
int ExpertTrumpChoice(const Player& seat, bool variantsAllowed);
// The card Expert would play for `seat` now, as an index into its hand, or -1 when the seat has
// no card to play. Draws nothing from the engine's generator: the seed comes from the view, so
// asking changes nothing in the match.
int ExpertSuggestion(const TableState& table, int seat);
// The seed of a suggestion: drawn from what the seat sees, so that the same position always
// gets the same hint (and a review of the hand the same card).
uint64_t SuggestionSeed(const expert::PublicInfo& view);

}  // namespace hokm
