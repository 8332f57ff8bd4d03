#include "platform/sdl/sdl_draw.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/camera.h"
#include "platform/engine.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/widgets.h"

namespace hokm {

namespace {

constexpr float kPi = 3.14159265358979f;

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
      const float dx = static_cast<float>(x) + 0.5f - r, dy = static_cast<float>(y) + 0.5f - r;
      const float d = std::sqrt(dx * dx + dy * dy);
      float a = std::clamp(r - d, 0.0f, 1.0f);
      if (ring) a = std::min(a, std::clamp(d - inner, 0.0f, 1.0f));
      const auto alpha = static_cast<Uint32>(std::lround(a * 255));
      px[y * (s->pitch / 4) + x] = (alpha << 24) | 0xFFFFFF;
    }
  return s;
}

bool SafeAssetName(const std::string& name) {
  return !name.empty() && name[0] != '/' && name.find("..") == std::string::npos;
}

const Selectable* TintSource(const Graphic& g) {
  for (auto& c : g.node().components())
    if (auto* s = dynamic_cast<const Selectable*>(c.get())) {
      if (s->targetGraphic.path().empty()) return s;
      if (s->targetGraphic.Get(&g.node()) == &g) return s;
    }
  return nullptr;
}

}  // namespace

Vec2 Viewport::ToPixels(Vec3 c) const {
  return {x + c.x * scale, y + (kDesignHeight - c.y) * scale};
}

Vec2 Viewport::ToCanvas(float px, float py) const {
  return {(px - x) / scale, kDesignHeight - (py - y) / scale};
}

Viewport FitDesignArea(int w, int h) {
  Viewport v;
  v.outW = w;
  v.outH = h;
  v.scale = std::max(
      0.01f, std::min(static_cast<float>(w) / kDesignWidth, static_cast<float>(h) / kDesignHeight));
  v.x = (static_cast<float>(w) - kDesignWidth * v.scale) / 2;
  v.y = (static_cast<float>(h) - kDesignHeight * v.scale) / 2;
  return v;
}

SdlDraw::SdlDraw(SDL_Renderer* r, std::string assetDir)
    : r_(r), assets_(std::move(assetDir)), fonts_(assets_ + "/fonts"), texts_(r, fonts_) {
  SDL_RendererInfo info{};
  keepsPixels_ = SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) != 0;
}

SdlDraw::~SdlDraw() {
  for (auto& [k, t] : sprites_)
    if (t) SDL_DestroyTexture(t);
}

SDL_Texture* SdlDraw::Sprite(const std::string& name) {
  if (name.empty()) return nullptr;
  if (auto it = sprites_.find(name); it != sprites_.end()) return it->second;
  SDL_Surface* s = nullptr;
  if (name == "@circle" || name == "@ring") {
    s = MakeShape(name == "@ring");
  } else if (SafeAssetName(name)) {
    std::string path = assets_ + "/" + name;
    if (name.find('.') == std::string::npos) path += ".png";
    s = IMG_Load(path.c_str());
    if (!s)
      std::fprintf(stderr, "hokm: cannot load picture %s: %s\n", path.c_str(), IMG_GetError());
  }
  SDL_Texture* t = s ? SDL_CreateTextureFromSurface(r_, s) : nullptr;
  if (s) SDL_FreeSurface(s);
  if (t) {
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeLinear);
  }
  sprites_[name] = t;
  return t;
}

void SdlDraw::Quad(SDL_Texture* tex, const Vec3 c[4], Color color, float u0, float v0, float u1,
                   float v1) {
  const SDL_Color col = ToSdl(color);
  if (col.a == 0) return;
  Vec2 p[4];
  for (int i = 0; i < 4; ++i) p[i] = vp_.ToPixels(c[i]);
  // Upright and unflipped: a plain copy or fill, much cheaper than triangles on the software
  // renderer.
  const bool upright = p[0].y == p[1].y && p[2].y == p[3].y && p[0].x == p[3].x &&
                       p[1].x == p[2].x && p[1].x > p[0].x && p[0].y > p[3].y && u1 > u0 && v1 > v0;
  if (upright) {
    const SDL_FRect dst{p[3].x, p[3].y, p[1].x - p[0].x, p[0].y - p[3].y};
    if (!tex) {
      Cmd fill{Cmd::Fill};
      fill.color = col;
      fill.dst = dst;
      cmds_.push_back(fill);
      return;
    }
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    const float fw = static_cast<float>(tw), fh = static_cast<float>(th);
    const SDL_Rect src{static_cast<int>(std::lround(u0 * fw)),
                       static_cast<int>(std::lround((1 - v1) * fh)),
                       static_cast<int>(std::lround((u1 - u0) * fw)),
                       static_cast<int>(std::lround((v1 - v0) * fh))};
    Cmd copy{Cmd::Copy};
    copy.tex = tex;
    copy.color = col;
    copy.src = src;
    copy.dst = dst;
    cmds_.push_back(copy);
    return;
  }
  SDL_Vertex v[4];
  const float us[4] = {u0, u1, u1, u0};
  const float vs[4] = {1 - v0, 1 - v0, 1 - v1, 1 - v1};
  for (int i = 0; i < 4; ++i) v[i] = {{p[i].x, p[i].y}, col, {us[i], vs[i]}};
  const SDL_Vertex tri[6] = {v[0], v[1], v[2], v[2], v[3], v[0]};
  Triangles(tex, tri, 6);
}

