// Draw-list items to SDL geometry, with the texture caches for images and text.
#include "platform/sdl/sdl_draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <unordered_map>

#include "engine/log/log.h"
#include "engine/scene.h"
#include "ui/ui_root.h"

namespace Platform {

namespace {

struct CachedTexture {
  SDL_Texture* texture = nullptr;  // null: remembered failure
  int width = 0;
  int height = 0;
  std::uint64_t lastUsed = 0;
  // Mean colours of the top and bottom rows, for stretching an edge.
  SDL_Color topRow{};
  SDL_Color bottomRow{};
};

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
  if (sum[3] <= 0.0) return {0, 0, 0, 0};
  auto c = [&](double v) { return static_cast<Uint8>(std::lround(v / sum[3])); };
  return {c(sum[0]), c(sum[1]), c(sum[2]), static_cast<Uint8>(std::lround(sum[3] / s.w))};
}

Uint8 Channel(float v) { return static_cast<Uint8>(std::lround(std::clamp(v, 0.f, 1.f) * 255.f)); }
SDL_Color ToColor(UI::UIColor c) { return {Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a)}; }

struct Mapping {
  float cx;
  float cy;
  float s;
  SDL_FPoint Pixel(Engine::Vector2 design) const { return {cx + design.x * s, cy - design.y * s}; }
  SDL_Rect PixelRect(const UI::UIRect& r) const {
    const int x0 = static_cast<int>(std::lround(cx + r.x * s));
    const int x1 = static_cast<int>(std::lround(cx + r.XMax() * s));
    const int y0 = static_cast<int>(std::lround(cy - r.YMax() * s));
    const int y1 = static_cast<int>(std::lround(cy - r.y * s));
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
  }
};

