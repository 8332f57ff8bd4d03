#pragma once
// The slide of a dialog or panel laid out on the canvas: it comes in from -Offset to its place
// along y (or x) and goes back out, on the real-time clock; its own background image fades with
// it. Off, opening, open, closing; it is switched off 0.8 s after Close unless opened again.
#include "platform/node.h"
#include "platform/routine.h"

namespace hokm {

class AnimatedClose : public Component {
 public:
  // Seconds of the slide, of the wait before it, and until a closed panel is switched off.
  static constexpr double kSlideTime = 0.5;
  static constexpr double kSlideDelay = 0.01;
  static constexpr double kOffAfter = 0.8;
  // The background fades in to this alpha, over this time, after this delay.
  static constexpr float kBackgroundAlpha = 0.8f;
  static constexpr double kBackgroundFadeTime = 0.3;
  static constexpr double kBackgroundFadeDelay = 0.5;

  float Offset = 1000;
  bool YAxis = true;
  bool AlphaAnim = true;
  // The back key, while this dialog is the topmost screen, presses its gentle way out: the
  // first of its buttons named Close, Skip, Cancel, Stay or No that can be pressed. Off for a
  // dialog the key must not close (the exit dialog).
  bool backCloses = true;
  RoutineRef coro;  // the pending switch-off

  // Switches the panel on and slides it in, with the click sound and the background fade.
  void Open();
  // Switches it on at once and slides it in after `delay` seconds of game time; no sound, no fade.
  void Open(float delay);
  // Slides it out and switches it off 0.8 s later.
  void Close();

 private:
  void CancelHide();
  void Opened();
  void PressWayOut();
  void Slide(float to, double delay, bool easeOut);
  Routine OpenAfter(float delay);
  Routine SwitchOffLater();
};

}  // namespace hokm
