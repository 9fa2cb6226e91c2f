// SVG loading with librsvg, rasterising through cairo, and the manifest.
#include "platform/sdl/sdl_images.h"

#include <SDL.h>
#include <librsvg/rsvg.h>

#include <algorithm>

#include "engine/log/log.h"
#include "ui/ui_image_manifest.h"

namespace Platform {

// What is known of one image. A set tried with a null handle means the file could not be read. The
// handle is a plain pointer, released by the SdlImages destructor and not by the entry, so copying
// an entry that has one would not add a reference.
struct SdlImages::Entry {
  bool tried = false;
  RsvgHandle* handle = nullptr;
  Engine::Vector2 size{};
  UI::UIBorder border{};
  bool sizeFromManifest = false;
};

struct SdlImages::State {
  std::filesystem::path folder;
  mutable std::unordered_map<std::string, Entry> entries;
};

// Seeds the map from the manifest without opening an SVG. An image missing from the manifest gets
// its entry the first time Find is asked for it.
SdlImages::SdlImages(std::filesystem::path folder) : state_(std::make_unique<State>()) {
  state_->folder = std::move(folder);
  const UI::UIImageManifest manifest = UI::UIImageManifest::Read(state_->folder, "SdlImages");
  for (const auto& [name, info] : manifest.Images()) {
    Entry entry;
    entry.size = info.size;
    entry.border = info.border;
    entry.sizeFromManifest = info.HasSize();
    state_->entries[name] = entry;
  }
}

SdlImages::~SdlImages() {
  for (auto& [name, entry] : state_->entries) {
    if (entry.handle) g_object_unref(entry.handle);
  }
}

const std::filesystem::path& SdlImages::Folder() const { return state_->folder; }

// Opens the file on the first request and remembers the outcome, so a broken image warns once and
// then returns null. The returned pointer stays valid as more names are added, because
// unordered_map does not move its elements when it grows.
SdlImages::Entry* SdlImages::Find(std::string_view name) const {
  Entry& entry = state_->entries[std::string(name)];
  if (entry.tried) return entry.handle ? &entry : nullptr;
  entry.tried = true;
  const std::filesystem::path file = state_->folder / (std::string(name) + ".svg");
  GError* error = nullptr;
  entry.handle = rsvg_handle_new_from_file(file.c_str(), &error);
  if (!entry.handle) {
    Engine::Log::Warning("SdlImages: cannot read image " + std::string(name) +
                         (error ? std::string(" -> ") + error->message : std::string()));
    if (error) g_error_free(error);
    return nullptr;
  }
  // The manifest's size wins. Otherwise the file's pixel size is used, and if it has none in
  // absolute terms, the width and height of its viewBox. With neither, the size is left as it was.
  if (!entry.sizeFromManifest) {
    gdouble w = 0, h = 0;
    if (rsvg_handle_get_intrinsic_size_in_pixels(entry.handle, &w, &h)) {
      entry.size = {static_cast<float>(w), static_cast<float>(h)};
    } else {
      RsvgRectangle viewBox{};
      gboolean hasViewBox = FALSE;
      rsvg_handle_get_intrinsic_dimensions(entry.handle, nullptr, nullptr, nullptr, nullptr, &hasViewBox, &viewBox);
      if (hasViewBox) entry.size = {static_cast<float>(viewBox.width), static_cast<float>(viewBox.height)};
    }
  }
  return &entry;
}

Engine::Vector2 SdlImages::DesignSize(std::string_view name) const {
  const Entry* entry = Find(name);
  return entry ? entry->size : Engine::Vector2{};
}

// Goes through Find, so an image whose file cannot be read has zero borders even when the manifest
// lists some.
UI::UIBorder SdlImages::Border(std::string_view name) const {
  const Entry* entry = Find(name);
  return entry ? entry->border : UI::UIBorder{};
}

SDL_Surface* SdlImages::Rasterise(std::string_view name, int width, int height) const {
  if (width <= 0 || height <= 0) return nullptr;
  const Entry* entry = Find(name);
  if (!entry) return nullptr;
  cairo_surface_t* target = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(target);
  // The whole image is stretched onto the target, so a non-proportional
  // size (a bar's foreground, a slice) distorts it as the widget asks.
  const Engine::Vector2 size = entry->size;
  if (size.x > 0.f && size.y > 0.f) {
    // Drawing stays in design units: a 100 x 50 image on a 200 x 200 target is scaled by 2 across
    // and 4 down, while the viewport below remains 100 x 50. With no known size there is no
    // scaling and the viewport is the pixel target itself.
    cairo_scale(cr, width / static_cast<double>(size.x), height / static_cast<double>(size.y));
  }
  const RsvgRectangle viewport{0, 0, size.x > 0.f ? size.x : static_cast<double>(width),
                               size.y > 0.f ? size.y : static_cast<double>(height)};
  GError* error = nullptr;
  const bool ok = rsvg_handle_render_document(entry->handle, cr, &viewport, &error);
  if (error) g_error_free(error);
  cairo_destroy(cr);
  // Cairo may hold back drawing, so it is flushed before the pixels are read directly.
  cairo_surface_flush(target);
  SDL_Surface* surface = nullptr;
  if (ok) {
    surface = SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888);
  } else {
    Engine::Log::Warning("SdlImages: cannot draw image " + std::string(name));
  }
  if (surface) {
    // Cairo keeps premultiplied alpha; SDL's blending wants it straight.
    const unsigned char* src = cairo_image_surface_get_data(target);
    const int srcStride = cairo_image_surface_get_stride(target);
    for (int y = 0; y < height; ++y) {
      // Each row is found by its surface's own stride, since cairo and SDL may pad rows
      // differently.
      const auto* in = reinterpret_cast<const Uint32*>(src + y * srcStride);
      auto* out = reinterpret_cast<Uint32*>(static_cast<unsigned char*>(surface->pixels) + y * surface->pitch);
      for (int x = 0; x < width; ++x) {
        const Uint32 p = in[x];
        const Uint32 a = p >> 24;
        // Zero alpha would divide by zero below, and at 255 both forms are the same, so these
        // pixels skip the arithmetic.
        if (a == 0 || a == 255) {
          out[x] = a == 0 ? 0u : p;
          continue;
        }
        // Divides the alpha back out, rounding to nearest: with a = 128, a stored 64 gives (64 *
        // 255 + 64) / 128 = 128. The cap keeps a channel from spilling into its neighbour if it
        // exceeds the alpha.
        auto un = [a](Uint32 c) { return std::min<Uint32>(255u, (c * 255u + a / 2) / a); };
        out[x] = (a << 24) | (un((p >> 16) & 0xFF) << 16) | (un((p >> 8) & 0xFF) << 8) | un(p & 0xFF);
      }
    }
  }
  // Released only now, because src points into this surface's memory.
  cairo_surface_destroy(target);
  return surface;
}

}  // namespace Platform
