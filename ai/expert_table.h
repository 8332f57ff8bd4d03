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

// The choice code of the table's variant and trump, or -1 while none is chosen.
int ChoiceOfTable(const TableState& table);

}  // namespace hokm
