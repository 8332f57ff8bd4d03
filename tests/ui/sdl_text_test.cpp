#include "platform/sdl/sdl_text.h"

#include <gtest/gtest.h>

#include <cstring>

#include "platform/assets.h"
#include "platform/ui/widgets.h"

namespace hokm {
namespace {

// Text through the real fonts and shaper, drawn by the software renderer into memory: no
// window or display needed.
class SdlText : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(TTF_Init(), 0) << TTF_GetError();
    target = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    renderer = SDL_CreateSoftwareRenderer(target);
    ASSERT_NE(renderer, nullptr) << SDL_GetError();
    fonts = std::make_unique<FontLibrary>(AssetDir() + "/fonts");
    cache = std::make_unique<TextCache>(renderer, *fonts);
  }
  void TearDown() override {
    cache.reset();
    fonts.reset();
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(target);
    TTF_Quit();
  }
  // The block of `text` as one line in the Farsi font at 40 pixels, aligned left.
  SDL_Surface* Line(const std::string& text, bool rtl) {
    return cache->Render(text, "NotoSansArabic-Regular", 40, rtl, 0, 0, 1);
  }
  static bool SamePixels(SDL_Surface* a, SDL_Surface* b) {
    if (!a || !b || a->w != b->w || a->h != b->h) return false;
    for (int y = 0; y < a->h; ++y)
      if (std::memcmp(static_cast<char*>(a->pixels) + y * a->pitch,
                      static_cast<char*>(b->pixels) + y * b->pitch,
                      static_cast<size_t>(a->w) * 4) != 0)
        return false;
    return true;
  }

  SDL_Surface* target = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::unique_ptr<FontLibrary> fonts;
  std::unique_ptr<TextCache> cache;
};

TEST_F(SdlText, NumbersInRightToLeftTextKeepTheirOrder) {
  SDL_Surface* rtl = Line("2017", true);
  SDL_Surface* ltr = Line("2017", false);
  EXPECT_TRUE(SamePixels(rtl, ltr)) << "digits were shaped right to left";
  SDL_FreeSurface(rtl);
  SDL_FreeSurface(ltr);
}

TEST_F(SdlText, AFontsDirectionIsSetAgainForEveryRender) {
  SDL_Surface* before = Line("12 34", false);
  SDL_FreeSurface(Line("کارت", true));  // leaves the font set right to left
  SDL_Surface* after = Line("12 34", false);
  EXPECT_TRUE(SamePixels(before, after));
  SDL_FreeSurface(before);
  SDL_FreeSurface(after);
}

TEST_F(SdlText, ShapedLogicalTextMatchesTheSameWordsStoredInVisualOrder) {
  SDL_Surface* shaped = Line("کارت غیرمجاز", true);
  SDL_Surface* stored = Line("ﺯﺎﺠﻣﺮﯿﻏ ﺕﺭﺎﮐ", false);
  SDL_Surface* unshaped = Line("کارت غیرمجاز", false);  // letters apart, in logical order
  ASSERT_TRUE(shaped && stored && unshaped);
  EXPECT_NEAR(shaped->w, stored->w, stored->w / 25 + 1);
  EXPECT_GT(unshaped->w, stored->w + stored->w / 10);
  SDL_FreeSurface(shaped);
  SDL_FreeSurface(stored);
  SDL_FreeSurface(unshaped);
}

TEST_F(SdlText, SuitsComeFromTheFallbackFontOnTheSameLine) {
  SDL_Surface* with = Line("حکم ♠", true);
  SDL_Surface* without = Line("حکم ", true);
  ASSERT_TRUE(with && without);
  // A missing glyph would be an empty box as wide as a space or less; the spade is wider.
  EXPECT_GT(with->w - without->w, 15);
  SDL_FreeSurface(with);
  SDL_FreeSurface(without);
}

TEST_F(SdlText, UnchangedTextIsShapedOnceAndUnusedBlocksAreFreed) {
  Text t;
  t.SetText("امتیاز 20");
  t.rightToLeft = true;
  const TextBlock* first = cache->Get(t, 0.5f, 400);
  ASSERT_NE(first, nullptr);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(cache->Get(t, 0.5f, 400), first);
    cache->EndFrame();
  }
  EXPECT_EQ(cache->renders(), 1u);
  t.color = {1, 0, 0, 1};  // colour tints the block: no new shaping
  cache->Get(t, 0.5f, 400);
  EXPECT_EQ(cache->renders(), 1u);
  t.SetText("امتیاز 21");
  cache->Get(t, 0.5f, 400);
  EXPECT_EQ(cache->renders(), 2u);
  EXPECT_EQ(cache->size(), 2u);
  for (int i = 0; i < 400; ++i) cache->EndFrame();
  EXPECT_EQ(cache->size(), 0u);
  EXPECT_EQ(cache->Get(Text{}, 0.5f, 400), nullptr);  // nothing to draw
}

}  // namespace
}  // namespace hokm
