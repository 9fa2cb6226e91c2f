// Converting SDL pixels to cairo's premultiplied layout and writing the file.
#include "platform/sdl/sdl_png.h"

#include <cairo.h>

#include "engine/log/log.h"

namespace Platform {

// Checks the pixel format, copies the surface row by row into a cairo image, and has cairo encode
// that image to the path.
bool WritePng(const SDL_Surface& s, const std::string& path) {
  if (s.format->format != SDL_PIXELFORMAT_ARGB8888 || !s.pixels) {
    Engine::Log::Error("WritePng: " + path + " -> not an ARGB8888 surface");
    return false;
  }
  cairo_surface_t* image = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, s.w, s.h);
  unsigned char* data = cairo_image_surface_get_data(image);
  const int stride = cairo_image_surface_get_stride(image);
  for (int y = 0; y < s.h; ++y) {
    // Each side steps by its own byte pitch, since rows may be padded differently.
    const auto* in = reinterpret_cast<const Uint32*>(static_cast<const unsigned char*>(s.pixels) + y * s.pitch);
    auto* out = reinterpret_cast<Uint32*>(data + y * stride);
    for (int x = 0; x < s.w; ++x) {
      const Uint32 p = in[x], a = p >> 24;
      // Adding 127 rounds to nearest instead of down: 201 at alpha 128 gives (25728 + 127) / 255 =
      // 101, where plain division would give 100.
      auto pre = [a](Uint32 c) { return (c * a + 127) / 255; };
      out[x] = a == 255 ? p : (a << 24) | (pre((p >> 16) & 0xFF) << 16) | (pre((p >> 8) & 0xFF) << 8) | pre(p & 0xFF);
    }
  }
  // Tells cairo its pixels were changed directly, behind its back.
  cairo_surface_mark_dirty(image);
  const cairo_status_t status = cairo_surface_write_to_png(image, path.c_str());
  cairo_surface_destroy(image);
  if (status != CAIRO_STATUS_SUCCESS) {
    Engine::Log::Error("WritePng: cannot write " + path + " -> " + cairo_status_to_string(status));
    return false;
  }
  return true;
}

}  // namespace Platform
