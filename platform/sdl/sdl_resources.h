// The toolkit's resource provider on the real font and the SVG art: owns
// both and answers text metrics and image sizes in design units. Install it
// on a scene (UIResources::Install) before anything there lays out text.
#pragma once

#include <filesystem>
#include <string>

#include "platform/sdl/sdl_fonts.h"
#include "platform/sdl/sdl_images.h"
#include "ui/ui_resources.h"

namespace Platform {

class SdlResources : public UI::UIResources {
 public:
  explicit SdlResources(std::filesystem::path artFolder, std::string fontFile = SdlFonts::kDefaultFont,
                        std::string boldFontFile = SdlFonts::kDefaultBoldFont);
  SdlResources(const SdlResources&) = delete;
  SdlResources& operator=(const SdlResources&) = delete;

  Engine::Vector2 ImageSize(std::string_view name) const override { return images_.DesignSize(name); }
  float TextWidth(std::string_view text, int fontSize) const override { return fonts_.TextWidth(text, fontSize); }
  float LineHeight(int fontSize) const override { return fonts_.LineHeight(fontSize); }
  float StyledTextWidth(std::string_view text, int fontSize, UI::UIFontStyle style) const override {
    return fonts_.TextWidth(text, fontSize, style == UI::UIFontStyle::Bold);
  }
  UI::UIBorder ImageBorder(std::string_view name) const override {
    return images_.Border(name);
  }

  const SdlFonts& Fonts() const { return fonts_; }
  const SdlImages& Images() const { return images_; }

 private:
  SdlFonts fonts_;
  SdlImages images_;
};

}  // namespace Platform
