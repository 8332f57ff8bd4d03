/*
 * Helps the player follow the tricks: it lifts a gold-edged copy of the winning card, lights the
 * team count that grew, and lets the last trick be looked at again. Awake builds the world nodes
 * and Start the canvas copy; afterwards they are moved, filled and switched on or off, not
 * rebuilt. The table feeds it through TrickWon, TrickSwept, TrickCounts, CardPlayed and Restored,
 * while taps reach ToggleLastTrick. The look-back reads last_, and shown_ tells whether it is
 * open; Update then keeps the canvas copy over the world's shade.
 */
#include "table/trick_follow.h"

#include <cstdio>

#include "persistence/data_base_handler.h"
#include "persistence/pref_keys.h"
#include "platform/camera.h"
#include "platform/canvas_shape.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/motion.h"
#include "platform/ui/widgets.h"
#include "rules/card_view.h"
#include "rules/game_manager.h"
#include "table/card_sprite.h"
#include "table/hand_input.h"
#include "table/screen_stack.h"

namespace hokm {

namespace {

constexpr Color kGold{0.95f, 0.76f, 0.19f, 1};
// Opaque: the trick in progress, under it, must not mix with the one looked at.
constexpr Color kShade{0.02f, 0.08f, 0.05f, 1};
// Fully transparent: the tap areas are there to be hit, not seen.
constexpr Color kClear{1, 1, 1, 0};
// The gold edge around a lifted or looked-back winner, world units beyond the card.
constexpr float kEdge = 0.09f;
constexpr float kLiftRise = 0.12f;
// The look-back's places around the table centre, by seat: apart enough that no card covers
// another at the look-back's size.
constexpr std::array<Vec2, kSeatCount> kLookBackPlaces{{
    {0, -0.75f},
    {0.95f, 0.25f},
    {0, 1.3f},
    {-0.95f, 0.25f},
}};
// The look-back's shade and tap area around the table centre: over every card a trick in
// progress can have, up to the top seat's hand.
constexpr Vec2 kShadeCentre{0, 0.65f};
// With the centre above, the shade reaches from -1.8 to 1.8 across and from 0.65 - 2.5 = -1.85 up
// to 3.15, measured from the table centre.
constexpr Vec2 kShadeSize{3.6f, 5.0f};
// A pile's tap area reaches this far beyond its first and last spots.
constexpr float kPileMargin = 0.3f;
constexpr float kPileTapHeight = 0.9f;

// Partners sit opposite each other. Any number but 0 and 2 gives team 1, even -1, so check the
// seat's range before calling.
int TeamOf(int seat) {
  return seat == 0 || seat == 2 ? 0 : 1;
}

}  // namespace

// Rebuilds the last trick from the table's state alone, for when no TrickWon was seen. It rests on
// the rule that a trick's winner leads the next one: with an empty field that is the current
// player, otherwise the owner of the first card on the field.
std::optional<CompletedTrick> LastTrickOf(const GameManager& table) {
  const int leader =
      table.fieldCards.empty()
          ? table.currentPlayerNumber
          : (table.fieldCards.front()->player ? table.fieldCards.front()->player->id : -1);
  // Also catches a first card without an owner, which gave -1 above.
  if (leader < 0 || leader >= kSeatCount) return std::nullopt;
  const std::vector<Card*>& pile = table.wonCards[static_cast<size_t>(TeamOf(leader))];
  // Fewer than four won cards means that this team has no complete trick yet, as at the start of a
  // hand.
  if (pile.size() < static_cast<size_t>(kSeatCount)) return std::nullopt;
  CompletedTrick t;
  // The newest trick is the last four cards of the pile: with 12 cards won, those at 8 to 11.
  for (int i = 0; i < kSeatCount; ++i) t.cards[i] = pile[pile.size() - kSeatCount + i];
  t.winner = leader;
  return t;
}

// Without a database the dimming is on.
bool DimIllegalCardsOn() {
  DataBaseHandler* db = DataBaseHandler::Instance();
  return db == nullptr || db->Prefs().GetInt(prefkeys::kDimCards, prefkeys::kDimCardsDefault) != 0;
}

bool ShowsDimmed(const GameManager& table, const Card& card) {
  // Only cards still in the hand: seat 0's played and won cards keep their seat too.
  if (!table.CanDrag(card) || table.fieldCards.empty() || !table.HumanMayAct()) return false;
  // The preference is read last, so a card that may be placed costs no lookup.
  return !table.CanPlaceCard(card) && DimIllegalCardsOn();
}

// ---------------------------------------------------------------- building

Node& TrickFollow::MakeSprite(Node& parent, const std::string& name, Vec2 size, int order,
                              Color color) {
  Node& n = parent.AddChild(name);
  auto& s = n.AddComponent<SpriteRenderer>();
  s.size = size;
  s.sortingOrder = order;
  s.color = color;
  return n;
}

// The game manager is fetched once, here, so it has to exist by now; without it the methods that
// need the table return early.
void TrickFollow::Awake() {
  table_ = GameManager::Instance();
  Node& self = node();
  lift_ = &MakeSprite(self, "LiftedWinner", kCardSize, kLiftOrder + 1, Color{});
  // One sorting step below the card's copy, so just the rim shows: 0.09 on each side, 0.18 more in
  // width and height.
  MakeSprite(*lift_, "Edge", {kCardSize.x + 2 * kEdge, kCardSize.y + 2 * kEdge}, kLiftOrder, kGold);
  lift_->SetActive(false);

  lookBackShade_ = &MakeSprite(self, "LastTrickShade", kShadeSize, kLookBackOrder - 2, kShade);
  // A child of the shade, so it takes taps only while the look-back is open, and one order above
  // the piles' areas, which it may overlap.
  Node& shadeTap = MakeSprite(*lookBackShade_, "Tap", kShadeSize, kTapOrder + 1, kClear);
  shadeTap.AddComponent<BoxCollider2D>().size = kShadeSize;
  shadeTap.AddComponent<TrickFollowTap>().follow = this;
  for (int seat = 0; seat < kSeatCount; ++seat) {
    Node& card = MakeSprite(*lookBackShade_, "Seat" + std::to_string(seat), kCardSize,
                            kLookBackOrder, Color{});
    card.localScale = {kLookBackScale, kLookBackScale, 1};
    // Must stay the card's first child: ShowLookBack finds the edge with GetChild(0).
    MakeSprite(card, "Edge", {kCardSize.x + 2 * kEdge, kCardSize.y + 2 * kEdge}, kLookBackOrder - 1,
               kGold)
        .SetActive(false);
    lookBack_[static_cast<size_t>(seat)] = &card;
  }
  lookBackShade_->SetActive(false);

  for (int team = 0; team < 2; ++team) {
    // The size of 1 by 1 is a placeholder; PlaceTapAreas sets the real one from the pile's spots.
    Node& tap =
        MakeSprite(self, team == 0 ? "Team1PileTap" : "Team2PileTap", {1, 1}, kTapOrder, kClear);
    tap.AddComponent<BoxCollider2D>();
    tap.AddComponent<TrickFollowTap>().follow = this;
    pileTaps_[static_cast<size_t>(team)] = &tap;
  }
  PlaceTapAreas();
}

void TrickFollow::Start() {
  if (Button* b = lastTrickButton.Get(&node()))
    b->onClick.Add(*this, [this] { ToggleLastTrick(); });
  if (Node* caption = lastTrickCaption.Get(&node())) caption->SetActive(false);
  MakeCanvasCopy();
  ShowCounts();
  // A canvas switch can move the piles and the table centre, so the areas are measured again.
  CanvasSwitch().changed.Add(*this, [this] { PlaceTapAreas(); });
}

// Builds a second look-back out of canvas widgets, since canvas controls would otherwise be drawn
// over the world's one. Without a caption that has a parent there is no copy, and the world's
// look-back works alone.
void TrickFollow::MakeCanvasCopy() {
  Node* caption = lastTrickCaption.Get(&node());
  Node* canvas = caption ? caption->parent() : nullptr;
  if (canvas == nullptr) return;
  // Over the seats' plates, the pile counts and the turn's label; the caption over it; the
  // header, the hint and the panels over both.
  Node* turn = canvas->Find("YourTurn");
  // Later siblings draw on top. With the caption at 3 and the turn's label at 5, moving the
  // caption to 5 pushes the label down to 4.
  if (turn && turn->parent() == canvas && turn->GetSiblingIndex() > caption->GetSiblingIndex())
    caption->SetSiblingIndex(turn->GetSiblingIndex());
  auto widget = [](Node& parent, const std::string& name, Color color) -> Node& {
    Node& n = parent.AddChild(name);
    auto& rt = n.AddComponent<RectTransform>();
    // From the canvas's middle: the canvas is shrunk and widened while the banner has its room.
    rt.anchorMin = rt.anchorMax = {0.5f, 0.5f};
    Image& im = n.AddComponent<Image>();
    im.color = color;
    // Edges and cards let a tap through to the shade, the one widget that handles it.
    im.raycastTarget = false;
    return n;
  };
  canvasShade_ = &widget(*canvas, "LastTrickView", kShade);
  // Taking the caption's index pushes the caption up by one, so it ends just above the shade.
  canvasShade_->SetSiblingIndex(caption->GetSiblingIndex());
  // A tap or a drop on it does what it does on the world's shade, over the controls it covers too.
  canvasShade_->GetComponent<Image>()->raycastTarget = true;
  canvasShade_->AddComponent<TrickFollowTap>().follow = this;
  for (size_t seat = 0; seat < kSeatCount; ++seat) {
    // The edge is added before its card and so lies under it. Here the two are siblings, unlike in
    // the world, where the edge is the card's child.
    canvasEdges_[seat] = &widget(*canvasShade_, "Edge" + std::to_string(seat), kGold);
    canvasCards_[seat] = &widget(*canvasShade_, "Seat" + std::to_string(seat), Color{1, 1, 1, 1});
  }
  canvasShade_->SetActive(false);
  // The copy hangs under the canvas, not under this node, so its lifetime is tracked apart from
  // ours.
  canvasLife_ = canvasShade_->Life();
}

// Projects the world's look-back onto the canvas, so the world nodes must be in place first. It
// runs on each frame while the look-back is open.
void TrickFollow::PlaceCanvasCopy() {
  const Camera* cam = Camera::main();
  if (CanvasCopy() == nullptr || cam == nullptr || canvasShade_->parent() == nullptr) return;
  auto* canvasRt = canvasShade_->parent()->GetComponent<RectTransform>();
  if (canvasRt == nullptr) return;
  // A world rectangle's centre and size in the canvas's units.
  auto local = [&](Vec3 centre, Vec2 size) {
    // Two opposite corners are projected instead of the centre, because their distance also gives
    // the size under the current camera and canvas scale.
    const Vec2 a = canvasRt->CanvasToLocal(
        cam->WorldToScreenPoint({centre.x - size.x / 2, centre.y - size.y / 2, 0}));
    const Vec2 b = canvasRt->CanvasToLocal(
        cam->WorldToScreenPoint({centre.x + size.x / 2, centre.y + size.y / 2, 0}));
    return std::pair{Vec2{(a.x + b.x) / 2, (a.y + b.y) / 2}, Vec2{b.x - a.x, b.y - a.y}};
  };
  // Children are placed from their parent's middle.
  auto place = [](Node& n, Vec2 at, Vec2 size) {
    auto* rt = n.GetComponent<RectTransform>();
    // Unchanged values are not written again, so a still picture causes no layout work frame after
    // frame.
    if (!(rt->sizeDelta == size)) {
      rt->sizeDelta = size;
      rt->Apply();
    }
    if (!(rt->anchoredPosition() == at)) rt->setAnchoredPosition(at);
  };
  const auto [shadeAt, shadeSize] = local(lookBackShade_->position(), kShadeSize);
  place(*canvasShade_, shadeAt, shadeSize);
  // The world's cards get this scale from their nodes; the widgets have none, so it goes into the
  // size.
  const Vec2 card{kCardSize.x * kLookBackScale, kCardSize.y * kLookBackScale};
  const Vec2 edged{(kCardSize.x + 2 * kEdge) * kLookBackScale,
                   (kCardSize.y + 2 * kEdge) * kLookBackScale};
  for (size_t seat = 0; seat < kSeatCount; ++seat) {
    const Vec3 p = lookBack_[seat]->position();
    const auto [at, size] = local(p, card);
    // The cards are children of the shade: with the shade at (0, 100) and a card at (50, 40) on
    // the canvas, the card is placed at (50, -60).
    const Vec2 from{at.x - shadeAt.x, at.y - shadeAt.y};
    place(*canvasCards_[seat], from, size);
    place(*canvasEdges_[seat], from, local(p, edged).second);
  }
}

// Safe to repeat: positions and sizes are worked out afresh from the table's nodes, never added to
// the old ones.
void TrickFollow::PlaceTapAreas() {
  if (table_ == nullptr) return;
  for (int team = 0; team < 2; ++team) {
    const auto& spots = team == 0 ? table_->team1ResultPositions : table_->team2ResultPositions;
    if (spots.front() == nullptr || spots.back() == nullptr) continue;
    const Vec3 a = MotionPosition(*spots.front());
    const Vec3 b = MotionPosition(*spots.back());
    // Works whichever way the pile grows: spots at x 1 and 1.6 give an area from 0.7 to 1.9,
    // centred on 1.3 and 1.2 wide.
    const float x0 = std::min(a.x, b.x) - kPileMargin, x1 = std::max(a.x, b.x) + kPileMargin;
    Node& tap = *pileTaps_[static_cast<size_t>(team)];
    tap.setPosition({(x0 + x1) / 2, (a.y + b.y) / 2, 0});
    const Vec2 size{x1 - x0, kPileTapHeight + std::abs(a.y - b.y)};
    tap.GetComponent<SpriteRenderer>()->size = size;
    tap.GetComponent<BoxCollider2D>()->size = size;
  }
  if (table_->centertr) {
    const Vec3 c = MotionPosition(*table_->centertr);
    // The shade moves before its cards, because moving a parent carries its children along.
    lookBackShade_->setPosition({c.x + kShadeCentre.x, c.y + kShadeCentre.y, 0});
    for (int seat = 0; seat < kSeatCount; ++seat)
      lookBack_[static_cast<size_t>(seat)]->setPosition(LookBackPlace(seat));
  }
  if (shown_) PlaceCanvasCopy();
}

// ---------------------------------------------------------------- fed by the table

void TrickFollow::CardPlayed() {
  // Stands before the early return, as the look-back may be open with nothing lit.
  HideLastTrick();
  if (seat_ < 0 && lit_ < 0) return;
  // last_ is kept, so the finished trick can still be looked at while the next one is played.
  seat_ = -1;
  lit_ = -1;
  popping_ = false;
  LightCounts(1);
}

void TrickFollow::TrickWon(int winner, const std::vector<Card*>& trick) {
  HideLastTrick();
  // An incomplete trick closes the look-back but leaves the remembered trick as it was.
  if (trick.size() != static_cast<size_t>(kSeatCount)) return;
  CompletedTrick t;
  for (int i = 0; i < kSeatCount; ++i) t.cards[i] = trick[i];
  t.winner = winner;
  last_ = t;
  marked_ = winner;
  seat_ = winner;
  markedCard_ = nullptr;
  // The winner's card is found by its owner, not by its place in the trick.
  for (const Card* c : trick)
    if (c->player && c->player->id == winner) markedCard_ = c;
  // The trick is remembered by now, so the look-back works even when no card can be lifted.
  if (markedCard_ == nullptr || table_ == nullptr) return;
  // The copy rides on the card through the gather, drawn over the other three.
  const CardView& v = table_->ViewOf(*markedCard_);
  lift_->GetComponent<SpriteRenderer>()->sprite = v.image;
  // As a child of the card's node the copy follows its movement without any code here. TrickSwept
  // takes it back under this node.
  lift_->SetParent(&v.node(), false);
  lift_->localPosition = {0, kLiftRise, 0};
  lift_->localEulerAngles = {};
  lift_->localScale = {kLiftScale, kLiftScale, 1};
  lift_->SetActive(true);
}

void TrickFollow::TrickSwept() {
  marked_ = -1;
  markedCard_ = nullptr;
  lift_->SetActive(false);
  lift_->SetParent(&node(), false);
}

void TrickFollow::TrickCounts(int team1, int team2) {
  // Compares with the counts shown so far: from 2:3 to 2:4 gives 1, the second team. Unchanged or
  // lower counts give -1 and leave the light as it is.
  const int grew = team1 > counts_[0] ? 0 : team2 > counts_[1] ? 1 : -1;
  counts_ = {team1, team2};
  // A new hand: its cards were dealt again, so there is nothing to look back at.
  if (team1 == 0 && team2 == 0) {
    last_.reset();
    HideLastTrick();
    seat_ = -1;
    lit_ = -1;
    popping_ = false;
  } else if (grew >= 0) {
    lit_ = grew;
    // Real time, so the pop lasts equally long however fast the game's own clock runs.
    litSince_ = Time::realtimeSinceStartup();
    popping_ = true;
  }
  ShowCounts();
  LightCounts(popping_ ? kPopScale : 1);
}

void TrickFollow::Update() {
  // The canvas and the world may be shrunk or turned under an open look-back (the banner's room,
  // a turned window): its copy follows the world's shade.
  if (shown_) PlaceCanvasCopy();
  if (!popping_) return;
  Engine::Get().HintNextFrame();
  const double t = (Time::realtimeSinceStartup() - litSince_) / kPopSeconds;
  // Cleared before the last LightCounts, which still runs with k = 1 and brings the scale to
  // exactly its resting value.
  if (t >= 1) popping_ = false;
  const float k = static_cast<float>(std::min(t, 1.0));
  // Fast at first, then slowing: halfway through the time, k * (2 - k) is 0.75, so three quarters
  // of the way from kPopScale back to 1 is done.
  LightCounts(kPopScale + (1 - kPopScale) * k * (2 - k));
}

void TrickFollow::LightCounts(float popScale) {
  std::array<SceneLink<Text>*, 4> links{&pileCount1, &pileCount2, &headerCount1, &headerCount2};
  std::array<Text*, 4> texts{};
  for (size_t i = 0; i < 4; ++i) texts[i] = links[i]->Get(&node());
  // The labels' own colours are noted once, before the first gold is put on; noted later, gold
  // could be taken for a label's own colour.
  if (!inkKnown_) {
    for (size_t i = 0; i < 4; ++i)
      if (texts[i]) countInk_[i] = texts[i]->color;
    inkKnown_ = true;
  }
  for (size_t i = 0; i < 4; ++i) {
    Text* t = texts[i];
    if (t == nullptr) continue;
    // The links alternate between the teams, so 0 and 2 belong to the first team, 1 and 3 to the
    // second. With lit_ at -1 none matches, and the labels return to their own colour and size.
    const bool lit = static_cast<int>(i % 2) == lit_;
    t->color = lit ? kGold : countInk_[i];
    const float s = lit ? kLitScale * popScale : 1;
    // Beside a pile the whole badge grows; in the header the number.
    Node& n = i < 2 && t->node().parent() ? *t->node().parent() : t->node();
    n.localScale = {s, s, 1};
  }
}

// Takes counts and last trick from the table's state instead of its events, and so starts no pop.
void TrickFollow::Restored() {
  if (table_ == nullptr) return;
  counts_ = {table_->team1Score, table_->team2Score};
  last_ = LastTrickOf(*table_);
  ShowCounts();
}

void TrickFollow::ShowCounts() {
  auto put = [this](SceneLink<Text>& link, int value, bool hideZero) {
    Text* t = link.Get(&node());
    if (t == nullptr) return;
    t->SetText(std::to_string(value));
    // The badge is the label's parent: a number beside an empty pile says nothing.
    if (hideZero && t->node().parent()) t->node().parent()->SetActive(value > 0);
  };
  // An empty pile hides its badge, while the header goes on showing 0.
  put(pileCount1, counts_[0], true);
  put(pileCount2, counts_[1], true);
  put(headerCount1, counts_[0], false);
  put(headerCount2, counts_[1], false);
}

// ---------------------------------------------------------------- the look-back

Vec3 TrickFollow::LookBackPlace(int seat) const {
  const Vec3 c = table_ && table_->centertr ? MotionPosition(*table_->centertr) : Vec3{};
  // The mask keeps the index within the four places whatever seat is passed.
  const Vec2 p = kLookBackPlaces[static_cast<size_t>(seat & 3)];
  return {c.x + p.x, c.y + p.y, 0};
}

void TrickFollow::ToggleLastTrick() {
  if (shown_) {
    HideLastTrick();
    return;
  }
  // Before the first trick of a hand there is nothing to show, so the tap does nothing.
  if (!last_ || table_ == nullptr) return;
  ShowLookBack();
}

// Needs last_ and table_ to be set; ToggleLastTrick checks both.
void TrickFollow::ShowLookBack() {
  for (const Card* c : last_->cards) {
    if (c == nullptr || c->player == nullptr) continue;
    // Cards go to their owner's seat, not in the order they were played.
    Node& n = *lookBack_[static_cast<size_t>(c->player->id & 3)];
    n.GetComponent<SpriteRenderer>()->sprite = table_->ViewOf(*c).image;
    n.GetChild(0)->SetActive(c->player->id == last_->winner);
  }
  lookBackShade_->SetActive(true);
  if (CanvasCopy()) {
    for (size_t seat = 0; seat < kSeatCount; ++seat) {
      // The canvas takes its faces from the world's sprites just filled in. A seat without a face
      // hides both its card and its edge.
      const std::string& face = lookBack_[seat]->GetComponent<SpriteRenderer>()->sprite;
      canvasCards_[seat]->GetComponent<Image>()->sprite = face;
      canvasCards_[seat]->SetActive(!face.empty());
      canvasEdges_[seat]->SetActive(!face.empty() && lookBack_[seat]->GetChild(0)->activeSelf());
    }
    // Placed before it is switched on, so it does not appear at the spot of an earlier look-back.
    PlaceCanvasCopy();
    canvasShade_->SetActive(true);
  }
  if (Node* caption = lastTrickCaption.Get(&node())) caption->SetActive(true);
  // Set before the screen stack is told, as the second function handed over reports this flag.
  shown_ = true;
  ScreenStack::Opened(
      *this, *lookBackShade_, [this] { HideLastTrick(); }, [this] { return shown_; });
}

void TrickFollow::HideLastTrick() {
  // Lets the table's events call this without asking whether the look-back is open.
  if (!shown_) return;
  // Cleared first, so a call back into this method while closing returns at once.
  shown_ = false;
  ScreenStack::Closed(*lookBackShade_);
  lookBackShade_->SetActive(false);
  if (Node* copy = CanvasCopy()) copy->SetActive(false);
  if (Node* caption = lastTrickCaption.Get(&node())) caption->SetActive(false);
}

// Gives the screen point of a pile for Describe. On false, `out` is left untouched.
bool TrickFollow::PileTapPoint(int team, Vec2& out) const {
  const Node* tap = pileTaps_[static_cast<size_t>(team & 1)];
  const Camera* cam = Camera::main();
  if (tap == nullptr || cam == nullptr || table_ == nullptr) return false;
  // The pile's first spot: there is a card there as soon as the team has a trick.
  const auto& spots = team == 0 ? table_->team1ResultPositions : table_->team2ResultPositions;
  if (spots.front() == nullptr) return false;
  out = cam->WorldToScreenPoint(MotionPosition(*spots.front()));
  return true;
}

// Puts the state on one line of text, where -1 stands for no winner, seat or light. Screen points
// are left out when there is no camera.
std::string TrickFollow::Describe() const {
  auto point = [](Vec2 p) {
    char buf[48];
    // Rounded to whole units: 12.6 and 7.2 become "13,7".
    std::snprintf(buf, sizeof buf, "%.0f,%.0f", p.x, p.y);
    return std::string(buf);
  };
  std::string s = "follow winner=" + std::to_string(marked_) + " seat=" + std::to_string(seat_) +
                  " lit=" + std::to_string(lit_) +
                  " last=" + std::to_string(last_ ? last_->winner : -1) +
                  " shown=" + std::to_string(shown_) + " counts=" + std::to_string(counts_[0]) +
                  ":" + std::to_string(counts_[1]);
  const Camera* cam = Camera::main();
  for (int team = 0; team < 2; ++team) {
    Vec2 p;
    if (PileTapPoint(team, p)) s += " pile" + std::to_string(team + 1) + "=" + point(p);
  }
  for (int seat = 0; seat < kSeatCount && cam; ++seat)
    s +=
        " place" + std::to_string(seat) + "=" + point(cam->WorldToScreenPoint(LookBackPlace(seat)));
  // Cards are listed in last_'s order, as type, number and owner's seat, with -1 for a card
  // without an owner.
  if (last_)
    for (int i = 0; i < kSeatCount; ++i)
      if (const Card* c = last_->cards[i])
        s += " card" + std::to_string(i) + "=" + std::to_string(static_cast<int>(c->type)) + ":" +
             std::to_string(c->number) + ":" + std::to_string(c->player ? c->player->id : -1);
  return s + "\n";
}

// ---------------------------------------------------------------- taps

void TrickFollowTap::OnPointerClick(const PointerEvent&) {
  if (follow) follow->ToggleLastTrick();
}

// The tap areas lie over the table and would swallow a card dropped there, so the drop is passed
// on as one on the table itself.
void TrickFollowTap::OnDrop(const PointerEvent&) {
  GameManager* gm = GameManager::Instance();
  HandTouch* touch = TableTouch();
  if (gm && touch) DropOnTable(*gm, *touch);
}

}  // namespace hokm
