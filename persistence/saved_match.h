#pragma once
// The saved match as stored text: one card is "de/p1/12*" (suit code, seat, natural rank), a card
// list is card texts one after another, a pair of small counts is their two digits ("35"). The
// lenient readers are the ones a resume has always used; the strict ones say whether a stored
// text is well formed at all, so a damaged record can be refused instead of half restored.
#include <array>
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
