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

// What one run of the tool left behind, as Tool() fills it in. exitCode stays at -1, which no
// normal exit gives, when there is no exit status to report.
struct ToolRun {
  int exitCode = -1;
  std::string out;  // stdout and stderr together
};

// Gives each test a scratch folder of its own: input files go in through Write(), the tool runs
// through Tool(), and the folder goes when the test ends, also after a failed ASSERT.
class GridlockLevels : public testing::Test {
 protected:
  // The process id and the test's name are both part of the folder's name, so tests that run at
  // the same time in separate processes do not share files.
  void SetUp() override {
    folder_ = fs::temp_directory_path() /
              ("gridlock_levels_test_" + std::to_string(getpid()) + "_" +
               testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // Returns the full path, ready for a command line. The stream is a temporary that is closed at
  // the end of its statement, so the text is on disk before the tool starts. A second call with
  // the same name replaces the file, which the loops over cases rely on.
  std::string Write(const std::string& name, const std::string& text) {
    fs::path path = folder_ / name;
    std::ofstream(path) << text;
    return path.string();
  }

  // Runs the tool through the shell and waits for it. The arguments are pasted in as they are, so
  // a path with a space or a shell character would have to be quoted by the caller. output.txt is
  // truncated by each run and holds the last one alone.
  ToolRun Tool(const std::string& arguments) {
    fs::path output = folder_ / "output.txt";
    // The order matters: stdout goes to the file first, then stderr joins it. The other way round,
    // stderr would go to the test's own stdout and be missing from run.out.
    std::string command = std::string(GRIDLOCK_LEVELS_TOOL) + " " + arguments + " > " +
                          output.string() + " 2>&1";
    int status = std::system(command.c_str());
    ToolRun run;
    // system() returns a wait status, not an exit code. The exit code is in it only after a normal
    // exit, hence the check before WEXITSTATUS.
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    std::ifstream in(output);
    std::ostringstream text;
    text << in.rdbuf();
    run.out = text.str();
    return run;
  }

  fs::path folder_;
};

// A block is written as length, column, row and orientation, one decimal digit each, columns and
// rows from 0. 3211 is 3 cells long, starts at column 2, row 1, and is vertical (1), so it covers
// rows 1 to 3. Block 0 is the main block.
TEST_F(GridlockLevels, SolveRefusesMapsItCannotPlay) {
  std::string sixteenOneCellBlocks = "2020";
  for (int i = 0; i < 15; ++i) {
    // Fills row 0 with i 0 to 5, row 1 with 6 to 11 and row 3 with 12 to 14. Row 2 is skipped
    // because 2020 stands there, so no blocks overlap and their length is what is wrong with them.
    // All fifteen are too short, yet the expected line names just the first.
    int x = i % 6, y = i / 6 == 0 ? 0 : (i / 6 == 1 ? 1 : 3);
    sixteenOneCellBlocks += ", " + std::to_string(1000 + x * 100 + y * 10);
  }
  std::string crowded = "2020";
  // 2001 covers rows 0 and 1 of column 0, directly above the main block. The first copy therefore
  // fits, and the overlap is found at the second copy, block 2, against block 1.
  for (int i = 0; i < 21; ++i) crowded += ", 2001";
  struct Case {
    std::string map;
    const char* line;
  };
  // Each line names the first thing wrong with its map. In "2520, 2011" the main block starts at
  // column 5 and is 2 cells long, so it would need column 6 on a board whose last column is 5.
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
    // The map's text is pasted between the brackets, so the empty string becomes an empty list,
    // which is valid JSON with no blocks.
    std::string file = Write("f.json", "[{\"level\": 2, \"map\": [" + c.map + "]}]");
    ToolRun run = Tool("solve " + file);
    EXPECT_EQ(run.exitCode, 1) << c.map;
    // The whole output is compared, so a second line, or a sanitizer's report on stderr, fails the
    // case too.
    EXPECT_EQ(run.out, c.line) << c.map;
  }
}

// render draws only what the game would load: the same checks, the same
// words as solve, and no picture.
TEST_F(GridlockLevels, RenderRefusesMapsTheGameLeavesOut) {
  // Here map holds the whole JSON object and not just the blocks, because some cases are refused
  // for their level.
  struct Case {
    std::string map;
    int exitCode;
    std::string line;
  };
  // Block 2111 covers rows 1 and 2 of column 1, and 2020 covers columns 0 and 1 of row 2, so they
  // meet at column 1, row 2. 3241 would need rows 4 to 6. 2420 already covers columns 4 and 5, the
  // end of the exit's row.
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
    // The cases share one picture path. Without this, a picture left by one case could be taken
    // for the next one's.
    fs::remove(png);
    std::string file = Write("f.json", "[" + c.map + "]");
    ToolRun run = Tool("render " + file + " --index 0 --size 64 --out " + png.string());
    EXPECT_EQ(run.exitCode, c.exitCode) << c.map;
    // Compared as a prefix, because the line of a successful run goes on after "drawn to ".
    // Refusals have a fixed text and are compared whole below.
    EXPECT_EQ(run.out.substr(0, c.line.size()), c.line) << c.map;
    if (c.exitCode != 0) {
      EXPECT_EQ(run.out, c.line) << c.map;
    }
    // Checks both directions: a refused map leaves no picture, and a drawn one does.
    EXPECT_EQ(fs::exists(png), c.exitCode == 0) << c.map;
  }
}

