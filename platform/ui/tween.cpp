/*
 * Animates an anchored position or an alpha value as a scheduler routine owned by the target
 * component. Both entry points cancel what the target is already running and start Run with a
 * getter and a setter for the value. X and Y tweens of one RectTransform therefore cannot overlap:
 * starting the second stops the first.
 */
#include "platform/ui/tween.h"

#include <algorithm>
#include <cmath>
#include <functional>

#include "platform/clock.h"
#include "platform/ui/widgets.h"

namespace hokm {

float Evaluate(Ease ease, float t) {
  t = std::clamp(t, 0.0f, 1.0f);
  switch (ease) {
    case Ease::Linear:
      return t;
    case Ease::InExpo:
      // The power alone would give 2^-10, about 0.001, at t = 0, so the end point is set by hand;
      // OutExpo does the same at 1. Halfway, InExpo gives 0.03125 and OutExpo 0.96875.
      return t <= 0 ? 0 : std::pow(2.0f, 10 * (t - 1));
    case Ease::OutExpo:
      return t >= 1 ? 1 : 1 - std::pow(2.0f, -10 * t);
  }
  return t;
}

namespace {

double Now(bool realTime) {
  return realTime ? Time::realtimeSinceStartup() : Time::time();
}

// The motion itself: waits out the delay, then sets the eased value once per frame from the
// value found at the start, and lands on `to` exactly.
Routine Run(std::function<float()> get, std::function<void(float)> set, float to, double duration,
            TweenOptions o) {
  // The start time is fixed before waiting, so a late wake-up skips ahead in the motion rather
  // than ending later.
  const double begin = Now(o.realTime) + o.delay;
  if (o.delay > 0) {
    if (o.realTime)
      co_await WaitForSecondsRealtime{o.delay};
    else
      co_await WaitForSeconds{o.delay};
  }
  const float from = get();
  while (true) {
    // A zero or negative duration counts as finished, which avoids the division and jumps straight
    // to `to`.
    const double p = duration > 0 ? (Now(o.realTime) - begin) / duration : 1.0;
    if (p >= 1) break;
    set(from + (to - from) * Evaluate(o.ease, static_cast<float>(std::max(p, 0.0))));
    co_await NextFrame{};
  }
  set(to);
}

}  // namespace

RoutineRef TweenAnchored(RectTransform& target, Axis axis, float to, double duration,
                         TweenOptions options) {
  CancelTweens(target);
  RectTransform* t = &target;
  return Scheduler::Main().Start(
      target, Run([t, axis] { return t->anchoredAlong(axis); },
                  [t, axis](float v) { t->setAnchoredAlong(axis, v); }, to, duration, options));
}

RoutineRef TweenAlpha(Graphic& target, float to, double duration, TweenOptions options) {
  CancelTweens(target);
  Graphic* g = &target;
  return Scheduler::Main().Start(
      target,
      Run([g] { return g->alpha(); }, [g](float v) { g->setAlpha(v); }, to, duration, options));
}

void CancelTweens(const Component& target) {
  Scheduler::Main().StopAll(target);
}

}  // namespace hokm
