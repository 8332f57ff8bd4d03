#pragma once
// The computer player of one seat: its links to partner and opponents, its level, the card
// queries its decisions are built on, the trump choice and the choice of every card it plays.
// It plays with full information: it reads all four real hands, the trick and the card memory.
#include <array>

#include "rules/card.h"
#include "rules/seat_player.h"

namespace hokm {

class Player;
class TableState;

class AI final : public SeatPlayer {
 public:
  // The seat that holds this player.
  Player* player = nullptr;
  // The partner; `friend` is a reserved word.
  Player* friend_ = nullptr;
  // [0] plays right after this seat, [1] right before it.
  std::array<Player*, 2> opponents{};
  // The table whose trick, trump and memory this player reads.
  TableState* table = nullptr;

  // Queries: an index into the named seat's hand (the own hand where none is named), or -1.
  int findstrongestindex(CardType type, const Player& p) const;
  int findweakestindex(CardType type, const Player& p) const;
  int findweakestindex(CardType type) const;
  int findweakeststrongindex(CardType type, const Player& p, const Card& n) const;
  int findweakeststrongindex2(CardType type, const Player& p, const Card& n) const;
  int findweakestcard() const;
  int findweakestcardstart() const;

  // A master card is the highest of its suit still in any hand.
  bool IsMaster(const Card& c) const;

  // The hakem's choice code from the first five cards of the hand, in dealing order.
  int chooseHokm(bool isGameWithSaras) const override;
  // Index of the card to play now, by the seat's level.
  int getNextCardToPlaceIndex() override;
  // The card played for the human when its turn timer runs out.
  int GetRandomNextCard() const override;

 private:
  // The own hand read once per decision: the rank values held in each suit and where each card
  // sits in the hand.
  struct View;

  bool Linked() const;
  bool HoldsMaster(const View& own, int suit) const;
  int ThrowAway(const View& own, bool avoidOpponentVoids) const;
  int EasyLead() const;
  int EasyFollow() const;
  int FirstMaster(const View& own, bool trumps) const;
  int PartnersMasterStep(const View& own) const;
  int RuffSuitStep(const View& own, unsigned partnerSuits) const;
  int NormalLead(const View& own) const;
  int HardLead(const View& own);
  // The trick as the follower reads it, built once per decision.
  struct TrickView;
  int Follow(const View& own) const;
  int FollowSecond(const View& own, const TrickView& trick) const;
  int FollowThird(const View& own, const TrickView& trick) const;
  int FollowFourth(const View& own, const TrickView& trick) const;
  int FollowVoid(const View& own, const TrickView& trick) const;
  void StoreHokmLazem(bool on);
};

// The computer player a seat holds (every seat of a table made after InstallComputerPlayers).
AI& AIOf(Player& seat);
const AI& AIOf(const Player& seat);
// Every table made from now on seats these computer players. Call before the first table.
void InstallComputerPlayers();

}  // namespace hokm
