// Draws the frame's draw list on the page's canvas exactly as the list
// says: the geometry is worked out here (the same as the desktop's), and
// one buffer of drawing commands a frame goes to the page's canvas code, which
// rasterises images at the pixel size they are drawn at and keeps them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ui/ui_draw_list.h"
#include "ui/ui_resources.h"
#include "ui/ui_types.h"

namespace Engine {
class Scene;
}

namespace Platform {

struct WebDrawDef {
  // Text metrics and image sizes; null: no text, images as solid quads.
  const UI::UIResources* resources = nullptr;
  UI::UIColor clearColor{0.18f, 0.25f, 0.33f, 1.f};
  // As on the desktop: drawn under everything at the design area's scale,
  // tiled across, its edge rows' colours over the bars above and below.
  std::string backdropImage{};
};

// The commands of the buffer, each an opcode and its numbers.
enum class WebDrawOp : int {
  End = 0,
  Clear = 1,     // r g b
  Clip = 2,      // x y w h
  NoClip = 3,
  Solid = 4,     // 4 corners (x y), r g b a
  Copy = 5,      // image rw rh, source x y w h, dest x y w h, r g b a
  Image = 6,     // image rw rh, 4 corners, 4 raster points, r g b a
  Text = 7,      // text px bold x top r g b a (top: of the line, one line height high)
  Bars = 8,      // image rw rh top bottom width height: the backdrop's edge colours
};

class WebDraw {
 public:
  explicit WebDraw(WebDrawDef def);
  ~WebDraw();
  WebDraw(const WebDraw&) = delete;
  WebDraw& operator=(const WebDraw&) = delete;

  // Builds the scene's draw list for a canvas of width x height pixels.
  const UI::UIDrawList& Prepare(const Engine::Scene& scene, int width, int height);
  // The commands for the prepared list, clear to End. Strings (image
  // names, text) go by number; see TakeNewStrings.
  const std::vector<float>& Encode();
  // The strings numbered since the last call, from number `first` on; the
  // canvas must know them before it draws the commands.
  const std::vector<std::string>& Strings() const;
  std::size_t TakeNewStrings();
  // Forgets every number (the canvas forgets its table too), so a long run
  // of changing text does not grow the table forever.
  void ForgetStrings();
  std::uint64_t FrameFingerprint() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace Platform
