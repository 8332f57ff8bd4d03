#include "platform/sdl/sdl_window.h"

#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <time.h>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <thread>
#include <vector>

#include "platform/assets.h"
#include "platform/audio.h"
#include "platform/canvas_shape.h"
#include "platform/clock.h"
#include "platform/device.h"
#include "platform/engine.h"
#include "platform/main_thread.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_draw.h"
#include "platform/ui/pointer.h"
#include "platform/ui/rect_transform.h"
#ifdef __EMSCRIPTEN__
#include "platform/web/web_page.h"
#endif

namespace hokm {

namespace {

// A frame may not advance the clocks by more than this, so a stall (a dragged window, a
// debugger) does not make everything jump.
constexpr double kMaxFrameSeconds = 0.25;
// After this many frames in a row that drew nothing, took no input, resumed no routine and were
// asked for by nothing, the loop rests until the next wake-up or event: a few, so that what
// reacts a frame late (an update reading what a routine or another thread left, a script's look
// at the screen) still gets its frames.
constexpr int kQuietFramesBeforeRest = 4;

// The event that wakes a resting loop when another thread hands the main thread work.
Uint32 wakeEvent = 0;
void WakeLoop() {
  SDL_Event e{};
  e.type = wakeEvent;
  SDL_PushEvent(&e);
}

// The desktop's device services, done through SDL. RunWindow installs it before the scene starts
// and removes it after the loop.
class SdlDevice : public DesktopDevice {
 public:
  // SDL hands the address to the desktop's opener as one argument; the scheme check comes first.
  bool OpenURL(const std::string& url) override {
    if (!IsOpenableURL(url)) return false;
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    // Reached only when SDL could not open an address that passed the check.
    return DesktopDevice::OpenURL(url);
  }
  // A desktop has no share sheet: the text goes to the clipboard.
  bool ShareText(const std::string&, const std::string& text) override {
    return SDL_SetClipboardText(text.c_str()) == 0;
  }
  void SetScreenNeverSleep(bool never) override {
    if (never)
      SDL_DisableScreenSaver();
    else
      SDL_EnableScreenSaver();
  }
};

// Processor time used by all threads of the process; sleeping adds nothing to it.
double CpuSeconds() {
  timespec ts{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) * 1e-9;
}

// Takes the nearest sample, without interpolating. It works on a copy, since sorting would lose
// the frame order. With 5 samples the median is index 2, with 4 it is also index 2, the upper of
// the middle pair; with 101 samples p99 is index 99. No samples give 0.
double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t i =
      std::min(v.size() - 1, static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5));
  return v[i];
}

struct Stats {
  std::vector<double> frame, cpu, work;
  double firstFrame = -1;
  std::string renderer;
  long drawn = 0, rests = 0;
  double restSeconds = 0, wallSeconds = 0, cpuSeconds = 0;
  DrawCacheFigures caches;
  void Print() const {
    std::printf("renderer: %s\n", renderer.c_str());
    std::printf("frames: %zu, drawn %ld\n", work.size(), drawn);
    std::printf("rests: %ld, %.1f s of %.1f s\n", rests, restSeconds, wallSeconds);
    std::printf("cpu of a core %%: %.2f\n", wallSeconds > 0 ? cpuSeconds / wallSeconds * 100 : 0.0);
    // From one frame to the next, rests left out.
    std::printf("frame time ms: median %.2f, p99 %.2f\n", Percentile(frame, 0.5) * 1e3,
                Percentile(frame, 0.99) * 1e3);
    std::printf("cpu per frame ms: median %.2f, p99 %.2f\n", Percentile(cpu, 0.5) * 1e3,
                Percentile(cpu, 0.99) * 1e3);
    std::printf("work per frame ms: median %.2f, p99 %.2f\n", Percentile(work, 0.5) * 1e3,
                Percentile(work, 0.99) * 1e3);
    std::printf("first frame ms: %.1f\n", firstFrame * 1e3);
    auto mb = [](size_t b) { return static_cast<double>(b) / (1 << 20); };
    std::printf("pictures: %zu, %.1f MB (peak %.1f, bound %.0f)\n", caches.pictures,
                mb(caches.pictureBytes), mb(caches.pictureBytesPeak), mb(caches.pictureBound));
    std::printf("scaled copies: %zu, %.1f MB (peak %.1f, bound %.0f)\n", caches.copies,
                mb(caches.copyBytes), mb(caches.copyBytesPeak), mb(caches.copyBound));
    std::printf("pictures read: %llu, copies made: %llu\n",
                static_cast<unsigned long long>(caches.pictureReads),
                static_cast<unsigned long long>(caches.copiesMade));
    std::printf("text blocks: %zu, %.1f MB; fonts open: %zu (opened %llu times)\n", caches.texts,
                mb(caches.textBytes), caches.fonts,
                static_cast<unsigned long long>(caches.fontOpens));
    std::fflush(stdout);
  }
};

