/*
 * Draws the scene in two steps: Frame walks the nodes and records commands in cmds_ and verts_,
 * then compares them with the last frame's and replays either the whole list or just the
 * rectangles that changed. Quad picks a cheap command for each rectangle, taking pictures from
 * sprites_ and copies at drawn size from scaled_; both are bounded in bytes and trimmed. Commands
 * hold bare pointers to those textures and surfaces, so whatever this frame or the last one drew
 * from has to stay alive. Canvas coordinates run upwards and pixels downwards, and some commands
 * write the window's pixels directly.
 */
#include "platform/sdl/sdl_draw.h"

#include <SDL_image.h>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string_view>
#include <tuple>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"

namespace hokm {

namespace {

constexpr float kPi = 3.14159265358979f;

// Channels outside 0 to 1 are clamped before scaling, so an over-bright colour saturates instead
// of wrapping in the byte; 0.5 becomes 127.5 and rounds to 128.
SDL_Color ToSdl(Color c) {
  auto b = [](float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255)); };
  return {b(c.r), b(c.g), b(c.b), b(c.a)};
}

// A built-in shape, white with soft edges: a disc or a ring.
SDL_Surface* MakeShape(bool ring) {
  const int n = 256;
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, n, n, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!s) return nullptr;
  const float r = n / 2.0f, inner = r * 0.78f;
  auto* px = static_cast<Uint32*>(s->pixels);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Distances are taken from pixel centres, so the shape is symmetric about the middle of the
      // even-sized square. Alpha falls from 1 to 0 over the last pixel of the radius: at d = 127.5
      // with r = 128 it is 0.5. The ring has a second such edge at the inner radius, 99.84.
      const float dx = static_cast<float>(x) + 0.5f - r, dy = static_cast<float>(y) + 0.5f - r;
      const float d = std::sqrt(dx * dx + dy * dy);
      float a = std::clamp(r - d, 0.0f, 1.0f);
      if (ring) a = std::min(a, std::clamp(d - inner, 0.0f, 1.0f));
      const auto alpha = static_cast<Uint32>(std::lround(a * 255));
      // The colour stays white where alpha is 0 too, so filtering across the edge brings in no
      // dark fringe and a tint alone decides the colour. The pitch is in bytes, hence the division
      // by 4.
      px[y * (s->pitch / 4) + x] = (alpha << 24) | 0xFFFFFF;
    }
  return s;
}

// Turns down an empty name, one that starts with a slash and one with two dots in a row anywhere,
// even inside a word such as a..b.
bool SafeAssetName(const std::string& name) {
  return !name.empty() && name[0] != '/' && name.find("..") == std::string::npos;
}

// Finds the selectable whose state colours `g`. It looks on the graphic's own node alone: a
// selectable without a target path tints every graphic there, one with a path tints just the
// graphic the path leads to. The first match in component order wins, and null means no tint.
const Selectable* TintSource(const Graphic& g) {
  for (auto& c : g.node().components())
    if (auto* s = dynamic_cast<const Selectable*>(c.get())) {
      if (s->targetGraphic.path().empty()) return s;
      if (s->targetGraphic.Get(&g.node()) == &g) return s;
    }
  return nullptr;
}

}  // namespace

// Flips y while scaling. With a design height of 1000, a scale of 0.5 and y = 20, canvas height
// 1000 lands on pixel row 20 and canvas height 0 on row 520.
Vec2 Viewport::ToPixels(Vec3 c) const {
  return {x + c.x * scale, y + (DesignHeight() - c.y) * scale};
}

// The exact inverse of ToPixels. It divides by the scale, which FitDesignArea keeps at 0.01 or
// more even for a window of no size.
Vec2 Viewport::ToCanvas(float px, float py) const {
  return {(px - x) / scale, DesignHeight() - (py - y) / scale};
}

// The smaller of the two ratios fits both ways, and what is left over is split into equal bars. A
// design of 1000 x 2000 in a window of 800 x 1000 has ratios 0.8 and 0.5, so it is drawn 500 wide
// with 150 pixels free on each side.
Viewport FitDesignArea(int w, int h) {
  Viewport v;
  v.outW = w;
  v.outH = h;
  v.scale = std::max(0.01f, std::min(static_cast<float>(w) / DesignWidth(),
                                     static_cast<float>(h) / DesignHeight()));
  v.x = (static_cast<float>(w) - DesignWidth() * v.scale) / 2;
  v.y = (static_cast<float>(h) - DesignHeight() * v.scale) / 2;
  return v;
}

SdlDraw::SdlDraw(SDL_Renderer* r, std::string assetDir)
    : r_(r), assets_(std::move(assetDir)), fonts_(assets_ + "/fonts"), texts_(r, fonts_) {
  // Two separate questions are settled here. software_ needs the software renderer and a window
  // behind it, as the direct drawing goes to the window's surface. keepsPixels_ needs just the
  // renderer flag: such a target still holds the last frame, which makes a partial redraw
  // possible. A failed query leaves both false, and each frame that differs is then drawn in full.
  SDL_RendererInfo info{};
  const bool got = SDL_GetRendererInfo(r_, &info) == 0;
  software_ = got && info.name && std::string_view(info.name) == "software" &&
              SDL_RenderGetWindow(r_) != nullptr;
  keepsPixels_ = got && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

// LetGoAll frees textures and kept pixels but not the surfaces still waiting in `file`, which
// exist when a picture was read and no frame ended since. SDL frees a renderer's textures along
// with it, so this object has to go before the renderer does.
SdlDraw::~SdlDraw() {
  LetGoAll();
  for (auto& [k, p] : sprites_)
    if (p.file) SDL_FreeSurface(p.file);
}

// Every field takes part in the order. Were one left out, two copies of different size or from
// different parts of a picture would share one entry, and one would be drawn for the other.
bool SdlDraw::ScaledKey::operator<(const ScaledKey& o) const {
  return std::tie(pic, kept, x, y, sw, sh, w, h) <
         std::tie(o.pic, o.kept, o.x, o.y, o.sw, o.sh, o.w, o.h);
}

namespace {

// The byte counters add and later subtract what these two functions return, so both must give the
// same answer for the same object at either time. Null counts as 0, which lets callers sum a
// texture and a surface without checking which exists.
size_t SurfaceBytes(const SDL_Surface* s) {
  return s ? static_cast<size_t>(s->pitch) * static_cast<size_t>(s->h) : 0;
}
size_t TextureBytes(SDL_Texture* t) {
  // Counts four bytes a pixel whatever the renderer really uses, an estimate that is enough for a
  // bound.
  int w = 0, h = 0;
  if (!t || SDL_QueryTexture(t, nullptr, nullptr, &w, &h) != 0) return 0;
  return static_cast<size_t>(w) * static_cast<size_t>(h) * 4;
}

// The picture as its file holds it, in whatever pixel format that is.
// The fraction of a picture's size that drawing its part `src` at w x h needs.
float NeedFor(const SDL_Rect& src, int w, int h) {
  // Takes the greater ratio so that neither direction runs short of pixels: a part of 200 x 300
  // drawn at 100 x 75 needs max(0.5, 0.25) = 0.5. An empty part counts as one pixel to avoid a
  // division by zero.
  return std::max(static_cast<float>(w) / static_cast<float>(std::max(src.w, 1)),
                  static_cast<float>(h) / static_cast<float>(std::max(src.h, 1)));
}

// Frees a cached thing's pixels and textures.
template <class T>
void Free(T& t) {
  // The pointers are cleared so that a second call does nothing. The byte counters are not touched
  // here: the caller subtracts first, while the sizes can still be asked.
  if (t.texture) SDL_DestroyTexture(t.texture);
  if (t.surface) SDL_FreeSurface(t.surface);
  t.texture = nullptr;
  t.surface = nullptr;
}

// Gives the caller a surface to free, or null after a line on stderr when a file fails to load.
// The two names with an at sign are drawn in memory and read no file, yet count as a read like the
// others. A name without a dot gets .png added.
SDL_Surface* ReadPicture(const std::string& assets, const std::string& name, uint64_t& reads) {
  ++reads;
  SDL_Surface* s = nullptr;
  if (name == "@circle" || name == "@ring") {
    s = MakeShape(name == "@ring");
  } else if (SafeAssetName(name)) {
    std::string path = assets + "/" + name;
    if (name.find('.') == std::string::npos) path += ".png";
    s = IMG_Load(path.c_str());
    if (!s)
      std::fprintf(stderr, "hokm: cannot load picture %s: %s\n", path.c_str(), IMG_GetError());
  }
  return s;
}

// Reads the top byte of 32-bit words as alpha, so the surface has to be ARGB8888 already. Rows are
// found through the pitch, which can be wider than the pixels. It stops at the first pixel that is
// not full.
bool Opaque(const SDL_Surface* s) {
  for (int y = 0; y < s->h; ++y) {
    const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(s->pixels) +
                                                      static_cast<ptrdiff_t>(y) * s->pitch);
    for (int x = 0; x < s->w; ++x)
      if ((row[x] >> 24) != 0xFF) return false;
  }
  return true;
}

}  // namespace

