/*
 * Carries the table controller's events to the scene and answers the buttons of the table's
 * dialogs. Awake runs first: it finds the controller, registers this object as its presenter and
 * builds the helpers the other methods lean on. From then on the controller pushes changes through
 * the presenter hooks, while Update polls for what must be followed frame by frame: the hand's
 * rise, the trump panel and the flying trump icon. Some hooks leave state for later calls, such as
 * the trump code, the turn flag, the hinted card and the last hand's result. Leaving goes through
 * FadeTo, or straight to the scene load in BackPanelOK.
 */
#include "table/table_screen.h"

#include "ai/expert_table.h"
#include "persistence/data_base_handler.h"
#include "persistence/pref_keys.h"
#include "platform/camera.h"
#include "platform/canvas_shape.h"
#include "platform/motion.h"
#include "platform/store_pages.h"
#include "platform/ui/pointer.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"
#include "rules/card_view.h"
#include "rules/core.h"
#include "rules/game_manager.h"
#include "table/advert_gateway.h"
#include "table/animated_close.h"
#include "table/camera_fix.h"
#include "table/card_sprite.h"
#include "table/fade_manager.h"
#include "table/hand_input.h"
#include "table/hand_reviews.h"
#include "table/localized_text.h"
#include "table/panels.h"
#include "table/review_screen.h"
#include "table/screen_stack.h"
#include "table/seat_badges.h"
#include "table/sound_manager.h"
#include "table/table_texts.h"
#include "table/table_types.h"
#include "table/toast_manager.h"
#include "table/trick_follow.h"

