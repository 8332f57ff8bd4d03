#pragma once
// The game record of the simulator: one JSON object per line, written as the table reports each
// event, hashed as it goes (SHA-256 of every byte), and optionally saved to a file and told in
// words on the terminal.
#include <cstdint>
#include <cstdio>
#include <string>

#ifdef __EMSCRIPTEN__
#include <sodium.h>  // the web has no OpenSSL; libsodium's SHA-256 gives the same digest
#else
#include <openssl/types.h>
#endif

#include "rules/match_record.h"

namespace hokm {

class DataBaseHandler;

struct RecordTotals {
  int matches = 0;
  int team1Wins = 0;
  int team2Wins = 0;
  int draws = 0;
  int hands = 0;
  int tricks = 0;
  long plays = 0;
  int resumes = 0;
};

class RecordWriter final : public MatchRecordSink {
 public:
  RecordWriter();
  ~RecordWriter() override;
  RecordWriter(const RecordWriter&) = delete;
  RecordWriter& operator=(const RecordWriter&) = delete;

  // Opens the record file (truncating it); false with a reason when it cannot be written.
  bool OpenFile(const std::string& path, std::string& error);
  // A readable account of every match on this stream as well.
  void PrintTo(FILE* out) { print_ = out; }
  // Facts of the next match that the table does not know: its number, seed and human seat.
  void BeginMatch(int match, uint64_t seed, const std::string& seat0);
  // Where the printed account finds the seats' names.
  void SetNames(DataBaseHandler* db) { db_ = db; }

  void OnMatchStart(const GameManager& table) override;
  void OnSearch(const std::vector<SearchCard>& cards, int hakem) override;
  void OnDeal(int hand, int hakem, const std::array<std::vector<Card*>, 4>& hands) override;
  void OnTrump(int seat, int code, TrumpBy by) override;
  void OnPlay(const PlayEvent& play) override;
  void OnTrick(int winner, int score1, int score2) override;
  void OnHandEnd(int score1, int score2, int points1, int points2, int hakemNext) override;
  void OnMatchEnd(int points1, int points2, bool win) override;
  void OnResume(const GameManager& table, bool fromDeal) override;

  // Lowercase hex of the SHA-256 of every line so far.
  std::string Digest();
  const RecordTotals& totals() const { return totals_; }
  bool writeFailed() const { return writeFailed_; }
  // Whether the last match reached its end.
  bool matchEnded() const { return matchEnded_; }

 private:
  // Hashes the line built in `line_` and writes it to the record file.
  void Emit();
  std::string SeatName(int seat) const;

#ifdef __EMSCRIPTEN__
  crypto_hash_sha256_state hash_{};
#else
  EVP_MD_CTX* hash_ = nullptr;
#endif
  // Lines not yet hashed: the hash is fed in large pieces, which it takes several times faster.
  std::string unhashed_;
  FILE* file_ = nullptr;
  FILE* print_ = nullptr;
  DataBaseHandler* db_ = nullptr;
  bool writeFailed_ = false;
  bool matchEnded_ = false;
  int match_ = 0;
  uint64_t seed_ = 0;
  std::string seat0_ = "auto";
  int trickInHand_ = 0;
  std::string trickText_;
  std::string line_;
  RecordTotals totals_;
};

}  // namespace hokm
