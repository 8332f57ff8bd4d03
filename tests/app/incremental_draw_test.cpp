// The window draws only the rectangles that changed since the last frame, and under an opaque
// picture or fill only what comes after it; what it shows must be the same, pixel for pixel, as
// a full redraw of every command in every frame. So must a window whose picture caches let go
// of everything a frame does not draw from, and read and scale it again.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <memory>

#include "home/home_types.h"
#include "persistence/pref_keys.h"
#include "platform/assets.h"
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
#include "tests/app/draw_window.h"

namespace hokm {
namespace {

struct Window : DrawWindow {
  Window() : DrawWindow(270, 480) {}
};

// Compares the window surfaces and reports the first differing pixel, row by row. On missing
// surfaces or unequal sizes it returns false with firstX and firstY untouched, so the test then
// prints -1,-1.
bool SamePixels(SDL_Window* a, SDL_Window* b, int& firstX, int& firstY) {
  SDL_Surface* s = SDL_GetWindowSurface(a);
  SDL_Surface* t = SDL_GetWindowSurface(b);
  if (!s || !t || s->w != t->w || s->h != t->h) return false;
  for (int y = 0; y < s->h; ++y) {
    // The pitch counts bytes, so the row is found on a byte pointer before the cast to four-byte
    // pixels.
    const auto* p = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                    static_cast<ptrdiff_t>(y) * s->pitch);
    const auto* q = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(t->pixels) +
                                                    static_cast<ptrdiff_t>(y) * t->pitch);
    // The mask drops the top byte, so only the 24 colour bits count.
    for (int x = 0; x < s->w; ++x)
      if ((p[x] & 0xFFFFFF) != (q[x] & 0xFFFFFF)) {
        firstX = x, firstY = y;
        return false;
      }
  }
  return true;
}

class IncrementalDraw : public ::testing::TestWithParam<bool> {};

TEST_P(IncrementalDraw, ShowsWhatAFullRedrawShowsEveryFrame) {
  const bool tightCaches = GetParam();
  OffscreenVideo video;
  ASSERT_TRUE(video.ok) << SDL_GetError();
  {
    auto stores = PrefStores::InMemory();
    stores->Plain().SetInt(prefkeys::kAvalin, 1);
    DataBaseHolder::UseStores(stores.get());
    Engine::Get().Reset();
    RegisterTableScenes();
    RegisterHomeTypes();
    Random::InitState(3);
    Engine::Get().LoadScene("Game");
    GameManager* gm = GameManager::Instance();
    ASSERT_NE(gm, nullptr);
    Window incremental, full;
    ASSERT_TRUE(incremental.draw && full.draw) << SDL_GetError();
    full.draw->SetShortcuts(false);
    if (tightCaches) incremental.draw->SetBounds(1, 1);
    // The deal, the trump panel and the first plays: cards slide, turn and tilt, panels and
    // texts come and go.
    for (int frame = 0; frame < 240; ++frame) {
      LayoutCanvases();
      Engine::Get().Step(1.0 / 40);
      LayoutCanvases();
      if (gm->IsHokmPanelShown() && frame > 150) gm->HokmButton(1);
      if (gm->HumanMayAct()) gm->RandomSelect(0);
      incremental.Show(false);
      full.Show(true);
      int x = -1, y = -1;
      ASSERT_TRUE(SamePixels(incremental.win, full.win, x, y))
          << "frame " << frame << " differs first at " << x << "," << y;
    }
    if (tightCaches) {
      // It did let go and read again.
      const DrawCacheFigures f = incremental.draw->figures();
      EXPECT_GT(f.pictureReads, full.draw->figures().pictureReads);
      EXPECT_GT(f.copiesMade, full.draw->figures().copiesMade);
    }
    Engine::Get().Reset();
    DataBaseHolder::UseStores(nullptr);
  }
}

INSTANTIATE_TEST_SUITE_P(Caches, IncrementalDraw, ::testing::Values(false, true),
                         [](const auto& p) { return p.param ? "Tight" : "Usual"; });

}  // namespace
}  // namespace hokm
