#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>

#include "app/commands.h"
#include "app/output_files.h"
#include "app/window_module.h"
#include "home/adverts.h"
#include "home/home_types.h"
#include "persistence/data_base_handler.h"
#include "persistence/pref_keys.h"
#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/scene_file.h"
#include "platform/window_options.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/web_page.h"
#endif
#include "services/desktop_services.h"
#include "table/keyboard_play.h"
#include "table/run_holders.h"
#include "table/table_types.h"
#include "table/ui_dump.h"

namespace hokm {

namespace {

// Taken while the program loads, before main: the start for "time to the first frame".
const auto kProcessStart = std::chrono::steady_clock::now();

std::string ScenePath(const std::string& name) {
  return AssetDir() + "/scenes/" + name + ".json";
}

// Every other assets/scenes/<Name>.json, one that no scene lays already, is a scene by that name.
void RegisterSceneFiles() {
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(AssetDir() + "/scenes", ec)) {
    if (entry.path().extension() != ".json") continue;
    const std::string name = entry.path().stem().string();
    if (Engine::Get().HasScene(name) || IsSceneFileUsed(ScenePath(name))) continue;
    AddSceneFile(name, ScenePath(name));
  }
}

// The settings given on the command line, stored as the settings screen stores them.
void StoreSettings(const Options& options, PrefStores& stores) {
  if (!options.tapToPlay && !options.speed && !options.lang) return;
  DataBaseHandler db(stores);
  if (options.tapToPlay) db.setCLICK(*options.tapToPlay);
  if (options.speed) db.setSpeed(*options.speed);
  if (options.lang) {
    db.Prefs().SetInt(prefkeys::kLang, *options.lang);
    // The first-launch choice of language would otherwise overrule it.
    db.Prefs().SetInt(prefkeys::kAvalin, 1);
    db.Prefs().Save();
  }
}

// Without --size the window opens where and as large as it last closed, and is remembered again.
void RememberWindow(const Options& options, PlainPrefs& plain, WindowOptions& w) {
  namespace pk = prefkeys;
  if (options.width <= 0 && plain.HasKey(pk::kWindowWidth) && plain.HasKey(pk::kWindowHeight)) {
    const int width = plain.GetInt(pk::kWindowWidth), height = plain.GetInt(pk::kWindowHeight);
    // A stored size outside what a window can be is not used.
    if (width >= 180 && height >= 180 && width <= 16384 && height <= 16384) {
      w.width = width;
      w.height = height;
      if (plain.HasKey(pk::kWindowX) && plain.HasKey(pk::kWindowY)) {
        w.hasPlace = true;
        w.placeX = plain.GetInt(pk::kWindowX);
        w.placeY = plain.GetInt(pk::kWindowY);
      }
    }
  }
  w.onClose = [&plain](int x, int y, int width, int height) {
    plain.SetInt(pk::kWindowX, x);
    plain.SetInt(pk::kWindowY, y);
    plain.SetInt(pk::kWindowWidth, width);
    plain.SetInt(pk::kWindowHeight, height);
    plain.Save();
  };
}

}  // namespace

// The game window, opening on the home scene.
int RunGame(const Options& options) {
  RegisterTableScenes();
  RegisterHomeTypes();
  RegisterSceneFiles();
  std::string scene = options.scene.value_or("Home");
  if (!Engine::Get().HasScene(scene)) {
    std::fprintf(stderr, "hokm: no scene '%s' (looked for %s)\n", scene.c_str(),
                 ScenePath(scene).c_str());
    return 2;
  }
  if (!options.uiDump.empty()) {
    const OutputCheck check =
        CheckOutputFile("--ui-dump", options.uiDump, DataDir(options), OutputWrite::Replaced);
    if (check.exitCode != 0) {
      std::fprintf(stderr, "hokm: %s\n", check.error.c_str());
      return check.exitCode;
    }
  }
  // Before anything stored is opened: without the module there is no window to run.
  std::string moduleError;
  const ModuleApi* module = LoadWindowModule(moduleError);
  if (!module) {
    std::fprintf(stderr, "hokm: %s\n", moduleError.c_str());
    return 1;
  }
  Random::InitState(options.seed.value_or(
      static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count())));
  std::unique_ptr<PrefStores> stores = PrefStores::Open(DataDir(options));
  if (!stores) return 1;  // another process has the folder; it has been said
  StoreSettings(options, *stores);
  DesktopServicesOptions services;
  services.stores = stores.get();
  services.advertWords = options.ads;
  services.configUrl = options.configUrl;
  services.newHttpClient = [] { return NewModuleHttpClient(); };
  std::string servicesError;
  if (!InstallDesktopServices(services, servicesError)) {
    std::fprintf(stderr, "hokm: %s\n", servicesError.c_str());
    return 2;
  }
  ConnectUpdatePrompt();
  // The store facade is made over these stores by the first home scene and lives for the run.
  DataBaseHolder::UseStores(stores.get());

  WindowOptions w;
  w.width = options.width;
  w.height = options.height;
  w.maxFrames = options.frames;
  w.maxSeconds = options.seconds;
  w.stats = options.stats;
  w.started = kProcessStart;
  RememberWindow(options, stores->Plain(), w);
#ifdef __EMSCRIPTEN__
  // A plain call in the page: the frame loop's wait unwinds through the calls on its way down,
  // and only direct calls are rewritten for that.
  (void)module;
  constexpr auto runWindow = &RunWindow;
#else
  const auto runWindow = module->runWindow;
#endif
  const int code = runWindow(w, [&] {
    if (!options.uiDump.empty()) {
      Node& dump = Engine::Get().CreateRoot("UiDump");
      dump.AddComponent<UiDump>(options.uiDump);
      Engine::Get().DontDestroyOnLoad(dump);
    }
    Node& keys = Engine::Get().CreateRoot("Keyboard");
    keys.AddComponent<KeyboardPlay>();
    Engine::Get().DontDestroyOnLoad(keys);
    Engine::Get().LoadScene(scene);
  });
  UninstallDesktopServices();
  DataBaseHolder::UseStores(nullptr);
  stores->Save();
#ifdef __EMSCRIPTEN__
  WebGameEnded();  // the page says so instead of keeping the last picture
#endif
  return code == 0 && UiDump::AnyWriteFailed() ? 1 : code;
}

}  // namespace hokm
