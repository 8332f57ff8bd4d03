/*
 * Turns widget text into SDL textures and keeps them for later frames. On a miss, TextCache::Get
 * has Render take a chain of fonts from FontLibrary, break the text into lines, split those into
 * runs of one font, draw each through SDL_ttf and merge them into one surface, which becomes the
 * texture. Get stamps each block with the frame counter that EndFrame advances, and EndFrame drops
 * blocks whose stamp is too old. Failures are stored as null in both caches, so they are not
 * retried on each request.
 */
#include "platform/sdl/sdl_text.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/assets.h"
#include "platform/ui/widgets.h"

namespace hokm {

namespace {

// EndFrame looks only on every 60th frame, so an unused block goes 240 to 299 frames after its
// last use.
constexpr uint64_t kEvictAfterFrames = 240;
const char* const kFarsiFont = "NotoSansArabic-Regular";
const char* const kLatinFont = "DejaVuSans";

}  // namespace

// The fonts are closed here, before the members are destroyed, because they still read from the
// bytes in `files_`.
FontLibrary::~FontLibrary() {
  for (auto& [k, f] : fonts_)
    if (f.font) TTF_CloseFont(f.font);
}

TTF_Font* FontLibrary::Get(const std::string& stem, int px) {
  auto key = std::make_pair(stem, px);
  if (auto it = fonts_.find(key); it != fonts_.end()) {
    it->second.used = ++uses_;
    return it->second.font;
  }
  // Room is made before opening. Render holds up to three pointers from consecutive calls; being
  // the most recently used, they are not the ones closed here. Entries with a null font are passed
  // over, as `open_` does not count them.
  if (open_ >= kOpenBound) {
    auto oldest = fonts_.end();
    for (auto it = fonts_.begin(); it != fonts_.end(); ++it)
      if (it->second.font && (oldest == fonts_.end() || it->second.used < oldest->second.used))
        oldest = it;
    if (oldest != fonts_.end()) {
      TTF_CloseFont(oldest->second.font);
      fonts_.erase(oldest);
      --open_;
    }
  }
  TTF_Font* f = nullptr;
  // The stem becomes part of a path, so one with a slash or ".." is not opened and ends as a null
  // entry, without a message.
  const bool safe =
      !stem.empty() && stem.find('/') == std::string::npos && stem.find("..") == std::string::npos;
  // Failure is kept per stem, not per size: once one size fails, no other size is tried or
  // reported.
  if (safe && !failed_[stem]) {
    const std::string path = dir_ + "/" + stem + ".ttf";
    auto file = files_.find(stem);
    if (file == files_.end()) {
      std::string bytes;
      if (!ReadFileText(path, bytes)) bytes.clear();
      // SDL_RWFromConstMem does not copy, so these bytes must stay put while a font is open; map
      // nodes do not move, and nothing erases them.
      file = files_.emplace(stem, std::move(bytes)).first;
    }
    const std::string& bytes = file->second;
    SDL_RWops* rw =
        bytes.empty() ? nullptr : SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    // The 1 makes SDL_ttf free `rw` itself, even when opening fails.
    f = rw ? TTF_OpenFontRW(rw, 1, px) : nullptr;
    if (!f) {
      std::fprintf(stderr, "hokm: cannot open font %s: %s\n", path.c_str(), TTF_GetError());
      failed_[stem] = true;
    }
  }
  if (f) {
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    ++open_;
    ++opens_;
  }
  fonts_[key] = {f, ++uses_};
  return f;
}

std::vector<std::string> FontLibrary::Chain(const std::string& primary) const {
  std::vector<std::string> c{primary};
  // A primary that is itself a fallback is not listed twice: for DejaVuSans the chain has two
  // fonts instead of three.
  for (const char* f : {kFarsiFont, kLatinFont})
    if (std::find(c.begin(), c.end(), f) == c.end()) c.emplace_back(f);
  return c;
}

void PrepareFont(TTF_Font* f, const TextRun& run) {
  TTF_SetFontDirection(f, run.rtl ? TTF_DIRECTION_RTL : TTF_DIRECTION_LTR);
  TTF_SetFontScriptName(f, ScriptTag(run));
}

TextCache::~TextCache() {
  for (auto& [k, e] : entries_)
    if (e.block.texture) SDL_DestroyTexture(e.block.texture);
}

float TextCache::RunWidth(const TextRun& run, const std::vector<TTF_Font*>& chain) {
  TTF_Font* f = chain[static_cast<size_t>(run.font)];
  if (!f) return 0;
  PrepareFont(f, run);
  int w = 0, h = 0;
  TTF_SizeUTF8(f, EncodeUtf8(run.text).c_str(), &w, &h);
  return static_cast<float>(w);
}

namespace {

// Puts a run's white glyphs into the block, keeping what is there: lines set closer than the
// fonts' height overlap, and a copy would cut off the descents of the line above.
void MergeGlyphs(SDL_Surface& run, SDL_Surface& block, int x, int y) {
  SDL_Surface* src = run.format->format == SDL_PIXELFORMAT_ARGB8888
                         ? &run
                         : SDL_ConvertSurfaceFormat(&run, SDL_PIXELFORMAT_ARGB8888, 0);
  if (src == nullptr) return;
  SDL_LockSurface(src);
  SDL_LockSurface(&block);
  // Only the part inside the block is written, so a run reaching past an edge is clipped.
  const int x0 = std::max(0, x), y0 = std::max(0, y);
  const int x1 = std::min(block.w, x + src->w), y1 = std::min(block.h, y + src->h);
  for (int by = y0; by < y1; ++by) {
    const auto* from = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(src->pixels) +
                                                       (by - y) * src->pitch);
    auto* to = reinterpret_cast<Uint32*>(static_cast<Uint8*>(block.pixels) + by * block.pitch);
    for (int bx = x0; bx < x1; ++bx) {
      // The stronger alpha wins, so 0x40 over 0x80 leaves 0x80. Colour stays white even where
      // alpha is 0.
      const Uint32 a = std::max(from[bx - x] >> 24, to[bx] >> 24);
      to[bx] = (a << 24) | 0x00FFFFFFu;
    }
  }
  SDL_UnlockSurface(&block);
  SDL_UnlockSurface(src);
  if (src != &run) SDL_FreeSurface(src);
}

}  // namespace

