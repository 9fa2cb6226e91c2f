// Drawing without a display: SDL's software renderer into a surface, the
// same draw list as the window, written out as PNG. A backend of its own
// (silent recording mixer) for `--headless` and map renders.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/backend.h"
#include "engine/recording_mixer.h"
#include "platform/sdl/sdl_resources.h"
#include "ui/ui_types.h"

namespace Platform {

class SdlDraw;

struct SdlOffscreenDef {
  int width = 540;
  int height = 960;
  const SdlResources* resources = nullptr;  // null: solid quads only
  UI::UIColor clearColor{0.18f, 0.25f, 0.33f, 1.f};
  std::string backdropImage{};  // see SdlDrawDef
  bool layer = true;            // see SdlDrawDef
};

class SdlOffscreen : public Engine::Backend {
 public:
  explicit SdlOffscreen(SdlOffscreenDef def);
  ~SdlOffscreen() override;
  SdlOffscreen(const SdlOffscreen&) = delete;
  SdlOffscreen& operator=(const SdlOffscreen&) = delete;

  // False (one error line written) when SDL could not make the surface.
  bool Ok() const;
  int Width() const;
  int Height() const;

  Engine::Mixer& AudioMixer() override;
  void OpenURL(const std::string& url) override;
  // Draws the scene into the surface; every frame, so the last one is what
  // a screenshot shows.
  void Draw(Engine::Scene& scene) override;

  // The drawn pixel at (x, y) from the top-left, as 0xRRGGBBAA.
  std::uint32_t PixelAt(int x, int y) const;
  // Every pixel, row by row from the top-left, as the surface holds them
  // (ARGB8888, no padding).
  std::vector<std::uint32_t> Pixels() const;
  // Writes the surface as PNG; false with one error line on failure.
  bool SavePng(const std::string& path) const;
  SdlDraw& Drawer();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace Platform
