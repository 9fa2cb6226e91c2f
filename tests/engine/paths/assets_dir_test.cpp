// The search for the assets: the folder given, else the one installed
// beside the program, else a build tree's source assets, and one sentence
// naming every place looked at when there is none.
#include "engine/paths/assets_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

void MakeAssets(const fs::path& folder) {
  fs::create_directories(folder / "levels");
  fs::create_directories(folder / "art");
}

TEST(FindAssets, TakesTheFirstPlaceThatHoldsThem) {
  TestSupport::TempDir dir("assets_dir");
  MakeAssets(dir / "prefix/share/gridlock");
  MakeAssets(dir / "source/assets");
  MakeAssets(dir / "given");
  fs::create_directories(dir / "half/levels");  // no art/: not assets
  const fs::path installed = dir / "prefix/bin/gridlock";
  const fs::path inBuild = dir / "build/app/gridlock";
  const fs::path lonely = dir / "lonely/bin/gridlock";
  struct Case {
    const char* what;
    Engine::AssetsSearch search;
    fs::path found;  // empty: none
    std::string why;
  };
  const Case cases[] = {
      {"given", {.given = dir / "given", .executable = installed}, dir / "given", ""},
      {"given without art", {.given = dir / "half", .executable = installed}, {},
       "no assets in " + (dir / "half").string() + " (it has no levels/ and art/ folders)"},
      {"installed", {.executable = installed, .buildTree = dir / "build", .sourceAssets = dir / "source/assets"},
       dir / "prefix/share/gridlock", ""},
      {"build tree", {.executable = inBuild, .buildTree = dir / "build", .sourceAssets = dir / "source/assets"},
       dir / "source/assets", ""},
      // A copy outside its build tree never reads the checkout.
      {"outside the build tree",
       {.executable = lonely, .buildTree = dir / "build", .sourceAssets = dir / "source/assets"}, {},
       "no assets found (looked in " + (dir / "lonely/share/gridlock").string() +
           "); give the folder with --assets FOLDER"},
      {"build tree without its assets",
       {.executable = inBuild, .buildTree = dir / "build", .sourceAssets = dir / "gone"}, {},
       "no assets found (looked in " + (dir / "build/app/../share/gridlock").lexically_normal().string() + " and " +
           (dir / "gone").string() + "); give the folder with --assets FOLDER"},
  };
  for (const Case& c : cases) {
    std::string why = "stale";
    const auto found = Engine::FindAssets(c.search, why);
    EXPECT_EQ(found.value_or(fs::path()), c.found) << c.what;
    EXPECT_EQ(why, c.why) << c.what;
  }
}

TEST(FindAssets, KnowsItsOwnExecutable) {
  const fs::path self = Engine::ExecutablePath();
  EXPECT_TRUE(self.is_absolute());
  EXPECT_EQ(self.filename(), "assets_dir_test");
}

}  // namespace