SDL_Surface* TextCache::Render(const std::string& utf8, const std::string& font, int px, bool rtl,
                               float wrapWidth, int align, float lineSpacing) {
  std::vector<TTF_Font*> chain;
  for (auto& stem : fonts_.Chain(font)) chain.push_back(fonts_.Get(stem, px));
  // Missing fonts drop out of the chain's coverage; the first that opened stands in for them.
  TTF_Font* any = nullptr;
  for (TTF_Font* f : chain)
    if (f && !any) any = f;
  if (!any) return nullptr;
  // Slots are filled rather than removed, so `run.font` still indexes the chain and no later use
  // meets a null.
  for (TTF_Font*& f : chain)
    if (!f) f = any;
  const int count = static_cast<int>(chain.size());
  CoverageFn covers = [&](int i, char32_t c) {
    return TTF_GlyphIsProvided32(chain[static_cast<size_t>(i)], c) != 0;
  };
  // Measures with the same run splitting and font setup as the drawing below, so the breaks match
  // what is drawn.
  auto width = [&](std::u32string_view line) {
    float w = 0;
    for (auto& run : VisualRuns(line, rtl, count, covers)) w += RunWidth(run, chain);
    return w;
  };
  const std::vector<std::u32string> lines = BreakLines(DecodeUtf8(utf8), wrapWidth, width);

  int ascent = 0, descent = 0;
  for (TTF_Font* f : chain) {
    ascent = std::max(ascent, TTF_FontAscent(f));
    // SDL_ttf gives the descent as a negative number, hence the sign change.
    descent = std::max(descent, -TTF_FontDescent(f));
  }
  const int lineHeight =
      std::max(1, static_cast<int>(std::lround(static_cast<float>(ascent + descent) *
                                               std::max(lineSpacing, 0.1f))));

  struct Piece {
    SDL_Surface* s;
    int x, y;
    size_t line;
  };
  // Pieces wait here with x counted from their own line's start, since alignment needs the widest
  // line, known only after the last one.
  std::vector<Piece> pieces;
  std::vector<int> lineWidths;
  int blockW = 1;
  for (size_t li = 0; li < lines.size(); ++li) {
    int x = 0;
    for (auto& run : VisualRuns(lines[li], rtl, count, covers)) {
      TTF_Font* f = chain[static_cast<size_t>(run.font)];
      PrepareFont(f, run);
      SDL_Surface* s =
          TTF_RenderUTF8_Blended(f, EncodeUtf8(run.text).c_str(), {255, 255, 255, 255});
      if (!s) continue;
      // Runs of different fonts share one baseline.
      const int y = static_cast<int>(li) * lineHeight + (ascent - TTF_FontAscent(f));
      pieces.push_back({s, x, y, li});
      x += s->w;
    }
    lineWidths.push_back(x);
    blockW = std::max(blockW, x);
  }
  // The last line keeps its descent when lines are set closer than the fonts' own height.
  const int lineCount = static_cast<int>(lines.size());
  // With ascent 20, descent 8 and spacing 0.5, lines are 14 apart and three of them need 2 * 14 +
  // 28 = 56 pixels, not 42.
  const int blockH = std::max(1, (lineCount - 1) * lineHeight + ascent + descent);
  SDL_Surface* out =
      SDL_CreateRGBSurfaceWithFormat(0, blockW, blockH, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!out) {
    for (auto& p : pieces) SDL_FreeSurface(p.s);
    return nullptr;
  }
  SDL_FillRect(out, nullptr, 0);
  for (Piece& pc : pieces) {
    // Each line sits in the block by the widget's horizontal alignment.
    const int free = blockW - lineWidths[pc.line];
    // With 30 pixels free, the shift is 0, 15 or 30.
    const int shift = align == 0 ? 0 : align == 1 ? free / 2 : free;
    MergeGlyphs(*pc.s, *out, pc.x + shift, pc.y);
    SDL_FreeSurface(pc.s);
  }
  ++renders_;
  return out;
}

