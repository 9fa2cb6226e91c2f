// Draw-list items to canvas commands.
#include "platform/web/web_draw.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/scene.h"
#include "ui/ui_pixel_layout.h"

namespace Platform {

namespace {

// Turns a scene into one flat array of floats, each command an op code followed by its operands,
// with texts and image names replaced by indexes into a string table. Prepare comes before Encode:
// it builds the draw list and stores the size and scale that Encode works from. The array is
// rebuilt by each Encode, while the string table keeps growing until ForgetStrings, so a string is
// numbered once and TakeNewStrings can tell where the unannounced ones start.
float Channel(float v) { return std::round(std::clamp(v, 0.f, 1.f) * 255.f); }

}  // namespace

struct WebDraw::State {
  WebDrawDef def;
  UI::UIDrawList list;
  int width = 0;
  int height = 0;
  float scale = 1.f;
  std::vector<float> out;
  std::vector<std::string> strings;
  std::unordered_map<std::string, int> numbers;
  std::size_t announced = 0;
  bool clipped = false;
  UI::UIPixelRect clip{};

  // The number is the string's position in `strings`, so the map and the vector must change
  // together. With two strings stored, a new one gets 2, and gets 2 again whenever it returns.
  float Number(const std::string& s) {
    auto [it, added] = numbers.try_emplace(s, static_cast<int>(strings.size()));
    if (added) strings.push_back(s);
    return static_cast<float>(it->second);
  }
  void Op(WebDrawOp op) { out.push_back(static_cast<float>(static_cast<int>(op))); }
  void Put(std::initializer_list<float> values) { out.insert(out.end(), values); }
  // Red, green and blue go out as 0 to 255 but alpha as 0 to 1, still rounded to a 255th: 0.5
  // becomes 128 / 255.
  void Color(const UI::UIColor& c) { Put({Channel(c.r), Channel(c.g), Channel(c.b), Channel(c.a) / 255.f}); }
  void Quad(const UI::PixelQuad& q) {
    for (const UI::PixelPoint& p : q) Put({p.x, p.y});
  }
  void Rect(const UI::UIPixelRect& r) {
    Put({static_cast<float>(r.x), static_cast<float>(r.y), static_cast<float>(r.width), static_cast<float>(r.height)});
  }

  // Emits a command only when the clip differs from the one in force, so a run of items sharing a
  // rectangle costs one Clip. `clip` has meaning only while `clipped` is set.
  void SetClip(const UI::DrawItem& item, const UI::PixelMapping& m) {
    if (!item.clipped) {
      if (clipped) Op(WebDrawOp::NoClip);
      clipped = false;
      return;
    }
    const UI::UIPixelRect r = m.PixelRect(item.clip);
    if (clipped && r == clip) return;
    clipped = true;
    clip = r;
    Op(WebDrawOp::Clip);
    Rect(r);  // an empty rectangle shows nothing
  }

  // An image whole at rw x rh pixels, the part `uv` of it on the quad.
  void ImageOn(const std::string& image, UI::RasterSize size, const UI::PixelQuad& quad, const UI::PixelQuad& uv,
               const UI::UIColor& color) {
    if (const auto copy = UI::UprightImageCopy(quad, uv, size.width, size.height)) {
      // Leaves before Number, so an image that shows nothing adds no string.
      if (!copy->visible) return;
      Op(WebDrawOp::Copy);
      Put({Number(image), static_cast<float>(size.width), static_cast<float>(size.height)});
      Rect(copy->source);
      Rect(copy->dest);
      Color(color);
      return;
    }
    Op(WebDrawOp::Image);
    Put({Number(image), static_cast<float>(size.width), static_cast<float>(size.height)});
    Quad(quad);
    for (const UI::PixelPoint& t : uv) {
      // Texture coordinates are fractions of the image; the command carries pixels, so 0.5 of a 64
      // pixel width goes out as 32.
      Put({t.x * static_cast<float>(size.width), t.y * static_cast<float>(size.height)});
    }
    Color(color);
  }

  void Text(const UI::DrawItem& item, const UI::UIRect& box, float pixelsPerUnit) {
    if (!def.resources || item.text.empty()) return;
    // Text is measured at the whole pixel size it is drawn at, so its alignment fits: size 13 at
    // 1.5 pixels per unit is 19.5, drawn at 20.
    const int px = std::max(1, static_cast<int>(std::lround(static_cast<float>(item.fontSize) * pixelsPerUnit)));
    const float tw = def.resources->StyledTextWidth(item.text, px, item.fontStyle);
    const float th = def.resources->LineHeight(px);
    const UI::PixelPoint at = UI::TextOrigin(item.align, box, std::ceil(tw), th);
    Op(WebDrawOp::Text);
    Put({Number(item.text), static_cast<float>(px), item.fontStyle == UI::UIFontStyle::Bold ? 1.f : 0.f, at.x, at.y});
    Color(item.color);
  }

