// The game as `cmake --install` lays it out: every file in its place, the
// installed binary drawing the title from a folder far from the source
// tree, and one line and status 1 when its assets are gone.
#include <cairo.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using TestSupport::Quoted;

class Installed : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto run = TestSupport::RunCommand(std::string(GRIDLOCK_CMAKE) + " --install " + Quoted(GRIDLOCK_BUILD_DIR) +
                                                 " --prefix " + Quoted(prefix().string()),
                                             dir.Path());
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    fs::create_directories(dir / "elsewhere");
  }
  fs::path prefix() const { return dir / "prefix"; }
  // The game in games/ (as Debian's games are), the tools in bin/.
  fs::path Program(const std::string& name) const {
    return prefix() / (name == "gridlock" ? "games" : "bin") / name;
  }
  // Runs an installed program from a folder that is neither the source
  // tree nor the build tree.
  TestSupport::CommandOutcome Run(const fs::path& program, const std::string& args) {
    return TestSupport::RunCommand("cd " + Quoted((dir / "elsewhere").string()) + " && " + Quoted(program.string()) +
                                       " " + args,
                                   dir.Path());
  }
  TestSupport::TempDir dir{"install"};
};

TEST_F(Installed, EveryFileIsInItsPlace) {
  const std::string id = GRIDLOCK_APP_ID;
  const std::string files[] = {"games/gridlock", "bin/gridlock-levels", "bin/gridlock-logserver", "share/gridlock/levels/easy_level.json",
        "share/gridlock/levels/random_level.json", "share/gridlock/levels/daily_pool.json",
        "share/gridlock/art/board.svg", "share/gridlock/audio/mainBGM.ogg",
        "share/gridlock/config.json", "share/gridlock/settings.json", "share/applications/" + id + ".desktop",
        "share/metainfo/" + id + ".metainfo.xml", "share/icons/hicolor/scalable/apps/" + id + ".svg",
        "share/icons/hicolor/48x48/apps/" + id + ".png", "share/icons/hicolor/256x256/apps/" + id + ".png",
        "share/man/man6/gridlock.6.gz", "share/man/man1/gridlock-levels.1.gz", "share/man/man1/gridlock-logserver.1.gz",
        "share/doc/gridlock/copyright"};
  for (const std::string& file : files) {
    EXPECT_TRUE(fs::is_regular_file(prefix() / file)) << file;
  }
  // The art's maker stays in the source tree; the game is in games/ alone,
  // and no lintian override is needed to ship it so.
  EXPECT_FALSE(fs::exists(prefix() / "share/gridlock/art/make_art.py"));
  EXPECT_FALSE(fs::exists(prefix() / "bin/gridlock"));
  EXPECT_FALSE(fs::exists(prefix() / "share/lintian"));
  for (const char* program : {"gridlock", "gridlock-levels", "gridlock-logserver"}) {
    const auto run = Run(Program(program), "--version");
    EXPECT_EQ(run.status, 0) << program << run.err;
    EXPECT_EQ(run.out.rfind(std::string(program) + " ", 0), 0u) << run.out;
  }
}

TEST_F(Installed, TheInstalledGameDrawsTheTitleWithItsArt) {
  const fs::path png = dir / "title.png";
  const auto run = Run(Program("gridlock"), "--headless --frames 10 --size 270x480 --data-dir " +
                                                      Quoted((dir / "data").string()) + " --screenshot " +
                                                      Quoted(png.string()));
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(run.out.empty()) << run.out;
  cairo_surface_t* image = cairo_image_surface_create_from_png(png.c_str());
  ASSERT_EQ(cairo_surface_status(image), CAIRO_STATUS_SUCCESS);
  const unsigned char* row = cairo_image_surface_get_data(image) +
                             (240 + static_cast<int>((915 - 640) * 0.375)) * cairo_image_surface_get_stride(image);
  const std::uint32_t p = reinterpret_cast<const std::uint32_t*>(row)[270 / 2 - static_cast<int>(150 * 0.375)];
  cairo_surface_destroy(image);
  // The warm "Random" plate is drawn from the installed art; without the
  // art the title would be the plain backdrop colour.
  const int red = static_cast<int>((p >> 16) & 0xFF), blue = static_cast<int>(p & 0xFF);
  EXPECT_GT(red, 180);
  EXPECT_GT(red, blue + 40);

  const fs::path map = dir / "map.png";
  const auto render = Run(Program("gridlock-levels"),
                          "render " + Quoted((prefix() / "share/gridlock/levels/easy_level.json").string()) +
                              " --size 64 --out " + Quoted(map.string()));
  EXPECT_EQ(render.status, 0) << render.err;
  EXPECT_TRUE(fs::is_regular_file(map));
}

TEST_F(Installed, WithoutItsAssetsEachProgramSaysWhereItLookedInOneLine) {
  fs::rename(prefix() / "share/gridlock", dir / "moved-away");
  const std::string looked = (prefix() / "share/gridlock").lexically_normal().string();
  struct Case {
    const char* program;
    std::string args;
  };
  const Case cases[] = {
      {"gridlock", "--headless --frames 1 --data-dir " + Quoted((dir / "data").string())},
      {"gridlock-levels", "render " + Quoted((dir / "moved-away/levels/easy_level.json").string()) + " --out " +
                              Quoted((dir / "m.png").string())},
  };
  for (const Case& c : cases) {
    const auto run = Run(Program(c.program), c.args);
    EXPECT_EQ(run.status, 1) << c.program;
    ASSERT_FALSE(run.err.empty()) << c.program;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_NE(run.err.find(looked), std::string::npos) << run.err;
    EXPECT_NE(run.err.find("--assets"), std::string::npos) << run.err;
  }
  EXPECT_FALSE(fs::exists(dir / "m.png"));
  // Given the assets, the same binary runs.
  EXPECT_EQ(Run(Program("gridlock"), "--headless --frames 1 --data-dir " + Quoted((dir / "data").string()) +
                                               " --assets " + Quoted((dir / "moved-away").string()))
                .status,
            0);
}

}  // namespace
