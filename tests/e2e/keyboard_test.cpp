// End-to-end: the game played with the keyboard alone. Easy map 1 from the
// title to the result with Tab, the arrows and Return; undo, restart, hint
// and a refused move by their keys on the board.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/e2e/e2e_support.h"

namespace E2E {
namespace {

bool Vertical(const Data::Block& b) { return b.type_ == Data::Block::Type::Vertical; }

// The cars in the order Tab visits them: by the top-left corner of each,
// the top row first, then left to right.
std::vector<int> TabOrder(const Data::MapModel& map) {
  std::vector<const Data::Block*> cars;
  for (const Data::Block& b : map.lstBlockList_) cars.push_back(&b);
  std::stable_sort(cars.begin(), cars.end(), [](const Data::Block* a, const Data::Block* b) {
    const int topA = a->y() + a->height(), topB = b->y() + b->height();
    return topA != topB ? topA > topB : a->x() < b->x();
  });
  std::vector<int> ids;
  for (const Data::Block* b : cars) ids.push_back(b->id_);
  return ids;
}

// The key that moves a car one cell along its axis.
std::string Arrow(const Data::MapModel& map, int id, int sign) {
  for (const Data::Block& b : map.lstBlockList_) {
    if (b.id_ == id) return Vertical(b) ? (sign > 0 ? "up" : "down") : (sign > 0 ? "right" : "left");
  }
  ADD_FAILURE() << "no block " << id;
  return "right";
}

std::string FocusedPath(const json& dump) {
  for (const json& o : dump.at("objects")) {
    if (o.value("focused", false)) return o.at("path").get<std::string>();
  }
  return "(none)";
}

class Keyboard : public GameTest {
 protected:
  Keyboard() : level_(ShippedLevel("easy_level", 0)) {}
  const Data::MapModel& Map1() const { return level_.lstMapList_.front(); }
  // From the start to map 1's board by keys: the first Tab shows the focus
  // on Easy, Return opens the list with the focus on its back button, Tab
  // goes to map 1.
  static std::string EnterMap1() { return EnterMap(1); }
  // The same to map `number`: each Tab from the back button is the next tile.
  static std::string EnterMap(int number) {
    std::string tabs;
    for (int i = 0; i < number; ++i) tabs += "key tab\nframes 1\n";
    return "wait 0.8\nkey tab\nframes 1\ndump title\nkey return\nwait 1.0\ndump list\n" + tabs +
           "dump item\nkey return\nwait 1.0\ndump board\n";
  }
  // The first easy map with a car whose way is closed next to it (by a car
  // or the frame) and a main car that can move: the refusal's test board.
  int MapWithAClosedWay() const {
    for (std::size_t i = 0; i < level_.lstMapList_.size() && i < 8; ++i) {
      const Data::MapModel& map = level_.lstMapList_[i];
      if (map.lstBlockList_.size() < 2) continue;
      bool closed = false, mainMoves = false;
      for (const Data::Block& b : map.lstBlockList_) {
        for (int sign : {1, -1}) {
          Data::Block moved = b;
          moved.Move(sign);
          const bool ok = map.IsAbleLocateBlock(moved);
          if (!ok) closed = true;
          if (ok && b.isMainObject_) mainMoves = true;
        }
      }
      if (closed && mainMoves) return static_cast<int>(i);
    }
    return -1;
  }