// The returned pointer refers into `entries_`: adding blocks does not move it, but it dies when
// EndFrame evicts the entry. Null means empty text or a failed render.
const TextBlock* TextCache::Get(const Text& t, float scale, float boxWidth) {
  if (t.text().empty()) return nullptr;
  const int px = std::clamp(static_cast<int>(std::lround(t.fontSize * scale)), 1, 1000);
  const int align = static_cast<int>(t.alignment) % 3;
  // Whole pixels let widths of 200.3 and 200.9 share a block; text that does not wrap uses 0, so
  // resizing its box renders nothing anew.
  const float wrap = t.wrap ? std::floor(boxWidth) : 0;
  // Holds every argument Render gets; one left out would let differing texts share a block.
  std::string key = t.font + '\x1f' + std::to_string(px) + '\x1f' + (t.rightToLeft ? 'r' : 'l') +
                    '\x1f' + std::to_string(static_cast<int>(wrap)) + '\x1f' +
                    std::to_string(align) + '\x1f' + std::to_string(t.lineSpacing) + '\x1f' +
                    t.text();
  auto it = entries_.find(key);
  if (it == entries_.end()) {
    Entry e;
    if (SDL_Surface* s = Render(t.text(), t.font, px, t.rightToLeft, wrap, align, t.lineSpacing)) {
      e.block.texture = SDL_CreateTextureFromSurface(renderer_, s);
      e.block.width = s->w;
      e.block.height = s->h;
      if (e.block.texture) bytes_ += static_cast<size_t>(s->w) * static_cast<size_t>(s->h) * 4;
      SDL_FreeSurface(s);
      if (e.block.texture) SDL_SetTextureBlendMode(e.block.texture, SDL_BLENDMODE_BLEND);
    }
    // A failed render is stored too, and is tried again only after eviction.
    it = entries_.emplace(std::move(key), e).first;
  }
  it->second.lastUsed = frame_;
  return it->second.block.texture ? &it->second.block : nullptr;
}

void TextCache::EndFrame() {
  ++frame_;
  if (frame_ % 60 != 0) return;
  std::erase_if(entries_, [&](auto& kv) {
    if (frame_ - kv.second.lastUsed < kEvictAfterFrames) return false;
    const TextBlock& b = kv.second.block;
    if (b.texture) {
      SDL_DestroyTexture(b.texture);
      // Takes off what Get added; the min keeps the unsigned total from wrapping below zero.
      bytes_ -= std::min(bytes_, static_cast<size_t>(b.width) * static_cast<size_t>(b.height) * 4);
    }
    return true;
  });
}

}  // namespace hokm
