#pragma once
// Checks a game record on its own terms: every match starts, deals 52 distinct cards, lets each
// seat play only cards it holds and that follow suit, gives each trick to the right seat, counts
// tricks, hand points (1, 2, 3), the next hakem and the match end as the rules say, and ends.
// A "resume" line must itself describe a consistent position. With a reference record, each
// resume must be a position (after a completed step) that some match of the reference reached.
#include <istream>
#include <string>
#include <vector>

namespace hokm {

struct RecordCheckTotals {
  int matches = 0;
  int hands = 0;
  long plays = 0;
  int resumes = 0;
};

// Problems go to `problems` (at most a screenful, each naming its line); true when none.
bool CheckRecord(std::istream& record, std::istream* reference, std::vector<std::string>& problems,
                 RecordCheckTotals& totals);
bool CheckRecordFile(const std::string& path, const std::string& referencePath,
                     std::vector<std::string>& problems, RecordCheckTotals& totals);

}  // namespace hokm
