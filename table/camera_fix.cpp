/*
 * Sizes the main camera to the canvas and shakes its own node on request. Fit records the resting
 * place the shake returns to, so it must run before ShakeCamera.
 */
#include "table/camera_fix.h"

#include "platform/audio.h"
#include "platform/camera.h"
#include "platform/canvas_shape.h"
#include "platform/random.h"
#include "table/sound_manager.h"

namespace hokm {

void CameraFix::Start() {
  Fit();
  CanvasSwitch().changed.Add(*this, [this] { Fit(); });
  setEnabled(false);
}

void CameraFix::Fit() {
  currentWidth = fixedWidth;
  firstPosition = node().position();
  // The orthographic size is half the height: 6.8 units at an aspect of 0.5 give 13.6 high, so
  // 6.8.
  if (Camera* cam = Camera::main()) cam->orthographicSize = currentWidth / Camera::aspect() * 0.5f;
}

Routine CameraFix::ShakeCamera() {
  if (SoundManager* s = SoundManager::Instance()) s->StartImpactSound();
  for (int i = 0; i < kShakeSteps; ++i) {
    const float dx = Random::Range(-kShakeReach, kShakeReach);
    const float dy = Random::Range(-kShakeReach, kShakeReach);
    // Measured from the resting place, so the jumps do not add up.
    node().setPosition({firstPosition.x + dx, firstPosition.y + dy, firstPosition.z});
    co_await WaitForSeconds{kShakePause};
  }
  node().setPosition(firstPosition);
  if (AudioSource* a = closingSound.Get(&node())) a->Play();
}

}  // namespace hokm
