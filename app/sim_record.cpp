/*
 * Writes the events of simulated matches as JSON lines, keeps a SHA-256 digest over them and, if
 * asked, prints a readable account. Each On... method counts the event, builds one line in the
 * shared buffer line_ through a Line object and passes it to Emit, which hashes it and writes it
 * to the file if one is open. BeginMatch has to come before a match's first event, because the
 * lines take their match number, seed and seat 0 text from it. Digest can be asked for at any
 * point without disturbing the hash.
 */
#include "app/sim_record.h"

#ifndef __EMSCRIPTEN__
#include <openssl/evp.h>
#endif

#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "persistence/data_base_handler.h"
#include "persistence/user_data.h"
#include "rules/core.h"
#include "rules/game_manager.h"

namespace hokm {

namespace {

// The texts of the real cards, [suit,rank] and [suit,rank,holder] (holder -1 to 3), written
// once: the record writes them for every card of every play.
constexpr int kNoHolder = -2;

// Holds 52 * 6 ready-made strings, one for each card with each holder state, so that writing a
// card is a lookup and one append.
class CardTexts {
 public:
  CardTexts() {
    for (int suit = 0; suit < kSuitCount; ++suit)
      for (int rank = 0; rank < kCardsPerSuit; ++rank)
        for (int holder = kNoHolder; holder < kHolders - 2; ++holder) {
          std::string& t = texts_[Index(suit, rank, holder)];
          t.append("[").append(std::to_string(suit)).append(",").append(std::to_string(rank));
          if (holder != kNoHolder) t.append(",").append(std::to_string(holder));
          t.append("]");
        }
  }
  // Returns null for anything outside the table; the callers then write the numbers one by one, so
  // an odd card still shows up in the record as it is.
  const std::string* Card(int suit, int rank, int holder) const {
    if (suit < 0 || suit >= kSuitCount || rank < 0 || rank >= kCardsPerSuit || holder < kNoHolder ||
        holder >= kHolders - 2)
      return nullptr;
    return &texts_[Index(suit, rank, holder)];
  }

