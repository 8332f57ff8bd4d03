#pragma once
// The full-screen overlay of a scene: opaque when the scene starts, it fades in (clears) over a
// fixed number of frames, and fades out to opaque before the next scene is loaded.
#include <string>

#include "platform/node.h"
#include "platform/ui/bindings.h"

namespace hokm {

class Image;

class FadeManager : public Component {
 public:
  // The step the fade-in advances by each frame, in seconds: it lasts frames, not time.
  static constexpr float kFixedTimeStep = 0.02f;

  // The live fade manager registered first; null when none lives.
  static FadeManager* Instance();

  SceneLink<Image> screen;  // the overlay; its alpha is the fade
  float fadeTime = 0.25f;
  std::string nextScene;
  bool isInFadeIn = false;
  bool isInFadeOut = false;
  bool newFadeIn = true;

  // Fades out, then loads the named scene.
  void FadeToScene(const std::string& sceneName);

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  Image* Overlay() { return screen.Get(&node()); }
};

}  // namespace hokm
