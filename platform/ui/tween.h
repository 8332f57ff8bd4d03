#pragma once
// Tweens of a widget's anchored position and a graphic's alpha, with a delay and easing. They
// run as routines of their target, so they stop when it is destroyed or switched off, and they
// end exactly on their end value. A new tween of a target replaces the one it has running.
#include "platform/routine.h"
#include "platform/ui/rect_transform.h"

namespace hokm {

class Graphic;

enum class Ease { Linear, InExpo, OutExpo };

// The easing curve at progress t in [0, 1]: 0 at 0 and 1 at 1 exactly (the standard
// exponential ease-in and ease-out).
float Evaluate(Ease ease, float t);

struct TweenOptions {
  double delay = 0;  // seconds before the motion starts
  Ease ease = Ease::Linear;
  bool realTime = true;  // on the real-time clock, unaffected by the game's time scale
};

// Moves the anchored position along one axis to `to` over `duration` seconds, from wherever it
// is when the delay ends.
RoutineRef TweenAnchored(RectTransform& target, Axis axis, float to, double duration,
                         TweenOptions options = {});
// Fades the graphic's alpha to `to` the same way.
RoutineRef TweenAlpha(Graphic& target, float to, double duration, TweenOptions options = {});
// Stops the target's running tween, leaving the value where it is.
void CancelTweens(const Component& target);

}  // namespace hokm
