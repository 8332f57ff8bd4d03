#pragma once
// What the table controller reports as a match happens, for the game record of the simulator.
// The controller calls these at the moment each thing happens, so the record is a trace of the
// real flow. The default does nothing.
#include <array>
#include <vector>

#include "rules/card.h"

namespace hokm {

class GameManager;

// Who made a play or a trump choice.
enum class PlayBy { AI, Auto, Human };
enum class TrumpBy { AI, Panel, Timer };

// A card turned up while the first hakem is sought, with the seat that received it.
struct SearchCard {
  const Card* card = nullptr;
  int seat = 0;
};

struct PlayEvent {
  int seat = 0;
  const Card* card = nullptr;
  // Position of the card in the seat's hand just before the play.
  int index = 0;
  // The seat's hand, in hand order, just before the play.
  const std::vector<Card*>* hand = nullptr;
  // The trick so far, lead first, without this card.
  const std::vector<Card*>* table = nullptr;
  PlayBy by = PlayBy::AI;
  int level = 0;
  bool hokmlazem = false;
};

class MatchRecordSink {
 public:
  virtual ~MatchRecordSink() = default;
  // A new match is about to seat its opponents.
  virtual void OnMatchStart(const GameManager& table) { (void)table; }
  virtual void OnSearch(const std::vector<SearchCard>& cards, int hakem) {
    (void)cards, (void)hakem;
  }
  // The hands as dealt, before sorting.
  virtual void OnDeal(int hand, int hakem, const std::array<std::vector<Card*>, 4>& hands) {
    (void)hand, (void)hakem, (void)hands;
  }
  virtual void OnTrump(int seat, int code, TrumpBy by) { (void)seat, (void)code, (void)by; }
  virtual void OnPlay(const PlayEvent& play) { (void)play; }
  virtual void OnTrick(int winner, int score1, int score2) {
    (void)winner, (void)score1, (void)score2;
  }
  virtual void OnHandEnd(int score1, int score2, int points1, int points2, int hakemNext) {
    (void)score1, (void)score2, (void)points1, (void)points2, (void)hakemNext;
  }
  virtual void OnMatchEnd(int points1, int points2, bool win) {
    (void)points1, (void)points2, (void)win;
  }
  // A saved match was restored; `fromDeal` when its hand restarts from the deal.
  virtual void OnResume(const GameManager& table, bool fromDeal) { (void)table, (void)fromDeal; }
};

}  // namespace hokm
