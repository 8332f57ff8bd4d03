/*
 * Replays a game record line by line against its own model of the match and notes each place where
 * the two disagree. Feed hands every line to a Checker, whose Event method picks a handler by the
 * "ev" text; the handler first tests that this step is due, then compares the line with the state,
 * updates it and sets which step may follow. Along the way the Checker collects a text key for
 * each position and each hand start it passes. CheckRecord runs a second Checker over the
 * reference, if there is one, and looks up the keys of the main record's resumes among the keys
 * collected there.
 */
#include "app/record_check.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <nlohmann/json.hpp>
#include <unordered_set>

#include "rules/position.h"

namespace hokm {

namespace {

using nlohmann::json;

// Stands for "no trump suit" in State::trump; it lies outside the suits 0 to 3, so no card's suit
// can equal it.
constexpr int kNoTrump = -1;
constexpr int kTypeHokm = 0, kTypeNaras = 1, kTypeSaras = 2, kTypeTaknaras = 3, kTypeNone = 4;
// A Checker adds nothing more once its problem list holds this many entries.
constexpr size_t kMaxProblems = 20;

// Strength of a card within its suit, higher wins. Naras turns the order round, so number 0 gives
// 12 and number 12 gives 0. Taknaras keeps 12 on top and turns the rest round: 12 gives 12, 0
// gives 11, 11 gives 0. The other types use the number itself.
int Rank(int number, int gameType) {
  if (gameType == kTypeNaras) return 12 - number;
  if (gameType == kTypeTaknaras) return number == 12 ? 12 : 11 - number;
  return number;
}

// The defaulted comparison takes both id and seat, so two tables are equal only if the same seats
// laid the same cards in the same order.
struct TableCard {
  int id = 0;
  int seat = 0;
  friend bool operator==(const TableCard&, const TableCard&) = default;
};

// Turns [suit, number] into one id, for example [2, 5] into 2 * 13 + 5 = 31. The range test must
// come before the arithmetic: [0, 14] would otherwise pass as a card of suit 1, and ids are used
// as indexes into the seen arrays. Further elements are allowed, because TableCardOf passes its
// three-element cards here as well.
int CardId(const json& c) {
  if (!c.is_array() || c.size() < 2 || !c[0].is_number_integer() || !c[1].is_number_integer())
    throw std::runtime_error("a card is not [suit, number]");
  const int s = c[0].get<int>(), n = c[1].get<int>();
  if (s < 0 || s > 3 || n < 0 || n > 12) throw std::runtime_error("a card out of range");
  return s * kCardsPerSuit + n;
}

// The seat is checked here since it later indexes hands and decides the team; CardId checks the
// other two numbers.
TableCard TableCardOf(const json& c) {
  if (!c.is_array() || c.size() != 3 || !c[2].is_number_integer())
    throw std::runtime_error("a table card is not [suit, number, seat]");
  const int seat = c[2].get<int>();
  if (seat < 0 || seat >= kSeatCount) throw std::runtime_error("a seat out of range");
  return {CardId(c), seat};
}

// Keeps the order of the list, which Play needs to look up a card by its recorded index.
std::vector<int> Ids(const json& list) {
  std::vector<int> out;
  for (const json& c : list) out.push_back(CardId(c));
  return out;
}

std::vector<TableCard> TableCards(const json& list) {
  std::vector<TableCard> out;
  for (const json& c : list) out.push_back(TableCardOf(c));
  return out;
}

// Reads a two-team value, seats 0 and 2 first, seats 1 and 3 second. A non-number makes get throw,
// which Line reports as malformed.
std::array<int, 2> Pair(const json& j) {
  if (!j.is_array() || j.size() != 2) throw std::runtime_error("not a pair");
  return {j[0].get<int>(), j[1].get<int>()};
}

// The match as the lines so far imply it. Points last for the whole match, while score, hands,
// table, piles, gameType and trump belong to one hand and are reset by Deal. The defaults, match
// -1 and expect Done, mean that no match has been opened yet, which keeps Finish quiet at the
// first one.
struct State {
  enum Expect { Search, Deal, Trump, Play, Trick, HandEnd, Done };
  Expect expect = Done;
  int match = -1;
  int length = 0;
  bool variants = false;
  int hakem = 0;
  int current = 0;
  std::array<int, 2> points{};
  std::array<int, 2> score{};
  std::array<std::vector<int>, kSeatCount> hands;
  std::vector<TableCard> table;
  std::array<std::vector<TableCard>, 2> piles;
  int gameType = kTypeNone;
  int trump = kNoTrump;
  int firstSeat = -1;  // of the search
};

// Builds a text that is equal for equal positions. Hands are sorted first, so their order does not
// count; table and piles keep their order, so the same cards gathered in another sequence give
// another key.
std::string PositionKey(const State& s) {
  std::string k;
  // Taken by value on purpose: sorting the copy leaves the hand in the state as it was.
  for (auto h : s.hands) {
    std::sort(h.begin(), h.end());
    for (int id : h) k += std::to_string(id) + ",";
    k += "|";
  }
  auto cards = [&](const std::vector<TableCard>& list) {
    for (const TableCard& c : list) k += std::to_string(c.id) + "/" + std::to_string(c.seat) + ",";
    k += "|";
  };
  cards(s.table);
  cards(s.piles[0]);
  cards(s.piles[1]);
  // A resume line may give type None together with a trump suit. Counting None as hokm lets its
  // key equal that of the same position reached through a trump line.
  const int type = s.gameType == kTypeNone ? kTypeHokm : s.gameType;
  for (int v :
       {s.score[0], s.score[1], s.points[0], s.points[1], s.hakem, s.current, type, s.trump})
    k += std::to_string(v) + ",";
  return k;
}

// Before a deal there are no cards to compare, so points, hakem and match length are all that
// identify the start of a hand.
std::string HandStartKey(const State& s) {
  return std::to_string(s.points[0]) + "," + std::to_string(s.points[1]) + "," +
         std::to_string(s.hakem) + "," + std::to_string(s.length);
}

// Holds the state of one record while its lines are fed in order. Problems go to the caller's
// list, which must outlive the Checker; the key sets and resumes are read by CheckRecord after
// Finish.
class Checker {
 public:
  explicit Checker(std::vector<std::string>& problems) : problems_(problems) {}

