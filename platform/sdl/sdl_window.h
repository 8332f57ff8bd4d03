#pragma once
// The windowed frame loop: a resizable window showing the design canvas letterboxed (landscape
// while the window is wider than tall, portrait otherwise), input from mouse, touch and keys
// (Escape is the back key, closing the window quits), sound through SDL_mixer when a device
// opens, 40 frames per second.
#include <functional>

#include "platform/window_options.h"

namespace hokm {

// Opens the window, calls `startScene` once everything is up, and runs frames until quit.
// Returns the exit code: 0, or 1 (after one line on stderr) when no window can be opened.
int RunWindow(const WindowOptions& options, const std::function<void()>& startScene);

}  // namespace hokm
