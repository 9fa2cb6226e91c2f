// Drawing one map with the game's own board and block art into an image
// without a display: for map makers (`gridlock-levels render`) and tests.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/vector.h"
#include "model/map_model.h"

namespace LevelTools {

struct MapRenderDef {
  std::filesystem::path artFolder = "assets/art";
  int size = 720;  // the square image's side in pixels
};

class MapRender {
 public:
  explicit MapRender(MapRenderDef def);
  ~MapRender();
  MapRender(const MapRender&) = delete;
  MapRender& operator=(const MapRender&) = delete;

  // False (one error line written) when no image could be made.
  bool Ok() const;
  // Draws the board and the map's blocks, replacing what was drawn before.
  bool Draw(const Data::MapModel& map);
  // 0xRRGGBBAA at (x, y) from the top-left of the image.
  std::uint32_t PixelAt(int x, int y) const;
  bool SavePng(const std::string& path) const;

  int Size() const;
  // Image pixel of a point given in board units from the board's
  // bottom-left outer corner (the frame included).
  Engine::Vector2 BoardToPixel(Engine::Vector2 board) const;
  // Image pixel of the centre of cell (x, y), y counted from the bottom.
  Engine::Vector2 CellCentre(int x, int y) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace LevelTools
