/*
 * Turns cards into text and back, and keeps the saved match in the stores. A card is written as
 * suit code, seat and rank closed by a star, such as "de/p0/12*", and a list is such texts in a
 * row. There are two kinds of reader: the lenient ones put a fallback in place of what they can't
 * read, the strict ones refuse the text. Setters write single entries as play goes on;
 * ReadSavedMatch gathers them through the strict readers and range checks, and names the entries
 * that are present but unusable.
 */
#include "persistence/saved_match.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <limits>

#include "persistence/data_base_handler.h"
#include "persistence/table_size.h"

namespace hokm {

namespace {

// A suit's number is its position here, and these codes are in saved records, so a new order would
// change the suit of stored cards.
constexpr std::array<std::string_view, kSuitCount> kSuitCodes{"de", "pi", "ke", "ka"};
constexpr int kLastSuit = kSuitCount - 1;
constexpr int kLastSeat = kSeatCount - 1;
constexpr int kTopNumber = kCardsPerSuit - 1;

// A decimal integer filling the whole text; nothing else.
bool ReadInt(std::string_view s, int& out) {
  // On a text like "12x" from_chars has already put 12 into out when the end test fails, so
  // callers must go by the result and not by out. A minus sign is accepted; a plus sign or a space
  // is not.
  if (s.empty()) return false;
  const char* end = s.data() + s.size();
  auto [ptr, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && ptr == end;
}

// Splits at the first two "/"; a missing part is empty.
std::array<std::string_view, 3> SplitParts(std::string_view s, bool& exactlyThree) {
  // The parts are views into s and live only as long as its characters do. "a/b/c/d" gives "a",
  // "b" and "c/d" with exactlyThree false; "a/b" leaves the third part empty, also with false.
  std::array<std::string_view, 3> parts{};
  size_t start = 0;
  int n = 0;
  for (; n < 3; ++n) {
    const size_t slash = s.find('/', start);
    // The third part takes the whole rest, further slashes included; the test after the loop finds
    // them.
    if (slash == std::string_view::npos || n == 2) {
      parts[n] = s.substr(start);
      ++n;
      break;
    }
    parts[n] = s.substr(start, slash - start);
    start = slash + 1;
  }
  exactlyThree = n == 3 && parts[2].find('/') == std::string_view::npos;
  return parts;
}

// The last suit is never compared: "ka", an empty code and an unknown one all give 3.
int SuitFromCode(std::string_view code) {
  for (int i = 0; i < kLastSuit; ++i)
    if (code == kSuitCodes[i]) return i;
  return kLastSuit;
}

int SeatFromCode(std::string_view code) {
  if (code == "p0") return 0;
  if (code == "p1") return 1;
  if (code == "p2") return 2;
  return kLastSeat;
}

// Hands fn the pieces between stars until it returns false. Empty pieces are skipped and a last
// piece without its star is still passed on, so "a**b" gives "a" and "b". A strict reader must
// check the stars itself.
template <typename Fn>
void ForEachPart(std::string_view text, Fn fn) {
  size_t start = 0;
  while (start < text.size()) {
    const size_t star = text.find('*', start);
    const size_t end = star == std::string_view::npos ? text.size() : star;
    if (end > start && !fn(text.substr(start, end - start))) return;
    start = end + 1;
  }
}

}  // namespace

// A suit out of range is written as "ka", the same suit that SuitFromCode falls back on.
std::string_view SuitCode(int suit) {
  return suit >= 0 && suit < kSuitCount ? kSuitCodes[suit] : kSuitCodes[kLastSuit];
}

namespace {

// For values outside the table, written as they come: seat -1 and number 5 of suit 0 give
// "de/p-1/5*".
void AppendCardTextSlowly(std::string& out, int suit, int seat, int number) {
  out += SuitCode(suit);
  out += "/p";
  out += std::to_string(seat);
  out += '/';
  out += std::to_string(number);
  out += '*';
}

// Every text of a real card (4 suits, 4 seats, 13 ranks), worked out at compile time: a step
// writes many.
struct CardTexts {
  struct Text {
    // The longest text, such as "de/p0/12*", takes 9 characters. The rest stay zero, and
    // SetHandCards copies the array whole, so its size also fixes the size of the buffer there.
    char c[11] = {};
    uint8_t size = 0;
  };
  std::array<Text, kSuitCount * kSeatCount * kCardsPerSuit> text;
  constexpr CardTexts() {
    for (int suit = 0; suit < kSuitCount; ++suit)
      for (int seat = 0; seat < kSeatCount; ++seat)
        for (int number = 0; number < kCardsPerSuit; ++number) {
          // Suit 2, seat 1, number 12 lands at (2 * 4 + 1) * 13 + 12 = 129. AppendCardText and
          // SetHandCards look texts up with the same formula, so the three must change together.
          Text& t = text[(suit * kSeatCount + seat) * kCardsPerSuit + number];
          auto put = [&t](char ch) { t.c[t.size++] = ch; };
          for (char ch : kSuitCodes[suit]) put(ch);
          put('/');
          put('p');
          put(static_cast<char>('0' + seat));
          put('/');
          // The tens digit is written only from 10 up, since ParseCardTextStrict refuses a leading
          // zero.
          if (number >= 10) put(static_cast<char>('0' + number / 10));
          put(static_cast<char>('0' + number % 10));
          put('*');
        }
  }
};
// Being constexpr, a text that outgrew its array would stop the build instead of writing past the
// end.
constexpr CardTexts kCardTexts;

}  // namespace

// The range test guards the table index; other values take the slow path, which gives the same
// form of text.
void AppendCardText(std::string& out, int suit, int seat, int number) {
  if (suit >= 0 && suit < kSuitCount && seat >= 0 && seat < kSeatCount && number >= 0 &&
      number < kCardsPerSuit) {
    const CardTexts::Text& t = kCardTexts.text[(suit * kSeatCount + seat) * kCardsPerSuit + number];
    out.append(t.c, t.size);
    return;
  }
  AppendCardTextSlowly(out, suit, seat, number);
}

std::string CardText(int suit, int seat, int number) {
  std::string s;
  AppendCardText(s, suit, seat, number);
  return s;
}

// Takes a text without its star and never fails: "xx/p9/7" becomes suit 3, seat 3, number 7. With
// the star left on, the rank would not read and the number would be -1.
StoredCard ParseCardText(std::string_view s) {
  bool three = false;
  const auto parts = SplitParts(s, three);
  StoredCard c;
  c.suit = SuitFromCode(parts[0]);
  c.seat = SeatFromCode(parts[1]);
  // The assignment is needed because a failed ReadInt may have left a partly read value behind.
  if (!ReadInt(parts[2], c.number)) c.number = -1;
  return c;
}

// Accepts just the form AppendCardText gives a real card, without the star. out is written only
// after the last check, so a refused text leaves it as it was.
bool ParseCardTextStrict(std::string_view s, StoredCard& out) {
  bool three = false;
  const auto parts = SplitParts(s, three);
  if (!three) return false;
  int suit = -1;
  for (int i = 0; i < kSuitCount; ++i)
    if (parts[0] == kSuitCodes[i]) suit = i;
  if (suit < 0) return false;
  if (parts[1].size() != 2 || parts[1][0] != 'p' || parts[1][1] < '0' || parts[1][1] > '3')
    return false;
  // ReadInt takes "07" as 7 and "-0" as 0; writing the number out again and comparing is what
  // turns them away.
  int number = 0;
  // Ranks are written without leading zeros or signs.
  if (!ReadInt(parts[2], number) || number < 0 || number > kTopNumber ||
      std::to_string(number) != parts[2])
    return false;
  out = {suit, parts[1][1] - '0', number};
  return true;
}

// Each non-empty piece yields a card, so damaged text gives cards with fallback values, not a
// shorter list.
std::vector<StoredCard> ParseCardList(std::string_view text) {
  std::vector<StoredCard> cards;
  ForEachPart(text, [&](std::string_view part) {
    cards.push_back(ParseCardText(part));
    return true;
  });
  return cards;
}

// Empty text is a valid empty list. After a false result out may still hold the cards before the
// bad one, so the caller has to drop it.
bool ParseCardListStrict(std::string_view text, std::vector<StoredCard>& out) {
  out.clear();
  if (text.empty()) return true;
  // ForEachPart would let these through. The closing star matters most: "de/p0/12*" cut short to
  // "de/p0/1" would otherwise read as a real card of rank 1.
  if (text.back() != '*' || text.find("**") != std::string_view::npos || text.front() == '*')
    return false;
  bool ok = true;
  ForEachPart(text, [&](std::string_view part) {
    StoredCard c;
    ok = ParseCardTextStrict(part, c);
    if (ok) out.push_back(c);
    return ok;
  });
  return ok;
}

// 7 and 3 give "73". Both values must be 0 to 9, as PairDigit finds each by its position.
std::string PairText(int first, int second) {
  return std::to_string(first) + std::to_string(second);
}

// Gives -1 for a position outside the text or a character that is no digit, so a caller can tell
// it from a stored 0.
int PairDigit(std::string_view text, int pn) {
  if (pn < 0 || static_cast<size_t>(pn) >= text.size()) return -1;
  const char c = text[pn];
  return c >= '0' && c <= '9' ? c - '0' : -1;
}

// ---- the saved-match operations of the store facade ----

namespace sk = savedkeys;

// The card's text ends with its own star, so it can be added to the stored list without reading or
// parsing that list. text_ is shared with SetHandCards, hence the clear.
void DataBaseHandler::AppendTo(const std::string& key, const StoredCard& card) {
  text_.clear();
  AppendCardText(text_, card.suit, card.seat, card.number);
  Obscured().AppendString(key, text_);
  Save();
}

void DataBaseHandler::SetResumeOn() {
  Obscured().SetInt(matchKeys.hasResumeString, 1);
  Save();
}
void DataBaseHandler::SetResumeOff() {
  Obscured().SetInt(matchKeys.hasResumeString, 0);
  Save();
}
// Only a stored 1 counts; an absent entry or any other number means no match to resume.
bool DataBaseHandler::HasResume() const {
  return stores_.Obscured().GetInt(matchKeys.hasResumeString, 0) == 1;
}

// A seat outside 0..3 writes nothing, as it would index past the key array. The cards' own seat is
// ignored in favour of id. An empty hand passes the all_of test and is stored as empty text.
void DataBaseHandler::SetHandCards(std::span<const StoredCard> cards, int id) {
  if (id < 0 || id > kLastSeat) return;
  auto real = [](const StoredCard& c) {
    return c.suit >= 0 && c.suit < kSuitCount && c.number >= 0 && c.number < kCardsPerSuit;
  };
  if (cards.size() <= static_cast<size_t>(kCardsPerSuit) &&
      std::all_of(cards.begin(), cards.end(), real)) {
    // Written on every card played: put together on the stack, each text copied whole and the
    // next one started where it ends.
    constexpr size_t kText = sizeof(CardTexts::Text::c);
    // 13 slots of 11 bytes make 143. Texts are at most 9 long, so the last copy starts at 108 or
    // before and ends by 119, inside the buffer.
    char buf[kCardsPerSuit * kText];
    size_t at = 0;
    for (const StoredCard& c : cards) {
      const CardTexts::Text& t =
          kCardTexts.text[(c.suit * kSeatCount + id) * kCardsPerSuit + c.number];
      // A fixed size is copied, but at moves on by the real length: after "de/p0/7*" the next text
      // starts at 8 and overwrites the zeros. The view stored below ends at at, which leaves out
      // the last padding.
      std::memcpy(buf + at, t.c, kText);
      at += t.size;
    }
    Obscured().SetString(matchKeys.playerHandCardsString[id], std::string_view(buf, at));
  } else {
    // More than 13 cards, or a card outside the table, would break the buffer or the lookup, so
    // the text is built in the growing string instead.
    text_.clear();
    for (const StoredCard& c : cards) AppendCardText(text_, c.suit, id, c.number);
    Obscured().SetString(matchKeys.playerHandCardsString[id], text_);
  }
  Save();
}

void DataBaseHandler::AddCardToField(bool isOwn, const StoredCard& card) {
  (void)isOwn;
  AppendTo(matchKeys.fieldCardString, card);
}

void DataBaseHandler::ResetFieldCards() {
  Obscured().SetString(matchKeys.fieldCardString, "");
  Save();
}

void DataBaseHandler::AddCardToWin(bool isOwn, const StoredCard& card) {
  AppendTo(matchKeys.playerWinCardsString[isOwn ? 0 : 1], card);
}

void DataBaseHandler::ResetHandCards() {
  Obscured().SetString(matchKeys.playerWinCardsString[0], "");
  Obscured().SetString(matchKeys.playerWinCardsString[1], "");
  Save();
}

void DataBaseHandler::SetScore(int p1, int p2) {
  Obscured().SetString(matchKeys.scorePlayersString, PairText(p1, p2));
  Save();
}
// A missing entry reads as "00", thus 0 for pn 0 and 1; any other pn gives -1.
int DataBaseHandler::GetScore(int pn) const {
  return PairDigit(stores_.Obscured().GetString(matchKeys.scorePlayersString, "00"), pn);
}

void DataBaseHandler::SetResult(int p1, int p2) {
  Obscured().SetString(matchKeys.resultString, PairText(p1, p2));
  Save();
}
int DataBaseHandler::GetResult(int pn) const {
  return PairDigit(stores_.Obscured().GetString(matchKeys.resultString, "00"), pn);
}

void DataBaseHandler::SetHokm(int id) {
  Obscured().SetInt(matchKeys.hokmString, id);
  Save();
}
int DataBaseHandler::GetHokm() const {
  const int v = stores_.Obscured().GetInt(matchKeys.hokmString, 0);
  return v >= 1 && v <= kLastSuit ? v : 0;
}

void DataBaseHandler::SetHokmPlayer(int id) {
  Obscured().SetInt(matchKeys.hokmPlayerString, id);
  Save();
}
int DataBaseHandler::GetHokmPlayer() const {
  return stores_.Obscured().GetInt(matchKeys.hokmPlayerString, 0);
}

void DataBaseHandler::SetCurrentPlayer(int id) {
  Obscured().SetInt(matchKeys.currentPlayerString, id);
  Save();
}
int DataBaseHandler::GetCurrentPlayer() const {
  return stores_.Obscured().GetInt(matchKeys.currentPlayerString, 0);
}

void DataBaseHandler::SetDifficulity(int d) {
  Obscured().SetInt(matchKeys.difString, d);
  Save();
}
int DataBaseHandler::GetDifficulity() const {
  return stores_.Obscured().GetInt(matchKeys.difString, 0);
}

void DataBaseHandler::SetDastCount(int dast) {
  Obscured().SetInt(sk::kDastCount, dast);
  Save();
}
int DataBaseHandler::GetDastCount() const {
  return stores_.Obscured().GetInt(sk::kDastCount, sk::kDastCountDefault);
}

void DataBaseHandler::SetPlayerName(int id, const std::string& name) {
  Obscured().SetString(IndexedKey(matchKeys.playerNameString.c_str(), id), name);
  Save();
}
std::string DataBaseHandler::GetPlayerName(int id) const {
  return stores_.Obscured().GetString(IndexedKey(matchKeys.playerNameString.c_str(), id));
}

// The avatar uses the same key text as the player's name but goes to the plain store, the name to
// the obscured one. Moving either to the other's store would make them overwrite each other.
void DataBaseHandler::SetPlayerAvatar(int id, int indx) {
  Prefs().SetInt(IndexedKey(matchKeys.playerNameString.c_str(), id), indx);
  Save();
}
int DataBaseHandler::GetPlayerAvatar(int id) const {
  return stores_.Plain().GetInt(IndexedKey(matchKeys.playerNameString.c_str(), id), 0);
}

void DataBaseHandler::SetMaxOfCards(int index, int num) {
  Obscured().SetInt(IndexedKey(sk::kMaxOfCards, index), num);
  Save();
}
int DataBaseHandler::GetMaxOfCards(int index) const {
  return stores_.Obscured().GetInt(IndexedKey(sk::kMaxOfCards, index), sk::kMaxOfCardsDefault);
}

void DataBaseHandler::SetTypesGone(int index, int num) {
  Obscured().SetInt(IndexedKey(sk::kTypesGone, index), num);
  Save();
}
int DataBaseHandler::GetTypesGone(int index) const {
  return stores_.Obscured().GetInt(IndexedKey(sk::kTypesGone, index), sk::kTypesGoneDefault);
}

namespace {
// The colon keeps the two numbers apart: 1 and 12 give "1:12", 11 and 2 give "11:2", where both
// would otherwise end in "112".
std::string NadareKey(int index, int pid) {
  return std::string(sk::kNadare) + std::to_string(index) + ":" + std::to_string(pid);
}
}  // namespace

void DataBaseHandler::SetNadare(int index, int pid, bool nad) {
  Obscured().SetInt(NadareKey(index, pid), nad ? 1 : 0);
  Save();
}
int DataBaseHandler::GetNadare(int index, int pid) const {
  return stores_.Obscured().GetInt(NadareKey(index, pid), 0);
}

void DataBaseHandler::SetAIHokmLazem(bool hl) {
  Obscured().SetInt(sk::kHokmLazem, hl ? 1 : 0);
  Save();
}
int DataBaseHandler::GetAIHokmLazem() const {
  return stores_.Obscured().GetInt(sk::kHokmLazem, 0);
}

void DataBaseHandler::SetGameType(int type) {
  Obscured().SetInt(matchKeys.gameTypeString, type);
  Save();
}
// The default is -1 because 0 is itself a variant.
int DataBaseHandler::GetGameType() const {
  return stores_.Obscured().GetInt(matchKeys.gameTypeString, -1);
}

void DataBaseHandler::SetWithSaras(bool on) {
  Obscured().SetInt(matchKeys.withSarasString, on ? 1 : 0);
  Save();
}
bool DataBaseHandler::GetWithSaras() const {
  return stores_.Obscured().GetInt(matchKeys.withSarasString, 0) == 1;
}

void DataBaseHandler::SetDealing(bool on) {
  Obscured().SetInt(matchKeys.dealingString, on ? 1 : 0);
  Save();
}
bool DataBaseHandler::GetDealing() const {
  return stores_.Obscured().GetInt(matchKeys.dealingString, 0) == 1;
}

void DataBaseHandler::SetHandNumber(int n) {
  Obscured().SetInt(matchKeys.handNumberString, n);
  Save();
}
int DataBaseHandler::GetHandNumber() const {
  return stores_.Obscured().GetInt(matchKeys.handNumberString, 0);
}

// A second call overwrites what the first returned, so a caller that needs two cards at once must
// copy the first.
SampleCard& DataBaseHandler::GetSampleCard(std::string_view s) {
  const StoredCard c = ParseCardText(s);
  sample_.type = c.suit;
  sample_.number = c.number;
  sample_.player = c.seat;
  return sample_;
}

namespace {

// No entry of the record holds this, so an absent or mistyped entry reads as it.
constexpr int kAbsent = std::numeric_limits<int>::min();

std::optional<int> InRange(int v, int lo, int hi) {
  if (v == kAbsent || v < lo || v > hi) return std::nullopt;
  return v;
}

// kAbsent is neither 0 nor 1, so a missing entry comes out empty here without a test of its own.
std::optional<bool> Flag(int v) {
  if (v != 0 && v != 1) return std::nullopt;
  return v == 1;
}

}  // namespace

// Changes nothing in the stores. An empty optional means the entry is absent or unusable, and
// m.damaged tells the two apart by naming the unusable ones; whether the record will do is left to
// the caller.
SavedMatch DataBaseHandler::ReadSavedMatch() const {
  const ObscuredPrefs& obs = stores_.Obscured();
  constexpr int kMaxInt = std::numeric_limits<int>::max();
  SavedMatch m;
  // A value that is there but of no use is named, so the record can be refused for it even where
  // its absence would be fine.
  auto checked = [&](const std::string& key, auto value) {
    if (!value && obs.HasKey(key)) m.damaged.push_back(key);
    return value;
  };
  auto integer = [&](const std::string& key, int lo, int hi) {
    return checked(key, InRange(obs.GetInt(key, kAbsent), lo, hi));
  };
  auto flag = [&](const std::string& key) { return checked(key, Flag(obs.GetInt(key, kAbsent))); };
  // "73" gives 7 and 3. Both halves go through checked, so a text of the wrong length puts its key
  // in m.damaged twice.
  auto pair = [&](const std::string& key, std::array<std::optional<int>, 2>& out) {
    const std::string text = obs.GetString(key);
    for (int i = 0; i < 2; ++i)
      out[i] = checked(key, text.size() == 2 ? InRange(PairDigit(text, i), 0, 9) : std::nullopt);
  };
  // HasKey comes first because empty text is a valid list: an entry that isn't there must give no
  // list, not an empty one.
  auto cards = [&](const std::string& key) {
    std::vector<StoredCard> list;
    std::optional<std::vector<StoredCard>> out;
    if (obs.HasKey(key) && ParseCardListStrict(obs.GetString(key), list)) out = std::move(list);
    return checked(key, std::move(out));
  };

  m.hakem = integer(matchKeys.hokmPlayerString, 0, kLastSeat);
  m.seatToPlay = integer(matchKeys.currentPlayerString, 0, kLastSeat);
  pair(matchKeys.scorePlayersString, m.tricks);
  pair(matchKeys.resultString, m.points);
  m.matchLength = integer(sk::kDastCount, 1, kMaxInt);
  // 3 is the Expert level.
  m.difficulty = integer(matchKeys.difString, 0, 3);
  m.gameType = integer(matchKeys.gameTypeString, 0, 3);
  m.hokm = integer(matchKeys.hokmString, 0, kLastSuit);
  m.handNumber = integer(matchKeys.handNumberString, 0, kMaxInt);
  m.withSaras = flag(matchKeys.withSarasString);
  m.dealing = flag(matchKeys.dealingString);
  m.hokmLazem = flag(sk::kHokmLazem);
  // The highest rank may be -1 to 12, while the count beside it goes to 13, a whole suit, which is
  // why its bound is one more than the top number.
  for (int u = 0; u <= kLastSuit; ++u) {
    m.maxOfCards[u] = integer(IndexedKey(sk::kMaxOfCards, u), -1, kTopNumber);
    m.typesGone[u] = integer(IndexedKey(sk::kTypesGone, u), 0, kTopNumber + 1);
    for (int seat = 0; seat <= kLastSeat; ++seat) m.nadare[u][seat] = flag(NadareKey(u, seat));
  }
  for (int seat = 0; seat <= kLastSeat; ++seat)
    m.hands[seat] = cards(matchKeys.playerHandCardsString[seat]);
  m.field = cards(matchKeys.fieldCardString);
  for (int t = 0; t < 2; ++t) m.piles[t] = cards(matchKeys.playerWinCardsString[t]);
  // Starts at 1, so seat 0 keeps the defaults of its name and avatar. Neither entry goes through
  // checked: a missing name stays unset, a negative avatar becomes 0, and neither can add to
  // m.damaged.
  for (int seat = 1; seat <= kLastSeat; ++seat) {
    const std::string key = IndexedKey(matchKeys.playerNameString.c_str(), seat);
    if (obs.HasKey(key)) m.names[seat] = obs.GetString(key);
    m.avatars[seat] = std::max(0, GetPlayerAvatar(seat));
  }
  return m;
}

}  // namespace hokm
