#pragma once
// Tells the player, in a toast, that progress is not being saved while the store's saves fail
// (a full disk, files made read-only): at once, then at most once a minute while it lasts, and
// withdrawn when a save goes through again. Each reminder first tries the pending writes again,
// so they reach the disk once there is room, even while nothing new is written.
#include "platform/engine.h"

namespace hokm {

class PrefStores;

class SaveNotice : public Component {
 public:
  static constexpr double kRepeatSeconds = 60;  // real time
  static constexpr float kShowSeconds = 4;      // game time, as every toast

  explicit SaveNotice(PrefStores& stores) : stores_(stores) {}
  void Awake() override;
  // The toast's text in the current language.
  static const char* Text();

 private:
  void Changed(bool failing);
  Routine Remind();

  PrefStores& stores_;
  RoutineRef reminder_;
  double shownAt_ = -kRepeatSeconds;
};

}  // namespace hokm