 private:
  static constexpr int kHolders = 6;  // none, -1, 0..3
  // Each card has six neighbouring slots: no holder first, then -1, then 0 to 3. Suit 1, rank 2,
  // holder -1 gives (1 * 13 + 2) * 6 - 1 + 2 = 91.
  static int Index(int suit, int rank, int holder) {
    return (suit * kCardsPerSuit + rank) * kHolders + holder - kNoHolder;
  }
  std::array<std::string, kDeckSize * kHolders> texts_;
};

const CardTexts& Texts() {
  // Built on the first call and kept until the program ends, so pointers from Card stay valid.
  static const CardTexts texts;
  return texts;
}

// The record's lines are written straight into one buffer, in the key order and the compact form
// of a JSON library's dump: no spaces, strings escaped as it escapes them.
class Line {
 public:
  // Clears the buffer, so only one Line may be in use on it at a time, and the earlier text must
  // have been emitted before the next begins.
  explicit Line(std::string& buf) : buf_(buf) { buf_.clear(); }
  Line& Ev(const char* ev) { return Object("ev").Str(ev); }
  // Opens an object with its first key; End closes it.
  Line& Object(std::string_view firstKey) {
    // The first key has no comma before it; all later ones go through Key, which adds one. The key
    // is not escaped.
    buf_ += "{\"";
    buf_ += firstKey;
    buf_ += "\":";
    return *this;
  }
  // Keys are literals: the separator, the quoted key and the colon go in as one piece.
  template <size_t N>
  Line& Key(const char (&k)[N]) {
    // N counts the literal's closing zero. For "seat" N is 5: four letters are copied to places 2
    // to 5, the quote goes to 6, the colon to 7, and N + 3 = 8 characters are appended. The limit
    // keeps the local array small.
    static_assert(N < 60);
    char piece[N + 4];
    piece[0] = ',';
    piece[1] = '"';
    std::memcpy(piece + 2, k, N - 1);
    piece[N + 1] = '"';
    piece[N + 2] = ':';
    buf_.append(piece, N + 3);
    return *this;
  }
  Line& Int(long long v) {
    // A 64-bit number takes at most 20 characters, sign included. to_chars writes no closing zero,
    // so the end comes from r.ptr.
    char tmp[24];
    const auto r = std::to_chars(tmp, tmp + sizeof tmp, v);
    buf_.append(tmp, r.ptr);
    return *this;
  }
  // Separate from Int because a seed above the signed range would come out negative there.
  Line& UInt(unsigned long long v) {
    char tmp[24];
    const auto r = std::to_chars(tmp, tmp + sizeof tmp, v);
    buf_.append(tmp, r.ptr);
    return *this;
  }
  Line& Bool(bool v) {
    buf_ += v ? "true" : "false";
    return *this;
  }
  Line& Null() {
    buf_ += "null";
    return *this;
  }
  Line& Str(std::string_view v) {
    buf_ += '"';
    for (const char ch : v) {
      // Where char is signed, bytes from 0x80 up are negative and would pass for control
      // characters below. As unsigned they fall through to the plain append, which keeps UTF-8
      // text unchanged.
      const auto u = static_cast<unsigned char>(ch);
      switch (ch) {
        case '"':
          buf_ += "\\\"";
          break;
        case '\\':
          buf_ += "\\\\";
          break;
        case '\b':
          buf_ += "\\b";
          break;
        case '\f':
          buf_ += "\\f";
          break;
        case '\n':
          buf_ += "\\n";
          break;
        case '\r':
          buf_ += "\\r";
          break;
        case '\t':
          buf_ += "\\t";
          break;
        default:
          if (u < 0x20) {
            static const char* kHex = "0123456789abcdef";
            buf_ += "\\u00";
            buf_ += kHex[u >> 4];
            buf_ += kHex[u & 15];
          } else {
            buf_ += ch;
          }
      }
    }
    buf_ += '"';
    return *this;
  }
  // Arrays: Open, then items each after Sep (none before the first), then Close.
  Line& Open() {
    buf_ += '[';
    return *this;
  }
  Line& Close() {
    buf_ += ']';
    return *this;
  }
  Line& Sep(bool first) {
    if (!first) buf_ += ',';
    return *this;
  }
  Line& Pair(long long a, long long b) { return Open().Int(a).Sep(false).Int(b).Close(); }
  Line& Card(const hokm::Card& c) {
    const int suit = SuitIndex(c.type);
    if (const std::string* t = Texts().Card(suit, c.number, kNoHolder)) {
      buf_ += *t;
      return *this;
    }
    return Pair(suit, c.number);
  }
  Line& TableCard(const hokm::Card& c) {
    // A card without a player gets holder -1, which has its own slot in the table and is different
    // from writing no holder at all.
    const int suit = SuitIndex(c.type), holder = c.player ? c.player->id : -1;
    if (const std::string* t = Texts().Card(suit, c.number, holder)) {
      buf_ += *t;
      return *this;
    }
    return Open().Int(suit).Sep(false).Int(c.number).Sep(false).Int(holder).Close();
  }
  Line& Cards(const std::vector<hokm::Card*>& list) {
    Open();
    for (size_t i = 0; i < list.size(); ++i) Sep(i == 0).Card(*list[i]);
    return Close();
  }
  Line& TableCards(const std::vector<hokm::Card*>& list) {
    Open();
    for (size_t i = 0; i < list.size(); ++i) Sep(i == 0).TableCard(*list[i]);
    return Close();
  }
  // The cast makes every element a decimal number, whatever integer type the list holds.
  template <class T>
  Line& Ints(const T& list) {
    Open();
    bool first = true;
    for (const auto v : list) {
      Sep(first).Int(static_cast<long long>(v));
      first = false;
    }
    return Close();
  }
  template <class T>
  Line& Bools(const T& list) {
    Open();
    bool first = true;
    for (const bool v : list) {
      Sep(first).Bool(v);
      first = false;
    }
    return Close();
  }
  Line& End() {
    buf_ += '}';
    return *this;
  }

