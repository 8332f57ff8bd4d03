#pragma once
// Draws a frame: the world through the main camera, then every canvas over it, each widget
// tree back to front in sibling order, all scaled from the design area into the window and
// letterboxed.
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "platform/math.h"
#include "platform/sdl/sdl_text.h"
#include "platform/ui/color.h"

namespace hokm {

class Node;
class Image;
class RawImage;
class Text;

// Where the design area sits in the window's pixels.
struct Viewport {
  float scale = 1;  // pixels per canvas unit
  float x = 0, y = 0;
  int outW = 0, outH = 0;
  Vec2 ToPixels(Vec3 canvas) const;
  Vec2 ToCanvas(float px, float py) const;
};
Viewport FitDesignArea(int pixelWidth, int pixelHeight);

// What the drawing caches hold, for the window's statistics.
struct DrawCacheFigures {
  size_t pictures = 0, pictureBytes = 0;  // decoded pictures whose pixels are held
  size_t copies = 0, copyBytes = 0;       // pictures scaled to their size on screen
  size_t texts = 0, textBytes = 0;        // rendered text blocks
  size_t fonts = 0;                       // fonts open at a size
  uint64_t fontOpens = 0;
  size_t pictureBound = 0, copyBound = 0;
  size_t pictureBytesPeak = 0, copyBytesPeak = 0;  // the most they held at any moment
  uint64_t pictureReads = 0, copiesMade = 0;       // files decoded, copies scaled
};

// `file`, in any pixel format SDL converts, as ARGB8888 at w x h, at most its own size: each
// pixel the average of the area of the file it covers, weighted by alpha so that see-through
// pixels lend no colour. The file is converted a band of rows at a time, so its whole size is
// never held twice. `opaque`: no pixel of the file is see-through. A new surface, or `file`
// itself when it is ARGB8888 at that size already; null when SDL fails.
SDL_Surface* ShrinkToArgb(SDL_Surface* file, int w, int h, bool& opaque);

class SdlDraw {
 public:
  SdlDraw(SDL_Renderer* r, std::string assetDir);
  ~SdlDraw();
  SdlDraw(const SdlDraw&) = delete;
  SdlDraw& operator=(const SdlDraw&) = delete;

  // Builds the frame's drawing and draws it; false (nothing drawn, nothing to present) when it
  // is the same as the last one drawn, unless a redraw was asked for.
  bool Frame();
  // The window's pixels were lost or resized: the next frame draws in full.
  void ForceRedraw() { force_ = true; }
  const Viewport& viewport() const { return vp_; }
  TextCache& texts() { return texts_; }
  DrawCacheFigures figures() const;

  // Bounds of the picture caches, in bytes: pixels not drawn from in this frame or the last are
  // let go, least recently used first, beyond these. What a frame draws is always kept.
  static constexpr size_t kPictureBound = 24u << 20;
  // The scaled copies grow with the window: at least this, or two window surfaces' worth.
  static constexpr size_t kCopyBoundMin = 16u << 20;
  size_t CopyBound() const;
  // Off: what opaque pictures and fills cover is drawn all the same, and SDL carries out every
  // fill (a reference for tests).
  void SetShortcuts(bool on) { shortcuts_ = on; }
  // Other bounds (bytes; 0: the usual), for tests of what letting go and reading again draw.
  void SetBounds(size_t pictures, size_t copies) {
    pictureBound_ = pictures;
    copyBound_ = copies;
  }

 private:
  // When a cached thing was last needed: `drawn`, the frame whose commands point at its pixels
  // (kept while this frame's or the last one's do); `touched`, a count that only grows, for
  // least-recently-used order.
  struct Use {
    uint64_t drawn = 0, touched = 0;
  };
  // A picture as loaded. Its pixels may be let go (a bound on what decoded pictures hold) and are
  // read again from the file when next needed; its size and opacity stay known. It keeps only as
  // many pixels as it is drawn with: a picture drawn at half its size holds a quarter of them.
  struct Picture {
    const std::string* name = nullptr;  // its key in sprites_
    SDL_Surface* surface = nullptr;     // ARGB8888 at `held` of its size; null while let go
    SDL_Texture* texture = nullptr;     // at its own size, made when first drawn so
    // As read from the file, between its first sight and its first drawing in that frame.
    SDL_Surface* file = nullptr;
    int w = 0, h = 0;
    float held = 0;  // the fraction of its size `surface` has
    float want = 0;  // the largest fraction drawn so far (at most 1)
    bool opaque = false;
    bool missing = false;  // could not be read
    Use use, textureUse;   // its pixels (and the order of letting go), its texture
    uint64_t asked = 0;    // the last frame its pixels were asked for
  };
  Picture* Sprite(const std::string& name);
  // The fraction of its size a picture is kept at when `want` is the most it is drawn at: the
  // next quarter of an octave up, so a picture growing on screen is read again only a few times.
  static float KeptFraction(float want);
  // The picture's pixels, at least `need` of its size, read again if they were let go or are
  // smaller.
  SDL_Surface* Pixels(Picture& p, float need);
  // A picture drawn at its own size, or sampled turned from its own pixels.
  SDL_Texture* Natural(Picture& p);
  SDL_Surface* Source(Picture& p);
  // The part `src` of a picture scaled once to w x h pixels, so drawing it copies pixels one to
  // one instead of resampling every frame: a texture for an upright copy, pixels for one drawn
  // turned.
  struct Copy {
    SDL_Texture* texture = nullptr;
    SDL_Surface* surface = nullptr;
    Use use;
  };
  SDL_Texture* ScaledTexture(Picture& p, const SDL_Rect& src, int w, int h);
  SDL_Surface* ScaledSurface(Picture& p, int w, int h);
  SDL_Surface* Stretch(Picture& p, const SDL_Rect& src, int w, int h);
  Copy& CopyOf(Picture& p, const SDL_Rect& src, int w, int h);
  // Lets pixels go down to the bounds; Grew after each addition.
  void Trim();
  // Lets every picture and copy go, as a new scene starts: what the last one showed would
  // otherwise stay until the bounds push it out, on top of what the new one reads.
  void LetGoAll();
  uint64_t sceneLoads_ = 0;
  void Grew();
  void Touch(Use& u) { u.touched = ++touches_; }
  void Drawn(Use& u) {
    Touch(u);
    u.drawn = frame_;
  }
  bool Held(const Use& u) const { return u.drawn + 1 >= frame_; }

