#include "table/keyboard_play.h"

#include <algorithm>
#include <cmath>

#include "platform/camera.h"
#include "platform/clock.h"
#include "platform/ui/pointer.h"
#include "platform/ui/widgets.h"
#include "rules/card_view.h"
#include "rules/game_manager.h"
#include "table/advert_gateway.h"
#include "table/animated_close.h"
#include "table/card_sprite.h"
#include "table/localized_text.h"
#include "table/review_screen.h"
#include "table/rules_screen.h"
#include "table/screen_stack.h"
#include "table/table_screen.h"
#include "table/ui_dump.h"

namespace hokm {

namespace {

constexpr float kEdge = 8;  // the focus frame's line, canvas units
// Two buttons whose centres differ in height by no more than this are compared left to right:
// heights 500 and 470 go by x, 500 and 450 go by height.
constexpr float kRowTolerance = 40;
const Color kFocus{1, 0.84f, 0.2f, 1};

// A node's rectangle on the canvas: a widget's own, or a world object's collider box seen
// through the main camera.
bool CanvasBox(const Node& n, Rect& out) {
  Vec3 c[4];
  if (const auto* rt = n.GetComponent<RectTransform>()) {
    rt->CanvasCorners(c);
  } else if (const auto* box = n.GetComponent<BoxCollider2D>(); box && Camera::main()) {
    const Vec2 h = box->size * 0.5f;
    const Vec2 o = box->offset;
    const Vec3 local[4] = {{o.x - h.x, o.y - h.y, 0},
                           {o.x + h.x, o.y - h.y, 0},
                           {o.x + h.x, o.y + h.y, 0},
                           {o.x - h.x, o.y + h.y, 0}};
    // Each corner is transformed on its own, so the node's scale and rotation are carried into the
    // box.
    for (int i = 0; i < 4; ++i) {
      const Vec2 p = Camera::main()->WorldToScreenPoint(n.TransformPoint(local[i]));
      c[i] = {p.x, p.y, 0};
    }
  } else {
    return false;
  }
  // The smallest upright rectangle round the four corners; taking minimum and maximum makes it
  // independent of their order and of any tilt.
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const Vec3& p : c) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  out = {x0, y0, x1 - x0, y1 - y0};
  return true;
}

// Where a card of the hand shows: the stretch of it that a tap reaches (the cards laid over it
// in the fan hide the rest) and, of that, what lies inside the content area; as a rectangle in
// the card's own turn (`box` from `origin`, its lower left corner, turned by `degrees`).
struct TurnedBox {
  Vec2 origin;
  float width = 0, height = 0, degrees = 0;
};

bool VisibleCardBox(const Node& card, TurnedBox& out) {
  const Camera* cam = Camera::main();
  if (cam == nullptr) return false;
  const Mat4 m = card.LocalToWorld();
  const float hw = kCardSize.x / 2, hh = kCardSize.y / 2;
  auto at = [&](float u, float v) { return cam->WorldToScreenPoint(m.TransformPoint({u, v, 0})); };
  constexpr int kSamples = 32;
  int first = -1, last = -1;
  for (int i = 0; i < kSamples; ++i) {
    const float u = -hw + 2 * hw * (static_cast<float>(i) + 0.5f) / kSamples;
    for (float v : {0.0f, hh * 0.5f}) {
      bool reached = false;
      for (const Node* h = PointerInput::Get().Raycast(at(u, v)); h && !reached; h = h->parent())
        reached = h == &card;
      if (!reached) continue;
      if (first < 0) first = i;
      last = i;
    }
  }
  if (first < 0) return false;
  const float step = 2 * hw / kSamples;
  const float u0 = -hw + step * static_cast<float>(first);
  const float u1 = -hw + step * static_cast<float>(last + 1);
  // Canvas units per unit of the card, along its own axes.
  const Vec2 o = at(0, 0), ex = at(1, 0), ey = at(0, 1);
  const Vec2 ax{ex.x - o.x, ex.y - o.y}, ay{ey.x - o.x, ey.y - o.y};
  const float unit = std::sqrt(ax.x * ax.x + ax.y * ax.y);
  if (unit <= 0 || ay.y <= 0) return false;
  // What runs off the content area (a landscape hand at the bottom edge) does not show: cut
  // where the card's middle line leaves it.
  const CanvasStrip strip = GetCanvasStrip();
  const Vec2 mid = at((u0 + u1) / 2, 0);
  float v0 = -hh, v1 = hh;
  v0 = std::max(v0, (strip.bottom - mid.y) / ay.y);
  v1 = std::min(v1, (DesignHeight() - strip.top - mid.y) / ay.y);
  if (v1 <= v0) return false;
  out.origin = at(u0, v0);
  out.width = (u1 - u0) * unit;
  out.height = (v1 - v0) * unit;
  out.degrees = std::atan2(ax.y, ax.x) * 180.0f / 3.14159265358979f;
  return true;
}

bool Inside(const Node& n, const Node& screen) {
  for (const Node* p = &n; p; p = p->parent())
    if (p == &screen) return true;
  return false;
}

bool InClosingDialog(const Node& n) {
  for (const Node* p = &n; p; p = p->parent())
    if (p->GetComponent<AnimatedClose>() && !ScreenStack::IsOpen(p)) return true;
  return false;
}

void CollectButtons(Node& n, std::vector<Button*>& out) {
  // Stops at an inactive node, so nothing below it is visited.
  if (!n.activeInHierarchy()) return;
  if (auto* b = n.GetComponent<Button>(); b && b->interactable && b->isActiveAndEnabled())
    out.push_back(b);
  for (const auto& child : n.children()) CollectButtons(*child, out);
}

}  // namespace

