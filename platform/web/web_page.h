#pragma once
// What the game asks of the page it runs in (the web build only; app/web/pre.js answers).

namespace hokm {

// A step was committed to the stores' file: the page copies the changed files into the
// browser's storage (IndexedDB), one copy after another, the latest state last.
void WebStorageChanged();

// Waits for the browser's next frame; the page keeps the measurements of each frame's work.
void WebNextFrame();

// The player left through the exit dialog: the page says the game has ended.
void WebGameEnded();

// The browser window's inner size in CSS pixels.
void WebWindowSize(int& width, int& height);

}  // namespace hokm