  RecordCheckTotals totals;
  std::unordered_set<std::string> positions;
  std::unordered_set<std::string> handStarts;
  // One resume line waiting for comparison: fromDeal tells whether its key is looked up in
  // handStarts or in positions.
  struct ResumeAt {
    int line;
    bool fromDeal;
    std::string key;
  };
  std::vector<ResumeAt> resumes;

  // Parsing with exceptions off turns bad JSON into a discarded value. Missing keys and wrong
  // types do throw inside the handlers, and the catch turns them into a problem on this line, so
  // checking goes on with the next one.
  void Line(const std::string& text, int line) {
    line_ = line;
    if (text.empty()) return;
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) return Problem("not a JSON object");
    try {
      Event(j);
    } catch (const std::exception& e) {
      Problem(std::string("malformed: ") + e.what());
    }
  }

  // Runs before each new match or resume and once after the last line, so a match that breaks off
  // is reported in either case. The line named is the one being read at that moment, not the
  // match's own last line.
  void Finish() {
    if (s_.match >= 0 && s_.expect != State::Done)
      Problem("match " + std::to_string(s_.match) + " did not end");
  }

 private:
  void Problem(const std::string& what) {
    // Dropping the excess does not change the verdict, since the list is already non-empty by
    // then.
    if (problems_.size() < kMaxProblems)
      problems_.push_back("line " + std::to_string(line_) + ": " + what);
  }
  // On false the handlers return at once and leave the state as it was, so a misplaced line does
  // not move the match on.
  bool Expect(State::Expect e, const char* ev) {
    if (s_.expect == e) return true;
    Problem(std::string("unexpected '") + ev + "'");
    return false;
  }

