// The toolkit's resource provider in the browser: image sizes and slice
// borders from the art manifest (else the image's own size), text metrics
// of the same DejaVu font measured by the page's web font. Install it on a
// scene (UIResources::Install) before anything there lays out text; the
// page has the font and the art in before the game starts.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "ui/ui_resources.h"

namespace Platform {

class WebResources : public UI::UIResources {
 public:
  explicit WebResources(const std::filesystem::path& artFolder);
  ~WebResources() override;
  WebResources(const WebResources&) = delete;
  WebResources& operator=(const WebResources&) = delete;

  Engine::Vector2 ImageSize(std::string_view name) const override;
  float TextWidth(std::string_view text, int fontSize) const override;
  float LineHeight(int fontSize) const override;
  float StyledTextWidth(std::string_view text, int fontSize, UI::UIFontStyle style) const override;
  UI::UIBorder ImageBorder(std::string_view name) const override;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace Platform
