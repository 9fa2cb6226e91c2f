// The command-line tool on bad input: each case gives its one line and its
// exit code, and nothing crashes, hangs or claims success.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

namespace fs = std::filesystem;

struct ToolRun {
  int exitCode = -1;
  std::string out;  // stdout and stderr together
};

class GridlockLevels : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("gridlock_levels_test_" + std::to_string(getpid()) + "_" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Write(const std::string& name, const std::string& text) {
    fs::path path = folder_ / name;
    std::ofstream(path) << text;
    return path.string();
  }

  ToolRun Tool(const std::string& arguments) {
    fs::path output = folder_ / "output.txt";
    std::string command = std::string(GRIDLOCK_LEVELS_TOOL) + " " + arguments + " > " +
                          output.string() + " 2>&1";
    int status = std::system(command.c_str());
    ToolRun run;
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(output);
    std::ostringstream text;
    text << in.rdbuf();
    run.out = text.str();
    return run;
  }

  fs::path folder_;
};

TEST_F(GridlockLevels, SolveRefusesMapsItCannotPlay) {
  std::string sixteenOneCellBlocks = "2020";
  for (int i = 0; i < 15; ++i) {
    int x = i % 6, y = i / 6 == 0 ? 0 : (i / 6 == 1 ? 1 : 3);
    sixteenOneCellBlocks += ", " + std::to_string(1000 + x * 100 + y * 10);
  }
  std::string crowded = "2020";
  for (int i = 0; i < 21; ++i) crowded += ", 2001";
  struct Case {
    std::string map;
    const char* line;
  };
  const Case cases[] = {
      {sixteenOneCellBlocks, "f.json map 0: cannot be played (block 1: 1000 is shorter than two cells)\n"},
      {"2021, 3311", "f.json map 0: cannot be played (the main block is not a horizontal car)\n"},
      {"2520, 2011", "f.json map 0: cannot be played (block 0: 2520 leaves the board)\n"},
      {"2020, -3211", "f.json map 0: cannot be played (block 1: -3211 is negative)\n"},
      {"-2020, 3211", "f.json map 0: cannot be played (block 0: -2020 is negative)\n"},
      {"", "f.json map 0: cannot be played (no blocks)\n"},
      {"2020, 2212", "f.json map 0: cannot be played (block 1: 2212 has orientation 2)\n"},
      {crowded, "f.json map 0: cannot be played (block 2: overlaps block 1)\n"},
  };
  for (const Case& c : cases) {
    std::string file = Write("f.json", "[{\"level\": 2, \"map\": [" + c.map + "]}]");
    ToolRun run = Tool("solve " + file);
    EXPECT_EQ(run.exitCode, 1) << c.map;
    EXPECT_EQ(run.out, c.line) << c.map;
  }
}

TEST_F(GridlockLevels, SolvePlaysTheSoundMapsAndNamesTheOthers) {
  std::string file = Write("f.json", R"([{"level": 2, "map": [2020, 3211]},
                                         {"level": 2, "map": [2021, 3311]},
                                         {"level": 2, "map": [2020, 3401, 3431]}])");
  ToolRun run = Tool("solve " + file);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("map 0: 1 moves in "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("f.json map 1: cannot be played (the main block is not a horizontal car)\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("map 2: not solvable"), std::string::npos) << run.out;
  ToolRun sound = Tool("solve --index 0 " + file);
  EXPECT_EQ(sound.exitCode, 0) << sound.out;
}

TEST_F(GridlockLevels, GenerateCapsItsThreads) {
  ToolRun run = Tool("generate --seed 3 --out " + (folder_ / "out").string() +
                 " --layouts 4 --climbs 1 --climb-steps 2 --shape-layouts 4 --shape-climbs 1 "
                 "--shape-walk-steps 2 --threads 100000");
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("generated in"), std::string::npos) << run.out;
  EXPECT_TRUE(fs::exists(folder_ / "out" / "hard_level.json"));
}

}  // namespace