  // A match or resume line first closes the previous match and then starts from a blank State.
  // Each other line must carry the number of the match now open.
  void Event(const json& j) {
    const std::string ev = j.at("ev").get<std::string>();
    const int match = j.at("match").get<int>();
    if (ev == "match" || ev == "resume") {
      Finish();
      s_ = State();
      s_.match = match;
      ++totals.matches;
      if (ev == "match") return StartMatch(j);
      return Resume(j);
    }
    if (match != s_.match) return Problem("line of another match");
    if (ev == "search") return Search(j);
    if (ev == "deal") return Deal(j);
    if (ev == "trump") return Trump(j);
    if (ev == "play") return Play(j);
    if (ev == "trick") return Trick(j);
    if (ev == "hand_end") return HandEnd(j);
    if (ev == "match_end") return MatchEnd(j);
    Problem("unknown event '" + ev + "'");
  }

  void StartMatch(const json& j) {
    s_.length = j.at("length").get<int>();
    s_.variants = j.at("variants").get<bool>();
    if (j.at("levels").size() != kSeatCount) Problem("levels are not four");
    // The partner plays Hard, or Expert when all three computer seats do.
    const int partner = j.at("levels")[2].get<int>();
    if (partner != 2 && !(partner == 3 && j.at("difficulty").get<int>() == 3)) {
      Problem("the partner does not play Hard");
    }
    s_.expect = State::Search;
  }

  // Takes the state from the line instead of building it up by play, then checks that it hangs
  // together. Its key is stored here and compared only when the reference has been read.
  void Resume(const json& j) {
    ++totals.resumes;
    s_.length = j.at("length").get<int>();
    s_.variants = j.at("variants").get<bool>();
    s_.points = Pair(j.at("points"));
    s_.hakem = j.at("hakem").get<int>();
    const bool fromDeal = j.at("from").get<std::string>() == "deal";
    // Everything else about the hand comes from the deal line that must follow, so only the
    // match-level values are taken.
    if (fromDeal) {
      s_.expect = State::Deal;
      resumes.push_back({line_, true, HandStartKey(s_)});
      return;
    }
    for (int seat = 0; seat < kSeatCount; ++seat) s_.hands[seat] = Ids(j.at("hands")[seat]);
    s_.table = TableCards(j.at("table"));
    s_.piles[0] = TableCards(j.at("piles")[0]);
    s_.piles[1] = TableCards(j.at("piles")[1]);
    s_.score = Pair(j.at("score"));
    s_.current = j.at("current").get<int>();
    s_.gameType = j.at("game_type").get<int>();
    s_.trump = j.at("hokm").is_null() ? kNoTrump : j.at("hokm").get<int>();
    if (s_.gameType != kTypeHokm && s_.gameType != kTypeNone && s_.trump != kNoTrump)
      Problem("a no-trump hand with a trump");
    // Counts each card over hands, table and piles; every count must be exactly 1, which catches
    // missing and doubled cards alike.
    std::array<int, kDeckSize> seen{};
    for (const auto& h : s_.hands)
      for (int id : h) ++seen[id];
    for (const auto& list : {s_.table, s_.piles[0], s_.piles[1]})
      for (const TableCard& c : list) ++seen[c.id];
    if (std::any_of(seen.begin(), seen.end(), [](int n) { return n != 1; }))
      Problem("the resumed cards are not the 52 cards once each");
    // Each trick won adds four cards to the team's pile, so a score of 3 needs a pile of 12.
    if (s_.piles[0].size() != static_cast<size_t>(4 * s_.score[0]) ||
        s_.piles[1].size() != static_cast<size_t>(4 * s_.score[1]))
      Problem("the resumed piles do not fit the trick counts");
    // Recomputes the memory from the cards: gone counts the cards of a suit on the table and in
    // the piles, top is the best Rank still held in a hand, or -1 if none is left. In naras, with
    // numbers 0 and 11 of a suit still held, the ranks are 12 and 1 and top is 12. Without a game
    // type there is no order to rank by, so the check is skipped.
    if (s_.gameType != kTypeNone) {
      const json& mem = j.at("memory");
      std::array<int, 4> gone{}, top{-1, -1, -1, -1};
      for (const auto& list : {s_.table, s_.piles[0], s_.piles[1]})
        for (const TableCard& c : list) ++gone[c.id / kCardsPerSuit];
      for (const auto& h : s_.hands)
        for (int id : h)
          top[id / kCardsPerSuit] =
              std::max(top[id / kCardsPerSuit], Rank(id % kCardsPerSuit, s_.gameType));
      for (int u = 0; u < 4; ++u) {
        if (mem.at("typesGone")[u].get<int>() != gone[u]) Problem("resumed typesGone does not fit");
        if (mem.at("maxOfCards")[u].get<int>() != top[u])
          Problem("resumed maxOfCards does not fit");
      }
    }
    resumes.push_back({line_, false, PositionKey(s_)});
    // With four cards down the trick has still to be gathered; no further play may come before
    // that.
    s_.expect = s_.table.size() == kSeatCount ? State::Trick : State::Play;
  }

