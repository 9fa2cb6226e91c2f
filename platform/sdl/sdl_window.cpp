// The window, its event pump and the real-clock frame loop.
#include "platform/sdl/sdl_window.h"

#include <SDL.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "engine/front_ends.h"
#include "engine/log/log.h"
#include "engine/scene.h"
#include "platform/sdl/frame_pacing.h"
#include "platform/sdl/sdl_draw.h"
#include "platform/sdl/sdl_input.h"
#include "platform/sdl/sdl_png.h"

namespace Platform {

struct SdlWindow::State {
  SdlWindowDef def;
  bool videoInitialised = false;
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::optional<SdlDraw> draw;
  std::optional<SdlMixer> mixer;
  SdlInput input;
  std::vector<Engine::InputEvent> events;
  int pixelW = 0;
  int pixelH = 0;
  bool minimised = false;
  bool hidden = false;
  bool sizeChanged = true;
  std::uint64_t lastFingerprint = 0;
  int unchangedFrames = 0;
  long presented = 0;
  long skipped = 0;
  double refreshRate = kFallbackRefreshRate;
  // The real clock at the previous frame, kept across Run calls so that a
  // caller stepping one frame at a time still gets real-clock steps.
  Uint64 lastCounter = 0;

  void ReadSizes() {
    int ww = 0, wh = 0;
    SDL_GetWindowSize(window, &ww, &wh);
    SDL_GetRendererOutputSize(renderer, &pixelW, &pixelH);
    input.SetSizes(ww, wh, pixelW, pixelH);
  }
  bool Idle() const { return unchangedFrames >= kIdleFrames; }
};

bool SdlWindow::DisplayAvailable(std::string* why) {
  const bool driverChosen = SDL_getenv("SDL_VIDEODRIVER") != nullptr;
#if defined(__linux__) && !defined(__ANDROID__)
  // Asking SDL would let Wayland's client library print its own complaint.
  if (!driverChosen && !SDL_getenv("DISPLAY") && !SDL_getenv("WAYLAND_DISPLAY")) {
    if (why) *why = "neither DISPLAY nor WAYLAND_DISPLAY is set";
    return false;
  }
#endif
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    if (why) *why = SDL_GetError();
    return false;
  }
  // SDL falls back to drivers that draw nowhere; a window there is no use
  // to anyone unless it was asked for.
  const std::string driver = SDL_GetCurrentVideoDriver() ? SDL_GetCurrentVideoDriver() : "";
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  if (!driverChosen && (driver == "offscreen" || driver == "dummy" || driver == "evdev")) {
    if (why) *why = "only SDL's " + driver + " video driver is available";
    return false;
  }
  return true;
}

SdlWindow::SdlWindow(SdlWindowDef def) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.def = def;
  // A touch screen's fingers are not also mouse clicks, nor the mouse a finger.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    Engine::Log::Error(std::string("SdlWindow: no display -> ") + SDL_GetError());
    return;
  }
  s.videoInitialised = true;
  s.window = SDL_CreateWindow(def.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                              std::max(1, def.width), std::max(1, def.height),
                              SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
  if (!s.window) {
    Engine::Log::Error(std::string("SdlWindow: cannot open the window -> ") + SDL_GetError());
    return;
  }
  s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
  if (!s.renderer) s.renderer = SDL_CreateRenderer(s.window, -1, SDL_RENDERER_SOFTWARE);
  if (!s.renderer) {
    Engine::Log::Error(std::string("SdlWindow: no renderer -> ") + SDL_GetError());
    return;
  }
  SDL_DisplayMode mode{};
  if (SDL_GetWindowDisplayMode(s.window, &mode) == 0 && mode.refresh_rate > 0) s.refreshRate = mode.refresh_rate;
  s.draw.emplace(SdlDrawDef{.renderer = s.renderer,
                            .fonts = def.resources ? &def.resources->Fonts() : nullptr,
                            .images = def.resources ? &def.resources->Images() : nullptr,
                            .clearColor = def.clearColor,
                            .backdropImage = def.backdropImage});
  s.mixer.emplace();
  s.ReadSizes();
  // SDL starts a desktop's text input with the video; typing is for a
  // text field with the focus (TextInputChanged), not for the whole game.
  SDL_StopTextInput();
}