  void Backdrop() {
    if (def.backdropImage.empty() || !def.resources) return;
    const auto b = UI::LayoutBackdrop(def.resources->ImageSize(def.backdropImage), width, height, scale);
    if (!b) return;
    const UI::RasterSize size{b->tileW, b->tileH};
    // Corners run bottom left, top left, top right, bottom right, in step with the quads below; v
    // grows downwards.
    const UI::PixelQuad whole{UI::PixelPoint{0, 1}, {0, 0}, {1, 0}, {1, 1}};
    const float tw = static_cast<float>(b->tileW);
    // Tiles run until one would start past the right edge: from -50 with tiles 200 wide, a width
    // of 500 takes -50, 150 and 350.
    for (float x = b->firstX; x < static_cast<float>(width); x += tw) {
      ImageOn(def.backdropImage, size, {UI::PixelPoint{x, b->bottom}, {x, b->top}, {x + tw, b->top}, {x + tw, b->bottom}},
              whole, UI::UIColor{1.f, 1.f, 1.f, 1.f});
    }
    Op(WebDrawOp::Bars);
    Put({Number(def.backdropImage), static_cast<float>(b->tileW), static_cast<float>(b->tileH), b->top, b->bottom,
         static_cast<float>(width), static_cast<float>(height)});
  }
};

WebDraw::WebDraw(WebDrawDef def) : state_(std::make_unique<State>()) { state_->def = std::move(def); }
WebDraw::~WebDraw() = default;

const UI::UIDrawList& WebDraw::Prepare(const Engine::Scene& scene, int width, int height) {
  State& s = *state_;
  s.list.Build(scene);
  s.width = width;
  s.height = height;
  s.scale = UI::TargetPixelsPerUnit(scene, width, height);
  return s.list;
}

const std::vector<float>& WebDraw::Encode() {
  State& s = *state_;
  s.out.clear();
  // Each encoding starts unclipped; a flag left over from the last one would make SetClip drop a
  // Clip that is needed.
  s.clipped = false;
  const UI::UIColor& clear = s.def.clearColor;
  s.Op(WebDrawOp::Clear);
  s.Put({Channel(clear.r), Channel(clear.g), Channel(clear.b)});
  // Goes first so that the items are painted over it.
  s.Backdrop();
  const auto m = UI::PixelMapping::ForTarget(s.width, s.height, s.scale);
  for (const UI::DrawItem& item : s.list.Items()) {
    s.SetClip(item, m);
    const UI::PixelQuad quad = m.Quad(item.corners);
    switch (item.kind) {
      case UI::DrawKind::Solid:
        s.Op(WebDrawOp::Solid);
        s.Quad(quad);
        s.Color(item.color);
        break;
      case UI::DrawKind::Image:
        if (!s.def.resources) {
          s.Op(WebDrawOp::Solid);
          s.Quad(quad);
          s.Color(item.color);
          break;
        }
        s.ImageOn(item.image, UI::ImageRasterSize(item, quad, s.scale), quad, UI::ImageTexCoords(item), item.color);
        break;
      // Text is placed from the item's rectangle, not from the quad of its corners.
      case UI::DrawKind::Text: s.Text(item, m.TextBox(item.rect), m.scale); break;
    }
  }
  // The overlay must not be cut by the last item's clip.
  if (s.clipped) s.Op(WebDrawOp::NoClip);
  s.clipped = false;
  if (s.def.resources) {
    for (const UI::UIOverlayItem& item : s.list.Overlay().Items()) {
      // Overlay lines use a scale of 1: their font sizes are already pixels.
      UI::ForEachOverlayLine(item, s.def.resources->LineHeight(item.style.fontSize),
                             [&](const UI::DrawItem& line, const UI::UIRect& box) { s.Text(line, box, 1.f); });
    }
  }
  s.Op(WebDrawOp::End);
  return s.out;
}

const std::vector<std::string>& WebDraw::Strings() const { return state_->strings; }

std::size_t WebDraw::TakeNewStrings() {
  // Returns the old mark and moves it to the end: with 5 announced and 8 stored it gives 5, then 8
  // until more are added.
  const std::size_t first = state_->announced;
  state_->announced = state_->strings.size();
  return first;
}

// All three are reset together, or old numbers would point at the wrong strings. Arrays encoded
// earlier no longer match the table.
void WebDraw::ForgetStrings() {
  state_->strings.clear();
  state_->numbers.clear();
  state_->announced = 0;
}

// Needs only Prepare, so a caller can compare frames before paying for Encode.
std::uint64_t WebDraw::FrameFingerprint() const { return UI::Fingerprint(state_->list); }

}  // namespace Platform
