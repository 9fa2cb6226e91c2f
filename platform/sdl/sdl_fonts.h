// Text with SDL2_ttf: DejaVu Sans opened once per pixel size, measured in
// design units at scale 1 and rendered at the pixel size it is drawn at.
#pragma once

#include <memory>
#include <string>
#include <string_view>

struct SDL_Surface;

namespace Platform {

class SdlFonts {
 public:
  static constexpr const char* kDefaultFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

  // Initialises SDL_ttf; Ok() is false (and one error line written) when
  // the library or the font file cannot be opened.
  explicit SdlFonts(std::string fontFile = kDefaultFont);
  ~SdlFonts();
  SdlFonts(const SdlFonts&) = delete;
  SdlFonts& operator=(const SdlFonts&) = delete;

  bool Ok() const;
  // One line at a font size in pixels (design units at scale 1).
  float TextWidth(std::string_view text, int pixelSize) const;
  float LineHeight(int pixelSize) const;
  // White text with straight alpha; null for empty text or a failure. The
  // caller frees it.
  SDL_Surface* Render(std::string_view text, int pixelSize) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace Platform
