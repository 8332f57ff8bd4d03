/*
 * Builds a two-answer question out of nodes and runs the action of the button pressed. On finds or
 * builds the hidden dialog; Ask stores the actions, fills in the texts for the current language
 * and registers with the screen stack. Answer and Dismiss both close it and empty the actions, so
 * one question runs at most one of them. AskBeforeNewMatch puts such a question in front of
 * starting a match.
 */
#include "table/confirm_dialog.h"

#include "persistence/data_base_handler.h"
#include "platform/ui/widgets.h"
#include "table/localized_text.h"
#include "table/screen_stack.h"

namespace hokm {

namespace {

constexpr Vec2 kBoxSize{880, 520};
constexpr Vec2 kButtonSize{340, 120};
constexpr float kButtonGap = 40;
constexpr Color kEdge{0.55f, 0.42f, 0.18f, 1};
constexpr Color kPanel{0.953f, 0.922f, 0.839f, 1};
constexpr Color kInk{0.227f, 0.165f, 0.063f, 1};
constexpr Color kGentle{0.184f, 0.490f, 0.310f, 1};
constexpr Color kLoses{0.541f, 0.231f, 0.180f, 1};

// Reuses a RectTransform the node already has, and adds one only when it is missing.
RectTransform& Place(Node& n, Vec2 pos, Vec2 size) {
  auto* rt = n.GetComponent<RectTransform>();
  if (rt == nullptr) rt = &n.AddComponent<RectTransform>();
  rt->sizeDelta = size;
  rt->setAnchoredPosition(pos);
  return *rt;
}

Image& Box(Node& n, Color c, bool raycast) {
  auto& im = n.AddComponent<Image>();
  im.color = c;
  im.raycastTarget = raycast;
  return im;
}

Text& Words(Node& parent, const std::string& name, Vec2 pos, Vec2 size, float fontSize,
            Color color) {
  Node& n = parent.AddChild(name);
  Place(n, pos, size);
  auto& t = n.AddComponent<Text>();
  t.fontSize = fontSize;
  t.color = color;
  return t;
}

}  // namespace

// A child of that name without a ConfirmDialog is not reused; a new child is added. The new dialog
// is switched off once built, so isOpen is false until Ask.
ConfirmDialog& ConfirmDialog::On(Node& canvas, const std::string& name) {
  if (Node* n = canvas.Find(name))
    if (auto* d = n->GetComponent<ConfirmDialog>()) return *d;
  Node& n = canvas.AddChild(name);
  auto& d = n.AddComponent<ConfirmDialog>();
  d.Build();
  n.SetActive(false);
  return d;
}

void ConfirmDialog::Build() {
  Node& self = node();
  auto& rt = Place(self, {0, 0}, {0, 0});
  // Anchors at opposite corners with a zero sizeDelta make the node cover its parent at any size.
  // They are set after Place has run, so Apply has to follow.
  rt.anchorMin = {0, 0};
  rt.anchorMax = {1, 1};
  rt.Apply();
  Box(self, Color{0, 0, 0, 0.8f}, true);
  Node& edge = self.AddChild("Box");
  // 892 by 532 behind the 880 by 520 fill leaves a border of 6 units on each side.
  Place(edge, {0, 0}, {kBoxSize.x + 12, kBoxSize.y + 12});
  Box(edge, kEdge, true);
  Node& fill = edge.AddChild("Fill");
  Place(fill, {0, 0}, kBoxSize);
  Box(fill, kPanel, true);
  Words(fill, "Title", {0, 150}, {800, 100}, 48, kInk);
  Words(fill, "Body", {0, 30}, {800, 130}, 36, kInk);
  for (int i = 0; i < 2; ++i) {
    Node& b = fill.AddChild(i == 0 ? "First" : "Second");
    // The centres lie at -190 and 190, from (340 + 40) / 2, which leaves the gap of 40 between the
    // buttons.
    Place(b, {(i == 0 ? -1.0f : 1.0f) * (kButtonSize.x + kButtonGap) / 2, -150}, kButtonSize);
    Box(b, i == 0 ? kGentle : kLoses, true);
    b.AddComponent<Button>().onClick.Add(*this, [this, i] { Answer(i); });
    Words(b, "Label", {0, 0}, kButtonSize, 42, Color{1, 1, 1, 1});
  }
}

void ConfirmDialog::Ask(const Texts& t, std::function<void()> onFirst,
                        std::function<void()> onSecond) {
  // Asking again before an answer replaces the earlier actions, which then never run.
  actions_[0] = std::move(onFirst);
  actions_[1] = std::move(onSecond);
  const bool english = IsEnglish();
  Node& fill = *node().Find("Box/Fill");
  ShowInLanguage(*fill.Find("Title")->GetComponent<Text>(), english ? t.titleEn : t.titleFa,
                 english, true);
  ShowInLanguage(*fill.Find("Body")->GetComponent<Text>(), english ? t.bodyEn : t.bodyFa, english);
  const std::string* labels[2] = {english ? &t.firstEn : &t.firstFa,
                                  english ? &t.secondEn : &t.secondFa};
  for (int i = 0; i < 2; ++i) {
    Node& b = *fill.Find(i == 0 ? "First" : "Second");
    ShowInLanguage(*b.Find("Label")->GetComponent<Text>(), *labels[i], english, true);
    // Read in the language's direction: the first answer on the right in Farsi.
    const float x = (i == 0 ? -1.0f : 1.0f) * (kButtonSize.x + kButtonGap) / 2;
    b.GetComponent<RectTransform>()->setAnchoredAlong(Axis::X, english ? x : -x);
  }
  // The dialog may have been built long ago; moving it last puts it over siblings added since.
  node().SetAsLastSibling();
  node().SetActive(true);
  ScreenStack::Opened(*this, node(), [this] { Dismiss(); });
}

void ConfirmDialog::Answer(int which) {
  // A press that comes after the dialog has closed is ignored, and the index is checked before it
  // reaches actions_.
  if (!isOpen() || which < 0 || which > 1) return;
  node().SetActive(false);
  ScreenStack::Closed(node());
  // Taken out first: the action may open the dialog again with new answers.
  std::function<void()> act = std::move(actions_[which]);
  actions_[0] = actions_[1] = nullptr;
  if (act) act();
}

// Neither action runs, so backing out of the new-match question neither resumes nor starts a
// match.
void ConfirmDialog::Dismiss() {
  node().SetActive(false);
  ScreenStack::Closed(node());
  actions_[0] = actions_[1] = nullptr;
}

ConfirmDialog::Texts NewMatchQuestion() {
  ConfirmDialog::Texts t;
  t.titleFa = "بازی جدید؟";
  t.titleEn = "Start a new match?";
  t.bodyFa = "بازی نیمه‌تمام شما از دست می‌رود";
  t.bodyEn = "Your unfinished match will be lost";
  t.firstFa = "ادامه بازی";
  t.firstEn = "Continue";
  t.secondFa = "بازی جدید";
  t.secondEn = "Start new";
  return t;
}

bool HasSavedMatch(const DataBaseHandler* db) {
  return db != nullptr && db->HasResume();
}

// Having no database handler counts as having no saved match, so startNew runs without a question.
void AskBeforeNewMatch(Node& canvas, std::function<void()> resume, std::function<void()> startNew) {
  if (!HasSavedMatch(DataBaseHandler::Instance())) {
    if (startNew) startNew();
    return;
  }
  ConfirmDialog::On(canvas, kNewMatchQuestion)
      .Ask(NewMatchQuestion(), std::move(resume), std::move(startNew));
}

}  // namespace hokm
