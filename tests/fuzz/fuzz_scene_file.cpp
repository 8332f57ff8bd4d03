// links: hokm_platform
// The scene-file reader on any text: it reports or builds, never crashes, and what it builds is
// torn down cleanly.
#include <cstdint>
#include <string>

#include "platform/engine.h"
#include "platform/scene_file.h"
#include "platform/ui/ui_types.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = [] {
    hokm::RegisterUiComponentTypes();
    return true;
  }();
  (void)registered;
  hokm::Engine& engine = hokm::Engine::Get();
  const std::string text(reinterpret_cast<const char*>(data), size);
  hokm::SceneFileResult r = hokm::LoadSceneText(text, "fuzz.json", engine);
  if (!r.ok && r.error.empty()) __builtin_trap();  // a refusal always says why
  if (r.ok) engine.Step(1.0 / 40);                 // the built components wake and start
  engine.Reset();
  return 0;
}
