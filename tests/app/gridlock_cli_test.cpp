// Tests of the gridlock executable run as a player would: --help, the one
// line it prints without a display, and the board and the sample list in
// headless screenshots.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "data/progress_text.h"
#include "tests/remotelog/loopback_server.h"
#include "tests/support/temp_dir.h"

namespace {

struct Outcome {
  int status = -1;
  std::string out;
  std::string err;
};

std::string Slurp(const std::filesystem::path& file) {
  std::ifstream in(file);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

class GridlockCli : public ::testing::Test {
 protected:
  // Runs the game with the given environment prefix and arguments.
  Outcome Gridlock(const std::string& env, const std::string& args) {
    const std::string command = env + " '" + GRIDLOCK_BINARY + "' " + args + " >'" + (dir / "out").string() +
                                "' 2>'" + (dir / "err").string() + "'";
    Outcome run;
    const int raw = std::system(command.c_str());
    run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    run.out = Slurp(dir / "out");
    run.err = Slurp(dir / "err");
    return run;
  }
  TestSupport::TempDir dir{"gridlock_cli"};
};

TEST_F(GridlockCli, HelpNamesEveryOption) {
  const Outcome run = Gridlock("", "--help");
  EXPECT_EQ(run.status, 0);
  for (const char* option : {"--data-dir", "--assets", "--log-level", "--headless", "--frames", "--screenshot",
                             "--size", "540x960"}) {
    EXPECT_NE(run.out.find(option), std::string::npos) << option;
  }
  EXPECT_EQ(Gridlock("", "--size 12by7").status, 2);
  EXPECT_NE(Gridlock("", "--frames -3").status, 0);
}

TEST_F(GridlockCli, DateTakesOnlyARealDayAndRefusesTheRestInOneLine) {
  EXPECT_NE(Gridlock("", "--help").out.find("--date"), std::string::npos);
  for (const char* bad : {"2026-02-30", "26-12-25", "2026-12-25T10:00", "today"}) {
    SCOPED_TRACE(bad);
    const Outcome run = Gridlock("", std::string("--headless --frames 1 --date ") + bad);
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, std::string("gridlock: --date: \"") + bad + "\" is not a date (want YYYY-MM-DD) (see --help)\n");
  }
  const Outcome run = Gridlock("", "--headless --frames 1 --date 2028-02-29 --data-dir '" + (dir / "data").string() + "'");
  EXPECT_EQ(run.status, 0) << run.err;
}

// --export-progress and --import-progress: 0 with one line on stdout, 1
// with one line on stderr for a file refused (nothing taken in then: the
// same file afterwards still brings its map), 2 for both at once.
TEST_F(GridlockCli, ProgressMovesThroughAFileAndARefusedFileIsOneLineAndStatusOne) {
  const std::string a = "--data-dir '" + (dir / "a").string() + "' ";
  const std::string b = "--data-dir '" + (dir / "b").string() + "' ";
  // A's progress: a record of a puzzle no pack holds, taken in from a text.
  GameData::Progress seed;
  seed.aside = {{0x0000123456789abcULL, 7}};
  std::ofstream(dir / "seed.txt") << GameData::ProgressText(seed) << "\n";
  const Outcome seeded = Gridlock("", a + "--import-progress '" + (dir / "seed.txt").string() + "'");
  ASSERT_EQ(seeded.status, 0) << seeded.err;
  EXPECT_EQ(seeded.out, "gridlock: 1 record kept for maps to come.\n");
  const std::string file = (dir / "progress.txt").string();
  const Outcome exported = Gridlock("", a + "--export-progress '" + file + "'");
  ASSERT_EQ(exported.status, 0) << exported.err;
  EXPECT_NE(exported.out.find("progress written to " + file), std::string::npos) << exported.out;
  const std::string text = Slurp(file);
  ASSERT_FALSE(text.empty());
  EXPECT_EQ(text.back(), '\n');

  struct Case {
    const char* what;
    std::string content;
    std::string line;
  };
  const std::string cut = "This progress text is damaged or cut short; copy it again, whole.";
  const Case refused[] = {
      {"cut short", text.substr(0, text.size() / 2), cut},
      {"foreign", "{\"easy\": [1, 2, 3]}\n", "This is not a Gridlock progress text."},
      {"empty", "", "There is no progress text to take in."},
  };
  for (const Case& c : refused) {
    std::ofstream(dir / "bad.txt", std::ios::trunc) << c.content;
    const Outcome run = Gridlock("", b + "--import-progress '" + (dir / "bad.txt").string() + "'");
    EXPECT_EQ(run.status, 1) << c.what;
    EXPECT_EQ(run.err, "gridlock: " + (dir / "bad.txt").string() + ": " + c.line + "\n") << c.what;
    EXPECT_EQ(run.out, "") << c.what;
  }
  const Outcome missing = Gridlock("", b + "--import-progress '" + (dir / "none.txt").string() + "'");
  EXPECT_EQ(missing.status, 1);
  EXPECT_EQ(missing.err, "gridlock: " + (dir / "none.txt").string() + " could not be read\n");
  EXPECT_EQ(Gridlock("", b + "--import-progress x --export-progress y").status, 2);

  const Outcome taken = Gridlock("", b + "--import-progress '" + file + "'");
  EXPECT_EQ(taken.status, 0) << taken.err;
  EXPECT_EQ(taken.out, "gridlock: 1 record kept for maps to come.\n");
  const Outcome again = Gridlock("", b + "--import-progress '" + file + "'");
  EXPECT_EQ(again.out, "gridlock: Nothing new: this device already has all of that progress.\n");
}

TEST_F(GridlockCli, WithoutADisplayItSaysHowToRunInOneLineAndExitsOne) {
  const Outcome run = Gridlock("env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER", "");
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.out.empty());
  ASSERT_FALSE(run.err.empty());
  EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;  // exactly one line
  EXPECT_NE(run.err.find("xvfb-run"), std::string::npos);
  EXPECT_NE(run.err.find("--headless --screenshot FILE"), std::string::npos);
}

