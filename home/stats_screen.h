#pragma once
// The player's statistics: per difficulty a block of bars (matches, hands, shut-outs), the
// longest winning streak and a column per trump choice; a reset control that asks first. The
// rows are laid by the screen itself from the store's counts, mirrored in Farsi.
#include <string>

#include "platform/engine.h"
#include "platform/ui/color.h"
#include "platform/ui/rect_transform.h"

namespace hokm {

struct DifficultyStats;
class Text;

class StatsScreen : public Component, public SingleInstance<StatsScreen> {
 public:
  void Awake() override;
  void Start() override { Build(); }
  // The back key closes the question, or else returns home.
  void Update() override;

  // Lays every row anew from the stored counts.
  void Build();
  void AskReset();
  void ConfirmReset();
  void CancelReset();
  void Back();

  bool askingReset() const { return question_ != nullptr && question_->activeSelf(); }

 private:
  // A child rectangle placed by its lower-left corner in the parent's units; in Farsi the x
  // axis is mirrored inside `mirrorWidth` when it is not 0.
  Node& Box(Node& parent, const std::string& name, Rect r, float mirrorWidth = 0);
  Text& Label(Node& parent, const std::string& name, Rect r, const std::string& fa,
              const std::string& en, float size, bool bold, bool leading, float mirrorWidth);
  void Bar(Node& parent, const std::string& name, Rect r, double share, Color fill,
           float mirrorWidth);
  Node& MakeButton(Node& parent, const std::string& name, Rect r, const std::string& fa,
                   const std::string& en, Color colour, void (StatsScreen::*action)());
  // One difficulty's block at `place` (in the screen's units, mirrored in Farsi).
  void Block(Node& parent, int difficulty, const DifficultyStats& s, Rect place);

  Node* rows_ = nullptr;
  Node* question_ = nullptr;
  bool english_ = false;
};

// Registers "StatsScreen", the operation "StatsScreen.Open" and the scene "Stats". Safe to call
// more than once.
void RegisterStatsScreen();

}  // namespace hokm
