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
  SDL_Texture* Sprite(const std::string& name);
  void DrawWorld();
  void DrawTree(Node& n, float parentAlpha);
  void DrawImage(const Image& im, Color tint);
  void DrawRawImage(const RawImage& im, Color tint);
  void DrawText(const Text& t, Color tint);
  // A quad from four canvas corners (lower-left, lower-right, upper-right, upper-left) with UVs.
  void Quad(SDL_Texture* tex, const Vec3 c[4], Color color, float u0 = 0, float v0 = 0,
            float u1 = 1, float v1 = 1);
  void PushClip(const SDL_Rect& r);
  void PopClip();

  // The frame is first recorded as commands, so an unchanged frame costs no pixels.
  struct Cmd {
    enum Kind { Clear, Fill, Copy, Triangles, Clip, NoClip } kind;
    SDL_Texture* tex = nullptr;
    SDL_Color color{};
    SDL_Rect src{}, clip{};
    SDL_FRect dst{};
    size_t first = 0, count = 0;  // vertices of Triangles
    bool operator==(const Cmd& o) const;
  };
  void Triangles(SDL_Texture* tex, const SDL_Vertex* v, size_t n);
  // Draws the recorded frame, only inside `limit` when given.
  void Execute(const SDL_Rect* limit = nullptr);
  // Where this frame differs from the last one drawn, when it is the same list of commands with
  // some moved or changed; false when it must be drawn in full.
  bool ChangedArea(SDL_Rect& out) const;
  std::vector<Cmd> cmds_, lastCmds_;
  std::vector<SDL_Vertex> verts_, lastVerts_;
  bool force_ = true;
  // The software renderer draws into the window's own surface, which keeps its pixels from one
  // frame to the next: a frame that changes in one place is drawn again there only.
  bool keepsPixels_ = false;

  SDL_Renderer* r_;
  std::string assets_;
  Viewport vp_;
  FontLibrary fonts_;
  TextCache texts_;
  std::map<std::string, SDL_Texture*> sprites_;
  std::vector<SDL_Rect> clips_;
};

}  // namespace hokm