SdlWindow::~SdlWindow() {
  State& s = *state_;
  s.mixer.reset();
  s.draw.reset();
  if (s.renderer) SDL_DestroyRenderer(s.renderer);
  if (s.window) SDL_DestroyWindow(s.window);
  if (s.videoInitialised) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  // The last one out frees SDL's own state (its error text, its hints).
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

bool SdlWindow::Ok() const { return state_->renderer != nullptr && state_->draw.has_value(); }
int SdlWindow::PixelWidth() const { return state_->pixelW; }
int SdlWindow::PixelHeight() const { return state_->pixelH; }
Engine::Mixer& SdlWindow::AudioMixer() { return *state_->mixer; }
SdlMixer& SdlWindow::Sound() { return *state_->mixer; }
long SdlWindow::FramesPresented() const { return state_->presented; }
long SdlWindow::FramesSkipped() const { return state_->skipped; }

void SdlWindow::OpenURL(const std::string& url) {
  if (SDL_OpenURL(url.c_str()) != 0) Engine::Log::Warning("SdlWindow: OpenURL() -> " + std::string(SDL_GetError()));
}

void SdlWindow::WriteClipboard(const std::string& text) {
  if (SDL_SetClipboardText(text.c_str()) != 0) {
    Engine::Log::Warning("SdlWindow: WriteClipboard() -> " + std::string(SDL_GetError()));
  }
}

std::optional<std::string> SdlWindow::ClipboardText() { return ReadSdlClipboard(); }

void SdlWindow::TextInputChanged(bool active) {
  if (!state_->videoInitialised) return;
  if (active) {
    SDL_StartTextInput();
  } else {
    SDL_StopTextInput();
  }
}

void SdlWindow::Draw(Engine::Scene& scene) {
  State& s = *state_;
  if (!Ok() || s.minimised || s.hidden) return;
  // The list is built either way; drawing and presenting only when it
  // changed is what lets a still screen idle.
  const UI::UIDrawList& list = s.draw->Prepare(scene, s.pixelW, s.pixelH);
  const std::uint64_t fingerprint = SdlDraw::Fingerprint(list);
  if (!s.sizeChanged && s.presented > 0 && fingerprint == s.lastFingerprint) {
    ++s.unchangedFrames;
    ++s.skipped;
    return;
  }
  s.sizeChanged = false;
  s.unchangedFrames = 0;
  s.lastFingerprint = fingerprint;
  s.draw->Render();
  SDL_RenderPresent(s.renderer);
  ++s.presented;
}

int SdlWindow::Run(Engine::Scene& scene, int maxFrames) {
  State& s = *state_;
  if (!Ok()) return 0;
  const Uint64 frequency = SDL_GetPerformanceFrequency();
  if (s.lastCounter == 0) s.lastCounter = SDL_GetPerformanceCounter();
  Uint64& last = s.lastCounter;
  int frames = 0;
  while (!scene.LoopEnded() && (maxFrames < 0 || frames < maxFrames)) {
    SDL_Event event;
    bool any = false;
    // Where presenting does not wait for the display (Xvfb, vsync off), the
    // rest keeps every screen, moving or not, at the display's rate; a still
    // one (or a hidden window) then sleeps until an event or the timeout.
    const FramePace pace = NextFramePace(
        {.sinceLastFrame = static_cast<double>(SDL_GetPerformanceCounter() - last) / static_cast<double>(frequency),
         .refreshRate = s.refreshRate,
         .idle = s.Idle(),
         .tweening = scene.TweenCount() != 0,
         .hidden = s.minimised || s.hidden,
         .quitting = scene.QuitRequested()},
        kIdleWaitMs, kHiddenWaitMs);
    if (pace.restMs > 0) SDL_Delay(static_cast<Uint32>(pace.restMs));
    if (pace.eventWaitMs > 0 && SDL_WaitEventTimeout(&event, pace.eventWaitMs)) {
      any = true;
    } else {
      any = SDL_PollEvent(&event) != 0;
    }
    while (any) {
      switch (event.type) {
        case SDL_QUIT:
          Engine::Application::Quit();
          break;
        case SDL_WINDOWEVENT:
          switch (event.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED:
              s.ReadSizes();
              s.sizeChanged = true;
              scene.Input().Inject(Engine::InputEvent::Resize(s.pixelW, s.pixelH));
              break;
            case SDL_WINDOWEVENT_MINIMIZED:
            case SDL_WINDOWEVENT_HIDDEN:
              (event.window.event == SDL_WINDOWEVENT_HIDDEN ? s.hidden : s.minimised) = true;
              s.mixer->SetPaused(true);
              s.events.clear();
              s.input.CancelAll(s.events);
              for (const auto& e : s.events) scene.Input().Inject(e);
              break;
            case SDL_WINDOWEVENT_RESTORED:
            case SDL_WINDOWEVENT_SHOWN:
            case SDL_WINDOWEVENT_MAXIMIZED:
              s.minimised = false;
              s.hidden = false;
              s.sizeChanged = true;
              s.mixer->SetPaused(false);
              break;
            case SDL_WINDOWEVENT_EXPOSED:
              s.sizeChanged = true;  // the window's pixels were lost
              break;
            default:
              break;
          }
          break;
        case SDL_RENDER_TARGETS_RESET:
        case SDL_RENDER_DEVICE_RESET:
          // The layer texture's pixels (and on a device reset every
          // texture) are gone: draw them again on the next frame.
          s.draw->TexturesLost(event.type == SDL_RENDER_DEVICE_RESET);
          s.sizeChanged = true;
          break;
        case SDL_APP_WILLENTERBACKGROUND:
          s.hidden = true;
          s.mixer->SetPaused(true);
          break;
        case SDL_APP_DIDENTERFOREGROUND:
          s.hidden = false;
          s.sizeChanged = true;
          s.mixer->SetPaused(false);
          break;
        default:
          s.events.clear();
          if (s.input.Translate(event, s.events)) {
            for (const auto& e : s.events) scene.Input().Inject(e);
            s.unchangedFrames = 0;  // input may change the screen next frame
          }
          break;
      }
      any = SDL_PollEvent(&event) != 0;
    }
    const Uint64 now = SDL_GetPerformanceCounter();
    const double real = static_cast<double>(now - last) / static_cast<double>(frequency);
    const double step = std::min(kMaxStep, real);
    last = now;
    // A hidden window keeps its state: no frames until it is back, unless
    // the application is on its way out.
    if ((s.minimised || s.hidden) && !scene.QuitRequested()) continue;
    scene.RunFrame(step, real);
    ++frames;
  }
  return frames;
}

bool SdlWindow::SaveScreenshot(const std::string& path) {
  State& s = *state_;
  if (!Ok()) return false;
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, s.pixelW, s.pixelH, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) return false;
  // The back buffer is undefined after a present: draw the last list again.
  s.draw->Render();
  const bool read = SDL_RenderReadPixels(s.renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, surface->pixels, surface->pitch) == 0;
  const bool ok = read && WritePng(*surface, path);
  if (!read) Engine::Log::Error(std::string("SdlWindow: cannot read the window -> ") + SDL_GetError());
  SDL_FreeSurface(surface);
  return ok;
}

}  // namespace Platform
