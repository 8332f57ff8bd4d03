#pragma once
// Texts in the user's language: the plain preference "lang" (1 English, anything else Farsi),
// read when a text is shown. Farsi goes into right-to-left widgets as logical-order text.
#include <string>

#include "platform/node.h"
#include "platform/ui/widgets.h"

namespace hokm {

// The language setting is English; Farsi when no store is open.
bool IsEnglish();

// Puts `words` into `t` with the direction and font of the language they are in.
void ShowInLanguage(Text& t, const std::string& words, bool english, bool bold = false);

// `s` with its digits 0 to 9 written as Persian digits, for a Farsi text.
std::string PersianDigits(const std::string& s);

// Stands on the other side of a vertical line through its parent (its centre, or `axis` units
// right of it) in Farsi, so a row of buttons reads in the language's direction; follows language
// changes and the canvas's new layout.
class MirrorInFarsi : public Component {
 public:
  float axis = 0;
  void Apply();
  // Its English place across, as the scene gave it until set; it stands there again in English
  // and mirrored in Farsi.
  float englishX();
  void SetEnglishX(float x);
  void Awake() override;

 private:
  float englishX_ = 0;
  bool known_ = false;
};

}  // namespace hokm
