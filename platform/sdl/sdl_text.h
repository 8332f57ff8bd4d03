#pragma once
// Text for the SDL backend: fonts from assets/fonts/ through SDL_ttf (which shapes with
// HarfBuzz), lines split into bidi runs, and each rendered block kept as a texture so unchanged
// text is not shaped again every frame.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sdl/text_layout.h"

namespace hokm {

class Text;

class FontLibrary {
 public:
  explicit FontLibrary(std::string fontDir) : dir_(std::move(fontDir)) {}
  ~FontLibrary();
  FontLibrary(const FontLibrary&) = delete;
  FontLibrary& operator=(const FontLibrary&) = delete;

  // The font `stem` (file assets/fonts/<stem>.ttf) at a pixel size; null when it cannot be
  // opened (reported once). Valid until kOpenBound other sizes have been asked for.
  TTF_Font* Get(const std::string& stem, int px);
  // Fonts kept open at a size, each with its glyph caches; the least recently used is closed
  // beyond this (every size of the window's texts opens more).
  static constexpr size_t kOpenBound = 32;
  // The fonts a widget's text is drawn with: its own, then those that cover Farsi and Latin,
  // digits and the card suits.
  std::vector<std::string> Chain(const std::string& primary) const;
  size_t size() const { return open_; }
  uint64_t opens() const { return opens_; }

 private:
  std::string dir_;
  // Each font file read once and kept: every size of it is opened over these bytes, and glyphs
  // are read from memory instead of a seek and a read of the file each.
  std::map<std::string, std::string> files_;
  struct Open {
    TTF_Font* font = nullptr;
    uint64_t used = 0;
  };
  std::map<std::pair<std::string, int>, Open> fonts_;
  size_t open_ = 0;
  uint64_t uses_ = 0, opens_ = 0;
  std::map<std::string, bool> failed_;
};

struct TextBlock {
  SDL_Texture* texture = nullptr;  // white on transparent; the widget colour tints it
  int width = 0, height = 0;       // pixels
};

class TextCache {
 public:
  TextCache(SDL_Renderer* r, FontLibrary& fonts) : renderer_(r), fonts_(fonts) {}
  ~TextCache();
  TextCache(const TextCache&) = delete;
  TextCache& operator=(const TextCache&) = delete;

  // The widget's text rendered at `scale` pixels per canvas unit, wrapped to `boxWidth` pixels
  // when it wraps. Cached by content, so only a changed text is shaped again.
  const TextBlock* Get(const Text& t, float scale, float boxWidth);
  // Frees blocks not used for a while; called once per frame.
  void EndFrame();
  size_t size() const { return entries_.size(); }
  size_t bytes() const { return bytes_; }
  uint64_t renders() const { return renders_; }

  // Lays out and renders a block; public for measuring in tests of the backend.
  SDL_Surface* Render(const std::string& utf8, const std::string& font, int px, bool rtl,
                      float wrapWidth, int align, float lineSpacing);

 private:
  struct Entry {
    TextBlock block;
    uint64_t lastUsed = 0;
  };
  float RunWidth(const TextRun& run, const std::vector<TTF_Font*>& chain);
  SDL_Renderer* renderer_;
  FontLibrary& fonts_;
  std::unordered_map<std::string, Entry> entries_;
  uint64_t frame_ = 0;
  uint64_t renders_ = 0;
  size_t bytes_ = 0;
};

// Sets a font's direction and script before each use: SDL_ttf keeps them per font.
void PrepareFont(TTF_Font* f, const TextRun& run);

}  // namespace hokm