void KeyboardPlay::Awake() {
  if (!ClaimInstance(this, node())) return;
  // The frame is placed in the canvas's own units, advert strip or not.
  auto& canvas = node().AddComponent<Canvas>();
  canvas.sortingOrder = 30000;
  canvas.overStrip = true;
  frame_ = &node().AddChild("focus");
  auto& rt = frame_->AddComponent<RectTransform>();
  rt.anchorMin = rt.anchorMax = {0, 0};
  rt.pivot = {0, 0};
  for (int i = 0; i < 4; ++i) {
    Node& e = frame_->AddChild("edge" + std::to_string(i));
    auto& ert = e.AddComponent<RectTransform>();
    ert.anchorMin = ert.anchorMax = {0, 0};
    ert.pivot = {0, 0};
    auto& im = e.AddComponent<Image>();
    im.color = kFocus;
    im.raycastTarget = false;
    edges_.push_back(&e);
  }
  frame_->SetActive(false);
}

// A button can be destroyed together with its scene while it has the focus. The weak life token
// tells that without touching the button, so code here goes through this method before it
// dereferences button_.
Button* KeyboardPlay::focusedButton() const {
  return button_ != nullptr && !buttonLife_.expired() ? button_ : nullptr;
}

std::vector<Button*> KeyboardPlay::ReachableButtons() const {
  std::vector<Button*> all;
  for (const auto& root : Engine::Get().roots()) CollectButtons(*root, all);
  struct Placed {
    Button* button;
    Vec2 centre;
  };
  std::vector<Placed> reachable;
  const bool inTopOnly = ScreenStack::Top() != nullptr;
  for (Button* b : all) {
    // The focus lives in the topmost screen, never in one on its way out.
    if (inTopOnly && !ScreenStack::InTop(b->node())) continue;
    if (InClosingDialog(b->node())) continue;
    Rect r;
    if (!CanvasBox(b->node(), r)) continue;
    const Vec2 centre = r.center();
    // Covered by something else (a dialog over it): a pointer could not press it either. A
    // dialog sliding out after it closed covers nothing for the keyboard.
    Node* hit = PointerInput::Get().Raycast(centre);
    if (hit == nullptr) continue;
    if (FindHandler<Button>(hit) != b && (!InClosingDialog(*hit) || InClosingDialog(b->node())))
      continue;
    reachable.push_back({b, centre});
  }
  // Rows read right to left in Farsi.
  const bool ltr = IsEnglish();
  std::stable_sort(reachable.begin(), reachable.end(), [ltr](const Placed& a, const Placed& b) {
    if (std::fabs(a.centre.y - b.centre.y) > kRowTolerance) return a.centre.y > b.centre.y;
    return ltr ? a.centre.x < b.centre.x : a.centre.x > b.centre.x;
  });
  std::vector<Button*> out;
  for (const Placed& p : reachable) out.push_back(p.button);
  return out;
}

