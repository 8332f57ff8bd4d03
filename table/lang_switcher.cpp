/*
 * Keeps one widget in step with the language. Awake records the scene's own picture or text as the
 * Farsi form, and onchangelang writes either that record or the English scene values into the
 * widget, at once and again on each language change.
 */
#include "table/lang_switcher.h"

#include "rules/core.h"
#include "table/localized_text.h"

namespace hokm {

namespace {

// Counts on anchors numbered row by row, three to a row: 3 (row 1, column 0) becomes 5, and a
// middle column stays put.
TextAnchor Mirrored(TextAnchor a) {
  const int i = static_cast<int>(a);
  const int col = i % 3, row = i / 3;
  return static_cast<TextAnchor>(row * 3 + (2 - col));
}

bool InRow(const Node& n) {
  return n.parent() != nullptr && n.parent()->GetComponent<HorizontalLayoutGroup>() != nullptr;
}

}  // namespace

void LangSwitcher::Awake() {
  // Must precede the first onchangelang, which may overwrite the widget with its English form and
  // lose the Farsi one.
  Remember();
  // Subscribed from the scene's start, hidden elements too, so a dialog opened later already
  // speaks the language of the moment.
  if (Core* core = Core::Instance()) core->onChangeLang.Add(*this, [this] { onchangelang(); });
  onchangelang();
}

void LangSwitcher::Remember() {
  if (!img.empty()) {
    if (const Image* im = node().GetComponent<Image>()) initsp = im->sprite;
    return;
  }
  if (const Text* t = node().GetComponent<Text>()) {
    initfont = t->font;
    // A right-to-left widget keeps its unshaped base text.
    inittext = t->rightToLeft ? t->baseText() : t->text();
    initRtl_ = t->rightToLeft;
    initAlign_ = t->alignment;
  }
}

void LangSwitcher::onchangelang() {
  const bool english = IsEnglish();
  if (!img.empty()) {
    if (Image* im = node().GetComponent<Image>()) im->sprite = english ? img : initsp;
    return;
  }
  Text* t = node().GetComponent<Text>();
  if (t == nullptr) return;
  if (!engFont.empty()) t->font = english ? engFont : initfont;
  if (!engText.empty()) {
    t->rightToLeft = english ? false : initRtl_;
    t->SetText(english ? engText : inittext);
  }
  if (InRow(node())) {
    if (english)
      node().SetAsFirstSibling();
    else
      node().SetAsLastSibling();
    t->alignment = english ? TextAnchor::MiddleLeft : TextAnchor::MiddleRight;
  } else if (mirror) {
    t->alignment = english ? Mirrored(initAlign_) : initAlign_;
  }
}

}  // namespace hokm