  void Search(const json& j) {
    if (!Expect(State::Search, "search")) return;
    const auto cards = TableCards(j.at("cards"));
    // The four aces leave 48 other cards, so the first ace is at latest the 49th.
    if (cards.empty() || cards.size() > 49)
      return Problem("the search turned up no or too many cards");
    for (size_t i = 0; i < cards.size(); ++i) {
      const bool ace = cards[i].id % kCardsPerSuit == 12;
      // True exactly when an ace stands before the end or the last card is no ace.
      if (ace != (i + 1 == cards.size()))
        return Problem("the search did not stop at the first ace");
      if (i > 0 && cards[i].seat != (cards[i - 1].seat + 1) % kSeatCount)
        return Problem("the search skipped a seat");
    }
    if (j.at("hakem").get<int>() != cards.back().seat)
      Problem("the first hakem is not the ace's seat");
    // The state follows the cards, not the recorded hakem, so a wrong number there is reported
    // without misleading the later checks.
    s_.hakem = cards.back().seat;
    s_.expect = State::Deal;
  }

  void Deal(const json& j) {
    if (!Expect(State::Deal, "deal")) return;
    ++totals.hands;
    if (j.at("hakem").get<int>() != s_.hakem) Problem("the deal names another hakem");
    // Stored before any card is read; the key depends only on values that a deal does not change.
    handStarts.insert(HandStartKey(s_));
    std::array<int, kDeckSize> seen{};
    for (int seat = 0; seat < kSeatCount; ++seat) {
      s_.hands[seat] = Ids(j.at("hands")[seat]);
      if (s_.hands[seat].size() != kCardsPerSuit) Problem("a seat was not dealt 13 cards");
      for (int id : s_.hands[seat]) ++seen[id];
    }
    if (std::any_of(seen.begin(), seen.end(), [](int n) { return n != 1; }))
      Problem("the deal is not the 52 cards once each");
    s_.table.clear();
    s_.piles = {};
    s_.score = {0, 0};
    s_.gameType = kTypeNone;
    s_.trump = kNoTrump;
    s_.expect = State::Trump;
  }

  // Codes 0 to 3 name a trump suit, 4 to 6 the games without one. The codes do not run in the
  // order of the type constants: 4 becomes saras, which is 2, and 5 becomes naras, which is 1.
  void Trump(const json& j) {
    if (!Expect(State::Trump, "trump")) return;
    const int seat = j.at("seat").get<int>();
    const int code = j.at("code").get<int>();
    const std::string by = j.at("by").get<std::string>();
    if (seat != s_.hakem) Problem("trump chosen by a seat that is not hakem");
    if (code < 0 || code > 6) return Problem("trump code out of range");
    if (code >= 4 && !s_.variants) Problem("a variant chosen in a match without variants");
    if (seat == 0 ? (by != "panel" && by != "timer") : by != "ai")
      Problem("trump chosen by '" + by + "'");
    if (by == "timer" && code >= 4) Problem("the timer chose a variant");
    s_.gameType = code < 4 ? kTypeHokm
                           : (code == 4   ? kTypeSaras
                              : code == 5 ? kTypeNaras
                                          : kTypeTaknaras);
    s_.trump = code < 4 ? code : kNoTrump;
    // The hakem leads the first trick.
    s_.current = s_.hakem;
    s_.expect = State::Play;
    positions.insert(PositionKey(s_));
  }