std::vector<Card*> KeyboardPlay::LegalCards(const GameManager& gm) const {
  std::vector<Card*> out;
  if (!gm.HumanMayAct()) return out;
  // Only cards a tap could reach: none while a dialog or the rules cover the hand.
  Vec2 tap{};
  for (Card* c : gm.players[0].cards)
    if (gm.CanPlaceCard(*c) && CardTapPoint(gm.ViewOf(*c).node(), tap)) out.push_back(c);
  // Ordered by position on the table rather than by order in the hand, so Right moves the focus to
  // the right.
  std::stable_sort(out.begin(), out.end(), [&](const Card* a, const Card* b) {
    return gm.ViewOf(*a).node().position().x < gm.ViewOf(*b).node().position().x;
  });
  return out;
}

void KeyboardPlay::MoveCard(const std::vector<Card*>& legal, int step) {
  if (legal.empty()) return;
  auto it = std::find(legal.begin(), legal.end(), card_);
  // Adding n before the remainder keeps a step back from going negative: with 4 cards, from index
  // 0 a step of -1 gives (0 - 1 + 4) % 4 = 3, the last card. With no card in focus, Right starts
  // at the first and Left at the last.
  const int n = static_cast<int>(legal.size());
  int i = it == legal.end() ? (step > 0 ? 0 : n - 1)
                            : (static_cast<int>(it - legal.begin()) + step + n) % n;
  card_ = legal[static_cast<size_t>(i)];
  // Only one kind of focus at a time: taking a card lets go of the button, and MoveButton does the
  // reverse.
  button_ = nullptr;
}

void KeyboardPlay::Focus(Button* b) {
  button_ = b;
  buttonLife_ = b ? b->Life() : std::weak_ptr<void>();
  if (b) card_ = nullptr;
}

Button* KeyboardPlay::Nearest(const std::vector<Button*>& buttons, Vec2 from, Vec2 dir) {
  // Ahead in that direction and more ahead than aside (within 60 degrees) first; else one
  // nearly so (within 72 degrees).
  for (const float cone : {1.8f, 3.0f}) {
    Button* best = nullptr;
    float bestScore = 0;
    for (Button* b : buttons) {
      Rect r;
      if (b == focusedButton() || !CanvasBox(b->node(), r)) continue;
      const Vec2 d{r.center().x - from.x, r.center().y - from.y};
      const float along = d.x * dir.x + d.y * dir.y;
      const float across = std::fabs(d.x * dir.y - d.y * dir.x);
      if (along <= 1 || across > along * cone) continue;
      // The nearest on the screen.
      const float score = along * along + across * across;
      if (best == nullptr || score < bestScore) best = b, bestScore = score;
    }
    if (best) return best;
  }
  return nullptr;
}

void KeyboardPlay::MoveButton(Vec2 dir) {
  const std::vector<Button*> buttons = ReachableButtons();
  if (buttons.empty()) return;
  Rect r;
  Button* from = focusedButton();
  bool placed = from && CanvasBox(from->node(), r);
  if (!placed && card_) {
    // From a card of the hand to the controls above or beside it.
    if (GameManager* gm = GameManager::Instance()) placed = CanvasBox(gm->ViewOf(*card_).node(), r);
  }
  if (!placed) {
    // Nothing has the focus: the first control in reading order (the last, going back).
    const bool back = dir.y < 0 ? false : dir.y > 0 || (dir.x < 0) == IsEnglish();
    Focus(back ? buttons.back() : buttons.front());
    return;
  }
  if (Button* next = Nearest(buttons, r.center(), dir)) Focus(next);
}

