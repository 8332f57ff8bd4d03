#pragma once
// The frame loop without a window: a virtual clock that a test can step frame by frame, or run
// ahead as fast as the CPU allows. In fast mode a frame in which nothing moves and no routine
// waits for the next frame jumps the clock straight to the earliest wake-up; motions hint their
// end so they still land on their exact end values.
#include <functional>

namespace hokm {

class HeadlessLoop {
 public:
  // Fixed steps of one target frame each.
  static void StepFrames(int frames);
  // Advances by `seconds` of real time in target-frame steps.
  static void RunFor(double seconds);
  // Runs until `done` holds, quit is requested, or `maxRealSeconds` of virtual time pass.
  // With `jump` the idle stretches are skipped. Returns whether `done` held.
  static bool RunUntil(const std::function<bool()>& done, double maxRealSeconds, bool jump = true);
};

}  // namespace hokm
