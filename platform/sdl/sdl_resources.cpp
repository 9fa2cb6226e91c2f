// Installing and removing the real-metrics provider.
#include "platform/sdl/sdl_resources.h"

namespace Platform {

SdlResources::SdlResources(std::filesystem::path artFolder, std::string fontFile)
    : fonts_(std::move(fontFile)), images_(std::move(artFolder)) {
  UI::UIResources::Install(this);
}

SdlResources::~SdlResources() {
  if (&UI::UIResources::Get() == this) UI::UIResources::Install(nullptr);
}

}  // namespace Platform