void KeyboardPlay::Update() {
  PointerInput& in = PointerInput::Get();
  GameManager* gm = GameManager::Instance();
  // An advert over everything: no key reaches what lies under it (its own close is the back key).
  if (AdvertGateway::Get().CoversScreen()) {
    if (frame_ && frame_->activeSelf()) frame_->SetActive(false);
    return;
  }

  if (gm && gm->IsHokmPanelShown()) {
    for (int d = 0; d < 7; ++d) {
      if (!in.GetKeyUp(static_cast<Key>(static_cast<int>(Key::Digit1) + d))) continue;
      // The suits 1-4, the variants 5-7 when the panel offers them.
      if (d < kSuitCount || gm->IsHokmPanelWithSaras()) gm->HokmButton(d, TrumpBy::Panel);
      break;
    }
  }

  // A focus that can no longer be used is dropped: the card was played or the dialog closed.
  // The legal cards are looked at only when a card has the focus or may take it.
  // Over a hand's review the left and right arrows turn its tricks.
  const bool sideways =
      !ReviewScreen::Covering() && (in.GetKeyUp(Key::Left) || in.GetKeyUp(Key::Right));
  const std::vector<Card*> legal =
      gm && (card_ || sideways) ? LegalCards(*gm) : std::vector<Card*>{};
  if (card_ && std::find(legal.begin(), legal.end(), card_) == legal.end()) card_ = nullptr;
  Node* top = ScreenStack::Top();
  const std::vector<Button*> reachable =
      button_ || top != top_ ? ReachableButtons() : std::vector<Button*>{};
  bool lost = false;
  bool wentAway = false;  // with the screen or panel that held it
  Vec2 was{};
  const Node* wasIn = nullptr;
  if (focusedButton()) {
    if (std::find(reachable.begin(), reachable.end(), button_) == reachable.end()) {
      Rect r;
      if (CanvasBox(button_->node(), r)) was = r.center();
      wasIn = button_->node().parent();
      wentAway = (wasIn != nullptr && !wasIn->activeInHierarchy()) ||
                 (top_ != nullptr && !ScreenStack::IsOpen(top_) && Inside(button_->node(), *top_));
      button_ = nullptr;
      lost = true;
    }
  } else {
    button_ = nullptr;
  }
  if (top != top_ && top != nullptr) {
    // A screen opened by a control a pointer pressed (the keyboard's own are kept at the
    // press): that control takes the focus back when the screen closes, as after Enter.
    uint64_t frame = 0;
    Button* b = Button::LastPressed(frame);
    const bool known = std::any_of(openers_.begin(), openers_.end(),
                                   [top](const Opener& o) { return o.screen == top; });
    if (b && !known && frame + 2 >= Time::frameCount() && !Inside(b->node(), *top))
      openers_.push_back({top, b, b->Life()});
  }
  if (top != top_) {
    // A screen closed: the focus goes back to the control that opened it.
    for (auto it = openers_.begin(); it != openers_.end();) {
      if (ScreenStack::IsOpen(it->screen)) {
        ++it;
        continue;
      }
      Button* b = it->life.expired() ? nullptr : it->opener;
      if (b && pressed_ && !focusedButton() &&
          std::find(reachable.begin(), reachable.end(), b) != reachable.end())
        Focus(b);
      it = openers_.erase(it);
    }
  }
  // Else, after a press of the keyboard's, the natural next control.
  if (lost && pressed_ && !focusedButton()) FocusAfterPress(reachable, top, was, wasIn, wentAway);
  top_ = top;
  FocusTrumpPanel(gm);

  if (sideways) {
    const bool right = in.GetKeyUp(Key::Right);
    if (!legal.empty())
      MoveCard(legal, right ? 1 : -1);
    else
      MoveButton({right ? 1.0f : -1.0f, 0});
  }
  // Over the rules the up and down arrows scroll the text.
  if (!RulesScreen::Covering()) {
    if (in.GetKeyUp(Key::Up)) MoveButton({0, 1});
    if (in.GetKeyUp(Key::Down)) MoveButton({0, -1});
  }
  if (in.GetKeyUp(Key::Enter)) {
    if (Button* b = focusedButton()) {
      // The focus stays on it; should the press open a screen, that screen's control takes it
      // and this one is remembered to take it back when the screen closes.
      pressed_ = true;
      Node* before = ScreenStack::Top();
      auto life = b->Life();
      b->Press();
      Node* after = ScreenStack::Top();
      if (!life.expired() && after != nullptr && after != before)
        openers_.push_back({after, b, life});
    } else if (card_ && gm) {
      Card* c = const_cast<Card*>(card_);
      card_ = nullptr;
      gm->TapCard(*c);
    }
  }
  ShowFrame();
}