void SdlDraw::Triangles(SDL_Texture* tex, const SDL_Vertex* v, size_t n) {
  Cmd c{Cmd::Triangles};
  c.tex = tex;
  c.first = verts_.size();
  c.count = n;
  verts_.insert(verts_.end(), v, v + n);
  cmds_.push_back(c);
}

bool SdlDraw::Cmd::operator==(const Cmd& o) const {
  auto same = [](const SDL_Rect& a, const SDL_Rect& b) {
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
  };
  return kind == o.kind && tex == o.tex && color.r == o.color.r && color.g == o.color.g &&
         color.b == o.color.b && color.a == o.color.a && same(src, o.src) && same(clip, o.clip) &&
         dst.x == o.dst.x && dst.y == o.dst.y && dst.w == o.dst.w && dst.h == o.dst.h &&
         first == o.first && count == o.count;
}

namespace {
bool SameVertices(const std::vector<SDL_Vertex>& a, const std::vector<SDL_Vertex>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    const SDL_Vertex &x = a[i], &y = b[i];
    if (x.position.x != y.position.x || x.position.y != y.position.y ||
        x.tex_coord.x != y.tex_coord.x || x.tex_coord.y != y.tex_coord.y ||
        x.color.r != y.color.r || x.color.g != y.color.g || x.color.b != y.color.b ||
        x.color.a != y.color.a)
      return false;
  }
  return true;
}
}  // namespace

bool SdlDraw::ChangedArea(SDL_Rect& out) const {
  if (cmds_.size() != lastCmds_.size()) return false;
  float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
  auto add = [&](const SDL_FRect& r) {
    x0 = std::min(x0, r.x), y0 = std::min(y0, r.y);
    x1 = std::max(x1, r.x + r.w), y1 = std::max(y1, r.y + r.h);
  };
  auto addVertices = [&](const std::vector<SDL_Vertex>& v, const Cmd& c) {
    for (size_t i = c.first; i < c.first + c.count && i < v.size(); ++i)
      add({v[i].position.x, v[i].position.y, 0, 0});
  };
  bool any = false;
  for (size_t i = 0; i < cmds_.size(); ++i) {
    const Cmd &now = cmds_[i], &was = lastCmds_[i];
    bool same = now == was;
    if (same && now.kind == Cmd::Triangles)
      for (size_t k = 0; k < now.count && same; ++k) {
        const SDL_Vertex &a = verts_[now.first + k], &b = lastVerts_[was.first + k];
        same = a.position.x == b.position.x && a.position.y == b.position.y &&
               a.tex_coord.x == b.tex_coord.x && a.tex_coord.y == b.tex_coord.y &&
               a.color.r == b.color.r && a.color.g == b.color.g && a.color.b == b.color.b &&
               a.color.a == b.color.a;
      }
    if (same) continue;
    if (now.kind != was.kind) return false;
    switch (now.kind) {
      case Cmd::Fill:
      case Cmd::Copy:
        add(now.dst);
        add(was.dst);
        break;
      case Cmd::Triangles:
        addVertices(verts_, now);
        addVertices(lastVerts_, was);
        break;
      default:  // a change of the clear colour or of a clip: everything
        return false;
    }
    any = true;
  }
  if (!any) return false;
  // A pixel of margin for the filtering at the edges.
  const int ix0 = std::max(0, static_cast<int>(std::floor(x0)) - 2);
  const int iy0 = std::max(0, static_cast<int>(std::floor(y0)) - 2);
  const int ix1 = std::min(vp_.outW, static_cast<int>(std::ceil(x1)) + 2);
  const int iy1 = std::min(vp_.outH, static_cast<int>(std::ceil(y1)) + 2);
  if (ix1 <= ix0 || iy1 <= iy0) return false;
  out = {ix0, iy0, ix1 - ix0, iy1 - iy0};
  // Most of the window anyway: drawing it all costs no more.
  return static_cast<long>(out.w) * out.h < static_cast<long>(vp_.outW) * vp_.outH * 3 / 4;
}

