#pragma once
// What the table shows and sounds: the screen side of the table controller's presenter hooks
// (badges, header, trump icon, panels, history, sparks, camera shake, sounds), the canvas panels
// that mirror the controller's own (the trump panel), the table's dialogs and leaving actions,
// and the rewarded-video offer. One per table scene; it finds the table controller when it is
// created and becomes its presenter, and gives every card its picture and its touch handler. It
// keeps the human's touch state and, across a turn of the canvas, the cards' places.
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "platform/engine.h"
#include "platform/ui/bindings.h"
#include "rules/table_presenter.h"
#include "table/hand_input.h"
#include "table/table_relayout.h"

namespace hokm {

class CameraFix;
class GameManager;
class GameoverCntrl;
class HeaderCntrl;
class HistoryList;
class ParticleBurst;
class ProfileCntrl;
class ResultCntrl;
class SpriteRenderer;
class TrickFollow;
class Card;

class TableScreen : public Component, public TablePresenter, public SingleInstance<TableScreen> {
 public:
  static constexpr int kRewardCoins = 20;
  static constexpr float kRewardToastTime = 2;

  std::array<SceneLink<ProfileCntrl>, 4> profiles;
  SceneLink<HeaderCntrl> headercntrl;
  SceneLink<ResultCntrl> resultcntrl;
  SceneLink<GameoverCntrl> gameovercntrl;
  SceneLink<HistoryList> history;
  // The canvas trump panel and its two groups, shown while the controller's panel is up.
  SceneLink<Node> hokmPanel, hokmPanelWithSaras, hokmPanelWithoutSaras;
  // The trump icons by choice code 0..6.
  std::vector<std::string> hokmImagesSource;
  float hokmIconSize = 0.8f;
  SceneLink<SpriteRenderer> back;
  SceneLink<ParticleBurst> particle;
  SceneLink<CameraFix> cameraScript;
  SceneLink<Node> exitPanel, backPanel, rateDialog, videoPanel, videoButton, videoLosePanel;
  SceneLink<Node> btnsetting, yorturnTxt;
  // The free-coins box that the shop opens here when coins run short.
  SceneLink<Node> msgboxfreeCoin;
  // The hint control, shown with the your-turn label: it lifts the card the Expert level would
  // play, and neither plays it nor costs anything.
  SceneLink<Node> hintButton;
  // How far the hinted card rises, in table units.
  float hintLift = 0.35f;
  // The not-allowed sign over a held card that may not be played, and the table's drop target.
  SceneLink<Node> noPic, cardslot;

  // ---- presenter hooks ----
  void ShowCrown(int seat, bool on) override;
  void ShowTurnBadge(int seat, bool on) override;
  void StopSeatTimers() override;
  void ShowSeatName(int seat, const std::string& name) override;
  void ShowSeatAvatar(int seat, int avatar) override;
  void ShowYourTurnLabel(bool on) override;
  bool BannerLoaded() const override;
  void KeepPlacesBefore() override;
  void KeepPlacesAfter() override;
  void TouchTakeUp(Card& card, Vec3 from) override;
  void TouchPlayed() override;
  void ShowHeaderScore(int team, const std::string& text) override;
  void ShowHeaderLength(const std::string& text) override;
  void PlayParticleAtCrown(int seat) override;
  void PlayParticleAtScore(int team) override;
  void ShakeCamera() override;
  void ShowHokmIcon(int code) override;
  void ShowResult(const std::string& text) override;
  void ShowGameOver(const std::string& text, bool win, bool disconnected) override;
  void AddHistoryRow(int dast, int score1, int score2) override;
  void ShowSettingsButton() override;
  void HideVideoButton() override;
  void ShowTableBackground(int index) override;
  void PlayShuffleSound() override;
  void PlayShoveSound() override;
  void PlayPlaceSound() override;
  void PlayHokmSound() override;
  void ShowCardPlayed(int seat) override;
  void ShowTrickWinner(int winner, const std::vector<Card*>& trick) override;
  void ClearTrickWinner() override;
  void ShowTrickCounts(int team1, int team2) override;
  void ShowHandResult(const HandResult& result) override;
  void ShowRestoredPosition() override;

  // ---- leaving and side dialogs ----
  void GotoHome();
  void EnableBackPanel();
  void DisableBackPanel();
  // Back home at once, no fade; the match stays resumable.
  void BackPanelOK();
  void EnableRatePanel();
  void RateOk();
  void RateSkip();
  void RateCancel();
  void EnableShowVideoPanel();
  void DisableShowVideoPanel();
  void ShowVideo();
  void EnableLoseShowVideoPanel();
  void DisableLoseShowVideoPanel();
  void ShowLoseVideo();
  // Rewarded video: this table becomes the only listener of the reward channel.
  void onVideoRewardClick();
  void ShowHint();
  // The card the hint lifted, or null.
  const Card* hintedCard() const { return hinted_; }
  void onreward();

  GameManager* table() const { return table_; }
  // The human's gesture on the hand.
  HandTouch& touch() { return touch_; }
  // The winner's lift, the last trick, the trick counts.
  TrickFollow* follow() const { return follow_; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  // The seat badges' winner beat off.
  void StopPulses();
  ProfileCntrl* Profile(int seat);
  void Show(SceneLink<Node>& link, bool on);
  void FadeTo(const std::string& scene);
  void MirrorPanels();
  // L: the last trick shown or put away, as by the header's control.
  void ToggleLastTrickByKey();

  GameManager* table_ = nullptr;
  std::optional<TableRelayout> relayout_;
  // How far the your-turn label (canvas units) and the drop area (world units) stand above their
  // places in the layout: they rise with the hand, which would otherwise run into them.
  float turnLabelLift_ = 0, dropAreaLift_ = 0;
  void FitHandToStrip();
  HandTouch touch_;
  Node* hokmIcon_ = nullptr;
  SpriteRenderer* hokmIconSprite_ = nullptr;
  // The no-trump variant's name under its icon: a label of the table's canvas that follows the
  // icon, shown while a variant's icon shows; and a copy of the icon on the canvas while it
  // stands under the header's shade.
  Node* hokmName_ = nullptr;
  Node* hokmCopy_ = nullptr;
  int hokmCode_ = -1;
  void MakeHokmName();
  void ShowHokmName();
  void PlaceHokmName();
  TrickFollow* follow_ = nullptr;
  HandResult handResult_;
  bool hasHandResult_ = false;
  bool yourTurn_ = false;  // the turn label and the hint show
  // The lifted card and where it lay before.
  const Card* hinted_ = nullptr;
  Vec3 hintedFrom_{};
  Vec3 hintedTo_{};
  void DropHint();
};

// Registers the table screen's types and the operations its controls are bound to.
void RegisterTableScreenTypes();

}  // namespace hokm