 private:
  std::string& buf_;
};

// These words are part of the record format: the checker compares them literally and accepts only
// certain ones for each seat. The return after the switch covers a value outside the enumeration.
const char* ByText(PlayBy by) {
  switch (by) {
    case PlayBy::AI:
      return "ai";
    case PlayBy::Auto:
      return "auto";
    case PlayBy::Human:
      return "human";
  }
  return "ai";
}

const char* ByText(TrumpBy by) {
  switch (by) {
    case TrumpBy::AI:
      return "ai";
    case TrumpBy::Panel:
      return "panel";
    case TrumpBy::Timer:
      return "timer";
  }
  return "ai";
}

// Words for the printed account.
std::string CardWords(const Card& c) {
  // Indexed by the card's number, so 0 is "2" and 12 is "A". There is no range test, so the card
  // must be a real one.
  static const char* kRanks[] = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};
  static const char* kSuits[] = {"\u2665", "\u2660", "\u2666", "\u2663"};
  return std::string(kRanks[c.number]) + kSuits[SuitIndex(c.type)];
}

const char* ChoiceWords(int code) {
  // Ordered by the code of the trump line: 0 to 3 are the suits in SuitIndex order, 4 to 6 the
  // games without trump.
  static const char* kWords[] = {"hearts",
                                 "spades",
                                 "diamonds",
                                 "clubs",
                                 "saras (no trump)",
                                 "naras (low wins)",
                                 "taknaras (ace, then low)"};
  return code >= 0 && code <= 6 ? kWords[code] : "?";
}

}  // namespace

namespace {

// Lines gather until this many bytes are waiting and are then hashed in one call, instead of one
// call for every short line.
constexpr size_t kHashPiece = 16 * 1024;

}  // namespace

#ifdef __EMSCRIPTEN__
RecordWriter::RecordWriter() {
  // Without a working hash no digest could be given, so the program stops here. sodium_init
  // returns a negative value only on failure; 1 means it was initialised before. The extra 1024
  // bytes leave room for the line that crosses the limit.
  if (sodium_init() < 0 || crypto_hash_sha256_init(&hash_) != 0) std::abort();
  unhashed_.reserve(kHashPiece + 1024);
}

RecordWriter::~RecordWriter() {
  if (file_) std::fclose(file_);
}
#else
// The writer owns this context and frees it in the destructor.
RecordWriter::RecordWriter() : hash_(EVP_MD_CTX_new()) {
  if (hash_ == nullptr || EVP_DigestInit_ex(hash_, EVP_sha256(), nullptr) != 1) std::abort();
  unhashed_.reserve(kHashPiece + 1024);
}

RecordWriter::~RecordWriter() {
  EVP_MD_CTX_free(hash_);
  if (file_) std::fclose(file_);
}
#endif

// Optional: without a file the lines are still hashed. Binary mode keeps the newlines as they are,
// so the bytes in the file are the bytes hashed. An existing file is emptied.
bool RecordWriter::OpenFile(const std::string& path, std::string& error) {
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) {
    error = "cannot write " + path;
    return false;
  }
  return true;
}

void RecordWriter::BeginMatch(int match, uint64_t seed, const std::string& seat0) {
  match_ = match;
  seed_ = seed;
  seat0_ = seat0;
  matchEnded_ = false;
}

