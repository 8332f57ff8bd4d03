// One frame of the table screen in the window: the per-frame step (card motions, badges,
// panels, pictures) and the drawing through SDL's software renderer into windows of 540 x 960,
// 1080 x 1920 (portrait) and 1280 x 800, 1920 x 1080 (landscape), with all 52 cards sliding and
// turning at once, with a hand being played out, with the table at rest, and the step alone; and
// the home screen while the fortune wheel spins. Each reports the median and the 99th percentile
// of its frames, in wall time and in this thread's processor time. And the first frame: from no
// window to the table's first frame shown.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>

#include "ai/ai.h"
#include "home/fortune_wheel.h"
#include "home/home_types.h"
#include "home/main_menu.h"
#include "persistence/pref_keys.h"
#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/canvas_shape.h"
#include "platform/clock.h"
#include "platform/engine.h"
#include "platform/headless.h"
#include "platform/prefs.h"
#include "platform/random.h"
#include "platform/sdl/sdl_draw.h"
#include "platform/ui/rect_transform.h"
#include "rules/card_view.h"
#include "rules/game_manager.h"
#include "table/run_holders.h"
#include "table/table_types.h"

namespace {

// The tables measured here seat the computer players, as the program does.
[[maybe_unused]] const bool kComputerPlayers = (hokm::InstallComputerPlayers(), true);

using namespace hokm;
using Clock = std::chrono::steady_clock;

struct Size {
  int w, h;
};
constexpr Size kSizes[] = {{540, 960}, {1080, 1920}, {1280, 800}, {1920, 1080}};

// No display is needed: SDL draws into memory. The window's surface goes to the screen as it is,
// not through OpenGL, as the game's window asks.
void InitVideo() {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
}

// A window with the software renderer and the table scene settled at the human's turn (or the
// home screen), laid out for the window's shape as the game's window does.
class TableWindow {
 public:
  explicit TableWindow(Size size, bool play = true, const char* scene = "Game") {
    InitVideo();
    if (SDL_Init(SDL_INIT_VIDEO) != 0) return;
    TTF_Init();
    IMG_Init(IMG_INIT_PNG);
    win_ = SDL_CreateWindow("bench", 0, 0, size.w, size.h, SDL_WINDOW_HIDDEN);
    if (win_) ren_ = SDL_CreateRenderer(win_, -1, SDL_RENDERER_SOFTWARE);
    if (!ren_) {
      std::fprintf(stderr, "bench: no software renderer: %s\n", SDL_GetError());
      return;
    }
    draw_ = std::make_unique<SdlDraw>(ren_, AssetDir());
    stores_ = PrefStores::InMemory();
    stores_->Plain().SetInt(prefkeys::kAvalin, 1);
    DataBaseHolder::UseStores(stores_.get());
    Engine::Get().Reset();
    RegisterTableScenes();
    RegisterHomeTypes();
    Random::InitState(1);
    SetCanvasShape(CanvasShapeFor(size.w, size.h));
    Engine::Get().LoadScene(scene);
    if (std::string(scene) != "Game") {
      ok_ = true;
      return;
    }
    GameManager* gm = GameManager::Instance();
    if (!gm) return;
    if (!play) {
      ok_ = true;
      return;
    }
    HeadlessLoop::StepFrames(1);  // the table starts
    HeadlessLoop::RunUntil(
        [gm] {
          if (gm->IsHokmPanelShown()) gm->HokmButton(0);
          return gm->HumanMayAct();
        },
        3600);
    ok_ = gm->HumanMayAct();
  }
  ~TableWindow() {
    Engine::Get().Reset();
    SetCanvasShape(CanvasShape::Portrait);
    DataBaseHolder::UseStores(nullptr);
    draw_.reset();
    if (ren_) SDL_DestroyRenderer(ren_);
    if (win_) SDL_DestroyWindow(win_);
    IMG_Quit();
    TTF_Quit();
    SDL_Quit();
  }
  bool ok() const { return ok_; }

