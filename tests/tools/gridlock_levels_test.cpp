// The command-line tool on bad input: each case gives its one line and its
// exit code, and nothing crashes, hangs or claims success.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/run_command.h"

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

// render draws only what the game would load: the same checks, the same
// words as solve, and no picture.
TEST_F(GridlockLevels, RenderRefusesMapsTheGameLeavesOut) {
  struct Case {
    std::string map;
    int exitCode;
    std::string line;
  };
  const Case cases[] = {
      {R"({"level": 2, "map": [2030, 3211]})", 1,
       "f.json map 0: cannot be played (the main block is on row 3, not on the exit's row 2)\n"},
      {R"({"level": 1, "map": [2420]})", 1, "f.json map 0: cannot be played (the main block is already at the exit)\n"},
      {R"({"level": 2, "map": [2020, 2111]})", 1, "f.json map 0: cannot be played (block 1: overlaps block 0)\n"},
      {R"({"level": 2, "map": [2020, 3241]})", 1, "f.json map 0: cannot be played (block 1: 3241 leaves the board)\n"},
      {R"({"level": -5, "map": [2020, 3211]})", 1,
       "f.json map 0: cannot be played (the minimum -5 is not from 1 to 999)\n"},
      {R"({"level": 0, "map": [2020, 3211]})", 1,
       "f.json map 0: cannot be played (the minimum 0 is not from 1 to 999)\n"},
      {R"({"level": 2, "map": [2020, 3211]})", 0, "map 0: 2 blocks drawn to "},
  };
  for (const Case& c : cases) {
    const fs::path png = folder_ / "map.png";
    fs::remove(png);
    std::string file = Write("f.json", "[" + c.map + "]");
    ToolRun run = Tool("render " + file + " --index 0 --size 64 --out " + png.string());
    EXPECT_EQ(run.exitCode, c.exitCode) << c.map;
    EXPECT_EQ(run.out.substr(0, c.line.size()), c.line) << c.map;
    if (c.exitCode != 0) {
      EXPECT_EQ(run.out, c.line) << c.map;
    }
    EXPECT_EQ(fs::exists(png), c.exitCode == 0) << c.map;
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

// With the whole default budget (hours of search) the output folder is
// made and tried first: a folder that cannot be used ends the run at once.
TEST_F(GridlockLevels, GenerateChecksItsOutputFolderBeforeTheSearch) {
  const std::string file = Write("plain_file", "x");
  struct Case {
    std::string out;
    std::string line;
  };
  const Case cases[] = {
      {file + "/levels", "generate: cannot create " + file + "/levels: Not a directory\n"},
      {file, "generate: cannot create " + file + ": Not a directory\n"},
      {"/proc/self", "generate: cannot write into /proc/self\n"},
  };
  for (const Case& c : cases) {
    ToolRun run = Tool("generate --seed 1 --out " + c.out);
    EXPECT_EQ(run.exitCode, 1) << c.out;
    EXPECT_EQ(run.out, c.line) << c.out;
  }
  // A folder that can be made is made before the search, and left empty
  // of the probe.
  ToolRun made = Tool("generate --seed 3 --out " + (folder_ / "new" / "levels").string() +
                      " --layouts 4 --climbs 1 --climb-steps 2 --threads 2");
  EXPECT_EQ(made.exitCode, 0) << made.out;
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder_ / "new" / "levels")) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"easy_level.json", "hard_level.json", "normal_level.json",
                                             "random_level.json"}));
}

