// The pixel geometry every backend draws the list with.
#include "ui/ui_pixel_layout.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "ui/ui_root.h"
#include "ui/hash_mix.h"

namespace UI {

using HashMix::Mix;
using HashMix::MixColor;
using HashMix::MixFloat;

namespace {

float Distance(PixelPoint a, PixelPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

// Halves round away from zero, so 2.5 gives 3 and -2.5 gives -3.
int Round(float v) { return static_cast<int>(std::lround(v)); }

}  // namespace

float TargetPixelsPerUnit(const Engine::Scene& scene, int width, int height) {
  // Built once, on the first call, and used for scenes where Find returns null.
  static const UIRoot fallback;
  const UIRoot* root = UIRoot::Find(scene);
  return (root ? *root : fallback).PixelsPerUnit(width, height);
}

PixelMapping PixelMapping::ForTarget(int width, int height, float pixelsPerUnit) {
  return {static_cast<float>(width) * 0.5f, static_cast<float>(height) * 0.5f, pixelsPerUnit};
}

PixelQuad PixelMapping::Quad(const std::array<Engine::Vector2, 4>& corners) const {
  PixelQuad p;
  for (std::size_t i = 0; i < 4; ++i) p[i] = Pixel(corners[i]);
  return p;
}

// Rounds the edges and takes the size from them, so rectangles that share a design edge share a
// pixel edge. With cx 50 and scale 1.5, x 1 to 2 lands on 51.5 to 53 and becomes 52 to 53; a
// neighbour starting at 2 starts at pixel 53. Because y flips, YMax gives the top row.
UIPixelRect PixelMapping::PixelRect(const UIRect& r) const {
  const int x0 = Round(cx + r.x * scale);
  const int x1 = Round(cx + r.XMax() * scale);
  const int y0 = Round(cy - r.YMax() * scale);
  const int y1 = Round(cy - r.y * scale);
  return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

UIRect PixelMapping::TextBox(const UIRect& r) const {
  const PixelPoint a = Pixel({r.x, r.YMax()});
  return {a.x, a.y, r.width * scale, r.height * scale};
}

RasterSize ImageRasterSize(const DrawItem& item, const PixelQuad& quad, float scale) {
  // A span of zero or less counts as the whole image, which also keeps the divisions below
  // defined. A quad 100 pixels wide showing a span of 0.25 needs a raster 400 wide.
  const float spanU = item.uv.width > 0.f ? item.uv.width : 1.f;
  const float spanV = item.uv.height > 0.f ? item.uv.height : 1.f;
  float w = Distance(quad[0], quad[3]) / spanU;
  float h = Distance(quad[0], quad[1]) / spanV;
  // Both sizes must be positive to take over; otherwise the quad's edges decide both dimensions.
  if (item.imageSize.x > 0.f && item.imageSize.y > 0.f) {
    w = item.imageSize.x * scale;
    h = item.imageSize.y * scale;
  }
  return {std::max(1, Round(w)), std::max(1, Round(h))};
}

PixelQuad ImageTexCoords(const DrawItem& item) {
  // The draw list counts v from the image's bottom; rasters count rows
  // from the top.
  const UIRect& uv = item.uv;
  const float spanU = uv.width > 0.f ? uv.width : 1.f;
  const float spanV = uv.height > 0.f ? uv.height : 1.f;
  const float u0 = uv.x, u1 = uv.x + spanU;
  // A part with y 0.25 and height 0.5 gets 0.75 at its bottom corners and 0.25 at its top ones.
  const float v0 = 1.f - uv.y, v1 = 1.f - (uv.y + spanV);
  return {PixelPoint{u0, v0}, {u0, v1}, {u1, v1}, {u1, v0}};
}

std::optional<UprightCopy> UprightImageCopy(const PixelQuad& p, const PixelQuad& uv, int tw, int th) {
  // The comparisons are exact and the last two strict, so a mirrored or zero-sized quad is turned
  // down as well as a rotated one.
  const bool upright = p[0].x == p[1].x && p[2].x == p[3].x && p[1].y == p[2].y && p[0].y == p[3].y &&
                       p[3].x > p[0].x && p[0].y > p[1].y;
  const bool straight = uv[0].x == uv[1].x && uv[2].x == uv[3].x && uv[1].y == uv[2].y && uv[0].y == uv[3].y &&
                        uv[3].x > uv[0].x && uv[0].y > uv[1].y;
  if (!upright || !straight) return std::nullopt;
  UprightCopy copy;
  const float fw = static_cast<float>(tw), fh = static_cast<float>(th);
  const float sx = std::clamp(uv[0].x * fw, 0.f, fw), ex = std::clamp(uv[3].x * fw, 0.f, fw);
  const float sy = std::clamp(uv[1].y * fh, 0.f, fh), ey = std::clamp(uv[0].y * fh, 0.f, fh);
  UIPixelRect& src = copy.source;
  // Rounding outwards keeps partly covered texels: on a raster 64 wide, 16.64 to 31.36 becomes 16
  // to 32. A part starting at the far edge gets x 64 and width 0, which returns as not visible.
  src.x = static_cast<int>(std::floor(sx));
  src.y = static_cast<int>(std::floor(sy));
  src.width = std::min(std::max(1, static_cast<int>(std::ceil(ex)) - src.x), tw - src.x);
  src.height = std::min(std::max(1, static_cast<int>(std::ceil(ey)) - src.y), th - src.y);
  if (src.width <= 0 || src.height <= 0) return copy;
  const int x0 = Round(p[1].x), x1 = Round(p[2].x);
  const int y0 = Round(p[1].y), y1 = Round(p[0].y);
  if (x1 <= x0 || y1 <= y0) return copy;
  copy.dest = {x0, y0, x1 - x0, y1 - y0};
  copy.visible = true;
  return copy;
}

PixelPoint TextOrigin(UITextAlign align, const UIRect& box, float tw, float th) {
  // Text wider than the box gives a negative remainder: centred text then overhangs both sides,
  // right-aligned text only the left.
  float x = box.x;
  if (align == UITextAlign::Center) x = box.x + (box.width - tw) * 0.5f;
  if (align == UITextAlign::Right) x = box.x + box.width - tw;
  const float y = box.y + (box.height - th) * 0.5f;
  return {std::round(x), std::round(y)};
}

std::optional<BackdropLayout> LayoutBackdrop(Engine::Vector2 design, int width, int height, float scale) {
  if (design.x <= 0.f || design.y <= 0.f) return std::nullopt;
  BackdropLayout b;
  // The minimum of 1 also lets the loop below end, since it steps left by the tile's width.
  b.tileW = std::max(1, Round(design.x * scale));
  b.tileH = std::max(1, Round(design.y * scale));
  const float W = static_cast<float>(width), H = static_cast<float>(height);
  b.top = std::round((H - static_cast<float>(b.tileH)) * 0.5f);
  b.bottom = b.top + static_cast<float>(b.tileH);
  const float tw = static_cast<float>(b.tileW);
  // Steps from the centred tile to the first one at or left of the edge: a target 1000 wide with
  // tiles of 300 goes 350, 50, -250.
  b.firstX = std::round((W - tw) * 0.5f);
  while (b.firstX > 0.f) b.firstX -= tw;
  return b;
}

void ForEachOverlayLine(const UIOverlayItem& item, float lineHeight,
                        const std::function<void(const DrawItem& line, const UIRect& box)>& draw) {
  float y = static_cast<float>(item.rect.y);
  std::size_t start = 0;
  // The bound includes the text's size, and the last line sets start one past it, which ends the
  // loop. For "a\n\nb" start runs 0, 2, 3, 5, and "b" is drawn two line heights below "a". The
  // line handed to draw is a local, valid only during that call.
  while (start <= item.text.size()) {
    const std::size_t end = std::min(item.text.find('\n', start), item.text.size());
    DrawItem line;
    line.kind = DrawKind::Text;
    line.text = item.text.substr(start, end - start);
    line.fontSize = item.style.fontSize;
    line.align = item.style.alignment;
    line.color = item.style.color;
    if (!line.text.empty()) {
      draw(line, UIRect{static_cast<float>(item.rect.x), y, static_cast<float>(item.rect.width), lineHeight});
    }
    y += lineHeight;
    start = end + 1;
  }
}

// A drawn field that is not mixed in here can change without changing the digest, so additions to
// the draw items belong here too. std::hash is only sure to repeat within one run of the program,
// so digests should not be stored.
std::uint64_t Fingerprint(const UIDrawList& list) {
  std::uint64_t h = list.Items().size();
  for (const DrawItem& item : list.Items()) {
    Mix(h, static_cast<std::uint64_t>(item.kind));
    for (const auto& c : item.corners) {
      MixFloat(h, c.x);
      MixFloat(h, c.y);
    }
    MixColor(h, item.color);
    Mix(h, std::hash<std::string>{}(item.image));
    Mix(h, std::hash<std::string>{}(item.text));
    Mix(h, static_cast<std::uint64_t>(item.fontSize));
    // The shift keeps the style's bits clear of the alignment's.
    Mix(h, static_cast<std::uint64_t>(item.align) | (static_cast<std::uint64_t>(item.fontStyle) << 8));
    Mix(h, item.clipped ? 1u : 0u);
    // The clip rectangle counts only when in use, so leftover values on an unclipped item do not
    // alter the digest.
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
  for (const UIOverlayItem& item : list.Overlay().Items()) {
    Mix(h, std::hash<std::string>{}(item.text));
    // The height is left out; ForEachOverlayLine places its lines from x, y and width alone.
    Mix(h, static_cast<std::uint64_t>(item.rect.x) ^ (static_cast<std::uint64_t>(item.rect.y) << 20) ^
               (static_cast<std::uint64_t>(item.rect.width) << 40));
    Mix(h, static_cast<std::uint64_t>(item.style.fontSize) ^ (static_cast<std::uint64_t>(item.style.alignment) << 16));
    MixColor(h, item.style.color);
  }
  return h;
}

}  // namespace UI