void SdlDraw::Execute(const SDL_Rect* limit) {
  // Inside `limit` only: every clip is narrowed to it, and a clip that misses it skips the
  // drawing under it (SDL reads an empty clip as none).
  bool skip = false;
  auto clipTo = [&](const SDL_Rect* r) {
    SDL_Rect c;
    if (limit == nullptr) {
      SDL_RenderSetClipRect(r_, r);
      skip = false;
    } else if (r == nullptr) {
      SDL_RenderSetClipRect(r_, limit);
      skip = false;
    } else {
      skip = SDL_IntersectRect(r, limit, &c) == SDL_FALSE;
      if (!skip) SDL_RenderSetClipRect(r_, &c);
    }
  };
  for (const Cmd& c : cmds_) {
    if (skip && c.kind != Cmd::Clip && c.kind != Cmd::NoClip) continue;
    switch (c.kind) {
      case Cmd::Clear:
        clipTo(nullptr);
        SDL_SetRenderDrawColor(r_, c.color.r, c.color.g, c.color.b, 255);
        if (limit)
          SDL_RenderFillRect(r_, limit);
        else
          SDL_RenderClear(r_);
        break;
      case Cmd::Fill:
        SDL_SetRenderDrawColor(r_, c.color.r, c.color.g, c.color.b, c.color.a);
        SDL_RenderFillRectF(r_, &c.dst);
        break;
      case Cmd::Copy:
        SDL_SetTextureColorMod(c.tex, c.color.r, c.color.g, c.color.b);
        SDL_SetTextureAlphaMod(c.tex, c.color.a);
        SDL_RenderCopyF(r_, c.tex, &c.src, &c.dst);
        break;
      case Cmd::Triangles:
        SDL_RenderGeometry(r_, c.tex, verts_.data() + c.first, static_cast<int>(c.count), nullptr,
                           0);
        break;
      case Cmd::Clip:
        clipTo(&c.clip);
        break;
      case Cmd::NoClip:
        clipTo(nullptr);
        break;
    }
  }
}

void SdlDraw::PushClip(const SDL_Rect& r) {
  SDL_Rect c = r;
  if (!clips_.empty()) SDL_IntersectRect(&clips_.back(), &r, &c);
  clips_.push_back(c);
  Cmd cmd{Cmd::Clip};
  cmd.clip = c;
  cmds_.push_back(cmd);
}

void SdlDraw::PopClip() {
  if (!clips_.empty()) clips_.pop_back();
  Cmd cmd{clips_.empty() ? Cmd::NoClip : Cmd::Clip};
  if (!clips_.empty()) cmd.clip = clips_.back();
  cmds_.push_back(cmd);
}

