// Reading the art manifest.
#include "ui/ui_image_manifest.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/log/log.h"

namespace UI {

namespace {

// Turns a folder's manifest.json into a map from image name to size and border. Read parses the
// text and passes each entry to ReadEntry, which takes object fields through Number, so a missing
// or non-numeric field becomes 0 instead of failing the load. Find then looks names up in that
// map.
float Number(const nlohmann::json& j, const char* key) {
  auto it = j.find(key);
  return it != j.end() && it->is_number() ? it->get<float>() : 0.f;
}

UIImageInfo ReadEntry(const nlohmann::json& j) {
  UIImageInfo info;
  if (!j.is_object()) return info;
  if (auto it = j.find("size"); it != j.end() && it->is_array() && it->size() == 2 && (*it)[0].is_number() &&
                                (*it)[1].is_number()) {
    info.size = {(*it)[0].get<float>(), (*it)[1].get<float>()};
  } else {
    info.size = {Number(j, "width"), Number(j, "height")};
  }
  // The first key present decides, even when its value has an unusable shape: a malformed "border"
  // beside a good "slice" leaves the default border. An array runs left, top, right, bottom.
  for (const char* key : {"border", "slice", "borders"}) {
    auto it = j.find(key);
    if (it == j.end()) continue;
    if (it->is_object()) {
      info.border = {Number(*it, "left"), Number(*it, "top"), Number(*it, "right"), Number(*it, "bottom")};
    } else if (it->is_array() && it->size() == 4) {
      float v[4] = {};
      for (std::size_t i = 0; i < 4; ++i) v[i] = (*it)[i].is_number() ? (*it)[i].get<float>() : 0.f;
      info.border = {v[0], v[1], v[2], v[3]};
    }
    break;
  }
  return info;
}

}  // namespace

UIImageManifest UIImageManifest::Read(const std::filesystem::path& folder, std::string_view owner) {
  UIImageManifest manifest;
  std::ifstream in(folder / "manifest.json");
  if (!in) return manifest;
  std::stringstream text;
  text << in.rdbuf();
  // The false turns parse exceptions off, so bad text comes back as a discarded value for the
  // check below.
  nlohmann::json root = nlohmann::json::parse(text.str(), nullptr, false);
  if (root.is_discarded() || !root.is_object()) {
    Engine::Log::Warning(std::string(owner) + ": manifest.json -> not a JSON object");
    return manifest;
  }
  const nlohmann::json& images = root.contains("images") && root["images"].is_object() ? root["images"] : root;
  for (const auto& [key, value] : images.items()) {
    std::string name = key;
    // "a.svg" is stored as "a", while a bare ".svg" keeps its name rather than becoming empty.
    if (name.size() > 4 && name.ends_with(".svg")) name.resize(name.size() - 4);
    manifest.images_[name] = ReadEntry(value);
  }
  return manifest;
}

const UIImageInfo* UIImageManifest::Find(std::string_view name) const {
  auto it = images_.find(std::string(name));
  return it == images_.end() ? nullptr : &it->second;
}

}  // namespace UI
