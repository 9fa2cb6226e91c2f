// Tests of `gridlock --headless --script FILE` from outside: the dump and
// the screenshot it writes, the clipboard it keeps, and the one error line
// and exit code of a bad script or an unmet expectation.
#include <cairo.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace {

using TestSupport::Quoted;

class GridlockScript : public ::testing::Test {
 protected:
  TestSupport::CommandOutcome Play(const std::string& script, const std::string& extra = "") {
    std::ofstream(dir / "play.script") << script;
    // The leak checker's list of the suppressions it used would add lines
    // of its own to stderr.
    return TestSupport::RunCommand("LSAN_OPTIONS=\"${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0\" " +
                                       std::string(GRIDLOCK_BINARY) + " --headless --size 360x640 --data-dir " +
                                       Quoted((dir / "data").string()) + " --script " +
                                       Quoted((dir / "play.script").string()) + " " + extra,
                                   dir.Path());
  }
  TestSupport::TempDir dir{"gridlock_script"};
};

TEST_F(GridlockScript, WritesTheDumpAndTheScreenshotItIsAskedFor) {
  const auto dump = dir / "scene.json";
  const auto png = dir / "shot.png";
  const auto run = Play("# look at the first frames\nframes 3\ndump " + dump.string() + "\nscreenshot " +
                        png.string() + "\nquit\n");
  ASSERT_EQ(run.status, 0) << run.err;
  std::ifstream in(dump);
  const nlohmann::json scene = nlohmann::json::parse(in);
  EXPECT_EQ(scene["frame"], 3);
  ASSERT_TRUE(scene["objects"].is_array());
  ASSERT_FALSE(scene["objects"].empty());
  for (const auto& object : scene["objects"]) {
    ASSERT_TRUE(object.contains("path") && object.contains("active") && object.contains("rect") &&
                object.contains("alpha") && object.contains("components"))
        << object.dump();
    EXPECT_EQ(object["rect"].size(), 4u);
  }
  cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
  ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  EXPECT_EQ(cairo_image_surface_get_width(image), 360);
  EXPECT_EQ(cairo_image_surface_get_height(image), 640);
  cairo_surface_destroy(image);
}

TEST_F(GridlockScript, ABadScriptIsOneErrorLineAndExitTwo) {
  struct Case {
    std::string script;
    std::string inError;
  };
  for (const Case& c : {Case{"frames 1\ntap NoSuchObject\n", "play.script:2: tap: \"NoSuchObject\" names no object"},
                        Case{"frames 1\n\nwiggle 3\n", "play.script:3: unknown command \"wiggle\""},
                        Case{"drag 10,10 5\n", "play.script:1: drag wants TARGET DX DY SECONDS"}}) {
    const auto run = Play(c.script, "--log-level off");
    EXPECT_EQ(run.status, 2) << c.script;
    EXPECT_NE(run.err.find(c.inError), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "one line: " << run.err;
  }
  const auto missing = TestSupport::RunCommand("LSAN_OPTIONS=\"${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0\" " +
                                                   std::string(GRIDLOCK_BINARY) + " --headless --log-level off --script " +
                                                   Quoted((dir / "nowhere.script").string()),
                                               dir.Path());
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("nowhere.script"), std::string::npos) << missing.err;
}

// Headless, the clipboard is the game's own (never the desktop's): what a
// script puts there it finds there, and an expectation that does not hold
// is one line and exit code 3.
TEST_F(GridlockScript, TheClipboardIsKeptAndAnUnmetExpectationIsExitThree) {
  const auto held = Play("clipboard IBBxooIooLDDJAALooJoKEEMFFKooMGGHHHM\npaste\n"
                         "expect clipboard IBBxooIooLDDJAALooJoKEEMFFKooMGGHHHM\n",
                         "--log-level off");
  EXPECT_EQ(held.status, 0) << held.err;
  const auto unmet = Play("clipboard ABC\nexpect clipboard ABD\n", "--log-level off");
  EXPECT_EQ(unmet.status, 3);
  EXPECT_EQ(unmet.err, "gridlock: " + (dir / "play.script").string() +
                          ":2: expect clipboard: the clipboard holds \"ABC\", not \"ABD\"\n");
}

// What --script is pointed at, the exact line it gives and its exit code:
// nothing but a regular file within the cap is read, so none of these
// blocks, grows without end or passes for an empty script.
TEST_F(GridlockScript, AScriptPathThatIsNoScriptFileIsOneLineAndExitTwo) {
  namespace fs = std::filesystem;
  const fs::path fifo = dir / "fifo.script";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const fs::path folder = dir / "folder.script";
  fs::create_directories(folder);
  const fs::path big = dir / "big.script";
  {
    // One byte over the cap, every line a valid command.
    std::ofstream out(big, std::ios::binary);
    const std::string line = "frames 0\n";
    for (std::size_t written = 0; written <= 8u * 1024 * 1024; written += line.size()) out << line;
  }
  const fs::path atCap = dir / "at_cap.script";
  {
    std::ofstream out(atCap, std::ios::binary);
    out << std::string(8u * 1024 * 1024 - 5, '#') << "\nquit";
  }
  struct Case {
    std::string path;
    std::string err;
    int status;
  };
  const Case cases[] = {
      {"/dev/zero", "gridlock: script: cannot read /dev/zero: not a regular file\n", 2},
      {fifo.string(), "gridlock: script: cannot read " + fifo.string() + ": not a regular file\n", 2},
      {folder.string(), "gridlock: script: cannot read " + folder.string() + ": not a regular file\n", 2},
      {big.string(), "gridlock: script: " + big.string() + " is larger than 8 MiB\n", 2},
      {(dir / "nowhere.script").string(), "gridlock: script: cannot read " + (dir / "nowhere.script").string() + "\n", 2},
      {atCap.string(), "", 0},
  };
  for (const Case& c : cases) {
    const auto run = TestSupport::RunCommand("LSAN_OPTIONS=\"${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0\" " +
                                                 std::string(GRIDLOCK_BINARY) + " --headless --size 360x640 --data-dir " +
                                                 Quoted((dir / "data").string()) + " --log-level off --script " +
                                                 Quoted(c.path),
                                             dir.Path());
    EXPECT_EQ(run.status, c.status) << c.path;
    EXPECT_EQ(run.err, c.err) << c.path;
  }
}

TEST_F(GridlockScript, ScriptAndFramesDoNotGoTogether) {
  EXPECT_NE(Play("quit\n", "--frames 3").status, 0);
}

}  // namespace