// Averages the file's pixels down to w x h, weighting colours by alpha so that the hidden colour
// of clear pixels does not bleed into edges. It does not enlarge: at the file's size or above the
// picture is only converted. The result may be `file` itself when the format already fits, so a
// caller must compare the two before freeing. Otherwise `file` stays untouched and the caller's,
// also on failure, which gives null. When shrinking, neither side may exceed the file's.
SDL_Surface* ShrinkToArgb(SDL_Surface* file, int w, int h, bool& opaque) {
  const int fw = file->w, fh = file->h;
  if (w >= fw && h >= fh) {
    SDL_Surface* s = file->format->format == SDL_PIXELFORMAT_ARGB8888
                         ? file
                         : SDL_ConvertSurfaceFormat(file, SDL_PIXELFORMAT_ARGB8888, 0);
    if (s) opaque = Opaque(s);
    return s;
  }
  SDL_Surface* out = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) return nullptr;
  // Each file pixel covers at most two output pixels each way: where it starts, and the next
  // with what spills over.
  struct Split {
    int to;
    float first, second;
  };
  // From 5 pixels to 2 the step is 2.5. Pixel 2 spans 2 to 3 and the edge lies at 2.5, so half of
  // it goes to output 0 and half to output 1. The last output has no next one, so its pixels keep
  // their full weight there, and the min holds rounding inside the range.
  auto splits = [](int from, int to) {
    std::vector<Split> v(static_cast<size_t>(from));
    const double step = static_cast<double>(from) / to;
    for (int i = 0; i < from; ++i) {
      const int o = std::min(to - 1, static_cast<int>(i / step));
      const double edge = (o + 1) * step;
      const bool spills = edge < i + 1 && o + 1 < to;
      const auto first = static_cast<float>(spills ? edge - i : 1.0);
      v[static_cast<size_t>(i)] = {o, first, 1 - first};
    }
    return v;
  };
  const std::vector<Split> across = splits(fw, w), down = splits(fh, h);
  // The total weight each output column and row receives, 2.5 each for 5 pixels to 2. The product
  // of the two is the area that alpha is divided by.
  std::vector<float> colWeight(static_cast<size_t>(w)), rowWeight(static_cast<size_t>(h));
  for (const Split& c : across) {
    colWeight[static_cast<size_t>(c.to)] += c.first;
    if (c.second > 0) colWeight[static_cast<size_t>(c.to) + 1] += c.second;
  }
  for (const Split& r : down) {
    rowWeight[static_cast<size_t>(r.to)] += r.first;
    if (r.second > 0) rowWeight[static_cast<size_t>(r.to) + 1] += r.second;
  }
  // Sums of alpha-weighted red, green, blue and of alpha: one row across, two output rows.
  const size_t n = static_cast<size_t>(w) * 4;
  // Two rows of sums are enough, because a file row reaches at most the output row it starts in
  // and the next. They are picked by the row number's parity, and finish clears a row's sums so
  // the row after next can use them.
  std::vector<float> line(n), acc[2] = {std::vector<float>(n), std::vector<float>(n)};
  int done = 0;  // output rows written
  auto finish = [&](int row) {
    std::vector<float>& a = acc[row % 2];
    auto* px = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) +
                                         static_cast<ptrdiff_t>(row) * out->pitch);
    for (int x = 0; x < w; ++x) {
      const float* q = &a[static_cast<size_t>(x) * 4];
      const float weight = colWeight[static_cast<size_t>(x)] * rowWeight[static_cast<size_t>(row)];
      // Every sum is at least 0: rounding is adding a half and cutting.
      auto round = [](float v) { return std::min(static_cast<Uint32>(v + 0.5f), Uint32{255}); };
      // Colour is divided by the summed alpha, and alpha by the area. An opaque red pixel averaged
      // with a clear one gives alpha 127.5, rounded to 128, while red stays 255. With no alpha at
      // all the factor is 0 and the pixel comes out clear black.
      const float inv = q[3] > 0 ? 1 / q[3] : 0;
      px[x] = round(q[3] / weight) << 24 | round(q[0] * inv) << 16 | round(q[1] * inv) << 8 |
              round(q[2] * inv);
    }
    std::fill(a.begin(), a.end(), 0.0f);
  };
  opaque = true;
  // Even, so that halving takes whole pairs of rows from each band.
  constexpr int kBand = 32;
  const bool halves = fw == 2 * w && fh == 2 * h;
  bool ok = true;
  for (int y0 = 0; y0 < fh && ok; y0 += kBand) {
    const int rows = std::min(kBand, fh - y0);
    // A view onto rows of the file, without a copy of its own, so freeing it leaves the file's
    // pixels in place. The palette and the colour key do not come along with the view and are set
    // again, or an indexed or keyed picture would convert wrongly. Going band by band keeps just
    // 32 converted rows in memory at a time.
    SDL_Surface* part = SDL_CreateRGBSurfaceWithFormatFrom(
        static_cast<Uint8*>(file->pixels) + static_cast<ptrdiff_t>(y0) * file->pitch, fw, rows,
        file->format->BitsPerPixel, file->pitch, file->format->format);
    SDL_Surface* band = nullptr;
    if (part) {
      if (file->format->palette) SDL_SetSurfacePalette(part, file->format->palette);
      Uint32 key = 0;
      if (SDL_GetColorKey(file, &key) == 0) SDL_SetColorKey(part, SDL_TRUE, key);
      band = SDL_ConvertSurfaceFormat(part, SDL_PIXELFORMAT_ARGB8888, 0);
      SDL_FreeSurface(part);
    }
    if (!band) {
      ok = false;
      break;
    }
    auto bandRow = [&](int r) {
      return reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(band->pixels) +
                                             static_cast<ptrdiff_t>(r) * band->pitch);
    };
    if (halves) {
      // Each output pixel is a block of two by two, summed in integers: the same averages,
      // several times faster (half the window's size is the common case).
      for (int r = 0; r + 1 < rows; r += 2) {
        const Uint32 *a = bandRow(r), *b = bandRow(r + 1);
        auto* o = reinterpret_cast<Uint32*>(static_cast<Uint8*>(out->pixels) +
                                            static_cast<ptrdiff_t>((y0 + r) / 2) * out->pitch);
        for (int x = 0; x < w; ++x) {
          const Uint32 q[4] = {a[2 * x], a[2 * x + 1], b[2 * x], b[2 * x + 1]};
          Uint32 sa = 0, sr = 0, sg = 0, sb = 0;
          for (const Uint32 p : q) {
            const Uint32 al = p >> 24;
            sa += al;
            sr += ((p >> 16) & 0xFF) * al;
            sg += ((p >> 8) & 0xFF) * al;
            sb += (p & 0xFF) * al;
          }
          if (sa != 4 * 255) opaque = false;
          // Rounded division by the alpha sum in integers: (2v + sa) / (2sa) is v / sa plus a
          // half, cut. The largest value, 2 * 4 * 255 * 255, fits easily in 32 bits. Alpha is
          // rounded alike: four full pixels give (1020 + 2) / 4 = 255.
          auto ch = [sa](Uint32 v) { return sa ? (2 * v + sa) / (2 * sa) : 0; };
          o[x] = (sa + 2) / 4 << 24 | ch(sr) << 16 | ch(sg) << 8 | ch(sb);
        }
      }
      // Marks these rows as written; the loop after the bands would otherwise finish them again
      // from the empty sums and wipe them.
      done = (y0 + rows) / 2;
      SDL_FreeSurface(band);
      continue;
    }
    for (int r = 0; r < rows; ++r) {
      const Uint32* src = bandRow(r);
      std::fill(line.begin(), line.end(), 0.0f);
      // The AND of a whole row keeps 0xFF in its top byte only if every pixel had full alpha,
      // which costs one test a row instead of one a pixel.
      Uint32 all = 0xFF000000u;
      for (int x = 0; x < fw; ++x) {
        const Uint32 p = src[x];
        all &= p;
        const auto a = static_cast<float>(p >> 24);
        const float c[4] = {static_cast<float>((p >> 16) & 0xFF) * a,
                            static_cast<float>((p >> 8) & 0xFF) * a,
                            static_cast<float>(p & 0xFF) * a, a};
        const Split& sp = across[static_cast<size_t>(x)];
        float* q = &line[static_cast<size_t>(sp.to) * 4];
        // The spill-over goes to the next pixel, present in `line` but for the last one.
        for (int k = 0; k < 4; ++k) q[k] += c[k] * sp.first;
        if (sp.second > 0)
          for (int k = 0; k < 4; ++k) q[4 + k] += c[k] * sp.second;
      }
      if ((all >> 24) != 0xFF) opaque = false;
      const Split& sp = down[static_cast<size_t>(y0 + r)];
      // Output rows above this one are complete.
      while (done < sp.to) finish(done++);
      std::vector<float>& first = acc[sp.to % 2];
      for (size_t i = 0; i < n; ++i) first[i] += line[i] * sp.first;
      if (sp.second > 0) {
        std::vector<float>& second = acc[(sp.to + 1) % 2];
        for (size_t i = 0; i < n; ++i) second[i] += line[i] * sp.second;
      }
    }
    SDL_FreeSurface(band);
  }
  // A band that could not be converted leaves the output incomplete, so it is thrown away as a
  // whole.
  if (!ok) {
    SDL_FreeSurface(out);
    return nullptr;
  }
  while (done < h) finish(done++);
  return out;
}

// Rounds the wanted fraction up to a step of a quarter of an octave, so small changes of size
// reuse what is kept. 0.6 has a log2 of about -0.74, times 4 is -2.95, rounded up -2, which gives
// 2^-0.5 or about 0.71. The small subtraction keeps a value already on a step, such as 0.5, from
// moving up to the next. Anything not below 1 gives 1.
float SdlDraw::KeptFraction(float want) {
  if (!(want < 1)) return 1;
  const float steps = std::ceil(std::log2(std::max(want, 1e-3f)) * 4 - 1e-3f);
  return std::min(1.0f, std::exp2(steps / 4));
}

// Looks a picture up, reading it at first use. A failed read leaves an entry marked missing, so
// the file is not tried and reported again each frame. Null means an empty name or a missing
// picture.
SdlDraw::Picture* SdlDraw::Sprite(const std::string& name) {
  if (name.empty()) return nullptr;
  if (auto it = sprites_.find(name); it != sprites_.end())
    return it->second.missing ? nullptr : &it->second;
  auto [it, added] = sprites_.try_emplace(name);
  Picture& p = it->second;
  // Points at the key inside the map. This, and every Picture pointer held in commands' keys and
  // in read_, relies on entries staying where they are as the map grows.
  p.name = &it->first;
  // Read now for its size; what is kept of it waits until it is drawn, at the size it is drawn.
  SDL_Surface* s = ReadPicture(assets_, name, pictureReads_);
  if (!s) {
    p.missing = true;
    return nullptr;
  }
  p.w = s->w;
  p.h = s->h;
  p.file = s;
  // Frame goes through this list at its end and frees what was read but not drawn.
  read_.push_back(&p);
  Touch(p.use);
  return &p;
}

// Returns pixels holding at least the fraction `need` of the picture, reading the file again when
// the kept ones are too small. `want` just grows here, so a picture drawn at two sizes settles on
// the larger instead of being read back and forth. If the file is gone or has changed size, the
// result is whatever was kept before: smaller than asked, or null.
SDL_Surface* SdlDraw::Pixels(Picture& p, float need) {
  Touch(p.use);
  p.asked = frame_;
  if (p.missing) return nullptr;
  need = std::clamp(need, 1e-3f, 1.0f);
  p.want = std::max(p.want, need);
  if (p.surface && p.held >= need) return p.surface;
  const float kept = KeptFraction(p.want);
  SDL_Surface* file = p.file ? p.file : ReadPicture(assets_, *p.name, pictureReads_);
  p.file = nullptr;
  // The file changed under a running game: what it now holds is not what was measured.
  if (file && (file->w != p.w || file->h != p.h)) {
    SDL_FreeSurface(file);
    file = nullptr;
  }
  if (!file) return p.surface;
  // Rounds up so that the pixels do not fall short: 301 at 0.5 becomes 151. The small subtraction
  // keeps 300 at 0.5 on 150 when the float product lands a hair above it, and the max keeps a tiny
  // picture from vanishing.
  const int w = std::max(1, static_cast<int>(std::ceil(static_cast<float>(p.w) * kept - 1e-3f)));
  const int h = std::max(1, static_cast<int>(std::ceil(static_cast<float>(p.h) * kept - 1e-3f)));
  bool opaque = false;
  SDL_Surface* s = ShrinkToArgb(file, w, h, opaque);
  // ShrinkToArgb hands `file` itself back when it needed no change; it then lives on as p.surface.
  if (s != file) SDL_FreeSurface(file);
  if (!s) return p.surface;
  // A smaller one held before is drawn from by no command: only whole-size pixels are.
  if (p.surface) {
    // The counter is unsigned, so the subtraction is capped rather than allowed to wrap to a huge
    // number that would set off trimming.
    pictureBytes_ -= std::min(pictureBytes_, SurfaceBytes(p.surface));
    SDL_FreeSurface(p.surface);
  }
  p.surface = s;
  p.held = kept;
  p.opaque = opaque;
  pictureBytes_ += SurfaceBytes(s);
  Grew();
  return p.surface;
}

