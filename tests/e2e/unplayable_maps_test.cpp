// End-to-end: level files holding maps that verify refuses (a main car off
// the exit's row, one already at the exit, overlapping cars, a minimum of
// -5 or 2147483647). The game leaves each out with one line naming the
// file, the map and why, and lists and plays the rest under their own
// numbers; a file with no map left is a level without maps.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "tests/e2e/e2e_support.h"

namespace E2E {
namespace {

class UnplayableMaps : public GameTest {
 protected:
  // The shipped assets, with these level files instead.
  void UseLevels(const std::string& easy, const std::string& random) {
    namespace fs = std::filesystem;
    const fs::path assets = dir_ / "assets";
    fs::copy(std::string(GRIDLOCK_SOURCE_DIR) + "/assets", assets, fs::copy_options::recursive);
    std::ofstream(assets / "levels" / "easy_level.json", std::ios::trunc) << easy;
    std::ofstream(assets / "levels" / "random_level.json", std::ios::trunc) << random;
    extraArgs_ = " --assets " + TestSupport::Quoted(assets.string());
  }
};

TEST_F(UnplayableMaps, EachIsLeftOutWithOneLineAndTheRestAreListed) {
  UseLevels(R"([{"level": 2, "map": [2030, 3211]},
                {"level": 3, "map": [2020, 3211, 2250]},
                {"level": 1, "map": [2420]},
                {"level": 2, "map": [2020, 2111, 3211]},
                {"level": -5, "map": [2120, 3311]},
                {"level": 2147483647, "map": [2120, 3311]},
                {"level": 2, "map": [2120, 3311]}])",
            R"([{"level": 0, "map": [2020, 3211]}])");
  logLevel_ = "error";
  const auto run = Play(EnterEasyList() + "dump list\nquit\n");
  const json list = Dump("list");
  // Two maps are left, each under its number in the file; the numbers of
  // the maps left out are not listed.
  EXPECT_EQ(ItemDesc(list, 2), "-- / 3");
  EXPECT_EQ(ItemDesc(list, 7), "-- / 2");
  for (int number : {1, 3, 4, 5, 6, 8}) EXPECT_EQ(ItemIndex(list, number), -1) << number;
  std::vector<std::string> lines;
  std::istringstream err(run.err);
  // The game's log lines (a sanitizer build adds a table of its own).
  for (std::string line; std::getline(err, line);) {
    if (line.starts_with("[")) lines.push_back(line);
  }
  const std::string out = "; the map is left out";
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "[error] LevelFile: easy_level map 0: the main block is on row 3, not on the exit's row 2" + out,
                       "[error] LevelFile: easy_level map 2: the main block is already at the exit" + out,
                       "[error] LevelFile: easy_level map 3 block 1: overlaps block 0" + out,
                       "[error] LevelFile: easy_level map 4: the minimum -5 is not from 1 to 999" + out,
                       "[error] LevelFile: easy_level map 5: the minimum 2147483647 is not from 1 to 999" + out,
                       "[error] LevelFile: random_level map 0: the minimum 0 is not from 1 to 999" + out,
                       "[error] LevelFile: random_level: no map can be played",
                   }));
}

}  // namespace
}  // namespace E2E
