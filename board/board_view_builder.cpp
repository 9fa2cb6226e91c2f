// Image choice, sizes and the objects of the board and its blocks.
#include "board/board_view_builder.h"

#include "engine/scene.h"
#include "engine/scene_object.h"
#include "ui/ui_panel.h"
#include "ui/ui_resources.h"
#include "ui/ui_root.h"
#include "ui/ui_sprite.h"

namespace BoardView {

// The main block's image applies only while it lies horizontally; otherwise it is named like the
// other blocks. Those names join kind, axis and variant: a vertical block of length 3 with id 8
// gives (8 - 1) % 6 = 1, so "truck_v_1".
std::string BlockImage(const Data::Block& block) {
  const bool vertical = block.type_ == Data::Block::Type::Vertical;
  if (!vertical && block.isMainObject_) return "car_main_h";
  const std::string kind = block.len_ == 2 ? "car" : "truck";
  // Ids count from 1 after the main car: neighbouring ids get different
  // colours across both kinds.
  int variant = (block.id_ - 1) % kVariants;
  // The remainder of a negative number is negative in C++: id 0 gives -1, which becomes 5 here, so
  // the variant stays within 0 to 5.
  if (variant < 0) variant += kVariants;
  return kind + (vertical ? "_v_" : "_h_") + std::to_string(variant);
}

Engine::Vector2 BlockSize(const Data::Block& block) {
  return {static_cast<float>(block.width() * kCellSize), static_cast<float>(block.height() * kCellSize)};
}

// Relative to the cells object, not to the board's centre: cell (2, 3) gives (220, 330).
Engine::Vector3 CellPosition(const Data::Block& block) {
  return {static_cast<float>(block.x() * kCellSize), static_cast<float>(block.y() * kCellSize), 0.f};
}

BuiltBoard BuildBoard(Engine::SceneObject& parent, BoardViewDef def) {
  BuiltBoard built;
  built.board = &parent.AddChild({.name = "Board", .position = def.position, .scale = {def.scale, def.scale, 1.f}});
  built.board->AddComponent<UI::UISprite>(UI::UISpriteDef{
      .widget = {.width = kBoardSize, .height = kBoardSize, .depth = def.depth}, .image = kBoardImage});
  // The board's origin is its centre, so the cells object moves back by half the cell area, 6 *
  // 110 / 2 = 330. The frame is not counted: it lies outside this area.
  const float half = static_cast<float>(kCells * kCellSize) * 0.5f;
  built.cells = &built.board->AddChild({.name = "Cells", .position = {-half, -half, 0.f}});
  return built;
}

void LayoutBlock(UI::UISprite& sprite, const Data::Block& block) {
  const Engine::Vector2 size = BlockSize(block);
  // CellPosition gives a corner, so the pivot has to be the bottom-left one; with a centred pivot
  // the block would be drawn half its size off its cells.
  sprite.SetPivot(UI::UIPivot::BottomLeft);
  sprite.SetDimensions(static_cast<int>(size.x), static_cast<int>(size.y));
  sprite.SetImage(BlockImage(block));
  sprite.Object().SetLocalPosition(CellPosition(block));
}

UI::UISprite& AddBlock(Engine::SceneObject& cells, const Data::Block& block, int boardDepth) {
  Engine::SceneObject& object = cells.AddChild({.name = "Block" + std::to_string(block.id_)});
  auto& sprite = object.AddComponent<UI::UISprite>(UI::UISpriteDef{.widget = {.depth = boardDepth + 1}});
  LayoutBlock(sprite, block);
  return sprite;
}

BuiltBoard BuildMap(Engine::SceneObject& parent, const Data::MapModel& map, BoardViewDef def) {
  BuiltBoard built = BuildBoard(parent, def);
  // The board's own depth is passed on so that blocks stay one above it when def.depth is not 0.
  for (const Data::Block& block : map.lstBlockList_) built.blocks.push_back(&AddBlock(*built.cells, block, def.depth));
  return built;
}

BuiltBoard BuildMapScene(Engine::Scene& scene, const Data::MapModel& map, const UI::UIResources* resources) {
  if (resources) UI::UIResources::Install(scene, resources);
  Engine::SceneObject& root = scene.CreateObject({.name = "UIRoot"});
  root.AddComponent<UI::UIRoot>(UI::UIRootDef{.designWidth = kBoardSize, .designHeight = kBoardSize});
  Engine::SceneObject& panel = root.AddChild({.name = "BoardPanel"});
  panel.AddComponent<UI::UIPanel>();
  return BuildMap(panel, map);
}

}  // namespace BoardView
