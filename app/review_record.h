#pragma once
// The hands of a game record that can be reviewed: each dealt hand with its trump and its plays
// in order, read from the record's "deal", "trump", "play" and "hand_end" lines.
#include <istream>
#include <string>
#include <vector>

#include "ai/hand_review.h"

namespace hokm {

struct RecordedHand {
  int match = 0;
  int hand = 0;  // from 0 in its match
  int line = 0;  // of its deal
  review::ReviewStart start;
  std::vector<int> plays;  // natural ids (13 * suit + number), in order
  bool trumpKnown = false;
  bool finished = false;
};

// Every hand dealt in the record. False with `error` (naming the line) when a line is not a
// record line or a deal, trump or play is malformed; hands begun before a "resume" line are left
// out, as their plays are not all in the record.
bool ReadRecordedHands(std::istream& in, std::vector<RecordedHand>& hands, std::string& error);

}  // namespace hokm
