// Named text resources: where they are found, which file wins, what a
// missing one reports.
#include "engine/resources/text_resource.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Writes small files into temporary asset folders and loads them by name, to pin down which file
// wins, that bytes come back as written, and what a missing or bad name logs. The assets folder is
// one setting for the whole process: the fixture points it at its own folder before each test and
// clears it afterwards, while the tests without the fixture clear it themselves. WriteFile makes
// the parent folders first, because an ofstream does not create them and would write nothing.
void WriteFile(const fs::path& path, const std::string& text) {
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary) << text;
}

class TextResourceTest : public testing::Test {
 protected:
  void SetUp() override { Engine::SetAssetsDirOverride(assets_.Path()); }
  void TearDown() override { Engine::SetAssetsDirOverride({}); }
  TestSupport::TempDir assets_{"assets"};
};

struct FindCase {
  const char* label;
  std::vector<std::pair<const char*, const char*>> files;  // relative path, text
  const char* expected;
};

// Depth is compared before extension: easy_level.txt at the top beats levels/easy_level.json,
// although json beats txt within one folder. Depth also comes before path order, so
// z/easy_level.json wins over a/b/easy_level.json.
TEST_F(TextResourceTest, FindsTheRightFile) {
  const std::vector<FindCase> cases = {
      {"json at the top", {{"easy_level.json", "[1]"}}, "[1]"},
      {"txt when there is no json", {{"easy_level.txt", "plain"}}, "plain"},
      {"json before txt", {{"easy_level.txt", "t"}, {"easy_level.json", "j"}}, "j"},
      {"in a subfolder", {{"levels/easy_level.json", "[2]"}}, "[2]"},
      {"top before subfolder", {{"levels/easy_level.json", "deep"}, {"easy_level.txt", "top"}},
       "top"},
      {"shallow before deep", {{"a/b/easy_level.json", "deep"}, {"z/easy_level.json", "z"}}, "z"},
      {"first folder by path", {{"b/easy_level.json", "b"}, {"a/easy_level.json", "a"}}, "a"},
      {"other extensions ignored", {{"easy_level.png", "x"}, {"x/easy_level.txt", "t"}}, "t"},
      {"empty file is a resource", {{"easy_level.json", ""}}, ""},
  };
  for (const auto& c : cases) {
    // A fresh folder per case keeps one case's files out of the next search. It replaces the
    // fixture's folder as the override, and TearDown clears it in the end.
    TestSupport::TempDir root("assets_case");
    Engine::SetAssetsDirOverride(root.Path());
    for (const auto& [path, text] : c.files) WriteFile(root / path, text);
    TestSupport::LogCapture log;
    auto text = Engine::LoadTextResource("easy_level");
    ASSERT_TRUE(text.has_value()) << c.label;
    EXPECT_EQ(*text, c.expected) << c.label;
    EXPECT_TRUE(log.Lines().empty()) << c.label;
  }
}

TEST_F(TextResourceTest, ReadsBytesUnchanged) {
  const std::string text = "line one\r\nline two\n\xEC\x9E\x98\x00tail";
  WriteFile(assets_ / "config.json", std::string(text.data(), text.size()));
  EXPECT_EQ(Engine::LoadTextResource("config"), text);
}

// outside.json really exists beside the assets folder, so "../outside" would be found if the name
// were simply joined to the path. Each bad name, the empty one included, must give exactly one
// error with the name in quotes; for "" that is a bare pair of quotes.
TEST_F(TextResourceTest, MissingOrBadNameGivesNoneAndOneErrorNamingIt) {
  WriteFile(assets_ / "other.json", "{}");
  WriteFile(assets_.Path().parent_path() / "outside.json", "{}");
  for (const char* name : {"easy_level", "../outside", "levels/other", ""}) {
    TestSupport::LogCapture log;
    EXPECT_FALSE(Engine::LoadTextResource(name).has_value()) << name;
    ASSERT_EQ(log.Lines().size(), 1u) << name;
    EXPECT_EQ(log.Lines()[0].type, Engine::LogType::Error);
    std::string quoted = "\"";
    quoted.append(name).append("\"");
    EXPECT_NE(log.Lines()[0].text.find(quoted), std::string::npos)
        << log.Lines()[0].text;
  }
  // This file lies outside the fixture's own folder, so the test removes it itself.
  fs::remove(assets_.Path().parent_path() / "outside.json");
}

// Searching a folder that does not exist must not throw: it ends like any other missing name, with
// no value and one line.
TEST_F(TextResourceTest, MissingAssetsFolderIsAMissingResource) {
  Engine::SetAssetsDirOverride(assets_ / "not_there");
  TestSupport::LogCapture log;
  EXPECT_FALSE(Engine::LoadTextResource("config").has_value());
  EXPECT_EQ(log.Lines().size(), 1u);
}

// Without --assets: next to the executable when that folder exists, else
// the source tree of this build.
TEST(TextResourceDefaults, ExecutableFolderThenSourceTree) {
  Engine::SetAssetsDirOverride({});
  fs::path besideExe = fs::read_symlink("/proc/self/exe").parent_path() / "assets";
  // A fatal check, because the remove_all further down would otherwise delete a folder this test
  // did not make.
  ASSERT_FALSE(fs::exists(besideExe)) << "the build folder should not hold assets";
  EXPECT_EQ(Engine::AssetsDir(), fs::path(GRIDLOCK_SOURCE_DIR) / "assets");
  EXPECT_TRUE(Engine::LoadTextResource("config").has_value());

  // The folder is chosen anew on each call: creating it now changes the answer without any reset
  // in between.
  fs::create_directories(besideExe);
  std::ofstream(besideExe / "config.json") << "beside";
  EXPECT_EQ(Engine::AssetsDir(), besideExe);
  auto text = Engine::LoadTextResource("config");
  // Removed before the last check, so a failed expectation leaves no folder behind to upset the
  // next run.
  fs::remove_all(besideExe);
  EXPECT_EQ(text, "beside");
}

// The given path comes back as it is, ahead of both defaults, and an empty path brings the
// defaults back.
TEST(TextResourceDefaults, OverrideWins) {
  Engine::SetAssetsDirOverride("/given/assets");
  EXPECT_EQ(Engine::AssetsDir(), fs::path("/given/assets"));
  Engine::SetAssetsDirOverride({});
  EXPECT_NE(Engine::AssetsDir(), fs::path("/given/assets"));
}

}  // namespace
