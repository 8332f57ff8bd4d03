#pragma once
// The windowed frame loop: a resizable window showing the design canvas letterboxed (landscape
// while the window is wider than tall, portrait otherwise), input from mouse, touch and keys
// (Escape is the back key, closing the window quits), sound through SDL_mixer when a device
// opens, 40 frames per second.
#include "platform/window_options.h"
