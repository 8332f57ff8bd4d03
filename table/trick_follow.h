#pragma once
// Helps a player follow the play around the table: the card that took the trick is lifted over
// the others with a gold edge until the trick turns face down onto its pile, and the seat that
// took it stays marked, its team's trick count lit, until the next card is led; the last completed
// trick can be looked at again face up at the four seats' places (tap a won pile or the header's
// control; the next tap or the next card laid puts it away); each team's tricks of the hand show
// as a number beside its pile and in the header. It only shows: nothing here changes what is
// played, stored or waited for. One per table screen, which feeds it from the table controller's
// presenter hooks.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/node.h"
#include "platform/ui/bindings.h"
#include "platform/ui/color.h"
#include "platform/ui/pointer.h"

namespace hokm {

class Button;
class Card;
class GameManager;
class Text;

// A completed trick: its four cards in play order (lead first) and the seat that took it.
struct CompletedTrick {
  std::array<const Card*, 4> cards{};
  int winner = -1;
};

// The last completed trick of the position the table stands in, read from the won piles: the
// newest four cards of the pile of the team whose seat leads the trick in progress (or is to
// play when no card lies on the table). None when the hand has no trick yet.
std::optional<CompletedTrick> LastTrickOf(const GameManager& table);

// The plain-store setting "dimcards": cards that may not be played show dimmed (1, the default)
// or not (0).
bool DimIllegalCardsOn();
// Whether a card shows dimmed now: the setting is on, seat 0 may lay a card, a suit was led,
// the card is in seat 0's hand and may not be played.
bool ShowsDimmed(const GameManager& table, const Card& card);

class TrickFollow : public Component {
 public:
  // Sorting orders in the world: the lifted winner over the trick, the look-back over that, its
  // tap catchers over the table's drop area.
  static constexpr int kLiftOrder = 30;
  static constexpr int kLookBackOrder = 36;
  static constexpr int kTapOrder = 46;
  // The lifted card's growth and the look-back cards' size.
  static constexpr float kLiftScale = 1.08f;
  static constexpr float kLookBackScale = 0.8f;
  // The lit trick count of the team that took the last trick: its size, and the size and
  // seconds of the pop with which it changes.
  static constexpr float kLitScale = 1.25f;
  static constexpr float kPopScale = 1.7f;
  static constexpr double kPopSeconds = 0.4;

  SceneLink<Text> pileCount1{"TableCanvas/PileCounts/Team1/Value"};
  SceneLink<Text> pileCount2{"TableCanvas/PileCounts/Team2/Value"};
  SceneLink<Text> headerCount1{"TableCanvas/Header/Scores/MyTricks/Value"};
  SceneLink<Text> headerCount2{"TableCanvas/Header/Scores/TheirTricks/Value"};
  SceneLink<Button> lastTrickButton{"TableCanvas/Header/LastTrick"};
  SceneLink<Node> lastTrickCaption{"TableCanvas/LastTrickCaption"};

  // ---- fed by the table's presenter hooks ----
  void CardPlayed();
  void TrickWon(int winner, const std::vector<Card*>& trick);
  void TrickSwept();
  void TrickCounts(int team1, int team2);
  // A resumed match: the last trick is read back from the piles.
  void Restored();

  // ---- the look-back ----
  // Shows the last trick, or puts it away when it shows; nothing when the hand has no trick.
  void ToggleLastTrick();
  void HideLastTrick();

  // ---- what shows, for checks ----
  // The seat whose card is lifted as the trick's winner, -1 none.
  int markedWinner() const { return marked_; }
  // The seat that took the last trick, marked until the next card is led; -1 none.
  int markedSeat() const { return seat_; }
  // The team (0 or 1) whose trick count is lit, until the next card is led; -1 none.
  int litTeam() const { return lit_; }
  const Card* markedCard() const { return markedCard_; }
  const std::optional<CompletedTrick>& lastTrick() const { return last_; }
  bool lastTrickShown() const { return shown_; }
  int count(int team) const { return counts_[team & 1]; }
  // The look-back card of `seat` (its node), and where it lies.
  Node* LookBackCard(int seat) const { return lookBack_[static_cast<size_t>(seat & 3)]; }
  // World point of seat `seat`'s place in the look-back.
  Vec3 LookBackPlace(int seat) const;
  // Where a tap reaches team `team`'s pile (canvas units); false when nothing is there.
  bool PileTapPoint(int team, Vec2& out) const;
  // One line for the screen description of scripted checks.
  std::string Describe() const;

  void Awake() override;
  void Start() override;
  void Update() override;

 private:
  Node& MakeSprite(Node& parent, const std::string& name, Vec2 size, int order, Color color);
  void ShowCounts();
  // The counts' size and colour: the lit team's larger and gold, popping at first.
  void LightCounts(float popScale);
  void PlaceTapAreas();
  void ShowLookBack();
  // The look-back's copy on the table's canvas, over its seats' plates and labels and under its
  // caption and panels: canvases draw over the world, so the world's shade alone lies under them.
  void MakeCanvasCopy();
  void PlaceCanvasCopy();
  Node* CanvasCopy() const { return canvasLife_.expired() ? nullptr : canvasShade_; }

  GameManager* table_ = nullptr;
  int marked_ = -1;
  int seat_ = -1;
  int lit_ = -1;
  double litSince_ = 0;
  bool popping_ = false;
  // The counts' own colours, taken before the first lighting.
  std::array<Color, 4> countInk_{};
  bool inkKnown_ = false;
  const Card* markedCard_ = nullptr;
  std::optional<CompletedTrick> last_;
  bool shown_ = false;
  std::array<int, 2> counts_{};
  // The lifted copy of the winning card, with its gold edge; it rides on the card's node.
  Node* lift_ = nullptr;
  std::array<Node*, 4> lookBack_{};
  Node* lookBackShade_ = nullptr;
  std::array<Node*, 2> pileTaps_{};
  // The copy goes with the canvas: used only while `canvasLife_` says it is there.
  Node* canvasShade_ = nullptr;
  std::weak_ptr<void> canvasLife_;
  // The copy's card of each seat, with its gold edge before it.
  std::array<Node*, 4> canvasCards_{};
  std::array<Node*, 4> canvasEdges_{};
};

// Catches a tap on a won pile or on the look-back's shade; a card dropped there is dropped on
// the table as usual.
class TrickFollowTap : public Component, public IPointerClickHandler, public IDropHandler {
 public:
  TrickFollow* follow = nullptr;
  void OnPointerClick(const PointerEvent& e) override;
  void OnDrop(const PointerEvent& e) override;
};

}  // namespace hokm