namespace hokm {

namespace {

// The trump icon flies over the cards.
constexpr int kHokmIconOrder = 20;

void Click() {
  if (SoundManager* s = SoundManager::Instance()) s->StartButtonSound();
}

// A node with an AnimatedClose is opened through it, and a plain node is just switched on, so
// callers need not know which kind they hold.
void Open(Node& n) {
  if (auto* a = n.GetComponent<AnimatedClose>())
    a->Open();
  else
    n.SetActive(true);
}

// The animated way out is taken only by a node that is showing; one hidden by itself or by a
// parent is simply switched off.
void Close(Node& n) {
  if (auto* a = n.GetComponent<AnimatedClose>(); a && n.activeInHierarchy())
    a->Close();
  else
    n.SetActive(false);
}

// Accepts null, so an unset scene link needs no test at the call. A node already in the wanted
// state is left alone, which lets the per-frame callers use this freely.
void SetActiveIfChanged(Node* n, bool on) {
  if (n && n->activeSelf() != on) n->SetActive(on);
}

// Whether a text has letters of the Arabic script (U+0600 to U+06FF: lead bytes D8 to DB).
bool InArabicScript(const std::string& s) {
  // Works on UTF-8 bytes without decoding them: the letter U+0633 is stored as D8 B3, so its first
  // byte already answers. ASCII lies below 80 and continuation bytes run from 80 to BF, so neither
  // can be taken for a lead byte of this range. An empty text gives false.
  for (const char ch : s) {
    const auto c = static_cast<unsigned char>(ch);
    if (c >= 0xD8 && c <= 0xDB) return true;
  }
  return false;
}

}  // namespace

// Wires the table in a fixed order. An instance that fails to claim the single place returns
// before it subscribes to anything or replaces the presenter. The controller must already exist
// here, since it is looked up only this once.
void TableScreen::Awake() {
  if (!ClaimInstance(this, node())) return;
  // Seat 0's name is the one name of the table that has both languages.
  if (Core* core = Core::Instance())
    core->onChangeLang.Add(*this, [this] {
      if (const Core* c = Core::Instance()) ShowSeatName(0, c->uname.For(IsEnglish()));
      ShowHokmName();
    });
  // Without a controller the rest is skipped, and relayout_, follow_ and the trump icon stay
  // empty; the later methods test for that.
  table_ = GameManager::Instance();
  if (table_ == nullptr) return;
  table_->SetPresenter(this);
  relayout_.emplace(*table_);
  CanvasSwitch().changed.Add(*this, [this] {
    // The new layout has put the hand, the label and the drop area back in their own places, so
    // the recorded lifts must return to zero together. A label lift of 40 left standing here would
    // make the next FitHandToStrip take 40 off a label that no longer has it.
    if (relayout_) relayout_->LayoutLaidAnew();
    turnLabelLift_ = dropAreaLift_ = 0;
  });
  if (Node* deck = table_->node().Find("deck"))
    for (auto& card : deck->children()) {
      // The deck may have children that are not cards, and these are passed over. The two tests
      // below keep a card that already has a picture or a touch handler from getting a second one.
      if (!card->GetComponent<CardView>()) continue;
      if (!card->GetComponent<CardSprite>()) card->AddComponent<CardSprite>();
      if (!card->GetComponent<DragHandler>()) card->AddComponent<DragHandler>();
    }
  follow_ = &node().AddComponent<TrickFollow>();
  touch_.noPic = noPic.Get(&node());
  // The sign starts hidden, whatever state the scene has it in.
  if (touch_.noPic) touch_.noPic->SetActive(false);
  touch_.cardslot = cardslot.Get(&node());
  hokmIcon_ = table_->node().Find("hokmImage");
  if (hokmIcon_) {
    hokmIconSprite_ = hokmIcon_->GetComponent<SpriteRenderer>();
    if (!hokmIconSprite_) hokmIconSprite_ = &hokmIcon_->AddComponent<SpriteRenderer>();
    hokmIconSprite_->size = {hokmIconSize, hokmIconSize};
    hokmIconSprite_->sortingOrder = kHokmIconOrder;
    MakeHokmName();
  }
}

// Builds two hidden canvas nodes once, the icon's copy and the variant's name plate; PlaceHokmName
// moves and shows them later. If there is no table canvas both pointers stay null, and the methods
// that use them return early.
void TableScreen::MakeHokmName() {
  Node* canvas = Engine::Get().FindRoot("TableCanvas");
  if (canvas == nullptr) return;
  // Over the header and under every panel: a world picture under the landscape header's shade
  // would show through it dimmed.
  Node* header = canvas->Find("Header");
  // With the header at index 2 the copy goes to 3 and the name to 4, just above it in drawing
  // order. Without a header they take 0 and 1, at the bottom of the canvas.
  const int at = header ? header->GetSiblingIndex() + 1 : 0;
  Node& copy = canvas->AddChild("HokmIcon");
  auto& crt = copy.AddComponent<RectTransform>();
  // From the canvas's middle: the canvas is shrunk and widened while the banner has its room.
  crt.anchorMin = crt.anchorMax = {0.5f, 0.5f};
  copy.AddComponent<Image>().color = {1, 1, 1, 1};
  copy.SetSiblingIndex(at);
  copy.SetActive(false);
  hokmCopy_ = &copy;
  Node& n = canvas->AddChild("HokmName");
  auto& rt = n.AddComponent<RectTransform>();
  rt.anchorMin = rt.anchorMax = {0.5f, 0.5f};
  rt.sizeDelta = {230, 58};
  n.AddComponent<Image>().color = {0, 0, 0, 0.6f};
  Node& label = n.AddChild("Text");
  auto& lrt = label.AddComponent<RectTransform>();
  // Anchors at opposite corners with a zero sizeDelta stretch the text over the whole plate, so
  // only the plate's own size needs setting.
  lrt.anchorMin = {0, 0};
  lrt.anchorMax = {1, 1};
  lrt.sizeDelta = {0, 0};
  Text& t = label.AddComponent<Text>();
  t.fontSize = 36;
  t.color = {1, 0.86f, 0.45f, 1};
  n.SetSiblingIndex(at + 1);
  n.SetActive(false);
  hokmName_ = &n;
}

void TableScreen::ShowHokmName() {
  if (hokmName_ == nullptr) return;
  // Variant codes follow the suits, so code 5 gives 1 and picks the second name. A suit, or the
  // starting value -1, gives a negative index and leaves the text as it was; PlaceHokmName keeps
  // the plate hidden for those.
  const int v = hokmCode_ - kSuitCount;
  if (v < 0 || v > 2) return;
  if (Text* t = hokmName_->GetChild(0)->GetComponent<Text>()) {
    const bool english = IsEnglish();
    ShowInLanguage(*t, english ? tabletext::kVariantNameEn[v] : tabletext::kVariantNameFa[v],
                   english, true);
  }
}

// Runs every frame and also right after the trump changes. It projects the icon from the world to
// the canvas, then decides separately whether the copy and the name plate show.
void TableScreen::PlaceHokmName() {
  if (hokmName_ == nullptr || hokmCopy_ == nullptr) return;
  const bool shown = hokmIcon_ && hokmIcon_->activeInHierarchy() && hokmIconSprite_;
  const Camera* cam = Camera::main();
  if (!shown || cam == nullptr) {
    SetActiveIfChanged(hokmName_, false);
    SetActiveIfChanged(hokmCopy_, false);
    return;
  }
  const Vec3 at = MotionPosition(*hokmIcon_);
  // Half the icon's height in the world at its present scale: 0.8 at scale 1 gives 0.4.
  const float half = hokmIconSize * hokmIcon_->localScale.y / 2;
  Node* canvas = hokmName_->parent();
  auto* canvasRt = canvas ? canvas->GetComponent<RectTransform>() : nullptr;
  if (canvasRt == nullptr) return;
  const Vec2 centre = cam->WorldToScreenPoint(at);
  // The lower edge is projected as a second point, so that the icon's size on the canvas comes out
  // of the camera's own projection and needs no fixed ratio.
  const Vec2 below = cam->WorldToScreenPoint({at.x, at.y - half, at.z});
  const Vec2 centreAt = canvasRt->CanvasToLocal(centre);
  const Vec2 belowAt = canvasRt->CanvasToLocal(below);
  // Where the header's shade lies over the icon (the landscape column), its copy on the canvas
  // shows it at full strength instead.
  bool underHeader = false;
  if (Node* header = canvas->Find("Header"))
    if (auto* hrt = header->GetComponent<RectTransform>()) {
      // Corners 0 and 2 are opposite ones and serve as the lower and upper bounds. Only the icon's
      // centre is tested, so an icon that merely touches the header's edge does not count as under
      // it.
      Vec3 c[4];
      hrt->CanvasCorners(c);
      underHeader =
          centre.x >= c[0].x && centre.x <= c[2].x && centre.y >= c[0].y && centre.y <= c[2].y;
    }
  // Set only when they change: a still table draws no frames.
  auto place = [](RectTransform& rt, Vec2 p) {
    if (!(rt.anchoredPosition() == p)) rt.setAnchoredPosition(p);
  };
  if (underHeader) {
    auto* crt = hokmCopy_->GetComponent<RectTransform>();
    // Twice the distance from centre to lower edge: a centre at 100 and an edge at 60 give a side
    // of 80.
    const float side = 2 * (centreAt.y - belowAt.y);
    if (!(crt->sizeDelta == Vec2{side, side})) {
      crt->sizeDelta = {side, side};
      crt->Apply();
    }
    place(*crt, centreAt);
    Image* im = hokmCopy_->GetComponent<Image>();
    // The copy takes its picture from the world icon, so a change of trump reaches it here without
    // a call of its own.
    if (im->sprite != hokmIconSprite_->sprite) im->sprite = hokmIconSprite_->sprite;
  }
  SetActiveIfChanged(hokmCopy_, underHeader);
  // Suits, and the -1 that stands before any choice, have no name to show. The copy above is
  // handled first because it is needed for suits as well.
  if (hokmCode_ < kSuitCount) {
    SetActiveIfChanged(hokmName_, false);
    return;
  }
  // Just under the icon's lower edge, whatever its size as it flies to its place.
  auto* rt = hokmName_->GetComponent<RectTransform>();
  // The plate's centre goes half its height and a gap of 4 below the icon: for an edge at 60 and a
  // height of 58 that is 60 - 29 - 4 = 27.
  place(*rt, {belowAt.x, belowAt.y - rt->sizeDelta.y / 2 - 4});
  SetActiveIfChanged(hokmName_, true);
}

void TableScreen::OnDestroy() {
  // The controller may have been destroyed first, so the kept pointer is compared with the live
  // instance before it is followed.
  if (table_ && GameManager::Instance() == table_) table_->SetPresenter(nullptr);
}

// Lets the relayout settle the hand's rise, then moves the drop area and the turn label by the
// change since the last call. Their layout places are never stored, so the recorded lifts must
// always match what has really been added.
void TableScreen::FitHandToStrip() {
  if (!relayout_) return;
  relayout_->FitHandToStrip();
  if (Node* area = touch_.cardslot; area && relayout_->HandLift() != dropAreaLift_) {
    // Only the difference is added: a rise from 0.2 to 0.5 moves the area by 0.3. Adding the whole
    // lift would make it climb further at every change.
    area->localPosition.y += relayout_->HandLift() - dropAreaLift_;
    dropAreaLift_ = relayout_->HandLift();
  }
  const float lift = relayout_->HandLiftOnCanvas();
  Node* label = yorturnTxt.Get(&node());
  RectTransform* rt = label ? label->GetComponent<RectTransform>() : nullptr;
  if (rt == nullptr || lift == turnLabelLift_) return;
  rt->setAnchoredAlong(Axis::Y, rt->anchoredPosition().y + lift - turnLabelLift_);
  turnLabelLift_ = lift;
}

// The hand is fitted before the icon is placed. For the back key the screen stack is asked first;
// when it takes the key, neither the exit question nor the way home is reached, so one press does
// one thing.
void TableScreen::Update() {
  FitHandToStrip();
  MirrorPanels();
  PlaceHokmName();
  // The opaque last-trick view is over the table as a whole: the hint, half under it, waits.
  Show(hintButton, yourTurn_ && !(follow_ && follow_->lastTrickShown()));
  PointerInput& in = PointerInput::Get();
  if (in.GetKeyUp(Key::L)) ToggleLastTrickByKey();
  // The back key closes what is open over the table (the last trick among them); with nothing
  // open it asks whether to leave, or goes home once the match has ended.
  if (ScreenStack::TakeBackKey() || !in.GetKeyUp(Key::Back)) return;
  if (table_ && table_->MatchOver())
    GotoHome();
  else if (Node* exit = exitPanel.Get(&node()); exit && !exit->activeSelf())
    Open(*exit);
}

// Putting the view away needs no button, so that case is settled first; bringing it up goes
// through the header button's own Press and obeys that button's state.
void TableScreen::ToggleLastTrickByKey() {
  if (follow_ == nullptr) return;
  if (follow_->lastTrickShown()) {
    follow_->HideLastTrick();
    return;
  }
  // As the header's control does, and only while a pointer could press it (no dialog over it).
  Button* b = follow_->lastTrickButton.Get(&follow_->node());
  if (b == nullptr || !b->interactable || !b->isActiveAndEnabled()) return;
  Vec3 c[4];
  b->node().GetComponent<RectTransform>()->CanvasCorners(c);
  const Vec2 centre{(c[0].x + c[2].x) / 2, (c[0].y + c[2].y) / 2};
  // The ray goes through the middle of the button, and the key counts only if the handler found
  // there is this very button.
  if (FindHandler<Button>(PointerInput::Get().Raycast(centre)) == b) b->Press();
}

// The controller is asked each frame, and the canvas panel is touched only when the two disagree.
void TableScreen::MirrorPanels() {
  if (table_ == nullptr) return;
  const bool trump = table_->IsHokmPanelShown();
  Node* panel = hokmPanel.Get(&node());
  if (panel && panel->activeSelf() != trump) {
    if (trump) {
      // The group is chosen before the panel is switched on, so it never opens with the wrong one,
      // and the choice then holds until the next opening.
      const bool saras = table_->IsHokmPanelWithSaras();
      SetActiveIfChanged(hokmPanelWithSaras.Get(&node()), saras);
      SetActiveIfChanged(hokmPanelWithoutSaras.Get(&node()), !saras);
    }
    panel->SetActive(trump);
  }
}

// Gives null for a seat outside the array as well as for an unset link, so the seat hooks ignore
// both with a single test.
ProfileCntrl* TableScreen::Profile(int seat) {
  if (seat < 0 || seat >= static_cast<int>(profiles.size())) return nullptr;
  return profiles[static_cast<size_t>(seat)].Get(&node());
}

void TableScreen::Show(SceneLink<Node>& link, bool on) {
  SetActiveIfChanged(link.Get(&node()), on);
}

// ---------------------------------------------------------------- presenter hooks

void TableScreen::ShowCrown(int seat, bool on) {
  if (ProfileCntrl* p = Profile(seat)) SetActiveIfChanged(p->imgtaj.Get(&p->node()), on);
}

void TableScreen::ShowTurnBadge(int seat, bool on) {
  if (ProfileCntrl* p = Profile(seat)) SetActiveIfChanged(p->imgnobat.Get(&p->node()), on);
}

void TableScreen::StopSeatTimers() {
  for (int i = 0; i < static_cast<int>(profiles.size()); ++i)
    if (ProfileCntrl* p = Profile(i)) p->StartTimer(false, 0);
}

void TableScreen::ShowSeatName(int seat, const std::string& name) {
  // The script is judged from the name itself and not from the current language, so a Latin name
  // stays in the English style at a Farsi table.
  if (ProfileCntrl* p = Profile(seat))
    // In the name's own script: a match resumed after the language changed keeps its names.
    if (Text* t = p->txtname.Get(&p->node())) ShowInLanguage(*t, name, !InArabicScript(name));
}

void TableScreen::ShowSeatAvatar(int seat, int avatar) {
  const Core* core = Core::Instance();
  ProfileCntrl* p = Profile(seat);
  // An avatar number outside the list leaves the present picture in place.
  if (core == nullptr || p == nullptr || avatar < 0 ||
      static_cast<size_t>(avatar) >= core->lstavatars.size())
    return;
  if (Image* im = p->imgprofile.Get(&p->node()))
    im->sprite = core->lstavatars[static_cast<size_t>(avatar)].avatar;
}

void TableScreen::ShowYourTurnLabel(bool on) {
  Show(yorturnTxt, on);
  // Kept for Update, which works out the hint button's state afresh each frame from this and the
  // last-trick view.
  yourTurn_ = on;
  Show(hintButton, on && !(follow_ && follow_->lastTrickShown()));
  // A card still lifted when the turn ends goes back to its place.
  if (!on) DropHint();
}

// Asks the Expert level for a card of seat 0 and lifts it. Nothing happens beyond the click when
// the human may not act or when the index returned does not fit the hand.
void TableScreen::ShowHint() {
  Click();
  if (table_ == nullptr || !table_->HumanMayAct()) return;
  const int index = ExpertSuggestion(*table_, 0);
  const std::vector<Card*>& hand = table_->players[0].cards;
  if (index < 0 || static_cast<size_t>(index) >= hand.size()) return;
  // Asking again while the same card is suggested leaves it lifted as it is.
  if (hinted_ == hand[static_cast<size_t>(index)]) return;
  // The earlier card must be put back before the fields below are overwritten, because DropHint
  // reads them to find its old place.
  DropHint();
  hinted_ = hand[static_cast<size_t>(index)];
  Node& n = table_->ViewOf(*hinted_).node();
  hintedFrom_ = MotionPosition(n);
  hintedTo_ = hintedFrom_;
  // With the default lift of 0.35 a card lying at y = -3 rises to -2.65.
  hintedTo_.y += hintLift;
  SetMotionPosition(n, hintedTo_);
}

// May be called at any time, also with no hint standing; hinted_ is null afterwards on every path.
void TableScreen::DropHint() {
  if (hinted_ == nullptr || table_ == nullptr) {
    hinted_ = nullptr;
    return;
  }
  // Back to where it lay, unless it has been played or moved since.
  Node& n = table_->ViewOf(*hinted_).node();
  const Vec3 now = MotionPosition(n);
  // The comparison is exact, so a card that now stands anywhere other than its lifted place is not
  // pulled back.
  if (hinted_->isActive && now.x == hintedTo_.x && now.y == hintedTo_.y) {
    SetMotionPosition(n, hintedFrom_);
  }
  hinted_ = nullptr;
}

void TableScreen::ShowHeaderScore(int team, const std::string& text) {
  HeaderCntrl* h = headercntrl.Get(&node());
  if (h == nullptr) return;
  if (Text* t = (team == 0 ? h->txtmyscore : h->txtanotherscore).Get(&h->node())) t->SetText(text);
}

void TableScreen::ShowHeaderLength(const std::string& text) {
  if (HeaderCntrl* h = headercntrl.Get(&node()))
    if (Text* t = h->txtdastcount.Get(&h->node())) t->SetText(text);
}

void TableScreen::PlayParticleAtCrown(int seat) {
  ParticleBurst* burst = particle.Get(&node());
  ProfileCntrl* p = Profile(seat);
  if (burst == nullptr || p == nullptr) return;
  Node* crown = p->imgtaj.Get(&p->node());
  // Without a crown node the sparks start from the middle of the seat's badge instead.
  burst->Play(CanvasCentre(crown ? *crown : p->node()));
}

void TableScreen::PlayParticleAtScore(int team) {
  ParticleBurst* burst = particle.Get(&node());
  HeaderCntrl* h = headercntrl.Get(&node());
  if (burst == nullptr || h == nullptr) return;
  if (Text* t = (team == 0 ? h->txtmyscore : h->txtanotherscore).Get(&h->node()))
    burst->Play(CanvasCentre(t->node()));
}

void TableScreen::ShakeCamera() {
  // The shake is a routine spread over frames, and it is started on the camera's own component.
  if (CameraFix* cam = cameraScript.Get(&node())) cam->StartRoutine(cam->ShakeCamera());
}

void TableScreen::ShowHokmIcon(int code) {
  if (hokmIconSprite_ && code >= 0 && static_cast<size_t>(code) < hokmImagesSource.size())
    hokmIconSprite_->sprite = hokmImagesSource[static_cast<size_t>(code)];
  // The code is stored even when it has no picture, and it must be set before the two calls below,
  // which both read it. Placing the name at once spares it the wait for the next Update.
  hokmCode_ = code;
  ShowHokmName();
  PlaceHokmName();
}

void TableScreen::ShowResult(const std::string& text) {
  ResultCntrl* r = resultcntrl.Get(&node());
  if (r == nullptr) return;
  r->Show(text);
  // The summary comes from the last ShowHandResult, so that hook has to run before this one for
  // the figures to belong to the hand just ended. Before any hand has ended only the text is
  // shown.
  if (hasHandResult_) r->ShowSummary(handResult_);
}

void TableScreen::ShowGameOver(const std::string& text, bool win, bool disconnected) {
  if (GameoverCntrl* g = gameovercntrl.Get(&node())) g->Show(text, win, disconnected);
}

void TableScreen::AddHistoryRow(int dast, int score1, int score2) {
  HistoryList* h = history.Get(&node());
  HistoryRow* row = h ? h->AddRow(dast, score1, score2) : nullptr;
  // Each row reviews its own hand: the rows and the decided hands are counted alike.
  if (row == nullptr) return;
  if (Node* n = row->node().Find("Review"))
    if (auto* b = n->GetComponent<Button>()) {
      // Counted after the row was added, so the third row opens hand 2. The number is captured by
      // value and stays right as further rows come.
      const int hand = h->rows() - 1;
      b->onClick.Add(*this, [hand] {
        if (ReviewScreen* r = ReviewScreen::Instance()) r->Open(hand);
      });
    }
}

void TableScreen::ShowSettingsButton() {
  Show(btnsetting, true);
}

void TableScreen::HideVideoButton() {
  Show(videoButton, false);
}

void TableScreen::ShowTableBackground(int index) {
  const Core* core = Core::Instance();
  SpriteRenderer* bg = back.Get(&node());
  if (core == nullptr || bg == nullptr || core->lstbacks.empty()) return;
  // An index outside the list falls back to the first background; an empty list was turned away
  // above, so entry 0 exists.
  const size_t i = index >= 0 && static_cast<size_t>(index) < core->lstbacks.size()
                       ? static_cast<size_t>(index)
                       : 0;
  bg->sprite = core->lstbacks[i].img;
}

void TableScreen::PlayShuffleSound() {
  if (SoundManager* s = SoundManager::Instance()) s->StartShuffleSound();
}

void TableScreen::PlayShoveSound() {
  if (SoundManager* s = SoundManager::Instance()) s->PlayShoveSound();
}

void TableScreen::PlayPlaceSound() {
  if (SoundManager* s = SoundManager::Instance()) s->PlayPlaceSound();
}

void TableScreen::PlayHokmSound() {
  if (SoundManager* s = SoundManager::Instance()) s->PlayHokmSound();
}

// ---------------------------------------------------------------- following the play

void TableScreen::ShowCardPlayed(int) {
  if (follow_) follow_->CardPlayed();
  // A new card ends the beat that ShowTrickWinner started on the last winner's badge.
  StopPulses();
}

void TableScreen::StopPulses() {
  for (int i = 0; i < static_cast<int>(profiles.size()); ++i)
    if (ProfileCntrl* p = Profile(i)) p->Pulse(false);
}

void TableScreen::ShowTrickWinner(int winner, const std::vector<Card*>& trick) {
  if (follow_) follow_->TrickWon(winner, trick);
  if (ProfileCntrl* p = Profile(winner)) p->Pulse(true);
}

void TableScreen::ClearTrickWinner() {
  // The seat's badge beats on until the next card is led.
  if (follow_) follow_->TrickSwept();
}

void TableScreen::ShowTrickCounts(int team1, int team2) {
  if (follow_) follow_->TrickCounts(team1, team2);
  // With both counts at zero there is no trick winner left to mark, so the beat stops without
  // waiting for a card.
  if (team1 == 0 && team2 == 0) StopPulses();
}

void TableScreen::ShowHandResult(const HandResult& result) {
  // Kept for ShowResult, even when there is no review store to receive the hand.
  handResult_ = result;
  hasHandResult_ = true;
  if (HandReviews* r = HandReviews::Instance(); r && table_)
    r->HandEnded(*table_, table_->hokmPlayerNumber, result);
}

void TableScreen::ShowRestoredPosition() {
  if (follow_) follow_->Restored();
}

// ---------------------------------------------------------------- leaving and dialogs

void TableScreen::FadeTo(const std::string& scene) {
  // Without a fade manager the scene still changes, only at once.
  if (FadeManager* f = FadeManager::Instance())
    f->FadeToScene(scene);
  else
    Engine::Get().LoadScene(scene);
}

void TableScreen::GotoHome() {
  AdvertGateway::Get().ShowBanner();
  AdvertGateway::Get().ShowInterstitial();
  FadeTo(TableExitScene());
}

void TableScreen::EnableBackPanel() {
  if (Node* n = backPanel.Get(&node())) Open(*n);
}

void TableScreen::DisableBackPanel() {
  Click();
  if (Node* n = backPanel.Get(&node())) Close(*n);
}

void TableScreen::BackPanelOK() {
  Click();
  AdvertGateway::Get().showBannerBottom();
  AdvertGateway::Get().ShowInterstitial();
  Engine::Get().LoadScene(TableExitScene());
}

void TableScreen::EnableRatePanel() {
  Node* n = rateDialog.Get(&node());
  if (n == nullptr) return;
  Open(*n);
  // Every answer leaves the table; the back key only takes the question away, back to the
  // game-over panel and its review and video offers.
  ScreenStack::Opened(*this, *n, [this] {
    // The dialog is looked up again when the back key comes, so no pointer from the time of
    // opening has to stay valid.
    if (Node* d = rateDialog.Get(&node())) {
      Click();
      Close(*d);
    }
  });
}

namespace {
// RateOk and RateCancel both set this flag and RateSkip does not, so it tells that the question
// was settled, not that the store page was opened. It is saved at once and does not wait for a
// later write.
void MarkRated() {
  if (DataBaseHandler* db = DataBaseHandler::Instance()) {
    db->Prefs().SetInt(prefkeys::kRate, 1);
    db->Prefs().Save();
  }
}
}  // namespace

void TableScreen::RateOk() {
  Click();
  // The answer is saved before the store page opens, so it does not depend on the player coming
  // back to the game.
  MarkRated();
  // The store page of this app, through the same opener as the home screen's rate control.
  const StorePages& store = StorePages::Shipped();
  store.OpenDetails(store.packageId);
  FadeTo(TableExitScene());
}

// Leaves the table without touching the rating flag.
void TableScreen::RateSkip() {
  Click();
  FadeTo(TableExitScene());
}

void TableScreen::RateCancel() {
  Click();
  FadeTo(TableExitScene());
  MarkRated();
}

void TableScreen::EnableShowVideoPanel() {
  if (Node* n = videoPanel.Get(&node())) Open(*n);
}

void TableScreen::DisableShowVideoPanel() {
  if (Node* n = videoPanel.Get(&node())) Close(*n);
}

void TableScreen::ShowVideo() {
  if (Node* n = videoPanel.Get(&node())) Close(*n);
  Show(videoButton, false);
}

void TableScreen::EnableLoseShowVideoPanel() {
  if (Node* n = videoLosePanel.Get(&node())) Open(*n);
}

// Turning this offer down also leaves the table, whereas DisableShowVideoPanel only closes its
// panel.
void TableScreen::DisableLoseShowVideoPanel() {
  FadeTo(TableExitScene());
  if (Node* n = videoLosePanel.Get(&node())) Close(*n);
}

void TableScreen::ShowLoseVideo() {
  if (Node* n = videoLosePanel.Get(&node())) Close(*n);
}

void TableScreen::onVideoRewardClick() {
  Click();
  AdvertGateway& ads = AdvertGateway::Get();
  // The old listeners go before the new one is added; otherwise each press would add another and a
  // single video would pay several times. The listener and the kind of offer are both set before
  // the video is asked for.
  ads.onReward.RemoveAll();
  ads.onReward.Add(*this, [this] { onreward(); });
  ads.rewardOffer = RewardOffer::Coins;
  ads.ShowRewarded();
}

bool TableScreen::BannerLoaded() const {
  return AdvertGateway::Get().bannerloaded;
}

void TableScreen::KeepPlacesBefore() {
  if (relayout_) relayout_->KeepPlacesBefore();
}

void TableScreen::KeepPlacesAfter() {
  if (relayout_) relayout_->KeepPlacesAfter();
}

void TableScreen::TouchTakeUp(Card& card, Vec3 from) {
  touch_.TakeUp(card, from, true);
}

void TableScreen::TouchPlayed() {
  touch_.Played();
}

void TableScreen::onreward() {
  // The toast and the coins do not depend on each other: with no toast manager the coins are still
  // added.
  if (ToastManager* t = ToastManager::Instance()) {
    if (IsEnglish())
      t->ShowToast(tabletext::kRewardEn, 1, kRewardToastTime);
    else
      t->ShowToast(tabletext::kRewardFa, 1, kRewardToastTime);
  }
  // The toast texts have the number 20 written into them, so a change of kRewardCoins needs the
  // same change there.
  if (DataBaseHandler* db = DataBaseHandler::Instance()) db->AddCoinCount(kRewardCoins);
}

}  // namespace hokm
