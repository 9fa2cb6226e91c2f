// The one place that turns a map into scene content: the board with its
// frame and exit, and one sprite per block at (x * 110, y * 110) with its
// image. The map render and the game's block items both build through it,
// so what a map maker sees is what the player gets.
#pragma once

#include <string>
#include <vector>

#include "engine/vector.h"
#include "model/block.h"
#include "model/map_model.h"
#include "ui/ui_types.h"

namespace Engine {
class Scene;
class SceneObject;
}
namespace UI {
class UIResources;
class UISprite;
}

namespace BoardView {

inline constexpr int kCellSize = 110;
inline constexpr int kCells = 6;
// The board image: a 30-unit frame around the 660-unit cell area.
inline constexpr int kFrame = 30;
inline constexpr int kBoardSize = kCells * kCellSize + 2 * kFrame;
// The exit's gap in the right frame, beside row 2 (from the bottom), in the
// board image's units from its bottom-left corner: the board art draws it
// there, open to the image's right edge.
inline constexpr UI::UIRect kExitGap{kBoardSize - kFrame - 2.f, kFrame + 2.f * kCellSize, kFrame + 2.f, kCellSize};
// Colour variants drawn for each block kind other than the main car.
inline constexpr int kVariants = 6;
inline constexpr const char* kBoardImage = "board";

// The block's image: the main car, a car (length 2) or a truck, lying
// horizontally or vertically; cars and trucks other than the main car in
// the colour variant their id picks, so a car keeps its colour all map.
std::string BlockImage(const Data::Block& block);
// The block's rectangle on the board in units: size (len x 110 along its
// axis, 110 across) and the lowest-left corner of its cells.
Engine::Vector2 BlockSize(const Data::Block& block);
Engine::Vector3 CellPosition(const Data::Block& block);

struct BoardViewDef {
  // Where the board's centre stands in its parent.
  Engine::Vector3 position{};
  // The board image's depth; blocks draw above it.
  int depth = 0;
  // The whole board (frame, cells and blocks) drawn this much smaller or
  // larger; its cells keep their 110 units inside it.
  float scale = 1.f;
};

struct BuiltBoard {
  Engine::SceneObject* board = nullptr;  // the board's object, centred
  // The cell area's object: its origin is the bottom-left of cell (0, 0),
  // so a block's local position is its cell times 110.
  Engine::SceneObject* cells = nullptr;
  std::vector<UI::UISprite*> blocks;  // in the map's order
};

// The board image and the cell area under `parent` (which should sit in a
// panel), without blocks.
BuiltBoard BuildBoard(Engine::SceneObject& parent, BoardViewDef def = {});
// One block's sprite: a child of `cells` at its cell, pivot bottom-left,
// sized to its cells, one depth above the board.
UI::UISprite& AddBlock(Engine::SceneObject& cells, const Data::Block& block, int boardDepth = 0);
// Lays out the widget a block is drawn with (size, pivot, image, local
// position), for a block item made from a template.
void LayoutBlock(UI::UISprite& sprite, const Data::Block& block);
// The board and every block of the map.
BuiltBoard BuildMap(Engine::SceneObject& parent, const Data::MapModel& map, BoardViewDef def = {});
// A scene holding only the map: a UI root whose design area is exactly the
// board (so the board fills the screen) and a panel with the map in it;
// `resources` (when given) is installed on the scene first.
BuiltBoard BuildMapScene(Engine::Scene& scene, const Data::MapModel& map, const UI::UIResources* resources = nullptr);

}  // namespace BoardView
