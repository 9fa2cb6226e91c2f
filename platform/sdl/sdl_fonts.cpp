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

// The cache shared by measuring and rendering. The map is mutable because the const methods open
// fonts on demand, and the State owns each handle in it until the destructor closes them.
struct SdlFonts::State {
  std::string file;
  std::string boldFile;
  bool initialised = false;
  bool ok = false;
  bool boldOk = false;
  // Keyed by size, negative for bold.
  mutable std::unordered_map<int, TTF_Font*> fonts;

  // The size is clamped before the key is made, so requests for 600 and 512 share key 512. Bold
  // without a usable bold file falls back to the regular key: bold 30 becomes 30 instead of -30.
  TTF_Font* At(int size, bool bold = false) const {
    size = std::clamp(size, kMinSize, kMaxSize);
    bold = bold && boldOk;
    const int key = bold ? -size : size;
    auto it = fonts.find(key);
    if (it != fonts.end()) return it->second;
    const std::string& path = bold ? boldFile : file;
    TTF_Font* font = TTF_OpenFont(path.c_str(), size);
    if (!font) Engine::Log::Error("SdlFonts: cannot open " + path + " -> " + TTF_GetError());
    // A failed open is stored as null, so a missing size is logged once and not retried; callers
    // must check for null.
    fonts.emplace(key, font);
    return font;
  }
};

SdlFonts::SdlFonts(std::string fontFile, std::string boldFontFile) : state_(std::make_unique<State>()) {
  state_->file = std::move(fontFile);
  state_->boldFile = std::move(boldFontFile);
  if (TTF_Init() != 0) {
    Engine::Log::Error(std::string("SdlFonts: TTF_Init() -> ") + TTF_GetError());
    return;
  }
  // Set before any font is tried, so the destructor balances TTF_Init even when the regular font
  // fails to open.
  state_->initialised = true;
  state_->ok = state_->At(30) != nullptr;
  if (state_->ok && !state_->boldFile.empty()) {
    // Opened directly, since At falls back to the regular file while boldOk is still false.
    if (TTF_Font* probe = TTF_OpenFont(state_->boldFile.c_str(), 30)) {
      TTF_CloseFont(probe);
      state_->boldOk = true;
    } else {
      Engine::Log::Warning("SdlFonts: no bold font " + state_->boldFile + "; bold text is drawn regular");
    }
  }
}

SdlFonts::~SdlFonts() {
  // Fonts have to be closed before TTF_Quit shuts the library down.
  for (auto& [size, font] : state_->fonts) {
    if (font) TTF_CloseFont(font);
  }
  if (state_->initialised) TTF_Quit();
}

bool SdlFonts::Ok() const { return state_->ok; }

float SdlFonts::TextWidth(std::string_view text, int pixelSize, bool bold) const {
  TTF_Font* font = state_->ok ? state_->At(pixelSize, bold) : nullptr;
  if (!font || text.empty()) return 0.f;
  int w = 0, h = 0;
  // A string_view need not end in a null character, which SDL_ttf expects, hence the copy.
  const std::string line(text);
  if (TTF_SizeUTF8(font, line.c_str(), &w, &h) != 0) return 0.f;
  return static_cast<float>(w);
}

float SdlFonts::LineHeight(int pixelSize) const {
  TTF_Font* font = state_->ok ? state_->At(pixelSize) : nullptr;
  return font ? static_cast<float>(TTF_FontHeight(font)) : static_cast<float>(pixelSize);
}

SDL_Surface* SdlFonts::Render(std::string_view text, int pixelSize, bool bold) const {
  TTF_Font* font = state_->ok ? state_->At(pixelSize, bold) : nullptr;
  if (!font || text.empty()) return nullptr;
  const std::string line(text);
  SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, line.c_str(), SDL_Color{255, 255, 255, 255});
  if (!rendered) return nullptr;
  // Callers can rely on one pixel format. The intermediate surface is freed whether or not the
  // conversion works, and a failed conversion is returned as null.
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(rendered, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(rendered);
  return argb;
}

}  // namespace Platform