float Distance(SDL_FPoint a, SDL_FPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

void Mix(std::uint64_t& h, std::uint64_t v) {
  h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
}
void MixFloat(std::uint64_t& h, float f) {
  std::uint32_t bits = 0;
  static_assert(sizeof bits == sizeof f);
  std::memcpy(&bits, &f, sizeof bits);
  Mix(h, bits);
}

}  // namespace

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
      if (SDL_Surface* surface = make()) {
        entry.texture = SDL_CreateTextureFromSurface(def.renderer, surface);
        entry.width = surface->w;
        entry.height = surface->h;
        if (surface->format->format == SDL_PIXELFORMAT_ARGB8888 && surface->h > 0) {
          entry.topRow = RowMean(*surface, 0);
          entry.bottomRow = RowMean(*surface, surface->h - 1);
        }
        SDL_FreeSurface(surface);
        if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
      }
      it = textures.emplace(key, entry).first;
    }
    it->second.lastUsed = frame;
    return it->second.texture ? &it->second : nullptr;
  }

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
      if (tw <= 0 || th <= 0) return;
      if (CopyUpright(p, color, texture, uv, tw, th)) return;
      const float du = 0.5f / static_cast<float>(tw), dv = 0.5f / static_cast<float>(th);
      for (SDL_FPoint& t : uv) {
        t.x = std::clamp(t.x, du, 1.f - du);
        t.y = std::clamp(t.y, dv, 1.f - dv);
      }
    }
    SDL_Vertex v[4];
    for (std::size_t i = 0; i < 4; ++i) v[i] = {p[i], color, uv[i]};
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(def.renderer, texture, v, 4, indices, 6);
  }

  bool CopyUpright(const std::array<SDL_FPoint, 4>& p, SDL_Color color, SDL_Texture* texture,
                   const std::array<SDL_FPoint, 4>& uv, int tw, int th) {
    const bool upright = p[0].x == p[1].x && p[2].x == p[3].x && p[1].y == p[2].y && p[0].y == p[3].y &&
                         p[3].x > p[0].x && p[0].y > p[1].y;
    const bool straight = uv[0].x == uv[1].x && uv[2].x == uv[3].x && uv[1].y == uv[2].y &&
                          uv[0].y == uv[3].y && uv[3].x > uv[0].x && uv[0].y > uv[1].y;
    if (!upright || !straight) return false;
    const float fw = static_cast<float>(tw), fh = static_cast<float>(th);
    const float sx = std::clamp(uv[0].x * fw, 0.f, fw), ex = std::clamp(uv[3].x * fw, 0.f, fw);
    const float sy = std::clamp(uv[1].y * fh, 0.f, fh), ey = std::clamp(uv[0].y * fh, 0.f, fh);
    SDL_Rect src{static_cast<int>(std::floor(sx)), static_cast<int>(std::floor(sy)), 0, 0};
    src.w = std::max(1, static_cast<int>(std::ceil(ex)) - src.x);
    src.h = std::max(1, static_cast<int>(std::ceil(ey)) - src.y);
    src.w = std::min(src.w, tw - src.x);
    src.h = std::min(src.h, th - src.y);
    if (src.w <= 0 || src.h <= 0) return true;  // nothing of the image to show
    // Edges on whole pixels, each rounded on its own: pieces that share an
    // edge (a nine-slice plate) then meet without a gap or an overlap.
    const float x0 = std::round(p[1].x), x1 = std::round(p[2].x);
    const float y0 = std::round(p[1].y), y1 = std::round(p[0].y);
    if (x1 <= x0 || y1 <= y0) return true;  // thinner than a pixel
    const SDL_FRect dst{x0, y0, x1 - x0, y1 - y0};
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    SDL_RenderCopyF(def.renderer, texture, &src, &dst);
    return true;
  }

  void SetClip(const UI::DrawItem& item, const Mapping& m) {
    if (!item.clipped) {
      SDL_RenderSetClipRect(def.renderer, nullptr);
      return;
    }
    const SDL_Rect r = m.PixelRect(item.clip);
    if (r.w <= 0 || r.h <= 0) {
      // An empty clip shows nothing; SDL would take a zero rect as "none".
      const SDL_Rect off{-2, -2, 1, 1};
      SDL_RenderSetClipRect(def.renderer, &off);
      return;
    }
    SDL_RenderSetClipRect(def.renderer, &r);
  }

  void DrawImage(const UI::DrawItem& item, const std::array<SDL_FPoint, 4>& p) {
    if (!def.images) {
      Quad(p, ToColor(item.color), nullptr, {});
      return;
    }
    // Texture coordinates: (u, v) with v from the image's bottom, as the
    // draw list gives them; SDL counts rows from the top.
    const UI::UIRect uv = item.uv;
    const float spanU = uv.width > 0.f ? uv.width : 1.f;
    const float spanV = uv.height > 0.f ? uv.height : 1.f;
    // The whole image at the size it is drawn: the quad's edges over the
    // part of the image they show, or the size the item names.
    float wPix = Distance(p[0], p[3]) / spanU;
    float hPix = Distance(p[0], p[1]) / spanV;
    if (item.imageSize.x > 0.f && item.imageSize.y > 0.f) {
      const float s = scale;
      wPix = item.imageSize.x * s;
      hPix = item.imageSize.y * s;
    }
    const int w = std::max(1, static_cast<int>(std::lround(wPix)));
    const int h = std::max(1, static_cast<int>(std::lround(hPix)));
    const std::string key = "i:" + item.image + ':' + std::to_string(w) + 'x' + std::to_string(h);
    CachedTexture* tex = Cached(key, [&] { return def.images->Rasterise(item.image, w, h); });
    if (!tex) return;  // a missing image draws nothing; the warning was written once
    const float u0 = uv.x, u1 = uv.x + spanU;
    const float v0 = 1.f - uv.y, v1 = 1.f - (uv.y + spanV);
    Quad(p, ToColor(item.color), tex->texture, {SDL_FPoint{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}});
  }

  void DrawText(const UI::DrawItem& item, const SDL_FRect& box, float pixelsPerUnit) {
    if (!def.fonts || item.text.empty()) return;
    const int size = std::max(1, static_cast<int>(std::lround(static_cast<float>(item.fontSize) * pixelsPerUnit)));
    const bool bold = item.fontStyle == UI::UIFontStyle::Bold;
    const std::string key = (bold ? "tb:" : "t:") + std::to_string(size) + ':' + item.text;
    CachedTexture* tex = Cached(key, [&] { return def.fonts->Render(item.text, size, bold); });
    if (!tex) return;
    const float tw = static_cast<float>(tex->width), th = static_cast<float>(tex->height);
    // The run is placed by its alignment inside its box; whole pixels keep
    // the glyphs sharp.
    float x = box.x;
    if (item.align == UI::UITextAlign::Center) x = box.x + (box.w - tw) * 0.5f;
    if (item.align == UI::UITextAlign::Right) x = box.x + box.w - tw;
    const float y = box.y + (box.h - th) * 0.5f;
    x = std::round(x);
    const float yr = std::round(y);
    const std::array<SDL_FPoint, 4> p{SDL_FPoint{x, yr + th}, {x, yr}, {x + tw, yr}, {x + tw, yr + th}};
    Quad(p, ToColor(item.color), tex->texture, {SDL_FPoint{0, 1}, {0, 0}, {1, 0}, {1, 1}});
  }

  void DrawBackdrop(int width, int height) {
    if (def.backdropImage.empty() || !def.images) return;
    const Engine::Vector2 design = def.images->DesignSize(def.backdropImage);
    if (design.x <= 0.f || design.y <= 0.f) return;
    const float W = static_cast<float>(width), H = static_cast<float>(height);
    const int tileW = std::max(1, static_cast<int>(std::lround(design.x * scale)));
    const int tileH = std::max(1, static_cast<int>(std::lround(design.y * scale)));
    const float top = std::round((H - static_cast<float>(tileH)) * 0.5f), bottom = top + static_cast<float>(tileH);
    const std::string key = "i:" + def.backdropImage + ':' + std::to_string(tileW) + 'x' + std::to_string(tileH);
    CachedTexture* tex = Cached(key, [&] { return def.images->Rasterise(def.backdropImage, tileW, tileH); });
    if (!tex) return;
    const SDL_Color white{255, 255, 255, 255};
    // Tiles side by side from the centred one, at the design area's scale,
    // so the bars beside it continue its pattern; above and below it, the
    // mean colour of its first and last rows.
    const float tw = static_cast<float>(tileW);
    float x0 = std::round((W - tw) * 0.5f);
    while (x0 > 0.f) x0 -= tw;
    for (float x = x0; x < W; x += tw) {
      Quad({SDL_FPoint{x, bottom}, {x, top}, {x + tw, top}, {x + tw, bottom}}, white, tex->texture,
           {SDL_FPoint{0, 1}, {0, 0}, {1, 0}, {1, 1}});
    }
    if (top > 0.f) Quad({SDL_FPoint{0, top}, {0, 0}, {W, 0}, {W, top}}, tex->topRow, nullptr, {});
    if (bottom < H) Quad({SDL_FPoint{0, H}, {0, bottom}, {W, bottom}, {W, H}}, tex->bottomRow, nullptr, {});
  }

  // Overlay text: pixel sizes, anchored to the top of its rectangle, lines
  // one font height apart, not clipped.
  void DrawOverlay(const UI::UIOverlayItem& item) {
    if (!def.fonts) return;
    const float lineHeight = def.fonts->LineHeight(item.style.fontSize);
    float y = static_cast<float>(item.rect.y);
    std::size_t start = 0;
    while (start <= item.text.size()) {
      const std::size_t end = std::min(item.text.find('\n', start), item.text.size());
      UI::DrawItem line;
      line.kind = UI::DrawKind::Text;
      line.text = item.text.substr(start, end - start);
      line.fontSize = item.style.fontSize;
      line.align = item.style.alignment;
      line.color = item.style.color;
      if (!line.text.empty()) {
        DrawText(line, SDL_FRect{static_cast<float>(item.rect.x), y, static_cast<float>(item.rect.width), lineHeight},
                 1.f);
      }
      y += lineHeight;
      start = end + 1;
    }
  }

  float scale = 1.f;
  UI::UIDrawList list;
  int targetW = 0;
  int targetH = 0;
  float targetScale = 1.f;
};

