// A scene of its own with the board builder, drawn by the offscreen backend.
#include "tools/map_render.h"

#include <optional>

#include "board/board_view_builder.h"
#include "engine/scene.h"
#include "platform/sdl/sdl_offscreen.h"
#include "platform/sdl/sdl_resources.h"

namespace LevelTools {

// Renders a map into an offscreen image through a scene built for each draw. The constructor sets
// up the art resources and then the offscreen target that points at them, and Draw, the pixel
// reads and SavePng share that target. State lives on the heap and declares the resources before
// the target, so the pointer stays valid and the target is destroyed first.
struct MapRender::State {
  MapRenderDef def;
  std::optional<Platform::SdlResources> resources;
  std::optional<Platform::SdlOffscreen> offscreen;
};

MapRender::MapRender(MapRenderDef def) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.def = def;
  // A smaller or negative size becomes 16, and Size() reports the adjusted value.
  s.def.size = std::max(16, def.size);
  s.resources.emplace(s.def.artFolder);
  s.offscreen.emplace(Platform::SdlOffscreenDef{
      .width = s.def.size, .height = s.def.size, .resources = &*s.resources, .clearColor = {1.f, 1.f, 1.f, 0.f}});
}

// Defined here because unique_ptr needs the complete State to delete it.
MapRender::~MapRender() = default;

bool MapRender::Ok() const { return state_->offscreen->Ok(); }
int MapRender::Size() const { return state_->def.size; }

bool MapRender::Draw(const Data::MapModel& map) {
  State& s = *state_;
  if (!Ok()) return false;
  Engine::Scene scene({.backend = &*s.offscreen, .screenWidth = s.def.size, .screenHeight = s.def.size});
  BoardView::BuildMapScene(scene, map, &*s.resources);
  scene.RunFrame(0.0);
  return true;
}

std::uint32_t MapRender::PixelAt(int x, int y) const { return state_->offscreen->PixelAt(x, y); }
bool MapRender::SavePng(const std::string& path) const { return state_->offscreen->SavePng(path); }

Engine::Vector2 MapRender::BoardToPixel(Engine::Vector2 board) const {
  const float s = static_cast<float>(state_->def.size) / static_cast<float>(BoardView::kBoardSize);
  // Board y grows upwards and image y downwards, hence the flip.
  return {board.x * s, static_cast<float>(state_->def.size) - board.y * s};
}

Engine::Vector2 MapRender::CellCentre(int x, int y) const {
  const float c = static_cast<float>(BoardView::kCellSize);
  const float f = static_cast<float>(BoardView::kFrame);
  return BoardToPixel({f + (static_cast<float>(x) + 0.5f) * c, f + (static_cast<float>(y) + 0.5f) * c});
}

}  // namespace LevelTools
