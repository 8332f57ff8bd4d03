// hokm review FILE.jsonl [--match M --hand N]: the review of recorded hands, one line per card.
// Without --match every hand of the record; with --match alone every hand of that match.
#include <cstdio>
#include <fstream>
#include <optional>

#include "ai/expert_table.h"
#include "ai/hand_review.h"
#include "app/commands.h"
#include "app/option_table.h"
#include "app/review_record.h"

namespace hokm {

namespace {

const char* const kSuitNames[] = {"hearts", "spades", "diamonds", "clubs"};
const char* const kVariantNames[] = {"saras", "naras", "taknaras"};

// Codes 0 to 3 pick a suit, and from 4 on the remainder picks a variant: 4 gives saras, 5 naras, 6
// taknaras. The code must not be negative, since the remainder would then be negative too.
std::string ChoiceText(int choice) {
  if (choice >= 0 && choice < 4) return std::string("trump ") + kSuitNames[choice];
  return kVariantNames[(choice - 4) % 3];
}

// Writes the sign on gains as well as losses, so 2 becomes "+2" and 0 becomes "+0". Sixteen bytes
// hold the longest 32-bit value with its sign and terminator.
std::string Signed(int v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%+d", v);
  return buf;
}

void PrintReview(const RecordedHand& h, const review::HandReview& r) {
  std::printf("match %d hand %d: hakem seat %d, %s\n", h.match, h.hand, h.start.hakem,
              ChoiceText(h.start.choice).c_str());
  // Tricks count from 0 in the notes and from 1 in the printout. A card that was not reviewed gets
  // only its trick, seat and name.
  for (const review::CardNote& c : r.cards) {
    // Printed piece by piece: g++ 12 warns falsely on short strings joined with +.
    std::printf("  %-2d seat %d  %s", c.trick + 1, c.seat, review::CardText(c.card).c_str());
    if (c.reviewed) {
      std::printf("  best %s  cost %d %s  points %s -> %s  expert %s%s",
                  review::CardsText(c.best, h.start.choice).c_str(), c.tricksCost,
                  c.tricksCost == 1 ? "trick" : "tricks", Signed(c.pointsBefore).c_str(),
                  Signed(c.pointsAfter).c_str(), review::CardText(c.expert).c_str(),
                  c.estimate ? "  estimate" : "");
    }
    std::printf("\n");
  }
  std::printf("  your cards cost %d %s", r.humanCost, r.humanCost == 1 ? "trick" : "tricks");
  // The worst card is an index into the hand's notes, and a negative one means there is none to
  // name.
  if (r.worst >= 0) {
    const review::CardNote& w = r.cards[static_cast<size_t>(r.worst)];
    std::printf(", the worst %s in trick %d", review::CardText(w.card).c_str(), w.trick + 1);
  }
  std::printf("; your partner's %d\n", r.partnerCost);
}

}  // namespace

int RunReview(const Options& options) {
  const std::vector<std::string>& args = options.args;
  std::string file;
  std::optional<int> match, hand;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Reading the value moves i onto it, so the loop's own step goes on to the word after: in
    // "--match 3 --hand 2" the 3 is never taken for the file.
    if (a == "--match" || a == "--hand") {
      OptionValue v;
      std::string error;
      if (!ReadOptionValue(a, ArgKind::Number, "", args, i, v, error)) {
        std::fprintf(stderr, "hokm: %s\n%s", error.c_str(), Usage().c_str());
        return 2;
      }
      // The bound is checked on the 64-bit number, before the cast to int could cut it. 1000000
      // itself still passes.
      if (v.number > 1000000) {
        std::fprintf(stderr, "hokm: %s %s is out of range\n", a.c_str(), v.text.c_str());
        return 2;
      }
      (a == "--match" ? match : hand) = static_cast<int>(v.number);
    } else if (a.rfind("--", 0) == 0 || !file.empty()) {
      std::fprintf(stderr, "hokm: unknown review argument '%s'\n%s", a.c_str(), Usage().c_str());
      return 2;
    } else {
      file = a;
    }
  }
  if (file.empty()) {
    std::fprintf(stderr, "hokm: review needs a record file\n%s", Usage().c_str());
    return 2;
  }
  // Checked after the loop, so the two options may come in either order and on either side of the
  // file name.
  if (hand && !match) {
    std::fprintf(stderr, "hokm: --hand goes with --match\n%s", Usage().c_str());
    return 2;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "hokm: cannot read %s\n", file.c_str());
    return 1;
  }
  std::vector<RecordedHand> hands;
  std::string error;
  // The whole record is read before anything is printed, so one that cannot be read gives an error
  // and no partial review.
  if (!ReadRecordedHands(in, hands, error)) {
    std::fprintf(stderr, "hokm: %s: %s\n", file.c_str(), error.c_str());
    return 1;
  }
  review::ReviewConfig config;
  config.expert = ExpertSettings();
  int shown = 0;
  for (const RecordedHand& h : hands) {
    // An option left out filters nothing. Hands passed over here are not checked for having ended,
    // so an unfinished hand stops the run only when it was selected.
    if ((match && h.match != *match) || (hand && h.hand != *hand)) continue;
    if (!h.finished) {
      std::fprintf(stderr, "hokm: %s: match %d hand %d did not end\n", file.c_str(), h.match,
                   h.hand);
      return 1;
    }
    // A hand that cannot be reviewed ends the run with 1, though the hands before it are already
    // printed.
    const review::HandReview r = review::ReviewHand(h.start, h.plays, config);
    if (!r.ok) {
      std::fprintf(stderr, "hokm: %s: line %d: match %d hand %d: %s\n", file.c_str(), h.line,
                   h.match, h.hand, r.error.c_str());
      return 1;
    }
    PrintReview(h, r);
    ++shown;
  }
  // Reached when the filters matched nothing, and also when the record held no hands.
  if (shown == 0) {
    std::fprintf(stderr, "hokm: %s: no such hand in the record\n", file.c_str());
    return 1;
  }
  return 0;
}

}  // namespace hokm