SdlDraw::SdlDraw(SdlDrawDef def) : state_(std::make_unique<State>()) { state_->def = def; }

SdlDraw::~SdlDraw() {
  for (auto& [key, entry] : state_->textures) {
    if (entry.texture) SDL_DestroyTexture(entry.texture);
  }
}

void SdlDraw::SetClearColor(UI::UIColor color) { state_->def.clearColor = color; }

std::size_t SdlDraw::CachedTextures() const { return state_->textures.size(); }

void SdlDraw::Draw(const UI::UIDrawList& list, int width, int height, float pixelsPerUnit) {
  State& s = *state_;
  SDL_Renderer* r = s.def.renderer;
  if (!r) return;
  ++s.frame;
  s.scale = pixelsPerUnit;
  const SDL_Color clear = ToColor(s.def.clearColor);
  SDL_RenderSetClipRect(r, nullptr);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
  SDL_SetRenderDrawColor(r, clear.r, clear.g, clear.b, clear.a);
  SDL_RenderClear(r);
  SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
  const Mapping m{static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f, pixelsPerUnit};
  s.DrawBackdrop(width, height);
  for (const UI::DrawItem& item : list.Items()) {
    s.SetClip(item, m);
    std::array<SDL_FPoint, 4> p;
    for (std::size_t i = 0; i < 4; ++i) p[i] = m.Pixel(item.corners[i]);
    switch (item.kind) {
      case UI::DrawKind::Solid: s.Quad(p, ToColor(item.color), nullptr, {}); break;
      case UI::DrawKind::Image: s.DrawImage(item, p); break;
      case UI::DrawKind::Text: {
        const SDL_FPoint a = m.Pixel({item.rect.x, item.rect.YMax()});
        s.DrawText(item, SDL_FRect{a.x, a.y, item.rect.width * m.s, item.rect.height * m.s}, m.s);
        break;
      }
    }
  }
  SDL_RenderSetClipRect(r, nullptr);
  for (const UI::UIOverlayItem& item : list.Overlay().Items()) s.DrawOverlay(item);
  s.Evict();
}

