// Tests of the map render with the shipped art: every block of a shipped
// map shows its own image inside its cells (and nowhere else), the main car
// is red, and the exit is the gap in the right frame on row 2.
#include "tools/map_render.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "board/board_view_builder.h"
#include "data/level_file.h"
#include "tests/support/temp_dir.h"

namespace {

struct Rgb {
  int r, g, b;
};
// The pixel is packed with red in the top byte, then green, blue and a low byte that is dropped
// here, so 0xFF800040 gives 255, 128, 0.
Rgb Split(std::uint32_t p) {
  return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF)};
}
// Sums the three channel differences, so the result runs from 0 for equal colours to 765 for black
// against white; the thresholds below are on that scale.
int Distance(std::uint32_t a, std::uint32_t b) {
  const Rgb x = Split(a), y = Split(b);
  return std::abs(x.r - y.r) + std::abs(x.g - y.g) + std::abs(x.b - y.b);
}

// Uses EXPECT because gtest's ASSERT macros need a function returning void; after a failed load
// the caller still gets a level and goes on.
Data::LevelData Load(const std::string& name) {
  std::ifstream in(std::string(GRIDLOCK_SOURCE_DIR) + "/assets/levels/" + name + ".json");
  std::stringstream text;
  text << in.rdbuf();
  Data::LevelData level(0);
  EXPECT_TRUE(GameData::LoadLevelText(name, text.str(), level));
  return level;
}

class MapRenderTest : public ::testing::Test {
 protected:
  // Reads from whatever was drawn last, so a colour needed later must be copied out before the
  // next Draw.
  std::uint32_t CellPixel(int x, int y) const {
    const Engine::Vector2 p = render.CellCentre(x, y);
    return render.PixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
  }
  std::uint32_t BoardPixel(float x, float y) const {
    const Engine::Vector2 p = render.BoardToPixel({x, y});
    return render.PixelAt(static_cast<int>(p.x), static_cast<int>(p.y));
  }

  LevelTools::MapRender render{{.artFolder = std::string(GRIDLOCK_SOURCE_DIR) + "/assets/art", .size = 360}};
};

TEST_F(MapRenderTest, EveryBlockOfShippedMapsShowsItsOwnImageInItsCells) {
  ASSERT_TRUE(render.Ok());
  // The empty board: what a free cell looks like.
  ASSERT_TRUE(render.Draw(Data::MapModel{}));
  std::uint32_t empty[6][6];
  for (int x = 0; x < 6; ++x) {
    for (int y = 0; y < 6; ++y) empty[x][y] = CellPixel(x, y);
  }
  for (const char* file : {"easy_level", "hard_level"}) {
    Data::LevelData level = Load(file);
    ASSERT_GE(level.lstMapList_.size(), 2u);
    // The size check above keeps these two indices distinct and stops size() - 1 from wrapping
    // round on an empty list.
    for (std::size_t m : {std::size_t{0}, level.lstMapList_.size() - 1}) {
      const Data::MapModel& map = level.lstMapList_[m];
      SCOPED_TRACE(std::string(file) + " map " + std::to_string(m));
      // Each block alone: its own colour at its cells.
      std::uint32_t own[6][6] = {};
      bool occupied[6][6] = {};
      for (const Data::Block& block : map.lstBlockList_) {
        Data::MapModel alone;
        alone.lstBlockList_.push_back(block);
        ASSERT_TRUE(render.Draw(alone));
        // right() and top() are the last cells the block covers, hence the inclusive bounds.
        for (int x = block.x(); x <= block.right(); ++x) {
          for (int y = block.y(); y <= block.top(); ++y) {
            own[x][y] = CellPixel(x, y);
            occupied[x][y] = true;
            EXPECT_GT(Distance(own[x][y], empty[x][y]), 60) << "block " << block.id_ << " not drawn at " << x << ',' << y;
          }
        }
        if (block.isMainObject_) {
          // Mostly red body (the stripe and the windscreen take the rest).
          int red = 0, samples = 0;
          // Lower edge of a cell in board units: cell 0 starts at 30 and cell 2 at 250. Passing
          // the last cell plus one gives the block's far edge.
          const auto units = [](int cells) { return static_cast<float>(30 + cells * 110); };
          const Engine::Vector2 a = render.BoardToPixel({units(block.x()), units(block.y())});
          const Engine::Vector2 b = render.BoardToPixel({units(block.right() + 1), units(block.top() + 1)});
          // Nine by nine points from 10% to 90% of each side, 81 in all, so at least 41 must be
          // red. Interpolating from a to b works even if y runs the other way in pixels.
          for (int i = 1; i < 10; ++i) {
            for (int j = 1; j < 10; ++j) {
              const float fi = static_cast<float>(i) / 10.f, fj = static_cast<float>(j) / 10.f;
              const Rgb c = Split(render.PixelAt(static_cast<int>(a.x + (b.x - a.x) * fi),
                                                 static_cast<int>(a.y + (b.y - a.y) * fj)));
              red += c.r > 150 && c.g < 90 && c.b < 100 ? 1 : 0;
              ++samples;
            }
          }
          EXPECT_GT(red * 2, samples) << red << " of " << samples << " samples red";
        }
      }
      ASSERT_TRUE(render.Draw(map));
      for (int x = 0; x < 6; ++x) {
        for (int y = 0; y < 6; ++y) {
          // With the whole map drawn, each cell centre must match the block drawn alone, or the
          // empty board where no block stands. This catches a block that spills into a neighbour's
          // cell.
          EXPECT_LE(Distance(CellPixel(x, y), occupied[x][y] ? own[x][y] : empty[x][y]), 6) << "cell " << x << ',' << y;
        }
      }
    }
  }
}