void KeyboardPlay::FocusAfterPress(const std::vector<Button*>& reachable, Node* top, Vec2 was,
                                   const Node* wasIn, bool wentAway) {
  if (reachable.empty()) return;
  // A screen opened over it: its first control in reading order.
  if (top != top_ && top != nullptr) {
    Focus(reachable.front());
    return;
  }
  // Gone with its panel (the hand's result, the trump chosen) and no opener to go back to: the
  // player acts next on the game itself, not on whatever control stood near it.
  if (wentAway) return;
  // A control that turned itself off (a picker's arrow at its end): its own group's other
  // control, so the next Enter never changes another setting.
  Button* best = nullptr;
  float bestD = 0;
  bool bestNear = false;
  for (Button* b : reachable) {
    Rect r;
    if (!CanvasBox(b->node(), r)) continue;
    const bool near = wasIn != nullptr && b->node().parent() == wasIn;
    if (bestNear && !near) continue;
    const float dx = r.center().x - was.x, dy = r.center().y - was.y;
    const float d = dx * dx + dy * dy;
    if (best == nullptr || d < bestD || (near && !bestNear)) best = b, bestD = d, bestNear = near;
  }
  Focus(best);
}

void KeyboardPlay::FocusTrumpPanel(const GameManager* gm) {
  const bool shown = gm != nullptr && gm->IsHokmPanelShown();
  if (!shown) {
    trumpFocused_ = false;
    return;
  }
  if (trumpFocused_ || !pressed_) return;
  // While the keyboard leads, the panel's first choice in reading order once it can be pressed.
  TableScreen* screen = TableScreen::Instance();
  Node* panel = screen ? screen->hokmPanel.Get(&screen->node()) : nullptr;
  if (panel == nullptr) return;
  for (Button* b : ReachableButtons())
    if (Inside(b->node(), *panel)) {
      Focus(b);
      trumpFocused_ = true;
      return;
    }
}

bool KeyboardPlay::frameShown(Rect& out) const {
  if (frame_ == nullptr || !frame_->activeSelf()) return false;
  out = shownRect_;
  return true;
}

void KeyboardPlay::Frame(Vec2 origin, float width, float height, float degrees) {
  shownRect_ = {origin.x, origin.y, width, height};
  auto* frt = frame_->GetComponent<RectTransform>();
  frt->setAnchoredPosition(origin);
  frame_->localEulerAngles = {0, 0, degrees};
  const Rect sides[4] = {{-kEdge, -kEdge, width + 2 * kEdge, kEdge},
                         {-kEdge, height, width + 2 * kEdge, kEdge},
                         {-kEdge, 0, kEdge, height},
                         {width, 0, kEdge, height}};
  for (int i = 0; i < 4; ++i) {
    auto* rt = edges_[static_cast<size_t>(i)]->GetComponent<RectTransform>();
    rt->sizeDelta = {sides[i].width, sides[i].height};
    rt->setAnchoredPosition({sides[i].x, sides[i].y});
  }
}

void KeyboardPlay::ShowFrame() {
  if (frame_ == nullptr) return;
  bool shown = false;
  if (Button* b = focusedButton()) {
    Rect r;
    shown = CanvasBox(b->node(), r);
    if (shown) Frame({r.x, r.y}, r.width, r.height, 0);
  } else if (GameManager* gm = GameManager::Instance(); gm && card_) {
    TurnedBox t;
    shown = VisibleCardBox(gm->ViewOf(*card_).node(), t);
    if (shown) Frame(t.origin, t.width, t.height, t.degrees);
  }
  if (frame_->activeSelf() != shown) frame_->SetActive(shown);
}

}  // namespace hokm
