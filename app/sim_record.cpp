#include "app/sim_record.h"

#include <nlohmann/json.hpp>

#include "persistence/core.h"
#include "persistence/data_base_handler.h"
#include "persistence/user_data.h"
#include "rules/game_manager.h"

namespace hokm {

namespace {

using Json = nlohmann::ordered_json;

Json CardJson(const Card& c) {
  return Json::array({SuitIndex(c.type), c.number});
}

Json TableCardJson(const Card& c) {
  return Json::array({SuitIndex(c.type), c.number, c.player ? c.player->id : -1});
}

Json Cards(const std::vector<Card*>& list) {
  Json a = Json::array();
  for (const Card* c : list) a.push_back(CardJson(*c));
  return a;
}

Json TableCards(const std::vector<Card*>& list) {
  Json a = Json::array();
  for (const Card* c : list) a.push_back(TableCardJson(*c));
  return a;
}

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

Json Levels(const GameManager& t) {
  Json a = Json::array();
  for (const Player& p : t.players) a.push_back(static_cast<int>(p.ai->diff));
  return a;
}

// Words for the printed account.
std::string CardWords(const Card& c) {
  static const char* kRanks[] = {"2", "3", "4", "5", "6", "7", "8", "9", "10", "J", "Q", "K", "A"};
  static const char* kSuits[] = {"\u2665", "\u2660", "\u2666", "\u2663"};
  return std::string(kRanks[c.number]) + kSuits[SuitIndex(c.type)];
}

const char* ChoiceWords(int code) {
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

RecordWriter::RecordWriter() {
  crypto_hash_sha256_init(&hash_);
}

RecordWriter::~RecordWriter() {
  if (file_) std::fclose(file_);
}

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

void RecordWriter::Emit(const std::string& line) {
  crypto_hash_sha256_update(&hash_, reinterpret_cast<const unsigned char*>(line.data()),
                            line.size());
  crypto_hash_sha256_update(&hash_, reinterpret_cast<const unsigned char*>("\n"), 1);
  if (file_ && !writeFailed_) {
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size() ||
        std::fputc('\n', file_) == EOF)
      writeFailed_ = true;
  }
}

std::string RecordWriter::SeatName(int seat) const {
  std::string name = seat == 0 ? "you" : (db_ ? db_->GetPlayerName(seat) : std::string());
  return "seat " + std::to_string(seat) + (name.empty() ? "" : " (" + name + ")");
}

std::string RecordWriter::Digest() {
  crypto_hash_sha256_state copy = hash_;
  unsigned char out[crypto_hash_sha256_BYTES];
  crypto_hash_sha256_final(&copy, out);
  static const char* kHex = "0123456789abcdef";
  std::string hex;
  for (unsigned char b : out) {
    hex.push_back(kHex[b >> 4]);
    hex.push_back(kHex[b & 15]);
  }
  return hex;
}

void RecordWriter::OnMatchStart(const GameManager& t) {
  ++totals_.matches;
  const UserData* ud = UserData::Instance();
  const int difficulty = ud ? ud->gameDifficulty : 0;
  Json levels = Json::array();
  levels.push_back(static_cast<int>(t.players[0].ai->diff));
  for (int seat = 1; seat < kSeatCount; ++seat)
    levels.push_back(static_cast<int>(LevelForSeat(difficulty, seat)));
  const Core* core = Core::Instance();
  Json j;
  j["ev"] = "match";
  j["match"] = match_;
  j["seed"] = seed_;
  j["difficulty"] = difficulty;
  j["length"] = core ? core->dastCount : 3;
  j["variants"] = ud && ud->isGameWithSaras;
  j["seat0"] = seat0_;
  j["levels"] = levels;
  Emit(j.dump());
  if (print_)
    std::fprintf(print_, "Match %d (seed %llu): level %d, %d points, variants %s, you play %s\n",
                 match_ + 1, static_cast<unsigned long long>(seed_), difficulty,
                 core ? core->dastCount : 3, ud && ud->isGameWithSaras ? "on" : "off",
                 seat0_.c_str());
}

void RecordWriter::OnSearch(const std::vector<SearchCard>& cards, int hakem) {
  Json a = Json::array();
  for (const SearchCard& s : cards)
    a.push_back(Json::array({SuitIndex(s.card->type), s.card->number, s.seat}));
  Json j;
  j["ev"] = "search";
  j["match"] = match_;
  j["cards"] = a;
  j["hakem"] = hakem;
  Emit(j.dump());
  if (print_)
    std::fprintf(print_, "  %zu cards turned up until an ace: the first hakem is %s\n",
                 cards.size(), SeatName(hakem).c_str());
}

void RecordWriter::OnDeal(int hand, int hakem, const std::array<std::vector<Card*>, 4>& hands) {
  ++totals_.hands;
  trickInHand_ = 0;
  Json h = Json::array();
  for (const auto& cards : hands) h.push_back(Cards(cards));
  Json j;
  j["ev"] = "deal";
  j["match"] = match_;
  j["hand"] = hand;
  j["hakem"] = hakem;
  j["hands"] = h;
  Emit(j.dump());
  if (print_) std::fprintf(print_, "Hand %d, hakem %s\n", hand + 1, SeatName(hakem).c_str());
}

void RecordWriter::OnTrump(int seat, int code, TrumpBy by) {
  Json j;
  j["ev"] = "trump";
  j["match"] = match_;
  j["seat"] = seat;
  j["code"] = code;
  j["by"] = ByText(by);
  Emit(j.dump());
  if (print_) std::fprintf(print_, "  %s chooses %s\n", SeatName(seat).c_str(), ChoiceWords(code));
}

void RecordWriter::OnPlay(const PlayEvent& e) {
  ++totals_.plays;
  Json j;
  j["ev"] = "play";
  j["match"] = match_;
  j["seat"] = e.seat;
  j["card"] = CardJson(*e.card);
  j["index"] = e.index;
  j["hand"] = Cards(*e.hand);
  j["table"] = TableCards(*e.table);
  j["by"] = ByText(e.by);
  j["level"] = e.level;
  j["hokmlazem"] = e.hokmlazem;
  Emit(j.dump());
  if (print_) {
    if (e.table->empty()) trickText_.clear();
    trickText_ +=
        (trickText_.empty() ? "" : ", ") + std::to_string(e.seat) + ":" + CardWords(*e.card);
  }
}

void RecordWriter::OnTrick(int winner, int score1, int score2) {
  ++totals_.tricks;
  ++trickInHand_;
  Json j;
  j["ev"] = "trick";
  j["match"] = match_;
  j["winner"] = winner;
  j["score"] = Json::array({score1, score2});
  Emit(j.dump());
  if (print_)
    std::fprintf(print_, "  trick %2d  %-36s won by seat %d   %d-%d\n", trickInHand_,
                 trickText_.c_str(), winner, score1, score2);
}

void RecordWriter::OnHandEnd(int score1, int score2, int points1, int points2, int hakemNext) {
  Json j;
  j["ev"] = "hand_end";
  j["match"] = match_;
  j["score"] = Json::array({score1, score2});
  j["points"] = Json::array({points1, points2});
  j["hakem_next"] = hakemNext;
  Emit(j.dump());
  if (print_)
    std::fprintf(print_, "  hand won %d-%d by team %d; match points %d-%d\n", score1, score2,
                 score1 > score2 ? 1 : 2, points1, points2);
}

void RecordWriter::OnMatchEnd(int points1, int points2, bool win) {
  if (win)
    ++totals_.team1Wins;
  else if (points1 == points2)
    ++totals_.draws;
  else
    ++totals_.team2Wins;
  matchEnded_ = true;
  Json j;
  j["ev"] = "match_end";
  j["match"] = match_;
  j["points"] = Json::array({points1, points2});
  j["win"] = win;
  Emit(j.dump());
  if (print_)
    std::fprintf(print_, "Match over %d-%d: %s\n", points1, points2,
                 win ? "your team wins" : (points1 == points2 ? "level" : "your team loses"));
}

void RecordWriter::OnResume(const GameManager& t, bool fromDeal) {
  ++totals_.matches;
  ++totals_.resumes;
  const UserData* ud = UserData::Instance();
  const Core* core = Core::Instance();
  Json hands = Json::array();
  for (const Player& p : t.players) hands.push_back(Cards(p.cards));
  Json nadare = Json::array();
  for (const Player& p : t.players) {
    Json row = Json::array();
    for (bool v : p.nadare) row.push_back(v);
    nadare.push_back(row);
  }
  Json memory;
  memory["maxOfCards"] = t.maxOfCards;
  memory["typesGone"] = t.typesGone;
  memory["nadare"] = nadare;
  memory["hokmlazem"] = t.players[0].ai->hokmlazem;
  Json j;
  j["ev"] = "resume";
  j["match"] = match_;
  j["from"] = fromDeal ? "deal" : "play";
  j["hands"] = hands;
  j["table"] = TableCards(t.fieldCards);
  j["piles"] = Json::array({TableCards(t.wonCards[0]), TableCards(t.wonCards[1])});
  j["score"] = Json::array({t.team1Score, t.team2Score});
  j["points"] = Json::array({t.team1GameScore, t.team2GameScore});
  j["hokm"] = t.hokm == CardType::None ? Json(nullptr) : Json(SuitIndex(t.hokm));
  j["game_type"] = static_cast<int>(t.gameType);
  j["hakem"] = t.hokmPlayerNumber;
  j["current"] = t.currentPlayerNumber;
  j["length"] = core ? core->dastCount : 3;
  j["difficulty"] = ud ? ud->gameDifficulty : 0;
  j["levels"] = Levels(t);
  j["variants"] = ud && ud->isGameWithSaras;
  j["memory"] = memory;
  Emit(j.dump());
  if (print_)
    std::fprintf(print_, "Resumed match: points %d-%d, tricks %d-%d, %s\n", t.team1GameScore,
                 t.team2GameScore, t.team1Score, t.team2Score,
                 fromDeal ? "the hand starts again from its deal" : "play goes on");
}

}  // namespace hokm
