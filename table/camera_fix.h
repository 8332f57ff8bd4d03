#pragma once
// The table camera: it shows exactly `fixedWidth` world units across whatever the screen's
// shape, and shakes when a trump takes the lead of a trick.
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

  // Fits the main camera once and switches the fitter off.
  void Start() override;
  // Impact sound, ten jumps around the resting place, back to rest, closing sound.
  Routine ShakeCamera();
};

}  // namespace hokm