  void DrawWorld();
  void DrawTree(Node& n, float parentAlpha);
  float treeScale_ = 1;  // the scale of the canvas being drawn
  void DrawImage(const Image& im, Color tint);
  void DrawRawImage(const RawImage& im, Color tint);
  void DrawText(const Text& t, Color tint);
  // A quad from four canvas corners (lower-left, lower-right, upper-right, upper-left) with UVs.
  // `pic` is a loaded picture, or null with `tex` another texture (a text block) or none (a fill).
  void Quad(Picture* pic, SDL_Texture* tex, const Vec3 c[4], Color color, float u0 = 0,
            float v0 = 0, float u1 = 1, float v1 = 1);
  void PushClip(const SDL_Rect& r);
  void PopClip();

  // The frame is first recorded as commands, so an unchanged frame costs no pixels.
  struct Cmd {
    enum Kind { Clear, Fill, Copy, Triangles, Clip, NoClip, Warp } kind;
    SDL_Texture* tex = nullptr;
    SDL_Surface* surf = nullptr;  // what a Warp samples
    SDL_BlendMode blend = SDL_BLENDMODE_BLEND;
    SDL_Color color{};
    SDL_Rect src{}, clip{};
    SDL_FRect dst{};
    size_t first = 0, count = 0;  // vertices of Triangles
    bool operator==(const Cmd& o) const;
  };
  void Triangles(SDL_Texture* tex, const SDL_Vertex* v, size_t n);
  // Carries the commands out; with `only`, just inside that rectangle, from command `from` on.
  void Execute(const SDL_Rect* only, size_t from = 0);
  // Draws the rectangle `r` of the window. Its pixels under an opaque fill or copy are decided by
  // that command and the ones after it: there the commands before it are left out.
  void DrawArea(const SDL_Rect& r, int depth);
  // The pixels an opaque command surely sets, as far as its clip lets it; empty for others.
  SDL_Rect CoverOf(size_t i) const;
  // Where this frame differs from the last one drawn; false when it must be drawn in full.
  bool Changed(int windowW, int windowH, std::vector<SDL_Rect>& dirty);
  static SDL_Rect Box(const Cmd& c, const std::vector<SDL_Vertex>& verts);
  // A picture turned or tilted, drawn by our own loop into the software renderer's window
  // surface: SDL's triangles there cost several times as much per pixel.
  void Warp(const Cmd& c, const SDL_Rect& clip);
  // A texture on two triangles that make a turned rectangle, copied turned by the software
  // renderer; false when the triangles are no such rectangle.
  bool TurnedCopy(const Cmd& c);
  // A see-through fill, blended by our own loop into the software renderer's window surface as
  // SDL would blend it, several times faster. False when the surface does not allow it.
  bool BlendFill(const Cmd& c, const SDL_Rect& clip);
  // Drops fills and clears that an opaque picture drawn later covers.
  void DropCovered(int windowW, int windowH);
  std::vector<Cmd> cmds_, lastCmds_;
  std::vector<SDL_Vertex> verts_, lastVerts_;
  bool force_ = true;
  // Off: every command is carried out wherever it draws, fills by SDL (a reference for tests).
  bool shortcuts_ = true;
  // This frame's clip for each command.
  std::vector<SDL_Rect> clipOf_;
  uint64_t frame_ = 1, touches_ = 0;
  size_t pictureBytes_ = 0, copyBytes_ = 0, pictureBytesPeak_ = 0, copyBytesPeak_ = 0;
  size_t pictureBound_ = 0, copyBound_ = 0;
  uint64_t pictureReads_ = 0, copiesMade_ = 0;
  size_t PictureBound() const { return pictureBound_ ? pictureBound_ : kPictureBound; }

  SDL_Renderer* r_;
  std::string assets_;
  Viewport vp_;
  FontLibrary fonts_;
  TextCache texts_;
  std::map<std::string, Picture> sprites_;
  // Pictures read this frame whose file pixels wait for their first drawing.
  std::vector<Picture*> read_;
  // A copy is made from the picture's pixels as kept at `kept` (KeptFraction's steps, as a
  // count of quarter octaves), so it is the same whether those pixels were let go or not.
  struct ScaledKey {
    const Picture* pic;
    int kept, x, y, sw, sh, w, h;
    bool operator<(const ScaledKey& o) const;
  };
  std::map<ScaledKey, Copy> scaled_;
  // Drawing goes to the window surface through SDL's software renderer.
  bool software_ = false;
  // This frame's window surface takes our own drawing of turned pictures.
  bool warpDirect_ = false;
  // The software renderer draws into a surface that keeps its pixels from one frame to the
  // next, so a frame may be drawn again only where it changed; other renderers' buffers do not.
  bool keepsPixels_ = false;
  std::vector<SDL_Rect> clips_;
};

}  // namespace hokm