// Maps finger ids (64-bit, arbitrary) to small pointer numbers.
class Fingers {
 public:
  // A finger keeps its number until Release; a new one takes the lowest number free. With 0 and 1
  // down, lifting 0 lets the next finger be 0 while 1 stays as it is.
  int Id(SDL_FingerID f) {
    auto it = ids_.find(f);
    if (it != ids_.end()) return it->second;
    int n = 0;
    while (Used(n)) ++n;
    ids_[f] = n;
    return n;
  }
  void Release(SDL_FingerID f) { ids_.erase(f); }

 private:
  bool Used(int n) const {
    for (auto& [f, id] : ids_)
      if (id == n) return true;
    return false;
  }
  std::map<SDL_FingerID, int> ids_;
};

// Returns false, leaving out untouched, for a key the program does not use.
bool MapKey(SDL_Keycode k, Key& out) {
  switch (k) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK:
      out = Key::Back;
      return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      out = Key::Enter;
      return true;
    case SDLK_LEFT:
      out = Key::Left;
      return true;
    case SDLK_RIGHT:
      out = Key::Right;
      return true;
    case SDLK_UP:
      out = Key::Up;
      return true;
    case SDLK_DOWN:
      out = Key::Down;
      return true;
    case SDLK_SPACE:
      out = Key::Space;
      return true;
    case SDLK_PAGEUP:
      out = Key::PageUp;
      return true;
    case SDLK_PAGEDOWN:
      out = Key::PageDown;
      return true;
    case SDLK_l:
      out = Key::L;
      return true;
    default:
      // SDL numbers these keys in a row, and the Key values from Digit1 must run in a row too:
      // SDLK_3 becomes Digit1 + 2.
      if (k >= SDLK_1 && k <= SDLK_7) {
        out = static_cast<Key>(static_cast<int>(Key::Digit1) + (k - SDLK_1));
        return true;
      }
      if (k >= SDLK_KP_1 && k <= SDLK_KP_7) {
        out = static_cast<Key>(static_cast<int>(Key::Digit1) + (k - SDLK_KP_1));
        return true;
      }
      return false;
  }
}

class Loop {
 public:
  Loop(SDL_Window* w, SDL_Renderer* r, SdlDraw& draw) : win_(w), ren_(r), draw_(draw) {}

  // Window points to canvas units (the renderer's output may have more pixels than points).
  Vec2 ToCanvas(float x, float y) const {
    // Sizes are asked for on each call, so a resize takes effect at once. A window 540 points wide
    // with 1080 pixels of output gives a factor of 2, so x = 100 becomes pixel 200 before the
    // viewport maps it to the canvas. The lower limit of 1 avoids dividing by zero.
    int ww = 1, wh = 1, ow = 1, oh = 1;
    SDL_GetWindowSize(win_, &ww, &wh);
    SDL_GetRendererOutputSize(ren_, &ow, &oh);
    const float sx = static_cast<float>(ow) / static_cast<float>(std::max(ww, 1));
    const float sy = static_cast<float>(oh) / static_cast<float>(std::max(wh, 1));
    return FitDesignArea(ow, oh).ToCanvas(x * sx, y * sy);
  }

  // The canvas follows the window's shape: the one place that tells the game about the window.
  void FitCanvas() {
    int ow = 1, oh = 1;
    SDL_GetRendererOutputSize(ren_, &ow, &oh);
    SetCanvasShape(CanvasShapeFor(ow, oh));
  }

