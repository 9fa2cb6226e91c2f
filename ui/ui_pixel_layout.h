// Where the draw list lands on a target of pixels, for every backend alike:
// the design-to-pixel mapping, the size an image is rasterised at, the
// upright copy with whole-pixel edges, text placement, the backdrop tiles,
// overlay lines, and the digest that tells two frames apart.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string_view>

#include "engine/vector.h"
#include "ui/ui_draw_item.h"
#include "ui/ui_draw_list.h"
#include "ui/ui_overlay.h"
#include "ui/ui_types.h"

namespace Engine {
class Scene;
}

namespace UI {

// Pixels a design unit on a target of width x height: the scene's UI
// root's letterbox, or the default design area's when it has none.
float TargetPixelsPerUnit(const Engine::Scene& scene, int width, int height);

// A point of the target: origin top-left, y down, in pixels.
struct PixelPoint {
  float x = 0.f;
  float y = 0.f;
};

// A quad's corners on the target, in the draw item's order: bottom-left,
// top-left, top-right, bottom-right.
using PixelQuad = std::array<PixelPoint, 4>;

// The design origin at the target's centre, `scale` pixels a design unit.
struct PixelMapping {
  float cx = 0.f;
  float cy = 0.f;
  float scale = 1.f;

  static PixelMapping ForTarget(int width, int height, float pixelsPerUnit);
  PixelPoint Pixel(Engine::Vector2 design) const { return {cx + design.x * scale, cy - design.y * scale}; }
  PixelQuad Quad(const std::array<Engine::Vector2, 4>& corners) const;
  // Edges rounded to whole pixels; never negative in size.
  UIPixelRect PixelRect(const UIRect& r) const;
  // A text item's box: its rectangle's top-left corner and size in pixels.
  UIRect TextBox(const UIRect& r) const;
};

// The whole image's raster size for an image item drawn on `quad`: the
// item's image size at `scale`, else the quad's edges over the part of the
// image they show. At least 1 x 1.
struct RasterSize {
  int width = 1;
  int height = 1;
};
RasterSize ImageRasterSize(const DrawItem& item, const PixelQuad& quad, float scale);

// Texture coordinates of an image item's corners on its raster, (0, 0) at
// the raster's top-left, in the quad's corner order.
PixelQuad ImageTexCoords(const DrawItem& item);

// An upright quad showing an unturned part of a raster of tw x th pixels,
// as a source rectangle of raster pixels and a destination rectangle whose
// edges are each rounded on their own, so pieces sharing an edge (a
// nine-slice plate) meet without a gap or an overlap. `visible` is false
// when nothing of it shows (outside the raster, thinner than a pixel).
struct UprightCopy {
  bool visible = false;
  UIPixelRect source{};
  UIPixelRect dest{};
};
// None when the quad is turned or the texture coordinates are not straight.
std::optional<UprightCopy> UprightImageCopy(const PixelQuad& quad, const PixelQuad& uv, int tw, int th);

// The top-left of a run of tw x th pixels placed in `box` by its alignment,
// centred across the box's height, on whole pixels so glyphs stay sharp.
PixelPoint TextOrigin(UITextAlign align, const UIRect& box, float tw, float th);

// The backdrop: tiles of tileW x tileH side by side from the centred one,
// from `firstX` to the right edge; above `top` and below `bottom` the bars
// take the mean colour of the tile's first and last rows.
struct BackdropLayout {
  int tileW = 0;
  int tileH = 0;
  float firstX = 0.f;
  float top = 0.f;
  float bottom = 0.f;
};
// None when the image has no design size.
std::optional<BackdropLayout> LayoutBackdrop(Engine::Vector2 designSize, int width, int height, float scale);

// The lines of an overlay label: each a text item (pixel sizes) with its
// box, one line height apart from the top of the label's rectangle; empty
// lines only take their space.
void ForEachOverlayLine(const UIOverlayItem& item, float lineHeight,
                        const std::function<void(const DrawItem& line, const UIRect& box)>& draw);

// A digest of everything the list draws: equal digests draw equal frames.
std::uint64_t Fingerprint(const UIDrawList& list);

}  // namespace UI
