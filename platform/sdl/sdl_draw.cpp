// Draw-list items to SDL geometry, with the texture caches for images and text.
#include "platform/sdl/sdl_draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#include "engine/log/log.h"
#include "engine/scene.h"
#include "ui/ui_pixel_layout.h"

namespace Platform {

namespace {

// Holds a plain pointer with no destructor, so entries copy freely into the map, and Evict() and
// ~SdlDraw() must destroy the texture themselves.
struct CachedTexture {
  SDL_Texture* texture = nullptr;  // null: remembered failure
  int width = 0;
  int height = 0;
  std::uint64_t lastUsed = 0;
  // Mean colours of the top and bottom rows, for stretching an edge.
  SDL_Color topRow{};
  SDL_Color bottomRow{};
};

// Weights each pixel's colour by its alpha, so transparent pixels do not tint the mean, while
// alpha itself is averaged over the width. One opaque red and one clear pixel give red 255 and
// alpha 128. Pixels are read as 32-bit ARGB, so the surface must have that format.
SDL_Color RowMean(const SDL_Surface& s, int y) {
  const auto* row = reinterpret_cast<const Uint32*>(static_cast<const unsigned char*>(s.pixels) + y * s.pitch);
  double sum[4] = {};
  for (int x = 0; x < s.w; ++x) {
    const Uint32 p = row[x];
    const double a = static_cast<double>(p >> 24);
    sum[0] += static_cast<double>((p >> 16) & 0xFF) * a;
    sum[1] += static_cast<double>((p >> 8) & 0xFF) * a;
    sum[2] += static_cast<double>(p & 0xFF) * a;
    sum[3] += a;
  }
  // A fully transparent row has no weight to divide by.
  if (sum[3] <= 0.0) return {0, 0, 0, 0};
  auto c = [&](double v) { return static_cast<Uint8>(std::lround(v / sum[3])); };
  return {c(sum[0]), c(sum[1]), c(sum[2]), static_cast<Uint8>(std::lround(sum[3] / s.w))};
}

Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }
SDL_Color ToColor(UI::UIColor c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

SDL_FPoint ToPoint(UI::PixelPoint p) { return {p.x, p.y}; }

std::array<SDL_FPoint, 4> ToPoints(const UI::PixelQuad& q) {
  return {ToPoint(q[0]), ToPoint(q[1]), ToPoint(q[2]), ToPoint(q[3])};
}

UI::PixelQuad ToQuad(const std::array<SDL_FPoint, 4>& p) {
  return {UI::PixelPoint{p[0].x, p[0].y}, {p[1].x, p[1].y}, {p[2].x, p[2].y}, {p[3].x, p[3].y}};
}

SDL_Rect ToRect(const UI::UIPixelRect& r) { return {r.x, r.y, r.width, r.height}; }

}  // namespace

// What lasts between frames. Draw() sets `frame` and `scale` before any helper reads them;
// Prepare() fills the list and the target fields for Render(). The textures belong to
// def.renderer, which must outlive this object.
struct SdlDraw::State {
  SdlDrawDef def;
  std::unordered_map<std::string, CachedTexture> textures;
  std::uint64_t frame = 0;

  // The texture under `key`, made from `make()` (a fresh surface, or null
  // for a failure that is remembered) the first time.
  template <class Make>
  CachedTexture* Cached(const std::string& key, Make&& make) {
    auto it = textures.find(key);
    if (it == textures.end()) {
      CachedTexture entry;
      // A null surface leaves the entry empty but still stored, so a failing image or text is not
      // made again on every frame.
      if (SDL_Surface* surface = make()) {
        entry.texture = SDL_CreateTextureFromSurface(def.renderer, surface);
        entry.width = surface->w;
        entry.height = surface->h;
        // RowMean() needs this format; with any other, both edge colours stay fully transparent.
        // They must be taken before the surface is freed.
        if (surface->format->format == SDL_PIXELFORMAT_ARGB8888 && surface->h > 0) {
          entry.topRow = RowMean(*surface, 0);
          entry.bottomRow = RowMean(*surface, surface->h - 1);
        }
        SDL_FreeSurface(surface);
        if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
      }
      it = textures.emplace(key, entry).first;
    }
    // Failures are stamped too, so one that is asked for every frame stays remembered. The
    // returned pointer survives later insertions, because the map does not move its elements, and
    // ends only when Evict() erases the entry.
    it->second.lastUsed = frame;
    return it->second.texture ? &it->second : nullptr;
  }

