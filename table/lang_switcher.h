#pragma once
// One text or picture that switches between its Farsi form, the one the scene lays it out with,
// and its English form when the language changes. Inside a horizontal row an element moves to
// the row's first place in English and its last in Farsi, so such a row reads in the
// language's direction.
#include <string>

#include "platform/node.h"
#include "platform/ui/widgets.h"

namespace hokm {

class LangSwitcher : public Component {
 public:
  // Scene values. An empty engText keeps the text; a set img makes this a picture element; an
  // empty engFont keeps the font.
  std::string engText;
  std::string img;
  std::string engFont;
  // Outside a row, English also mirrors the alignment left for right (a caption that reads from
  // the control it belongs to).
  bool mirror = false;

  // The Farsi form, taken when the element is created.
  std::string inittext;
  std::string initsp;
  std::string initfont;

  // Shows the form of the current language.
  void onchangelang();

  void Awake() override;

 private:
  void Remember();
  bool initRtl_ = false;
  TextAnchor initAlign_ = TextAnchor::MiddleCenter;
};

}  // namespace hokm
