// Draw-list items to SDL geometry, with the texture caches for images and text.
#include "platform/sdl/sdl_draw.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>

#include "engine/log/log.h"
#include "engine/scene.h"
#include "ui/ui_draw_layer.h"
#include "ui/ui_pixel_layout.h"

namespace Platform {

namespace {

// Turns draw-list items into SDL render calls in two passes. Draw first places each item, settling
// its pixel quad, colour, texture and footprint, then paints either straight to the target or
// through a layer texture kept between frames, with the overlay text last. Prepare stores the list
// and target size that Render hands to Draw, so it has to run before Render. Image and text
// textures share one map with string keys, each lookup is stamped with the frame number, and
// entries unused for long enough are dropped at the end of a Draw.
struct CachedTexture {
  SDL_Texture* texture = nullptr;  // null: remembered failure
  int width = 0;
  int height = 0;
  // The value of State::frame at the last lookup, which Evict measures age against.
  std::uint64_t lastUsed = 0;
  // Mean colours of the top and bottom rows, for stretching an edge.
  SDL_Color topRow{};
  SDL_Color bottomRow{};
};

// Colours are weighted by alpha, so the hidden colour of transparent pixels does not tint the
// mean, while alpha is averaged over the full width. An opaque red pixel beside a fully
// transparent white one gives red 255, green and blue 0, and alpha 255 / 2, rounded to 128. The
// pixels must be 32-bit ARGB.
SDL_Color RowMean(const SDL_Surface& s, int y) {
  // The pitch counts bytes and may include padding, so the row is found in bytes before the cast
  // to pixels.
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

// Clamped first, since a value outside 0 to 1 would not fit the byte; 0.5 gives 127.5, rounded to
// 128.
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

struct SdlDraw::State {
  SdlDrawDef def;
  std::unordered_map<std::string, CachedTexture> textures;
  std::uint64_t frame = 0;

  // The texture under `key`, made from `make()` (a fresh surface, or null
  // for a failure that is remembered) the first time.
  template <class Make>
  CachedTexture* Cached(const std::string& key, Make&& make) {
    // A failed make still leaves an entry with a null texture, so it is not tried again on each
    // frame. The pointer returned stays good while other keys are added, but not once its own
    // entry is erased.
    auto it = textures.find(key);
    if (it == textures.end()) {
      CachedTexture entry;
      if (SDL_Surface* surface = make()) {
        entry.texture = SDL_CreateTextureFromSurface(def.renderer, surface);
        entry.width = surface->w;
        entry.height = surface->h;
        // RowMean reads 32-bit ARGB only; for other formats both edge colours stay fully
        // transparent.
        if (surface->format->format == SDL_PIXELFORMAT_ARGB8888 && surface->h > 0) {
          entry.topRow = RowMean(*surface, 0);
          entry.bottomRow = RowMean(*surface, surface->h - 1);
        }
        // The surface from make() is owned here and is no longer needed once the texture has its
        // own copy.
        SDL_FreeSurface(surface);
        if (entry.texture) SDL_SetTextureBlendMode(entry.texture, SDL_BLENDMODE_BLEND);
      }
      it = textures.emplace(key, entry).first;
    }
    // Failures are stamped too, so one that is asked for on every frame is not evicted and
    // retried.
    it->second.lastUsed = frame;
    return it->second.texture ? &it->second : nullptr;
  }

  void Evict() {
    // The sweep runs only on multiples of kCacheFrames, so an entry outlives its last use by at
    // least that many frames and by less than twice as many. Were the constant 100, an entry last
    // used at frame 101 would have age 99 at frame 200 and stay, then go at frame 300.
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
      // A failed query leaves both sizes at 0, which would also divide by zero below.
      if (tw <= 0 || th <= 0) return;
      if (CopyUpright(p, color, texture, uv, tw, th)) return;
      // For a texture 64 texels wide, du is 0.0078125, so a coordinate of 1 becomes 0.9921875.
      const float du = 0.5f / static_cast<float>(tw), dv = 0.5f / static_cast<float>(th);
      for (SDL_FPoint& t : uv) {
        t.x = std::clamp(t.x, du, 1.f - du);
        t.y = std::clamp(t.y, dv, 1.f - dv);
      }
    }
    SDL_Vertex v[4];
    for (std::size_t i = 0; i < 4; ++i) v[i] = {p[i], color, uv[i]};
    // Two triangles that share the diagonal from bottom-left to top-right.
    static const int indices[6] = {0, 1, 2, 0, 2, 3};
    SDL_RenderGeometry(def.renderer, texture, v, 4, indices, 6);
  }

  bool CopyUpright(const std::array<SDL_FPoint, 4>& p, SDL_Color color, SDL_Texture* texture,
                   const std::array<SDL_FPoint, 4>& uv, int tw, int th) {
    // No value means the quad cannot be a plain copy, and false sends Quad on to its triangles. A
    // copy with nothing visible returns true, because it is already dealt with.
    const auto copy = UI::UprightImageCopy(ToQuad(p), ToQuad(uv), tw, th);
    if (!copy) return false;
    if (!copy->visible) return true;
    const SDL_Rect src = ToRect(copy->source);
    const SDL_FRect dst{static_cast<float>(copy->dest.x), static_cast<float>(copy->dest.y),
                        static_cast<float>(copy->dest.width), static_cast<float>(copy->dest.height)};
    // The tint stays on the texture after the call, and items of different colours can share one
    // texture, so both values are set before each copy.
    SDL_SetTextureColorMod(texture, color.r, color.g, color.b);
    SDL_SetTextureAlphaMod(texture, color.a);
    SDL_RenderCopyF(def.renderer, texture, &src, &dst);
    return true;
  }

  void SetClip(const UI::DrawItem& item, const UI::PixelMapping& m) {
    // The clip is renderer state that outlasts a draw, so an unclipped item has to lift the one
    // set before it.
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

  // Where an item lands and with what: one quad, its colour, its texture
  // (none: a solid quad) and the clip it is drawn under.
  struct Placed {
    // Stays false for empty text or a texture that could not be made; the footprint then stays at
    // its default and DrawPlaced skips the item.
    bool draws = false;
    std::array<SDL_FPoint, 4> p{};
    SDL_Color color{};
    // Borrowed from the cache, which keeps ownership.
    SDL_Texture* texture = nullptr;
    std::array<SDL_FPoint, 4> uv{};
    // Points into the list being drawn, so it holds only while that list is alive and unchanged.
    const UI::DrawItem* item = nullptr;
    UI::UIPixelRect footprint{};
  };

  // Runs for each item on each Draw, even for those already in the layer. The lookup keeps their
  // textures stamped, so a long run of reused layers does not let them be evicted.
  Placed Place(const UI::DrawItem& item, const UI::PixelMapping& m) {
    Placed out;
    out.item = &item;
    out.color = ToColor(item.color);
    switch (item.kind) {
      case UI::DrawKind::Solid:
        out.p = ToPoints(m.Quad(item.corners));
        out.draws = true;
        break;
      case UI::DrawKind::Image: PlaceImage(item, ToPoints(m.Quad(item.corners)), out); break;
      case UI::DrawKind::Text: PlaceText(item, m.TextBox(item.rect), m.scale, out); break;
    }
    if (!out.draws) return out;
    out.footprint = UI::QuadFootprint(ToQuad(out.p));
    // A clipped item can only touch pixels inside its clip, so its footprint is cut down to that.
    if (item.clipped) out.footprint = UI::ClipFootprint(out.footprint, m.PixelRect(item.clip));
    return out;
  }

  void PlaceImage(const UI::DrawItem& item, const std::array<SDL_FPoint, 4>& p, Placed& out) {
    out.p = p;
    // Without an image source the quad is drawn solid in the item's colour.
    if (!def.images) {
      out.draws = true;
      return;
    }
    const UI::RasterSize size = UI::ImageRasterSize(item, ToQuad(p), scale);
    const int w = size.width, h = size.height;
    // The raster size is part of the key, so one image shown at two sizes holds two textures; an
    // image named a at 32 by 16 is stored under i:a:32x16.
    const std::string key = "i:" + item.image + ':' + std::to_string(w) + 'x' + std::to_string(h);
    CachedTexture* tex = Cached(key, [&] { return def.images->Rasterise(item.image, w, h); });
    if (!tex) return;  // a missing image draws nothing; the warning was written once
    out.draws = true;
    out.texture = tex->texture;
    out.uv = ToPoints(UI::ImageTexCoords(item));
  }

  void PlaceText(const UI::DrawItem& item, const UI::UIRect& box, float pixelsPerUnit, Placed& out) {
    if (!def.fonts || item.text.empty()) return;
    // A font size of 14 at 1.5 pixels per unit gives 21; the floor of 1 keeps a tiny scale from
    // asking for size 0.
    const int size = std::max(1, static_cast<int>(std::lround(static_cast<float>(item.fontSize) * pixelsPerUnit)));
    const bool bold = item.fontStyle == UI::UIFontStyle::Bold;
    // The colour is left out of the key because Quad tints the texture when drawing, so the same
    // text in two colours shares one entry.
    const std::string key = (bold ? "tb:" : "t:") + std::to_string(size) + ':' + item.text;
    CachedTexture* tex = Cached(key, [&] { return def.fonts->Render(item.text, size, bold); });
    if (!tex) return;
    const float tw = static_cast<float>(tex->width), th = static_cast<float>(tex->height);
    const UI::PixelPoint at = UI::TextOrigin(item.align, box, tw, th);
    const float x = at.x, yr = at.y;
    out.draws = true;
    // The quad takes the texture's own pixel size, so the text is not stretched to its box. Y
    // grows downwards, which puts the bottom corners at yr + th.
    out.p = {SDL_FPoint{x, yr + th}, {x, yr}, {x + tw, yr}, {x + tw, yr + th}};
    out.texture = tex->texture;
    out.uv = {SDL_FPoint{0, 1}, {0, 0}, {1, 0}, {1, 1}};
  }

  void DrawPlaced(const Placed& at, const UI::PixelMapping& m) {
    if (!at.draws) return;
    SetClip(*at.item, m);
    Quad(at.p, at.color, at.texture, at.uv);
  }

  // Sets no clip itself, so it draws under whatever clip the renderer has; Draw lifts the clip
  // before the overlay.
  void DrawText(const UI::DrawItem& item, const UI::UIRect& box, float pixelsPerUnit) {
    Placed line;
    line.color = ToColor(item.color);
    PlaceText(item, box, pixelsPerUnit, line);
    if (line.draws) Quad(line.p, line.color, line.texture, line.uv);
  }

  // The backdrop's tile, looked up (and so kept) even on frames that take
  // it from the layer.
  CachedTexture* BackdropTile(const std::optional<UI::BackdropLayout>& b) {
    if (!b) return nullptr;
    // The key has the same form as in PlaceImage, so an item showing this image at the tile's size
    // shares the texture.
    const std::string key = "i:" + def.backdropImage + ':' + std::to_string(b->tileW) + 'x' + std::to_string(b->tileH);
    return Cached(key, [&] { return def.images->Rasterise(def.backdropImage, b->tileW, b->tileH); });
  }

  std::optional<UI::BackdropLayout> Backdrop(int width, int height) const {
    if (def.backdropImage.empty() || !def.images) return std::nullopt;
    return UI::LayoutBackdrop(def.images->DesignSize(def.backdropImage), width, height, scale);
  }

  void DrawBackdrop(int width, int height) {
    const auto b = Backdrop(width, height);
    CachedTexture* tex = BackdropTile(b);
    // The tile is null whenever the layout is, so the layout can be read freely below.
    if (!tex) return;
    const float W = static_cast<float>(width), H = static_cast<float>(height);
    const SDL_Color white{255, 255, 255, 255};
    const float tw = static_cast<float>(b->tileW), top = b->top, bottom = b->bottom;
    // With firstX at -20, tiles 100 wide and a target of 250, tiles start at -20, 80 and 180 and
    // reach 280, covering the full width.
    for (float x = b->firstX; x < W; x += tw) {
      Quad({SDL_FPoint{x, bottom}, {x, top}, {x + tw, top}, {x + tw, bottom}}, white, tex->texture,
           {SDL_FPoint{0, 1}, {0, 0}, {1, 0}, {1, 1}});
    }
    // The bands above and below the tiles are solid quads in the mean colour of the tile's nearest
    // row.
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

  // Clear colour and backdrop under everything.
  void DrawBase(int width, int height) {
    SDL_Renderer* r = def.renderer;
    const SDL_Color clear = ToColor(def.clearColor);
    SDL_RenderSetClipRect(r, nullptr);
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_NONE);
    SDL_SetRenderDrawColor(r, clear.r, clear.g, clear.b, clear.a);
    SDL_RenderClear(r);
    // SDL draws untextured geometry with the renderer's blend mode, so translucent solid quads
    // depend on this.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    DrawBackdrop(width, height);
  }

  // What lies under every item, as part of the layer's key.
  std::uint64_t BaseDigest() const {
    // The colour is packed into 32 bits, opaque red becoming 0xFF0000FF, and mixed with the hash
    // of the image name. A new clear colour thus reaches the layer's key without a separate call
    // to invalidate it.
    const SDL_Color c = ToColor(def.clearColor);
    return std::hash<std::string>{}(def.backdropImage) ^
           ((static_cast<std::uint64_t>(c.r) << 24 | static_cast<std::uint64_t>(c.g) << 16 |
             static_cast<std::uint64_t>(c.b) << 8 | c.a) *
            0x9E3779B97F4A7C15ull);
  }

  // The layer texture at the target's size, made when first needed; null
  // (after one warning) where the renderer has no render targets.
  SDL_Texture* LayerTexture(int width, int height) {
    // A change of size drops the old texture even if no new one can be made. After one refusal
    // layerRefused stays set, so neither the attempt nor the warning is repeated.
    if (layerTexture && layerW == width && layerH == height) return layerTexture;
    if (layerTexture) SDL_DestroyTexture(layerTexture);
    layerTexture = nullptr;
    if (layerRefused) return nullptr;
    Uint32 format = def.layerFormat;
    // With no format given, the window's own is used, or ARGB8888 when there is no window or its
    // format is unknown.
    if (format == SDL_PIXELFORMAT_UNKNOWN) {
      SDL_Window* window = SDL_RenderGetWindow(def.renderer);
      format = window ? SDL_GetWindowPixelFormat(window) : static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
      if (format == SDL_PIXELFORMAT_UNKNOWN) format = static_cast<Uint32>(SDL_PIXELFORMAT_ARGB8888);
    }
    if (SDL_RenderTargetSupported(def.renderer)) {
      layerTexture = SDL_CreateTexture(def.renderer, format, SDL_TEXTUREACCESS_TARGET, width, height);
    }
    if (!layerTexture) {
      layerRefused = true;
      Engine::Log::Warning(std::string("SdlDraw: no layer texture, every frame is drawn whole -> ") + SDL_GetError());
      return nullptr;
    }
    // The layer already holds the clear colour and backdrop, so its copy replaces the target's
    // pixels instead of blending with them.
    SDL_SetTextureBlendMode(layerTexture, SDL_BLENDMODE_NONE);
    SDL_SetTextureScaleMode(layerTexture, SDL_ScaleModeNearest);
    layerW = width;
    layerH = height;
    return layerTexture;
  }

  // Draws the items into the layer texture; false (and nothing drawn on
  // the target) when the renderer would not take it as its target.
  bool DrawLayer(const std::vector<std::size_t>& indices, int width, int height, const UI::PixelMapping& m) {
    SDL_Texture* texture = LayerTexture(width, height);
    if (!texture || SDL_SetRenderTarget(def.renderer, texture) != 0) return false;
    DrawBase(width, height);
    // The indices refer to `placed`, which Draw must have filled for this frame.
    for (std::size_t i : indices) DrawPlaced(placed[i], m);
    SDL_RenderSetClipRect(def.renderer, nullptr);
    return SDL_SetRenderTarget(def.renderer, nullptr) == 0;
  }

  void CopyLayer() {
    SDL_RenderSetClipRect(def.renderer, nullptr);
    SDL_RenderCopy(def.renderer, layerTexture, nullptr, nullptr);
  }

  void DropLayer() {
    // Plan and texture go together; a plan that still believed in the old layer would ask to reuse
    // pixels that are gone.
    layer.Invalidate();
    if (layerTexture) SDL_DestroyTexture(layerTexture);
    layerTexture = nullptr;
  }

  float scale = 1.f;
  UI::UIDrawList list;
  // Runs parallel to `footprints` and to the items being drawn: index i means the same item in all
  // three, and the plan's indices rely on it.
  std::vector<Placed> placed;
  std::vector<UI::UIPixelRect> footprints;
  UI::UIDrawLayer layer;
  SDL_Texture* layerTexture = nullptr;
  int layerW = 0;
  int layerH = 0;
  bool layerRefused = false;
  SdlDrawStats stats;
  int targetW = 0;
  int targetH = 0;
  float targetScale = 1.f;
};

SdlDraw::SdlDraw(SdlDrawDef def) : state_(std::make_unique<State>()) { state_->def = def; }

// SDL textures belong to their renderer and are freed with it, so this has to run while the
// renderer still exists.
SdlDraw::~SdlDraw() {
  if (state_->layerTexture) SDL_DestroyTexture(state_->layerTexture);
  for (auto& [key, entry] : state_->textures) {
    if (entry.texture) SDL_DestroyTexture(entry.texture);
  }
}

void SdlDraw::SetClearColor(UI::UIColor color) { state_->def.clearColor = color; }

std::size_t SdlDraw::CachedTextures() const { return state_->textures.size(); }

const SdlDrawStats& SdlDraw::Stats() const { return state_->stats; }

// The layer goes in either case, while cached images and text go only when `all` is set. Clearing
// them also forgets remembered failures, so those are tried again on the next Draw.
void SdlDraw::TexturesLost(bool all) {
  State& s = *state_;
  s.DropLayer();
  if (!all) return;
  for (auto& [key, entry] : s.textures) {
    if (entry.texture) SDL_DestroyTexture(entry.texture);
  }
  s.textures.clear();
}

void SdlDraw::Draw(const UI::UIDrawList& list, int width, int height, float pixelsPerUnit) {
  State& s = *state_;
  SDL_Renderer* r = s.def.renderer;
  if (!r) return;
  // Counted up before any lookup, so that textures used now carry this frame's number.
  ++s.frame;
  // PlaceImage and Backdrop read the scale from here, so it is set before the first Place.
  s.scale = pixelsPerUnit;
  const auto m = UI::PixelMapping::ForTarget(width, height, pixelsPerUnit);
  const std::vector<UI::DrawItem>& items = list.Items();
  s.placed.clear();
  s.footprints.clear();
  for (const UI::DrawItem& item : items) {
    s.placed.push_back(s.Place(item, m));
    s.footprints.push_back(s.placed.back().footprint);
  }

  using Mode = UI::DrawLayerPlan::Mode;
  const UI::DrawLayerPlan* plan = nullptr;
  Mode mode = Mode::Direct;
  // `plan` stays null when the layer is off or refused; the code below reads it only when the mode
  // is not Direct.
  if (s.def.layer && !s.layerRefused) {
    plan = &s.layer.Plan(items, s.footprints, {width, height, pixelsPerUnit, s.BaseDigest()});
    mode = plan->mode;
  }
  if (mode == Mode::Reuse && !s.layerTexture) {
    // The texture went without the plan hearing of it.
    s.layer.Invalidate();
    mode = Mode::Direct;
  }
  if (mode == Mode::Rebuild && !s.DrawLayer(plan->layered, width, height, m)) {
    // The failed attempt may have left the layer as the render target; the direct drawing below
    // has to land on the real one.
    SDL_SetRenderTarget(r, nullptr);
    s.DropLayer();
    mode = Mode::Direct;
  }
  if (mode == Mode::Direct) {
    s.DrawBase(width, height);
    // Items are painted in list order, later ones over earlier ones.
    for (const State::Placed& p : s.placed) s.DrawPlaced(p, m);
  } else {
    s.BackdropTile(s.Backdrop(width, height));
    // A rebuilt layer takes this path too: the layered items are in the texture by now, and only
    // the live ones are drawn over it.
    s.CopyLayer();
    // DrawBase does not run on a reused frame, so the blend mode for solid quads is set here.
    SDL_SetRenderDrawBlendMode(r, SDL_BLENDMODE_BLEND);
    for (std::size_t i : plan->live) s.DrawPlaced(s.placed[i], m);
  }
  // Otherwise the last item's clip would cut the overlay, which is redrawn on each frame and is
  // not part of the layer.
  SDL_RenderSetClipRect(r, nullptr);
  for (const UI::UIOverlayItem& item : list.Overlay().Items()) s.DrawOverlay(item);
  // Comes last because the placed items hold bare texture pointers until the drawing is done.
  s.Evict();

  // Reports the mode that was really used, so a layer that failed counts as Direct and not as a
  // rebuild.
  s.stats.mode = mode == Mode::Direct ? SdlDrawStats::Mode::Direct
                 : mode == Mode::Rebuild ? SdlDrawStats::Mode::Rebuild
                                         : SdlDrawStats::Mode::Reuse;
  s.stats.layered = mode == Mode::Direct ? 0 : plan->layered.size();
  s.stats.live = mode == Mode::Direct ? items.size() : plan->live.size();
  if (mode == Mode::Rebuild) ++s.stats.rebuilds;
  if (mode == Mode::Reuse) ++s.stats.reuses;
}

// The reference is to the stored list, which the next Prepare builds anew. The list can be looked
// at before Render, or Render left out.
const UI::UIDrawList& SdlDraw::Prepare(const Engine::Scene& scene, int width, int height) {
  State& s = *state_;
  s.list.Build(scene);
  s.targetW = width;
  s.targetH = height;
  s.targetScale = UI::TargetPixelsPerUnit(scene, width, height);
  return s.list;
}

void SdlDraw::Render() { Draw(state_->list, state_->targetW, state_->targetH, state_->targetScale); }

void SdlDraw::DrawScene(const Engine::Scene& scene, int width, int height) {
  Prepare(scene, width, height);
  Render();
}

// The list from the last Prepare; calling Draw with another list does not change it.
const UI::UIDrawList& SdlDraw::LastList() const { return state_->list; }

std::uint64_t SdlDraw::Fingerprint(const UI::UIDrawList& list) { return UI::Fingerprint(list); }

}  // namespace Platform
