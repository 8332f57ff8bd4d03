#include "platform/web/web_page.h"

#include <emscripten.h>

namespace hokm {

namespace {

// clang-format off
EM_JS(void, hokm_storage_changed, (), {
  if (Module["hokmStorageChanged"]) Module["hokmStorageChanged"]();
});

// Gives the browser the rest of the frame (with the program's stack kept aside meanwhile).
EM_JS(void, hokm_next_frame, (), {
  if (Module["hokmFrameDone"]) Module["hokmFrameDone"]();
  Asyncify.handleSleep(function(wakeUp) {
    requestAnimationFrame(function() {
      if (Module["hokmFrameStart"]) Module["hokmFrameStart"]();
      wakeUp();
    });
  });
});

EM_JS(void, hokm_game_ended, (), {
  if (Module["hokmEnded"]) Module["hokmEnded"]();
});

EM_JS(int, hokm_window_width, (), { return window.innerWidth | 0; });
EM_JS(int, hokm_window_height, (), { return window.innerHeight | 0; });
// clang-format on

}  // namespace

void WebStorageChanged() {
  hokm_storage_changed();
}

void WebNextFrame() {
  hokm_next_frame();
}

void WebGameEnded() {
  hokm_game_ended();
}

void WebWindowSize(int& width, int& height) {
  width = hokm_window_width();
  height = hokm_window_height();
}

}  // namespace hokm

// The files of the page live in its memory, and the page copies them into the browser's storage
// after each committed step (WebStorageChanged). The C library's sync would instead wait for that
// storage by unwinding the program's stack, which calls through pointers (SQLite's file methods)
// cannot do: here a sync has nothing to wait for.
extern "C" int fsync(int) {
  return 0;
}

extern "C" int fdatasync(int) {
  return 0;
}