  // A wrong turn or a card not in the hand ends the check, as the play cannot be applied to the
  // state. Other faults are reported and the card is played all the same, so the following lines
  // are still compared with a matching position.
  void Play(const json& j) {
    if (!Expect(State::Play, "play")) return;
    ++totals.plays;
    const int seat = j.at("seat").get<int>();
    const int card = CardId(j.at("card"));
    const int index = j.at("index").get<int>();
    const std::string by = j.at("by").get<std::string>();
    if (seat != s_.current) return Problem("seat " + std::to_string(seat) + " played out of turn");
    std::vector<int>& hand = s_.hands[seat];
    const std::vector<int> shown = Ids(j.at("hand"));
    // Both hands are compared as sorted copies, since the record may list them in another order
    // than the state. The index is tested against the unsorted list, because it refers to the
    // order shown on the line.
    std::vector<int> a = shown, b = hand;
    std::sort(a.begin(), a.end());
    std::sort(b.begin(), b.end());
    if (a != b) Problem("the play's hand is not the seat's hand");
    if (index < 0 || static_cast<size_t>(index) >= shown.size() || shown[index] != card)
      Problem("the play's index does not name its card");
    if (TableCards(j.at("table")) != s_.table) Problem("the play's table is not the trick so far");
    const auto it = std::find(hand.begin(), hand.end(), card);
    if (it == hand.end())
      return Problem("seat " + std::to_string(seat) + " played a card it does not hold");
    if (!s_.table.empty()) {
      // The first card on the table sets the suit to follow. If card 3 led (suit 0), playing card
      // 15 (suit 1) is a fault only while the hand still holds some card below 13.
      const int lead = s_.table.front().id / kCardsPerSuit;
      const bool holdsLead =
          std::any_of(hand.begin(), hand.end(), [&](int id) { return id / kCardsPerSuit == lead; });
      if (card / kCardsPerSuit != lead && holdsLead)
        Problem("seat " + std::to_string(seat) + " did not follow suit");
    }
    // Seat 0 is played by input, by the timeout's choice or by a computer level; the others by
    // their computer players only.
    if (seat == 0 ? (by != "auto" && by != "human" && by != "ai") : by != "ai")
      Problem("a play by '" + by + "'");
    // hand refers to the seat's cards in the state, so this removes the card for good; it has to
    // come after the checks that read the hand.
    hand.erase(it);
    s_.table.push_back({card, seat});
    // After a fourth card this is only provisional, as Trick replaces it with the winner, but it
    // is part of the key stored next.
    s_.current = (seat + 1) % kSeatCount;
    // A full trick too: the store keeps its fourth card until the trick is gathered.
    positions.insert(PositionKey(s_));
    if (s_.table.size() == kSeatCount) s_.expect = State::Trick;
  }

  // Needs a non-empty table. The first card is of the lead suit, so best is set at once. With
  // trump 0 and the cards 25, 20, 0, 30: 25 leads, 20 ranks lower, 0 is a trump and takes over,
  // and 30 is neither trump nor lead suit and is passed over.
  int Winner() const {
    const int lead = s_.table.front().id / kCardsPerSuit;
    const TableCard* best = nullptr;
    bool bestTrump = false;
    for (const TableCard& c : s_.table) {
      const int suit = c.id / kCardsPerSuit;
      const bool trump = s_.trump != kNoTrump && suit == s_.trump;
      if (!trump && suit != lead) continue;
      const int r = Rank(c.id % kCardsPerSuit, s_.gameType);
      if (best == nullptr || (trump && !bestTrump) ||
          (trump == bestTrump && r > Rank(best->id % kCardsPerSuit, s_.gameType))) {
        best = &c;
        bestTrump = trump;
      }
    }
    return best->seat;
  }

  void Trick(const json& j) {
    if (!Expect(State::Trick, "trick")) return;
    const int winner = Winner();
    if (j.at("winner").get<int>() != winner) Problem("the trick went to the wrong seat");
    // Partners sit opposite each other: seats 0 and 2 are team 0, seats 1 and 3 team 1.
    const int team = winner % 2;
    ++s_.score[team];
    if (Pair(j.at("score")) != s_.score) Problem("the trick counts do not add up");
    // Appended in the order of play, on which PositionKey depends.
    for (const TableCard& c : s_.table) s_.piles[team].push_back(c);
    s_.table.clear();
    s_.current = winner;
    if (s_.score[0] >= kTricksToWin || s_.score[1] >= kTricksToWin) {
      s_.expect = State::HandEnd;
    } else {
      s_.expect = State::Play;
      // The position after gathering counts as its own step, next to the full trick stored by
      // Play. It is left out when the hand is decided.
      positions.insert(PositionKey(s_));
    }
  }

