// Tests of the board view builder: which image each block gets, its size
// and cell position, and the objects it builds for a map.
#include "board/board_view_builder.h"

#include <gtest/gtest.h>

#include "engine/scene.h"
#include "ui/ui_sprite.h"

namespace {

using Data::Block;
using Type = Data::Block::Type;

TEST(BoardViewBuilder, EachKindOfBlockGetsItsImageSizeAndCell) {
  struct Case {
    Block block;
    const char* image;
    Engine::Vector2 size;
    Engine::Vector3 cell;
  };
  const Case cases[] = {
      {Block(0, 2, Type::Horizontal, 2, 0, true), "car_main_h", {220, 110}, {0, 220, 0}},
      {Block(3, 0, Type::Vertical, 3, 1, false), "truck_v_0", {110, 330}, {330, 0, 0}},
      {Block(1, 5, Type::Horizontal, 2, 2, false), "car_h_1", {220, 110}, {110, 550, 0}},
      {Block(4, 1, Type::Vertical, 2, 6, false), "car_v_5", {110, 220}, {440, 110, 0}},
      {Block(0, 0, Type::Horizontal, 3, 7, false), "truck_h_0", {330, 110}, {0, 0, 0}},  // ids wrap round the variants
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.image);
    EXPECT_EQ(BoardView::BlockImage(c.block), c.image);
    EXPECT_EQ(BoardView::BlockSize(c.block), c.size);
    EXPECT_EQ(BoardView::CellPosition(c.block), c.cell);
  }
}

TEST(BoardViewBuilder, AMapBecomesTheBoardAndOneSpritePerBlockOnItsCells) {
  Engine::Scene scene;
  Data::MapModel map = Data::MapFromPacked(std::vector<int>{2020, 3301, 2450});
  ASSERT_EQ(map.lstBlockList_.size(), 3u);
  Engine::SceneObject& parent = scene.CreateObject({.name = "Screen"});
  const BoardView::BuiltBoard built = BoardView::BuildMap(parent, map, {.position = {0, -5, 0}, .depth = 2});
  ASSERT_NE(built.board, nullptr);
  const auto* boardSprite = built.board->GetComponent<UI::UISprite>();
  ASSERT_NE(boardSprite, nullptr);
  EXPECT_EQ(boardSprite->Image(), BoardView::kBoardImage);
  EXPECT_EQ(boardSprite->Width(), 720);
  EXPECT_EQ(boardSprite->Height(), 720);
  // The cells' origin is the bottom-left of cell (0, 0): 330 left of and
  // below the board's centre.
  EXPECT_EQ(built.cells->Position(), (Engine::Vector3{-330, -335, 0}));
  ASSERT_EQ(built.blocks.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    const Block& block = map.lstBlockList_[i];
    const UI::UISprite& sprite = *built.blocks[i];
    EXPECT_EQ(sprite.Image(), BoardView::BlockImage(block));
    EXPECT_EQ(sprite.Pivot(), UI::UIPivot::BottomLeft);
    EXPECT_EQ(sprite.Depth(), 3);
    EXPECT_EQ(sprite.Object().LocalPosition(), BoardView::CellPosition(block));
    EXPECT_EQ(sprite.Object().Parent(), built.cells);
    // The sprite's world rectangle covers exactly the block's cells.
    const auto corners = sprite.WorldCorners();
    const auto at = [](int x, int y) {
      return Engine::Vector3{static_cast<float>(-330 + x * 110), static_cast<float>(-335 + y * 110), 0};
    };
    EXPECT_EQ(corners[0], at(block.x(), block.y()));
    EXPECT_EQ(corners[2], at(block.right() + 1, block.top() + 1));
  }
}

}  // namespace