  // Sweeps once every kCacheFrames frames, so an unused entry can last almost twice that long.
  // Were kCacheFrames 100, an entry last used in frame 101 would be 99 old at frame 200 and stay,
  // then go at frame 300.
  void Evict() {
    if (frame % kCacheFrames != 0) return;
    std::erase_if(textures, [this](auto& kv) {
      if (frame - kv.second.lastUsed < kCacheFrames) return false;
      if (kv.second.texture) SDL_DestroyTexture(kv.second.texture);
      return true;
    });
  }

  // Corners run bottom-left, top-left, top-right, bottom-right. An upright
  // textured quad is a plain copy: SDL 2.26's software renderer reads past
  // a texture's last row or column when a triangle's texture coordinates
  // reach its edge, which crashed the offscreen renderer on large images.
  // Only turned quads go through triangles, with their texture coordinates
  // kept half a texel inside the edge.
  void Quad(const std::array<SDL_FPoint, 4>& p, SDL_Color color, SDL_Texture* texture,
            std::array<SDL_FPoint, 4> uv) {
    if (texture) {
      int tw = 0, th = 0;
      SDL_QueryTexture(texture, nullptr, nullptr, &tw, &th);
      // A failed query leaves both sizes at 0, which the half-texel division below could not take.
      if (tw <= 0 || th <= 0) return;
      if (CopyUpright(p, color, texture, uv, tw, th)) return;
      // For a texture 64 pixels wide du is 0.0078125, so u is held between 0.0078125 and
      // 0.9921875.
      const float du = 0.5f / static_cast<float>(tw), dv = 0.5f / static_cast<float>(th);
      for (SDL_FPoint& t : uv) {
        t.x = std::clamp(t.x, du, 1.f - du);
        t.y = std::clamp(t.y, dv, 1.f - dv);
      }
    }
    SDL_Vertex v[4];
    for (std::size_t i = 0; i < 4; ++i) v[i] = {p[i], color, uv[i]};
    // Two triangles sharing the diagonal from bottom-left to top-right.
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(def.renderer, texture, v, 4, indices, 6);
  }

  // False means the quad is not upright and the caller must use triangles. True means it is dealt
  // with, even when nothing of it is visible and nothing was drawn.
  bool CopyUpright(const std::array<SDL_FPoint, 4>& p, SDL_Color color, SDL_Texture* texture,
                   const std::array<SDL_FPoint, 4>& uv, int tw, int th) {
    const auto copy = UI::UprightImageCopy(ToQuad(p), ToQuad(uv), tw, th);
    if (!copy) return false;
    if (!copy->visible) return true;
    const SDL_Rect src = ToRect(copy->source);
    const SDL_FRect dst{static_cast<float>(copy->dest.x), static_cast<float>(copy->dest.y),
                        static_cast<float>(copy->dest.width), static_cast<float>(copy->dest.height)};
    // SDL keeps these on the texture, and items of different colours share one cached texture, so
    // both are set before every copy.
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    SDL_RenderCopyF(def.renderer, texture, &src, &dst);
    return true;
  }

  // SDL keeps a clip until it is changed, so an unclipped item has to remove the one left by the
  // item before it.
  void SetClip(const UI::DrawItem& item, const UI::PixelMapping& m) {
    if (!item.clipped) {
      SDL_RenderSetClipRect(def.renderer, nullptr);
      return;
    }
    const SDL_Rect r = ToRect(m.PixelRect(item.clip));
    if (r.w <= 0 || r.h <= 0) {
      // An empty clip shows nothing; SDL would take a zero rect as "none".
      const SDL_Rect off{-2, -2, 1, 1};
      SDL_RenderSetClipRect(def.renderer, &off);
      return;
    }
    SDL_RenderSetClipRect(def.renderer, &r);
  }

