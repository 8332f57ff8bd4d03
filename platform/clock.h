#pragma once
// Game time (scaled), real time and the frame delta, as every routine and motion reads them.
// The frame loop is the only writer.
#include <cstdint>

namespace hokm {

class Time {
 public:
  static double time() { return time_; }                   // game time since start, seconds
  static float deltaTime() { return delta_; }              // game time of this frame
  static double realtimeSinceStartup() { return real_; }   // real time since start
  static float unscaledDeltaTime() { return realDelta_; }  // real time of this frame
  static float timeScale() { return scale_; }
  static void setTimeScale(float s) { scale_ = s < 0 ? 0 : s; }
  static uint64_t frameCount() { return frames_; }

  // Frame-rate target in frames per second; the SDL backend paces to it, the headless one steps
  // by it.
  static int targetFrameRate() { return targetFps_; }
  static void setTargetFrameRate(int fps) { targetFps_ = fps > 0 ? fps : 40; }

  // Called by the frame loop at the start of each frame with the real time that passed.
  static void Advance(double realSeconds) {
    if (realSeconds < 0) realSeconds = 0;
    realDelta_ = static_cast<float>(realSeconds);
    real_ += realSeconds;
    const double game = realSeconds * scale_;
    delta_ = static_cast<float>(game);
    time_ += game;
    ++frames_;
  }
  // Back to the start, for a fresh run of the loop (tests, a new simulated match).
  static void Reset() {
    time_ = real_ = 0;
    delta_ = realDelta_ = 0;
    scale_ = 1;
    frames_ = 0;
  }

 private:
  static inline double time_ = 0, real_ = 0;
  static inline float delta_ = 0, realDelta_ = 0, scale_ = 1;
  static inline uint64_t frames_ = 0;
  static inline int targetFps_ = 40;
};

}  // namespace hokm