// The picture's texture at its own size, made from full pixels because source rectangles are given
// in the picture's own pixels. Its use is marked apart from that of the pixels, which lets Trim
// drop one of the two while commands still need the other.
SDL_Texture* SdlDraw::Natural(Picture& p) {
  if (!p.texture) {
    if (SDL_Surface* s = Pixels(p, 1)) p.texture = SDL_CreateTextureFromSurface(r_, s);
    if (p.texture) {
      SDL_SetTextureBlendMode(p.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(p.texture, SDL_ScaleModeLinear);
      pictureBytes_ += TextureBytes(p.texture);
    }
  }
  if (p.texture) {
    Drawn(p.textureUse);
    Touch(p.use);
  }
  return p.texture;
}

// Full-size pixels for a command that reads them directly. The command keeps the pointer, so the
// use is marked as drawn and not merely as touched.
SDL_Surface* SdlDraw::Source(Picture& p) {
  SDL_Surface* s = Pixels(p, 1);
  if (s) Drawn(p.use);
  return s;
}

// Makes a new surface of w x h from the part `src`, given in the picture's own pixels; the caller
// owns it. Pixels may hold a smaller version than the file's, so the part is first scaled into
// that.
SDL_Surface* SdlDraw::Stretch(Picture& p, const SDL_Rect& src, int w, int h) {
  const float need = NeedFor(src, w, h);
  SDL_Surface* from = Pixels(p, need);
  if (!from) return nullptr;
  SDL_Surface* d = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!d) return nullptr;
  // The part in the pixels as kept; neighbouring parts keep their common edge.
  const float kx = static_cast<float>(from->w) / static_cast<float>(p.w),
              ky = static_cast<float>(from->h) / static_cast<float>(p.h);
  auto at = [](int v, float k) { return static_cast<int>(std::lround(static_cast<float>(v) * k)); };
  SDL_Rect part{at(src.x, kx), at(src.y, ky), 0, 0};
  // Both ends are rounded and the width is their difference. At a factor of 0.5 a part from 3 to 7
  // becomes 2 to 4, and the part that starts at 7 starts at 4 as well. Rounding the width by
  // itself could open a gap or an overlap.
  part.w = std::max(1, at(src.x + src.w, kx) - part.x);
  part.h = std::max(1, at(src.y + src.h, ky) - part.y);
  if (SDL_SoftStretchLinear(from, &part, d, nullptr) != 0) {
    SDL_FreeSurface(d);
    return nullptr;
  }
  ++copiesMade_;
  return d;
}

// Finds or creates the cache entry; a new one is empty and the caller fills it. The key holds the
// step of the fraction the picture is kept at, -4 for 0.5. When the picture is later kept larger
// the key changes, so a sharper copy is made and the old one ages out through Trim.
SdlDraw::Copy& SdlDraw::CopyOf(Picture& p, const SDL_Rect& src, int w, int h) {
  // The fraction the copy is made from: the picture's as it will be kept for this size.
  const float need = NeedFor(src, w, h);
  const float kept = KeptFraction(std::max(p.want, std::min(need, 1.0f)));
  const int step = static_cast<int>(std::lround(std::log2(kept) * 4));
  Copy& c = scaled_[ScaledKey{&p, step, src.x, src.y, src.w, src.h, w, h}];
  Drawn(c.use);
  return c;
}

// A texture of the part at exactly w x h. An upright quad draws it pixel for pixel, so nearest
// sampling loses nothing. If pixels for the same key are already there they are used and kept;
// otherwise a temporary surface is made and freed, since SDL copies it into the texture.
SDL_Texture* SdlDraw::ScaledTexture(Picture& p, const SDL_Rect& src, int w, int h) {
  Copy& c = CopyOf(p, src, w, h);
  if (c.texture) return c.texture;
  // An upright copy keeps no pixels of its own besides the texture's.
  SDL_Surface* s = c.surface ? c.surface : Stretch(p, src, w, h);
  if (!s) return nullptr;
  c.texture = SDL_CreateTextureFromSurface(r_, s);
  if (c.texture) {
    SDL_SetTextureScaleMode(c.texture, SDL_ScaleModeNearest);
    copyBytes_ += TextureBytes(c.texture);
  }
  if (s != c.surface) SDL_FreeSurface(s);
  Grew();
  return c.texture;
}

// The whole picture at w x h as plain pixels, for Warp to read. A failed stretch stores null and
// adds 0 bytes, so the next call simply tries again.
SDL_Surface* SdlDraw::ScaledSurface(Picture& p, int w, int h) {
  Copy& c = CopyOf(p, {0, 0, p.w, p.h}, w, h);
  if (c.surface) return c.surface;
  c.surface = Stretch(p, {0, 0, p.w, p.h}, w, h);
  copyBytes_ += SurfaceBytes(c.surface);
  Grew();
  return c.surface;
}

// A bound set by hand comes first. Otherwise it is two windows of four-byte pixels, 16,588,800
// bytes at 1920 x 1080, or the fixed minimum if that is more. The window size comes from the
// viewport, which Frame sets before it draws.
size_t SdlDraw::CopyBound() const {
  if (copyBound_) return copyBound_;
  const size_t window = static_cast<size_t>(vp_.outW) * static_cast<size_t>(vp_.outH) * 4;
  return std::max(kCopyBoundMin, 2 * window);
}

// Called after each addition to the byte counters. The quarter of slack means that a bound of 100
// MB lets a frame reach 125 MB before anything is thrown out in the middle of it.
void SdlDraw::Grew() {
  pictureBytesPeak_ = std::max(pictureBytesPeak_, pictureBytes_);
  copyBytesPeak_ = std::max(copyBytesPeak_, copyBytes_);
  // Within a frame only a large overshoot is trimmed; the frame's end trims the rest.
  if (pictureBytes_ > PictureBound() + PictureBound() / 4 ||
      copyBytes_ > CopyBound() + CopyBound() / 4)
    Trim();
}

// Brings the caches back under their bounds in three passes: old copies, then pictures held twice,
// then whole pictures. Copies have pixels of their own, so they outlive the picture they came
// from. Entries that commands draw from are passed over, so a busy frame can stay above the bound.
// The entry touched last is spared too, because Grew can bring control here while its caller is
// about to return that very one.
void SdlDraw::Trim() {
  pictureBytesPeak_ = std::max(pictureBytesPeak_, pictureBytes_);
  copyBytesPeak_ = std::max(copyBytesPeak_, copyBytes_);
  // Least recently used first, among what neither this frame nor the last one draws from.
  if (copyBytes_ > CopyBound()) {
    // Iterators are gathered first and erased in order of age; erasing from a map leaves the other
    // iterators valid.
    std::vector<std::pair<uint64_t, decltype(scaled_)::iterator>> old;
    for (auto it = scaled_.begin(); it != scaled_.end(); ++it)
      if (!Held(it->second.use) && it->second.use.touched != touches_)
        old.emplace_back(it->second.use.touched, it);
    std::sort(old.begin(), old.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [touched, it] : old) {
      if (copyBytes_ <= CopyBound()) break;
      Copy& c = it->second;
      copyBytes_ -= std::min(copyBytes_, TextureBytes(c.texture) + SurfaceBytes(c.surface));
      Free(c);
      scaled_.erase(it);
    }
  }
  // A picture's own-size texture repeats its pixels, so of the two only what is in use stays,
  // even under the bound: the texture while commands draw from it (making it again copies the
  // pixels and reads nothing), the pixels while commands draw from them or copies are made.
  for (auto& [name, p] : sprites_) {
    if (!p.texture || !p.surface) continue;
    if (!Held(p.textureUse)) {
      pictureBytes_ -= std::min(pictureBytes_, TextureBytes(p.texture));
      SDL_DestroyTexture(p.texture);
      p.texture = nullptr;
    } else if (!Held(p.use) && p.asked + 1 < frame_) {
      pictureBytes_ -= std::min(pictureBytes_, SurfaceBytes(p.surface));
      SDL_FreeSurface(p.surface);
      p.surface = nullptr;
      p.held = 0;
    }
  }
  if (pictureBytes_ > PictureBound()) {
    std::vector<std::pair<uint64_t, Picture*>> old;
    for (auto& [name, p] : sprites_)
      if ((p.surface || p.texture) && !Held(p.use) && !Held(p.textureUse) &&
          p.use.touched != touches_)
        old.emplace_back(p.use.touched, &p);
    std::sort(old.begin(), old.end(), [](auto& a, auto& b) { return a.first < b.first; });
    for (auto& [touched, p] : old) {
      if (pictureBytes_ <= PictureBound()) break;
      pictureBytes_ -= std::min(pictureBytes_, TextureBytes(p->texture) + SurfaceBytes(p->surface));
      Free(*p);
      // A held fraction of 0 makes Pixels read the file again. The entry itself stays, with its
      // size and the wanted fraction, so layout can go on without a read.
      p->held = 0;
    }
  }
}

// Drops all pixels and textures but keeps the picture entries, so sizes and missing marks are
// still known. Picture pointers stay good; texture and surface pointers do not.
void SdlDraw::LetGoAll() {
  for (auto& [k, c] : scaled_) Free(c);
  scaled_.clear();
  for (auto& [name, p] : sprites_) {
    Free(p);
    p.held = 0;
  }
  pictureBytes_ = copyBytes_ = 0;
  // The last frame's commands point at what went: nothing can be compared with them.
  force_ = true;
}

DrawCacheFigures SdlDraw::figures() const {
  DrawCacheFigures f;
  // An entry that knows its size but holds no pixels or texture is not counted.
  for (auto& [name, p] : sprites_)
    if (p.surface || p.texture) ++f.pictures;
  f.pictureBytes = pictureBytes_;
  f.copies = scaled_.size();
  f.copyBytes = copyBytes_;
  f.texts = texts_.size();
  f.textBytes = texts_.bytes();
  f.fonts = fonts_.size();
  f.fontOpens = fonts_.opens();
  f.pictureBound = PictureBound();
  f.copyBound = CopyBound();
  f.pictureBytesPeak = pictureBytesPeak_;
  f.copyBytesPeak = copyBytesPeak_;
  f.pictureReads = pictureReads_;
  f.copiesMade = copiesMade_;
  return f;
}

