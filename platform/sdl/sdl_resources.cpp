// The real-metrics provider's font and art.
#include "platform/sdl/sdl_resources.h"

namespace Platform {

SdlResources::SdlResources(std::filesystem::path artFolder, std::string fontFile, std::string boldFontFile)
    : fonts_(std::move(fontFile), std::move(boldFontFile)), images_(std::move(artFolder)) {}

}  // namespace Platform
