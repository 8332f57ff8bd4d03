#pragma once
// The table controller of the "Game" scene: the rule state of the table plus the timed flow of a
// match. The match start seats the opponents and turns cards up until an ace names the first
// hakem; every hand is dealt five, four and four with the trump chosen after the first five;
// then card after card is played, tricks are resolved and collected, hands are scored and the
// match ends at its length. A saved match is resumed instead when one is marked. Every step of
// play is written through to the saved match as one transaction. Everything shown goes through
// the presenter's hooks; the layout anchors, panels and cards are nodes of the scene file.
#include <array>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/engine.h"
#include "platform/motion.h"
#include "platform/routine.h"
#include "rules/match_record.h"
#include "rules/match_writer.h"
#include "rules/position.h"
#include "rules/saved_position.h"
#include "rules/table_presenter.h"
#include "rules/table_state.h"

namespace hokm {

class CardView;
class MoveScript;
class DataBaseHandler;
class UserData;
class Core;

class GameManager : public Component, public TableState, public SingleInstance<GameManager> {
 public:
  GameManager();
  ~GameManager() override;

  using SingleInstance<GameManager>::Instance;

  // ---- match state ----
  int hokmPlayerNumber = 0;
  int currentPlayerNumber = 0;
  bool isGameFinished = false;
  int team1Score = 0;
  int team2Score = 0;
  int team1GameScore = 0;
  int team2GameScore = 0;
  float speedmultiplier = 1;
  HandProgress Progress() const override { return {hokmPlayerNumber, team1Score, team2Score}; }
  // Number of the hand in the match, from 0.
  int handNumber = 0;
  // Cards of the tricks each team has won this hand, in the order collected.
  std::array<std::vector<Card*>, 2> wonCards;

  // ---- layout anchors and scene objects (from the scene file) ----
  std::array<Node*, kCardsPerSuit> slots{};
  Node* player1CardPositionsParent = nullptr;
  std::array<Node*, kCardsPerSuit> player1CardPositions{};
  std::array<Node*, kCardsPerSuit> anotherCardPositions{};
  std::array<Node*, kSeatCount> firstPlayerHandPositionForHokm{};
  std::array<Node*, kSeatCount> firstPlayerPlacePositionForHokm{};
  // [k] holds the k anchors of the layout of a hand of k cards; [0] is empty.
  std::array<std::vector<Node*>, kCardsPerSuit + 1> handCardsPosition;
  std::array<std::vector<Node*>, kCardsPerSuit + 1> anotherhandCardsPosition;
  std::array<Node*, kTricksToWin> team1ResultPositions{};
  std::array<Node*, kTricksToWin> team2ResultPositions{};
  Node* randomPos = nullptr;
  Node* hokmPlace = nullptr;
  Node* fieldParent = nullptr;
  Node* centertr = nullptr;
  // How far the trick's places stretch from the centre along each axis (the layout's).
  Vec2 trickSpread{1, 1};
  Node* resultDownPanel = nullptr;
  // Set once the result panel and the hand have been placed for the loaded advert banner.
  bool alreadypos = false;
  Node* resultPanel = nullptr;
  Node* gameOverPanel = nullptr;
  Node* hokmPanel = nullptr;
  Node* hokmPanelWithSaras = nullptr;
  Node* hokmPanelWithoutSaras = nullptr;
  Node* hokmImage = nullptr;
  MoveScript* hokmImageMove = nullptr;
  Node* dragParent = nullptr;
  Node* dragLastParent = nullptr;
  std::array<CardView*, kDeckSize> views{};

  // ---- hooks ----
  // What the table shows; a do-nothing presenter when unset.
  void SetPresenter(TablePresenter* p);
  TablePresenter& presenter() { return *presenter_; }
  // Where the record of the match goes; null records nothing.
  MatchRecordSink* recordSink = nullptr;
  MatchWriter& writer() { return writer_; }

  // ---- routines of the match ----
  Routine IStartGameFirst();
  Routine IStartGame();
  Routine SelectHokm(int ct, bool send);
  Routine SelectHokmAnimation(int ct, float _t);
  Routine PlaceCard(Card* card, bool fromrandom);
  Routine GoToNextPlayer();
  Routine CalculateTurn();
  Routine FieldCardToPlayer(Player& p);
  Routine CorrectHandsCardAfterPlace(int playerCounter, float _delayTime);
  Routine SampleAIAction();

  // The trump panel's buttons and the trump timer: codes 0..6 while the panel shows them.
  void HokmButton(int index, TrumpBy by = TrumpBy::Panel);
  void EnableHokmPanel();
  void DisableHokmPanel();
  // The human's turn timer ran out: seat `index` plays its automatic choice.
  void RandomSelect(int index);
  void createHistory();
  // The result panel was closed: the next hand starts.
  void startAfterDast();

  Node* GetResultPosition(const Player& p) const;
  Node* GetResultPosition(const Player& p, int teamScore) const;
  Node* GetHandPosition(int handLength, int index) const;
  Node* GetAnotherHandPosition(int handLength, int index) const;