// The third map fills column 4 with two vertical blocks of 3 cells, rows 0 to 2 and 3 to 5.
// Neither can move, so the main block never gets past column 3. One bad map does not stop the
// others from being reported.
TEST_F(GridlockLevels, SolvePlaysTheSoundMapsAndNamesTheOthers) {
  std::string file = Write("f.json", R"([{"level": 2, "map": [2020, 3211]},
                                         {"level": 2, "map": [2021, 3311]},
                                         {"level": 2, "map": [2020, 3401, 3431]}])");
  ToolRun run = Tool("solve " + file);
  EXPECT_EQ(run.exitCode, 1);
  // solve counts one move fewer than the level: this map's minimum is 2 in verify's output, and
  // solve prints 1. Keep the two counts apart when changing an expectation.
  EXPECT_NE(run.out.find("map 0: 1 moves in "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("f.json map 1: cannot be played (the main block is not a horizontal car)\n"),
            std::string::npos)
      << run.out;
  EXPECT_NE(run.out.find("map 2: not solvable"), std::string::npos) << run.out;
  // The exit code covers just the maps asked for. The same file that gave 1 gives 0 once --index
  // picks its solvable map.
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
  // The first two fail while the folder is being made, as a plain file stands in the path or at
  // its end. /proc/self already exists as a folder but takes no new files, so it gets past that
  // step and fails on the trial write.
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
  // The exact list of names shows that nothing else, such as the file used to try the folder, is
  // left behind. It is sorted because a directory is read in no fixed order.
  for (const auto& entry : fs::directory_iterator(folder_ / "new" / "levels")) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"easy_level.json", "hard_level.json", "normal_level.json",
                                             "random_level.json"}));
}