TEST_F(MapRenderTest, TheExitIsAGapInTheRightFrameOnRowTwo) {
  ASSERT_TRUE(render.Draw(Data::MapModel{}));
  const float frameX = static_cast<float>(BoardView::kBoardSize - BoardView::kFrame / 2);
  // Board y of a row's middle: row 2 lies two and a half cells past the frame.
  auto rowY = [](int row) {
    return static_cast<float>(BoardView::kFrame) + (static_cast<float>(row) + 0.5f) * BoardView::kCellSize;
  };
  const std::uint32_t exit = BoardPixel(frameX, rowY(2));
  for (int row : {0, 1, 3, 4, 5}) {
    SCOPED_TRACE("row " + std::to_string(row));
    EXPECT_GT(Distance(exit, BoardPixel(frameX, rowY(row))), 100);
  }
  // The rest of the right frame is one frame, and the left one has no gap.
  EXPECT_LT(Distance(BoardPixel(frameX, rowY(1)), BoardPixel(frameX, rowY(3))), 60);
  EXPECT_LT(Distance(BoardPixel(static_cast<float>(BoardView::kFrame / 2), rowY(2)), BoardPixel(frameX, rowY(3))), 60);
}

TEST_F(MapRenderTest, ThePngIsWrittenAtTheAskedSize) {
  TestSupport::TempDir dir("map_render");
  Data::LevelData level = Load("hard_level");
  ASSERT_TRUE(render.Draw(level.lstMapList_.front()));
  const auto file = dir / "map.png";
  ASSERT_TRUE(render.SavePng(file.string()));
  std::ifstream in(file, std::ios::binary);
  // Zero-filled, so a file that is too short fails the size checks instead of comparing stray
  // bytes.
  unsigned char header[24] = {};
  in.read(reinterpret_cast<char*>(header), 24);
  // PNG stores integers with the high byte first: 360 is the bytes 0, 0, 1, 104, that is 256 +
  // 104.
  const auto be32 = [&](int at) {
    return (header[at] << 24) | (header[at + 1] << 16) | (header[at + 2] << 8) | header[at + 3];
  };
  EXPECT_EQ(be32(16), 360);  // IHDR width and height
  EXPECT_EQ(be32(20), 360);
}

}  // namespace