  void onBackChanged();
  void onSpeedChange();
  static float SpeedMultiplier(int speedSetting);

  // ---- what the flow waits on, as a user sees it ----
  // Asked every frame by the simulated user, so kept inline.
  bool IsHokmPanelShown() const { return hokmPanel && hokmPanel->activeSelf(); }
  bool IsHokmPanelWithSaras() const {
    return IsHokmPanelShown() && hokmPanelWithSaras && hokmPanelWithSaras->activeSelf();
  }
  bool IsResultPanelShown() const { return resultPanel && resultPanel->activeSelf(); }
  bool IsGameOverShown() const { return gameOverPanel && gameOverPanel->activeSelf(); }
  // The match has ended (its last hand is over), whether or not the game-over panel shows yet.
  bool MatchOver() const {
    return IsGameOverShown() || (isGameFinished && team1GameScore + team2GameScore >= DastCount());
  }
  // Seat 0 may lay a card now.
  bool HumanMayAct() const { return CanPlay() && currentPlayerNumber == 0; }
  // The tap of a card of seat 0: played when the human may act and the card is legal.
  bool TapCard(Card& card);
  // A tap on the card that seat 0's own computer player would choose (a simulated user).
  bool PlayHumanByLevel();
  // The view of a rule card.
  CardView& ViewOf(const Card& card) const { return *views[&card - allCards.data()]; }

  // Every card in exactly one place (hands, trick, won piles) and counts that fit; the reason
  // otherwise.
  bool CheckTable(std::string* why = nullptr) const;
  // Whether CheckTable runs after every step of play, stopping the program when it fails; on in
  // debug builds, and for tests.
#ifdef NDEBUG
  static inline bool checkEveryStep = false;
#else
  static inline bool checkEveryStep = true;
#endif
  bool handStarting() const {
    return handStarting_;
  }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  // Finds every anchor under `root`; the missing one's name otherwise.
  std::string LinkScene(Node& root);
  bool SceneLinked() const {
    return sceneLinked_;
  }
  // The anchors' world poses are worked out again when next asked: the layout moved under them.
  void ForgetAnchorPoses();

 protected:
  void TurnCardFaceDown(Card& card) override;
  void LayOutHand(int seat) override;

 private:
  struct Pose {
    Vec3 position;
    float rotation;
  };
  // A layout anchor under the hand parent and its place in the pose cache.
  struct Anchor {
    const Node* node;
    int slot;
  };
  // The anchor of card `index` of a hand of `handLength` (GetHandPosition's or
  // GetAnotherHandPosition's), and the anchor a dealt card `index` goes to, by seat.
  Anchor HandAnchor(int seat, int handLength, int index) const;
  Anchor DealAnchor(int seat, int index) const;
  // An anchor's world position and z rotation.
  Pose AnchorPose(Anchor anchor);
  // The steps of a resume: what the record shows, its cards, the hand's trump, card memory and
  // counts, and the cards laid out where they were.
  Routine Resume(SavedMatch saved, SavedPositionKind kind);
  // The deal of a hand left while it was dealt, to be dealt again instead of a new shuffle.
  std::optional<std::array<std::array<int, kCardsPerSuit>, kSeatCount>> dealAgain_;
  void ShowSavedMatch(const SavedMatch& saved);
  void RestoreCards(const SavedMatch& saved);
  void RestoreHandState(const SavedMatch& saved);
  Routine LayOutRestoredCards();
  // The seat to play takes its turn: the computer's play starts, or the human may act.
  void StartTurn();
  bool Tap(Card& card, PlayBy by);
  Routine DealPacket(int first, int last);
  void SeatOpponents();
  void ShowScores();
  void ShowHakem();
  bool sceneLinked_ = false;
  void PlaceHandParent(int seat);
  Vec3 SectorPoint(int seat);
  int LevelOf(int seat) const;
  int DastCount() const;
  // The difficulty the player's statistics are counted under.
  int StatsDifficulty() const;
  void AfterStep();

  TablePresenter silent_;
  TablePresenter* presenter_ = &silent_;
  MatchWriter writer_;
  DataBaseHandler* db_ = nullptr;
  bool handStarting_ = false;
  // The placement the hand parent stands at, or -1 elsewhere.
  int handParentSeat_ = -1;
  // Two sets of 13 deal anchors, two of 91 hand anchors (hand lengths 1 to 13).
  static constexpr int kAnchorSlots =
      2 * kCardsPerSuit + 2 * kCardsPerSuit * (kCardsPerSuit + 1) / 2;
  struct PoseCache {
    Vec3 parentPosition{};
    Vec3 parentRotation{};
    std::array<Pose, kAnchorSlots> poses{};
    std::array<bool, kAnchorSlots> known{};
  };
  std::array<PoseCache, kSeatCount> anchorPoses_;
  PlayBy nextPlayBy_ = PlayBy::Human;
  TrumpBy nextTrumpBy_ = TrumpBy::AI;
};

// Registers "GameManager" with the scene-file loader.
void RegisterGameManagerType();

}  // namespace hokm
