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

  void Frame();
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

  SDL_Renderer* r_;
  std::string assets_;
  Viewport vp_;
  FontLibrary fonts_;
  TextCache texts_;
  std::map<std::string, SDL_Texture*> sprites_;
  std::vector<SDL_Rect> clips_;
};

}  // namespace hokm
