#include "platform/ui/widgets.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/engine.h"

namespace hokm {

RectTransform& Graphic::rectTransform() const {
  return *node().GetComponent<RectTransform>();
}

void Graphic::Awake() {
  if (!node().GetComponent<RectTransform>()) node().AddComponent<RectTransform>();
}

bool Graphic::HitTest(Vec2 canvasPoint) const {
  const RectTransform& rt = rectTransform();
  return rt.rect().Contains(rt.CanvasToLocal(canvasPoint));
}

Color Selectable::StateTint() const {
  if (part_) {
    for (const Node* p = node().parent(); p; p = p->parent())
      if (const auto* s = p->GetComponent<Selectable>()) return s->StateTint();
    return {};
  }
  if (!interactable) return {0.78f, 0.78f, 0.78f, 0.5f};
  if (pressed_) return {0.78f, 0.78f, 0.78f, 1};
  return {};
}

Button::Last& Button::last() {
  static Last l;
  return l;
}

Button* Button::LastPressed(uint64_t& frame) {
  const Last& l = last();
  frame = l.frame;
  return l.life.expired() ? nullptr : l.button;
}

void Button::Press() {
  if (!interactable || !isActiveAndEnabled()) return;
  last() = {this, Life(), Time::frameCount()};
  if (clickSound) PlayClickSound();
  // The listeners may destroy this button's node or leave the scene; keep what the bindings
  // need, and free nothing before they have all run.
  Engine::DeferScope defer;
  Node& self = node();
  auto life = Life();
  auto bound = bindings;
  onClick.Raise();
  if (life.expired()) return;
  InvokeBindings(bound, self);
}

void Button::OnPointerClick(const PointerEvent&) {
  Press();
}

void Toggle::SetIsOnWithoutNotify(bool on) {
  isOn_ = on;
  ShowCheckmark();
}

void Toggle::SetIsOn(bool on) {
  if (on == isOn_) return;
  SetIsOnWithoutNotify(on);
  Engine::DeferScope defer;
  auto life = Life();
  onValueChanged.Raise(on);
  if (life.expired()) return;
  for (Binding b : bindings) {
    b.args.push_back(on);
    InvokeBindings({b}, node());
  }
}

void Toggle::ShowCheckmark() {
  if (!awake_) return;
  if (Node* mark = checkmark.Get(&node())) mark->SetActive(isOn_);
}

void Toggle::OnPointerClick(const PointerEvent&) {
  if (!interactable || !isActiveAndEnabled()) return;
  if (clickSound) PlayClickSound();
  SetIsOn(!isOn_);
}

void ScrollRect::ScrollBy(Vec2 delta) {
  RectTransform* c = content.Get(&node());
  RectTransform* view = node().GetComponent<RectTransform>();
  if (!c || !view) return;
  Vec2 p = c->anchoredPosition();
  if (horizontal) p.x += delta.x;
  if (vertical) p.y += delta.y;
  c->setAnchoredPosition(p);
  // Keep the content covering the viewport: compare the two rectangles in the viewport's space.
  const Rect vr = view->rect();
  const Rect cr = c->rect();
  const Vec3 cl = c->node().localPosition;
  const float cx = cl.x + cr.x, cy = cl.y + cr.y;
  auto fit = [](float lo, float len, float viewLo, float viewLen) {
    // How far to move the content so it covers [viewLo, viewLo + viewLen] as well as it can,
    // starting at the upper/left end when it is shorter.
    if (len <= viewLen) return 0.0f;
    if (lo > viewLo) return viewLo - lo;
    if (lo + len < viewLo + viewLen) return viewLo + viewLen - (lo + len);
    return 0.0f;
  };
  Vec2 fix{};
  if (horizontal) {
    fix.x = cr.width <= vr.width ? vr.x - cx : fit(cx, cr.width, vr.x, vr.width);
  }
  if (vertical) {
    // Short content sits at the top.
    fix.y = cr.height <= vr.height ? (vr.y + vr.height) - (cy + cr.height)
                                   : fit(cy, cr.height, vr.y, vr.height);
  }
  if (fix.x != 0 || fix.y != 0) c->setAnchoredPosition(c->anchoredPosition() + fix);
}

void ScrollRect::OnScroll(const PointerEvent& e) {
  // Wheel up shows what is above: the content moves down.
  ScrollBy({-e.scrollDelta.x * scrollSensitivity, -e.scrollDelta.y * scrollSensitivity});
}

namespace {

// 0, 0.5 or 1 for the left/centre/right (bottom/middle/top) of an anchor.
float AlignX(TextAnchor a) {
  const int i = static_cast<int>(a) % 3;
  return static_cast<float>(i) * 0.5f;
}
float AlignY(TextAnchor a) {
  const int i = static_cast<int>(a) / 3;
  return 1.0f - static_cast<float>(i) * 0.5f;
}

}  // namespace

void HorizontalLayoutGroup::Arrange() {
  RectTransform* self = node().GetComponent<RectTransform>();
  if (!self) return;
  std::vector<RectTransform*> items;
  for (auto& c : node().children())
    if (c->activeSelf() && !c->destroyed())
      if (auto* rt = c->GetComponent<RectTransform>()) items.push_back(rt);
  const Rect r = self->rect();
  float total = 0;
  for (auto* rt : items) total += rt->sizeDelta.x;
  if (!items.empty()) total += spacing * static_cast<float>(items.size() - 1);
  const float innerW = r.width - paddingLeft - paddingRight;
  const float innerH = r.height - paddingTop - paddingBottom;
  float x = r.x + paddingLeft + (innerW - total) * AlignX(childAlignment);
  for (auto* rt : items) {
    const float w = rt->sizeDelta.x, h = rt->sizeDelta.y;
    const float y = r.y + paddingBottom + (innerH - h) * AlignY(childAlignment);
    // Anchor each child at the row's lower-left corner and place its pivot.
    rt->anchorMin = rt->anchorMax = {0, 0};
    rt->setAnchoredPosition({x - r.x + rt->pivot.x * w, y - r.y + rt->pivot.y * h});
    x += w + spacing;
  }
}

void KeyBinding::Update() {
  if (PointerInput::Get().GetKeyUp(key)) InvokeBindings(bindings, node());
}

}  // namespace hokm