  void DrawImage(const UI::DrawItem& item, const std::array<SDL_FPoint, 4>& p) {
    // Without an image source the item is still shown, as a plain quad in its own colour.
    if (!def.images) {
      Quad(p, ToColor(item.color), nullptr, {});
      return;
    }
    const UI::RasterSize size = UI::ImageRasterSize(item, ToQuad(p), scale);
    const int w = size.width, h = size.height;
    // The pixel size is part of the key, so one image drawn at two sizes has two textures, and a
    // new scale makes new ones while the old age out.
    const std::string key = "i:" + item.image + ':' + std::to_string(w) + 'x' + std::to_string(h);
    CachedTexture* tex = Cached(key, [&] { return def.images->Rasterise(item.image, w, h); });
    if (!tex) return;  // a missing image draws nothing; the warning was written once
    Quad(p, ToColor(item.color), tex->texture, ToPoints(UI::ImageTexCoords(item)));
  }

  void DrawText(const UI::DrawItem& item, const UI::UIRect& box, float pixelsPerUnit) {
    if (!def.fonts || item.text.empty()) return;
    // A font size of 20 at 1.5 pixels per unit is rendered at 30 pixels; very small scales still
    // ask for at least 1.
    const int size = std::max(1, static_cast<int>(std::lround(static_cast<float>(item.fontSize) * pixelsPerUnit)));
    const bool bold = item.fontStyle == UI::UIFontStyle::Bold;
    // Colour is left out of the key because it is applied when drawing, so one texture serves the
    // same text in every colour.
    const std::string key = (bold ? "tb:" : "t:") + std::to_string(size) + ':' + item.text;
    CachedTexture* tex = Cached(key, [&] { return def.fonts->Render(item.text, size, bold); });
    if (!tex) return;
    const float tw = static_cast<float>(tex->width), th = static_cast<float>(tex->height);
    const UI::PixelPoint at = UI::TextOrigin(item.align, box, tw, th);
    const float x = at.x, yr = at.y;
    // Pixel y grows downwards, so yr is the top edge. The quad has exactly the texture's size, so
    // the text is not rescaled.
    const std::array<SDL_FPoint, 4> p{SDL_FPoint{x, yr + th}, {x, yr}, {x + tw, yr}, {x + tw, yr + th}};
    Quad(p, ToColor(item.color), tex->texture, {SDL_FPoint{0, 1}, {0, 0}, {1, 0}, {1, 1}});
  }

  void DrawBackdrop(int width, int height) {
    if (def.backdropImage.empty() || !def.images) return;
    const auto b = UI::LayoutBackdrop(def.images->DesignSize(def.backdropImage), width, height, scale);
    if (!b) return;
    const float W = static_cast<float>(width), H = static_cast<float>(height);
    const std::string key = "i:" + def.backdropImage + ':' + std::to_string(b->tileW) + 'x' + std::to_string(b->tileH);
    CachedTexture* tex = Cached(key, [&] { return def.images->Rasterise(def.backdropImage, b->tileW, b->tileH); });
    if (!tex) return;
    const SDL_Color white{255, 255, 255, 255};
    const float tw = static_cast<float>(b->tileW), top = b->top, bottom = b->bottom;
    // The last tile may run past the right edge: with W 800, tiles of 300 and firstX -50, they
    // start at -50, 250 and 550 and cover up to 850.
    for (float x = b->firstX; x < W; x += tw) {
      Quad({SDL_FPoint{x, bottom}, {x, top}, {x + tw, top}, {x + tw, bottom}}, white, tex->texture,
           {SDL_FPoint{0, 1}, {0, 0}, {1, 0}, {1, 1}});
    }
    // The bands the tiles leave free above and below take the mean colour of the nearest image
    // row, so the edge seems to continue.
    if (top > 0.f) Quad({SDL_FPoint{0, top}, {0, 0}, {W, 0}, {W, top}}, tex->topRow, nullptr, {});
    if (bottom < H) Quad({SDL_FPoint{0, H}, {0, bottom}, {W, bottom}, {W, H}}, tex->bottomRow, nullptr, {});
  }