TEST_F(GridlockCli, RemoteLogSendsTheGamesLinesToTheServerGiven) {
  for (const char* bad : {"localhost:9000", "127.0.0.1", "127.0.0.1:0", "127.0.0.1:70000", "1.2.3:80", "1.2.3.256:80"}) {
    SCOPED_TRACE(bad);
    const Outcome run = Gridlock("", std::string("--headless --frames 1 --remote-log ") + bad);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find("--remote-log wants HOST:PORT"), std::string::npos) << run.err;
  }
  TestSupport::LoopbackServer server;
  const Outcome run = Gridlock("", "--headless --fps --frames 20 --size 270x480 --data-dir '" +
                                       (dir / "data").string() + "' --remote-log 127.0.0.1:" +
                                       std::to_string(server.Port()));
  ASSERT_EQ(run.status, 0) << run.err;
  // The last line the game writes before it quits arrives as it happened.
  const TestSupport::Frame quit{0xFFFFFF, "Application: Quit()"};
  std::vector<TestSupport::Frame> frames;
  EXPECT_TRUE(TestSupport::WaitUntil([&] {
    frames = TestSupport::ParseFrames(server.Bytes());
    return std::find(frames.begin(), frames.end(), quit) != frames.end();
  })) << frames.size() << " frames";
}