  Data::LevelData level_;
};

TEST_F(Keyboard, Map1IsSolvedFromTheTitleToTheResultWithKeysAlone) {
  const std::vector<Move> moves = Solution(Map1());
  Data::MapModel board(Map1());
  std::string script = EnterMap1();
  // The board starts with the focus on the main car.
  int focused = Map1().lstBlockList_.front().id_;
  std::vector<int> expectedFocus;
  for (std::size_t k = 0; k < moves.size(); ++k) {
    const Move& m = moves[k];
    // Forward to a car later in the order, back to an earlier one: Tab
    // stays among the cars that way.
    const std::vector<int> order = TabOrder(board);
    const auto from = std::find(order.begin(), order.end(), focused) - order.begin();
    const auto to = std::find(order.begin(), order.end(), m.blockId) - order.begin();
    for (auto i = from; i < to; ++i) script += "key tab\n";
    for (auto i = to; i < from; ++i) script += "key shift+tab\n";
    script += "frames 1\ndump focus" + std::to_string(k) + "\n";
    const std::string arrow = Arrow(board, m.blockId, m.cells > 0 ? 1 : -1);
    for (int c = 0; c < std::abs(m.cells); ++c) script += "key " + arrow + "\nwait 0.2\n";
    ASSERT_TRUE(board.MoveBlock(m.blockId, m.cells));
    focused = m.blockId;
    expectedFocus.push_back(m.blockId);
  }
  script += "wait 1.5\ndump result\nkey return\nwait 1.2\ndump next\nquit\n";
  Play(script);

  EXPECT_TRUE(FocusedPath(Dump("title")).ends_with("TitleView/easyBtn")) << FocusedPath(Dump("title"));
  EXPECT_EQ(GameValue(Dump("list"), "gameState"), 1);
  EXPECT_TRUE(FocusedPath(Dump("list")).ends_with("LevelSelectView/backBtn")) << FocusedPath(Dump("list"));
  EXPECT_TRUE(FocusedPath(Dump("item")).ends_with("/map1")) << FocusedPath(Dump("item"));
  const json start = Dump("board");
  EXPECT_EQ(GameValue(start, "gameState"), 2);
  EXPECT_EQ(GameValue(start, "selectedMapIndex"), 0);
  EXPECT_TRUE(FocusedPath(start).ends_with("BoardController/block0")) << FocusedPath(start);
  for (std::size_t k = 0; k < expectedFocus.size(); ++k) {
    EXPECT_TRUE(FocusedPath(Dump("focus" + std::to_string(k))).ends_with("/block" + std::to_string(expectedFocus[k])))
        << "move " << k << ": " << FocusedPath(Dump("focus" + std::to_string(k)));
  }

  // Every arrow pushed one cell, and the pushes of one car in a row count
  // as the one move a drag of that length is: the solver's count, so the
  // keys can earn three stars.
  const json result = Dump("result");
  ASSERT_TRUE(Active(result, "GameResultPopupDialog"));
  EXPECT_EQ(GameValue(result, "moveCnt"), static_cast<int>(moves.size()));
  EXPECT_EQ(LitStars(result, "GameResultPopupDialog/Stars"), 3);
  // The result's focus starts on Next; Return takes it to map 2.
  EXPECT_TRUE(FocusedPath(result).ends_with("GameResultPopupDialog/nextStageBtn")) << FocusedPath(result);
  const json next = Dump("next");
  EXPECT_EQ(GameValue(next, "gameState"), 2);
  EXPECT_EQ(GameValue(next, "selectedMapIndex"), 1);
  EXPECT_EQ(StoredJson("easy")[0], GameValue(result, "moveCnt"));
}

TEST_F(Keyboard, RefusedMovesUndoRestartAndHintHaveTheirKeys) {
  const int index = MapWithAClosedWay();
  ASSERT_GE(index, 0) << "an easy map with a closed way among the first eight";
  const Data::MapModel& map = level_.lstMapList_[static_cast<std::size_t>(index)];
  auto open = [&](const Data::Block& b, int cells) {
    Data::Block moved = b;
    moved.Move(cells);
    return map.IsAbleLocateBlock(moved);
  };
  // The first car in Tab order with a way closed (a car or the frame in
  // the next cell), and the main car's open way.
  const std::vector<int> order = TabOrder(map);
  const Data::Block& main = map.lstBlockList_.front();
  const Data::Block* closed = nullptr;
  int closedSign = 0;
  for (int id : order) {
    for (int sign : {1, -1}) {
      if (!closed && !open(map.lstBlockList_[static_cast<std::size_t>(id)], sign)) {
        closed = &map.lstBlockList_[static_cast<std::size_t>(id)];
        closedSign = sign;
      }
    }
  }
  ASSERT_NE(closed, nullptr);
  ASSERT_TRUE(open(main, 1) || open(main, -1));
  const std::string way = open(main, 1) ? "right" : "left";
  const auto mainAt = std::find(order.begin(), order.end(), main.id_) - order.begin();
  const auto closedAt = std::find(order.begin(), order.end(), closed->id_) - order.begin();
  auto tabs = [](std::ptrdiff_t from, std::ptrdiff_t to) {
    std::string keys;
    for (auto i = from; i < to; ++i) keys += "key tab\n";
    for (auto i = to; i < from; ++i) keys += "key shift+tab\n";
    return keys;
  };
  std::string script = EnterMap(index + 1);
  script += tabs(mainAt, closedAt) + "frames 1\ndump closedFocus\n";
  script += "key " + Arrow(map, closed->id_, closedSign) + "\nwait 0.3\ndump refused\n";
  script += tabs(closedAt, mainAt) + "frames 1\ndump focus\n";
  script += "key " + way + "\nwait 0.3\ndump moved\nkey backspace\nwait 0.3\ndump undone\n";
  script += "key " + way + "\nwait 0.3\nkey ctrl+z\nwait 0.3\ndump undone2\n";
  script += "key " + way + "\nwait 0.3\nkey r\nwait 0.5\ndump restarted\n";
  // The hint's interstitial first (its back key closes it), then the moves.
  script += "key h\nwait 0.5\nkey back\nwait 3\ndump hinted\nquit\n";
  Play(script);

  const json start = Dump("board");
  const std::string closedName = "BoardController/block" + std::to_string(closed->id_);
  EXPECT_TRUE(FocusedPath(Dump("closedFocus")).ends_with(closedName)) << FocusedPath(Dump("closedFocus"));
  // Into a blocked cell: no move, not counted, the car on its cell.
  const json refused = Dump("refused");
  EXPECT_EQ(GameValue(refused, "moveCnt"), 0);
  EXPECT_EQ(Object(refused, closedName).value("rect", json::array()), Object(start, closedName).value("rect", json::array()));
  EXPECT_TRUE(FocusedPath(Dump("focus")).ends_with("BoardController/block0")) << FocusedPath(Dump("focus"));
  const json moved = Dump("moved");
  EXPECT_EQ(GameValue(moved, "moveCnt"), 1);
  EXPECT_NEAR(BlockRect(moved, 0)[0].get<double>(), BlockRect(start, 0)[0].get<double>() + (way == "right" ? kGameCell : -kGameCell), 0.5);
  for (const char* name : {"undone", "undone2", "restarted"}) {
    const json d = Dump(name);
    EXPECT_EQ(GameValue(d, "moveCnt"), 0) << name;
    EXPECT_EQ(BlockRect(d, 0), BlockRect(start, 0)) << name;
  }
  // The hint plays the solver's moves on the board: they count.
  EXPECT_GT(GameValue(Dump("hinted"), "moveCnt"), 0);
}

}  // namespace
}  // namespace E2E
