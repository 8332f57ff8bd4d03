#pragma once
// For scripted checks of the real program: every fourth frame, when it changed, a text file that
// says what is on the screen, one fact a line, easy to pick apart with grep and awk:
//   scene Game
//   control TableCanvas/Header/Back 70 1855        a control that can be pressed, and where
//   toast Incorrect card!
//   table started=1 mayAct=1 current=0 hakem=1 trumpPanel=0 result=0 gameOver=0 tricks=3:5
//         points=0:1 trick=2 hand=0 length=7     (one line)
//   look back=X,Y table=X,Y       where seat 2's card backs and the bare table show
//   follow winner=-1 last=2 shown=0 counts=1:3 pile1=143,579 pile2=1007,1484 place0=540,904
//         ... card0=0:12:2 ...    the trick's lifted winner, the last trick's winner and cards
//         (suit:number:seat), whether it shows, trick counts, the piles and look-back places
//   card 0 2 11 legal=1 faceUp=1 moving=0 tap=103.7,286 dim=0   seat 0's card: index, suit,
//         number, ..., whether it shows dimmed
// Points are in canvas units (1080 x 1920, y up): a tap there reaches that control or card, not
// something over it ("tap=-" when nothing of the card can be reached). The file is replaced
// whole, never seen half written.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/node.h"

namespace hokm {

// A canvas point where a tap reaches the card on `card`'s node (through the main camera), on a
// line across its upper half: near its left edge when nothing covers that, else the middle of
// the first stretch that nothing covers. False when none of it can be reached.
bool CardTapPoint(const Node& card, Vec2& out);

class UiDump : public Component {
 public:
  static constexpr uint64_t kFramesPerLook = 4;

  explicit UiDump(std::string file) : path(std::move(file)) {}
  std::string path;
  // Whether a write of any dump of this run failed (said once on stderr).
  static bool AnyWriteFailed() { return failed_; }

  // The description of the screen as it is now.
  std::string Describe() const;
  // Adds lines that a screen of a layer above describes itself with (the home screen's).
  static void AddSection(std::function<std::string()> describe) {
    Sections().push_back(std::move(describe));
  }
  void Update() override;

 private:
  static std::vector<std::function<std::string()>>& Sections() {
    static std::vector<std::function<std::string()>> sections;
    return sections;
  }
  std::string last_;
  static inline bool failed_ = false;
};

}  // namespace hokm