// The days have bands of minimums that rise by three: 6 to 8, 9 to 11, then 12 to 14. The small
// budget without climbs fills the first two and not the third, so --days 3 must fail and --days 2
// must succeed with the same seed.
TEST_F(GridlockLevels, DailyWritesThePoolOnlyWhenEveryDayHasItsMap) {
  fs::create_directories(folder_ / "packs");
  // All four packs hold the same sound map, enough for daily to read them. Its minimum is 3: slide
  // 2240 left, slide 2321 down, then drive the main block out.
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
  // Two days were filled, but a partial pool must not be written. This has to be checked before
  // the next run, which writes to the same path.
  EXPECT_FALSE(fs::exists(pool));

  run = Tool("daily --seed 3 --packs " + packs + " --out " + pool + " --days 2" + budget);
  // ASSERT rather than EXPECT, since everything below reads the pool that this run writes.
  ASSERT_EQ(run.exitCode, 0) << run.out;
  EXPECT_NE(run.out.find("daily_pool.json: 2 maps, 2026-12-21 to 2026-12-22"), std::string::npos) << run.out;
  std::ifstream in(pool);
  const nlohmann::json maps = nlohmann::json::parse(in);
  ASSERT_EQ(maps.size(), 2u);
  // The maps stand in the order of their days, so index 0 must lie in the first day's band and
  // index 1 in the second's.
  EXPECT_GE(maps[0]["level"], 6);
  EXPECT_LE(maps[0]["level"], 8);
  EXPECT_GE(maps[1]["level"], 9);
  EXPECT_LE(maps[1]["level"], 11);

  // A folder of packs without one of its files names that file; an --out
  // that cannot be written is found before the search.
  const std::string nowhere = (folder_ / "nowhere").string();
  fs::create_directories(folder_ / "three");
  // Copies every pack but hard_level.json, so that the error has to name exactly that file.
  for (const char* name : {"easy_level.json", "normal_level.json", "random_level.json"}) {
    fs::copy_file(folder_ / "packs" / name, folder_ / "three" / name);
  }
  const std::string three = (folder_ / "three").string();
  const std::string file = Write("plain_file", "x");
  struct Case {
    std::string arguments;
    std::string line;
  };
  // In the first case all the packs are missing and the first one looked for is named. In the last
  // one the message names the parent of the --out file, since that is the folder that cannot be
  // made.
  const Case cases[] = {
      {"--packs " + nowhere + " --out " + pool,
       "daily: " + nowhere + "/easy_level.json: cannot be read: no such file\n"},
      {"--packs " + three + " --out " + pool,
       "daily: " + three + "/hard_level.json: cannot be read: no such file\n"},
      {"--packs " + packs + " --out " + packs, "daily: cannot write " + packs + ": a folder\n"},
      {"--packs " + packs + " --out " + file + "/pool.json",
       "daily: cannot create " + file + ": Not a directory\n"},
  };
  for (const Case& c : cases) {
    // The whole default budget: only a check before the search ends it at once.
    run = Tool("daily --seed 3 " + c.arguments);
    EXPECT_EQ(run.exitCode, 1) << c.arguments;
    EXPECT_EQ(run.out, c.line) << c.arguments;
  }
  // A folder that can be made for --out is made first.
  run = Tool("daily --seed 3 --packs " + packs + " --out " + (folder_ / "new" / "pool.json").string() +
             " --days 1" + budget);
  EXPECT_EQ(run.exitCode, 0) << run.out;
  EXPECT_TRUE(fs::is_regular_file(folder_ / "new" / "pool.json"));
}

// A huge thread count is not an error: the run ends normally and writes its levels. The other
// options keep the search tiny, so the test's time does not depend on it.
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
  // In both maps a truck starts on rows 1 to 3 and blocks row 2, and the minimum is 2: move it
  // down to rows 3 to 5, then drive out. The level 5 in bad.json is therefore the fault.
  const std::string good = Write("good.json", R"([{"level": 2, "map": [2020, 3211]}])");
  const std::string bad = Write("bad.json", R"([{"level": 5, "map": [2020, 3311]}])");
  const std::string missing = (folder_ / "missing.json").string();
  const std::string tool = TestSupport::Quoted(GRIDLOCK_LEVELS_TOOL);

  // RunCommand keeps stdout and stderr apart, which Tool() does not, and this test is about which
  // of them a line goes to.
  const auto lines = TestSupport::RunCommand(tool + " verify " + good + " " + bad + " " + missing, folder_);
  EXPECT_EQ(lines.status, 1);
  // A file with a fault gets its fault lines and no "maps ok" line. Files are named without their
  // folder here, while an unreadable one is named by its full path.
  EXPECT_EQ(lines.out, "good.json: 1 maps ok\nbad.json map 0: level 5 but the minimum is 2\n");
  EXPECT_EQ(lines.err, missing + ": cannot be read: no such file\n");

  const auto json = TestSupport::RunCommand(tool + " verify --json " + good + " " + bad + " " + missing, folder_);
  EXPECT_EQ(json.status, 1);
  EXPECT_EQ(json.err, missing + ": cannot be read: no such file\n");
  const nlohmann::json result = nlohmann::json::parse(json.out);
  EXPECT_EQ(result["ok"], false);
  // At the top level faults is a number, while in each file's entry it is a list of lines. An
  // unreadable file counts under unreadable and not as a fault.
  EXPECT_EQ(result["faults"], 1);
  EXPECT_EQ(result["unreadable"], 1);
  ASSERT_EQ(result["files"].size(), 3u);
  // The map's walk time: the expected random slides to a clear way.
  EXPECT_EQ(result["files"][0],
            nlohmann::json::parse(R"({"file": "good.json", "maps": 1, "parsed": true, "faults": [],)"
                                  R"( "measures": [{"index": 0, "minimum": 2, "walk": 3.0}]})"));
  EXPECT_EQ(result["files"][1]["faults"][0], "bad.json map 0: level 5 but the minimum is 2");
  // The unreadable file keeps its place in the list, with an error in place of the map fields,
  // although stderr names it as well.
  EXPECT_EQ(result["files"][2], nlohmann::json({{"file", missing}, {"error", "cannot be read: no such file"}}));

  const auto each = TestSupport::RunCommand(tool + " verify --each " + good, folder_);
  EXPECT_EQ(each.status, 0);
  // The walk time can be worked out by hand. Until the truck has left row 2 nothing else can move,
  // and it has four positions. Each slide goes to one of the other three, one of which clears the
  // way, so the chance is 1/3 a slide and 3.0 slides are expected.
  EXPECT_EQ(each.out, "good.json map 0: minimum 2, walk time 3.0\ngood.json: 1 maps ok\n");

  const auto sound = TestSupport::RunCommand(tool + " verify --json " + good, folder_);
  EXPECT_EQ(sound.status, 0);
  EXPECT_TRUE(sound.err.empty()) << sound.err;
  EXPECT_EQ(nlohmann::json::parse(sound.out)["ok"], true);
}

