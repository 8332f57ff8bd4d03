#pragma once
// Draws a frame: the world through the main camera, then every canvas over it, each widget
// tree back to front in sibling order, all scaled from the design area into the window and
// letterboxed.
#include <SDL.h>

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

 private:
  // A picture as loaded: its pixels kept for scaling, a texture of its own size made when first
  // needed.
  struct Picture {
    SDL_Surface* surface = nullptr;  // ARGB8888
    SDL_Texture* texture = nullptr;
    int w = 0, h = 0;
    bool opaque = false;
  };
  const Picture* Sprite(const std::string& name);
  SDL_Texture* Natural(const Picture& p);
  // The part `src` of a picture scaled once to w x h pixels, so drawing it copies pixels one to
  // one instead of resampling every frame.
  struct Copy {
    SDL_Texture* texture = nullptr;
    SDL_Surface* surface = nullptr;
  };
  const Copy& Scaled(const Picture& p, const SDL_Rect& src, int w, int h);

  void DrawWorld();
  void DrawTree(Node& n, float parentAlpha);
  float treeScale_ = 1;  // the scale of the canvas being drawn
  void DrawImage(const Image& im, Color tint);
  void DrawRawImage(const RawImage& im, Color tint);
  void DrawText(const Text& t, Color tint);
  // A quad from four canvas corners (lower-left, lower-right, upper-right, upper-left) with UVs.
  // `pic` is a loaded picture, or null with `tex` another texture (a text block) or none (a fill).
  void Quad(const Picture* pic, SDL_Texture* tex, const Vec3 c[4], Color color, float u0 = 0,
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
  // Carries the commands out; with `only`, just inside that rectangle.
  void Execute(const SDL_Rect* only);
  // Where this frame differs from the last one drawn; false when it must be drawn in full.
  bool Changed(int windowW, int windowH, std::vector<SDL_Rect>& dirty);
  static SDL_Rect Box(const Cmd& c, const std::vector<SDL_Vertex>& verts);
  // A picture turned or tilted, drawn by our own loop into the software renderer's window
  // surface: SDL's triangles there cost several times as much per pixel.
  void Warp(const Cmd& c, const SDL_Rect& clip);
  // A texture on two triangles that make a turned rectangle, copied turned by the software
  // renderer; false when the triangles are no such rectangle.
  bool TurnedCopy(const Cmd& c);
  // Drops fills and clears that an opaque picture drawn later covers.
  void DropCovered(int windowW, int windowH);
  std::vector<Cmd> cmds_, lastCmds_;
  std::vector<SDL_Vertex> verts_, lastVerts_;
  bool force_ = true;

  SDL_Renderer* r_;
  std::string assets_;
  Viewport vp_;
  FontLibrary fonts_;
  TextCache texts_;
  std::map<std::string, Picture> sprites_;
  struct ScaledKey {
    const Picture* pic;
    int x, y, sw, sh, w, h;
    bool operator<(const ScaledKey& o) const;
  };
  std::map<ScaledKey, Copy> scaled_;
  // Drawing goes to the window surface through SDL's software renderer.
  bool software_ = false;
  // The software renderer draws into a surface that keeps its pixels from one frame to the
  // next, so a frame may be drawn again only where it changed; other renderers' buffers do not.
  bool keepsPixels_ = false;
  std::vector<SDL_Rect> clips_;
};

}  // namespace hokm
