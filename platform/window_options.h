#pragma once
// How the window opens and runs: filled in by the program, read by the window module. Plain
// values, so the program and the HTTPS module can name the type without the window's headers.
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

// The window backend's frame loop (platform/sdl/): opens the window, calls `startScene` once
// everything is up, and runs frames until quit. Returns the exit code: 0, or 1 (after one line
// on stderr) when no window can be opened. The desktop program reaches it through the window
// module; the web page links it in.
int RunWindow(const WindowOptions& options, const std::function<void()>& startScene);

}  // namespace hokm