// export and import are each other's inverse on the shipped files, byte
// for byte: the same maps, blocks and minimums (import's come from the
// solver), in the level files' own layout.
TEST_F(GridlockLevels, ExportThenImportGivesBackEveryShippedFile) {
  const std::string tool = TestSupport::Quoted(GRIDLOCK_LEVELS_TOOL);
  for (const char* name : {"easy_level", "normal_level", "hard_level", "random_level"}) {
    const std::string file = std::string(GRIDLOCK_SOURCE_DIR) + "/assets/levels/" + name + ".json";
    const auto exported = TestSupport::RunCommand(tool + " export " + TestSupport::Quoted(file), folder_);
    EXPECT_EQ(exported.status, 0) << name;
    EXPECT_EQ(exported.err, "") << name;
    std::istringstream lines(exported.out);
    std::string line;
    std::size_t count = 0;
    while (std::getline(lines, line)) {
      ++count;
      // 36 cells, a space and at least one digit make 38 characters. It is an ASSERT because the
      // lines below index into the line.
      ASSERT_GT(line.size(), 37u) << line;
      EXPECT_EQ(line[36], ' ') << line;
      // The letters for cars leave out O and X; a lowercase o is an empty cell, and import reads x
      // as a wall.
      EXPECT_EQ(line.substr(0, 36).find_first_not_of("ABCDEFGHIJKLMNPQRSTUVWYZo"), std::string::npos) << line;
    }
    const std::string original = TestSupport::ReadText(file);
    // Each map is one flat object in the file, so the number of opening braces is the number of
    // maps.
    EXPECT_EQ(count, static_cast<std::size_t>(std::count(original.begin(), original.end(), '{'))) << name;
    const std::string codes = Write(std::string(name) + ".txt", exported.out);
    // import refuses a board that can be played into an earlier one of the same file, so this also
    // fails if a shipped file holds two such maps.
    const auto imported = TestSupport::RunCommand(tool + " import " + codes, folder_);
    EXPECT_EQ(imported.status, 0) << name;
    EXPECT_EQ(imported.err, "") << name;
    EXPECT_EQ(imported.out, original) << name;
  }
}