// Queues one rectangle. The corners come in the order lower left, lower right, upper right, upper
// left as the picture sees them, with u running right and v running up. An upright one becomes a
// fill or a copy, a turned picture becomes a warp where the window's pixels can be written, and
// the rest become two triangles. `tex` serves callers that bring a texture of their own, such as
// text.
void SdlDraw::Quad(Picture* pic, SDL_Texture* tex, const Vec3 c[4], Color color, float u0, float v0,
                   float u1, float v1) {
  const SDL_Color col = ToSdl(color);
  if (col.a == 0) return;
  Vec2 p[4];
  for (int i = 0; i < 4; ++i) p[i] = vp_.ToPixels(c[i]);
  const bool plain = col.r == 255 && col.g == 255 && col.b == 255 && col.a == 255;
  // Upright and unflipped: a plain copy or fill, much cheaper than triangles on the software
  // renderer.
  const bool upright = p[0].y == p[1].y && p[2].y == p[3].y && p[0].x == p[3].x &&
                       p[1].x == p[2].x && p[1].x > p[0].x && p[0].y > p[3].y && u1 > u0 && v1 > v0;
  if (upright) {
    const SDL_FRect dst{p[3].x, p[3].y, p[1].x - p[0].x, p[0].y - p[3].y};
    // Neither picture nor texture means a plain coloured rectangle, which is also what an image
    // with an empty or missing sprite turns into.
    if (!pic && !tex) {
      Cmd fill{Cmd::Fill};
      fill.color = col;
      fill.dst = dst;
      fill.blend = col.a == 255 ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
      cmds_.push_back(fill);
      return;
    }
    Cmd copy{Cmd::Copy};
    copy.color = col;
    if (pic) {
      const float fw = static_cast<float>(pic->w), fh = static_cast<float>(pic->h);
      // Picture rows count from the top while v counts from the bottom, so the first row comes
      // from v1. For a height of 100, v from 0 to 0.25 is row 75 and 25 rows.
      const SDL_Rect src{static_cast<int>(std::lround(u0 * fw)),
                         static_cast<int>(std::lround((1 - v1) * fh)),
                         static_cast<int>(std::lround((u1 - u0) * fw)),
                         static_cast<int>(std::lround((v1 - v0) * fh))};
      // On whole pixels, from a copy already at that size.
      const int x0 = static_cast<int>(std::lround(dst.x)),
                y0 = static_cast<int>(std::lround(dst.y));
      // The far edge is rounded and the near one subtracted, so quads that share an edge meet
      // without a seam: from 10.4 with a width of 20.3 gives pixels 10 to 31, a width of 21. A
      // quad that rounds to nothing is dropped.
      const int w = static_cast<int>(std::lround(dst.x + dst.w)) - x0;
      const int h = static_cast<int>(std::lround(dst.y + dst.h)) - y0;
      if (w <= 0 || h <= 0) return;
      if (w == src.w && h == src.h) {
        copy.tex = Natural(*pic);
        copy.src = src;
      } else {
        copy.tex = ScaledTexture(*pic, src, w, h);
        copy.src = {0, 0, w, h};
      }
      if (!copy.tex) return;
      copy.dst = {static_cast<float>(x0), static_cast<float>(y0), static_cast<float>(w),
                  static_cast<float>(h)};
      // An opaque picture without tint or fade needs no blending. Besides being faster, this is
      // what lets DropCovered and CoverOf treat the copy as hiding what lies beneath.
      copy.blend = pic->opaque && plain ? SDL_BLENDMODE_NONE : SDL_BLENDMODE_BLEND;
    } else {
      int tw = 0, th = 0;
      SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
      const float fw = static_cast<float>(tw), fh = static_cast<float>(th);
      copy.tex = tex;
      copy.src = {static_cast<int>(std::lround(u0 * fw)),
                  static_cast<int>(std::lround((1 - v1) * fh)),
                  static_cast<int>(std::lround((u1 - u0) * fw)),
                  static_cast<int>(std::lround((v1 - v0) * fh))};
      copy.dst = dst;
    }
    cmds_.push_back(copy);
    return;
  }
  if (pic) {
    // Turned or tilted: the picture is sampled at about its size on screen (in steps of a
    // quarter of an octave, so a card growing as it turns over keeps its copy).
    const float ew =
        std::hypot(p[1].x - p[0].x, p[1].y - p[0].y) / std::max(std::fabs(u1 - u0), 1e-3f);
    const float eh =
        std::hypot(p[3].x - p[0].x, p[3].y - p[0].y) / std::max(std::fabs(v1 - v0), 1e-3f);
    // The edges were divided by the part of the picture they show, so this is the scale of the
    // whole picture: an edge of 50 pixels showing half of it counts as 100, and for a picture 400
    // wide that is 0.25. The greater direction decides.
    const float k = std::max(ew / static_cast<float>(pic->w), eh / static_cast<float>(pic->h));
    const float steps = std::ceil(std::log2(std::max(k, 1e-3f)) * 4);
    const float kq = std::exp2(steps / 4);
    const int w = static_cast<int>(std::lround(static_cast<float>(pic->w) * kq));
    const int h = static_cast<int>(std::lround(static_cast<float>(pic->h) * kq));
    // At its own size or above, the picture's own pixels serve; no enlarged copy is made.
    const bool smaller = kq < 1 && w > 0 && h > 0;
    if (software_ && warpDirect_) {
      // Drawn by our own loop straight from pixels: no texture is needed.
      SDL_Surface* surf = smaller ? ScaledSurface(*pic, w, h) : Source(*pic);
      if (!surf) return;
      SDL_Vertex v[4];
      const float us[4] = {u0, u1, u1, u0};
      const float vs[4] = {1 - v0, 1 - v0, 1 - v1, 1 - v1};
      for (int i = 0; i < 4; ++i) v[i] = {{p[i].x, p[i].y}, col, {us[i], vs[i]}};
      Cmd warp{Cmd::Warp};
      warp.surf = surf;
      warp.color = col;
      warp.first = verts_.size();
      warp.count = 4;
      verts_.insert(verts_.end(), v, v + 4);
      cmds_.push_back(warp);
      return;
    }
    tex = smaller ? ScaledTexture(*pic, {0, 0, pic->w, pic->h}, w, h) : Natural(*pic);
    if (!tex) return;
  }
  SDL_Vertex v[4];
  const float us[4] = {u0, u1, u1, u0};
  const float vs[4] = {1 - v0, 1 - v0, 1 - v1, 1 - v1};
  for (int i = 0; i < 4; ++i) v[i] = {{p[i].x, p[i].y}, col, {us[i], vs[i]}};
  // The order matters beyond the shape: TurnedCopy reads corner 3 from the fifth vertex.
  const SDL_Vertex tri[6] = {v[0], v[1], v[2], v[2], v[3], v[0]};
  Triangles(tex, tri, 6);
}

// Copies the vertices to the end of verts_ and stores their index, not a pointer, since the vector
// may move as it grows. `n` has to be a multiple of three for the draw call.
void SdlDraw::Triangles(SDL_Texture* tex, const SDL_Vertex* v, size_t n) {
  Cmd c{Cmd::Triangles};
  c.tex = tex;
  c.first = verts_.size();
  c.count = n;
  verts_.insert(verts_.end(), v, v + n);
  cmds_.push_back(c);
}

// Compares where the vertices lie, not what they hold, so equal commands can still draw
// differently. Frame and Changed therefore compare the vertices as well.
bool SdlDraw::Cmd::operator==(const Cmd& o) const {
  auto same = [](const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
  };
  return kind == o.kind && tex == o.tex && surf == o.surf && blend == o.blend &&
         color.r == o.color.r && color.g == o.color.g && color.b == o.color.b &&
         color.a == o.color.a && same(src, o.src) && same(clip, o.clip) && dst.x == o.dst.x &&
         dst.y == o.dst.y && dst.w == o.dst.w && dst.h == o.dst.h && first == o.first &&
         count == o.count;
}

namespace {
bool SameVertex(const SDL_Vertex& x, const SDL_Vertex& y) {
  return x.position.x == y.position.x && x.position.y == y.position.y &&
         x.tex_coord.x == y.tex_coord.x && x.tex_coord.y == y.tex_coord.y &&
         x.color.r == y.color.r && x.color.g == y.color.g && x.color.b == y.color.b &&
         x.color.a == y.color.a;
}
bool SameVertices(const std::vector<SDL_Vertex>& a, const std::vector<SDL_Vertex>& b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), SameVertex);
}
}  // namespace

namespace {

// Puts `p` over an opaque pixel, rounding each channel: 200 at alpha 128 over 100 is (25600 +
// 12700 + 127) / 255 = 150. The plain loop in Warp uses the same formula; both must change
// together or pixels would depend on the processor.
Uint32 BlendOver(Uint32 d, Uint32 p) {
  const int a = static_cast<int>(p >> 24), na = 255 - a;
  auto ch = [&](int shift) {
    const int s = static_cast<int>((p >> shift) & 0xFF), t = static_cast<int>((d >> shift) & 0xFF);
    return static_cast<Uint32>((s * a + t * na + 127) / 255) << shift;
  };
  return 0xFF000000u | ch(16) | ch(8) | ch(0);
}

#if defined(__x86_64__)
// The processor is asked once and the answer kept, as this is checked for each row of a warp.
bool HasAvx2() {
  static const bool has = __builtin_cpu_supports("avx2");
  return has;
}

// Eight pixels at a time of an untinted run: the texels gathered at once and, when all eight
// are opaque, stored at once. The texel steps are the same integers as the plain loop's, so the
// pixels come out the same. Returns how many pixels it drew (a multiple of eight).
__attribute__((target("avx2"))) int WarpRunAvx2(const Uint8* spx, int pitchPx, int sw, int sh,
                                                int32_t u, int32_t v, int32_t du, int32_t dv,
                                                Uint32* out, int n) {
  // Lane k starts k steps along the run, at u + k * du, and every turn moves all lanes on by eight
  // steps.
  const __m256i lane = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
  __m256i uu =
      _mm256_add_epi32(_mm256_set1_epi32(u), _mm256_mullo_epi32(lane, _mm256_set1_epi32(du)));
  __m256i vv =
      _mm256_add_epi32(_mm256_set1_epi32(v), _mm256_mullo_epi32(lane, _mm256_set1_epi32(dv)));
  const __m256i du8 = _mm256_set1_epi32(du * 8), dv8 = _mm256_set1_epi32(dv * 8);
  const __m256i zero = _mm256_setzero_si256();
  const __m256i maxX = _mm256_set1_epi32(sw - 1), maxY = _mm256_set1_epi32(sh - 1);
  const __m256i pitch = _mm256_set1_epi32(pitchPx);
  const __m256i opaque = _mm256_set1_epi32(static_cast<int>(0xFF000000u));
  const auto* base = reinterpret_cast<const int*>(spx);
  int i = 0;
  for (; i + 8 <= n; i += 8) {
    // The shift drops the 16 fraction bits, and the clamp keeps a position that rounding pushed
    // just past an edge inside the picture. The gather below depends on it, as it reads memory at
    // whatever index it is given.
    const __m256i tx = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(uu, 16), zero), maxX);
    const __m256i ty = _mm256_min_epi32(_mm256_max_epi32(_mm256_srai_epi32(vv, 16), zero), maxY);
    const __m256i idx = _mm256_add_epi32(_mm256_mullo_epi32(ty, pitch), tx);
    const __m256i px = _mm256_i32gather_epi32(base, idx, 4);
    const __m256i full = _mm256_cmpeq_epi32(_mm256_and_si256(px, opaque), opaque);
    // All bits set means that all eight texels have full alpha. One that does not sends the group
    // through single pixels, where clear texels leave the window as it was.
    if (_mm256_movemask_epi8(full) == -1) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), px);
    } else {
      alignas(32) Uint32 texel[8];
      _mm256_store_si256(reinterpret_cast<__m256i*>(texel), px);
      for (int k = 0; k < 8; ++k) {
        const Uint32 a = texel[k] >> 24;
        if (a == 255)
          out[i + k] = texel[k];
        else if (a != 0)
          out[i + k] = BlendOver(out[i + k], texel[k]);
      }
    }
    uu = _mm256_add_epi32(uu, du8);
    vv = _mm256_add_epi32(vv, dv8);
  }
  return i;
}
#endif

}  // namespace

