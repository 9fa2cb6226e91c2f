// SVG art from one folder: design sizes and nine-slice borders from the
// folder's manifest (or the file itself), rasterised with librsvg at the
// pixel size each image is drawn at.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/vector.h"
#include "ui/ui_types.h"

struct SDL_Surface;

namespace Platform {

class SdlImages {
 public:
  // Reads `folder`/manifest.json when it is there; SVG files are opened on
  // first use.
  explicit SdlImages(std::filesystem::path folder);
  ~SdlImages();
  SdlImages(const SdlImages&) = delete;
  SdlImages& operator=(const SdlImages&) = delete;

  const std::filesystem::path& Folder() const;
  // Size in design units: the manifest's, else the file's own; (0, 0) when
  // there is no such image.
  Engine::Vector2 DesignSize(std::string_view name) const;
  // Nine-slice borders in design units; all zero when the image has none.
  // Nine-slice borders in design units; zero for an image without them.
  UI::UIBorder Border(std::string_view name) const;
  // A fresh ARGB surface (straight alpha) of exactly width x height pixels
  // with the whole image scaled onto it; null, with one warning per image,
  // when the image cannot be read. The caller frees it.
  SDL_Surface* Rasterise(std::string_view name, int width, int height) const;

 private:
  struct Entry;
  struct State;
  Entry* Find(std::string_view name) const;
  std::unique_ptr<State> state_;
};

}  // namespace Platform
