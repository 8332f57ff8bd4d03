/*
 * Runs the card table: links the scene's nodes, finds the first hakem, deals, takes the trump
 * choice, plays tricks, scores hands and matches, and resumes a saved match. Control passes along
 * a chain of routines: IStartGameFirst leads to IStartGame or Resume, StartTurn opens play, and
 * each PlaceCard starts GoToNextPlayer, which waits for the human or starts the next computer
 * play. The flags isOurTurn, gameLock, isGameFinished and handStarting_ decide when input counts.
 * Changes to the stored match are grouped between BeginStep and EndStep, and a step may stay open
 * from one routine to the next.
 */
#include "rules/game_manager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "persistence/data_base_handler.h"
#include "persistence/pref_keys.h"
#include "persistence/user_data.h"
#include "platform/canvas_shape.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/motion.h"
#include "platform/random.h"
#include "platform/scene_file.h"
#include "rules/card_view.h"
#include "rules/core.h"
#include "rules/saved_position.h"
#include "rules/trick_places.h"

namespace hokm {

namespace {

// Delays and motion times, seconds; those marked "s" are multiplied by the speed multiplier.
constexpr float kMatchStartWait = 0.1f;
constexpr float kShuffleWait = 1.0f;
constexpr float kResumeWait = 1.0f;
constexpr float kSearchScale = 0.8f;
constexpr float kSearchMoveTime = 0.2f;  // s
constexpr float kSearchPause = 0.1f;     // s
constexpr float kDealMoveTime = 0.2f;    // s
constexpr float kHokmPoll = 0.2f;
constexpr float kHokmIconTime = 0.2f;
constexpr float kHokmIconScale = 2.0f;
constexpr float kHumanPlayTime = 0.2f;
constexpr float kOtherPlayTime = 0.2f;  // s
constexpr float kRelayTime = 0.5f;      // s
constexpr float kNextSeatWait = 0.5f;
constexpr float kGatherTime = 0.5f;  // s, each of the three parts
constexpr float kPileScale = 0.4f;
constexpr float kHandEndWait = 0.5f;
// A hand is dealt in three packets: cards 0 to 4, 5 to 8, then 9 to the last, which makes 5, 4 and
// 4 for a hand of thirteen. Trump is chosen after the first packet.
constexpr int kFirstPacketEnd = 5;
constexpr int kSecondPacketEnd = 9;
// A played card's tilt: whole degrees from -7 up to 6.
constexpr int kTiltMin = -7;
constexpr int kTiltMaxExclusive = 7;

// Match points of a decided hand: 1, or 2 for a shut-out, 3 when the hakem's team was shut out.
int HandPoints(bool loserTookNothing, bool hakemWon) {
  // Who the hakem was matters only in a shut-out: a loser with 2 tricks gives 1 point whichever
  // team held the trump choice.
  if (!loserTookNothing) return 1;
  return hakemWon ? 2 : 3;
}

std::string ResultText(int a, int b) {
  return std::to_string(a) + "  -  " + std::to_string(b);
}

// Null when there is no user data. DrawName turns that into an empty name and HasNameOtherThan
// into false, so the seating still finishes.
const std::vector<std::string>* NameList(const UserData* ud, bool english, bool male) {
  if (ud == nullptr) return nullptr;
  if (english) return male ? &ud->allnamesMaleen : &ud->allnamesen;
  return male ? &ud->allnamesMale : &ud->allnames;
}

std::string DrawName(const std::vector<std::string>* list) {
  if (list == nullptr || list->empty()) return {};
  return (*list)[Random::Range(0, static_cast<int>(list->size()))];
}

// Guards the redraw loop in SeatOpponents. With A and B taken and a list of just A and B this
// returns false, and the repeated name is kept; without the test the loop would never end.
bool HasNameOtherThan(const std::vector<std::string>* list, const std::vector<std::string>& taken) {
  if (list == nullptr) return false;
  for (const std::string& n : *list)
    if (std::find(taken.begin(), taken.end(), n) == taken.end()) return true;
  return false;
}

void Place(Node& node, const Node& anchor) {
  SetMotionPosition(node, MotionPosition(anchor));
  node.setEulerAngles(anchor.eulerAngles());
}

bool IsVariant(GameType t) {
  return t == GameType::naras || t == GameType::saras || t == GameType::taknaras;
}

// The trump icon of a hand: its suit, or the variant's own icon.
int IconCode(const TableState& table) {
  return std::max(0, table.ChoiceCode());
}

}  // namespace

GameManager::GameManager() = default;

GameManager::~GameManager() {
  // A step left unfinished never reaches the store.
  writer_.DropStep();
}

// The result scales the times marked "s" above. A deal slide of 0.2 s takes 0.02 s at setting 3
// and 0.19 s at the default, which also serves values outside 1 to 3.
float GameManager::SpeedMultiplier(int speedSetting) {
  switch (speedSetting) {
    case 3:
      return 0.1f;
    case 2:
      return 0.3f;
    case 1:
      return 0.55f;
    default:
      return 0.95f;
  }
}

void GameManager::Awake() {
  // A duplicate table stops here, before it attaches to the store or replaces the listeners below.
  if (!ClaimInstance(this, node())) return;
  Device::Get().SetScreenNeverSleep(true);
  db_ = DataBaseHandler::Instance();
  writer_.Attach(db_);
  memoryStore = &writer_;
  if (Core* core = Core::Instance()) {
    // RemoveAll drops every listener of the event, not just a former table's, so another component
    // that wants these events has to add itself after this point.
    core->onBackChanged.RemoveAll();
    core->onBackChanged.Add(*this, [this] { onBackChanged(); });
    core->onSpeedChanged.RemoveAll();
    core->onSpeedChanged.Add(*this, [this] { onSpeedChange(); });
  }
}

void GameManager::OnDestroy() {
  writer_.DropStep();
}

// Looks up every node even after one is missing, but the returned text names the first gap only.
// sceneLinked_ keeps the outcome for Start, which begins no match without a full set.
std::string GameManager::LinkScene(Node& root) {
  std::string missing;
  auto find = [&](const std::string& path) -> Node* {
    Node* n = root.Find(path);
    if (n == nullptr && missing.empty()) missing = path;
    return n;
  };
  auto indexed = [&](const std::string& parent, auto& out) {
    // The parent found once, its children then by name.
    Node* p = root.Find(parent);
    for (size_t i = 0; i < out.size(); ++i) {
      const std::string name = std::to_string(i);
      out[i] = p ? p->Find(name) : nullptr;
      if (out[i] == nullptr && missing.empty()) missing = parent + "/" + name;
    }
  };
  indexed("slots", slots);
  player1CardPositionsParent = find("anchors/handParent");
  indexed("anchors/handParent/player1CardPositions", player1CardPositions);
  indexed("anchors/handParent/anotherCardPositions", anotherCardPositions);
  // Entry k receives the k places of a hand of k cards. Entry 0 is not filled here, which is why
  // the getters accept lengths from 1 up.
  for (int k = 1; k <= kCardsPerSuit; ++k) {
    handCardsPosition[k].assign(k, nullptr);
    anotherhandCardsPosition[k].assign(k, nullptr);
    indexed("anchors/handParent/handCardsPosition" + std::to_string(k), handCardsPosition[k]);
    indexed("anchors/handParent/anotherhandCardsPosition" + std::to_string(k),
            anotherhandCardsPosition[k]);
  }
  indexed("anchors/handPlacements", firstPlayerHandPositionForHokm);
  indexed("anchors/searchSpots", firstPlayerPlacePositionForHokm);
  indexed("team1ResultPositions", team1ResultPositions);
  indexed("team2ResultPositions", team2ResultPositions);
  randomPos = find("anchors/randomPos");
  hokmPlace = find("anchors/hokmPlace");
  centertr = find("anchors/centertr");
  fieldParent = find("fieldParent");
  resultDownPanel = find("resultDownPanel");
  resultPanel = find("resultDownPanel/resultPanel");
  gameOverPanel = find("gameOverPanel");
  hokmPanel = find("hokmPanel");
  hokmPanelWithSaras = find("hokmPanel/hokmPanelWithSaras");
  hokmPanelWithoutSaras = find("hokmPanel/hokmPanelWithoutSaras");
  hokmImage = find("hokmImage");
  dragParent = find("dragParent");
  // Looked up only so that a missing deck is reported; Start finds the node again when it links
  // the cards.
  find("deck");
  sceneLinked_ = missing.empty();
  return missing.empty() ? std::string() : "missing node '" + missing + "'";
}

// Null selects the silent presenter, so presenter_ can be called without a test. Cards already
// linked are switched over here; those linked later get the presenter in Start.
void GameManager::SetPresenter(TablePresenter* p) {
  presenter_ = p ? p : &silent_;
  for (CardView* v : views)
    if (v) v->presenter = presenter_;
}

void GameManager::Start() {
  if (!sceneLinked_) {
    std::fputs("hokm: the table scene lacks its anchors; no match starts\n", stderr);
    return;
  }
  Node* deck = node().Find("deck");
  if (hokmImage) hokmImageMove = hokmImage->GetComponent<MoveScript>();
  if (deck) {
    for (auto& child : deck->children()) {
      CardView* v = child->GetComponent<CardView>();
      if (!v) continue;
      // allCards and views share this index: suit 2, number 5 gives 2 * 13 + 5 = 31.
      // TurnCardFaceDown relies on the two arrays staying parallel.
      const int i = v->suit * kCardsPerSuit + v->number;
      views[i] = v;
      v->card = &allCards[i];
      v->presenter = presenter_;
    }
  }
  // One card without a view is enough to refuse the match, because the routines reach views
  // through ViewOf for whichever card comes up.
  for (CardView* v : views) {
    if (v == nullptr || hokmImageMove == nullptr || centertr == nullptr) {
      std::fputs("hokm: the table scene lacks cards or anchors; no match starts\n", stderr);
      return;
    }
  }
  shuffeledCards.clear();
  onSpeedChange();
  onBackChanged();
  CanvasSwitch().changing.Add(*this, [this] { presenter_->KeepPlacesBefore(); });
  CanvasSwitch().changed.Add(*this, [this] { presenter_->KeepPlacesAfter(); });
  StartRoutine(IStartGameFirst());
}

void GameManager::Update() {
  // Done once, in the first frame that finds the banner loaded. It moves the hand parent to seat 0
  // even if a routine had it elsewhere, so routines place the parent again after a wait before
  // they read poses.
  if (!alreadypos && presenter_->BannerLoaded()) {
    if (resultDownPanel && firstPlayerHandPositionForHokm[0])
      resultDownPanel->setPosition(firstPlayerHandPositionForHokm[0]->position());
    if (player1CardPositionsParent && firstPlayerHandPositionForHokm[0]) PlaceHandParent(0);
    alreadypos = true;
  }
  // The badges are set from the state in each frame, so a badge switched on elsewhere lasts only
  // until the next Update unless currentPlayerNumber and isGameStarted agree with it.
  for (int i = 0; i < kSeatCount; ++i)
    presenter_->ShowTurnBadge(i, i == currentPlayerNumber && isGameStarted);
  presenter_->ShowYourTurnLabel(currentPlayerNumber == 0 && isGameStarted && isOurTurn &&
                                !gameLock);
}

void GameManager::onBackChanged() {
  presenter_->ShowTableBackground(db_ ? db_->GetCurBack() : 0);
}

void GameManager::onSpeedChange() {
  speedmultiplier = SpeedMultiplier(db_ ? db_->GetSpeed() : prefkeys::kSpeedDefault);
}

// ---------------------------------------------------------------- layout

void GameManager::PlaceHandParent(int seat) {
  // The position and handParentSeat_ must change together, because the seat selects the pose cache
  // in AnchorPose. Code that puts the parent somewhere else sets the seat to -1.
  Place(*player1CardPositionsParent, *firstPlayerHandPositionForHokm[seat]);
  handParentSeat_ = seat;
}

GameManager::Anchor GameManager::HandAnchor(int seat, int handLength, int index) const {
  if (handLength < 1 || handLength > kCardsPerSuit) handLength = 1, index = 0;
  index = std::clamp(index, 0, handLength - 1);
  // Slots 0 to 25 belong to the two deal layouts. After them each hand length has a run of its
  // own, and the lengths before it take handLength * (handLength - 1) / 2 slots. For seat 0 with 5
  // cards, index 2 gives 26 + 0 + 10 + 2 = 38. Seats other than 0 add an offset that must clear
  // seat 0's 1 + 2 + ... + 13 = 91 slots.
  const int slot = 2 * kCardsPerSuit + (seat == 0 ? 0 : kAnchorSlots / 2 - kCardsPerSuit) +
                   handLength * (handLength - 1) / 2 + index;
  return {
      seat == 0 ? GetHandPosition(handLength, index) : GetAnotherHandPosition(handLength, index),
      slot};
}

// Seats 1 to 3 share one layout; what sets them apart is the placement of the hand parent, so call
// PlaceHandParent before reading the pose. `index` is not clamped here and must lie within a full
// hand.
GameManager::Anchor GameManager::DealAnchor(int seat, int index) const {
  return seat == 0 ? Anchor{player1CardPositions[index], index}
                   : Anchor{anotherCardPositions[index], kCardsPerSuit + index};
}

GameManager::Pose GameManager::AnchorPose(Anchor anchor) {
  // The layouts hang under the hand parent, which stands at one of the four hand placements
  // while cards are laid out; their world poses are worked out once per placement, and again
  // should the hand parent stand elsewhere than when they were.
  const Node& a = *anchor.node;
  // With the parent away from the four seats there is no cache to use, so the pose is read afresh.
  if (handParentSeat_ < 0) return {MotionPosition(a), a.eulerAngles().z};
  PoseCache& cache = anchorPoses_[handParentSeat_];
  const Node& parent = *player1CardPositionsParent;
  // A moved or turned parent shifts every anchor below it, so the seat's entries are all dropped
  // together and then refilled one by one as they are asked for.
  if (cache.parentPosition != parent.localPosition ||
      cache.parentRotation != parent.localEulerAngles) {
    cache.known.fill(false);
    cache.parentPosition = parent.localPosition;
    cache.parentRotation = parent.localEulerAngles;
  }
  if (cache.known[anchor.slot]) return cache.poses[anchor.slot];
  const Pose pose{a.position(), a.eulerAngles().z};
  cache.poses[anchor.slot] = pose;
  cache.known[anchor.slot] = true;
  return pose;
}

// For changes that the parent test in AnchorPose cannot notice, such as an anchor moved under an
// unmoved parent. Only the flags are cleared; the stale poses are overwritten at their next use.
void GameManager::ForgetAnchorPoses() {
  for (PoseCache& c : anchorPoses_) c.known.fill(false);
}

// The index comes from the card's address, so `card` must be an element of allCards; a copy would
// give a meaningless offset.
void GameManager::TurnCardFaceDown(Card& card) {
  if (CardView* v = views[&card - allCards.data()]) v->RotateToBack();
}

void GameManager::LayOutHand(int seat) {
  if (player1CardPositionsParent == nullptr) return;
  PlaceHandParent(seat);
  const auto& anchors = seat == 0 ? player1CardPositions : anotherCardPositions;
  const std::vector<Card*>& hand = players[seat].cards;
  // Cards take the places of a full hand from the left, however few there are.
  // CorrectHandsCardAfterPlace is what spreads them by the number held.
  for (size_t m = 0; m < hand.size() && m < anchors.size(); ++m) {
    Node& n = ViewOf(*hand[m]).node();
    MoveUnder(n, slots[m]);
    const Pose a = AnchorPose(DealAnchor(seat, static_cast<int>(m)));
    n.SetWorldPose(a.position, anchors[m]->eulerAngles());
  }
}

// A length out of range falls back to the single place of a one-card hand, and an index out of
// range goes to the nearest end, so callers get a place in either case.
Node* GameManager::GetHandPosition(int handLength, int index) const {
  if (handLength < 1 || handLength > kCardsPerSuit) return handCardsPosition[1][0];
  return handCardsPosition[handLength][std::clamp(index, 0, handLength - 1)];
}

Node* GameManager::GetAnotherHandPosition(int handLength, int index) const {
  if (handLength < 1 || handLength > kCardsPerSuit) return anotherhandCardsPosition[1][0];
  return anotherhandCardsPosition[handLength][std::clamp(index, 0, handLength - 1)];
}

Node* GameManager::GetResultPosition(const Player& p) const {
  return GetResultPosition(p, p.id == 0 ? team1Score : team2Score);
}

// Expects a team's holder, seat 0 or seat 1: an id other than 0 reads as team 2, seat 2 included.
// Score 1 takes spot 0, and a score of 0 is clamped to that same spot.
Node* GameManager::GetResultPosition(const Player& p, int teamScore) const {
  const int i = std::clamp(teamScore - 1, 0, kTricksToWin - 1);
  return p.id == 0 ? team1ResultPositions[i] : team2ResultPositions[i];
}

Vec3 GameManager::SectorPoint(int seat) {
  return TrickPlacePoint(seat, MotionPosition(*centertr), trickSpread);
}

int GameManager::LevelOf(int seat) const {
  return static_cast<int>(players[seat].ai->diff);
}

// ---------------------------------------------------------------- panels

void GameManager::EnableHokmPanel() {
  presenter_->HideVideoButton();
  const bool withSaras = UserData::Instance() && UserData::Instance()->isGameWithSaras;
  hokmPanel->SetActive(true);
  hokmPanelWithSaras->SetActive(withSaras);
  hokmPanelWithoutSaras->SetActive(!withSaras);
}

void GameManager::DisableHokmPanel() {
  hokmPanel->SetActive(false);
}

void GameManager::HokmButton(int index, TrumpBy by) {
  if (index < 0 || index > kChoiceTaknaras) return;
  // Only a button the panel shows can be pressed; the first answer hides the panel.
  if (!IsHokmPanelShown()) return;
  // Codes from kSuitCount up are the variants, which count only while the panel that offers them
  // is shown.
  if (index >= kSuitCount && !IsHokmPanelWithSaras()) return;
  nextTrumpBy_ = by;
  StartRoutine(SelectHokm(index, false));
}

void GameManager::createHistory() {
  // The first value is the points of both teams together, so a hand worth 2 raises it by 2.
  presenter_->AddHistoryRow(team1GameScore + team2GameScore, team1Score, team2Score);
}

void GameManager::ShowScores() {
  presenter_->ShowHeaderScore(0, std::to_string(team1GameScore));
  presenter_->ShowHeaderScore(1, std::to_string(team2GameScore));
}

void GameManager::ShowHakem() {
  for (int i = 0; i < kSeatCount; ++i) presenter_->ShowCrown(i, false);
  presenter_->ShowCrown(hokmPlayerNumber, true);
  presenter_->ShowTurnBadge(hokmPlayerNumber, true);
}

// ---------------------------------------------------------------- match start

void GameManager::SeatOpponents() {
  const Core* core = Core::Instance();
  const UserData* ud = UserData::Instance();
  const bool english = db_ && prefkeys::IsEnglish(db_->Prefs());
  const int avatarCount = core ? static_cast<int>(core->lstavatars.size()) : 0;
  std::vector<std::string> names;
  for (int id = 1; id < kSeatCount; ++id) {
    const int indx = Random::Range(0, avatarCount);
    presenter_->ShowSeatAvatar(id, indx);
    writer_.SetPlayerAvatar(id, indx);
    // The bounds test also covers a missing Core: avatarCount is then 0, so `core` is not
    // dereferenced and the seat counts as not male.
    const bool male = indx < avatarCount && core->lstavatars[indx].isMale;
    const std::vector<std::string>* list = NameList(ud, english, male);
    std::string name = DrawName(list);
    // Redraw while the name is taken, unless the list has nothing else to give.
    if (HasNameOtherThan(list, names)) {
      while (std::find(names.begin(), names.end(), name) != names.end()) name = DrawName(list);
    }
    presenter_->ShowSeatName(id, name);
    names.push_back(std::move(name));
  }
  // Stored in a second pass, after all the names are settled; names[0] belongs to seat 1.
  for (int id = 1; id < kSeatCount; ++id) writer_.SetPlayerName(id, names[id - 1]);
}

Routine GameManager::IStartGameFirst() {
  Core* core = Core::Instance();
  for (int i = 0; i < kSeatCount; ++i) {
    presenter_->ShowCrown(i, false);
    presenter_->ShowTurnBadge(i, false);
  }
  presenter_->StopSeatTimers();
  presenter_->ShowHeaderScore(0, "0");
  presenter_->ShowHeaderScore(1, "0");
  presenter_->ShowHeaderLength(std::to_string(core ? core->dastCount : 3));
  co_await WaitForSeconds{kMatchStartWait};

  resultDownPanel->setPosition(firstPlayerHandPositionForHokm[0]->position());
  const bool english =
      db_ && db_->Prefs().GetInt(prefkeys::kLang, prefkeys::kLangDefault) == prefkeys::kLangEnglish;
  presenter_->ShowSeatName(0, core ? core->uname.For(english) : std::string());
  presenter_->ShowSeatAvatar(0, db_ ? db_->GetCurAvatar() : 0);

  if (db_ != nullptr && db_->HasResume()) {
    std::string why;
    SavedMatch saved = db_->ReadSavedMatch();
    const SavedPositionKind kind = ClassifySavedMatch(saved, &why);
    // A record that cannot be resumed is switched off below, so it is not offered again, and the
    // routine falls through to a new match.
    if (kind != SavedPositionKind::Broken) {
      co_await Resume(std::move(saved), kind);
      co_return;
    }
    std::fprintf(stderr, "hokm: the saved match cannot be resumed (%s); a new match starts\n",
                 why.c_str());
    writer_.SetResumeOff();
  }

  if (recordSink) recordSink->OnMatchStart(*this);
  handNumber = 0;
  writer_.BeginStep();
  SeatOpponents();
  writer_.EndStep(StepKind::MatchStart);

  hokmImage->SetActive(false);
  isGameStarted = false;
  ShuffelCards();
  presenter_->PlayShuffleSound();
  co_await WaitForSeconds{kShuffleWait};

  // The parent now stands at a search spot, not at a seat's hand, so the seat is cleared to keep
  // AnchorPose from caching under the wrong placement.
  Place(*player1CardPositionsParent, *firstPlayerPlacePositionForHokm[0]);
  handParentSeat_ = -1;
  team1GameScore = 0;
  team2GameScore = 0;
  hokm = CardType::None;
  const Vec3 centre = MotionPosition(*centertr);
  for (Card* c : shuffeledCards) {
    Node& n = ViewOf(*c).node();
    n.localScale = {kSearchScale, kSearchScale, kSearchScale};
    n.setPosition(centre);
  }
  // Cards are turned up one at a time around the table from a random seat, and the first card of
  // top rank makes its receiver the hakem.
  int r = Random::Range(0, kSeatCount);
  int k = 0;
  std::vector<SearchCard> turned;
  while (!shuffeledCards.empty()) {
    Card* c = shuffeledCards.front();
    CardView& v = ViewOf(*c);
    // Each round of four cards shares one slot: k = 9 gives slot 2. The cap keeps the index inside
    // the thirteen slots.
    MoveUnder(v.node(), slots[std::min(k / kSeatCount, kCardsPerSuit - 1)]);
    ++k;
    presenter_->PlayShoveSound();
    co_await v.PutCardToSetHokm(MotionPosition(*firstPlayerPlacePositionForHokm[r]), 1,
                                speedmultiplier * kSearchMoveTime);
    co_await WaitForSeconds{speedmultiplier * kSearchPause};
    turned.push_back({c, r});
    if (c->getNumber() == kTopRank) {
      hokmPlayerNumber = r;
      // The hakem, the zero result and the match length go out as one step, so the store does not
      // hold a hakem without the rest of the match's opening.
      writer_.BeginStep();
      writer_.SetHokmPlayer(r);
      writer_.SetCurrentPlayer(r);
      writer_.SetResult(0, 0);
      writer_.SetDastCount(core ? core->dastCount : 3);
      writer_.EndStep(StepKind::MatchStart);
      if (recordSink) recordSink->OnSearch(turned, r);
      co_await IStartGame();
      co_return;
    }
    r = (r + 1) % kSeatCount;
    shuffeledCards.erase(shuffeledCards.begin());
  }
}

void GameManager::startAfterDast() {
  if (resultPanel) resultPanel->SetActive(false);
  // Only a decided hand of a match still running leads to the next one.
  if (!isGameFinished || IsGameOverShown() || handStarting_) return;
  // Raised before the routine starts because IStartGame writes handNumber with the deal. The
  // handStarting_ test above keeps a second press from starting two hands.
  ++handNumber;
  StartRoutine(IStartGame());
}

// ---------------------------------------------------------------- hand start

Routine GameManager::DealPacket(int first, int last) {
  // The hakem is served first: with hakem 2 the order is 2, 3, 0, 1. `last` is exclusive, and each
  // card's motion ends before the next card leaves.
  for (int p = 0; p < kSeatCount; ++p) {
    const int seat = (hokmPlayerNumber + p) % kSeatCount;
    for (int i = first; i < last; ++i) {
      // Set again for every card, since frames pass during each motion and Update may have moved
      // the parent to seat 0 meanwhile.
      PlaceHandParent(seat);
      Card* c = players[seat].cards[i];
      CardView& v = ViewOf(*c);
      MoveUnder(v.node(), slots[i]);
      const float t = speedmultiplier * kDealMoveTime;
      if (seat == 0) {
        const Pose a = AnchorPose(DealAnchor(0, static_cast<int>(i)));
        co_await v.PutCardToHand(a.position, 1, t, a.rotation);
      } else {
        // Played here because a plain slide has no sound of its own, whereas PutCardToHand starts
        // with the shove sound.
        presenter_->PlayShoveSound();
        const Pose a = AnchorPose(DealAnchor(seat, static_cast<int>(i)));
        co_await v.GoToPositionWithScale(a.position, 1, t, a.rotation);
      }
    }
  }
}

Routine GameManager::IStartGame() {
  handStarting_ = true;
  UserData* ud = UserData::Instance();
  const int difficulty = ud ? ud->gameDifficulty : 0;
  const bool withSaras = ud && ud->isGameWithSaras;

  gameType = GameType::none;
  ShowHakem();
  presenter_->PlayParticleAtCrown(hokmPlayerNumber);

  // The reset of the last hand and the new deal form one step, so a program closed in between does
  // not leave old piles beside new hands.
  writer_.BeginStep();
  writer_.ResetFieldCards();
  writer_.ResetHandCards();
  ResetCardMemory();
  ApplyDifficulty(players, difficulty);
  writer_.SetDifficulity(difficulty);
  isGameFinished = false;
  team1Score = 0;
  team2Score = 0;
  presenter_->ShowTrickCounts(0, 0);
  writer_.SetScore(0, 0);
  writer_.SetDealing(true);
  writer_.SetWithSaras(withSaras);
  writer_.SetHandNumber(handNumber);
  hokmImage->SetActive(false);
  isGameStarted = false;
  hokm = CardType::None;
  fieldCards.clear();
  wonCards[0].clear();
  wonCards[1].clear();
  for (Player& p : players) p.rafte.clear();

  // Set by Resume when the match was left in mid-deal. It is used once and dropped, so the hand
  // after it is shuffled.
  if (dealAgain_) {
    DealAgain(*dealAgain_);
    dealAgain_.reset();
  } else {
    ShuffelCards();
  }
  // The deal is kept from its start, so a hand left while it is dealt or its trump chosen is
  // dealt again the same: the hakem cannot draw new cards by leaving.
  for (int seat = 0; seat < kSeatCount; ++seat) writer_.SetHandCards(players[seat].cards, seat);
  writer_.EndStep(StepKind::HandStart);
  if (recordSink) {
    std::array<std::vector<Card*>, kSeatCount> dealt;
    for (int j = 0; j < kSeatCount; ++j) dealt[j] = players[j].cards;
    recordSink->OnDeal(handNumber, hokmPlayerNumber, dealt);
  }
  const Vec3 centre = MotionPosition(*centertr);
  for (Card* c : shuffeledCards) {
    Node& n = ViewOf(*c).node();
    n.localScale = {kSearchScale, kSearchScale, kSearchScale};
    n.SetWorldPose(centre, {0, 0, 0});
  }

  co_await DealPacket(0, kFirstPacketEnd);

  if (hokmPlayerNumber != 0) {
    const int code = players[hokmPlayerNumber].ai->chooseHokm(withSaras);
    // Set before SelectHokm, which passes it on to the record. The call is awaited, so the icon's
    // motion ends before the deal goes on.
    nextTrumpBy_ = TrumpBy::AI;
    co_await SelectHokm(code, true);
    co_await WaitForSeconds{kHokmPoll};
  } else {
    // The answer arrives through HokmButton, which runs SelectHokm as a separate routine. The loop
    // below notices it in `hokm`, or in gameType when a variant was chosen, so both have to be
    // tested.
    EnableHokmPanel();
    co_await WaitForSeconds{kHokmPoll};
  }
  while (hokm == CardType::None && !IsVariant(gameType)) co_await WaitForSeconds{kHokmPoll};

  co_await DealPacket(kFirstPacketEnd, kSecondPacketEnd);
  co_await DealPacket(kSecondPacketEnd, kCardsPerSuit);

  PlaceHandParent(0);
  SortHandCards();

  currentPlayerNumber = hokmPlayerNumber;
  writer_.BeginStep();
  writer_.SetCurrentPlayer(currentPlayerNumber);
  // Written a second time because sorting may have changed the order, and a resumed hand should
  // match what is shown. Clearing the dealing mark in this same step turns the record from a deal
  // into a position.
  for (int seat = 0; seat < kSeatCount; ++seat) writer_.SetHandCards(players[seat].cards, seat);
  writer_.SetResumeOn();
  writer_.SetDealing(false);
  writer_.EndStep(StepKind::DealEnd);
  AfterStep();
  StartTurn();
  handStarting_ = false;
  presenter_->ShowSettingsButton();
  co_await NextFrame{};
}

Routine GameManager::SelectHokm(int ct, bool send) {
  (void)send;
  // Hidden before the choice is applied, so HokmButton refuses a second press.
  DisableHokmPanel();
  ApplyHokmChoice(ct);
  writer_.BeginStep();
  // A variant stores no suit, so the store may still hold an earlier hand's; RestoreHandState
  // allows for that.
  if (ct >= 0 && ct < kSuitCount) writer_.SetHokm(ct);
  writer_.SetGameType(static_cast<int>(gameType));
  writer_.EndStep(StepKind::Trump);
  if (recordSink) recordSink->OnTrump(hokmPlayerNumber, ct, nextTrumpBy_);
  co_await SelectHokmAnimation(ct, kHokmIconTime);
}

Routine GameManager::SelectHokmAnimation(int ct, float _t) {
  hokmImage->SetActive(true);
  // The icon appears at the centre in double size and shrinks to normal on its way to hokmPlace.
  hokmImage->setPosition(MotionPosition(*centertr));
  hokmImage->localScale = {kHokmIconScale, kHokmIconScale, kHokmIconScale};
  presenter_->ShowHokmIcon(ct);
  presenter_->PlayHokmSound();
  co_await hokmImageMove->GoToPositionWithScale(MotionPosition(*hokmPlace), 1, _t, 0);
}

// ---------------------------------------------------------------- trick cycle

bool GameManager::TapCard(Card& card) {
  return Tap(card, PlayBy::Human);
}

bool GameManager::Tap(Card& card, PlayBy by) {
  // Refusals come before the card is lifted, so a false result leaves the table as it was.
  if (!HumanMayAct() || !CanDrag(card) || !CanPlaceCard(card)) return false;
  CardView& v = ViewOf(card);
  v.EnableDragMode();
  Vec3 p = MotionPosition(v.node());
  // Called with the card's own position, before x and y are replaced. From (3, -4, 1) with the
  // centre at (0, 0, 5) the card goes to (0, 0, 1): the depth stays its own. PlaceCard then takes
  // this position as the card's target.
  presenter_->TouchTakeUp(card, p);
  const Vec3 c = MotionPosition(*centertr);
  p.x = c.x;
  p.y = c.y;
  SetMotionPosition(v.node(), p);
  nextPlayBy_ = by;
  StartRoutine(PlaceCard(&card, false));
  presenter_->TouchPlayed();
  return true;
}

bool GameManager::PlayHumanByLevel() {
  if (!HumanMayAct()) return false;
  // The choice may switch the seat's trump-drawing mode, which belongs to this play's step.
  writer_.BeginStep();
  Card* c = LegalCardAt(0, players[0].ai->getNextCardToPlaceIndex());
  // Decided by a computer level, so the record names it a computer's play.
  if (c == nullptr || !Tap(*c, PlayBy::AI)) {
    // With no legal card, or a refused tap, the step is abandoned together with whatever the
    // choice changed in it.
    writer_.DropStep();
    return false;
  }
  return true;
}

void GameManager::RandomSelect(int index) {
  // The timeout plays only for the seat to play while its card may be laid.
  if (index != currentPlayerNumber || !isGameStarted || gameLock) return;
  // Seat 0 needs isOurTurn as well, because currentPlayerNumber already names it during the pause
  // before its turn opens.
  if (index == 0 && !isOurTurn) return;
  Card* c = PickRandomCard(index);
  if (c == nullptr) return;
  nextPlayBy_ = PlayBy::Auto;
  StartRoutine(PlaceCard(c, true));
  presenter_->TouchPlayed();
}

Routine GameManager::SampleAIAction() {
  // Opened before the choice, since choosing may change the seat's stored play mode. Without a
  // legal card the step is dropped.
  writer_.BeginStep();
  const int seat = currentPlayerNumber;
  const int i = players[seat].ai->getNextCardToPlaceIndex();
  Card* c = LegalCardAt(seat, i);
  if (c == nullptr) {
    writer_.DropStep();
    co_return;
  }
  nextPlayBy_ = PlayBy::AI;
  co_await PlaceCard(c, false);
}

Routine GameManager::PlaceCard(Card* card, bool fromrandom) {
  if (card == nullptr || card->player == nullptr) co_return;
  Player& p = *card->player;
  const int seat = p.id;
  writer_.BeginStep();
  // Reported before TakeToField, while the card still has its index in the hand. `hand` and
  // `table` point at the live lists, which change just below, so a sink must copy what it wants to
  // keep.
  if (recordSink) {
    PlayEvent e;
    e.seat = seat;
    e.card = card;
    e.index = static_cast<int>(std::find(p.cards.begin(), p.cards.end(), card) - p.cards.begin());
    e.hand = &p.cards;
    e.table = &fieldCards;
    e.by = fromrandom ? PlayBy::Auto : nextPlayBy_;
    e.level = LevelOf(seat);
    e.hokmlazem = p.ai->hokmlazem;
    recordSink->OnPlay(e);
  }
  // Back to the default at once, so a later play that sets no source does not inherit this one.
  nextPlayBy_ = PlayBy::Human;

  presenter_->StopSeatTimers();
  presenter_->ShowCardPlayed(seat);
  // Has to precede the shake test, which reads fieldCards.front(): for the first card of a trick
  // that is this very card.
  TakeToField(*card);
  CardView& v = ViewOf(*card);
  MoveUnder(v.node(), fieldParent);
  // The card memory knows the card from the moment it leaves the hand.
  UpdateCardMemory(*card);
  // Written at the play, not after the card's motion: a program that dies while the card moves,
  // or while a full trick gathers, resumes with it on the table, the next seat to play.
  writer_.AddCardToField(p.IsTeam1(), *card);
  writer_.SetHandCards(p.cards, seat);
  // The seat wraps round: after seat 3 the store names seat 0.
  writer_.SetCurrentPlayer((seat + 1) % kSeatCount);
  writer_.EndStep(StepKind::Card);
  // This second step stays open during the card's motion. GoToNextPlayer adds the turn or trick
  // result to it and closes it.
  writer_.BeginStep();
  // Started, not awaited: the remaining cards close the gap while the played card is still moving.
  StartRoutine(CorrectHandsCardAfterPlace(seat, speedmultiplier * kRelayTime));

  // Shakes for a trump lead, and for a trump on a plain lead unless a higher trump already lies
  // there: a trump 5 after a trump 9 does not shake, a trump 10 does. Following a trump lead with
  // trump does not shake either.
  if (hokm != CardType::None && card->type == hokm) {
    const Card* lead = fieldCards.front();
    bool shake = lead == card;
    if (!shake && lead->type != hokm) {
      shake = true;
      for (const Card* other : fieldCards)
        if (other != card && other->type == hokm && other->getNumber() > card->getNumber())
          shake = false;
    }
    if (shake) presenter_->ShakeCamera();
  }

  // The lock refuses another play while this card moves. A tapped or dragged card stays where it
  // was left and only tilts, while a timed-out one travels to randomPos.
  if (isOurTurn) {
    presenter_->PlayPlaceSound();
    gameLock = true;
    const Vec3 to = fromrandom ? MotionPosition(*randomPos) : MotionPosition(v.node());
    const float tilt = static_cast<float>(Random::Range(kTiltMin, kTiltMaxExclusive));
    co_await v.GoToPositionWithScale(to, 1, kHumanPlayTime, tilt);
  } else {
    Vec3 to = SectorPoint(seat);
    // Only x and y come from the seat's place; the card keeps the depth it has under fieldParent.
    to.z = MotionPosition(v.node()).z;
    co_await v.PlaceCardFromOtherPlayer(to, 1, speedmultiplier * kOtherPlayTime);
    presenter_->PlayPlaceSound();
  }

  co_await NextFrame{};
  // Released before the turn passes on. GoToNextPlayer locks again by itself if this card
  // completed a trick.
  gameLock = false;
  StartRoutine(GoToNextPlayer());
}

Routine GameManager::CorrectHandsCardAfterPlace(int playerCounter, float _delayTime) {
  // The hand as it is now: the cards that move are these, whatever happens meanwhile.
  std::array<CardView*, kCardsPerSuit> moving{};
  size_t count = 0;
  const std::vector<Card*>& hand = players[playerCounter].cards;
  if (!hand.empty()) {
    // The parent must stand at this seat before the poses are read. Nothing waits inside the loop,
    // so no other routine can move it halfway through.
    PlaceHandParent(playerCounter);
    const int n = static_cast<int>(hand.size());
    for (int i = n - 1; i >= 0; --i) {
      CardView& v = ViewOf(*hand[i]);
      const Pose to = AnchorPose(HandAnchor(playerCounter, n, i));
      // Uses the layout for the number of cards now held, so 12 cards take the 12-card places.
      // False means the slide had no time and is already done, so only the others need EndSlide.
      if (v.BeginSlide(to.position, v.node().localScale.x, _delayTime, to.rotation))
        moving[count++] = &v;
    }
  }
  co_await WaitForSeconds{_delayTime};
  for (size_t i = 0; i < count; ++i) moving[i]->EndSlide();
}

Routine GameManager::GoToNextPlayer() {
  // The plain next seat. For a full trick CalculateTurn replaces it with the winner, who leads
  // next.
  currentPlayerNumber = (currentPlayerNumber + 1) % kSeatCount;
  for (int i = 0; i < kSeatCount; ++i) presenter_->ShowTurnBadge(i, i == currentPlayerNumber);
  writer_.SetCurrentPlayer(currentPlayerNumber);

  const bool trickDone = fieldCards.size() == static_cast<size_t>(kSeatCount);
  if (trickDone) {
    gameLock = true;
    co_await CalculateTurn();
    gameLock = false;
    // The winner is the seat to play now, but its turn arrives only after the wait below: a
    // human who won with the trick's last card must not lay another one meanwhile.
    isOurTurn = false;
  }
  // The match length counts both teams' points together, not hands. With length 3, a score of 2 to
  // 0 plays on, and one more point for either side ends the match.
  const bool matchOver = isGameFinished && team1GameScore + team2GameScore >= DastCount();
  // The match's end belongs to the step of its last trick, so no resumable record of a finished
  // match is ever left behind.
  if (matchOver) {
    writer_.SetResumeOff();
    writer_.CountMatch(StatsDifficulty(), team1GameScore > team2GameScore);
  }
  writer_.EndStep(trickDone ? StepKind::Trick : StepKind::Play);
  // Synced after the last trick of a hand; the other steps rely on EndStep alone.
  if (trickDone && isGameFinished) writer_.Sync();
  AfterStep();

  // isGameFinished means the hand is decided, not the match. The next play is started as a new
  // routine, so finished turns do not pile up waiting on one another.
  if (!isGameFinished) {
    co_await WaitForSeconds{kNextSeatWait};
    if (currentPlayerNumber != 0) {
      isOurTurn = false;
      StartRoutine(SampleAIAction());
    } else {
      isOurTurn = true;
    }
    co_return;
  }
  const std::string text = ResultText(team1GameScore, team2GameScore);
  // Play rests here until startAfterDast begins the next hand.
  if (!matchOver) {
    resultPanel->SetActive(true);
    presenter_->ShowResult(text);
    createHistory();
    co_return;
  }
  // Equal points, such as 2 to 2, give false, the same as in the CountMatch call above.
  const bool win = team1GameScore > team2GameScore;
  gameOverPanel->SetActive(true);
  presenter_->ShowGameOver(text, win, false);
  if (recordSink) recordSink->OnMatchEnd(team1GameScore, team2GameScore, win);
}

Routine GameManager::CalculateTurn() {
  const int winner = TrickWinner();
  presenter_->ShowTrickWinner(winner, fieldCards);
  const bool team1 = winner == 0 || winner == 2;
  if (team1)
    ++team1Score;
  else
    ++team2Score;
  writer_.SetScore(team1Score, team2Score);
  // The winner of the trick leads the next one, replacing the seat that GoToNextPlayer had
  // advanced to.
  currentPlayerNumber = winner;
  writer_.SetCurrentPlayer(winner);
  if (recordSink) recordSink->OnTrick(winner, team1Score, team2Score);

  // Team 1's cards go to seat 0 and team 2's to seat 1, even when their partners took the trick.
  // The score is raised before this, so the first trick lands on the first spot.
  co_await FieldCardToPlayer(players[team1 ? 0 : 1]);
  presenter_->ShowTrickCounts(team1Score, team2Score);

  if (team1Score >= kTricksToWin || team2Score >= kTricksToWin) {
    isGameFinished = true;
    const bool team1Won = team1Score >= kTricksToWin;
    const bool hakemTeam1 = hokmPlayerNumber == 0 || hokmPlayerNumber == 2;
    const int loserTricks = team1Won ? team2Score : team1Score;
    // Equal flags mean the hakem's team won the hand. If it lost without a trick the winners get
    // 3; if the loser had 2 tricks they get 1.
    const int points = HandPoints(loserTricks == 0, hakemTeam1 == team1Won);
    if (team1Won)
      team1GameScore += points;
    else
      team2GameScore += points;
    HandResult result;
    result.winnerTeam = team1Won ? 0 : 1;
    result.tricks[0] = team1Score;
    result.tricks[1] = team2Score;
    result.points = points;
    result.shutOut = loserTricks == 0;
    result.hakemShutOut = loserTricks == 0 && hakemTeam1 != team1Won;
    result.matchPoints[0] = team1GameScore;
    result.matchPoints[1] = team2GameScore;
    presenter_->ShowHandResult(result);
    presenter_->ShowHeaderScore(team1Won ? 0 : 1,
                                std::to_string(team1Won ? team1GameScore : team2GameScore));
    presenter_->PlayParticleAtScore(team1Won ? 0 : 1);
    // Counted before the hakem may change below, so the trump is credited to the seat that chose
    // it; -1 stands for a hakem other than seat 0.
    writer_.CountHand(StatsDifficulty(),
                      {team1Won, loserTricks == 0, hokmPlayerNumber == 0 ? IconCode(*this) : -1});
    // A beaten hakem passes the role to the next seat, which belongs to the other team: 3 hands it
    // to 0. A winning hakem keeps it.
    if (hakemTeam1 != team1Won) {
      hokmPlayerNumber = (hokmPlayerNumber + 1) % kSeatCount;
      writer_.SetHokmPlayer(hokmPlayerNumber);
    }
    if (recordSink)
      recordSink->OnHandEnd(team1Score, team2Score, team1GameScore, team2GameScore,
                            hokmPlayerNumber);
    co_await WaitForSeconds{kHandEndWait};
  }

  // Cleared only now, because TrickWinner and FieldCardToPlayer both read the four cards above.
  fieldCards.clear();
  writer_.SetResult(team1GameScore, team2GameScore);
  writer_.ResetFieldCards();
  for (int seat = 0; seat < kSeatCount; ++seat) writer_.SetHandCards(players[seat].cards, seat);
}

// Needs exactly four cards in fieldCards. They gather at the centre, turn face down, then slide to
// the pile, each part taking t: at multiplier 0.95 that is 0.475 s, so 1.425 s in all.
Routine GameManager::FieldCardToPlayer(Player& p) {
  const bool own = p.IsTeam1();
  std::array<CardView*, kSeatCount> trick{};
  for (int i = 0; i < kSeatCount; ++i) {
    Card* c = fieldCards[i];
    writer_.AddCardToWin(own, *c);
    wonCards[own ? 0 : 1].push_back(c);
    trick[i] = &ViewOf(*c);
  }
  // The four move together, so one wait covers them all.
  const float t = speedmultiplier * kGatherTime;
  const float leadScale = trick[0]->node().localScale.x;
  const Vec3 centre = MotionPosition(*centertr);
  bool moving = false;
  // The call stands left of || so that it runs for every card. With `moving` first, the test would
  // stop at the first true and the remaining cards would stay behind.
  for (CardView* v : trick) moving = v->BeginSlide(centre, leadScale, t, 0) || moving;
  if (moving) {
    co_await WaitForSeconds{t};
    for (CardView* v : trick) v->EndSlide();
  }

  Node* spot = GetResultPosition(p);
  presenter_->ClearTrickWinner();
  for (CardView* v : trick) MoveUnder(v->node(), spot);
  presenter_->PlayShoveSound();
  moving = false;
  for (CardView* v : trick) moving = v->BeginFlip(t, false) || moving;
  if (moving) {
    // The flip takes two waits because the picture has to change while the cards stand edge-on, at
    // half time.
    co_await WaitForSeconds{t / 2};
    for (CardView* v : trick) v->FlipHalfway(false);
    co_await WaitForSeconds{t / 2};
    for (CardView* v : trick) v->EndFlip(false);
  }

  // Each part tests again whether there is motion to wait for, as zero-time motions have finished
  // inside their Begin calls.
  moving = false;
  for (CardView* v : trick)
    moving = v->BeginSlide(MotionPosition(*spot), kPileScale, t, spot->eulerAngles().z) || moving;
  if (moving) {
    co_await WaitForSeconds{t};
    for (CardView* v : trick) v->EndSlide();
  }
}

// ---------------------------------------------------------------- resume

int GameManager::StatsDifficulty() const {
  const UserData* ud = UserData::Instance();
  return ud ? ud->gameDifficulty : 0;
}

int GameManager::DastCount() const {
  const Core* core = Core::Instance();
  return core ? core->dastCount : 3;
}

void GameManager::StartTurn() {
  // Called once the deal or a restored lay-out is complete; later turns are opened by
  // GoToNextPlayer, after its pause.
  if (currentPlayerNumber != 0) {
    isOurTurn = false;
    StartRoutine(SampleAIAction());
  } else {
    isOurTurn = true;
  }
  isGameStarted = true;
}

void GameManager::ShowSavedMatch(const SavedMatch& saved) {
  Core* core = Core::Instance();
  UserData* ud = UserData::Instance();
  for (int i = 1; i < kSeatCount; ++i) {
    // An absent value falls back to a default, here an empty name, so a record lacking such a
    // field can still be shown.
    presenter_->ShowSeatName(i, saved.names[i].value_or(std::string()));
    presenter_->ShowSeatAvatar(i, saved.avatars[i]);
  }
  team1GameScore = saved.points[0].value_or(0);
  team2GameScore = saved.points[1].value_or(0);
  ShowScores();
  if (core) core->dastCount = saved.matchLength.value_or(3);
  presenter_->ShowHeaderLength(std::to_string(DastCount()));
  if (ud) {
    // Copied back into the user's settings because IStartGame reads them there, so the next hands
    // of this match keep the difficulty and the variants it was started with.
    ud->gameDifficulty = saved.difficulty.value_or(0);
    ud->isGameWithSaras = saved.withSaras.value_or(false);
  }
  hokmPlayerNumber = saved.hakem.value_or(0);
}

void GameManager::RestoreCards(const SavedMatch& saved) {
  LoadData(saved, *this);
  // The loaded piles arrive on seats 0 and 1, one for each team, and are copied to the lists that
  // the lay-out and CheckTable read.
  wonCards[0] = players[0].rafte;
  wonCards[1] = players[1].rafte;
  handNumber = saved.handNumber.value_or(0);
  // Played cards stay played: none of them can be picked up again.
  for (Card* c : fieldCards) c->isActive = false;
  for (const auto& pile : wonCards)
    for (Card* c : pile) c->isActive = false;
}

void GameManager::RestoreHandState(const SavedMatch& saved) {
  hokm = SuitOf(saved.hokm.value_or(0));
  gameType = static_cast<GameType>(saved.gameType.value_or(static_cast<int>(GameType::none)));
  // The stored suit may be an older hand's, and a missing one reads as suit 0, so a variant has to
  // clear it.
  if (IsVariant(gameType)) hokm = CardType::None;
  // Follows hokm and gameType, since IconCode reads the choice from them. The time of 0 spares a
  // resumed match the icon's flight.
  StartRoutine(SelectHokmAnimation(IconCode(*this), 0));
  ShowHakem();

  currentPlayerNumber = saved.seatToPlay.value_or(0);
  RestoreCardMemory();
  ApplyDifficulty(players, saved.difficulty.value_or(0));
  team1Score = saved.tricks[0].value_or(0);
  team2Score = saved.tricks[1].value_or(0);
}

Routine GameManager::LayOutRestoredCards() {
  // The motions here have no time, so the cards stand in place without a visible deal. The hands
  // come first, at the places of a full hand, and are spread at the end.
  for (int p = 0; p < kSeatCount; ++p) {
    const int seat = (currentPlayerNumber + p) % kSeatCount;
    const std::vector<Card*>& hand = players[seat].cards;
    for (size_t i = 0; i < hand.size(); ++i) {
      CardView& v = ViewOf(*hand[i]);
      MoveUnder(v.node(), slots[i]);
      PlaceHandParent(seat);
      if (seat == 0) {
        const Pose a = AnchorPose(DealAnchor(0, static_cast<int>(i)));
        co_await v.PutCardToHand(a.position, 1, 0, a.rotation);
      } else {
        const Pose a = AnchorPose(DealAnchor(seat, static_cast<int>(i)));
        co_await v.GoToPositionWithScale(a.position, 1, 0, a.rotation);
      }
    }
  }
  for (int team = 0; team < 2; ++team) {
    const Player& holder = players[team];
    const int tricks = team == 0 ? team1Score : team2Score;
    const std::vector<Card*>& pile = wonCards[team];
    for (int j = 1; j <= tricks; ++j) {
      Node* spot = GetResultPosition(holder, j);
      for (int m = 0; m < kSeatCount; ++m) {
        // Piles hold four cards for each trick in order: trick 3 takes entries 8 to 11. A pile
        // shorter than the trick count simply ends early.
        const size_t at = static_cast<size_t>(kSeatCount * (j - 1) + m);
        if (at >= pile.size()) break;
        CardView& v = ViewOf(*pile[at]);
        MoveUnder(v.node(), spot);
        co_await v.RotateToBackAnimation(0);
        co_await v.GoToPositionWithScale(MotionPosition(*spot), kPileScale, 0,
                                         spot->eulerAngles().z);
      }
    }
  }
  for (Card* c : fieldCards) {
    CardView& v = ViewOf(*c);
    MoveUnder(v.node(), fieldParent);
    // Each card at its own seat's place: a trick stacked on one spot would hide its cards.
    Vec3 to = TrickPlacePoint(c->player ? c->player->id : currentPlayerNumber,
                              MotionPosition(*centertr), trickSpread);
    // As in PlaceCard, the depth under fieldParent is kept and only x and y are set.
    to.z = MotionPosition(v.node()).z;
    co_await v.PlaceCardFromOtherPlayer(to, 1, 0);
  }
  // Closes each hand to the layout for the cards it still holds. Every call is awaited, because
  // each one moves the shared hand parent.
  for (int seat = 0; seat < kSeatCount; ++seat) co_await CorrectHandsCardAfterPlace(seat, 0);
}

Routine GameManager::Resume(SavedMatch saved, SavedPositionKind kind) {
  // Comes first for every kind of record, since a new hand also needs the saved hakem, points and
  // settings.
  ShowSavedMatch(saved);
  if (kind != SavedPositionKind::Position) {
    // Interrupted while dealing (the hand starts again from its deal), or at a hand's end (the
    // next hand starts).
    UserData* ud = UserData::Instance();
    // A record of hand 4 left after its end goes on with hand 5; left during its deal, it starts
    // hand 4 again.
    handNumber = saved.handNumber.value_or(0) + (kind == SavedPositionKind::HandOver ? 1 : 0);
    if (kind == SavedPositionKind::Deal) dealAgain_ = SavedDeal(saved);
    ApplyDifficulty(players, ud ? ud->gameDifficulty : 0);
    if (recordSink) recordSink->OnResume(*this, true);
    co_await IStartGame();
    co_return;
  }

  RestoreCards(saved);
  hokmImage->SetActive(false);
  isGameStarted = true;
  co_await WaitForSeconds{kResumeWait};

  // Away from the seats until the lay-out places the parent for each hand, hence the cleared seat.
  Place(*player1CardPositionsParent, *firstPlayerPlacePositionForHokm[0]);
  handParentSeat_ = -1;
  RestoreHandState(saved);
  // The order of play is not stored; what the piles and the trick still tell of it is kept.
  RebuildPlayOrder(hokmPlayerNumber);
  // Sorted before the lay-out: the sort lays each hand across a full hand's places, which the
  // lay-out then spreads for the cards each seat still holds.
  SortHandCards();
  co_await LayOutRestoredCards();
  PlaceHandParent(0);
  AfterStep();
  presenter_->ShowTrickCounts(team1Score, team2Score);
  presenter_->ShowRestoredPosition();

  if (recordSink) recordSink->OnResume(*this, false);
  // Shown after a hand's deal otherwise; a resumed hand has had its deal.
  presenter_->ShowSettingsButton();
  if (fieldCards.size() == static_cast<size_t>(kSeatCount)) {
    // Left while a full trick gathered: it is resolved and gathered now, as it would have been.
    isGameStarted = true;
    isOurTurn = false;
    // Steps back one seat because GoToNextPlayer begins by advancing: a stored 2 becomes 1 and
    // then 2 again.
    currentPlayerNumber = (currentPlayerNumber + kSeatCount - 1) % kSeatCount;
    // PlaceCard normally leaves this step open for GoToNextPlayer to close; here no card was
    // played, so it is opened by hand.
    writer_.BeginStep();
    StartRoutine(GoToNextPlayer());
    co_return;
  }
  StartTurn();
}

// ---------------------------------------------------------------- checks

bool GameManager::CheckTable(std::string* why) const {
  // A card no seat holds names no seat here, so the check sees it.
  auto plain = [](const Card* c) {
    return StoredCard{SuitIndex(c->type), c->player != nullptr ? c->player->id : -1, c->number};
  };
  // Rebuilds the table as plain lists, so the check reads the live cards and not what was last
  // stored.
  PositionLists p;
  for (int s = 0; s < kSeatCount; ++s)
    for (const Card* c : players[s].cards) p.hands[s].push_back(plain(c));
  for (const Card* c : fieldCards) p.field.push_back(plain(c));
  for (int t = 0; t < 2; ++t)
    for (const Card* c : wonCards[t]) p.piles[t].push_back(plain(c));
  p.tricks = {team1Score, team2Score};
  return CheckPosition(p, why);
}

void GameManager::AfterStep() {
  // A debugging aid that ends the program at the first inconsistency. Call it after EndStep, when
  // no card is between two lists.
  if (!checkEveryStep) return;
  std::string why;
  if (!CheckTable(&why)) {
    std::fprintf(stderr, "hokm: table inconsistent after a step: %s\n", why.c_str());
    std::abort();
  }
}

namespace {

// Anything but an array of exactly two numbers gives {1, 1}, so a scene without the field still
// loads.
Vec2 TrickSpreadOf(const nlohmann::json& j) {
  const auto it = j.find("trickSpread");
  if (it == j.end() || !it->is_array() || it->size() != 2 || !(*it)[0].is_number() ||
      !(*it)[1].is_number())
    return {1, 1};
  return {(*it)[0].get<float>(), (*it)[1].get<float>()};
}

}  // namespace

void RegisterGameManagerType() {
  RegisterComponentType("GameManager",
                        [](Node& n, const nlohmann::json& j, const std::string&) -> std::string {
                          // The component sits on the table's root, from which LinkScene resolves
                          // its paths. A missing node's text is returned to the scene loader as
                          // the error.
                          GameManager& gm = n.AddComponent<GameManager>();
                          gm.trickSpread = TrickSpreadOf(j);
                          return gm.LinkScene(n);
                        });
  // Lets trickSpread be set again on a table that already exists, without linking the scene anew.
  // Nodes without a GameManager are passed over.
  RegisterLayoutFields("GameManager", {"trickSpread"}, [](Node& n, const nlohmann::json& j) {
    if (GameManager* gm = n.GetComponent<GameManager>()) gm->trickSpread = TrickSpreadOf(j);
  });
}

}  // namespace hokm
