#include "table/fade_manager.h"

#include <cstdio>

#include "platform/clock.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/ui/widgets.h"

namespace hokm {

namespace {
FadeManager* g_instance = nullptr;
}

FadeManager* FadeManager::Instance() {
  return g_instance;
}

void FadeManager::Awake() {
  Device::Get().SetScreenNeverSleep(true);
  if (Image* o = Overlay()) o->setAlpha(1);
  newFadeIn = true;
  if (!g_instance) g_instance = this;
}

void FadeManager::OnDestroy() {
  if (g_instance == this) g_instance = nullptr;
}

void FadeManager::Start() {
  isInFadeIn = true;
  if (Image* o = Overlay()) {
    o->node().SetActive(true);
    o->setAlpha(1);
  }
}

void FadeManager::Update() {
  Image* o = Overlay();
  if (!o) return;
  if (isInFadeIn) {
    Engine::Get().HintNextFrame();
    if (newFadeIn) {
      // The first frame of a scene is often long (loading); it does not count.
      newFadeIn = false;
      return;
    }
    o->setAlpha(o->alpha() - kFixedTimeStep / fadeTime);
    if (o->alpha() < 0) {
      isInFadeIn = false;
      o->node().SetActive(false);
    }
  } else if (isInFadeOut) {
    Engine::Get().HintNextFrame();
    // Real frame time: a scene change never waits on the game's time scale.
    o->setAlpha(o->alpha() + Time::unscaledDeltaTime() / fadeTime);
    if (o->alpha() >= 1) {
      isInFadeOut = false;
      Engine::Get().LoadScene(nextScene);
    }
  }
}

void FadeManager::FadeToScene(const std::string& sceneName) {
  // Loading a scene that does not exist would tear this one down and build nothing.
  if (!Engine::Get().HasScene(sceneName)) {
    std::fprintf(stderr, "hokm: no scene '%s' to fade to\n", sceneName.c_str());
    return;
  }
  nextScene = sceneName;
  if (Image* o = Overlay()) o->node().SetActive(true);
  // A fade-in still running ends here, so the fade-out starts from the overlay's alpha now;
  // left running, it would switch the overlay off and the fade-out would not be seen.
  isInFadeIn = false;
  newFadeIn = false;
  isInFadeOut = true;
}

}  // namespace hokm
