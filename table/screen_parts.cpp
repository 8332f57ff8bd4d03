/*
 * Builds the nodes, texts, card faces and buttons that code-drawn screens share. Stretched and
 * FromTopLeft make a placed child; the other helpers add widgets to such a box, and BackButton
 * combines both steps.
 */
#include "table/screen_parts.h"

#include <utility>

#include "rules/card_view.h"
#include "rules/core.h"
#include "table/localized_text.h"
#include "table/rules_screen.h"
#include "table/screen_colors.h"

namespace hokm::screen_parts {

Node& Stretched(Node& parent, const std::string& name) {
  Node& n = parent.AddChild(name);
  auto& rt = n.AddComponent<RectTransform>();
  // Anchors on opposite corners with no extra size make the child follow its parent's size.
  rt.anchorMin = {0, 0};
  rt.anchorMax = {1, 1};
  rt.sizeDelta = {0, 0};
  return n;
}

Node& FromTopLeft(Node& parent, const std::string& name, Rect r) {
  Node& n = parent.AddChild(name);
  auto& rt = n.AddComponent<RectTransform>();
  rt.anchorMin = rt.anchorMax = {0, 1};
  rt.pivot = {0, 1};
  rt.sizeDelta = {r.width, r.height};
  // The rect counts y downwards while the anchored position counts it upwards, hence the sign: y =
  // 30 in `r` becomes -30.
  rt.setAnchoredPosition({r.x, -r.y});
  return n;
}

Text& InkText(Node& n, const std::string& text, float size, bool english, bool bold) {
  auto& t = n.AddComponent<Text>();
  t.fontSize = size;
  t.color = screen_colors::kInk;
  ShowInLanguage(t, text, english, bold);
  return t;
}

void CardFace(Node& n, int suit, int number) {
  const Core* core = Core::Instance();
  // At least 1, also without a Core or with an empty list of fronts.
  const int designs =
      core && !core->lstcardsfront.empty() ? static_cast<int>(core->lstcardsfront.size()) : 1;
  auto& im = n.AddComponent<Image>();
  // The face takes no clicks, so it doesn't block a control beneath it.
  im.raycastTarget = false;
  n.AddComponent<CardView>(suit, number, "art/cards/faces", designs);
  n.AddComponent<CardFacePicture>().Refresh();
}

void GoldEdge(Node& n) {
  auto& g = n.AddComponent<Image>();
  g.color = screen_colors::kGold;
  g.raycastTarget = false;
}

Node& BackButton(Node& parent, Rect r, bool english, const Object& owner,
                 std::function<void()> close) {
  Node& b = FromTopLeft(parent, "Back", r);
  b.AddComponent<Image>().color = screen_colors::kButton;
  b.AddComponent<Button>().onClick.Add(owner, std::move(close));
  Text& t = InkText(FromTopLeft(b, "Text", {0, 0, r.width, r.height}), english ? "Back" : "بازگشت",
                    44, english, true);
  t.alignment = TextAnchor::MiddleCenter;
  t.wrap = false;
  return b;
}

}  // namespace hokm::screen_parts
