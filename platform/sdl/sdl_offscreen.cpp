// The software-rendered surface, its backend calls and PNG output.
#include "platform/sdl/sdl_offscreen.h"

#include <SDL.h>

#include <algorithm>
#include <optional>

#include "engine/log/log.h"
#include "engine/scene.h"
#include "platform/sdl/sdl_draw.h"
#include "platform/sdl/sdl_png.h"

namespace Platform {

// Renders scenes in memory: a software renderer writes straight into an ARGB surface, which the
// read-back methods then look at directly. The constructor builds surface, renderer and drawer in
// that order, each needing the one before, and the destructor takes them down in reverse. Draw
// sends a scene through the drawer, and the pixel and PNG methods flush the renderer before
// reading. Sound goes to a recording mixer and URLs go to the log.
struct SdlOffscreen::State {
  SdlOffscreenDef def;
  SDL_Surface* surface = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::optional<SdlDraw> draw;
  Engine::RecordingMixer mixer;
};

SdlOffscreen::SdlOffscreen(SdlOffscreenDef def) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.def = def;
  // The clamped size is what Width(), Height() and Draw use: a request for 0 x -5 gives a 1 x 1
  // surface.
  s.def.width = std::max(1, def.width);
  s.def.height = std::max(1, def.height);
  s.surface = SDL_CreateRGBSurfaceWithFormat(0, s.def.width, s.def.height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (s.surface) s.renderer = SDL_CreateSoftwareRenderer(s.surface);
  if (!s.renderer) {
    Engine::Log::Error(std::string("SdlOffscreen: cannot make the surface -> ") + SDL_GetError());
    return;
  }
  s.draw.emplace(SdlDrawDef{.renderer = s.renderer,
                            .fonts = def.resources ? &def.resources->Fonts() : nullptr,
                            .images = def.resources ? &def.resources->Images() : nullptr,
                            .clearColor = def.clearColor,
                            .backdropImage = def.backdropImage,
                            .layer = def.layer,
                            .layerFormat = SDL_PIXELFORMAT_ARGB8888});
}

SdlOffscreen::~SdlOffscreen() {
  State& s = *state_;
  s.draw.reset();  // its textures belong to the renderer
  if (s.renderer) SDL_DestroyRenderer(s.renderer);
  if (s.surface) SDL_FreeSurface(s.surface);
}

// The renderer is made only from an existing surface, and the drawer right after it, so this one
// pointer vouches for all three.
bool SdlOffscreen::Ok() const { return state_->renderer != nullptr; }
int SdlOffscreen::Width() const { return state_->def.width; }
int SdlOffscreen::Height() const { return state_->def.height; }
Engine::Mixer& SdlOffscreen::AudioMixer() { return state_->mixer; }
SdlDraw& SdlOffscreen::Drawer() { return *state_->draw; }

void SdlOffscreen::OpenURL(const std::string& url) { Engine::Log::Info("OpenURL: " + url); }

void SdlOffscreen::Draw(Engine::Scene& scene) {
  if (!Ok()) return;
  state_->draw->DrawScene(scene, state_->def.width, state_->def.height);
  // SDL may batch draw commands; flushing carries them out, so the surface holds the whole frame
  // on return.
  SDL_RenderFlush(state_->renderer);
}

std::uint32_t SdlOffscreen::PixelAt(int x, int y) const {
  const SDL_Surface* s = state_->surface;
  // Outside the surface the answer is 0, the same value as a fully transparent black pixel.
  if (!s || x < 0 || y < 0 || x >= s->w || y >= s->h) return 0;
  SDL_RenderFlush(state_->renderer);
  // The pitch counts bytes, so a quarter of it is the row stride in 32-bit pixels.
  const Uint32 p = static_cast<const Uint32*>(s->pixels)[static_cast<std::size_t>(y) * (s->pitch / 4) + x];
  // Opaque 0xFF336699 becomes 0x33669900 | 0xFF = 0x336699FF.
  return (p << 8) | (p >> 24);  // ARGB to RGBA
}

std::vector<std::uint32_t> SdlOffscreen::Pixels() const {
  const SDL_Surface* s = state_->surface;
  if (!s) return {};
  SDL_RenderFlush(state_->renderer);
  std::vector<std::uint32_t> out(static_cast<std::size_t>(s->w) * static_cast<std::size_t>(s->h));
  for (int y = 0; y < s->h; ++y) {
    // Rows are found by pitch but copied by width, which drops any padding at their ends.
    const auto* row = reinterpret_cast<const std::uint32_t*>(static_cast<const unsigned char*>(s->pixels) + y * s->pitch);
    std::copy(row, row + s->w, out.begin() + static_cast<std::ptrdiff_t>(y) * s->w);
  }
  return out;
}

bool SdlOffscreen::SavePng(const std::string& path) const {
  if (!state_->surface) return false;
  SDL_RenderFlush(state_->renderer);
  return WritePng(*state_->surface, path);
}

}  // namespace Platform