// Ends every event and must be called once after the line's last End. The newline belongs to the
// hashed text, so the digest equals the SHA-256 of a completely written file.
void RecordWriter::Emit() {
  // The line and its newline are hashed and written as one piece.
  line_ += '\n';
  unhashed_ += line_;
  if (unhashed_.size() >= kHashPiece) {
#ifdef __EMSCRIPTEN__
    crypto_hash_sha256_update(&hash_, reinterpret_cast<const unsigned char*>(unhashed_.data()),
                              unhashed_.size());
#else
    EVP_DigestUpdate(hash_, unhashed_.data(), unhashed_.size());
#endif
    unhashed_.clear();
  }
  // After the first short write nothing more is written, which avoids a file with a gap in the
  // middle; hashing continues.
  if (file_ && !writeFailed_ && std::fwrite(line_.data(), 1, line_.size(), file_) != line_.size())
    writeFailed_ = true;
}

std::string RecordWriter::SeatName(int seat) const {
  // Seat 0 is always "you". Without a database or a stored name the text is just the seat number.
  std::string name = seat == 0 ? "you" : (db_ ? db_->GetPlayerName(seat) : std::string());
  return "seat " + std::to_string(seat) + (name.empty() ? "" : " (" + name + ")");
}

// Works on a copy of the hash state: the lines still waiting in unhashed_ are added to the copy
// and the copy is finished. The running hash stays open, so recording can go on and a later call
// covers the lines added since. The result is 64 lower-case hex digits.
std::string RecordWriter::Digest() {
#ifdef __EMSCRIPTEN__
  crypto_hash_sha256_state copy = hash_;
  unsigned char out[crypto_hash_sha256_BYTES];
  const unsigned int size = crypto_hash_sha256_BYTES;
  if (crypto_hash_sha256_update(&copy, reinterpret_cast<const unsigned char*>(unhashed_.data()),
                                unhashed_.size()) != 0 ||
      crypto_hash_sha256_final(&copy, out) != 0)
    std::abort();
#else
  EVP_MD_CTX* copy = EVP_MD_CTX_new();
  unsigned char out[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  if (copy == nullptr || EVP_MD_CTX_copy_ex(copy, hash_) != 1 ||
      EVP_DigestUpdate(copy, unhashed_.data(), unhashed_.size()) != 1 ||
      EVP_DigestFinal_ex(copy, out, &size) != 1)
    std::abort();
  EVP_MD_CTX_free(copy);
#endif
  static const char* kHex = "0123456789abcdef";
  std::string hex;
  for (unsigned int i = 0; i < size; ++i) {
    const unsigned char b = out[i];
    hex.push_back(kHex[b >> 4]);
    hex.push_back(kHex[b & 15]);
  }
  return hex;
}

void RecordWriter::OnMatchStart(const GameManager& t) {
  ++totals_.matches;
  const UserData* ud = UserData::Instance();
  // The settings objects may be absent; the line then gets difficulty 0, length 3 and no variants.
  const int difficulty = ud ? ud->gameDifficulty : 0;
  const Core* core = Core::Instance();
  Line j(line_);
  j.Ev("match").Key("match").Int(match_).Key("seed").UInt(seed_);
  j.Key("difficulty").Int(difficulty).Key("length").Int(core ? core->dastCount : 3);
  j.Key("variants").Bool(ud && ud->isGameWithSaras).Key("seat0").Str(seat0_);
  // Seat 0's level is read from its player, the other three are worked out from the difficulty.
  // The checker reads the third entry as the partner's level.
  j.Key("levels").Open().Int(static_cast<int>(t.players[0].ai->diff));
  for (int seat = 1; seat < kSeatCount; ++seat)
    j.Sep(false).Int(static_cast<int>(LevelForSeat(difficulty, seat)));
  j.Close().End();
  Emit();
  if (print_)
    std::fprintf(print_, "Match %d (seed %llu): level %d, %d points, variants %s, you play %s\n",
                 match_ + 1, static_cast<unsigned long long>(seed_), difficulty,
                 core ? core->dastCount : 3, ud && ud->isGameWithSaras ? "on" : "off",
                 seat0_.c_str());
}

void RecordWriter::OnSearch(const std::vector<SearchCard>& cards, int hakem) {
  Line j(line_);
  j.Ev("search").Key("match").Int(match_).Key("cards").Open();
  for (size_t i = 0; i < cards.size(); ++i) {
    const SearchCard& c = cards[i];
    j.Sep(i == 0).Open().Int(SuitIndex(c.card->type)).Sep(false).Int(c.card->number);
    // The seat comes from the search entry, not from the card's player, which is why TableCard is
    // not used here.
    j.Sep(false).Int(c.seat).Close();
  }
  j.Close().Key("hakem").Int(hakem).End();
  Emit();
  if (print_)
    std::fprintf(print_, "  %zu cards turned up until an ace: the first hakem is %s\n",
                 cards.size(), SeatName(hakem).c_str());
}

void RecordWriter::OnDeal(int hand, int hakem, const std::array<std::vector<Card*>, 4>& hands) {
  ++totals_.hands;
  // Numbers the tricks in the printed account only; the record lines carry no trick number.
  trickInHand_ = 0;
  Line j(line_);
  j.Ev("deal").Key("match").Int(match_).Key("hand").Int(hand).Key("hakem").Int(hakem);
  j.Key("hands").Open();
  for (size_t i = 0; i < hands.size(); ++i) j.Sep(i == 0).Cards(hands[i]);
  j.Close().End();
  Emit();
  // Hands count from 0 in the record and from 1 in print.
  if (print_) std::fprintf(print_, "Hand %d, hakem %s\n", hand + 1, SeatName(hakem).c_str());
}

void RecordWriter::OnTrump(int seat, int code, TrumpBy by) {
  Line j(line_);
  j.Ev("trump").Key("match").Int(match_).Key("seat").Int(seat).Key("code").Int(code);
  j.Key("by").Str(ByText(by)).End();
  Emit();
  if (print_) std::fprintf(print_, "  %s chooses %s\n", SeatName(seat).c_str(), ChoiceWords(code));
}

// Has to be called before the card moves: the checker expects the hand still to contain it, index
// to point at it in that hand, and the table to hold only the earlier cards of the trick.
void RecordWriter::OnPlay(const PlayEvent& e) {
  ++totals_.plays;
  Line j(line_);
  j.Ev("play").Key("match").Int(match_).Key("seat").Int(e.seat).Key("card").Card(*e.card);
  j.Key("index").Int(e.index).Key("hand").Cards(*e.hand).Key("table").TableCards(*e.table);
  j.Key("by").Str(ByText(e.by)).Key("level").Int(e.level).Key("hokmlazem").Bool(e.hokmlazem);
  j.End();
  Emit();
  if (print_) {
    // An empty table means this card leads, so the text of the trick before is dropped. Cards then
    // gather as "seat:card" pairs until OnTrick prints them.
    if (e.table->empty()) trickText_.clear();
    trickText_ +=
        (trickText_.empty() ? "" : ", ") + std::to_string(e.seat) + ":" + CardWords(*e.card);
  }
}

// The scores are those after this trick, with seats 0 and 2 as the first team; the checker adds
// the trick before it compares.
void RecordWriter::OnTrick(int winner, int score1, int score2) {
  ++totals_.tricks;
  ++trickInHand_;
  Line j(line_);
  j.Ev("trick").Key("match").Int(match_).Key("winner").Int(winner);
  j.Key("score").Pair(score1, score2).End();
  Emit();
  if (print_)
    std::fprintf(print_, "  trick %2d  %-36s won by seat %d   %d-%d\n", trickInHand_,
                 trickText_.c_str(), winner, score1, score2);
}

// Points and hakemNext are also the values after the hand, as the checker updates both before
// comparing them.
void RecordWriter::OnHandEnd(int score1, int score2, int points1, int points2, int hakemNext) {
  Line j(line_);
  j.Ev("hand_end").Key("match").Int(match_).Key("score").Pair(score1, score2);
  j.Key("points").Pair(points1, points2).Key("hakem_next").Int(hakemNext).End();
  Emit();
  if (print_)
    std::fprintf(print_, "  hand won %d-%d by team %d; match points %d-%d\n", score1, score2,
                 score1 > score2 ? 1 : 2, points1, points2);
}

void RecordWriter::OnMatchEnd(int points1, int points2, bool win) {
  // A win for seat 0's team is tested first; only without one do equal points, such as 1-1, count
  // as a draw, and the rest goes to the other team.
  if (win)
    ++totals_.team1Wins;
  else if (points1 == points2)
    ++totals_.draws;
  else
    ++totals_.team2Wins;
  matchEnded_ = true;
  Line j(line_);
  j.Ev("match_end").Key("match").Int(match_).Key("points").Pair(points1, points2);
  j.Key("win").Bool(win).End();
  Emit();
  if (print_)
    std::fprintf(print_, "Match over %d-%d: %s\n", points1, points2,
                 win ? "your team wins" : (points1 == points2 ? "level" : "your team loses"));
}

// Writes the whole position, so that play can be checked from here without the earlier lines. A
// resume also counts as a match in the totals. The same keys are written when fromDeal is set,
// though the checker then uses only length, variants, points and hakem.
void RecordWriter::OnResume(const GameManager& t, bool fromDeal) {
  ++totals_.matches;
  ++totals_.resumes;
  const UserData* ud = UserData::Instance();
  const Core* core = Core::Instance();
  Line j(line_);
  j.Ev("resume").Key("match").Int(match_).Key("from").Str(fromDeal ? "deal" : "play");
  j.Key("hands").Open();
  for (size_t i = 0; i < t.players.size(); ++i) j.Sep(i == 0).Cards(t.players[i].cards);
  j.Close().Key("table").TableCards(t.fieldCards);
  j.Key("piles").Open().TableCards(t.wonCards[0]).Sep(false).TableCards(t.wonCards[1]).Close();
  j.Key("score").Pair(t.team1Score, t.team2Score);
  j.Key("points").Pair(t.team1GameScore, t.team2GameScore);
  j.Key("hokm");
  // No trump is written as null and not as a number, and the checker turns it back into its own
  // mark.
  if (t.hokm == CardType::None)
    j.Null();
  else
    j.Int(SuitIndex(t.hokm));
  j.Key("game_type").Int(static_cast<int>(t.gameType)).Key("hakem").Int(t.hokmPlayerNumber);
  j.Key("current").Int(t.currentPlayerNumber).Key("length").Int(core ? core->dastCount : 3);
  j.Key("difficulty").Int(ud ? ud->gameDifficulty : 0).Key("levels").Open();
  for (size_t i = 0; i < t.players.size(); ++i)
    j.Sep(i == 0).Int(static_cast<int>(t.players[i].ai->diff));
  j.Close().Key("variants").Bool(ud && ud->isGameWithSaras);
  // Opens a nested object that stays open over the next lines, so the keys nadare and hokmlazem
  // belong to memory as well. The first End below closes memory, the second the line itself.
  j.Key("memory").Object("maxOfCards").Ints(t.maxOfCards).Key("typesGone").Ints(t.typesGone);
  j.Key("nadare").Open();
  for (size_t i = 0; i < t.players.size(); ++i) j.Sep(i == 0).Bools(t.players[i].nadare);
  j.Close().Key("hokmlazem").Bool(t.players[0].ai->hokmlazem).End();
  j.End();
  Emit();
  if (print_)
    std::fprintf(print_, "Resumed match: points %d-%d, tricks %d-%d, %s\n", t.team1GameScore,
                 t.team2GameScore, t.team1Score, t.team2Score,
                 fromDeal ? "the hand starts again from its deal" : "play goes on");
}

}  // namespace hokm