// Draws a turned picture straight into the window's surface, one row at a time. For each row it
// solves which pixels lie inside the quad, then walks the picture in equal steps along that run.
// Corner 2 is not read, as a parallelogram is fixed by the other three.
void SdlDraw::Warp(const Cmd& c, const SDL_Rect& clip) {
  SDL_Window* win = SDL_RenderGetWindow(r_);
  SDL_Surface* dst = win ? SDL_GetWindowSurface(win) : nullptr;
  const SDL_Surface* src = c.surf;
  if (!dst || !src || dst->format->BytesPerPixel != 4 || SDL_MUSTLOCK(dst) ||
      (dst->format->format != SDL_PIXELFORMAT_RGB888 &&
       dst->format->format != SDL_PIXELFORMAT_ARGB8888)) {
    SDL_SetTextureBlendMode(c.tex, SDL_BLENDMODE_BLEND);
    const SDL_Vertex* v = verts_.data() + c.first;
    const SDL_Vertex tri[6] = {v[0], v[1], v[2], v[2], v[3], v[0]};
    SDL_RenderGeometry(r_, c.tex, tri, 6, nullptr, 0);
    return;
  }
  // What SDL has queued goes first.
  SDL_RenderFlush(r_);
  const SDL_Vertex* v = verts_.data() + c.first;
  // The quad is a parallelogram: corner 0 plus s along edge 0-1 and t along edge 0-3.
  const float ex = v[1].position.x - v[0].position.x, ey = v[1].position.y - v[0].position.y;
  const float fx = v[3].position.x - v[0].position.x, fy = v[3].position.y - v[0].position.y;
  // The signed area of the quad in pixels. Near zero it is seen edge-on, as a card halfway through
  // turning over, and there is nothing to draw and nothing to divide by.
  const float det = ex * fy - ey * fx;
  if (std::fabs(det) < 1e-6f) return;
  // Texel coordinates (in texels) of the quad's parameters.
  const float su0 = v[0].tex_coord.x * static_cast<float>(src->w);
  const float su1 = v[1].tex_coord.x * static_cast<float>(src->w);
  const float tv0 = v[0].tex_coord.y * static_cast<float>(src->h);
  const float tv3 = v[3].tex_coord.y * static_cast<float>(src->h);
  SDL_Rect box{0, 0, dst->w, dst->h};
  SDL_IntersectRect(&box, &clip, &box);
  float minX = v[0].position.x, maxX = minX, minY = v[0].position.y, maxY = minY;
  for (int i = 1; i < 4; ++i) {
    minX = std::min(minX, v[i].position.x), maxX = std::max(maxX, v[i].position.x);
    minY = std::min(minY, v[i].position.y), maxY = std::max(maxY, v[i].position.y);
  }
  const int y0 = std::max(box.y, static_cast<int>(std::floor(minY)));
  const int y1 = std::min(box.y + box.h, static_cast<int>(std::ceil(maxY)));
  // Each row is worked out over the whole quad and only then cut to the clip, so a pixel gets
  // the same texel whether the frame is drawn in full or in part.
  const int bx0 = static_cast<int>(std::floor(minX)), bx1 = static_cast<int>(std::ceil(maxX));
  const int cx0 = std::max(box.x, bx0), cx1 = std::min(box.x + box.w, bx1);
  if (y0 >= y1 || cx0 >= cx1) return;
  // s = (q - p0) x f / det, t = e x (q - p0) / det, both linear in the pixel's x.
  const float ds = fy / det, dt = -ey / det;
  const int mr = c.color.r, mg = c.color.g, mb = c.color.b, ma = c.color.a;
  const bool tinted = mr != 255 || mg != 255 || mb != 255;
  const int sw = src->w, sh = src->h;
  const auto* spx = static_cast<const Uint8*>(src->pixels);
  auto* dpx = static_cast<Uint8*>(dst->pixels);
  const ptrdiff_t spitch = src->pitch, dpitch = dst->pitch;
  for (int y = y0; y < y1; ++y) {
    const float qy = static_cast<float>(y) + 0.5f - v[0].position.y;
    const float qx0 = static_cast<float>(bx0) + 0.5f - v[0].position.x;
    // Solves q - p0 = s * e + t * f for the centre of the row's first pixel. Both are linear, so
    // each step to the right adds ds and dt.
    float s = (qx0 * fy - qy * fx) / det;
    float t = (ex * qy - ey * qx0) / det;
    // The run of pixels whose centres fall inside: where 0 <= s < 1 and 0 <= t < 1.
    float lo = 0, hi = static_cast<float>(bx1 - bx0);
    // Narrows lo to hi to the pixels where start + step * x lies from 0 up to 1. A start of -0.2
    // with a step of 0.1 gives 2 to 12, so pixels 2 to 11 are drawn. With no step the value is the
    // same along the row: inside it limits nothing, outside it empties the run.
    auto clamp = [&](float start, float step) {
      if (step == 0) {
        if (start < 0 || start >= 1) hi = -1;
        return;
      }
      float a = -start / step, b = (1 - start) / step;
      if (a > b) std::swap(a, b);
      lo = std::max(lo, a), hi = std::min(hi, b);
    };
    clamp(s, ds);
    clamp(t, dt);
    if (hi <= lo) continue;
    int xa = static_cast<int>(std::ceil(lo));
    const int xb = std::min(static_cast<int>(std::ceil(hi)), cx1 - bx0);
    s += ds * static_cast<float>(xa), t += dt * static_cast<float>(xa);
    // Texel position in 16.16 fixed point.
    const float spanU = su1 - su0, spanV = tv3 - tv0;
    // 2.5 texels become 163840, and shifting right by 16 gives texel 2 back. Stepping in integers
    // is what makes the plain and the vector loop agree.
    auto fixed = [](float f) { return static_cast<int32_t>(std::lround(f * 65536.0f)); };
    int32_t u = fixed(su0 + s * spanU), vv = fixed(tv0 + t * spanV);
    const int32_t du = fixed(ds * spanU), dv = fixed(dt * spanV);
    // The hidden start of the run is skipped in the same integer steps the loop would have taken.
    // Working the position out afresh at the clip's edge could round to another texel and leave a
    // seam after a partial redraw.
    if (xa < cx0 - bx0) {
      const int skip = cx0 - bx0 - xa;
      u += du * skip, vv += dv * skip, xa += skip;
    }
    Uint32* __restrict row = reinterpret_cast<Uint32*>(dpx + static_cast<ptrdiff_t>(y) * dpitch);
    auto blend = [](Uint32 d, int r, int g, int b, int a) {
      const int dr = static_cast<int>((d >> 16) & 0xFF), dg = static_cast<int>((d >> 8) & 0xFF),
                db = static_cast<int>(d & 0xFF);
      const int na = 255 - a;
      r = (r * a + dr * na + 127) / 255, g = (g * a + dg * na + 127) / 255,
      b = (b * a + db * na + 127) / 255;
      return 0xFF000000u | static_cast<Uint32>(r << 16 | g << 8 | b);
    };
    if (!tinted && ma == 255) {
      // The common case, untinted and not faded: opaque texels are copied as they are.
      int x = xa;
#if defined(__x86_64__)
      if (HasAvx2() && xb - xa >= 8) {
        const int done = WarpRunAvx2(spx, static_cast<int>(spitch / 4), sw, sh, u, vv, du, dv,
                                     row + bx0 + xa, xb - xa);
        x += done;
        u += du * done, vv += dv * done;
      }
#endif
      for (; x < xb; ++x, u += du, vv += dv) {
        const int tx = std::clamp(u >> 16, 0, sw - 1), ty = std::clamp(vv >> 16, 0, sh - 1);
        const Uint32 p =
            reinterpret_cast<const Uint32*>(spx + static_cast<ptrdiff_t>(ty) * spitch)[tx];
        const Uint32 a = p >> 24;
        if (a == 255) {
          row[bx0 + x] = p;
        } else if (a != 0) {
          row[bx0 + x] = blend(row[bx0 + x], static_cast<int>((p >> 16) & 0xFF),
                               static_cast<int>((p >> 8) & 0xFF), static_cast<int>(p & 0xFF),
                               static_cast<int>(a));
        }
      }
      continue;
    }
    // Tinted or faded: the texel is multiplied by the command's colour first and blended after.
    // Alpha 200 at a fade of 128 becomes 100.
    for (int x = xa; x < xb; ++x, u += du, vv += dv) {
      const int tx = std::clamp(u >> 16, 0, sw - 1), ty = std::clamp(vv >> 16, 0, sh - 1);
      const Uint32 p =
          reinterpret_cast<const Uint32*>(spx + static_cast<ptrdiff_t>(ty) * spitch)[tx];
      const int a = static_cast<int>(p >> 24) * ma / 255;
      if (a == 0) continue;
      const int r = static_cast<int>((p >> 16) & 0xFF) * mr / 255,
                g = static_cast<int>((p >> 8) & 0xFF) * mg / 255,
                b = static_cast<int>(p & 0xFF) * mb / 255;
      row[bx0 + x] = a == 255 ? 0xFF000000u | static_cast<Uint32>(r << 16 | g << 8 | b)
                              : blend(row[bx0 + x], r, g, b, a);
    }
  }
}

