// Pictures are kept at the size they are drawn at: a shrunk picture is the average of what each
// of its pixels covers, whatever the file's pixel format; a picture drawn larger later is read
// again at that size, never blown up from what was kept; and a picture drawn at its own size is
// held once, as its texture, not also as pixels.
#include <SDL.h>
#include <SDL_image.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <memory>
#include <vector>

#include "platform/assets.h"
#include "platform/engine.h"
#include "platform/sdl/sdl_draw.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"
#include "tests/app/draw_window.h"

namespace hokm {
namespace {

Uint32 At(const SDL_Surface* s, int x, int y) {
  return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                         static_cast<ptrdiff_t>(y) * s->pitch)[x];
}

// A file's pixels, given as ARGB words and stored in `format`.
SDL_Surface* FileOf(const std::vector<Uint32>& argb, int w, int h, Uint32 format) {
  SDL_Surface* a = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  for (int y = 0; y < h; ++y)
    std::memcpy(static_cast<Uint8*>(a->pixels) + static_cast<ptrdiff_t>(y) * a->pitch,
                &argb[static_cast<size_t>(y * w)], static_cast<size_t>(w) * 4);
  if (format == SDL_PIXELFORMAT_ARGB8888) return a;
  SDL_Surface* f = SDL_ConvertSurfaceFormat(a, format, 0);
  SDL_FreeSurface(a);
  return f;
}

// Each output channel within one step of what is asked.
void ExpectNear(Uint32 got, Uint32 want, const char* what, int x) {
  for (int shift : {24, 16, 8, 0}) {
    const int g = static_cast<int>((got >> shift) & 0xFF),
              w = static_cast<int>((want >> shift) & 0xFF);
    EXPECT_NEAR(g, w, 1) << what << ": pixel " << x << " channel at bit " << shift << ", got "
                         << std::hex << got << " want " << want;
  }
}

TEST(PictureKeep, ShrinksByTheAverageOfWhatEachPixelCovers) {
  ASSERT_EQ(SDL_Init(0), 0) << SDL_GetError();
  constexpr Uint32 kRed = 0xFFFF0000, kBlue = 0xFF0000FF, kWhite = 0xFFFFFFFF, kBlack = 0xFF000000,
                   kClearGreen = 0x0000FF00;
  struct Case {
    const char* what;
    std::vector<Uint32> file;
    int w, h, toW, toH;
    Uint32 format;
    std::vector<Uint32> want;
    bool opaque;
  } cases[] = {
      // See-through pixels lend no colour: three blue and one clear green make blue at 3/4.
      {"rgba, halved",
       {kRed, kRed, kBlue, kClearGreen, kRed, kRed, kBlue, kBlue},
       4,
       2,
       2,
       1,
       SDL_PIXELFORMAT_ABGR8888,
       {kRed, 0xBF0000FF},
       false},
      {"argb, halved",
       {kRed, kRed, kBlue, kClearGreen, kRed, kRed, kBlue, kBlue},
       4,
       2,
       2,
       1,
       SDL_PIXELFORMAT_ARGB8888,
       {kRed, 0xBF0000FF},
       false},
      // Three pixels into two: each takes one whole pixel and half of the middle one.
      {"rgb, three into two",
       {kBlack, kWhite, kBlack},
       3,
       1,
       2,
       1,
       SDL_PIXELFORMAT_RGB24,
       {0xFF555555, 0xFF555555},
       true},
      // Four rows into three: the middle one is all black, the others a whole white and a
      // third of a black.
      {"rgb, four rows into three",
       {kWhite, kBlack, kBlack, kWhite},
       1,
       4,
       1,
       3,
       SDL_PIXELFORMAT_RGB24,
       {0xFFBFBFBF, kBlack, 0xFFBFBFBF},
       true},
      // Smaller by a quarter across, the same size down: the last pixel takes a third of a white
      // and a whole black.
      {"rgba, across only",
       {kWhite, kWhite, kWhite, kBlack, kWhite, kWhite, kWhite, kBlack},
       4,
       2,
       3,
       2,
       SDL_PIXELFORMAT_ABGR8888,
       {kWhite, kWhite, 0xFF404040, kWhite, kWhite, 0xFF404040},
       true},
      {"same size, converted only",
       {kRed, kClearGreen},
       2,
       1,
       2,
       1,
       SDL_PIXELFORMAT_ABGR8888,
       {kRed, kClearGreen},
       false},
  };
  for (const Case& c : cases) {
    SDL_Surface* file = FileOf(c.file, c.w, c.h, c.format);
    ASSERT_NE(file, nullptr) << c.what;
    bool opaque = !c.opaque;
    SDL_Surface* out = ShrinkToArgb(file, c.toW, c.toH, opaque);
    ASSERT_NE(out, nullptr) << c.what;
    EXPECT_EQ(out->format->format, SDL_PIXELFORMAT_ARGB8888) << c.what;
    ASSERT_EQ(out->w, c.toW) << c.what;
    ASSERT_EQ(out->h, c.toH) << c.what;
    EXPECT_EQ(opaque, c.opaque) << c.what;
    for (int i = 0; i < c.toW * c.toH; ++i) {
      const Uint32 want = c.want[static_cast<size_t>(i)];
      const Uint32 got = At(out, i % c.toW, i / c.toW);
      // A clear pixel's colour is no part of what shows.
      if ((want >> 24) == 0)
        EXPECT_EQ(got >> 24, 0u) << c.what << ": pixel " << i;
      else
        ExpectNear(got, want, c.what, i);
    }
    if (out != file) SDL_FreeSurface(out);
    SDL_FreeSurface(file);
  }
  SDL_Quit();
}

TEST(PictureKeep, ShrinksAPalettedFileWithItsClearColour) {
  ASSERT_EQ(SDL_Init(0), 0) << SDL_GetError();
  // Two rows of four: white, black, and a colour keyed clear.
  SDL_Surface* file = SDL_CreateRGBSurfaceWithFormat(0, 4, 2, 8, SDL_PIXELFORMAT_INDEX8);
  ASSERT_NE(file, nullptr);
  const SDL_Color colours[3] = {{255, 255, 255, 255}, {0, 0, 0, 255}, {0, 255, 0, 255}};
  SDL_SetPaletteColors(file->format->palette, colours, 0, 3);
  const Uint8 index[8] = {0, 1, 2, 2, 1, 0, 2, 2};
  for (int y = 0; y < 2; ++y)
    std::memcpy(static_cast<Uint8*>(file->pixels) + static_cast<ptrdiff_t>(y) * file->pitch,
                index + y * 4, 4);
  SDL_SetColorKey(file, SDL_TRUE, 2);
  bool opaque = true;
  SDL_Surface* out = ShrinkToArgb(file, 2, 1, opaque);
  ASSERT_NE(out, nullptr);
  EXPECT_FALSE(opaque);
  ExpectNear(At(out, 0, 0), 0xFF808080, "grey of white and black", 0);
  EXPECT_EQ(At(out, 1, 0) >> 24, 0u) << "the keyed colour stays clear";
  SDL_FreeSurface(out);
  SDL_FreeSurface(file);
  SDL_Quit();
}

// A canvas with one picture filling the design area, as the table's background does.
Image& FillingPicture(Engine& e, const char* sprite) {
  Node& root = e.CreateRoot("Canvas");
  root.AddComponent<RectTransform>();
  root.AddComponent<Canvas>();
  Node& picture = root.AddChild("Picture");
  picture.AddComponent<RectTransform>().sizeDelta = {1080, 1920};
  Image& image = picture.AddComponent<Image>();
  image.sprite = sprite;
  image.color = {1, 1, 1, 1};
  return image;
}

struct Window : DrawWindow {
  Window(int w, int h) : DrawWindow(w, h) {}
  void Frames(int n) {
    for (int i = 0; i < n; ++i) Show(true);
  }
  std::vector<Uint32> Pixels() {
    SDL_Surface* s = SDL_GetWindowSurface(win);
    std::vector<Uint32> out;
    for (int y = 0; s && y < s->h; ++y)
      for (int x = 0; x < s->w; ++x) out.push_back(At(s, x, y) & 0xFFFFFF);
    return out;
  }
};

TEST(PictureKeep, KeepsWhatIsDrawnAndReadsAgainWhenDrawnLarger) {
  OffscreenVideo video;
  ASSERT_TRUE(video.ok) << SDL_GetError();
  {
    Engine::Get().Reset();
    Node& picture = FillingPicture(Engine::Get(), "art/tables/0.png").node();  // 1080 x 1920
    LayoutCanvases();
    constexpr size_t kWhole = 1080u * 1920u * 4u;

    Window small(540, 960);
    ASSERT_TRUE(small.draw) << SDL_GetError();
    small.Frames(3);
    EXPECT_EQ(small.draw->figures().pictureBytes, kWhole / 4) << "drawn at half: a quarter kept";

    // The same window made twice as large draws what a window that large from the start draws.
    SDL_SetWindowSize(small.win, 1080, 1920);
    small.Frames(3);
    Window large(1080, 1920);
    ASSERT_TRUE(large.draw) << SDL_GetError();
    large.Frames(3);
    const std::vector<Uint32> grown = small.Pixels(), fresh = large.Pixels();
    ASSERT_EQ(grown.size(), fresh.size());
    size_t differ = 0;
    for (size_t i = 0; i < grown.size(); ++i) differ += grown[i] != fresh[i];
    EXPECT_EQ(differ, 0u) << "pixels of the grown window unlike a fresh one's";
    // At its own size it is drawn from its texture; its pixels are not held besides.
    EXPECT_EQ(small.draw->figures().pictureBytes, kWhole);
    EXPECT_EQ(large.draw->figures().pictureBytes, kWhole);

    // Hidden and shown again, it keeps one copy and reads nothing.
    picture.SetActive(false);
    large.Frames(3);
    EXPECT_EQ(large.draw->figures().pictureBytes, kWhole);
    picture.SetActive(true);
    const uint64_t reads = large.draw->figures().pictureReads;
    large.Frames(3);
    EXPECT_EQ(large.draw->figures().pictureReads, reads) << "shown again without reading the file";
    EXPECT_EQ(large.Pixels(), fresh);
    Engine::Get().Reset();
  }
}

TEST(PictureKeep, ANewSceneHoldsNothingOfWhatTheLastOneShowed) {
  OffscreenVideo video;
  ASSERT_TRUE(video.ok) << SDL_GetError();
  {
    Engine& e = Engine::Get();
    e.Reset();
    e.RegisterScene("Table", [](Engine& en) { FillingPicture(en, "art/tables/0.png"); });
    e.RegisterScene("Wheel", [](Engine& en) { FillingPicture(en, "art/wheel/rays.png"); });
    Window w(540, 960);
    ASSERT_TRUE(w.draw) << SDL_GetError();
    e.LoadScene("Table");
    LayoutCanvases();
    w.Frames(3);
    e.LoadScene("Wheel");
    LayoutCanvases();
    w.Frames(1);
    Window fresh(540, 960);
    ASSERT_TRUE(fresh.draw) << SDL_GetError();
    fresh.Frames(1);
    EXPECT_EQ(w.draw->figures().pictureBytes, fresh.draw->figures().pictureBytes);
    EXPECT_EQ(w.draw->figures().copyBytes, fresh.draw->figures().copyBytes);
    EXPECT_EQ(w.Pixels(), fresh.Pixels());
    // Back again, the table is read at the size it was drawn before, at once.
    e.LoadScene("Table");
    LayoutCanvases();
    const uint64_t reads = w.draw->figures().pictureReads;
    w.Frames(1);
    EXPECT_EQ(w.draw->figures().pictureReads, reads + 1);
    EXPECT_EQ(w.draw->figures().pictureBytes, 540u * 960u * 4u);
    e.Reset();
  }
}

}  // namespace
}  // namespace hokm