  // Overlay text: pixel sizes, anchored to the top of its rectangle, lines
  // one font height apart, not clipped.
  void DrawOverlay(const UI::UIOverlayItem& item) {
    if (!def.fonts) return;
    UI::ForEachOverlayLine(item, def.fonts->LineHeight(item.style.fontSize),
                           [&](const UI::DrawItem& line, const UI::UIRect& box) { DrawText(line, box, 1.f); });
  }

  float scale = 1.f;
  UI::UIDrawList list;
  int targetW = 0;
  int targetH = 0;
  float targetScale = 1.f;
};

SdlDraw::SdlDraw(SdlDrawDef def) : state_(std::make_unique<State>()) { state_->def = def; }

// Runs while the renderer still exists; destroying the renderer first would already have freed
// these textures.
SdlDraw::~SdlDraw() {
  for (auto& [key, entry] : state_->textures) {
    if (entry.texture) SDL_DestroyTexture(entry.texture);
  }
}

void SdlDraw::SetClearColor(UI::UIColor color) { state_->def.clearColor = color; }

std::size_t SdlDraw::CachedTextures() const { return state_->textures.size(); }

// Paints back to front: clear, backdrop, items in list order, then the overlay on top. It does not
// present the frame; that is left to the caller.
void SdlDraw::Draw(const UI::UIDrawList& list, int width, int height, float pixelsPerUnit) {
  State& s = *state_;
  SDL_Renderer* r = s.def.renderer;
  if (!r) return;
  // Raised before any lookup, so everything used in this frame is stamped with its number.
  ++s.frame;
  s.scale = pixelsPerUnit;
  const SDL_Color clear = ToColor(s.def.clearColor);
  SDL_RenderSetClipRect(r, nullptr);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, clear.r, clear.g, clear.b, clear.a);
  SDL_RenderClear(r);
  // Solid quads have no texture to carry a blend mode and take the renderer's, so without this
  // translucent ones would be drawn opaque.
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  const auto m = UI::PixelMapping::ForTarget(width, height, pixelsPerUnit);
  s.DrawBackdrop(width, height);
  for (const UI::DrawItem& item : list.Items()) {
    s.SetClip(item, m);
    const std::array<SDL_FPoint, 4> p = ToPoints(m.Quad(item.corners));
    switch (item.kind) {
      case UI::DrawKind::Solid: s.Quad(p, ToColor(item.color), nullptr, {}); break;
      case UI::DrawKind::Image: s.DrawImage(item, p); break;
      case UI::DrawKind::Text: s.DrawText(item, m.TextBox(item.rect), m.scale); break;
    }
  }
  // The last item's clip would otherwise cut the overlay.
  SDL_RenderSetClipRect(r, nullptr);
  for (const UI::UIOverlayItem& item : list.Overlay().Items()) s.DrawOverlay(item);
  // Last, when no helper holds a cache pointer any more and all that was drawn has this frame's
  // stamp.
  s.Evict();
}

// Builds the list and notes the target without drawing, so a caller can inspect the list before
// Render(). The reference is to the kept list, which the next Prepare() rebuilds.
const UI::UIDrawList& SdlDraw::Prepare(const Engine::Scene& scene, int width, int height) {
  State& s = *state_;
  s.list.Build(scene);
  s.targetW = width;
  s.targetH = height;
  s.targetScale = UI::TargetPixelsPerUnit(scene, width, height);
  return s.list;
}

// Draws what the last Prepare() left and can be repeated without rebuilding the list.
void SdlDraw::Render() { Draw(state_->list, state_->targetW, state_->targetH, state_->targetScale); }

void SdlDraw::DrawScene(const Engine::Scene& scene, int width, int height) {
  Prepare(scene, width, height);
  Render();
}

const UI::UIDrawList& SdlDraw::LastList() const { return state_->list; }

std::uint64_t SdlDraw::Fingerprint(const UI::UIDrawList& list) { return UI::Fingerprint(list); }

}  // namespace Platform
