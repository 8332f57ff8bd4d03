// Turned texts and pictures under the software renderer: each is drawn upright, the upright
// pixels are turned by the test itself about the element's centre, and the window's drawing of
// the turned element must match them, at the quarter turns and between. A text that comes out
// flat or mirrored at 90 or 270 degrees matches nowhere near.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <memory>
#include <vector>

#include "platform/assets.h"
#include "platform/canvas_shape.h"
#include "platform/engine.h"
#include "platform/sdl/sdl_draw.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"
#include "tests/app/draw_window.h"

namespace hokm {
namespace {

constexpr int kW = 270, kH = 480;

struct Window : DrawWindow {
  Window() : DrawWindow(kW, kH) {}
  // The frame's pixels as brightness, 0..255.
  std::vector<int> Shot() {
    Show(true);
    SDL_Surface* s = SDL_GetWindowSurface(win);
    std::vector<int> out(static_cast<size_t>(kW * kH), 0);
    if (!s) return out;
    for (int y = 0; y < kH && y < s->h; ++y) {
      const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                        static_cast<ptrdiff_t>(y) * s->pitch);
      for (int x = 0; x < kW && x < s->w; ++x) {
        const Uint32 p = row[x];
        out[static_cast<size_t>(y * kW + x)] =
            static_cast<int>(((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)) / 3;
      }
    }
    return out;
  }
};

// The upright shot turned by `degrees` anticlockwise on the canvas (y up), about the pixel
// (cx, cy): each pixel takes the upright pixel its centre comes from.
std::vector<int> Turned(const std::vector<int>& upright, float degrees, float cx, float cy,
                        int background) {
  std::vector<int> out(upright.size(), background);
  const float a = degrees * 3.14159265f / 180;
  const float c = std::cos(a), s = std::sin(a);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      // Screen y runs down, so an anticlockwise turn on the canvas is clockwise here.
      const float dx = static_cast<float>(x) + 0.5f - cx, dy = static_cast<float>(y) + 0.5f - cy;
      const float ux = c * dx - s * dy + cx, uy = s * dx + c * dy + cy;
      const int sx = static_cast<int>(std::floor(ux)), sy = static_cast<int>(std::floor(uy));
      if (sx >= 0 && sx < kW && sy >= 0 && sy < kH)
        out[static_cast<size_t>(y * kW + x)] = upright[static_cast<size_t>(sy * kW + sx)];
    }
  return out;
}

// Of the pixels inked in either picture, the part with no ink in the other within a pixel (the
// two resample the edges a little differently).
double Mismatch(const std::vector<int>& a, const std::vector<int>& b, int background) {
  auto inked = [&](const std::vector<int>& p, int x, int y) {
    return x >= 0 && x < kW && y >= 0 && y < kH &&
           std::abs(p[static_cast<size_t>(y * kW + x)] - background) > 60;
  };
  auto near = [&](const std::vector<int>& p, int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (inked(p, x + dx, y + dy)) return true;
    return false;
  };
  int either = 0, lone = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) {
      const bool ia = inked(a, x, y), ib = inked(b, x, y);
      if (!ia && !ib) continue;
      ++either;
      lone += (ia && !near(b, x, y)) || (ib && !near(a, x, y));
    }
  return either ? static_cast<double>(lone) / either : 1.0;
}

TEST(TurnedDraw, TextsAndPicturesTurnedMatchTheirUprightDrawingTurned) {
  OffscreenVideo video;
  ASSERT_TRUE(video.ok) << SDL_GetError();
  {
    Engine::Get().Reset();
    Window w;
    ASSERT_TRUE(w.draw) << SDL_GetError();
    Node& root = Engine::Get().CreateRoot("Canvas");
    root.AddComponent<RectTransform>();
    root.AddComponent<Canvas>();
    // Off the window's centre, as the wheel's labels are.
    const Vec2 at{-180, 260};
    Node& label = root.AddChild("Label");
    auto& lrt = label.AddComponent<RectTransform>();
    lrt.sizeDelta = {560, 200};
    lrt.setAnchoredPosition(at);
    Text& text = label.AddComponent<Text>();
    text.font = "DejaVuSans-Bold";
    text.fontSize = 110;
    text.color = {1, 1, 1, 1};
    text.SetText("Fa 40");
    Node& picture = root.AddChild("Picture");
    auto& prt = picture.AddComponent<RectTransform>();
    prt.sizeDelta = {360, 500};
    prt.setAnchoredPosition({180, -380});
    Image& image = picture.AddComponent<Image>();
    image.sprite = "art/wheel/pointer.png";
    image.color = {1, 1, 1, 1};

    struct Case {
      Node* node;
      Vec2 centre;  // canvas units from the canvas's centre
      const char* what;
    } elements[] = {{&label, at, "text"}, {&picture, {180, -380}, "picture"}};
    const float scale = static_cast<float>(kW) / DesignWidth();
    for (const Case& e : elements) {
      label.SetActive(e.node == &label);
      picture.SetActive(e.node == &picture);
      e.node->localEulerAngles = {0, 0, 0};
      LayoutCanvases();
      const std::vector<int> blank = [&] {
        e.node->SetActive(false);
        auto b = w.Shot();
        e.node->SetActive(true);
        return b;
      }();
      const int background = blank[0];
      const std::vector<int> upright = w.Shot();
      const float cx = static_cast<float>(kW) / 2 + e.centre.x * scale;
      const float cy = static_cast<float>(kH) / 2 - e.centre.y * scale;
      for (const float degrees :
           {0.0f, 90.0f, 180.0f, 270.0f, -90.0f, 30.0f, 135.0f, 225.0f, 315.0f, 89.0f}) {
        e.node->localEulerAngles = {0, 0, degrees};
        LayoutCanvases();
        const std::vector<int> drawn = w.Shot();
        const double m = Mismatch(drawn, Turned(upright, degrees, cx, cy, background), background);
        EXPECT_LT(m, 0.05) << e.what << " at " << degrees << " degrees";
      }
    }
    Engine::Get().Reset();
  }
}

}  // namespace
}  // namespace hokm
