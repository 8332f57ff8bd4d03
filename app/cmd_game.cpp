#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/commands.h"
#include "persistence/data_base_handler.h"
#include "platform/assets.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/scene_file.h"
#include "platform/sdl/sdl_window.h"
#include "table/screen_types.h"

namespace hokm {

namespace {

// Taken while the program loads, before main: the start for "time to the first frame".
const auto kProcessStart = std::chrono::steady_clock::now();

std::string ScenePath(const std::string& name) {
  return AssetDir() + "/scenes/" + name + ".json";
}

// Every assets/scenes/<Name>.json is a scene by that name.
void RegisterSceneFiles() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(AssetDir() + "/scenes", ec)) {
    if (entry.path().extension() != ".json") continue;
    const std::string name = entry.path().stem().string();
    Engine::Get().RegisterScene(name, [name](Engine& e) {
      SceneFileResult r = LoadSceneFile(ScenePath(name), e);
      if (!r.ok) std::fprintf(stderr, "hokm: %s\n", r.error.c_str());
    });
  }
}

}  // namespace

// The game window. Until the home screen exists the demo scene stands in for it.
int RunGame(const Options& options) {
  RegisterScreenServiceTypes();
  RegisterSceneFiles();
  std::string scene = options.scene.value_or(Engine::Get().HasScene("Home") ? "Home" : "Demo");
  if (!Engine::Get().HasScene(scene)) {
    std::fprintf(stderr, "hokm: no scene '%s' (looked for %s)\n", scene.c_str(),
                 ScenePath(scene).c_str());
    return 2;
  }
  Random::InitState(options.seed.value_or(
      static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count())));
  Time::setTargetFrameRate(40);
  std::unique_ptr<PrefStores> stores = PrefStores::Open(DataDir(options));
  DataBaseHandler db(*stores);

  WindowOptions w;
  w.width = options.width;
  w.height = options.height;
  w.maxFrames = options.frames;
  w.maxSeconds = options.seconds;
  w.stats = options.stats;
  w.started = kProcessStart;
  const int code = RunWindow(w, [&] { Engine::Get().LoadScene(scene); });
  stores->Save();
  return code;
}

}  // namespace hokm