bool SdlDraw::TurnedCopy(const Cmd& c) {
  // The software renderer takes two triangles whose corners line up with the axes for a plain
  // copy, whatever way the texture runs across them, so a block turned a quarter comes out flat
  // and mirrored. Such a rectangle goes through SDL's turned copy instead; at other angles its
  // triangles are right.
  if (c.count != 6 || c.first + 6 > verts_.size()) return false;
  // Vertices 0, 1 and 4 are corners 0, 1 and 3 of the quad, in the order Quad writes them; the two
  // edges from corner 0 describe the whole rectangle.
  const SDL_Vertex* t = verts_.data() + c.first;
  const SDL_Vertex &v0 = t[0], &v1 = t[1], &v3 = t[4];
  const SDL_FPoint e{v1.position.x - v0.position.x, v1.position.y - v0.position.y};
  const SDL_FPoint f{v3.position.x - v0.position.x, v3.position.y - v0.position.y};
  const float w = std::hypot(e.x, e.y), h = std::hypot(f.x, f.y);
  // Turns down edges of no length and those not at right angles, the dot product being measured
  // against the lengths so that size does not matter. The false return tells Execute to draw the
  // triangles as they are.
  if (w < 1e-3f || h < 1e-3f || std::fabs(e.x * f.x + e.y * f.y) > 1e-3f * w * h) return false;
  const bool alongAxes = std::fabs(e.x) < 1e-3f * w || std::fabs(e.y) < 1e-3f * w;
  if (!alongAxes) return false;
  // The texture runs from corner 0 to 1 across and from 3 down to 0, as Quad lays it.
  const float u0 = v0.tex_coord.x, u1 = v1.tex_coord.x, top = v3.tex_coord.y,
              bottom = v0.tex_coord.y;
  if (!(u1 > u0) || !(bottom > top) || v1.tex_coord.y != bottom || v3.tex_coord.x != u0)
    return false;
  int tw = 0, th = 0;
  SDL_QueryTexture(c.tex, nullptr, nullptr, &tw, &th);
  const SDL_Rect src{static_cast<int>(std::lround(u0 * static_cast<float>(tw))),
                     static_cast<int>(std::lround(top * static_cast<float>(th))),
                     static_cast<int>(std::lround((u1 - u0) * static_cast<float>(tw))),
                     static_cast<int>(std::lround((bottom - top) * static_cast<float>(th)))};
  if (src.w <= 0 || src.h <= 0) return false;
  // Upright, edge 0-3 points up the screen; the other way round the block is mirrored across.
  const bool mirrored = e.x * f.y - e.y * f.x > 0;
  // An edge pointing down the screen, (0, 1), gives 90 degrees, and SDL turns clockwise as well.
  // In a mirrored block the edge runs backwards, so it is reversed before the angle is taken and
  // the flip puts it right.
  const double angle =
      std::atan2(mirrored ? -e.y : e.y, mirrored ? -e.x : e.x) * 180.0 / 3.14159265358979;
  // Corners 1 and 3 are opposite, so their midpoint is the centre. SDL turns a copy about the
  // middle of its target when given no other point, so the unturned rectangle is laid around that
  // centre.
  const float cx = (v1.position.x + v3.position.x) / 2, cy = (v1.position.y + v3.position.y) / 2;
  const SDL_FRect dst{cx - w / 2, cy - h / 2, w, h};
  SDL_SetTextureColorMod(c.tex, v0.color.r, v0.color.g, v0.color.b);
  SDL_SetTextureAlphaMod(c.tex, v0.color.a);
  SDL_RenderCopyExF(r_, c.tex, &src, &dst, angle, nullptr,
                    mirrored ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
  return true;
}

// The pixels that command i is sure to overwrite completely, inside its clip; empty when it blends
// or is of another kind. It may be too small but must not be too large, as DrawArea leaves out
// what lies beneath.
SDL_Rect SdlDraw::CoverOf(size_t i) const {
  const Cmd& c = cmds_[i];
  SDL_Rect r{0, 0, 0, 0};
  if (c.blend != SDL_BLENDMODE_NONE) return r;
  if (c.kind == Cmd::Fill && c.color.a == 255) {
    // What the fill surely reaches, whether its edges are cut or rounded.
    const int x0 = std::max(static_cast<int>(std::ceil(c.dst.x)), static_cast<int>(c.dst.x));
    const int y0 = std::max(static_cast<int>(std::ceil(c.dst.y)), static_cast<int>(c.dst.y));
    const int x1 = std::min(static_cast<int>(std::floor(c.dst.x + c.dst.w)),
                            static_cast<int>(c.dst.x) + static_cast<int>(c.dst.w));
    const int y1 = std::min(static_cast<int>(std::floor(c.dst.y + c.dst.h)),
                            static_cast<int>(c.dst.y) + static_cast<int>(c.dst.h));
    r = {x0, y0, x1 - x0, y1 - y0};
  } else if (c.kind == Cmd::Copy) {
    // Opaque copies are made on whole pixels.
    r = {static_cast<int>(c.dst.x), static_cast<int>(c.dst.y), static_cast<int>(c.dst.w),
         static_cast<int>(c.dst.h)};
    if (static_cast<float>(r.x) != c.dst.x || static_cast<float>(r.y) != c.dst.y ||
        static_cast<float>(r.w) != c.dst.w || static_cast<float>(r.h) != c.dst.h)
      return {0, 0, 0, 0};
  } else {
    return r;
  }
  if (r.w <= 0 || r.h <= 0 || !SDL_IntersectRect(&r, &clipOf_[i], &r)) return {0, 0, 0, 0};
  return r;
}

// Redraws `r`, saving work under opaque commands. Beneath the best cover nothing older shows, so
// that part starts at the covering command; the rest is cut into up to four rectangles handled in
// the same way. Without a worthwhile cover the whole list is replayed for `r`.
void SdlDraw::DrawArea(const SDL_Rect& r, int depth) {
  // Small covers and deep splits are not worth their rectangles.
  constexpr long kMinCover = 64 * 64;
  constexpr int kMaxDepth = 3;
  // The cover that leaves out the most: as much of `r` under it, as many commands before it.
  size_t j = cmds_.size();
  SDL_Rect inner{};
  double most = 0;
  if (shortcuts_ && depth < kMaxDepth)
    for (size_t i = 0; i < cmds_.size(); ++i) {
      const SDL_Rect cover = CoverOf(i);
      SDL_Rect part;
      if (cover.w * cover.h < kMinCover || !SDL_IntersectRect(&cover, &r, &part)) continue;
      // Pixels times commands left out: 100 x 100 under command 50 saves 500,000 and beats 400 x
      // 400 under command 2, which saves 320,000.
      const double saves = static_cast<double>(part.w) * part.h * static_cast<double>(i);
      if (static_cast<long>(part.w) * part.h >= kMinCover && saves > most) {
        most = saves;
        j = i;
        inner = part;
      }
    }
  if (j >= cmds_.size()) {
    Execute(&r);
    return;
  }
  Execute(&inner, j);
  // Around the cover: the rows above and below it, then the columns beside it.
  const int rx1 = r.x + r.w, ry1 = r.y + r.h, ix1 = inner.x + inner.w, iy1 = inner.y + inner.h;
  // These four and `inner` fill `r` without overlapping. An overlap would draw blended commands
  // twice there and come out too strong.
  const SDL_Rect around[4] = {{r.x, r.y, r.w, inner.y - r.y},
                              {r.x, iy1, r.w, ry1 - iy1},
                              {r.x, inner.y, inner.x - r.x, inner.h},
                              {ix1, inner.y, rx1 - ix1, inner.h}};
  for (const SDL_Rect& a : around)
    if (a.w > 0 && a.h > 0) DrawArea(a, depth + 1);
}

// A translucent fill written straight to the window. True means the fill is dealt with, also when
// nothing of it is visible; false leaves it to SDL. The pixels must be 32 bits wide and need no
// lock, which Execute ensures by asking warpDirect_.
bool SdlDraw::BlendFill(const Cmd& c, const SDL_Rect& clip) {
  SDL_Window* win = SDL_RenderGetWindow(r_);
  SDL_Surface* dst = win ? SDL_GetWindowSurface(win) : nullptr;
  if (!dst) return false;
  // The pixels SDL's software renderer fills for a rectangle of fractions.
  SDL_Rect r{static_cast<int>(c.dst.x), static_cast<int>(c.dst.y),
             std::max(static_cast<int>(c.dst.w), 1), std::max(static_cast<int>(c.dst.h), 1)};
  SDL_Rect box{0, 0, dst->w, dst->h};
  if (!SDL_IntersectRect(&box, &clip, &box) || !SDL_IntersectRect(&r, &box, &r)) return true;
  SDL_RenderFlush(r_);
  // SDL's blend of a fill: each channel d * (255 - a) / 255 + c * a / 255, alpha likewise, worked
  // byte by byte (blue, green, red, alpha in memory) so that it runs many bytes at a time. For
  // products up to 255 * 255, (t + 1 + t / 256) / 256 is t / 255.
  const unsigned a = c.color.a, na = 255 - a;
  // Two channels at a time in 16-bit lanes of a word (red and blue, alpha and green).
  const Uint32 add =
      (a << 24) | (c.color.r * a / 255) << 16 | (c.color.g * a / 255) << 8 | (c.color.b * a / 255);
  constexpr Uint32 kLanes = 0x00FF00FFu;
  auto mul = [na](Uint32 lanes) {
    // Multiplies two channels at once and divides both by 255. For 200 with na = 127, t is 25400,
    // and (25400 + 1 + 99) / 256 gives 99, the same as 25400 / 255. The largest sum is 65280,
    // below 65536, so nothing carries into the neighbouring lane.
    const Uint32 t = lanes * na;
    return ((t + 0x00010001u + ((t >> 8) & kLanes)) >> 8) & kLanes;
  };
  auto* px = static_cast<Uint8*>(dst->pixels);
  for (int y = r.y; y < r.y + r.h; ++y) {
    Uint32* __restrict row =
        reinterpret_cast<Uint32*>(px + static_cast<ptrdiff_t>(y) * dst->pitch) + r.x;
    for (int x = 0; x < r.w; ++x) {
      const Uint32 d = row[x];
      // Both shares are rounded down, so a channel cannot pass 255 and the single addition of all
      // four does not carry. Over an opaque pixel the alphas add up to 255 again.
      row[x] = (mul(d & kLanes) | mul((d >> 8) & kLanes) << 8) + add;
    }
  }
  return true;
}

// Replays the commands from index `from` on. With `only`, drawing is confined to that rectangle
// and commands that miss it are skipped; without it the whole target is drawn. clipOf_ has to
// match cmds_ when `from` is above 0.
void SdlDraw::Execute(const SDL_Rect* only, size_t from) {
  const SDL_Rect whole = only ? *only : SDL_Rect{0, 0, 1 << 20, 1 << 20};
  SDL_Rect clip = whole;
  // Set while the clip leaves nothing of `only`: SDL reads an empty clip as none at all.
  bool hidden = false;
  // Applies a clip from the list, cut to `only` if there is one, and remembers it in `clip` for
  // the commands that write pixels themselves and get no clipping from SDL.
  auto setClip = [&](const SDL_Rect* r) {
    if (!only) {
      SDL_RenderSetClipRect(r_, r);
      clip = r ? *r : whole;
      return;
    }
    SDL_Rect c = *only;
    hidden = r && !SDL_IntersectRect(r, only, &c);
    clip = c;
    if (!hidden) SDL_RenderSetClipRect(r_, &c);
  };
  if (only) setClip(nullptr);
  if (from > 0 && from < cmds_.size()) {
    // The clip the skipped commands left.
    setClip(&clipOf_[from]);
  }
  for (size_t i = from; i < cmds_.size(); ++i) {
    const Cmd& c = cmds_[i];
    if (c.kind == Cmd::Clip) {
      setClip(&c.clip);
      continue;
    }
    if (c.kind == Cmd::NoClip) {
      setClip(nullptr);
      continue;
    }
    // SDL's clear ignores the clip and would wipe the whole window, so a partial redraw fills its
    // own rectangle with the colour instead.
    if (only && c.kind == Cmd::Clear) {
      setClip(nullptr);
      SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
      SDL_SetRenderDrawColor(r_, c.color.r, c.color.g, c.color.b, 255);
      SDL_RenderFillRect(r_, only);
      continue;
    }
    if (only) {
      // The box is a little larger than what is drawn, so this test can let a command through
      // needlessly but does not lose one that shows.
      const SDL_Rect box = Box(c, verts_);
      if (hidden || !SDL_HasIntersection(&box, &clip)) continue;
    }
    switch (c.kind) {
      case Cmd::Warp:
        Warp(c, clip);
        break;
      case Cmd::Clear:
        setClip(nullptr);
        SDL_SetRenderDrawColor(r_, c.color.r, c.color.g, c.color.b, 255);
        SDL_RenderClear(r_);
        break;
      case Cmd::Fill:
        if (c.blend == SDL_BLENDMODE_BLEND && shortcuts_ && warpDirect_ && BlendFill(c, clip))
          break;
        SDL_SetRenderDrawBlendMode(r_, c.blend);
        SDL_SetRenderDrawColor(r_, c.color.r, c.color.g, c.color.b, c.color.a);
        SDL_RenderFillRectF(r_, &c.dst);
        break;
      case Cmd::Copy:
        // Blend mode and tint belong to the texture and stay on it, and several commands may share
        // one, so they are set for every copy.
        SDL_SetTextureBlendMode(c.tex, c.blend);
        SDL_SetTextureColorMod(c.tex, c.color.r, c.color.g, c.color.b);
        SDL_SetTextureAlphaMod(c.tex, c.color.a);
        SDL_RenderCopyF(r_, c.tex, &c.src, &c.dst);
        break;
      case Cmd::Triangles:
        if (c.tex)
          SDL_SetTextureBlendMode(c.tex, SDL_BLENDMODE_BLEND);
        else
          SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
        if (software_ && c.tex && TurnedCopy(c)) break;
        SDL_RenderGeometry(r_, c.tex, verts_.data() + c.first, static_cast<int>(c.count), nullptr,
                           0);
        break;
      case Cmd::Clip:
      case Cmd::NoClip:
        break;  // taken above
    }
  }
}

// Removes the clear and the fills that a later opaque copy paints over entirely, such as the
// backdrop under a full-size picture. Clip commands stay, as later commands depend on them. It has
// to run before clipOf_ is filled, because removing commands shifts the indices.
void SdlDraw::DropCovered(int windowW, int windowH) {
  // The clip each command draws under.
  std::vector<SDL_Rect> clipOf(cmds_.size());
  const SDL_Rect whole{0, 0, windowW, windowH};
  SDL_Rect clip = whole;
  for (size_t i = 0; i < cmds_.size(); ++i) {
    const Cmd& c = cmds_[i];
    if (c.kind == Cmd::Clip) clip = c.clip;
    if (c.kind == Cmd::NoClip || c.kind == Cmd::Clear) clip = whole;
    clipOf[i] = clip;
  }
  auto covered = [](const SDL_Rect& inner, const SDL_Rect& outer) {
    return inner.w <= 0 || inner.h <= 0 ||
           (inner.x >= outer.x && inner.y >= outer.y && inner.x + inner.w <= outer.x + outer.w &&
            inner.y + inner.h <= outer.y + outer.h);
  };
  // Rounds outward, 10.4 to 30.7 becoming 10 to 31, so a fill is dropped only when every pixel it
  // might touch is covered.
  auto pixels = [](const SDL_FRect& f) {
    const int x0 = static_cast<int>(std::floor(f.x)), y0 = static_cast<int>(std::floor(f.y));
    return SDL_Rect{x0, y0, static_cast<int>(std::ceil(f.x + f.w)) - x0,
                    static_cast<int>(std::ceil(f.y + f.h)) - y0};
  };
  std::vector<bool> drop(cmds_.size(), false);
  bool any = false;
  for (size_t i = 0; i < cmds_.size(); ++i) {
    const Cmd& c = cmds_[i];
    if (c.kind != Cmd::Copy || c.blend != SDL_BLENDMODE_NONE) continue;
    // Only whole-pixel copies cover exactly what their rectangle says.
    SDL_Rect cover{static_cast<int>(c.dst.x), static_cast<int>(c.dst.y), static_cast<int>(c.dst.w),
                   static_cast<int>(c.dst.h)};
    if (static_cast<float>(cover.x) != c.dst.x || static_cast<float>(cover.y) != c.dst.y ||
        static_cast<float>(cover.w) != c.dst.w || static_cast<float>(cover.h) != c.dst.h ||
        cover.w * 4 < windowW || cover.h * 4 < windowH)
      continue;
    SDL_IntersectRect(&cover, &clipOf[i], &cover);
    for (size_t j = 0; j < i; ++j) {
      const Cmd& e = cmds_[j];
      if (e.kind == Cmd::Clear && covered(whole, cover)) drop[j] = any = true;
      if (e.kind != Cmd::Fill) continue;
      SDL_Rect area = pixels(e.dst);
      if (!SDL_IntersectRect(&area, &clipOf[j], &area) || covered(area, cover))
        drop[j] = any = true;
    }
  }
  if (!any) return;
  size_t out = 0;
  for (size_t i = 0; i < cmds_.size(); ++i)
    if (!drop[i]) cmds_[out++] = cmds_[i];
  cmds_.resize(out);
}

// A clip inside another is cut to it, so a nested scroll area cannot show outside the one around
// it.
void SdlDraw::PushClip(const SDL_Rect& r) {
  SDL_Rect c = r;
  if (!clips_.empty()) SDL_IntersectRect(&clips_.back(), &r, &c);
  clips_.push_back(c);
  Cmd cmd{Cmd::Clip};
  cmd.clip = c;
  cmds_.push_back(cmd);
}

// The renderer has a single clip and not a stack, so leaving one means issuing the outer one
// again.
void SdlDraw::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
  Cmd cmd{clips_.empty() ? Cmd::NoClip : Cmd::Clip};
  if (!clips_.empty()) cmd.clip = clips_.back();
  cmds_.push_back(cmd);
}