bool SdlDraw::Frame() {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(r_, &w, &h);
  vp_ = FitDesignArea(w, h);
  cmds_.clear();
  verts_.clear();
  const SDL_Rect area{static_cast<int>(std::lround(vp_.x)), static_cast<int>(std::lround(vp_.y)),
                      static_cast<int>(std::lround(kDesignWidth * vp_.scale)),
                      static_cast<int>(std::lround(kDesignHeight * vp_.scale))};
  const Camera* cam = Camera::main();
  const SDL_Color bg = ToSdl(cam ? cam->backgroundColor : Color{0.1f, 0.1f, 0.1f, 1});
  // Letterbox bars are black; when the design area fills the window one clear does it all.
  const bool letterboxed = area.x > 0 || area.y > 0 || area.w < w || area.h < h;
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
  DrawWorld();
  std::vector<std::pair<int, Node*>> canvases;
  for (auto& root : Engine::Get().roots())
    if (auto* c = root->GetComponent<Canvas>()) canvases.emplace_back(c->sortingOrder, root.get());
  std::stable_sort(canvases.begin(), canvases.end(),
                   [](auto& a, auto& b) { return a.first < b.first; });
  for (auto& [order, root] : canvases) DrawTree(*root, 1);
  clips_.clear();
  cmds_.push_back(Cmd{Cmd::NoClip});
  texts_.EndFrame();
  if (!force_ && cmds_ == lastCmds_ && SameVertices(verts_, lastVerts_)) return false;
  SDL_Rect changed{};
  const bool partial = !force_ && keepsPixels_ && ChangedArea(changed);
  force_ = false;
  SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_BLEND);
  Execute(partial ? &changed : nullptr);
  std::swap(cmds_, lastCmds_);
  std::swap(verts_, lastVerts_);
  return true;
}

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
    const float hw = s.size.x / 2, hh = s.size.y / 2;
    const Vec3 local[4] = {{-hw, -hh, 0}, {hw, -hh, 0}, {hw, hh, 0}, {-hw, hh, 0}};
    Vec3 c[4];
    for (int i = 0; i < 4; ++i) {
      const Vec2 p = cam->WorldToScreenPoint(m.TransformPoint(local[i]));
      c[i] = {p.x, p.y, 0};
    }
    Quad(Sprite(s.sprite), c, s.color, s.flipX ? 1.0f : 0.0f, 0, s.flipX ? 0.0f : 1.0f, 1);
  }
}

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
  SDL_Texture* tex = Sprite(im.sprite);
  const RectTransform& rt = im.rectTransform();
  Rect r = rt.rect();
  if (im.preserveAspect && tex) {
    int tw = 0, th = 0;
    SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th);
    if (tw > 0 && th > 0 && r.width > 0 && r.height > 0) {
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
  auto at = [&](float u, float v) {
    return m.TransformPoint({r.x + u * r.width, r.y + v * r.height, 0});
  };
  const float f = std::clamp(im.fillAmount, 0.0f, 1.0f);
  if (im.type == Image::Type::Simple || f >= 1) {
    const Vec3 c[4] = {at(0, 0), at(1, 0), at(1, 1), at(0, 1)};
    Quad(tex, c, color);
    return;
  }
  if (f <= 0) return;
  if (im.fillMethod != Image::FillMethod::Radial360) {
    const bool horizontal = im.fillMethod == Image::FillMethod::Horizontal;
    const bool fromEnd = im.fillOrigin == 1;
    float u0 = 0, v0 = 0, u1 = 1, v1 = 1;
    if (horizontal)
      (fromEnd ? u0 : u1) = fromEnd ? 1 - f : f;
    else
      (fromEnd ? v0 : v1) = fromEnd ? 1 - f : f;
    const Vec3 c[4] = {at(u0, v0), at(u1, v0), at(u1, v1), at(u0, v1)};
    Quad(tex, c, color, u0, v0, u1, v1);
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
  if (!verts.empty()) Triangles(tex, verts.data(), verts.size());
}

void SdlDraw::DrawRawImage(const RawImage& im, Color tint) {
  const Color color = im.color * tint;
  if (color.a <= 0) return;
  Vec3 c[4];
  im.rectTransform().CanvasCorners(c);
  const Rect& uv = im.uvRect;
  Quad(Sprite(im.texture), c, color, uv.x, uv.y, uv.x + uv.width, uv.y + uv.height);
}

void SdlDraw::DrawText(const Text& t, Color tint) {
  const Color color = t.color * tint;
  if (color.a <= 0) return;
  const RectTransform& rt = t.rectTransform();
  const Rect r = rt.rect();
  const TextBlock* b = texts_.Get(t, vp_.scale, r.width * vp_.scale);
  if (!b) return;
  const float bw = static_cast<float>(b->width) / vp_.scale;
  const float bh = static_cast<float>(b->height) / vp_.scale;
  const int col = static_cast<int>(t.alignment) % 3, row = static_cast<int>(t.alignment) / 3;
  const float x0 = r.x + (r.width - bw) * 0.5f * static_cast<float>(col);
  const float y0 = r.y + (r.height - bh) * (1 - 0.5f * static_cast<float>(row));
  const Mat4 m = t.node().LocalToWorld();
  Vec3 c[4] = {m.TransformPoint({x0, y0, 0}), m.TransformPoint({x0 + bw, y0, 0}),
               m.TransformPoint({x0 + bw, y0 + bh, 0}), m.TransformPoint({x0, y0 + bh, 0})};
  // An upright block is put on whole pixels, so the glyphs are copied, not resampled.
  if (std::fabs(c[0].y - c[1].y) < 1e-3f && std::fabs(c[0].x - c[3].x) < 1e-3f) {
    const Vec2 p = vp_.ToPixels(c[3]);
    const float dx = (std::round(p.x) - p.x) / vp_.scale, dy = (p.y - std::round(p.y)) / vp_.scale;
    for (auto& v : c) v.x += dx, v.y += dy;
  }
  Quad(b->texture, c, color);
}

}  // namespace hokm