  // Every card slides somewhere over one second; half of them turn as well.
  void MoveAllCards() {
    GameManager& gm = *GameManager::Instance();
    for (int i = 0; i < kDeckSize; ++i) {
      CardView& v = *gm.views[static_cast<size_t>(i)];
      if (v.IsMoving()) continue;
      const Vec3 to{Random::Range(-3.0f, 3.0f), Random::Range(-5.0f, 5.0f), 0};
      if (i % 2)
        v.StartRoutine(v.RotateToShowAnimation(1.0f));
      else
        v.BeginSlide(to, Random::Range(0.4f, 1.2f), 1.0f, Random::Range(-40.0f, 40.0f));
    }
  }
  // One frame as the window runs it.
  void Frame(bool draw) {
    LayoutCanvases();
    Engine::Get().Step(1.0 / 40);
    LayoutCanvases();
    // Presenting is where the renderer's queued drawing is carried out.
    if (draw && draw_->Frame()) SDL_RenderPresent(ren_);
  }
  void Redraw() { draw_->ForceRedraw(); }
  DrawCacheFigures figures() const { return draw_ ? draw_->figures() : DrawCacheFigures{}; }
  void HideBackground() { Engine::Get().FindRoot("Background")->SetActive(false); }

 private:
  SDL_Window* win_ = nullptr;
  SDL_Renderer* ren_ = nullptr;
  std::unique_ptr<SdlDraw> draw_;
  std::unique_ptr<PrefStores> stores_;
  bool ok_ = false;
};

// The processor time of this thread, in milliseconds: on a busy machine a frame's wall time
// also counts the time others had the processor.
double CpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

void Report(benchmark::State& state, std::vector<double>& ms, std::vector<double> cpu = {}) {
  if (ms.empty()) return;
  std::sort(ms.begin(), ms.end());
  state.counters["median_ms"] = ms[ms.size() / 2];
  state.counters["p99_ms"] = ms[std::min(ms.size() - 1, ms.size() * 99 / 100)];
  if (cpu.empty()) return;
  std::sort(cpu.begin(), cpu.end());
  state.counters["cpu_median_ms"] = cpu[cpu.size() / 2];
  state.counters["cpu_p99_ms"] = cpu[std::min(cpu.size() - 1, cpu.size() * 99 / 100)];
}

Size SizeOf(const benchmark::State& state) {
  return kSizes[state.range(0)];
}

void EverySize(benchmark::internal::Benchmark* b) {
  for (int i = 0; i < 4; ++i) b->Arg(i);
}

template <class Body>
void Frames(benchmark::State& state, Body body) {
  TableWindow w(SizeOf(state));
  state.SetLabel(std::to_string(SizeOf(state).w) + "x" + std::to_string(SizeOf(state).h));
  if (!w.ok()) {
    state.SkipWithError("no software renderer or no table");
    return;
  }
  std::vector<double> ms, cpu;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const double c0 = CpuMs();
    body(w);
    cpu.push_back(CpuMs() - c0);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  Report(state, ms, cpu);
  // What the caches did: files read again and copies scaled again cost frames.
  const DrawCacheFigures f = w.figures();
  state.counters["reads"] = static_cast<double>(f.pictureReads);
  state.counters["copies"] = static_cast<double>(f.copiesMade);
  state.counters["cache_MB"] =
      static_cast<double>(f.pictureBytesPeak + f.copyBytesPeak) / (1 << 20);
}

void BM_TableFrame_AllCardsMoving(benchmark::State& state) {
  Frames(state, [](TableWindow& w) {
    w.MoveAllCards();
    w.Frame(true);
  });
}
BENCHMARK(BM_TableFrame_AllCardsMoving)
    ->Apply(EverySize)
    ->Iterations(400)
    ->Unit(benchmark::kMillisecond);

// Nothing moves: the frame is built and found the same as the last one drawn.
void BM_TableFrame_AtRest(benchmark::State& state) {
  Frames(state, [](TableWindow& w) { w.Frame(true); });
}
BENCHMARK(BM_TableFrame_AtRest)->Apply(EverySize)->Iterations(400)->Unit(benchmark::kMillisecond);

// A full redraw of the table at rest: what any frame with one thing moving costs.
void BM_TableFrame_Redrawn(benchmark::State& state) {
  Frames(state, [](TableWindow& w) {
    w.Redraw();
    w.Frame(true);
  });
}
BENCHMARK(BM_TableFrame_Redrawn)->Apply(EverySize)->Iterations(400)->Unit(benchmark::kMillisecond);

// The same without the table's background picture, which is scaled to the window each frame.
void BM_TableFrame_RedrawnWithoutBackground(benchmark::State& state) {
  bool hidden = false;
  Frames(state, [&hidden](TableWindow& w) {
    if (!hidden) w.HideBackground();
    hidden = true;
    w.Redraw();
    w.Frame(true);
  });
}
BENCHMARK(BM_TableFrame_RedrawnWithoutBackground)
    ->Apply(EverySize)
    ->Iterations(400)
    ->Unit(benchmark::kMillisecond);

// A hand played out by the computer for every seat, as the window shows it: the trick's cards
// slide in and turn, the trick is collected, the hand fan closes up, texts change.
void BM_TableFrame_Playing(benchmark::State& state) {
  Frames(state, [](TableWindow& w) {
    GameManager& gm = *GameManager::Instance();
    if (gm.IsHokmPanelShown()) gm.HokmButton(0);
    if (gm.HumanMayAct()) gm.RandomSelect(0);
    w.Frame(true);
  });
}
BENCHMARK(BM_TableFrame_Playing)->Apply(EverySize)->Iterations(1200)->Unit(benchmark::kMillisecond);

// The home screen with the fortune wheel open, spinning: four seconds of frames from the spin.
void BM_WheelFrame_Spinning(benchmark::State& state) {
  TableWindow w(SizeOf(state), false, "Home");
  state.SetLabel(std::to_string(SizeOf(state).w) + "x" + std::to_string(SizeOf(state).h));
  MainMenu* menu = nullptr;
  for (int i = 0; i < 40 && !menu; ++i) {
    w.Frame(true);
    menu = MainMenu::Instance();
  }
  FortuneWheelManager* wheel = menu ? menu->wheelmanager.Get(&menu->node()) : nullptr;
  if (!w.ok() || !wheel) {
    state.SkipWithError("no home screen or no wheel");
    return;
  }
  menu->showSpin();
  for (int i = 0; i < 60; ++i) w.Frame(true);  // the dialog slides in
  std::vector<double> ms, cpu;
  for (auto _ : state) {
    // A spin ended: the wheel is reset and spun again.
    if (!wheel->_isStarted) {
      wheel->onResetWheels();
      wheel->CanTurn();
      wheel->startspin();
    }
    const auto t0 = Clock::now();
    const double c0 = CpuMs();
    w.Frame(true);
    cpu.push_back(CpuMs() - c0);
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
  }
  Report(state, ms, cpu);
}
BENCHMARK(BM_WheelFrame_Spinning)->Apply(EverySize)->Iterations(320)->Unit(benchmark::kMillisecond);

// The per-frame step alone, all cards moving.
void BM_TableStep_AllCardsMoving(benchmark::State& state) {
  Frames(state, [](TableWindow& w) {
    w.MoveAllCards();
    w.Frame(false);
  });
}
BENCHMARK(BM_TableStep_AllCardsMoving)
    ->Apply(EverySize)
    ->Iterations(400)
    ->Unit(benchmark::kMillisecond);

// From no window to the table's first frame presented: the window and renderer, the scene, the
// first step, the pictures and texts loaded and drawn.
void BM_FirstFrame(benchmark::State& state) {
  std::vector<double> ms;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    {
      TableWindow w(SizeOf(state), false);
      if (!w.ok()) {
        state.SkipWithError("no software renderer or no table");
        return;
      }
      w.Frame(true);
      ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    }
  }
  state.SetLabel(std::to_string(SizeOf(state).w) + "x" + std::to_string(SizeOf(state).h));
  Report(state, ms);
}
BENCHMARK(BM_FirstFrame)->Apply(EverySize)->Iterations(20)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
