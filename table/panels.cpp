/*
 * Fills and opens the panels around a match and runs three small animations. The setup panel keeps
 * an index for each choice, and its setters pass each pick on to UserData or Core at once, so
 * StartGame has little left to store. The hand's result goes through three steps: SummaryTexts
 * makes the strings, ShowSummary puts them into the widgets and Show opens the panel, whose Hide
 * lets the table go on. The footer, the pulse and the sparks keep their own state and advance it
 * in Update.
 */
#include "table/panels.h"

#include <cmath>
#include <cstdio>

#include "persistence/data_base_handler.h"
#include "persistence/user_data.h"
#include "platform/audio.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/random.h"
#include "platform/ui/tween.h"
#include "platform/ui/widgets.h"
#include "rules/core.h"
#include "rules/game_manager.h"
#include "table/advert_gateway.h"
#include "table/animated_close.h"
#include "table/fade_manager.h"
#include "table/localized_text.h"
#include "table/sound_manager.h"

namespace hokm {

namespace {

constexpr float kPi = 3.14159265358979f;

void Click() {
  if (SoundManager* s = SoundManager::Instance()) s->StartButtonSound();
}

// Opens a panel with its slide when it has one.
void OpenPanel(Node& n) {
  if (auto* a = n.GetComponent<AnimatedClose>())
    a->Open();
  else
    n.SetActive(true);
}

void ClosePanel(Node& n) {
  // The slide is asked for only while the panel is really on screen; one hidden by itself or
  // through a parent is just switched off.
  if (auto* a = n.GetComponent<AnimatedClose>(); a && n.activeInHierarchy())
    a->Close();
  else
    n.SetActive(false);
}

struct PickerLabel {
  const char* fa;
  const char* en;
};
// Indexed by the picker's position, which is also the number stored as gameDifficulty, so the
// order here must follow that number and the count must stay kDifficulties.
constexpr PickerLabel kDifficultyLabels[] = {
    {"آسان", "Easy"}, {"معمولی", "Normal"}, {"سخت", "Hard"}, {"حرفه‌ای", "Expert"}};
// Position 1 has to stay the "yes", since SetNaras stores i == 1.
constexpr PickerLabel kVariantLabels[] = {{"خیر", "NO"}, {"بله", "YES"}};

void SetInteractable(SceneLink<Button>& link, Node& self, bool on) {
  if (Button* b = link.Get(&self)) b->interactable = on;
}

}  // namespace

// ---------------------------------------------------------------- pre-game panel

void GsettingCntrl::ShowLabel(SceneLink<Text>& link, const std::string& words) {
  // Goes by the language noted in Show, so the labels of an open panel keep together even if the
  // setting changes meanwhile.
  if (Text* t = link.Get(&node())) ShowInLanguage(*t, words, !isfarsi, true);
}

// The index is used on the table unchecked, so callers keep it within 0 to kDifficulties - 1: the
// arrows test the ends and Sakhti wraps round.
void GsettingCntrl::SetSakhti(int i) {
  currsakhtiindx = i;
  const PickerLabel& l = kDifficultyLabels[i];
  ShowLabel(txtsakhti, isfarsi ? l.fa : l.en);
  if (UserData* ud = UserData::Instance()) ud->gameDifficulty = i;
  SetInteractable(btnsakhtiprev, node(), i > 0);
  SetInteractable(btnsakhtinext, node(), i < kDifficulties - 1);
}

// Takes a position, not a number of hands: SetDast(2) shows 7 and stores 7 in Core, with both
// arrows live because positions 1 and 3 exist.
void GsettingCntrl::SetDast(int i) {
  currdastindx = i;
  ShowLabel(txtdast, std::to_string(kLengths[i]));
  if (Core* core = Core::Instance()) core->dastCount = kLengths[i];
  SetInteractable(btndastprev, node(), i > 0);
  SetInteractable(btndastnext, node(), i < kLengthCount - 1);
}

void GsettingCntrl::SetNaras(int i) {
  currnarasindx = i;
  const PickerLabel& l = kVariantLabels[i];
  ShowLabel(txtnaras, isfarsi ? l.fa : l.en);
  if (UserData* ud = UserData::Instance()) ud->isGameWithSaras = i == 1;
  SetInteractable(btnnarasprev, node(), i > 0);
  SetInteractable(btnnarasnext, node(), i < kVariantChoices - 1);
}

// The language is read first because the three setters write their labels with it. They also store
// the defaults, so merely opening the panel resets the choices held in Core and UserData.
void GsettingCntrl::Show() {
  isfarsi = !IsEnglish();
  Click();
  OpenPanel(node());
  SetDast(2);
  SetSakhti(1);
  SetNaras(0);
}

void GsettingCntrl::NextSakhti() {
  Click();
  // The end is tested here as well as in the button's state, so a call at the last position only
  // clicks.
  if (currsakhtiindx < kDifficulties - 1) SetSakhti(currsakhtiindx + 1);
}

void GsettingCntrl::PrevSakhti() {
  Click();
  if (currsakhtiindx > 0) SetSakhti(currsakhtiindx - 1);
}

void GsettingCntrl::NextDast() {
  Click();
  if (currdastindx < kLengthCount - 1) SetDast(currdastindx + 1);
}

void GsettingCntrl::PrevDast() {
  Click();
  if (currdastindx > 0) SetDast(currdastindx - 1);
}

void GsettingCntrl::NextNaras() {
  Click();
  if (currnarasindx < kVariantChoices - 1) SetNaras(currnarasindx + 1);
}

void GsettingCntrl::PrevNaras() {
  Click();
  if (currnarasindx > 0) SetNaras(currnarasindx - 1);
}

void GsettingCntrl::Sakhti() {
  Click();
  // From Expert, (3 + 1) % 4 gives 0, which is Easy again.
  SetSakhti((currsakhtiindx + 1) % kDifficulties);
}

void GsettingCntrl::Dast() {
  Click();
  // 3, 5, 7 and back to 3; from 9 (reached by the arrow) back to 3 as well.
  SetDast(currdastindx >= 2 ? 0 : currdastindx + 1);
}

// Length and variants are not written here, because SetDast and SetNaras stored them when they
// were picked. The saved match is dropped before the fade to the new scene is asked for.
void GsettingCntrl::StartGame() {
  Click();
  if (DataBaseHandler* db = DataBaseHandler::Instance()) db->SetResumeOff();
  if (UserData* ud = UserData::Instance()) ud->gameDifficulty = currsakhtiindx;
  if (FadeManager* f = FadeManager::Instance()) f->FadeToScene("Game");
  AdvertGateway::Get().ShowInterstitial();
}

// ---------------------------------------------------------------- result and game over

void ResultCntrl::Show(const std::string& res) {
  if (Text* t = txtscore.Get(&node())) t->SetText(res);
  OpenPanel(node());
}

// Touches no widget, so the wording can be checked without a scene. For team 0 winning 7 to 0 with
// a shut-out worth 2 points it gives "7  -  0", "Kot! 2 points" and "+2      +0"; without a
// shut-out the kot string stays empty, which ShowSummary reads as "hide the line".
HandSummaryTexts SummaryTexts(const HandResult& r, bool english) {
  // Formatted, not concatenated: g++ 12 warns falsely on short strings built with + here.
  char buf[96];
  HandSummaryTexts t;
  const bool weWon = r.winnerTeam == 0;
  if (english)
    t.winner = weWon ? "We won the hand" : "They won the hand";
  else
    t.winner = weWon ? "ما این دست را بردیم" : "آن‌ها این دست را بردند";
  std::snprintf(buf, sizeof buf, "%d  -  %d", r.tricks[0], r.tricks[1]);
  t.tricks = buf;
  if (r.shutOut) {
    // Each of the four formats must hold exactly one %d, for the points. Farsi letters take two
    // bytes each in UTF-8, and snprintf cuts whatever would outgrow the buffer.
    const char* format = r.hakemShutOut
                             ? (english ? "Kot of the hakem! %d points" : "حاکم کت شد! %d امتیاز")
                             : (english ? "Kot! %d points" : "کت! %d امتیاز");
    std::snprintf(buf, sizeof buf, format, r.points);
    t.kot = buf;
  }
  std::snprintf(buf, sizeof buf, "+%d      +%d", weWon ? r.points : 0, weWon ? 0 : r.points);
  t.gained = buf;
  return t;
}

void ResultCntrl::ShowSummary(const HandResult& r) {
  const bool english = IsEnglish();
  const HandSummaryTexts t = SummaryTexts(r, english);
  if (Text* w = txtwinner.Get(&node())) {
    ShowInLanguage(*w, t.winner, english, true);
    w->color = r.winnerTeam == 0 ? Color{0.12f, 0.48f, 0.24f, 1} : Color{0.7f, 0.15f, 0.12f, 1};
  }
  // The numbers read left to right in both languages, team 1 under "We".
  if (Text* x = txttricks.Get(&node())) x->SetText(t.tricks);
  if (Text* x = txtgained.Get(&node())) x->SetText(t.gained);
  if (Text* k = txtkot.Get(&node())) {
    // Set both ways, as the panel serves hand after hand and an earlier shut-out's line would
    // otherwise stay.
    k->node().SetActive(!t.kot.empty());
    if (!t.kot.empty()) ShowInLanguage(*k, t.kot, english, true);
  }
}

void ResultCntrl::Hide() {
  if (GameManager* table = GameManager::Instance()) table->startAfterDast();
  AdvertGateway::Get().ShowInterstitial();
  ClosePanel(node());
}

void GameoverCntrl::Show(const std::string& res, bool win, bool disconnected) {
  (void)disconnected;
  lastWin = win;
  if (Text* t = txtscore.Get(&node())) t->SetText(res);
  if (AudioSource* clip = (win ? winclip : lossclip).Get(&node())) clip->Play();
  // The status is the Farsi word in both languages; English adds its own line.
  if (Text* t = txtstatus.Get(&node())) ShowInLanguage(*t, win ? "بردید" : "باختید", false, true);
  if (Text* t = txtsubtitle.Get(&node())) {
    const bool english = IsEnglish();
    t->node().SetActive(english);
    if (english) ShowInLanguage(*t, win ? "You won!" : "You lost", true);
  }
  // The button and FitBox get the same condition, so the box has room for the offer exactly when
  // the offer is shown.
  if (Node* v = loseVideoButton.Get(&node())) v->SetActive(!win);
  FitBox(!win);
  OpenPanel(node());
}

// Finds the layout by climbing from the video button: its parent is the fill, the fill's parent
// the box, and "Home" the row above the offer. If one of them is missing, the layout is left as it
// is.
void GameoverCntrl::FitBox(bool withVideo) {
  Node* video = loseVideoButton.Get(&node());
  Node* fill = video ? video->parent() : nullptr;
  Node* box = fill ? fill->parent() : nullptr;
  Node* above = fill ? fill->Find("Home") : nullptr;
  auto* boxRt = box ? box->GetComponent<RectTransform>() : nullptr;
  auto* fillRt = fill ? fill->GetComponent<RectTransform>() : nullptr;
  auto* videoRt = video ? video->GetComponent<RectTransform>() : nullptr;
  auto* aboveRt = above ? above->GetComponent<RectTransform>() : nullptr;
  if (!boxRt || !fillRt || !videoRt || !aboveRt) return;
  // Measured on the first call only, before anything is resized; later calls start from these
  // sizes, so repeated results don't shrink the box further.
  if (!layoutKnown_) {
    boxHeight_ = boxRt->sizeDelta.y;
    fillHeight_ = fillRt->sizeDelta.y;
    // The offer's row: from the bottom of the buttons above it to its own bottom.
    cut_ = (aboveRt->anchoredPosition().y - aboveRt->sizeDelta.y / 2) -
           (videoRt->anchoredPosition().y - videoRt->sizeDelta.y / 2);
    rows_.clear();
    for (const auto& child : fill->children())
      if (auto* rt = child->GetComponent<RectTransform>())
        rows_.push_back(rt->anchoredPosition().y);
    layoutKnown_ = true;
  }
  // A lost match cuts 0 and so restores the full size. With "Home" ending at -140 and the offer at
  // -240 the cut is 100: a box of 600 becomes 500 and each row moves down 50, which keeps its
  // distance from the top when anchors and pivots are centred.
  const float cut = withVideo ? 0 : std::max(cut_, 0.0f);
  boxRt->sizeDelta.y = boxHeight_ - cut;
  boxRt->Apply();
  fillRt->sizeDelta.y = fillHeight_ - cut;
  fillRt->Apply();
  size_t i = 0;
  // Walks the children just as the measuring loop did, so rows_[i] belongs to the same child only
  // while their order is unchanged.
  for (const auto& child : fill->children())
    if (auto* rt = child->GetComponent<RectTransform>(); rt && i < rows_.size())
      rt->setAnchoredAlong(Axis::Y, rows_[i++] - cut / 2);
}

void GameoverCntrl::Hide() {
  ClosePanel(node());
}

// ---------------------------------------------------------------- footer, pulse, sparks

void Footer::Start() {
  AdvertGateway::Get().showBannerBottom();
}

void Footer::Update() {
  // Polled until the banner is there; first then makes the move happen once.
  if (!first || !AdvertGateway::Get().bannerloaded) return;
  first = false;
  AdvertGateway::Get().showBannerBottom();
  if (RectTransform* f = foot.Get(&node())) f->setAnchoredAlong(Axis::Y, yposfooter);
  if (RectTransform* c = cards.Get(&node())) c->setAnchoredAlong(Axis::Y, yposcards);
}

// While state is true the node shrinks. With speed 0.5 and limit 0.9 each way takes 0.2 seconds,
// and a long frame stops at the limit or at 1 instead of passing it.
void BoomBoom::Update() {
  Engine::Get().HintAnimating();
  Node& n = node();
  float s = n.localScale.x;
  const float step = speed * Time::deltaTime();
  if (state) {
    s -= step;
    if (s < limit) {
      s = limit;
      state = false;
    }
  } else {
    s += step;
    if (s > 1) {
      s = 1;
      state = true;
    }
  }
  n.localScale.x = s;
  n.localScale.y = s;
}

Vec2 CanvasCentre(const Node& widget) {
  const RectTransform* rt = widget.GetComponent<RectTransform>();
  if (rt == nullptr) return {};
  Vec3 c[4];
  rt->CanvasCorners(c);
  // The midpoint of two opposite corners; a node without a rectangle gives the origin.
  return {(c[0].x + c[2].x) * 0.5f, (c[0].y + c[2].y) * 0.5f};
}

// The sparks are made once, hidden, and used again by each Play, so count and sprite have to be
// set before this runs.
void ParticleBurst::Awake() {
  for (int i = 0; i < count; ++i) {
    Node& spark = node().AddChild("spark" + std::to_string(i));
    spark.SetActive(false);
    auto& rt = spark.AddComponent<RectTransform>();
    // Anchored at the corner, so that a spark's position is counted as the canvas point given to
    // Play is.
    rt.anchorMin = rt.anchorMax = {0, 0};
    rt.sizeDelta = {sparkSize, sparkSize};
    auto& im = spark.AddComponent<Image>();
    im.sprite = sprite;
    im.raycastTarget = false;
    im.color = i % 2 ? Color{1, 0.85f, 0.3f, 1} : Color{1, 1, 0.8f, 1};
    // Evenly round the circle, each spark a little off its spoke.
    const float angle = 2 * kPi * (static_cast<float>(i) + 0.35f * static_cast<float>(i % 3)) /
                        static_cast<float>(count);
    sparks_.push_back({&spark, {std::cos(angle), std::sin(angle)}});
  }
}

void ParticleBurst::Play(Vec2 canvasPoint) {
  origin_ = canvasPoint;
  started_ = Time::realtimeSinceStartup();
  playing_ = true;
  for (Spark& s : sparks_) s.node->SetActive(true);
  // Places the sparks at once, so they don't appear where the last burst left them. A Play during
  // a burst starts it over.
  Update();
}

void ParticleBurst::Update() {
  if (!playing_) return;
  Engine::Get().HintAnimating();
  // Real time, so a changed time scale has no effect; the lower bound keeps a duration of 0 from
  // dividing by zero.
  const float t = std::min(1.0f, static_cast<float>((Time::realtimeSinceStartup() - started_) /
                                                    std::max(duration, 0.01f)));
  const float out = Evaluate(Ease::OutExpo, t);
  for (size_t i = 0; i < sparks_.size(); ++i) {
    Spark& s = sparks_[i];
    // Four lengths in turn, 0.7, 0.8, 0.9 and 1 of the reach: 119, 136, 153 and 170 for a reach of
    // 170.
    const float r = reach * out * (0.7f + 0.3f * static_cast<float>(i % 4) / 3.0f);
    if (auto* rt = s.node->GetComponent<RectTransform>()) {
      rt->setAnchoredPosition(origin_ + s.direction * r);
      const float size = sparkSize * (1 - 0.6f * t);
      rt->sizeDelta = {size, size};
    }
    if (auto* im = s.node->GetComponent<Image>()) im->setAlpha(1 - t);
  }
  if (t >= 1) {
    playing_ = false;
    for (Spark& s : sparks_) s.node->SetActive(false);
  }
}

}  // namespace hokm