  // Leaving full screen puts the window back as it was: not every window manager (or none at
  // all) restores it.
  void ToggleFullScreen() {
    if (!IsFullScreen()) {
      // Saved before the switch; afterwards SDL would report the full screen's own place and size.
      SDL_GetWindowPosition(win_, &windowed_.x, &windowed_.y);
      SDL_GetWindowSize(win_, &windowed_.w, &windowed_.h);
      SDL_SetWindowFullscreen(win_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    } else {
      SDL_SetWindowFullscreen(win_, 0);
      SDL_SetWindowSize(win_, windowed_.w, windowed_.h);
      SDL_SetWindowPosition(win_, windowed_.x, windowed_.y);
    }
    draw_.ForceRedraw();
  }
  bool IsFullScreen() const {
    // The desktop flag includes the bit of plain full screen, so this is true for either kind.
    return (SDL_GetWindowFlags(win_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  }
  // The window's place and size out of full screen.
  SDL_Rect Windowed() const {
    // Holds what ToggleFullScreen saved on the way in.
    if (IsFullScreen()) return windowed_;
    SDL_Rect r{};
    SDL_GetWindowPosition(win_, &r.x, &r.y);
    SDL_GetWindowSize(win_, &r.w, &r.h);
    return r;
  }

  // Hands the waiting events to the game; returns how many there were.
  int Pump() {
    PointerInput& in = PointerInput::Get();
    SDL_Event e;
    int count = 0;
    while (SDL_PollEvent(&e)) {
      ++count;
      switch (e.type) {
        case SDL_QUIT:
          Device::Get().Quit();
          break;
        case SDL_KEYDOWN:
        case SDL_KEYUP: {
          if (e.type == SDL_KEYDOWN && e.key.keysym.sym == SDLK_F11 && !e.key.repeat) {
            ToggleFullScreen();
            break;
          }
          Key k;
          if (!MapKey(e.key.keysym.sym, k)) break;
          if (e.type == SDL_KEYUP)
            in.KeyUp(k);
          else if (!e.key.repeat)
            in.KeyDown(k);
          break;
        }
        case SDL_MOUSEBUTTONDOWN:
          if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            in.PointerDown(kMousePointer, ToCanvas(static_cast<float>(e.button.x),
                                                   static_cast<float>(e.button.y)));
          break;
        case SDL_MOUSEMOTION:
          if (e.motion.which != SDL_TOUCH_MOUSEID && (e.motion.state & SDL_BUTTON_LMASK))
            in.PointerMove(kMousePointer, ToCanvas(static_cast<float>(e.motion.x),
                                                   static_cast<float>(e.motion.y)));
          break;
        case SDL_MOUSEBUTTONUP:
          if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
            in.PointerUp(kMousePointer,
                         ToCanvas(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
          break;
        case SDL_MOUSEWHEEL: {
          int mx = 0, my = 0;
          SDL_GetMouseState(&mx, &my);
          in.Scroll(ToCanvas(static_cast<float>(mx), static_cast<float>(my)),
                    {e.wheel.preciseX, e.wheel.preciseY});
          break;
        }
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
          int ww = 1, wh = 1;
          SDL_GetWindowSize(win_, &ww, &wh);
          const Vec2 p =
              ToCanvas(e.tfinger.x * static_cast<float>(ww), e.tfinger.y * static_cast<float>(wh));
          const int id = fingers_.Id(e.tfinger.fingerId);
          if (e.type == SDL_FINGERDOWN) in.PointerDown(id, p);
          if (e.type == SDL_FINGERMOTION) in.PointerMove(id, p);
          if (e.type == SDL_FINGERUP) {
            in.PointerUp(id, p);
            fingers_.Release(e.tfinger.fingerId);
          }
          break;
        }
        case SDL_WINDOWEVENT:
          if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) in.ReleaseAll();
          if (e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) FitCanvas();
          if (e.window.event == SDL_WINDOWEVENT_EXPOSED ||
              e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
              e.window.event == SDL_WINDOWEVENT_RESTORED)
            draw_.ForceRedraw();
          break;
        default:
          break;
      }
    }
    return count;
  }

 private:
  SDL_Window* win_;
  SDL_Renderer* ren_;
  SdlDraw& draw_;
  Fingers fingers_;
  SDL_Rect windowed_{};
};

void InitialSize(const WindowOptions& o, int& w, int& h) {
  w = o.width, h = o.height;
  if (w > 0 && h > 0) return;
#ifdef __EMSCRIPTEN__
  WebWindowSize(w, h);  // the canvas fills the page, and follows it
  if (w > 0 && h > 0) return;
#endif
  SDL_Rect usable{0, 0, 540, 960};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) usable = {0, 0, 540, 960};
  // A phone's shape, as tall as the display comfortably allows.
  h = std::clamp(static_cast<int>(usable.h * 0.9), 320, static_cast<int>(kPortraitDesign.y));
  w = static_cast<int>(static_cast<float>(h) * kPortraitDesign.x / kPortraitDesign.y);
}

// A remembered place is used only while a display still shows the window's top-left part.
bool OnSomeDisplay(int x, int y, int w, int h) {
  for (int i = 0; i < SDL_GetNumVideoDisplays(); ++i) {
    SDL_Rect b{};
    if (SDL_GetDisplayBounds(i, &b) != 0) continue;
    // The corner is at most 100 by 100 and must lie wholly on one display. With a single display
    // 1920 wide at 0, a window 540 wide at x = 1850 shows only 70 of it and is refused.
    const SDL_Rect corner{x, y, std::min(w, 100), std::min(h, 100)};
    SDL_Rect seen{};
    if (SDL_IntersectRect(&b, &corner, &seen) && seen.w == corner.w && seen.h == corner.h)
      return true;
  }
  return false;
}

// Picks the video driver from the display the session has. Without one SDL would fall back to
// drawing off screen, which is no window at all; asked for by name (SDL_VIDEODRIVER) it is fine.
bool ChooseVideoDriver() {
#ifdef __EMSCRIPTEN__
  // The page's canvas. The frame loop gives the browser its turn itself, once a frame; SDL's own
  // pauses (in its present and its delay) could not unwind the calls through pointers above them.
  SDL_SetHint(SDL_HINT_EMSCRIPTEN_ASYNCIFY, "0");
  return true;
#endif
  const char* asked = std::getenv("SDL_VIDEODRIVER");
  if (asked && *asked) return true;
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  const char* x11 = std::getenv("DISPLAY");
  const bool hasWayland = wayland && *wayland, hasX11 = x11 && *x11;
  if (!hasWayland && !hasX11) return false;
  SDL_SetHint(SDL_HINT_VIDEODRIVER, hasWayland ? (hasX11 ? "wayland,x11" : "wayland") : "x11");
  return true;
}

#ifdef __EMSCRIPTEN__
// The canvas fills the browser window: a new size or a turned phone resizes it, and SDL reports
// the change as a desktop window's.
void FollowPage(SDL_Window* win) {
  int pw = 0, ph = 0, w = 0, h = 0;
  WebWindowSize(pw, ph);
  SDL_GetWindowSize(win, &w, &h);
  if (pw > 0 && ph > 0 && (pw != w || ph != h)) SDL_SetWindowSize(win, pw, ph);
}
#endif

}  // namespace

int RunWindow(const WindowOptions& o, const std::function<void()>& startScene) {
#if defined(__GLIBC__)
  // Pictures come and go in blocks of a megabyte and more. The allocator would otherwise raise
  // its threshold for mapping blocks of their own past such sizes on the first free, keep later
  // ones in its heap, and hold on to the pages they leave.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
  if (!ChooseVideoDriver()) {
    std::fprintf(stderr, "hokm: cannot open a window: no display (DISPLAY is not set)\n");
    return 1;
  }
  if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    const char* display = std::getenv("DISPLAY");
    std::fprintf(stderr, "hokm: cannot open a window: %s (DISPLAY=%s)\n", SDL_GetError(),
                 display ? display : "");
    return 1;
  }
  int w = 0, h = 0;
  InitialSize(o, w, h);
  const bool placed = o.hasPlace && OnSomeDisplay(o.placeX, o.placeY, w, h);
  SDL_Window* win = SDL_CreateWindow(o.title.c_str(),
                                     placed ? o.placeX : static_cast<int>(SDL_WINDOWPOS_CENTERED),
                                     placed ? o.placeY : static_cast<int>(SDL_WINDOWPOS_CENTERED),
                                     w, h, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!win) {
    std::fprintf(stderr, "hokm: cannot open a window: %s\n", SDL_GetError());
    SDL_Quit();
    return 1;
  }
  SDL_SetWindowMinimumSize(win, 180, 320);
  // The software renderer's window surface goes straight to the screen, not through OpenGL.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_Renderer* ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_ACCELERATED);
  if (!ren) ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
  if (!ren) {
    std::fprintf(stderr, "hokm: cannot draw in the window: %s\n", SDL_GetError());
    SDL_DestroyWindow(win);
    SDL_Quit();
    return 1;
  }
  Stats stats;
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(ren, &info);
  stats.renderer = info.name ? info.name : "?";
  if (TTF_Init() != 0) std::fprintf(stderr, "hokm: no text: %s\n", TTF_GetError());
  IMG_Init(IMG_INIT_PNG);
  SDL_DisableScreenSaver();

