// Tests of what a screen reader says of a car: its colour as drawn, its
// place counted from 1 (rows from the bottom), the room it has each way,
// and a move as it is made.
#include "board/car_speech.h"

#include <gtest/gtest.h>

#include <vector>

#include "board/map_play.h"

namespace {

TEST(CarSpeech, ACarIsNamedByItsColourItsPlaceAndItsRoom) {
  const struct {
    std::vector<int> map;
    int id;
    const char* said;
  } cases[] = {
      // Main car at (0, 2), car 1 along row 0 at columns 2-3, truck 2 up
      // column 3 over rows 1-3.
      {{2020, 2200, 3311}, 0, "Red car, row 3, columns 1 to 2, can move right 1, the exit is at the right end of its row"},
      {{2020, 2200, 3311}, 1, "Orange car, row 1, columns 3 to 4, can move right 2 or left 2"},
      {{2020, 2200, 3311}, 2, "Sky blue truck, column 4, rows 2 to 4, can move up 2"},
      // Boxed in: the main car against the wall and car 1.
      {{2020, 2220}, 0, "Red car, row 3, columns 1 to 2, cannot move, the exit is at the right end of its row"},
      // The sixth colour, then the first again.
      {{2020, 2000, 2010, 2030, 2040, 2050, 2421, 2441}, 6, "Grey car, column 5, rows 3 to 4, can move down 2"},
      {{2020, 2000, 2010, 2030, 2040, 2050, 2421, 2441}, 7, "Orange car, column 5, rows 5 to 6, cannot move"},
  };
  for (const auto& c : cases) {
    const Data::MapModel map = Data::MapFromPacked(c.map);
    MapPlay play;
    play.Reset(&map);
    const Data::Block* block = play.FindBlock(c.id);
    ASSERT_NE(block, nullptr) << c.said;
    EXPECT_EQ(CarSpeech::Describe(*block, play), c.said);
  }
}

TEST(CarSpeech, AMoveSaysTheCarTheWayAndTheCellsAndTheExit) {
  const Data::MapModel map = Data::MapFromPacked(std::vector<int>{2020, 2200, 3311});
  MapPlay play;
  play.Reset(&map);
  const Data::Block& main = *play.FindBlock(0);
  const Data::Block& truck = *play.FindBlock(2);
  EXPECT_EQ(CarSpeech::Move(main, 1, false, false), "Red car right 1");
  EXPECT_EQ(CarSpeech::Move(main, 4, false, true), "Red car right 4, out through the exit");
  EXPECT_EQ(CarSpeech::Move(main, -1, true, false), "Undo, red car left 1");
  EXPECT_EQ(CarSpeech::Move(truck, 2, false, true), "Sky blue truck up 2");
  EXPECT_EQ(CarSpeech::Move(truck, -2, false, false), "Sky blue truck down 2");
}

}  // namespace