const UI::UIDrawList& SdlDraw::Prepare(const Engine::Scene& scene, int width, int height) {
  State& s = *state_;
  s.list.Build(scene);
  static const UI::UIRoot fallback;
  const UI::UIRoot* root = UI::UIRoot::Find(scene);
  s.targetW = width;
  s.targetH = height;
  s.targetScale = (root ? *root : fallback).PixelsPerUnit(width, height);
  return s.list;
}

void SdlDraw::Render() { Draw(state_->list, state_->targetW, state_->targetH, state_->targetScale); }

void SdlDraw::DrawScene(const Engine::Scene& scene, int width, int height) {
  Prepare(scene, width, height);
  Render();
}

const UI::UIDrawList& SdlDraw::LastList() const { return state_->list; }

std::uint64_t SdlDraw::Fingerprint(const UI::UIDrawList& list) {
  std::uint64_t h = list.Items().size();
  for (const UI::DrawItem& item : list.Items()) {
    Mix(h, static_cast<std::uint64_t>(item.kind));
    for (const auto& c : item.corners) {
      MixFloat(h, c.x);
      MixFloat(h, c.y);
    }
    MixFloat(h, item.color.r);
    MixFloat(h, item.color.g);
    MixFloat(h, item.color.b);
    MixFloat(h, item.color.a);
    Mix(h, std::hash<std::string>{}(item.image));
    Mix(h, std::hash<std::string>{}(item.text));
    Mix(h, static_cast<std::uint64_t>(item.fontSize));
    Mix(h, static_cast<std::uint64_t>(item.align) | (static_cast<std::uint64_t>(item.fontStyle) << 8));
    Mix(h, item.clipped ? 1u : 0u);
    if (item.clipped) {
      MixFloat(h, item.clip.x);
      MixFloat(h, item.clip.y);
      MixFloat(h, item.clip.width);
      MixFloat(h, item.clip.height);
    }
    MixFloat(h, item.uv.x);
    MixFloat(h, item.uv.y);
    MixFloat(h, item.uv.width);
    MixFloat(h, item.uv.height);
    MixFloat(h, item.imageSize.x);
    MixFloat(h, item.imageSize.y);
  }
  for (const UI::UIOverlayItem& item : list.Overlay().Items()) {
    Mix(h, std::hash<std::string>{}(item.text));
    Mix(h, static_cast<std::uint64_t>(item.rect.x) ^ (static_cast<std::uint64_t>(item.rect.y) << 20) ^
               (static_cast<std::uint64_t>(item.rect.width) << 40));
    Mix(h, static_cast<std::uint64_t>(item.style.fontSize) ^ (static_cast<std::uint64_t>(item.style.alignment) << 16));
    MixFloat(h, item.style.color.r);
    MixFloat(h, item.style.color.g);
    MixFloat(h, item.style.color.b);
    MixFloat(h, item.style.color.a);
  }
  return h;
}

}  // namespace Platform
