/*
 * Collects the hands of a record, going through its lines once and building one RecordedHand from
 * each deal line. The trump choice, the plays and the end that follow are added to the hand
 * currently open. It checks the form of the lines and their order within a hand, not whether the
 * plays obey the rules.
 */
#include "app/review_record.h"

#include <nlohmann/json.hpp>

namespace hokm {

namespace {

using nlohmann::json;

// Longer lines are refused before they reach the JSON parser.
constexpr size_t kMaxLine = 1 << 16;

// Gives suit * 13 + number, for example [3, 12] becomes 51. The range test keeps ids below 52, so
// they can serve as bit positions in a 64-bit mask.
int CardIdOf(const json& c) {
  if (!c.is_array() || c.size() < 2 || !c[0].is_number_integer() || !c[1].is_number_integer())
    throw std::runtime_error("a card is not [suit, number]");
  const int suit = c[0].get<int>();
  const int number = c[1].get<int>();
  if (suit < 0 || suit > 3 || number < 0 || number > 12)
    throw std::runtime_error("a card out of range");
  return suit * 13 + number;
}

// Reads the value as long long and narrows it only after the range test, so a number too big for
// int is refused and not cut down.
int SmallInt(const json& j, const char* key, int lo, int hi) {
  const json& v = j.at(key);
  if (!v.is_number_integer()) throw std::runtime_error(std::string(key) + " is not a number");
  const auto x = v.get<long long>();
  if (x < lo || x > hi) throw std::runtime_error(std::string(key) + " is out of range");
  return static_cast<int>(x);
}

}  // namespace

// Appends to hands without clearing it. On failure the hands read up to then stay in the list. A
// record that stops in mid-hand is no error; that hand merely keeps finished false.
bool ReadRecordedHands(std::istream& in, std::vector<RecordedHand>& hands, std::string& error) {
  std::string text;
  int line = 0;
  // The hand the next plays belong to, or none.
  RecordedHand* open = nullptr;
  while (std::getline(in, text)) {
    ++line;
    if (text.empty()) continue;
    const auto fail = [&](const std::string& why) {
      error = "line " + std::to_string(line) + ": " + why;
      return false;
    };
    if (text.size() > kMaxLine) return fail("too long for a record line");
    const json j = json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("ev") || !j["ev"].is_string())
      return fail("not a line of a game record");
    try {
      const std::string ev = j["ev"].get<std::string>();
      if (ev == "deal") {
        RecordedHand h;
        h.match = SmallInt(j, "match", 0, 1 << 30);
        h.hand = SmallInt(j, "hand", 0, 1 << 30);
        h.line = line;
        const int hakem = SmallInt(j, "hakem", 0, 3);
        const json& dealt = j.at("hands");
        if (!dealt.is_array() || dealt.size() != 4) return fail("a deal is not four hands");
        std::array<uint64_t, 4> masks{};
        for (size_t s = 0; s < 4; ++s) {
          if (!dealt[s].is_array()) return fail("a dealt hand is not a list");
          for (const json& c : dealt[s]) masks[s] |= uint64_t{1} << CardIdOf(c);
        }
        h.start = review::FromDeal(masks, 0, hakem);
        hands.push_back(std::move(h));
        // The pointer goes into the vector, which may move its elements when it grows. Only a deal
        // adds one, and it sets the pointer anew straight away.
        open = &hands.back();
      } else if (ev == "trump") {
        // The choice must come once, after the deal and before the first play.
        if (open == nullptr || open->trumpKnown || !open->plays.empty())
          return fail("a trump choice without its deal");
        open->start.choice = SmallInt(j, "code", 0, 6);
        open->trumpKnown = true;
      } else if (ev == "play") {
        if (open == nullptr) continue;  // a hand resumed from the middle
        if (!open->trumpKnown) return fail("a play before the trump choice");
        if (open->finished) return fail("a play after the hand ended");
        open->plays.push_back(CardIdOf(j.at("card")));
      } else if (ev == "hand_end") {
        if (open != nullptr) open->finished = true;
        open = nullptr;
      } else if (ev == "resume") {
        // Its hand's earlier plays are not here; a hand resumed from its deal starts anew.
        if (open != nullptr) hands.pop_back();
        open = nullptr;
      }
    } catch (const std::exception& e) {
      return fail(std::string("malformed: ") + e.what());
    }
  }
  return true;
}

}  // namespace hokm
