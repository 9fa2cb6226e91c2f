// PNG output of ARGB pixels (straight alpha) through cairo.
#pragma once

#include <SDL.h>

#include <string>

namespace Platform {

// Writes a 32-bit ARGB8888 surface as PNG; false with one error line.
bool WritePng(const SDL_Surface& surface, const std::string& path);

}  // namespace Platform
