// Every car of every shipped map and of the daily pool is reached by the
// focus keys alone, with no car moved: Tab and Shift+Tab walk the board in
// reading order between the header and the controls, and an arrow across a
// car's axis goes to the nearest car that way and never off the board. The
// maps go one after another onto the game screen's own board.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/level_file.h"
#include "tests/game/game_fixture.h"
#include "ui/ui_focus.h"

namespace {

using Engine::Key;
using GameTest::GameFixture;

Data::LevelData LoadShipped(const std::string& name) {
  std::ifstream in(std::filesystem::path(GRIDLOCK_SOURCE_DIR) / "assets" / "levels" / (name + ".json"),
                   std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  Data::LevelData level(0);
  EXPECT_TRUE(GameData::LoadLevelText(name, text.str(), level)) << name;
  return level;
}

bool Vertical(const Data::Block& b) { return b.type_ == Data::Block::Type::Vertical; }

// Reading order of the cars: the top row first (a car is read at its
// top-left cell), then left to right.
std::vector<int> ReadingOrder(const Data::MapModel& map) {
  std::vector<const Data::Block*> cars;
  for (const Data::Block& b : map.lstBlockList_) cars.push_back(&b);
  std::stable_sort(cars.begin(), cars.end(), [](const Data::Block* a, const Data::Block* b) {
    return a->top() != b->top() ? a->top() > b->top() : a->x() < b->x();
  });
  std::vector<int> ids;
  for (const Data::Block* b : cars) ids.push_back(b->id_);
  return ids;
}

// How many cells lie between two cars going `dx, dy` from `a`, when `b` is
// in line with `a` that way (their rows or columns overlap across the way)
// and wholly beyond it; -1 otherwise.
int InLineGap(const Data::Block& a, const Data::Block& b, int dx, int dy) {
  const int ax1 = a.x() + a.width(), ay1 = a.y() + a.height();
  const int bx1 = b.x() + b.width(), by1 = b.y() + b.height();
  if (dx != 0) {
    if (b.y() >= ay1 || a.y() >= by1) return -1;
    const int gap = dx > 0 ? b.x() - ax1 : a.x() - bx1;
    return gap >= 0 ? gap : -1;
  }
  if (b.x() >= ax1 || a.x() >= bx1) return -1;
  const int gap = dy > 0 ? b.y() - ay1 : a.y() - by1;
  return gap >= 0 ? gap : -1;
}

class BoardFocus : public GameFixture {
 protected:
  void SetUp() override {
    Start();
    OpenMap("easyBtn", 0);
    focus = UI::UIFocus::Of(*scene);
    board = BoardController::gs_inst.Get();
    ASSERT_NE(focus, nullptr);
    ASSERT_NE(board, nullptr);
    header = Find("shareCodeBtn")->GetComponent<UI::UIFocusable>();
    ASSERT_NE(header, nullptr);
    // The first key only shows the ring.
    focus->HandleKey(Key::Tab);
    ASSERT_TRUE(focus->RingShown());
  }

  // The car the focus is on, -1 for another control.
  int FocusedCar() const {
    const UI::UIFocusable* f = focus->Focused();
    if (!f) return -1;
    const BlockItem* item = f->Object().GetComponent<BlockItem>();
    return item && item->blockData_ ? item->blockData_->id_ : -1;
  }
  void FocusCar(int id) {
    BlockItem* item = Item(id);
    ASSERT_NE(item, nullptr);
    focus->SetFocus(item->Object().GetComponent<UI::UIFocusable>());
  }

  // One map on the board; a failure names the map.
  void CheckMap(const Data::MapModel& map, const std::string& name) {
    SCOPED_TRACE(name);
    board->InitBoardController(&map);
    Frames();  // the last map's cars go
    const std::vector<int> order = ReadingOrder(map);
    const Data::MapModel& shown = *board->play_.mapModel_;

    // From the header, Tab walks every car in reading order, then the
    // controls under the board; Shift+Tab from there walks them back.
    focus->SetFocus(header);
    std::vector<int> forward;
    for (std::size_t i = 0; i < order.size(); ++i) {
      focus->HandleKey(Key::Tab);
      forward.push_back(FocusedCar());
    }
    EXPECT_EQ(forward, order);
    focus->HandleKey(Key::Tab);
    EXPECT_EQ(FocusedCar(), -1) << "after the last car come the controls";
    std::vector<int> back;
    for (std::size_t i = 0; i < order.size(); ++i) {
      focus->HandleKey(Key::BackTab);
      back.insert(back.begin(), FocusedCar());
    }
    EXPECT_EQ(back, order);
    focus->HandleKey(Key::BackTab);
    EXPECT_EQ(focus->Focused(), header) << "before the first car comes the header";

    // An arrow across a car's axis: to a car that way, the nearest of the
    // cars in line when there is one; with none that way the focus stays.
    for (const Data::Block& car : shown.lstBlockList_) {
      const std::vector<std::pair<Key, std::pair<int, int>>> across =
          Vertical(car) ? std::vector<std::pair<Key, std::pair<int, int>>>{{Key::Left, {-1, 0}}, {Key::Right, {1, 0}}}
                        : std::vector<std::pair<Key, std::pair<int, int>>>{{Key::Up, {0, 1}}, {Key::Down, {0, -1}}};
      for (const auto& [key, way] : across) {
        const auto [dx, dy] = way;
        FocusCar(car.id_);
        focus->HandleKey(key);
        const int to = FocusedCar();
        ASSERT_NE(to, -1) << "car " << car.id_ << ": the arrow left the board";
        int nearest = -1;
        bool anyThatWay = false;
        for (const Data::Block& other : shown.lstBlockList_) {
          if (other.id_ == car.id_) continue;
          const double along = dx * (other.x() + other.width() / 2.0 - car.x() - car.width() / 2.0) +
                               dy * (other.y() + other.height() / 2.0 - car.y() - car.height() / 2.0);
          if (along > 0) anyThatWay = true;
          const int gap = InLineGap(car, other, dx, dy);
          if (gap >= 0 && (nearest < 0 || gap < nearest)) nearest = gap;
        }
        if (!anyThatWay) {
          EXPECT_EQ(to, car.id_) << "car " << car.id_ << ": nothing lies that way";
          continue;
        }
        EXPECT_NE(to, car.id_) << "car " << car.id_ << ": a car lies that way";
        if (nearest >= 0) {
          const auto landed = std::find_if(shown.begin(), shown.end(), [to](const Data::Block& b) { return b.id_ == to; });
          ASSERT_NE(landed, shown.end());
          EXPECT_EQ(InLineGap(car, *landed, dx, dy), nearest) << "car " << car.id_ << " to car " << to;
        }
      }
    }
    // Not one move on the way.
    EXPECT_EQ(board->play_.moveCnt_, 0);
    for (std::size_t i = 0; i < map.lstBlockList_.size(); ++i) {
      EXPECT_EQ(shown.lstBlockList_[i].x(), map.lstBlockList_[i].x());
      EXPECT_EQ(shown.lstBlockList_[i].y(), map.lstBlockList_[i].y());
    }
  }

  UI::UIFocus* focus = nullptr;
  BoardController* board = nullptr;
  UI::UIFocusable* header = nullptr;
};

// A file's maps from `first`, at most kChunk of them: one test each, so
// that ctest runs them side by side.
struct Chunk {
  const char* file;
  std::size_t first;
};
constexpr std::size_t kChunk = 500;

class BoardFocusMaps : public BoardFocus, public ::testing::WithParamInterface<Chunk> {};

TEST_P(BoardFocusMaps, EveryCarIsReachedByTheFocusKeysAloneAndNoArrowLeavesTheBoard) {
  const Chunk chunk = GetParam();
  const Data::LevelData level = LoadShipped(chunk.file);
  ASSERT_GT(level.lstMapList_.size(), chunk.first) << chunk.file;
  const std::size_t end = std::min(level.lstMapList_.size(), chunk.first + kChunk);
  for (std::size_t i = chunk.first; i < end; ++i) {
    CheckMap(level.lstMapList_[i], std::string(chunk.file) + " map " + std::to_string(i + 1));
    if (HasFatalFailure()) return;
  }
}

// Every map of the four packs (500, 500, 500, 1,000) and of the daily pool
// (1,827 days); ShippedLevels and the pool's own tests hold those counts.
INSTANTIATE_TEST_SUITE_P(Shipped, BoardFocusMaps,
                         ::testing::Values(Chunk{"easy_level", 0}, Chunk{"normal_level", 0}, Chunk{"hard_level", 0},
                                           Chunk{"random_level", 0}, Chunk{"random_level", 500},
                                           Chunk{"daily_pool", 0}, Chunk{"daily_pool", 500},
                                           Chunk{"daily_pool", 1000}, Chunk{"daily_pool", 1500}),
                         [](const ::testing::TestParamInfo<Chunk>& param) {
                           return std::string(param.param.file) + "_from_" + std::to_string(param.param.first + 1);
                         });

}  // namespace
