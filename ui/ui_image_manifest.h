// The art folder's manifest.json: each image's design size and nine-slice
// borders, read once, for whichever backend rasterises the images.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/vector.h"
#include "ui/ui_types.h"

namespace UI {

struct UIImageInfo {
  // Design units; (0, 0) when the manifest gives none.
  Engine::Vector2 size{};
  UIBorder border{};
  bool HasSize() const { return size.x > 0.f && size.y > 0.f; }
};

class UIImageManifest {
 public:
  // Reads `folder`/manifest.json: {"images": {NAME: {"size": [w, h],
  // "border": {left, top, right, bottom}}}} (or the images at the top,
  // "width"/"height" for the size, "slice"/"borders" or a four-number array
  // for the border, names with or without ".svg"). A missing file is an
  // empty manifest; one that is not a JSON object, one warning naming
  // `owner`.
  static UIImageManifest Read(const std::filesystem::path& folder, std::string_view owner);

  const UIImageInfo* Find(std::string_view name) const;
  const std::unordered_map<std::string, UIImageInfo>& Images() const { return images_; }

 private:
  std::unordered_map<std::string, UIImageInfo> images_;
};

}  // namespace UI
