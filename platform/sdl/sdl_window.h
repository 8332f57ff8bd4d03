#pragma once
// The windowed frame loop: a resizable window showing the design canvas letterboxed (landscape
// while the window is wider than tall, portrait otherwise), input from mouse, touch and keys
// (Escape is the back key, closing the window quits), sound through SDL_mixer when a device
// opens, 40 frames per second.
#include <chrono>
#include <functional>
#include <string>

namespace hokm {

struct WindowOptions {
  std::string title = "Hokm";
  int width = 0, height = 0;  // window size in pixels; 0: fit the display
  long maxFrames = 0;         // quit after this many frames (0: no limit)
  double maxSeconds = 0;      // quit after this much real time (0: no limit)
  bool stats = false;         // print frame statistics when the window closes
  // Where the window opens (when a display shows it there); centred otherwise.
  bool hasPlace = false;
  int placeX = 0, placeY = 0;
  // Told the window's place and size out of full screen as it closes.
  std::function<void(int x, int y, int width, int height)> onClose;
  std::chrono::steady_clock::time_point started = std::chrono::steady_clock::now();
};

// Opens the window, calls `startScene` once everything is up, and runs frames until quit.
// Returns the exit code: 0, or 1 (after one line on stderr) when no window can be opened.
int RunWindow(const WindowOptions& options, const std::function<void()>& startScene);

}  // namespace hokm
