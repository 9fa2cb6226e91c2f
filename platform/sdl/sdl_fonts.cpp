// Font files per pixel size, measuring and rendering lines of text.
#include "platform/sdl/sdl_fonts.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <unordered_map>

#include "engine/log/log.h"

namespace Platform {

namespace {
// Sizes are clamped so a runaway scale cannot ask for a giant glyph atlas.
constexpr int kMinSize = 1;
constexpr int kMaxSize = 512;
}  // namespace

struct SdlFonts::State {
  std::string file;
  bool initialised = false;
  bool ok = false;
  mutable std::unordered_map<int, TTF_Font*> fonts;

  TTF_Font* At(int size) const {
    size = std::clamp(size, kMinSize, kMaxSize);
    auto it = fonts.find(size);
    if (it != fonts.end()) return it->second;
    TTF_Font* font = TTF_OpenFont(file.c_str(), size);
    if (!font) Engine::Log::Error("SdlFonts: cannot open " + file + " -> " + TTF_GetError());
    fonts.emplace(size, font);
    return font;
  }
};

SdlFonts::SdlFonts(std::string fontFile) : state_(std::make_unique<State>()) {
  state_->file = std::move(fontFile);
  if (TTF_Init() != 0) {
    Engine::Log::Error(std::string("SdlFonts: TTF_Init() -> ") + TTF_GetError());
    return;
  }
  state_->initialised = true;
  state_->ok = state_->At(30) != nullptr;
}

SdlFonts::~SdlFonts() {
  for (auto& [size, font] : state_->fonts) {
    if (font) TTF_CloseFont(font);
  }
  if (state_->initialised) TTF_Quit();
}

bool SdlFonts::Ok() const { return state_->ok; }

float SdlFonts::TextWidth(std::string_view text, int pixelSize) const {
  TTF_Font* font = state_->ok ? state_->At(pixelSize) : nullptr;
  if (!font || text.empty()) return 0.f;
  int w = 0, h = 0;
  const std::string line(text);
  if (TTF_SizeUTF8(font, line.c_str(), &w, &h) != 0) return 0.f;
  return static_cast<float>(w);
}

float SdlFonts::LineHeight(int pixelSize) const {
  TTF_Font* font = state_->ok ? state_->At(pixelSize) : nullptr;
  return font ? static_cast<float>(TTF_FontHeight(font)) : static_cast<float>(pixelSize);
}

SDL_Surface* SdlFonts::Render(std::string_view text, int pixelSize) const {
  TTF_Font* font = state_->ok ? state_->At(pixelSize) : nullptr;
  if (!font || text.empty()) return nullptr;
  const std::string line(text);
  SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
  if (!rendered) return nullptr;
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(rendered);
  return argb;
}

}  // namespace Platform
