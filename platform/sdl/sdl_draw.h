// Draws the frame's draw list with an SDL_Renderer exactly as the list says:
// in order, clipped, coloured, rotated quads as geometry; images and text
// rasterised at the pixel size they are drawn at and cached; what did not
// change kept in a layer texture, so a frame redraws only what moved.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>
#include <string>

#include "platform/sdl/sdl_fonts.h"
#include "platform/sdl/sdl_images.h"
#include "ui/ui_draw_list.h"
#include "ui/ui_types.h"

namespace Engine {
class Scene;
}

namespace Platform {

struct SdlDrawDef {
  SDL_Renderer* renderer = nullptr;  // not owned
  const SdlFonts* fonts = nullptr;   // null: text is not drawn
  const SdlImages* images = nullptr; // null: images are drawn as solid quads
  // What the screen outside the design area (and under everything) shows.
  UI::UIColor clearColor{0.18f, 0.25f, 0.33f, 1.f};
  // When named, this image is drawn under everything at the design area's
  // scale, tiled across the width, its top and bottom rows stretched over
  // the bars above and below: a window of any shape shows one continuous
  // background.
  std::string backdropImage{};
  // Keep the unchanged items in a render-target texture (UI::UIDrawLayer)
  // and draw only the rest each frame; the pixels are the same either way.
  bool layer = true;
  // The layer texture's pixel format: the target's, so that items blend
  // onto it as onto the target. Unknown: the window's, or ARGB8888 for a
  // renderer without one (a surface's software renderer).
  Uint32 layerFormat = SDL_PIXELFORMAT_UNKNOWN;
};

// How the last frame was drawn, for tests and benchmarks.
struct SdlDrawStats {
  enum class Mode { Direct, Rebuild, Reuse };
  Mode mode = Mode::Direct;
  std::size_t layered = 0;  // items in the layer
  std::size_t live = 0;     // items drawn over it (all of them, drawn directly)
  long rebuilds = 0;        // layers drawn so far
  long reuses = 0;          // frames that reused a kept layer
};

class SdlDraw {
 public:
  // Cached textures unused for this many frames are freed.
  static constexpr std::uint64_t kCacheFrames = 120;

  explicit SdlDraw(SdlDrawDef def);
  ~SdlDraw();
  SdlDraw(const SdlDraw&) = delete;
  SdlDraw& operator=(const SdlDraw&) = delete;

  void SetClearColor(UI::UIColor color);
  // Clears the target and draws the list on a target of width x height
  // pixels, `pixelsPerUnit` pixels a design unit, the design origin at the
  // target's centre. Presenting is the caller's.
  void Draw(const UI::UIDrawList& list, int width, int height, float pixelsPerUnit);
  // Builds the scene's draw list for a target of width x height pixels,
  // letterboxed by the scene's UI root (or the default design area).
  const UI::UIDrawList& Prepare(const Engine::Scene& scene, int width, int height);
  // Draws the prepared list again (a lost back buffer, a screenshot).
  void Render();
  // Prepare, then Render.
  void DrawScene(const Engine::Scene& scene, int width, int height);
  const UI::UIDrawList& LastList() const;
  std::size_t CachedTextures() const;
  const SdlDrawStats& Stats() const;
  // The renderer lost its render targets' pixels (SDL_RENDER_TARGETS_RESET),
  // or every texture (`all`, SDL_RENDER_DEVICE_RESET): what was kept is
  // drawn again.
  void TexturesLost(bool all);

  // A digest of everything the list draws: equal digests draw equal frames.
  static std::uint64_t Fingerprint(const UI::UIDrawList& list);

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace Platform
