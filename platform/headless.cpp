/*
 * Drives the engine without a window by calling Engine::Step in loops, with step lengths taken
 * from the target frame rate and limits measured on Time::realtimeSinceStartup. RunFor and
 * RunUntil rely on Step moving that clock forward.
 */
#include "platform/headless.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/engine.h"

namespace hokm {

void HeadlessLoop::StepFrames(int frames) {
  const double dt = 1.0 / Time::targetFrameRate();
  for (int i = 0; i < frames; ++i) Engine::Get().Step(dt);
}

void HeadlessLoop::RunFor(double seconds) {
  const double dt = 1.0 / Time::targetFrameRate();
  const double end = Time::realtimeSinceStartup() + seconds;
  // The 1e-9 margin stops a rounding remainder from costing one more, nearly empty step. At 60
  // frames a second, 0.04 seconds takes steps of about 0.0167, 0.0167 and 0.0067.
  while (Time::realtimeSinceStartup() + 1e-9 < end)
    Engine::Get().Step(std::min(dt, end - Time::realtimeSinceStartup()));
}

bool HeadlessLoop::RunUntil(const std::function<bool()>& done, double maxRealSeconds, bool jump) {
  Engine& e = Engine::Get();
  const double frame = 1.0 / Time::targetFrameRate();
  const double end = Time::realtimeSinceStartup() + maxRealSeconds;
  // The condition is tested before quit and the limit, so one that already holds gives true even
  // with no time allowed.
  while (!done()) {
    if (e.quitRequested() || Time::realtimeSinceStartup() >= end) return false;
    double dt = frame;
    if (jump) {
      dt = e.SecondsToNextWake();
      if (dt == kNever) return done();  // nothing will ever happen again
    }
    e.Step(std::min(dt, end - Time::realtimeSinceStartup()));
  }
  return true;
}

}  // namespace hokm
