// The statistics screen's words and numbers as the window draws them: each text shaped with the
// real fonts at the pixel size of a window (540x960 and 1080x1920 upright, 1280x800 and
// 1920x1080 wide), placed in its box as the drawing places it, and the ink it leaves measured.
// In each level's block no text's ink comes near another's, a bar's or a column's, in either
// language, with counts of a player who has played for years as with none.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "home/stats_screen.h"
#include "platform/assets.h"
#include "platform/canvas_shape.h"
#include "platform/sdl/sdl_text.h"
#include "platform/ui/rect_transform.h"
#include "table/panels.h"
#include "tests/home/home_fixture.h"

namespace hokm::testing {
namespace {

struct Ink {
  std::string name;
  Rect r;  // canvas units, y up
  bool text;
};

class StatsText : public HomeScene {
 protected:
  void SetUp() override {
    HomeScene::SetUp();
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    target_ = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer_ = SDL_CreateSoftwareRenderer(target_);
    ASSERT_NE(renderer_, nullptr) << SDL_GetError();
    fonts_ = std::make_unique<FontLibrary>(AssetDir() + "/fonts");
    cache_ = std::make_unique<TextCache>(renderer_, *fonts_);
  }
  void TearDown() override {
    cache_.reset();
    fonts_.reset();
    SDL_DestroyRenderer(renderer_);
    SDL_FreeSurface(target_);
    TTF_Quit();
    SetCanvasShape(CanvasShape::Portrait);
    HomeScene::TearDown();
  }
  static Rect Box(const Node& n) {
    Vec3 c[4];
    n.GetComponent<RectTransform>()->CanvasCorners(c);
    return {c[0].x, c[0].y, c[2].x - c[0].x, c[2].y - c[0].y};
  }
  // Where the text's ink lies when drawn at `scale` pixels per canvas unit; false with no ink.
  bool InkOf(const Text& t, float scale, Rect& out) {
    const int px = std::max(1, static_cast<int>(std::lround(t.fontSize * scale)));
    SDL_Surface* s = cache_->Render(t.text(), t.font, px, t.rightToLeft, 0,
                                    static_cast<int>(t.alignment) % 3, t.lineSpacing);
    if (s == nullptr) return false;
    int x0 = s->w, y0 = s->h, x1 = -1, y1 = -1;
    SDL_LockSurface(s);
    for (int y = 0; y < s->h; ++y) {
      const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                        static_cast<ptrdiff_t>(y) * s->pitch);
      for (int x = 0; x < s->w; ++x)
        if ((row[x] >> 24) > 64)
          x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
    SDL_UnlockSurface(s);
    const float bw = static_cast<float>(s->w) / scale, bh = static_cast<float>(s->h) / scale;
    SDL_FreeSurface(s);
    if (x1 < 0) return false;
    // Placed in its box as the window's drawing places the block.
    const Rect r = Box(t.node());
    const int col = static_cast<int>(t.alignment) % 3, row = static_cast<int>(t.alignment) / 3;
    const float bx = r.x + (r.width - bw) * 0.5f * static_cast<float>(col);
    const float by = r.y + (r.height - bh) * (1 - 0.5f * static_cast<float>(row));
    out = {bx + static_cast<float>(x0) / scale, by + bh - static_cast<float>(y1 + 1) / scale,
           static_cast<float>(x1 + 1 - x0) / scale, static_cast<float>(y1 + 1 - y0) / scale};
    return true;
  }
  // The counts of a player who has played for years: four-digit hands, three-digit trumps.
  void PlayForYears() {
    CounterPrefs& c = stores_->Counters();
    for (int d = 0; d < 4; ++d) {
      c.Set(d, "matches_played", 987);
      c.Set(d, "matches_won", 654);
      c.Set(d, "hands_won", 4321);
      c.Set(d, "hands_lost", 5678);
      c.Set(d, "shutouts_given", 888);
      c.Set(d, "shutouts_taken", 777);
      c.Set(d, "longest_streak", 38);
      for (int t = 0; t < 7; ++t) {
        c.Set(d, "trump_chosen_" + std::to_string(t), 900 + t);
        c.Set(d, "trump_won_" + std::to_string(t), 600 + t);
      }
    }
    c.Save();
  }

  SDL_Surface* target_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  std::unique_ptr<FontLibrary> fonts_;
  std::unique_ptr<TextCache> cache_;
};

bool Near(const Rect& a, const Rect& b, float gap) {
  return a.x < b.x + b.width + gap && b.x < a.x + a.width + gap && a.y < b.y + b.height + gap &&
         b.y < a.y + a.height + gap;
}

TEST_F(StatsText, NoWordsOrNumbersRunIntoEachOtherOrIntoTheBars) {
  struct Size {
    CanvasShape shape;
    float scale;  // window pixels per canvas unit
    const char* name;
  };
  // The banner's room shrinks the canvas: about 0.45 and 0.56 of a unit a pixel at the smaller
  // sizes.
  const Size sizes[] = {{CanvasShape::Portrait, 0.5f, "540x960"},
                        {CanvasShape::Portrait, 0.45f, "540x960 with the banner"},
                        {CanvasShape::Portrait, 1.0f, "1080x1920"},
                        {CanvasShape::Landscape, 1280.0f / 1920, "1280x800"},
                        {CanvasShape::Landscape, 0.56f, "1280x800 with the banner"},
                        {CanvasShape::Landscape, 1.0f, "1920x1080"}};
  for (const bool years : {false, true}) {
    if (years) PlayForYears();
    for (const Size& size : sizes)
      for (const int lang : {prefkeys::kLangEnglish, 0}) {
        SCOPED_TRACE(std::string(size.name) + (lang ? " en" : " fa") +
                     (years ? ", years of play" : ", a few matches"));
        Engine::Get().Reset();
        SetCanvasShape(size.shape);
        SetLang(lang);
        Engine::Get().LoadScene("Stats");
        Frames(2);
        LayoutCanvases();
        Node* rows = nullptr;
        for (auto& root : Engine::Get().roots())
          if (Node* r = root->Find("rows/middle")) rows = r;
        ASSERT_NE(rows, nullptr);
        // Four pixels of the window between a text and anything else.
        const float gap = 4 / size.scale;
        for (int d = 0; d < 4; ++d) {
          Node* block = rows->Find("level" + std::to_string(d));
          ASSERT_NE(block, nullptr);
          const Rect panel = Box(*block);
          std::vector<Ink> inks;
          for (auto& child : block->children()) {
            if (!child->activeSelf()) continue;
            Rect r;
            if (const Text* t = child->GetComponent<Text>()) {
              if (!InkOf(*t, size.scale, r)) continue;
            } else if (child->GetComponent<Image>()) {
              r = Box(*child);
            } else {
              continue;
            }
            const std::string name = child->name();
            EXPECT_GE(r.x, panel.x) << name << " leaves its block";
            EXPECT_LE(r.x + r.width, panel.x + panel.width) << name << " leaves its block";
            EXPECT_GE(r.y, panel.y) << name << " leaves its block";
            EXPECT_LE(r.y + r.height, panel.y + panel.height) << name << " leaves its block";
            // Pictures (bars, columns, icons) need only stay apart from one another.
            const bool text = child->GetComponent<Text>() != nullptr;
            for (const Ink& other : inks)
              EXPECT_FALSE(Near(r, other.r, text || other.text ? gap : 0))
                  << "level " << d << ": " << name << " touches " << other.name;
            inks.push_back({name, r, text});
          }
          EXPECT_GT(inks.size(), 20u) << "level " << d;
        }
      }
  }
}

}  // namespace
}  // namespace hokm::testing
