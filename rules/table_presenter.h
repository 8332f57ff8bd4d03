#pragma once
// Everything the table controller shows or sounds that the match itself does not depend on:
// badges, header texts, effects, panels' contents, history rows, sounds. The controller calls
// these hooks as it goes; the default does nothing, so a match runs headless through the real
// flow, and the screen implements the hooks it draws. What the flow does depend on (is a panel
// up, which group it shows, where the trump icon is) lives in the controller's scene nodes.
#include <string>
#include <vector>

#include "platform/math.h"

namespace hokm {

class Card;

// A decided hand as the result panel tells it. Teams are 0 (seats 0 and 2) and 1.
struct HandResult {
  int winnerTeam = 0;
  int tricks[2] = {0, 0};
  // Match points the winners gained: 1, 2 for a shut-out, 3 when the hakem's team was shut out.
  int points = 0;
  bool shutOut = false;
  bool hakemShutOut = false;
  // Both teams' match points after the hand.
  int matchPoints[2] = {0, 0};
};

class TablePresenter {
 public:
  virtual ~TablePresenter() = default;

  // Seat badges.
  virtual void ShowCrown(int seat, bool on) { (void)seat, (void)on; }
  virtual void ShowTurnBadge(int seat, bool on) { (void)seat, (void)on; }
  virtual void StopSeatTimers() {}
  virtual void ShowSeatName(int seat, const std::string& name) { (void)seat, (void)name; }
  // Index into the avatar catalog.
  virtual void ShowSeatAvatar(int seat, int avatar) { (void)seat, (void)avatar; }
  virtual void ShowYourTurnLabel(bool on) { (void)on; }

  // Header: team 1's and team 2's match points, the match length.
  virtual void ShowHeaderScore(int team, const std::string& text) { (void)team, (void)text; }
  virtual void ShowHeaderLength(const std::string& text) { (void)text; }

  // The particle effect at the hakem's crown, or at a team's header score.
  virtual void PlayParticleAtCrown(int seat) { (void)seat; }
  virtual void PlayParticleAtScore(int team) { (void)team; }
  virtual void ShakeCamera() {}

  // The trump icon's picture: the choice code 0..6.
  virtual void ShowHokmIcon(int code) { (void)code; }

  // Panels: their visibility is the scene nodes'; these give them their texts.
  virtual void ShowResult(const std::string& text) { (void)text; }
  virtual void ShowGameOver(const std::string& text, bool win, bool disconnected) {
    (void)text, (void)win, (void)disconnected;
  }
  // One row of the hand history: total match points, then each team's tricks of the hand.
  virtual void AddHistoryRow(int dast, int score1, int score2) {
    (void)dast, (void)score1, (void)score2;
  }
  virtual void ShowSettingsButton() {}
  virtual void HideVideoButton() {}
  // Index into the table-background catalog.
  virtual void ShowTableBackground(int index) { (void)index; }

  // Sounds.
  virtual void PlayShuffleSound() {}
  virtual void PlayShoveSound() {}
  virtual void PlayPlaceSound() {}
  virtual void PlayHokmSound() {}

  // The advert banner has loaded (the table then makes room for it).
  virtual bool BannerLoaded() const { return false; }

  // The canvas changes shape: the places of the cards and the trump icon are taken while the
  // old layout stands, and given again in the new one.
  virtual void KeepPlacesBefore() {}
  virtual void KeepPlacesAfter() {}

  // The human's touch state: seat 0's `card` is held for a play by the controller (a tap by
  // level), taken up from `from`; then the play has started and nothing is held any more.
  virtual void TouchTakeUp(Card& card, Vec3 from) { (void)card, (void)from; }
  virtual void TouchPlayed() {}

  // Following the play. Nothing here may change what is played, stored or waited for.
  // A card was laid by `seat`.
  virtual void ShowCardPlayed(int seat) { (void)seat; }
  // The trick is complete and `winner` took it; `trick` is its four cards, lead first.
  virtual void ShowTrickWinner(int winner, const std::vector<Card*>& trick) {
    (void)winner, (void)trick;
  }
  // The complete trick turns face down onto its pile.
  virtual void ClearTrickWinner() {}
  // Each team's tricks in the hand so far; 0 and 0 when a hand starts.
  virtual void ShowTrickCounts(int team1, int team2) { (void)team1, (void)team2; }
  // The hand is decided, before its result panel shows.
  virtual void ShowHandResult(const HandResult& result) { (void)result; }
  // A saved match's hands, piles and trick were laid out again.
  virtual void ShowRestoredPosition() {}
};

}  // namespace hokm
