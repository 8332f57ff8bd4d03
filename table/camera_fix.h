#pragma once
// The table camera: it shows exactly `fixedWidth` world units across the canvas (the canvas's
// shape gives the height), fitted again when the canvas changes shape, and shakes when a trump
// takes the lead of a trick.
#include "platform/math.h"
#include "platform/node.h"
#include "platform/routine.h"
#include "platform/ui/bindings.h"

namespace hokm {

class AudioSource;

class CameraFix : public Component {
 public:
  // How far the camera jumps each way, the number of jumps and the pause between them.
  static constexpr float kShakeReach = 0.15f;
  static constexpr int kShakeSteps = 10;
  static constexpr double kShakePause = 0.015;

  float fixedWidth = 6.8f;
  float currentWidth = 0;
  Vec3 firstPosition{};
  // Played when the shake ends, whatever the sound-effects setting.
  SceneLink<AudioSource> closingSound{"."};

  // Fits the main camera, and again after every change of the canvas's shape; the fitter takes
  // no frames.
  void Start() override;
  void Fit();
  // Impact sound, ten jumps around the resting place, back to rest, closing sound.
  Routine ShakeCamera();
};

}  // namespace hokm
