// Tests of `gridlock --headless --script FILE` from outside: the dump and
// the screenshot it writes, and the one error line and exit code of a bad
// script.
#include <cairo.h>
#include <gtest/gtest.h>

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

TEST_F(GridlockScript, ScriptAndFramesDoNotGoTogether) {
  EXPECT_NE(Play("quit\n", "--frames 3").status, 0);
}

}  // namespace
