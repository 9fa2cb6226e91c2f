// The desktop (and phone) backend: a resizable, high-DPI-aware window with
// an SDL_Renderer, SDL input in the engine's pixel frame, SDL2_mixer sound,
// the system's clipboard and text input, and the real-clock loop that steps
// the scene.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "engine/backend.h"
#include "platform/sdl/sdl_audio.h"
#include "platform/sdl/sdl_resources.h"
#include "ui/ui_types.h"

namespace Engine {
class Scene;
}

namespace Platform {

struct SdlWindowDef {
  std::string title = "Gridlock";
  // Window size in SDL's points; the drawable may have more pixels.
  int width = 540;
  int height = 960;
  const SdlResources* resources = nullptr;
  UI::UIColor clearColor{0.18f, 0.25f, 0.33f, 1.f};
  std::string backdropImage{};  // see SdlDrawDef
};

class SdlWindow : public Engine::Backend {
 public:
  // The longest step a frame is handed: a stall (a window drag, a long
  // search) must not fire every timer at once.
  static constexpr double kMaxStep = 0.1;
  // Unchanged frames before the loop stops drawing and waits for events.
  static constexpr int kIdleFrames = 3;
  // While idle, how long the loop waits for an event before stepping the
  // scene anyway (its routines and timed calls still run).
  static constexpr int kIdleWaitMs = 50;
  // How long a hidden window waits for an event before it looks again.
  static constexpr int kHiddenWaitMs = 250;

  // Whether a window can be opened at all; when not, `why` says SDL's reason.
  static bool DisplayAvailable(std::string* why = nullptr);

  explicit SdlWindow(SdlWindowDef def);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // False (one error line written) when the window or renderer failed.
  bool Ok() const;
  // The drawable in pixels: what the scene's screen size must be.
  int PixelWidth() const;
  int PixelHeight() const;

  Engine::Mixer& AudioMixer() override;
  SdlMixer& Sound();
  void OpenURL(const std::string& url) override;
  std::optional<std::string> ClipboardText() override;
  // Draws and presents the frame unless it would look exactly like the last
  // one presented.
  void Draw(Engine::Scene& scene) override;

  // Steps the scene on the real clock until its loop ends (closing the
  // window asks the application to quit and keeps stepping until the quit
  // calls ran) or `maxFrames` frames ran (negative: no limit). Returns the
  // frames run. The clock carries over from one call to the next, so a
  // caller may step one frame at a time.
  int Run(Engine::Scene& scene, int maxFrames = -1);
  // Frames presented and frames skipped as unchanged, since opening.
  long FramesPresented() const;
  long FramesSkipped() const;

  // Writes what the window shows as PNG; false with one error line.
  bool SaveScreenshot(const std::string& path);

 protected:
  void WriteClipboard(const std::string& text) override;
  // SDL's text input: a phone's keyboard, a desktop's input method.
  void TextInputChanged(bool active) override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace Platform
