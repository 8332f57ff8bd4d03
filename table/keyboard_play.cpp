#include "table/keyboard_play.h"

#include <algorithm>
#include <cmath>

#include "platform/camera.h"
#include "platform/ui/pointer.h"
#include "platform/ui/widgets.h"
#include "rules/card_view.h"
#include "rules/game_manager.h"
#include "table/review_screen.h"
#include "table/rules_screen.h"
#include "table/ui_dump.h"

namespace hokm {

namespace {

constexpr float kEdge = 8;  // the focus frame's line, canvas units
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
    for (int i = 0; i < 4; ++i) {
      const Vec2 p = Camera::main()->WorldToScreenPoint(n.TransformPoint(local[i]));
      c[i] = {p.x, p.y, 0};
    }
  } else {
    return false;
  }
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (const Vec3& p : c) {
    x0 = std::min(x0, p.x), x1 = std::max(x1, p.x);
    y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
  }
  out = {x0, y0, x1 - x0, y1 - y0};
  return true;
}

void CollectButtons(Node& n, std::vector<Button*>& out) {
  if (!n.activeInHierarchy()) return;
  if (auto* b = n.GetComponent<Button>(); b && b->interactable && b->isActiveAndEnabled())
    out.push_back(b);
  for (const auto& child : n.children()) CollectButtons(*child, out);
}

}  // namespace

void KeyboardPlay::Awake() {
  if (!ClaimInstance(this, node())) return;
  node().AddComponent<Canvas>().sortingOrder = 30000;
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
  for (Button* b : all) {
    Rect r;
    if (!CanvasBox(b->node(), r)) continue;
    const Vec2 centre = r.center();
    // Covered by something else (a dialog over it): a pointer could not press it either.
    Node* hit = PointerInput::Get().Raycast(centre);
    if (hit == nullptr || FindHandler<Button>(hit) != b) continue;
    reachable.push_back({b, centre});
  }
  std::stable_sort(reachable.begin(), reachable.end(), [](const Placed& a, const Placed& b) {
    if (std::fabs(a.centre.y - b.centre.y) > kRowTolerance) return a.centre.y > b.centre.y;
    return a.centre.x < b.centre.x;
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
  std::stable_sort(out.begin(), out.end(), [&](const Card* a, const Card* b) {
    return gm.ViewOf(*a).node().position().x < gm.ViewOf(*b).node().position().x;
  });
  return out;
}

void KeyboardPlay::MoveCard(const std::vector<Card*>& legal, int step) {
  if (legal.empty()) return;
  auto it = std::find(legal.begin(), legal.end(), card_);
  const int n = static_cast<int>(legal.size());
  int i = it == legal.end() ? (step > 0 ? 0 : n - 1)
                            : (static_cast<int>(it - legal.begin()) + step + n) % n;
  card_ = legal[static_cast<size_t>(i)];
  button_ = nullptr;
}

void KeyboardPlay::MoveButton(int step) {
  const std::vector<Button*> buttons = ReachableButtons();
  if (buttons.empty()) return;
  auto it = std::find(buttons.begin(), buttons.end(), focusedButton());
  const int n = static_cast<int>(buttons.size());
  int i = it == buttons.end() ? (step > 0 ? 0 : n - 1)
                              : (static_cast<int>(it - buttons.begin()) + step + n) % n;
  button_ = buttons[static_cast<size_t>(i)];
  buttonLife_ = button_->Life();
  card_ = nullptr;
}

void KeyboardPlay::Update() {
  PointerInput& in = PointerInput::Get();
  GameManager* gm = GameManager::Instance();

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
  if (focusedButton()) {
    const std::vector<Button*> reachable = ReachableButtons();
    if (std::find(reachable.begin(), reachable.end(), button_) == reachable.end())
      button_ = nullptr;
  } else {
    button_ = nullptr;
  }

  if (sideways) {
    const int step = in.GetKeyUp(Key::Right) ? 1 : -1;
    if (!legal.empty())
      MoveCard(legal, step);
    else
      MoveButton(step);
  }
  // Over the rules the up and down arrows scroll the text.
  if (!RulesScreen::Covering()) {
    if (in.GetKeyUp(Key::Up)) MoveButton(-1);
    if (in.GetKeyUp(Key::Down)) MoveButton(1);
  }
  if (in.GetKeyUp(Key::Enter)) {
    if (Button* b = focusedButton()) {
      button_ = nullptr;
      b->Press();
    } else if (card_ && gm) {
      Card* c = const_cast<Card*>(card_);
      card_ = nullptr;
      gm->TapCard(*c);
    }
  }
  ShowFrame();
}

void KeyboardPlay::Frame(Rect r) {
  const Rect sides[4] = {{r.x - kEdge, r.y - kEdge, r.width + 2 * kEdge, kEdge},
                         {r.x - kEdge, r.y + r.height, r.width + 2 * kEdge, kEdge},
                         {r.x - kEdge, r.y, kEdge, r.height},
                         {r.x + r.width, r.y, kEdge, r.height}};
  for (int i = 0; i < 4; ++i) {
    auto* rt = edges_[static_cast<size_t>(i)]->GetComponent<RectTransform>();
    rt->sizeDelta = {sides[i].width, sides[i].height};
    rt->setAnchoredPosition({sides[i].x, sides[i].y});
  }
}

void KeyboardPlay::ShowFrame() {
  if (frame_ == nullptr) return;
  Rect r;
  bool shown = false;
  if (Button* b = focusedButton())
    shown = CanvasBox(b->node(), r);
  else if (GameManager* gm = GameManager::Instance(); gm && card_)
    shown = CanvasBox(gm->ViewOf(*card_).node(), r);
  if (shown) Frame(r);
  if (frame_->activeSelf() != shown) frame_->SetActive(shown);
}

}  // namespace hokm
