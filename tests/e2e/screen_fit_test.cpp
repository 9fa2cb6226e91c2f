// End-to-end: the game screen at the shapes of the screens it is played on
// (phones 9 : 16 and taller, the desktop's window): the board with the
// exit's gap in its frame stands inside the screen, clear of its edges, and
// the ad strip lies against the screen's own top edge.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "board/board_view_builder.h"
#include "engine/design_size.h"
#include "tests/e2e/e2e_support.h"

namespace E2E {
namespace {

// A rectangle in the dump's units: design units from the design area's
// top-left corner, y down.
struct Box {
  double left, top, right, bottom;
};

Box BoxOf(const json& object) {
  const json& r = object.at("rect");
  const double x = r[0].get<double>(), y = r[1].get<double>();
  return {x, y, x + r[2].get<double>(), y + r[3].get<double>()};
}

// What of the design plane a screen of that many pixels shows: the design
// area fitted whole and centred, the rest of the screen around it.
struct Screen {
  Box box;
  double pixelsPerUnit;
};
Screen ScreenOf(int width, int height) {
  const double s = std::min(width / double(Engine::kDesignWidth), height / double(Engine::kDesignHeight));
  const double w = width / s, h = height / s;
  const double left = (Engine::kDesignWidth - w) / 2.0, top = (Engine::kDesignHeight - h) / 2.0;
  return {{left, top, left + w, top + h}, s};
}

// The exit's gap as the board image draws it, scaled to where the board
// stands (the image's units count from its bottom-left, y up).
Box ExitGapOf(const Box& board) {
  const double f = (board.right - board.left) / BoardView::kBoardSize;
  const UI::UIRect& gap = BoardView::kExitGap;
  return {board.left + gap.x * f, board.top + (BoardView::kBoardSize - gap.YMax()) * f,
          board.left + gap.XMax() * f, board.top + (BoardView::kBoardSize - gap.y) * f};
}

class ScreenFit : public GameTest {};

TEST_F(ScreenFit, TheBoardsExitStandsInsideEveryScreenShapeAndTheAdStripOnItsTopEdge) {
  const std::string enter = EnterEasyMap(1) + "wait 4.0\ndump board\nquit\n";
  const struct {
    const char* name;
    int width, height;
  } screens[] = {
      {"360 x 640 at 2x", 720, 1280},
      {"390 x 844 at 3x", 1170, 2532},
      {"540 x 960, the desktop window's own", 540, 960},
      {"1080 x 2400", 1080, 2400},
      {"a desktop window resized wide", 1280, 720},
  };
  for (const auto& s : screens) {
    SCOPED_TRACE(s.name);
    size_ = std::to_string(s.width) + "x" + std::to_string(s.height);
    Play(enter);
    const json dump = Dump("board");
    ASSERT_EQ(GameValue(dump, "gameState"), 2);
    const Screen screen = ScreenOf(s.width, s.height);
    // At least three of the screen's pixels of background beyond the frame.
    const double margin = 3.0 / screen.pixelsPerUnit;
    const Box board = BoxOf(Object(dump, "GameMainView/Board"));
    const Box gap = ExitGapOf(board);
    EXPECT_GE(board.left, screen.box.left + margin);
    EXPECT_LE(gap.right, screen.box.right - margin) << "the exit's gap ends at " << gap.right << " of "
                                                    << screen.box.right;
    EXPECT_GT(gap.top, screen.box.top);
    EXPECT_LT(gap.bottom, screen.box.bottom);
    // The gap is the frame's: it opens on the board's right edge, beside
    // the main car's row.
    EXPECT_NEAR(gap.right, board.right, 1e-3);
    const Box mainCar = BoxOf(Object(dump, "BoardController/block0"));
    EXPECT_NEAR(gap.top, mainCar.top, 0.5);
    EXPECT_NEAR(gap.bottom, mainCar.bottom, 0.5);

    ASSERT_TRUE(Active(dump, "AdBanner/strip"));
    const Box strip = BoxOf(Object(dump, "AdBanner/strip"));
    EXPECT_NEAR(strip.top, screen.box.top, 0.5) << "the ad strip starts " << strip.top - screen.box.top
                                                << " units below the screen's top";
  }
}

}  // namespace
}  // namespace E2E
