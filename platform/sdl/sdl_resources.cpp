// The real-metrics provider's font and art.
#include "platform/sdl/sdl_resources.h"

namespace Platform {

SdlResources::SdlResources(std::filesystem::path artFolder, std::string fontFile)
    : fonts_(std::move(fontFile)), images_(std::move(artFolder)) {}

}  // namespace Platform
