// Which items of the frame's draw list a backend may take from a layer it
// drew earlier: the items that did not change, drawn once into a texture
// of the target's size, so a frame redraws only what moves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "ui/ui_draw_item.h"
#include "ui/ui_pixel_layout.h"
#include "ui/ui_types.h"

namespace UI {

// A digest of what an item draws (not which widget it came from); equal
// items have equal digests.
std::uint64_t ItemDigest(const DrawItem& item);
// Whether the two items put the same pixels on the same target.
bool DrawsSame(const DrawItem& a, const DrawItem& b);

// The whole pixels a quad drawn on the target may change: its bounds
// widened by kFootprintMargin pixels, so that a rasteriser's rounding
// never reaches past them. Empty (no width or no height) changes none.
inline constexpr int kFootprintMargin = 2;
UIPixelRect QuadFootprint(const PixelQuad& quad);
// The part of a footprint inside a clip rectangle.
UIPixelRect ClipFootprint(const UIPixelRect& footprint, const UIPixelRect& clip);
bool FootprintsMeet(const UIPixelRect& a, const UIPixelRect& b);

// Everything a layer's pixels depend on besides its items: the target's
// size and scale, and the backend's digest of what lies under every item
// (its clear colour, its backdrop).
struct DrawLayerKey {
  int width = 0;
  int height = 0;
  float scale = 0.f;
  std::uint64_t base = 0;
  friend bool operator==(const DrawLayerKey&, const DrawLayerKey&) = default;
};

// What the backend does this frame.
//
// Direct: clear, draw every item in list order, as without a layer.
// Rebuild: clear the layer, draw `layered` into it, then copy the layer
// onto the target (replacing every pixel) and draw `live` over it.
// Reuse: copy the layer kept from before, then draw `live`.
//
// Drawing `layered` first is exact because no layered item shares a pixel
// with a live item that comes before it in the list: drawing on pixels
// apart commutes, so the target ends up as the list drawn in order.
struct DrawLayerPlan {
  enum class Mode { Direct, Rebuild, Reuse };
  Mode mode = Mode::Direct;
  std::vector<std::size_t> layered;  // indices into the list, in its order
  std::vector<std::size_t> live;     // indices into the list, in its order
};

class UIDrawLayer {
 public:
  // Plans this frame for `items`, whose footprints (one each) the backend
  // worked out as it places them. An item is taken into a new layer once
  // it was drawn unchanged in the last frame and apart from every changed
  // item before it, and the set so found is the same two frames running,
  // so a layer is not redrawn on every frame of a changing screen. The
  // kept layer is used while its items are all still in the list
  // unchanged, in order, apart from the live items before them; it is
  // rebuilt when a steady set would leave fewer items live.
  const DrawLayerPlan& Plan(const std::vector<DrawItem>& items, const std::vector<UIPixelRect>& footprints,
                            const DrawLayerKey& key);
  // The layer's pixels are gone (lost render targets, a failed rebuild):
  // the next frame draws directly or builds a new one.
  void Invalidate();
  bool HasLayer() const { return hasLayer_; }
  std::size_t LayeredItems() const { return layer_.size(); }

 private:
  struct Walk {
    std::vector<std::size_t> layered;
    std::vector<std::size_t> live;
    std::vector<UIPixelRect> changed;  // footprints of the live items so far
    void Clear();
    // Whether `footprint` meets no live item's before it.
    bool Apart(const UIPixelRect& footprint) const;
    void Live(std::size_t i, const UIPixelRect& footprint);
  };

  DrawLayerPlan plan_;
  std::vector<std::uint64_t> digests_;
  std::vector<std::uint64_t> lastDigests_;  // sorted: the last frame's items
  std::vector<std::uint64_t> freshSignature_;
  std::vector<std::uint64_t> lastFreshSignature_;
  Walk fresh_;
  Walk reuse_;
  bool hasLayer_ = false;
  DrawLayerKey layerKey_{};
  std::vector<DrawItem> layer_;
  std::vector<std::uint64_t> layerDigests_;
};

}  // namespace UI