  const std::string assets = AssetDir();
  if (auto audio = MixerAudio::Open(assets + "/sounds")) AudioBackend::Install(std::move(audio));
  Device::Install(std::make_unique<SdlDevice>());
  {
    SdlDraw draw(ren, assets);
    Loop loop(win, ren, draw);
    Engine& engine = Engine::Get();
    loop.FitCanvas();
    startScene();
    using Clock = std::chrono::steady_clock;
    auto last = Clock::now();
    double cpuLast = CpuSeconds();
    const double cpuBegin = cpuLast;
    long frames = 0;
    const auto begin = Clock::now();
    // A run of a given number of frames runs every one of them.
    const bool mayRest = o.maxFrames <= 0;
    wakeEvent = SDL_RegisterEvents(1);
    if (wakeEvent != static_cast<Uint32>(-1)) MainThreadQueue::SetWakeHook(WakeLoop);
    int quiet = 0;
    // The wait the last rest was planned for (real seconds; kNever: until an event), or none.
    double rested = -1;
    while (!engine.quitRequested()) {
      const auto frameStart = Clock::now();
      LayoutCanvases();
#ifdef __EMSCRIPTEN__
      FollowPage(win);
#endif
      const int events = loop.Pump();
      if (engine.quitRequested()) break;
      const double dt = std::chrono::duration<double>(frameStart - last).count();
      if (frames > 0) {
        if (rested < 0) stats.frame.push_back(dt);
        const double cpu = CpuSeconds();
        stats.cpu.push_back(cpu - cpuLast);
        cpuLast = cpu;
      }
      last = frameStart;
      // After a rest the clocks take all the time that passed, as the rest ended at the next
      // wake-up or earlier; only a stall beyond it is cut, as between frames.
      const double cap = kMaxFrameSeconds + (rested > 0 && rested != kNever ? rested : 0);
      const uint64_t resumes = Scheduler::Main().resumes();
      engine.Step(frames == 0 ? 0.0 : std::min(dt, cap));
      PointerInput::Get().EndFrame();
      LayoutCanvases();
      // An unchanged frame is neither drawn nor presented: the window keeps showing it.
      const bool drew = draw.Frame();
      if (drew) {
        SDL_RenderPresent(ren);
        ++stats.drawn;
      }
      const auto done = Clock::now();
      stats.work.push_back(std::chrono::duration<double>(done - frameStart).count());
      if (frames == 0) stats.firstFrame = std::chrono::duration<double>(done - o.started).count();
      ++frames;
      if (o.maxFrames > 0 && frames >= o.maxFrames) break;
      const double ran = std::chrono::duration<double>(done - begin).count();
      if (o.maxSeconds > 0 && ran >= o.maxSeconds) break;
      rested = -1;
#ifdef __EMSCRIPTEN__
      // The browser paces the frames; the page never sleeps in a wait of its own.
      (void)events, (void)mayRest, (void)quiet, (void)resumes, (void)kQuietFramesBeforeRest;
      WebNextFrame();
#else
      const auto period = std::chrono::duration<double>(1.0 / Time::targetFrameRate());
      // Nothing moves and nothing is due before the next frame: after a few such frames the
      // loop sleeps until the next wake-up, or until an event (input, the window, another
      // thread's work) comes first.
      const double rest = engine.SecondsToRest();
      const bool busy =
          drew || events > 0 || Scheduler::Main().resumes() != resumes || rest <= period.count();
      quiet = busy ? 0 : quiet + 1;
      if (mayRest && quiet >= kQuietFramesBeforeRest) {
        double wait = rest;
        if (o.maxSeconds > 0) wait = std::min(wait, o.maxSeconds - ran);
        const auto restStart = Clock::now();
        if (wait == kNever) {
          SDL_WaitEvent(nullptr);
        } else {
          // Whole milliseconds, rounded up: waking early would only cost another rest.
          const double ms = std::ceil(std::max(wait, 0.0) * 1e3);
          SDL_WaitEventTimeout(nullptr, static_cast<int>(std::min(ms, 1e9)));
        }
        rested = wait;
        ++stats.rests;
        stats.restSeconds += std::chrono::duration<double>(Clock::now() - restStart).count();
        continue;
      }
      std::this_thread::sleep_until(frameStart +
                                    std::chrono::duration_cast<Clock::duration>(period));
#endif
    }
    MainThreadQueue::SetWakeHook(nullptr);
    stats.wallSeconds = std::chrono::duration<double>(Clock::now() - begin).count();
    stats.cpuSeconds = CpuSeconds() - cpuBegin;
    stats.caches = draw.figures();
    if (o.onClose) {
      const SDL_Rect r = loop.Windowed();
      o.onClose(r.x, r.y, r.w, r.h);
    }
    // Everything that holds voices or textures goes while the devices are still open.
    engine.Reset();
    PointerInput::Get().CancelAll();
  }
  AudioBackend::Install(nullptr);
  Device::Install(nullptr);
  if (o.stats) stats.Print();
  IMG_Quit();
  TTF_Quit();
  SDL_DestroyRenderer(ren);
  SDL_DestroyWindow(win);
  SDL_Quit();
  return 0;
}

}  // namespace hokm
