// The layer plan: item digests, footprints, and the walks that split a
// frame's list into layered and live items.
#include "ui/ui_draw_layer.h"
#include "ui/hash_mix.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

namespace UI {

using HashMix::Mix;
using HashMix::MixFloat;

namespace {

void MixRect(std::uint64_t& h, const UIRect& r) {
  MixFloat(h, r.x);
  MixFloat(h, r.y);
  MixFloat(h, r.width);
  MixFloat(h, r.height);
}

// Far past any target, yet with room to add a margin without overflow.
constexpr float kFar = static_cast<float>(1 << 28);

// A negative size counts as empty too.
bool Empty(const UIPixelRect& r) { return r.width <= 0 || r.height <= 0; }

}  // namespace

// Fields that only some kinds use, and the clip of an unclipped item, stay out, so leftover values
// there do not make an item look changed. The depths and the object pointer stay out as well. A
// field added here belongs in DrawsSame too.
std::uint64_t ItemDigest(const DrawItem& item) {
  std::uint64_t h = static_cast<std::uint64_t>(item.kind) + 1;
  for (const auto& c : item.corners) {
    MixFloat(h, c.x);
    MixFloat(h, c.y);
  }
  MixRect(h, item.rect);
  MixFloat(h, item.color.r);
  MixFloat(h, item.color.g);
  MixFloat(h, item.color.b);
  MixFloat(h, item.color.a);
  if (item.kind == DrawKind::Image) {
    Mix(h, std::hash<std::string>{}(item.image));
    MixRect(h, item.uv);
    MixFloat(h, item.imageSize.x);
    MixFloat(h, item.imageSize.y);
  }
  if (item.kind == DrawKind::Text) {
    Mix(h, std::hash<std::string>{}(item.text));
    Mix(h, static_cast<std::uint64_t>(item.fontSize));
    // Alignment sits in the low byte and style above it: Right (2) with Bold (1) gives 2 | 256 =
    // 258.
    Mix(h, static_cast<std::uint64_t>(item.align) | (static_cast<std::uint64_t>(item.fontStyle) << 8));
  }
  Mix(h, item.clipped ? 1u : 0u);
  if (item.clipped) MixRect(h, item.clip);
  return h;
}

// Different items can share a digest, so Plan asks this before it reuses pixels already drawn.
bool DrawsSame(const DrawItem& a, const DrawItem& b) {
  if (a.kind != b.kind || a.corners != b.corners || a.rect != b.rect || a.color != b.color) return false;
  if (a.clipped != b.clipped || (a.clipped && a.clip != b.clip)) return false;
  switch (a.kind) {
    case DrawKind::Solid: return true;
    case DrawKind::Image: return a.image == b.image && a.uv == b.uv && a.imageSize == b.imageSize;
    case DrawKind::Text:
      return a.text == b.text && a.fontSize == b.fontSize && a.fontStyle == b.fontStyle && a.align == b.align;
  }
  return false;
}

UIPixelRect QuadFootprint(const PixelQuad& quad) {
  // Starts inside out, so the first corner sets all four bounds.
  float x0 = kFar, y0 = kFar, x1 = -kFar, y1 = -kFar;
  for (const PixelPoint& p : quad) {
    // A corner that is no number could land anywhere.
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) return {-(1 << 28), -(1 << 28), 1 << 29, 1 << 29};
    x0 = std::min(x0, p.x);
    y0 = std::min(y0, p.y);
    x1 = std::max(x1, p.x);
    y1 = std::max(y1, p.y);
  }
  // Clamped before the cast, because converting a float beyond int's range is undefined.
  auto whole = [](float v) { return static_cast<int>(std::clamp(v, -kFar, kFar)); };
  // Rounds outward, then widens: x from 10.3 to 20.6 gives left 10 - 2 = 8 and right 21 + 2 = 23,
  // a width of 15.
  const int left = whole(std::floor(x0)) - kFootprintMargin, top = whole(std::floor(y0)) - kFootprintMargin;
  const int right = whole(std::ceil(x1)) + kFootprintMargin, bottom = whole(std::ceil(y1)) + kFootprintMargin;
  return {left, top, right - left, bottom - top};
}

UIPixelRect ClipFootprint(const UIPixelRect& footprint, const UIPixelRect& clip) {
  const int x0 = std::max(footprint.x, clip.x), y0 = std::max(footprint.y, clip.y);
  const int x1 = std::min(footprint.x + footprint.width, clip.x + clip.width);
  const int y1 = std::min(footprint.y + footprint.height, clip.y + clip.height);
  // Rectangles that miss or only touch give a zero size, never a negative one.
  if (x1 <= x0 || y1 <= y0) return {x0, y0, 0, 0};
  return {x0, y0, x1 - x0, y1 - y0};
}