TEST_F(GridlockLevels, DailyWritesThePoolOnlyWhenEveryDayHasItsMap) {
  fs::create_directories(folder_ / "packs");
  for (const char* name : {"easy_level.json", "normal_level.json", "hard_level.json", "random_level.json"}) {
    std::ofstream(folder_ / "packs" / name) << R"([{"level": 3, "map": [2020, 2321, 2310, 2240]}])";
  }
  const std::string packs = (folder_ / "packs").string();
  const std::string pool = (folder_ / "daily_pool.json").string();
  const std::string budget = " --layouts 200 --climbs 0 --threads 2";

  // Monday and Tuesday need no climbs; Wednesday's band starts where only
  // climbs reach.
  ToolRun run = Tool("daily --seed 3 --packs " + packs + " --out " + pool + " --days 3" + budget);
  EXPECT_EQ(run.exitCode, 1) << run.out;
  EXPECT_NE(run.out.find("daily: only 2 of 3 days filled: no map left of 12 to 14 moves for 2026-12-23"),
            std::string::npos)
      << run.out;
  EXPECT_FALSE(fs::exists(pool));

  run = Tool("daily --seed 3 --packs " + packs + " --out " + pool + " --days 2" + budget);
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("daily_pool.json: 2 maps, 2026-12-21 to 2026-12-22"), std::string::npos) << run.out;
  std::ifstream in(pool);
  const nlohmann::json maps = nlohmann::json::parse(in);
  ASSERT_EQ(maps.size(), 2u);
  EXPECT_GE(maps[0]["level"], 6);
  EXPECT_LE(maps[0]["level"], 8);
  EXPECT_GE(maps[1]["level"], 9);
  EXPECT_LE(maps[1]["level"], 11);

  run = Tool("daily --seed 3 --packs " + (folder_ / "nowhere").string() + " --out " + pool + budget);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_NE(run.out.find("daily: "), std::string::npos) << run.out;
}

TEST_F(GridlockLevels, GenerateCapsItsThreads) {
  ToolRun run = Tool("generate --seed 3 --out " + (folder_ / "out").string() +
                 " --layouts 4 --climbs 1 --climb-steps 2 --shape-layouts 4 --shape-climbs 1 "
                 "--shape-walk-steps 2 --threads 100000");
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("generated in"), std::string::npos) << run.out;
  EXPECT_TRUE(fs::exists(folder_ / "out" / "hard_level.json"));
}

// verify's result on stdout, as lines or one JSON object; a file it cannot
// read is a line on stderr; a pipe gets no progress line.
TEST_F(GridlockLevels, VerifyGivesItsResultOnStdoutAndErrorsOnStderr) {
  const std::string good = Write("good.json", R"([{"level": 2, "map": [2020, 3211]}])");
  const std::string bad = Write("bad.json", R"([{"level": 5, "map": [2020, 3311]}])");
  const std::string missing = (folder_ / "missing.json").string();
  const std::string tool = TestSupport::Quoted(GRIDLOCK_LEVELS_TOOL);

  const auto lines = TestSupport::RunCommand(tool + " verify " + good + " " + bad + " " + missing, folder_);
  EXPECT_EQ(lines.status, 1);
  EXPECT_EQ(lines.out, "good.json: 1 maps ok\nbad.json map 0: level 5 but the minimum is 2\n");
  EXPECT_EQ(lines.err, missing + ": cannot be read\n");

  const auto json = TestSupport::RunCommand(tool + " verify --json " + good + " " + bad + " " + missing, folder_);
  EXPECT_EQ(json.status, 1);
  EXPECT_EQ(json.err, missing + ": cannot be read\n");
  const nlohmann::json result = nlohmann::json::parse(json.out);
  EXPECT_EQ(result["ok"], false);
  EXPECT_EQ(result["faults"], 1);
  EXPECT_EQ(result["unreadable"], 1);
  ASSERT_EQ(result["files"].size(), 3u);
  EXPECT_EQ(result["files"][0], nlohmann::json::parse(
                                    R"({"file": "good.json", "maps": 1, "parsed": true, "faults": []})"));
  EXPECT_EQ(result["files"][1]["faults"][0], "bad.json map 0: level 5 but the minimum is 2");
  EXPECT_EQ(result["files"][2], nlohmann::json({{"file", missing}, {"error", "cannot be read"}}));

  const auto sound = TestSupport::RunCommand(tool + " verify --json " + good, folder_);
  EXPECT_EQ(sound.status, 0);
  EXPECT_TRUE(sound.err.empty()) << sound.err;
  EXPECT_EQ(nlohmann::json::parse(sound.out)["ok"], true);
}

}  // namespace
