// Manifest sizes and measured text, cached per text and size.
#include "platform/web/web_resources.h"

#include <unordered_map>

#include "platform/web/web_js.h"
#include "ui/ui_image_manifest.h"

namespace Platform {

struct WebResources::State {
  UI::UIImageManifest manifest;
  // Text widths by (bold, size, text): layout asks for the same runs often.
  mutable std::unordered_map<std::string, float> widths;
  mutable std::unordered_map<int, float> lineHeights;
};

WebResources::WebResources(const std::filesystem::path& artFolder) : state_(std::make_unique<State>()) {
  state_->manifest = UI::UIImageManifest::Read(artFolder, "WebResources");
}

WebResources::~WebResources() = default;

Engine::Vector2 WebResources::ImageSize(std::string_view name) const {
  if (const UI::UIImageInfo* info = state_->manifest.Find(name); info && info->HasSize()) return info->size;
  float size[2] = {0.f, 0.f};
  gridlock_web_image_size(std::string(name).c_str(), size);
  return {size[0], size[1]};
}

UI::UIBorder WebResources::ImageBorder(std::string_view name) const {
  const UI::UIImageInfo* info = state_->manifest.Find(name);
  return info ? info->border : UI::UIBorder{};
}

float WebResources::TextWidth(std::string_view text, int fontSize) const {
  return StyledTextWidth(text, fontSize, UI::UIFontStyle::Regular);
}

float WebResources::StyledTextWidth(std::string_view text, int fontSize, UI::UIFontStyle style) const {
  if (text.empty() || fontSize <= 0) return 0.f;
  const bool bold = style == UI::UIFontStyle::Bold;
  std::string key = (bold ? "b" : "r") + std::to_string(fontSize) + ':';
  key += text;
  auto it = state_->widths.find(key);
  if (it != state_->widths.end()) return it->second;
  // One line, as the desktop measures it: up to the first line break.
  const std::string line(text.substr(0, text.find('\n')));
  const float width = static_cast<float>(gridlock_web_text_width(line.c_str(), fontSize, bold ? 1 : 0));
  // Layout asks for a bounded set of runs; a game that keeps changing a
  // counter's text would not, so the cache starts over when it grows large.
  if (state_->widths.size() > 20000) state_->widths.clear();
  state_->widths.emplace(std::move(key), width);
  return width;
}

float WebResources::LineHeight(int fontSize) const {
  if (fontSize <= 0) return 0.f;
  auto [it, added] = state_->lineHeights.try_emplace(fontSize, 0.f);
  if (added) it->second = static_cast<float>(gridlock_web_line_height(fontSize));
  return it->second;
}

}  // namespace Platform
