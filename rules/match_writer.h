#pragma once
// Writes the saved match through to the store, one step of play at a time. Outside a step every
// write goes through at once. Inside a step (a play, a trick's end, a hand start, the end of a
// deal) the writes wait and reach disk together when the step ends, so a crash or a leave at any
// moment finds the record as it was after the last completed step; a step left unfinished is
// dropped. It is also the card memory's store.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "persistence/player_stats.h"
#include "persistence/saved_match.h"
#include "rules/card_memory_store.h"

namespace hokm {

class Card;
class DataBaseHandler;

// The record's plain form of a card: its suit, its holder (the last seat when none) and its rank.
StoredCard ToStoredCard(const Card& card);

// Card: a card of the trick, written as it is laid; its Play step follows once the card has
// moved and the turn passed, or, for the fourth card, the Trick step once the trick is gathered.
enum class StepKind { MatchStart, HandStart, Trump, DealEnd, Card, Play, Trick, MatchEnd };

class MatchWriter final : public CardMemoryStore {
 public:
  // Null writes nothing and reads every default.
  void Attach(DataBaseHandler* db) {
    db_ = db;
    applied_ = asked_ = {};
    appliedCurrent_ = askedCurrent_ = -1;
  }
  DataBaseHandler* db() const { return db_; }

  // Steps do not nest: beginning one while one is open keeps the open one.
  void BeginStep();
  void EndStep(StepKind kind);
  // Forgets the writes of an unfinished step.
  void DropStep() {
    ops_.clear(), inStep_ = false;
    asked_ = applied_;
    askedCurrent_ = appliedCurrent_;
  }
  bool InStep() const { return inStep_; }
  // What has been committed is made to survive a power loss: at a hand's end, not every card.
  void Sync();
  // Called after each step's writes have been committed.
  std::function<void(StepKind)> afterCommit;

  void SetResumeOn();
  void SetResumeOff();
  void SetHandCards(const std::vector<Card*>& cards, int id);
  void AddCardToField(bool isOwn, const Card& card);
  void ResetFieldCards();
  void AddCardToWin(bool isOwn, const Card& card);
  void ResetHandCards();
  void SetScore(int p1, int p2);
  void SetResult(int p1, int p2);
  void SetHokm(int id);
  void SetHokmPlayer(int id);
  void SetCurrentPlayer(int id);
  void SetDifficulity(int d);
  void SetDastCount(int dast);
  void SetPlayerName(int id, std::string name);
  void SetPlayerAvatar(int id, int indx);
  void SetGameType(int type);
  void SetWithSaras(bool on);
  void SetDealing(bool on);
  void SetHandNumber(int n);
  // The player's statistics, counted in the step that ends the hand or the match.
  void CountHand(int difficulty, const HandOutcome& hand);
  void CountMatch(int difficulty, bool won);

  void SetMaxOfCards(int index, int num) override;
  int GetMaxOfCards(int index) override;
  void SetTypesGone(int index, int num) override;
  int GetTypesGone(int index) override;
  void SetNadare(int index, int pid, bool nad) override;
  int GetNadare(int index, int pid) override;
  void SetAIHokmLazem(bool hl) override;
  int GetAIHokmLazem() override;

 private:
  enum class Op : uint8_t {
    ResumeOn,
    ResumeOff,
    HandCards,
    FieldCard,
    ResetField,
    WinCard,
    ResetWin,
    Score,
    Result,
    Hokm,
    HokmPlayer,
    CurrentPlayer,
    Difficulty,
    DastCount,
    PlayerName,
    PlayerAvatar,
    GameType,
    WithSaras,
    Dealing,
    HandNumber,
    MaxOfCards,
    TypesGone,
    Nadare,
    HokmLazem,
    StatsHand,
    StatsMatch
  };
  struct Write {
    Op op;
    int a = 0;
    int b = 0;
    int c = 0;
    // Cards of a hand (up to 13) or the one card of a trick or pile write.
    uint8_t count = 0;
    std::array<const Card*, 13> cards{};
  };
  void Put(const Write& w);
  void Apply(const Write& w);

  // Each seat's hand as last written to the store and as last asked for (the same outside a
  // step): a hand written again unchanged, as every seat's is at a trick's end, is left alone.
  struct Hand {
    bool known = false;
    uint8_t count = 0;
    std::array<const Card*, 13> cards{};
    bool operator==(const Hand&) const = default;
  };
  std::array<Hand, 4> applied_{};
  std::array<Hand, 4> asked_{};
  // The seat to play likewise; -1 when not known.
  int appliedCurrent_ = -1;
  int askedCurrent_ = -1;

  DataBaseHandler* db_ = nullptr;
  bool inStep_ = false;
  std::vector<Write> ops_;
  std::vector<std::string> names_;
};

}  // namespace hokm
