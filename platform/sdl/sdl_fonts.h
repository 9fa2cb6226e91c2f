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
  static constexpr const char* kDefaultBoldFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";

  // Initialises SDL_ttf; Ok() is false (and one error line written) when
  // the library or the regular font cannot be opened. Without the bold
  // file, bold text uses the regular font.
  explicit SdlFonts(std::string fontFile = kDefaultFont, std::string boldFontFile = kDefaultBoldFont);
  ~SdlFonts();
  SdlFonts(const SdlFonts&) = delete;
  SdlFonts& operator=(const SdlFonts&) = delete;

  bool Ok() const;
  // One line at a font size in pixels (design units at scale 1).
  float TextWidth(std::string_view text, int pixelSize, bool bold = false) const;
  float LineHeight(int pixelSize) const;
  // White text with straight alpha; null for empty text or a failure. The
  // caller frees it.
  SDL_Surface* Render(std::string_view text, int pixelSize, bool bold = false) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace Platform
