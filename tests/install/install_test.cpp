// The game as `cmake --install` lays it out: every file in its place, the
// two packages' components sharing the install between them, the installed
// binary drawing the title from a folder far from the source tree, and one
// line and status 1 when its assets are gone.
#include <cairo.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using TestSupport::Quoted;

// Every file and link under `root`, as paths relative to it.
std::set<std::string> FilesUnder(const fs::path& root) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    if (!entry.is_directory()) files.insert(fs::relative(entry.path(), root).string());
  }
  return files;
}

class Installed : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(Install("", prefix()));
    fs::create_directories(dir / "elsewhere");
  }
  // `cmake --install`, of one component when `component` is given.
  void Install(const std::string& component, const fs::path& into) {
    const auto run = TestSupport::RunCommand(std::string(GRIDLOCK_CMAKE) + " --install " + Quoted(GRIDLOCK_BUILD_DIR) +
                                                 (component.empty() ? "" : " --component " + component) +
                                                 " --prefix " + Quoted(into.string()),
                                             dir.Path());
    ASSERT_EQ(run.status, 0) << run.out << run.err;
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
        "share/doc/gridlock/copyright", "share/doc/gridlock/changelog.gz", "share/doc/gridlock-tools/copyright",
        "share/doc/gridlock-tools/changelog.gz"};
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

// The packages are the components `game` (gridlock, Section: games) and
// `tools` (gridlock-tools): the game in games/ with everything it reads or
// shows, the tools in bin/ with their pages; nothing in both, nothing left
// out of both.
TEST_F(Installed, TheGameAndTheToolsPackagesShareTheInstallBetweenThem) {
  const fs::path game = dir / "game", tools = dir / "tools";
  ASSERT_NO_FATAL_FAILURE(Install("game", game));
  ASSERT_NO_FATAL_FAILURE(Install("tools", tools));
  const std::set<std::string> toolFiles = FilesUnder(tools), gameFiles = FilesUnder(game);
  EXPECT_EQ(toolFiles, (std::set<std::string>{"bin/gridlock-levels", "bin/gridlock-logserver",
                                              "share/man/man1/gridlock-levels.1.gz",
                                              "share/man/man1/gridlock-logserver.1.gz",
                                              "share/doc/gridlock-tools/copyright",
                                              "share/doc/gridlock-tools/changelog.gz"}));
  const std::string id = GRIDLOCK_APP_ID;
  const std::string gameHas[] = {"games/gridlock", "share/gridlock/art/board.svg",
        "share/gridlock/levels/easy_level.json", "share/gridlock/audio/mainBGM.ogg",
        "share/applications/" + id + ".desktop", "share/metainfo/" + id + ".metainfo.xml",
        "share/icons/hicolor/scalable/apps/" + id + ".svg", "share/man/man6/gridlock.6.gz",
        "share/doc/gridlock/copyright", "share/doc/gridlock/changelog.gz"};
  for (const std::string& file : gameHas) {
    EXPECT_TRUE(gameFiles.contains(file)) << file;
  }
  std::set<std::string> both = gameFiles;
  for (const std::string& file : toolFiles) {
    EXPECT_TRUE(both.insert(file).second) << "in both packages: " << file;
  }
  for (const std::string& file : FilesUnder(prefix())) {
    EXPECT_TRUE(both.contains(file)) << "installed, but in neither package: " << file;
  }
  // Each package's copyright file: machine-readable, MIT, one holder.
  for (const fs::path& copyright : {game / "share/doc/gridlock/copyright", tools / "share/doc/gridlock-tools/copyright"}) {
    const std::string text = TestSupport::ReadText(copyright);
    EXPECT_EQ(text.rfind("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n", 0), 0u)
        << copyright;
    EXPECT_NE(text.find("\nFiles: *\nCopyright: 2026 The Gridlock developers\nLicense: MIT\n"), std::string::npos)
        << copyright;
  }
  // The tools' own files are enough to run them; only `render` wants the
  // game's art (hence gridlock-tools depends on gridlock) and says where to
  // give it.
  for (const char* program : {"gridlock-levels", "gridlock-logserver"}) {
    EXPECT_EQ(Run(tools / "bin" / program, "--version").status, 0) << program;
  }
  const fs::path levels = tools / "bin/gridlock-levels";
  const std::string render = "render " + Quoted((game / "share/gridlock/levels/easy_level.json").string()) +
                             " --out " + Quoted((dir / "m.png").string());
  const auto alone = Run(levels, render);
  EXPECT_EQ(alone.status, 1) << alone.err;
  EXPECT_NE(alone.err.find("--assets"), std::string::npos) << alone.err;
  EXPECT_EQ(Run(levels, render + " --assets " + Quoted((game / "share/gridlock").string())).status, 0);
  EXPECT_TRUE(fs::is_regular_file(dir / "m.png"));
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
