/*
 * Sets text direction and font, converts digits and mirrors positions for the two languages.
 * IsEnglish reads the preference at each call, and MirrorInFarsi stores just the English x and
 * derives the Farsi one from it, so repeated switches don't drift.
 */
#include "table/localized_text.h"

#include "persistence/data_base_handler.h"
#include "persistence/pref_keys.h"
#include "platform/canvas_shape.h"
#include "rules/core.h"

namespace hokm {

namespace {

constexpr const char* kFarsiFont = "NotoSansArabic-Regular";
constexpr const char* kFarsiBold = "NotoSansArabic-Bold";
constexpr const char* kLatinFont = "DejaVuSans";
constexpr const char* kLatinBold = "DejaVuSans-Bold";

}  // namespace

bool IsEnglish() {
  DataBaseHandler* db = DataBaseHandler::Instance();
  return db != nullptr && prefkeys::IsEnglish(db->Prefs());
}

void ShowInLanguage(Text& t, const std::string& words, bool english, bool bold) {
  t.rightToLeft = !english;
  t.font = english ? (bold ? kLatinBold : kLatinFont) : (bold ? kFarsiBold : kFarsiFont);
  t.SetText(words);
}

std::string PersianDigits(const std::string& s) {
  std::string out;
  for (char ch : s) {
    if (ch >= '0' && ch <= '9') {
      // U+06F0 to U+06F9.
      out += '\xDB';
      // The digit 7 gives the bytes DB B7, which is U+06F7 in UTF-8.
      out += static_cast<char>(0xB0 + (ch - '0'));
    } else {
      out += ch;
    }
  }
  return out;
}

void MirrorInFarsi::Apply() {
  auto* rt = node().GetComponent<RectTransform>();
  if (rt == nullptr) return;
  // Taken once: after a Farsi pass the widget stands at its mirrored x, which must not be read as
  // English.
  if (!known_) {
    englishX_ = rt->anchoredPosition().x;
    known_ = true;
  }
  // With axis 50, an English x of 120 becomes 2 * 50 - 120 = -20.
  rt->setAnchoredAlong(Axis::X, IsEnglish() ? englishX_ : 2 * axis - englishX_);
}

float MirrorInFarsi::englishX() {
  if (!known_) Apply();
  return englishX_;
}

void MirrorInFarsi::SetEnglishX(float x) {
  englishX_ = x;
  known_ = true;
  Apply();
}

void MirrorInFarsi::Awake() {
  Apply();
  if (Core* core = Core::Instance()) core->onChangeLang.Add(*this, [this] { Apply(); });
  // The new layout gives the English place: it is taken again once it is set.
  CanvasSwitch().changing.Add(*this, [this] {
    // Otherwise a layout that leaves x alone would have the mirrored place taken as the English
    // one afterwards.
    if (auto* rt = node().GetComponent<RectTransform>(); rt && known_)
      rt->setAnchoredAlong(Axis::X, englishX_);
  });
  CanvasSwitch().changed.Add(*this, [this] {
    known_ = false;
    Apply();
  });
}

}  // namespace hokm