// Without a window the game's clips are loaded as a window loads them: a
// missing or bad one is the same one line naming its file.
TEST_F(GridlockCli, AMissingOrBadClipIsOneLineHeadlessAsInAWindow) {
  namespace fs = std::filesystem;
  const fs::path assets = dir / "assets";
  fs::copy(std::string(GRIDLOCK_SOURCE_DIR) + "/assets", assets, fs::copy_options::recursive);
  fs::remove(assets / "audio" / "mainBGM.ogg");
  std::ofstream(assets / "audio" / "btnClick1.ogg", std::ios::trunc) << "not a sound";
  const std::string expected = "[warning] AudioClip: cannot load " + (assets / "audio" / "mainBGM.ogg").string() +
                               " -> cannot open: No such file or directory"
                               "\n[warning] AudioClip: cannot load " + (assets / "audio" / "btnClick1.ogg").string() +
                               " -> not an Ogg Vorbis or WAVE file with samples\n";
  const std::string common = "--assets '" + assets.string() + "' --data-dir '" + (dir / "data").string() +
                             "' --log-level warning --frames 3";
  const Outcome headless = Gridlock("LSAN_OPTIONS=\"${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0\"",
                                    "--headless " + common + " --screenshot '" + (dir / "shot.png").string() + "'");
  EXPECT_EQ(headless.status, 0) << headless.err;
  EXPECT_EQ(headless.err, expected);
  // The shipped clips give no line.
  const Outcome shipped = Gridlock("LSAN_OPTIONS=\"${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0\"",
                                   "--headless --data-dir '" + (dir / "data2").string() +
                                       "' --log-level warning --frames 3 --screenshot '" + (dir / "shot2.png").string() +
                                       "'");
  EXPECT_EQ(shipped.status, 0);
  EXPECT_EQ(shipped.err, "");
}

TEST_F(GridlockCli, HeadlessScreenshotShowsTheTitleInTheDesignArea) {
  const auto png = dir / "board.png";
  const Outcome run = Gridlock("", "--headless --frames 10 --size 270x480 --data-dir '" + (dir / "data").string() +
                                   "' --screenshot '" + png.string() + "'");
  ASSERT_EQ(run.status, 0) << run.err;
  cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
  ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(image), 270);
  EXPECT_EQ(cairo_image_surface_get_height(image), 480);
  auto pixel = [&](int x, int y) {
    const unsigned char* row = cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
    const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
    return std::array<int, 3>{static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                              static_cast<int>(p & 0xFF)};
  };
  // At 0.375 pixels a unit the design area spans the width; the game opens
  // on the title, whose warm "Random" plate (design y 915 top-down, under
  // its name 150 units left of the centre) stands out from the cool
  // background.
  const auto cell = pixel(270 / 2 - static_cast<int>(150 * 0.375), 240 + static_cast<int>((915 - 640) * 0.375));
  EXPECT_GT(cell[0], 180);
  EXPECT_GT(cell[0], cell[2] + 40);
  const auto corner = pixel(2, 2);
  EXPECT_GT(corner[2], corner[0]);
  EXPECT_LT(corner[0], 100);
  cairo_surface_destroy(image);
}

// The sample list: at half a pixel a unit, the first item's plate sits in
// the top of the list and the backdrop shows in the gap below it.
TEST_F(GridlockCli, ExampleListScreenshotShowsItsFirstItemAtTheTop) {
  EXPECT_NE(Gridlock("", "--help").out.find("--example-list"), std::string::npos);
  const auto png = dir / "list.png";
  const Outcome run = Gridlock("", "--example-list --headless --frames 3 --size 360x640 --data-dir '" +
                                       (dir / "data").string() + "' --screenshot '" + png.string() + "'");
  ASSERT_EQ(run.status, 0) << run.err;
  cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
  ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  auto pixel = [&](int x, int y) {
    const unsigned char* row = cairo_image_surface_get_data(image) + y * cairo_image_surface_get_stride(image);
    const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[x];
    return std::array<int, 3>{static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
                              static_cast<int>(p & 0xFF)};
  };
  // The list's top edge is 460 units above the middle; the first plate is
  // centred 50 below it, the gap under it 100 below.
  const auto plate = pixel(180 + 100, 320 - 410 / 2);
  EXPECT_GT(plate[0], 220);
  EXPECT_GT(plate[2], 200);
  const auto gap = pixel(180 + 100, 320 - 360 / 2);
  EXPECT_LT(gap[0], 110);
  cairo_surface_destroy(image);
}

}  // namespace