  void HandEnd(const json& j) {
    if (!Expect(State::HandEnd, "hand_end")) return;
    if (Pair(j.at("score")) != s_.score) Problem("the hand's trick counts do not add up");
    const int winTeam = s_.score[0] >= kTricksToWin ? 0 : 1;
    const bool shutOut = s_.score[1 - winTeam] == 0;
    const bool hakemWon = s_.hakem % 2 == winTeam;
    // An ordinary win gives 1 point. If the losers took no trick, it is 2 for the hakem's own team
    // and 3 for the other: hakem on seat 1 and a clean win by team 0 give 3.
    s_.points[winTeam] += shutOut ? (hakemWon ? 2 : 3) : 1;
    if (Pair(j.at("points")) != s_.points) Problem("the match points do not add up");
    // The hakem stays while his team wins; otherwise the role goes to the next seat, from 3 back
    // to 0.
    if (!hakemWon) s_.hakem = (s_.hakem + 1) % kSeatCount;
    if (j.at("hakem_next").get<int>() != s_.hakem) Problem("the hakem did not pass as it should");
    // The points of both teams together end the match: with length 3, a score of 2-1 is over and
    // 1-1 is not.
    const bool over = s_.points[0] + s_.points[1] >= s_.length;
    s_.expect = over ? State::HandEnd : State::Deal;
    matchOver_ = over;
  }

  void MatchEnd(const json& j) {
    // The expected step alone cannot tell a decided hand from a decided match, so matchOver_ from
    // HandEnd is needed as well.
    if (s_.expect != State::HandEnd || !matchOver_)
      return Problem("the match ended early or twice");
    if (Pair(j.at("points")) != s_.points) Problem("the final points are not the match points");
    // Level points, such as 1-1 in a match of length 2, count as no win.
    if (j.at("win").get<bool>() != (s_.points[0] > s_.points[1])) Problem("win is wrong");
    s_.expect = State::Done;
    matchOver_ = false;
  }

  std::vector<std::string>& problems_;
  State s_;
  int line_ = 0;
  bool matchOver_ = false;
};

// Counts lines from 1, empty ones included, so the numbers agree with a text editor's.
void Feed(std::istream& in, Checker& c) {
  std::string text;
  int line = 0;
  while (std::getline(in, text)) c.Line(text, ++line);
  c.Finish();
}

}  // namespace

// Returns true only if the list is empty at the end, so callers should pass in an empty one. The
// totals cover the main record alone.
bool CheckRecord(std::istream& record, std::istream* reference, std::vector<std::string>& problems,
                 RecordCheckTotals& totals) {
  Checker main(problems);
  Feed(record, main);
  totals = main.totals;
  if (reference != nullptr) {
    std::vector<std::string> refProblems;
    Checker ref(refProblems);
    Feed(*reference, ref);
    for (const std::string& p : refProblems) problems.push_back("reference " + p);
    for (const auto& r : main.resumes) {
      const bool reached =
          r.fromDeal ? ref.handStarts.count(r.key) != 0 : ref.positions.count(r.key) != 0;
      if (!reached)
        problems.push_back("line " + std::to_string(r.line) +
                           ": the resumed position was never reached in the reference");
    }
  }
  return problems.empty();
}

bool CheckRecordFile(const std::string& path, const std::string& referencePath,
                     std::vector<std::string>& problems, RecordCheckTotals& totals) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    problems.push_back("cannot read " + path);
    return false;
  }
  std::ifstream ref;
  if (!referencePath.empty()) {
    ref.open(referencePath, std::ios::binary);
    if (!ref) {
      problems.push_back("cannot read " + referencePath);
      return false;
    }
  }
  // An empty reference path means no comparison, which CheckRecord recognises by the null pointer.
  return CheckRecord(in, referencePath.empty() ? nullptr : &ref, problems, totals);
}

}  // namespace hokm