// Builds the frame's commands and draws what differs from the last frame. False means that nothing
// changed and nothing was drawn, so the window can stay as it is. Every path that frees what the
// last commands point at has to set force_, as LetGoAll does.
bool SdlDraw::Frame() {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r_, &w, &h);
  vp_ = FitDesignArea(w, h);
  // Another scene needs other pictures, so the caches are emptied before any command of this frame
  // can point into them.
  if (const uint64_t loads = Engine::Get().sceneLoads(); loads != sceneLoads_) {
    sceneLoads_ = loads;
    LetGoAll();
  }
  cmds_.clear();
  verts_.clear();
  const SDL_Rect area{static_cast<int>(std::lround(vp_.x)), static_cast<int>(std::lround(vp_.y)),
                      static_cast<int>(std::lround(DesignWidth() * vp_.scale)),
                      static_cast<int>(std::lround(DesignHeight() * vp_.scale))};
  const Camera* cam = Camera::main();
  const SDL_Color bg = ToSdl(cam ? cam->backgroundColor : Color{0.1f, 0.1f, 0.1f, 1});
  // Letterbox bars are black; when the design area fills the window one clear does it all.
  const bool letterboxed = area.x > 0 || area.y > 0 || area.w < w || area.h < h;
  ++frame_;
  {
    // Asked anew each frame, because the window's surface can be replaced when the window changes
    // size. Direct writing needs 32-bit pixels in one of two known layouts and no locking.
    SDL_Window* win = software_ ? SDL_RenderGetWindow(r_) : nullptr;
    const SDL_Surface* out = win ? SDL_GetWindowSurface(win) : nullptr;
    warpDirect_ = out && out->format->BytesPerPixel == 4 && !SDL_MUSTLOCK(out) &&
                  (out->format->format == SDL_PIXELFORMAT_RGB888 ||
                   out->format->format == SDL_PIXELFORMAT_ARGB8888);
  }
  Cmd clear{Cmd::Clear};
  clear.color = letterboxed ? SDL_Color{0, 0, 0, 255} : bg;
  cmds_.push_back(clear);
  PushClip(area);
  if (letterboxed) {
    Cmd fill{Cmd::Fill};
    fill.color = {bg.r, bg.g, bg.b, 255};
    fill.dst = {static_cast<float>(area.x), static_cast<float>(area.y), static_cast<float>(area.w),
                static_cast<float>(area.h)};
    cmds_.push_back(fill);
  }
  {
    // The world shows in the content area only, as the screens do (platform/canvas_shape.h).
    const CanvasStrip strip = GetCanvasStrip();
    const Vec2 top = vp_.ToPixels({0, DesignHeight() - strip.top, 0});
    const Vec2 bottom = vp_.ToPixels({DesignWidth(), strip.bottom, 0});
    PushClip({area.x, static_cast<int>(std::lround(top.y)), area.w,
              static_cast<int>(std::lround(bottom.y - top.y))});
    DrawWorld();
    PopClip();
  }
  std::vector<std::pair<int, Node*>> canvases;
  for (auto& root : Engine::Get().roots())
    if (auto* c = root->GetComponent<Canvas>()) canvases.emplace_back(c->sortingOrder, root.get());
  // The stable sort keeps canvases of equal order in the order of the roots.
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](auto& a, auto& b) { return a.first < b.first; });
  for (auto& [order, root] : canvases) {
    // Text is rasterised for the size it shows at, in a shrunk canvas as well.
    treeScale_ = root->localScale.x > 0 ? root->localScale.x : 1;
    DrawTree(*root, 1);
  }
  treeScale_ = 1;
  clips_.clear();
  cmds_.push_back(Cmd{Cmd::NoClip});
  texts_.EndFrame();
  DropCovered(w, h);
  // Read for their size but not drawn: read again when they are.
  for (Picture* p : read_)
    if (p->file) {
      SDL_FreeSurface(p->file);
      p->file = nullptr;
    }
  read_.clear();
  Trim();
  // Textures are compared by address. That works because Trim spares what the last frame drew
  // from: a freed texture's address could otherwise be given to a new one and a changed picture
  // would pass as the same.
  if (!force_ && cmds_ == lastCmds_ && SameVertices(verts_, lastVerts_)) return false;
  clipOf_.resize(cmds_.size());
  {
    const SDL_Rect whole{0, 0, w, h};
    SDL_Rect clip = whole;
    for (size_t i = 0; i < cmds_.size(); ++i) {
      const Cmd& c = cmds_[i];
      if (c.kind == Cmd::Clip) clip = c.clip;
      if (c.kind == Cmd::NoClip || c.kind == Cmd::Clear) clip = whole;
      clipOf_[i] = clip;
    }
  }
  std::vector<SDL_Rect> dirty;
  // Changed is asked last, since a forced frame may have old commands that point at freed
  // textures, and a renderer that does not keep its pixels has to draw everything anyway.
  const bool full = force_ || !keepsPixels_ || !Changed(w, h, dirty);
  force_ = false;
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
  if (full && (!keepsPixels_ || !shortcuts_)) {
    Execute(nullptr);
  } else {
    // The window keeps the last frame: only what changed is drawn again.
    if (full) dirty.assign(1, SDL_Rect{0, 0, w, h});
    for (const SDL_Rect& r : dirty) DrawArea(r, 0);
    SDL_RenderSetClipRect(r_, nullptr);
  }
  // Swapping keeps the storage of both lists for reuse; the older one is cleared at the start of
  // the next frame.
  std::swap(cmds_, lastCmds_);
  std::swap(verts_, lastVerts_);
  return true;
}

// The area a command may touch, with a pixel to spare on each side for the renderer's own
// rounding: 10.4 to 30.7 becomes 9 to 32. Clips and clears draw no shape and give an empty box.
SDL_Rect SdlDraw::Box(const Cmd& c, const std::vector<SDL_Vertex>& verts) {
  auto outward = [](float x0, float y0, float x1, float y1) {
    const int a = static_cast<int>(std::floor(x0)) - 1, b = static_cast<int>(std::floor(y0)) - 1;
    return SDL_Rect{a, b, static_cast<int>(std::ceil(x1)) + 1 - a,
                    static_cast<int>(std::ceil(y1)) + 1 - b};
  };
  switch (c.kind) {
    case Cmd::Fill:
    case Cmd::Copy:
      return outward(c.dst.x, c.dst.y, c.dst.x + c.dst.w, c.dst.y + c.dst.h);
    case Cmd::Triangles:
    case Cmd::Warp: {
      if (c.count == 0 || c.first + c.count > verts.size()) return {0, 0, 0, 0};
      float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
      for (size_t i = c.first; i < c.first + c.count; ++i) {
        const SDL_FPoint& p = verts[i].position;
        x0 = std::min(x0, p.x), y0 = std::min(y0, p.y), x1 = std::max(x1, p.x),
        y1 = std::max(y1, p.y);
      }
      return outward(x0, y0, x1, y1);
    }
    default:
      return {0, 0, 0, 0};
  }
}

// Collects the rectangles that differ from the last frame. False means a full redraw: the lists do
// not line up, the clipping changed, or too much is dirty to be worth splitting.
bool SdlDraw::Changed(int windowW, int windowH, std::vector<SDL_Rect>& dirty) {
  // A pixel can differ only where a command that differs draws, as long as the commands line up
  // one for one and the clipping is the same.
  if (cmds_.size() != lastCmds_.size()) return false;
  const SDL_Rect whole{0, 0, windowW, windowH};
  SDL_Rect clip = whole;
  auto add = [&](SDL_Rect r) {
    if (SDL_IntersectRect(&r, &clip, &r)) dirty.push_back(r);
  };
  for (size_t i = 0; i < cmds_.size(); ++i) {
    const Cmd &a = cmds_[i], &b = lastCmds_[i];
    bool same = a == b;
    if (same && (a.kind == Cmd::Triangles || a.kind == Cmd::Warp)) {
      const auto from = verts_.begin() + static_cast<long>(a.first);
      same = std::equal(from, from + static_cast<long>(a.count),
                        lastVerts_.begin() + static_cast<long>(b.first), SameVertex);
    }
    // A different clip or clear changes what all later commands show, so no single box could stand
    // for it.
    const bool clipping = a.kind == Cmd::Clip || a.kind == Cmd::NoClip || a.kind == Cmd::Clear;
    if (!same && (clipping || b.kind == Cmd::Clip || b.kind == Cmd::NoClip || b.kind == Cmd::Clear))
      return false;
    if (a.kind == Cmd::Clip) clip = a.clip;
    if (a.kind == Cmd::NoClip || a.kind == Cmd::Clear) clip = whole;
    if (same) continue;
    // Both the new place and the old one: something that moved must also be wiped from where it
    // was.
    add(Box(a, verts_));
    add(Box(b, lastVerts_));
  }
  // Overlapping rectangles become one; many, or most of the window, is a full redraw.
  for (bool merged = true; merged;) {
    merged = false;
    for (size_t i = 0; i < dirty.size() && !merged; ++i)
      for (size_t j = i + 1; j < dirty.size(); ++j)
        if (SDL_HasIntersection(&dirty[i], &dirty[j])) {
          // The union can reach rectangles that the parts did not, so the search starts over until
          // no two overlap. Overlapping ones would draw blended commands twice.
          SDL_UnionRect(&dirty[i], &dirty[j], &dirty[i]);
          dirty.erase(dirty.begin() + static_cast<long>(j));
          merged = true;
          break;
        }
  }
  long area = 0;
  for (const SDL_Rect& r : dirty) area += static_cast<long>(r.w) * r.h;
  // At most 16 rectangles that together take less than six tenths of the window, 600,000 pixels of
  // 1000 x 1000.
  return dirty.size() <= 16 && area * 10 < static_cast<long>(windowW) * windowH * 6;
}

