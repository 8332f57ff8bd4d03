#pragma once
// The saved match as stored text: one card is "de/p1/12*" (suit code, seat, natural rank), a card
// list is card texts one after another, a pair of small counts is their two digits ("35"). The
// lenient readers are the ones a resume has always used; the strict ones say whether a stored
// text is well formed at all, so a damaged record can be refused instead of half restored.
#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace hokm {

// A card as the record names it. The lenient reader turns unknown codes into the last suit and
// the last seat, and a rank that is no number into -1, which no card has.
struct StoredCard {
  int suit = 3;
  int seat = 3;
  int number = 0;
  friend bool operator==(const StoredCard&, const StoredCard&) = default;
};

// A card as read back from a saved match, before the matching card object is found: suit index,
// natural rank and seat number, as the lenient reader gives them.
struct SampleCard {
  int number = 0;
  int type = 3;
  int player = 3;
};

// The saved match decoded into plain values. An entry is empty when it is absent, failed to open
// or holds no value of its kind (a seat or suit outside 0..3, a flag other than 0 and 1, a card
// list that is not well formed, a negative count). Which entries a resume needs, and whether they
// fit together, is the rules' question.
struct SavedMatch {
  std::optional<int> hakem;                  // seat 0..3
  std::optional<int> seatToPlay;             // seat 0..3
  std::array<std::optional<int>, 2> tricks;  // this hand's trick counts by team, 0..9
  std::array<std::optional<int>, 2> points;  // the match points by team, 0..9
  std::optional<int> matchLength;            // at least 1
  std::optional<int> difficulty;             // 0..3, 3 the Expert level
  std::optional<int> gameType;               // GameType 0..3
  std::optional<int> hokm;                   // trump suit 0..3
  std::optional<int> handNumber;             // from 0
  std::optional<bool> withSaras;
  std::optional<bool> dealing;
  std::optional<bool> hokmLazem;
  std::array<std::optional<int>, 4> maxOfCards;              // by suit, -1..12
  std::array<std::optional<int>, 4> typesGone;               // by suit, 0..13
  std::array<std::array<std::optional<bool>, 4>, 4> nadare;  // [suit][seat]
  std::array<std::optional<std::vector<StoredCard>>, 4> hands;
  std::optional<std::vector<StoredCard>> field;
  std::array<std::optional<std::vector<StoredCard>>, 2> piles;  // team 1, team 2
  std::array<std::optional<std::string>, 4> names;              // seats 1..3
  std::array<int, 4> avatars{};  // shown only; an absent one reads as 0
  // Keys of the entries that are there but hold no value of their kind.
  std::vector<std::string> damaged;
};

// The key names of the record's entries. They are configuration of the store facade; any
// distinct texts will do as long as none equals a fixed key of the settings.
struct SavedMatchKeys {
  std::string hasResumeString = "hasresume";
  std::array<std::string, 4> playerHandCardsString{"handcards0", "handcards1", "handcards2",
                                                   "handcards3"};
  std::array<std::string, 2> playerWinCardsString{"wincards0", "wincards1"};
  // Followed by the seat number: the name in the obscured store, the avatar in the plain one.
  std::string playerNameString = "playername";
  std::string hokmString = "hokm";
  std::string hokmPlayerString = "hokmplayer";
  std::string currentPlayerString = "currentplayer";
  std::string scorePlayersString = "scoreplayers";
  std::string fieldCardString = "fieldcards";
  std::string resultString = "result";
  std::string difString = "difficulty";
  // Entries the first records did not have; a record without them reads as before.
  std::string gameTypeString = "gametype";      // the hand's variant, 0..3
  std::string withSarasString = "withsaras";    // the match allows the no-trump variants
  std::string dealingString = "dealing";        // 1 while a hand is dealt and its trump chosen
  std::string handNumberString = "dastnumber";  // number of the hand in the match, from 0
};

// Fixed keys of the record.
namespace savedkeys {
inline constexpr const char* kDastCount = "dastcount";  // obscured int, default 3
inline constexpr int kDastCountDefault = 3;
inline constexpr const char* kMaxOfCards = "MaxOfCards";  // + suit; obscured int, default 12
inline constexpr int kMaxOfCardsDefault = 12;
inline constexpr const char* kTypesGone = "TypesGone";  // + suit; obscured int, default 12
inline constexpr int kTypesGoneDefault = 12;
inline constexpr const char* kNadare = "Nadare";  // + suit + ":" + seat; obscured int, default 0
inline constexpr const char* kHokmLazem = "HokmLazem";  // obscured int, default 0
}  // namespace savedkeys

// "de", "pi", "ke", "ka" by suit number; "ka" for anything else.
std::string_view SuitCode(int suit);

// Appends "de/p1/12*" for the ace of Del held by seat 1.
void AppendCardText(std::string& out, int suit, int seat, int number);
std::string CardText(int suit, int seat, int number);

// One card text without its "*": three parts split at "/". Unknown suit codes read as Khaj,
// unknown seats as seat 3, a rank that is not a decimal integer as -1.
StoredCard ParseCardText(std::string_view s);
// True only for exactly "<suit code>/p<0..3>/<0..12>".
bool ParseCardTextStrict(std::string_view s, StoredCard& out);

// Every non-empty part between the "*" separators, read leniently.
std::vector<StoredCard> ParseCardList(std::string_view text);
// False when any part is malformed or the text does not end with "*" (the empty list is fine).
bool ParseCardListStrict(std::string_view text, std::vector<StoredCard>& out);

// The two counts' decimal texts one after the other: 3 and 5 give "35".
std::string PairText(int first, int second);
// The digit at position pn (0 or 1); -1 when that character is not a decimal digit or missing.
int PairDigit(std::string_view text, int pn);

}  // namespace hokm
