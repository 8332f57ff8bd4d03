#pragma once
// A hidden window drawn by SDL's software renderer, as the program's window draws on a machine
// without a GPU, with the program's drawing over it. Needs SDL's video started (offscreen).
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <stdlib.h>

#include <memory>

#include "platform/assets.h"
#include "platform/sdl/sdl_draw.h"

namespace hokm {

// SDL's video without a display, with fonts and pictures, for the length of a test.
struct OffscreenVideo {
  bool ok = false;
  OffscreenVideo() {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    ok = SDL_Init(SDL_INIT_VIDEO) == 0;
    TTF_Init();
    IMG_Init(IMG_INIT_PNG);
  }
  ~OffscreenVideo() {
    IMG_Quit();
    TTF_Quit();
    SDL_Quit();
  }
  OffscreenVideo(const OffscreenVideo&) = delete;
  OffscreenVideo& operator=(const OffscreenVideo&) = delete;
};

struct DrawWindow {
  SDL_Window* win = nullptr;
  SDL_Renderer* ren = nullptr;
  std::unique_ptr<SdlDraw> draw;
  DrawWindow(int w, int h) {
    win = SDL_CreateWindow("test", 0, 0, w, h, SDL_WINDOW_HIDDEN);
    if (win) ren = SDL_CreateRenderer(win, -1, SDL_RENDERER_SOFTWARE);
    if (ren) draw = std::make_unique<SdlDraw>(ren, AssetDir());
  }
  ~DrawWindow() {
    draw.reset();
    if (ren) SDL_DestroyRenderer(ren);
    if (win) SDL_DestroyWindow(win);
  }
  DrawWindow(const DrawWindow&) = delete;
  DrawWindow& operator=(const DrawWindow&) = delete;
  // One frame, in full or only where it changed.
  void Show(bool full) {
    if (full) draw->ForceRedraw();
    if (draw->Frame()) SDL_RenderPresent(ren);
  }
};

}  // namespace hokm