bool FootprintsMeet(const UIPixelRect& a, const UIPixelRect& b) {
  // Needed because the comparisons below would let an empty rectangle lying inside another one
  // meet it.
  if (Empty(a) || Empty(b)) return false;
  // Strict, so neighbours sharing an edge do not meet: x 0 with width 10 ends where x 10 begins.
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

void UIDrawLayer::Walk::Clear() {
  layered.clear();
  live.clear();
  changed.clear();
}

bool UIDrawLayer::Walk::Apart(const UIPixelRect& footprint) const {
  return std::none_of(changed.begin(), changed.end(),
                      [&](const UIPixelRect& c) { return FootprintsMeet(c, footprint); });
}

// An unchanged item pushed out by a changed one lands here too, and its footprint then blocks
// later items in turn.
void UIDrawLayer::Walk::Live(std::size_t i, const UIPixelRect& footprint) {
  live.push_back(i);
  if (!Empty(footprint)) changed.push_back(footprint);
}

// The last frame's digests and signature stay, so a steady screen can get a new layer on the very
// next Plan.
void UIDrawLayer::Invalidate() {
  hasLayer_ = false;
  layer_.clear();
  layerDigests_.clear();
}

const DrawLayerPlan& UIDrawLayer::Plan(const std::vector<DrawItem>& items, const std::vector<UIPixelRect>& footprints,
                                       const DrawLayerKey& key) {
  const std::size_t n = items.size();
  if (footprints.size() != n) {
    // Without a footprint for each item nothing is known to be apart.
    Invalidate();
    // With the history gone, an unchanging list is drawn directly for two more frames and gets its
    // layer on the third.
    lastDigests_.clear();
    lastFreshSignature_.clear();
    plan_.mode = DrawLayerPlan::Mode::Direct;
    plan_.layered.clear();
    plan_.live.clear();
    for (std::size_t i = 0; i < n; ++i) plan_.live.push_back(i);
    return plan_;
  }
  digests_.resize(n);
  for (std::size_t i = 0; i < n; ++i) digests_[i] = ItemDigest(items[i]);
  if (hasLayer_ && !(key == layerKey_)) Invalidate();

  // The layer a steady frame would have: every item drawn unchanged last
  // frame that no changed item before it touches.
  fresh_.Clear();
  for (std::size_t i = 0; i < n; ++i) {
    // Looks for the digest anywhere in the last frame, so an item that only changed its place in
    // the list still counts as unchanged.
    const bool unchanged = std::binary_search(lastDigests_.begin(), lastDigests_.end(), digests_[i]);
    if (unchanged && fresh_.Apart(footprints[i])) {
      fresh_.layered.push_back(i);
    } else {
      fresh_.Live(i, footprints[i]);
    }
  }
  freshSignature_.clear();
  // Digests rather than indices, so a live item added or removed elsewhere does not upset the
  // comparison.
  for (std::size_t i : fresh_.layered) freshSignature_.push_back(digests_[i]);
  const bool steady = !fresh_.layered.empty() && freshSignature_ == lastFreshSignature_;

  // Whether the kept layer still holds: each of its items found in turn,
  // unchanged and apart from the live items before it.
  bool reusable = false;
  if (hasLayer_) {
    reuse_.Clear();
    // The next layer item to find. With a layer of A, C, the list A, B, C matches both if C is
    // apart from B; the list C, A matches only A, and the layer fails.
    std::size_t j = 0;
    for (std::size_t i = 0; i < n; ++i) {
      if (j < layer_.size() && digests_[i] == layerDigests_[j] && DrawsSame(items[i], layer_[j]) &&
          reuse_.Apart(footprints[i])) {
        reuse_.layered.push_back(i);
        ++j;
      } else {
        reuse_.Live(i, footprints[i]);
      }
    }
    reusable = j == layer_.size();
  }

  plan_.layered.clear();
  plan_.live.clear();
  // Strictly fewer, since a rebuild draws the whole layer again: 1 live item against 4 is worth
  // it, 4 against 4 keeps the old layer.
  if (steady && (!reusable || fresh_.live.size() < reuse_.live.size())) {
    plan_.mode = DrawLayerPlan::Mode::Rebuild;
    plan_.layered = fresh_.layered;
    plan_.live = fresh_.live;
    // Set before the backend has drawn anything, so a rebuild that fails must be followed by
    // Invalidate.
    hasLayer_ = true;
    layerKey_ = key;
    layer_.clear();
    layerDigests_.clear();
    for (std::size_t i : fresh_.layered) {
      // Copied because later frames compare against it. The copy's object pointer may go stale,
      // and DrawsSame does not read it.
      layer_.push_back(items[i]);
      layerDigests_.push_back(digests_[i]);
    }
  } else if (reusable) {
    plan_.mode = DrawLayerPlan::Mode::Reuse;
    plan_.layered = reuse_.layered;
    plan_.live = reuse_.live;
  } else {
    plan_.mode = DrawLayerPlan::Mode::Direct;
    for (std::size_t i = 0; i < n; ++i) plan_.live.push_back(i);
  }

  // Only after both walks, which need the previous frame's values; sorted for the binary search.
  lastDigests_.assign(digests_.begin(), digests_.end());
  std::sort(lastDigests_.begin(), lastDigests_.end());
  std::swap(lastFreshSignature_, freshSignature_);
  return plan_;
}

}  // namespace UI