// Each line import cannot take is one line on stderr with its number; the
// others still make the file, and the status says that something was left.
TEST_F(GridlockLevels, ImportNamesEachRefusedLineAndKeepsTheRest) {
  const std::string trucks = "BBBoooooCoooAACoooooDoooooDoooooDooo";
  // A byte-order mark (as some editors write) before a code is skipped.
  const std::string codes = Write("codes.txt",
                                  "# puzzles of our own\n"
                                  "\xEF\xBB\xBFooooooooBoooAABoooooBooooooooooooooo 2\n"
                                  "ooooooooooooAAoooooooooooooooooooooo 1\n" +
                                      trucks + "\n" +
                                      "oooo\n"
                                      "oooooxooooooAAoooooooooooooooooooooo\n"
                                      "BBooooooooooAAooBBoooooooooooooooooo\n"
                                      "ooooooooooooAAoBBBoooooooooooooooooo\n" +
                                      trucks + " 4\n" + trucks + " 3x\n" + trucks + " 3 moves\n" +
                                      "   # an indented comment\n"
                                      "  ooooooooooooAAoooooooooooooooooooooo\t1\r\n"
                                      // One slide of the main car from line 3's board: the same puzzle.
                                      "oooooooooooooAAooooooooooooooooooooo\n");
  const auto run = TestSupport::RunCommand(TestSupport::Quoted(GRIDLOCK_LEVELS_TOOL) + " import " + codes, folder_);
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err,
            "codes.txt line 5: A puzzle code has 36 cells; this one has 4.\n"
            "codes.txt line 6: The code has a wall (x), and Gridlock boards have none.\n"
            "codes.txt line 7: Car B stands in more than one place.\n"
            "codes.txt line 8: This puzzle has no way out.\n"
            "codes.txt line 9: The minimum after the code is 4, but the solver finds 3.\n"
            "codes.txt line 10: \"3x\" after the code is not a minimum (a whole number from 1 to 999).\n"
            "codes.txt line 11: Only a code and its minimum belong on a line.\n"
            "codes.txt line 13: The same state space as line 3 (one can be played into the other).\n"
            "codes.txt line 14: The same state space as line 3 (one can be played into the other).\n");
  EXPECT_EQ(run.out,
            "[\n"
            "{\"level\": 2, \"map\": [2020, 3211]},\n"
            "{\"level\": 1, \"map\": [2020]},\n"
            "{\"level\": 3, \"map\": [2020, 3000, 2211, 3231]}\n"
            "]\n");
  // What import wrote loads as a level file.
  const std::string level = Write("level.json", run.out);
  const auto verified = TestSupport::RunCommand(TestSupport::Quoted(GRIDLOCK_LEVELS_TOOL) + " solve " + level, folder_);
  EXPECT_EQ(verified.status, 0) << verified.err;
  // The level written for this map is 3; solve's own count is again one lower.
  EXPECT_NE(verified.out.find("map 2: 2 moves in "), std::string::npos) << verified.out;
}

TEST_F(GridlockLevels, ImportAndExportRefuseWhatTheyCannotUse) {
  const std::string tool = TestSupport::Quoted(GRIDLOCK_LEVELS_TOOL);
  struct Case {
    std::string arguments;
    int status;
    std::string out;
    std::string err;
  };
  const std::string missing = (folder_ / "missing.txt").string();
  // Write() runs while the table is built, so all the input files exist before the first command.
  // /dev/null would read as an empty file, but it is refused as a device and not reported as
  // having no codes.
  const Case cases[] = {
      {"import " + Write("none.txt", "# nothing yet\n\n"), 1, "", "none.txt: no puzzle codes\n"},
      {"import " + Write("empty.txt", ""), 1, "", "empty.txt: no puzzle codes\n"},
      // Every line refused: no level file at all, rather than an empty one.
      {"import " + Write("bad.txt", "oooo\n"), 1, "", "bad.txt line 1: A puzzle code has 36 cells; this one has 4.\n"},
      {"import " + missing, 1, "", missing + ": cannot be read: no such file\n"},
      {"export " + missing, 1, "", missing + ": cannot be read: no such file\n"},
      {"import " + folder_.string(), 1, "", folder_.string() + ": cannot be read: a folder, not a file\n"},
      {"import /dev/null", 1, "", "/dev/null: cannot be read: a device, not a file\n"},
      // The game leaves such maps out, and a block longer than a truck has
      // no code; the other maps are still written.
      {"export " + Write("f.json", R"([{"level": 2, "map": [2020, 3211]},
                                      {"level": 2, "map": [2021, 3311]},
                                      {"level": 0, "map": [2020, 3211]},
                                      {"level": 2, "map": [2120, 4001]},
                                      {"level": 2, "map": [2120, 2421]}])"),
       1, "ooooooooBoooAABoooooBooooooooooooooo 2\noooooooooooooAAoBoooooBooooooooooooo 2\n",
       "f.json map 1: cannot be played (the main block is not a horizontal car)\n"
       "f.json map 2: cannot be played (the minimum 0 is not from 1 to 999)\n"
       "f.json map 3: has no puzzle code (Car B is 4 cells long; cars are 2 or 3 cells long.)\n"},
  };
  for (const Case& c : cases) {
    const auto run = TestSupport::RunCommand(tool + " " + c.arguments, folder_);
    EXPECT_EQ(run.status, c.status) << c.arguments;
    // For the export case this holds maps 0 and 4: the three refused between them leave no gap or
    // placeholder on stdout, and just stderr tells their indexes.
    EXPECT_EQ(run.out, c.out) << c.arguments;
    EXPECT_EQ(run.err, c.err) << c.arguments;
  }
}

}  // namespace