// Draws the sprites of all roots that are not canvases; without a main camera there is nothing to
// draw. The nodes are walked with an explicit stack, and roots and children go on it last first so
// that they come off in scene order, which `index` records. An inactive node hides everything
// below it.
void SdlDraw::DrawWorld() {
  const Camera* cam = Camera::main();
  if (!cam) return;
  struct Item {
    const SpriteRenderer* s;
    float z;
    size_t index;
  };
  std::vector<Item> items;
  std::vector<Node*> stack;
  for (auto& root : Engine::Get().roots())
    if (!root->GetComponent<Canvas>()) stack.push_back(root.get());
  std::reverse(stack.begin(), stack.end());
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    if (!n->activeSelf() || n->destroyed()) continue;
    for (auto& c : n->components())
      if (auto* s = dynamic_cast<const SpriteRenderer*>(c.get()); s && s->enabled())
        items.push_back({s, n->position().z, items.size()});
    for (size_t i = n->childCount(); i-- > 0;) stack.push_back(n->GetChild(i));
  }
  // Lower order first; among equals the farther (higher z) first, then scene order.
  std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.s->sortingOrder != b.s->sortingOrder) return a.s->sortingOrder < b.s->sortingOrder;
    if (a.z != b.z) return a.z > b.z;
    return a.index < b.index;
  });
  for (const Item& it : items) {
    const SpriteRenderer& s = *it.s;
    const Mat4 m = s.node().LocalToWorld();
    // The sprite is centred on its node. Its corners are moved and projected one by one, so a
    // turned or tilted node yields a turned quad. A flipped sprite swaps u, which keeps it off the
    // upright shortcut in Quad.
    const float hw = s.size.x / 2, hh = s.size.y / 2;
    const Vec3 local[4] = {{-hw, -hh, 0}, {hw, -hh, 0}, {hw, hh, 0}, {-hw, hh, 0}};
    Vec3 c[4];
    for (int i = 0; i < 4; ++i) {
      const Vec2 p = cam->WorldToScreenPoint(m.TransformPoint(local[i]));
      c[i] = {p.x, p.y, 0};
    }
    Quad(Sprite(s.sprite), nullptr, c, s.color, s.flipX ? 1.0f : 0.0f, 0, s.flipX ? 0.0f : 1.0f, 1);
  }
}

// Draws a node's own graphics and then its children, so children lie over their parent and later
// siblings over earlier ones. A scroll area clips the children alone, not the graphics on its own
// node.
void SdlDraw::DrawTree(Node& n, float parentAlpha) {
  if (!n.activeSelf() || n.destroyed()) return;
  const ScrollRect* clip = nullptr;
  for (auto& c : n.components()) {
    if (!c->enabled()) continue;
    if (auto* g = dynamic_cast<const Graphic*>(c.get())) {
      Color tint{1, 1, 1, parentAlpha};
      if (const Selectable* s = TintSource(*g)) tint = tint * s->StateTint();
      if (auto* im = dynamic_cast<const Image*>(g)) DrawImage(*im, tint);
      if (auto* raw = dynamic_cast<const RawImage*>(g)) DrawRawImage(*raw, tint);
      if (auto* t = dynamic_cast<const Text*>(g)) DrawText(*t, tint);
    }
    if (auto* s = dynamic_cast<const ScrollRect*>(c.get())) clip = s;
  }
  if (clip) {
    Vec3 c[4];
    n.GetComponent<RectTransform>()->CanvasCorners(c);
    // The clip is an upright box in pixels around all four corners, because the renderer can clip
    // to nothing else.
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (auto& p : c) {
      const Vec2 q = vp_.ToPixels(p);
      x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x),
      y1 = std::max(y1, q.y);
    }
    PushClip({static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)),
              static_cast<int>(std::ceil(x1 - x0)), static_cast<int>(std::ceil(y1 - y0))});
  }
  for (size_t i = 0; i < n.childCount(); ++i) DrawTree(*n.GetChild(i), parentAlpha);
  if (clip) PopClip();
}

void SdlDraw::DrawImage(const Image& im, Color tint) {
  const Color color = im.color * tint;
  if (color.a <= 0) return;
  Picture* pic = Sprite(im.sprite);
  const RectTransform& rt = im.rectTransform();
  Rect r = rt.rect();
  if (im.preserveAspect && pic) {
    const int tw = pic->w, th = pic->h;
    if (tw > 0 && th > 0 && r.width > 0 && r.height > 0) {
      // The side that would overflow is fitted and the other one centred: a 200 x 100 picture in a
      // square of 100 has ratio 2 against 1, so it becomes 50 high and moves up by 25.
      const float ta = static_cast<float>(tw) / static_cast<float>(th), ra = r.width / r.height;
      if (ta > ra) {
        const float h = r.width / ta;
        r.y += (r.height - h) / 2, r.height = h;
      } else {
        const float w = r.height * ta;
        r.x += (r.width - w) / 2, r.width = w;
      }
    }
  }
  const Mat4 m = im.node().LocalToWorld();
  // Turns a point of the unit square, with the origin at the lower left, into a canvas point
  // through the node's transform. The fill code below can then work in fractions alone.
  auto at = [&](float u, float v) {
    return m.TransformPoint({r.x + u * r.width, r.y + v * r.height, 0});
  };
  const float f = std::clamp(im.fillAmount, 0.0f, 1.0f);
  if (im.type == Image::Type::Simple || f >= 1) {
    const Vec3 c[4] = {at(0, 0), at(1, 0), at(1, 1), at(0, 1)};
    Quad(pic, nullptr, c, color);
    return;
  }
  if (f <= 0) return;
  if (im.fillMethod != Image::FillMethod::Radial360) {
    const bool horizontal = im.fillMethod == Image::FillMethod::Horizontal;
    const bool fromEnd = im.fillOrigin == 1;
    // The quad and the texture coordinates are cut alike, so a partly filled picture is cropped
    // and not squeezed. A quarter filled from the right end has u from 0.75 to 1.
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (horizontal)
      (fromEnd ? u0 : u1) = fromEnd ? 1 - f : f;
    else
      (fromEnd ? v0 : v1) = fromEnd ? 1 - f : f;
    const Vec3 c[4] = {at(u0, v0), at(u1, v0), at(u1, v1), at(u0, v1)};
    Quad(pic, nullptr, c, color, u0, v0, u1, v1);
    return;
  }
  // Radial: a fan from the centre over the boundary of the unit square, with the corners as
  // vertices so the edges stay straight.
  const float startDeg[4] = {-90, 0, 90, 180};  // bottom, right, top, left
  const float a0 = startDeg[std::clamp(im.fillOrigin, 0, 3)];
  const float sweep = 360 * f * (im.fillClockwise ? -1.0f : 1.0f);
  std::vector<float> angles{a0};
  // The corners passed, in sweep order.
  {
    std::vector<float> between;
    // The corners of the square lie at odd multiples of 45 degrees. A start between -90 and 180
    // with up to one full turn either way stays within -450 to 540, which the loop's range covers.
    // A quarter clockwise from the top goes from 90 to 0 and passes 45, so the fan has two
    // triangles.
    const float lo = std::min(a0, a0 + sweep), hi = std::max(a0, a0 + sweep);
    for (float corner = -495; corner <= 585; corner += 90)
      if (corner > lo && corner < hi) between.push_back(corner);
    if (sweep < 0) std::reverse(between.begin(), between.end());
    angles.insert(angles.end(), between.begin(), between.end());
    angles.push_back(a0 + sweep);
  }
  const SDL_Color col = ToSdl(color);
  auto vertex = [&](float u, float v) {
    const Vec2 p = vp_.ToPixels(at(u, v));
    return SDL_Vertex{{p.x, p.y}, col, {u, 1 - v}};
  };
  std::vector<SDL_Vertex> verts;
  // Stretches the direction until it meets the side of the unit square: at 45 degrees both parts
  // are 0.707, the factor is 0.707 too, and the point is the corner (1, 1).
  auto edge = [](float deg, float& u, float& v) {
    const float rad = deg * kPi / 180;
    const float dx = std::cos(rad), dy = std::sin(rad);
    const float k = 0.5f / std::max(std::fabs(dx), std::fabs(dy));
    u = 0.5f + dx * k, v = 0.5f + dy * k;
  };
  for (size_t i = 0; i + 1 < angles.size(); ++i) {
    float ua, va, ub, vb;
    edge(angles[i], ua, va);
    edge(angles[i + 1], ub, vb);
    verts.push_back(vertex(0.5f, 0.5f));
    verts.push_back(vertex(ua, va));
    verts.push_back(vertex(ub, vb));
  }
  if (!verts.empty() && pic)
    Triangles(Natural(*pic), verts.data(), verts.size());
  else if (!verts.empty())
    Triangles(nullptr, verts.data(), verts.size());
}

void SdlDraw::DrawRawImage(const RawImage& im, Color tint) {
  const Color color = im.color * tint;
  if (color.a <= 0) return;
  Vec3 c[4];
  im.rectTransform().CanvasCorners(c);
  const Rect& uv = im.uvRect;
  Quad(Sprite(im.texture), nullptr, c, color, uv.x, uv.y, uv.x + uv.width, uv.y + uv.height);
}

void SdlDraw::DrawText(const Text& t, Color tint) {
  const Color color = t.color * tint;
  if (color.a <= 0) return;
  const RectTransform& rt = t.rectTransform();
  const Rect r = rt.rect();
  // Window pixels for one unit of the text's own space. The block is laid out and rasterised in
  // pixels and its size divided by this again to place it.
  const float px = vp_.scale * treeScale_;
  const TextBlock* b = texts_.Get(t, px, r.width * px);
  if (!b) return;
  const float bw = static_cast<float>(b->width) / px;
  const float bh = static_cast<float>(b->height) / px;
  // The alignments count row by row from the upper left, three to a row: value 4 is column 1 and
  // row 1, the middle. Row 0 puts the block at the top, where y is greatest.
  const int col = static_cast<int>(t.alignment) % 3, row = static_cast<int>(t.alignment) / 3;
  const float x0 = r.x + (r.width - bw) * 0.5f * static_cast<float>(col);
  const float y0 = r.y + (r.height - bh) * (1 - 0.5f * static_cast<float>(row));
  const Mat4 m = t.node().LocalToWorld();
  Vec3 c[4] = {m.TransformPoint({x0, y0, 0}), m.TransformPoint({x0 + bw, y0, 0}),
               m.TransformPoint({x0 + bw, y0 + bh, 0}), m.TransformPoint({x0, y0 + bh, 0})};
  // An upright block is put on whole pixels, so the glyphs are copied, not resampled.
  if (std::fabs(c[0].y - c[1].y) < 1e-3f && std::fabs(c[0].x - c[3].x) < 1e-3f) {
    const Vec2 p = vp_.ToPixels(c[3]);
    // The shift is in canvas units, after the node's transform, so it is divided by the viewport's
    // scale alone. The sign of y turns round because pixels count downwards.
    const float dx = (std::round(p.x) - p.x) / vp_.scale, dy = (p.y - std::round(p.y)) / vp_.scale;
    for (auto& v : c) v.x += dx, v.y += dy;
  }
  Quad(nullptr, b->texture, c, color);
}

}  // namespace hokm
