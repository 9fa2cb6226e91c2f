// The configuration sections: the shipped file, stage lookups and how a
// broken file is reported.
#include "data/config_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/resources/text_resource.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace GameData;

using TestSupport::LogCapture;
using GameLevel = ConfigManager::GameLevel;

// Each oddity here serves a test: "a" comes twice, one row is a string, one is 1.5, and one layout
// has no name. In the stages, "nope" has no layout and 5 is a number. diff_1 lacks addTime, and
// diff_2 has no stages.
constexpr const char* kConfig = R"({
  "level": [
    {"name": "a", "column": 3, "row": 3, "imageWidth": 600, "widthGap": 4, "heightGap": 5},
    {"name": "b", "column": "4", "row": 4},
    {"name": "a", "column": 9},
    {"name": "c", "row": 1.5, "column": 5},
    {"column": 7}
  ],
  "diff_0": {"stage": ["a", "b", "b", "c", "a"], "startTime": 60, "addTime": 10},
  "diff_1": {"stage": ["b", "a", "nope", 5], "startTime": 30},
  "diff_2": {"stage": [], "startTime": 1.5, "addTime": 2}
})";

class ConfigManagerTest : public testing::Test {
 protected:
  // The section returned belongs to `manager_`, and each test has a manager of its own. EXPECT_NE
  // is used because the ASSERT macros work only in functions that return void.
  GameLevel& Build(const char* text) {
    manager_.InitConfigManager(std::optional<std::string_view>(text));
    GameLevel* section = manager_.GetSection<GameLevel>();
    EXPECT_NE(section, nullptr);
    return *section;
  }
  ConfigManager manager_;
};

TEST_F(ConfigManagerTest, LayoutsFirstOfANameWins) {
  LogCapture log;
  GameLevel& level = Build(kConfig);
  // The lines come in the order of the array: the second "a", the 1.5 of "c", then the layout
  // without a name. The 1.5 in diff_2 adds no line.
  EXPECT_EQ(log.Texts(),
            (std::vector<std::string>{
                "duplicate key a", "JsonUtil: TryGetValue() -> 잘못된 캐스팅.",
                "ConfigManager: InitLevelInfo() -> a layout without a name is dropped."}));
  // Five layouts in the text, less the duplicate and the nameless one.
  ASSERT_EQ(level.levelInfoList_.size(), 3u);
  const auto& a = level.levelInfoList_.at("a");
  EXPECT_EQ(a.column, 3);
  EXPECT_EQ(a.row, 3);
  EXPECT_EQ(a.imageWidth, 600);
  EXPECT_EQ(a.widthGap, 4);
  EXPECT_EQ(a.heightGap, 5);
  // Written as the string "4" in the text and converted to a number.
  EXPECT_EQ(level.levelInfoList_.at("b").column, 4);
  EXPECT_EQ(level.levelInfoList_.at("b").imageWidth, 0);
  // A value that cannot be converted leaves 0 in its own field only, and the column of the same
  // layout is still read.
  EXPECT_EQ(level.levelInfoList_.at("c").row, 0);
  EXPECT_EQ(level.levelInfoList_.at("c").column, 5);
}

TEST_F(ConfigManagerTest, DifficultyEntries) {
  GameLevel& level = Build(kConfig);
  ASSERT_EQ(level.diffInfoList_.size(), 3u);
  std::optional<GameLevel::DiffInfo> diff;
  ASSERT_TRUE(level.TryGetDiffInfo(1, diff));
  EXPECT_EQ(diff->diffLevel, 1);
  // Stage names are kept as written, without a check that a layout exists, and the number 5
  // becomes the text "5".
  EXPECT_EQ(diff->diffList_, (std::vector<std::string>{"b", "a", "nope", "5"}));
  EXPECT_EQ(diff->startTime, 30);
  EXPECT_EQ(diff->addTime, 0);
  ASSERT_TRUE(level.TryGetDiffInfo(2, diff));
  EXPECT_EQ(diff->startTime, 0);  // 1.5 is no integer
  EXPECT_EQ(diff->addTime, 2);

  // The two values just outside 0 to 2. `diff` still holds difficulty 2 from above, so the second
  // expectation shows that a failed lookup clears the result.
  for (int bad : {-1, 3}) {
    LogCapture log;
    EXPECT_FALSE(level.TryGetDiffInfo(bad, diff));
    EXPECT_FALSE(diff.has_value());
    EXPECT_EQ(log.Texts(), std::vector<std::string>{"invalid diffLevel" + std::to_string(bad)});
  }
}

TEST_F(ConfigManagerTest, StagesCountFromOneAndAreClamped) {
  GameLevel& level = Build(kConfig);
  struct Case {
    int diff, stage;
    bool found;
    const char* name;
  };
  // Difficulty 1 has four stages, so 0 and -5 become stage 1, which is "b", and 99 becomes stage
  // 4, whose name "5" has no layout. In difficulty 0, 99 becomes stage 5, which is "a".
  const std::vector<Case> cases = {
      {1, 1, true, "b"},  {1, 0, true, "b"},  {1, -5, true, "b"},  {1, 2, true, "a"},
      {0, 5, true, "a"},  {0, 99, true, "a"}, {0, 4, true, "c"},   {1, 3, false, nullptr},
      {1, 4, false, nullptr}, {1, 99, false, nullptr},
  };
  for (const auto& c : cases) {
    LogCapture log;
    // Filled beforehand, so an empty result can only come from the lookup having cleared it.
    std::optional<GameLevel::LevelInfo> info = GameLevel::LevelInfo{};
    EXPECT_EQ(level.TryGetStageInfo(c.diff, c.stage, info), c.found) << c.diff << "/" << c.stage;
    if (c.found) {
      ASSERT_TRUE(info.has_value());
      EXPECT_EQ(info->name, c.name);
    } else {
      EXPECT_FALSE(info.has_value());
    }
    // Neither clamping a stage nor finding no layout for its name is logged.
    EXPECT_TRUE(log.Lines().empty());
  }

  std::optional<GameLevel::LevelInfo> info;
  LogCapture log;
  EXPECT_FALSE(level.TryGetStageInfo(3, 1, info));
  // With an empty list there is no stage to clamp to, so this has an error of its own.
  EXPECT_FALSE(level.TryGetStageInfo(2, 1, info));  // no stages at all
  EXPECT_EQ(log.Texts(),
            (std::vector<std::string>{"invalid diffLevel3",
                                      "ConfigManager: TryGetStageInfo() -> diffLevel2 has no stages."}));
}

TEST_F(ConfigManagerTest, MissingPartsGiveEmptySectionsAndOneErrorEach) {
  LogCapture log;
  // Only diff_0 is complete. diff_1 keeps its startTime though it has no stages, and the absent
  // diff_2 still gets an entry, so the index into the list stays the difficulty.
  GameLevel& level = Build(R"({"diff_0": {"stage": ["x"]}, "diff_1": {"startTime": 3}})");
  EXPECT_EQ(log.Texts(),
            (std::vector<std::string>{
                "ConfigManager: InitLevelInfo() -> config has no \"level\" array.",
                "ConfigManager: InitDiffInfo() -> \"diff_1\" has no \"stage\" array.",
                "ConfigManager: InitDiffInfo() -> config has no \"diff_2\" object."}));
  EXPECT_TRUE(level.levelInfoList_.empty());
  ASSERT_EQ(level.diffInfoList_.size(), 3u);
  EXPECT_EQ(level.diffInfoList_[1].startTime, 3);
  EXPECT_TRUE(level.diffInfoList_[2].diffList_.empty());
  std::optional<GameLevel::LevelInfo> info;
  EXPECT_FALSE(level.TryGetStageInfo(0, 1, info));
}

TEST_F(ConfigManagerTest, AFileThatIsNotAnObjectIsReportedOnce) {
  // The first text breaks off and is no JSON at all, the second is valid JSON of the wrong kind.
  // Both must give the same line. Each gets a new manager, because a section once registered is
  // not replaced.
  for (const char* text : {"{\"level\": [", "[1, 2]"}) {
    LogCapture log;
    ConfigManager manager;
    manager.InitConfigManager(std::optional<std::string_view>(text));
    auto* level = manager.GetSection<GameLevel>();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(log.Texts(), std::vector<std::string>{
                               "ConfigManager: InitConfigManager() -> config is not a JSON object."});
    EXPECT_TRUE(level->levelInfoList_.empty());
    EXPECT_EQ(level->diffInfoList_.size(), 3u);
  }
}

TEST_F(ConfigManagerTest, AMissingResourceIsReportedOnceByTheResources) {
  TestSupport::TempDir empty("config_assets");
  Engine::SetAssetsDirOverride(empty.Path());
  LogCapture log;
  manager_.InitConfigManager();
  // Reset before the assertions: a failed ASSERT leaves the test at once, and later tests would
  // look for their assets in the temporary folder.
  Engine::SetAssetsDirOverride({});
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].text.find("\"config\""), std::string::npos);
  ASSERT_NE(manager_.GetSection<GameLevel>(), nullptr);
  EXPECT_TRUE(manager_.GetSection<GameLevel>()->levelInfoList_.empty());
}

TEST_F(ConfigManagerTest, TheFirstSectionOfAClassStaysRegistered) {
  GameLevel& first = Build(kConfig);
  GameLevel& second = Build(R"({"level": [], "diff_0": {"stage": []}})");
  // The second text is not taken over: the section is the same object and keeps its three layouts.
  EXPECT_EQ(&first, &second);
  EXPECT_EQ(first.levelInfoList_.size(), 3u);
  // The lookup goes by the class asked for, so a registered GameLevel is not handed out for
  // Container.
  EXPECT_EQ(manager_.GetSection<ConfigManager::Container>(), nullptr);
}

// The shipped configuration: read through the one manager, complete, and
// every stage names a layout.
TEST(ShippedConfig, IsCompleteAndConsistent) {
  // Set before the one manager is first asked for a section here, so that it reads the assets of
  // the source tree.
  Engine::SetAssetsDirOverride(std::filesystem::path(GRIDLOCK_SOURCE_DIR) / "assets");
  LogCapture log;
  GameLevel* level = ConfigManager::Get<GameLevel>();
  ASSERT_NE(level, nullptr);
  EXPECT_EQ(ConfigManager::Get<GameLevel>(), level);
  EXPECT_EQ(ConfigManager::gs_oInstance()->GetSection<GameLevel>(), level);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_FALSE(level->levelInfoList_.empty());
  for (const auto& [name, info] : level->levelInfoList_) {
    // The map is keyed by the layout's own name, so the two must agree.
    EXPECT_EQ(info.name, name);
    EXPECT_GT(info.column, 0) << name;
    EXPECT_GT(info.row, 0) << name;
    EXPECT_GT(info.imageWidth, 0) << name;
  }
  for (int diff = 0; diff < GameLevel::kDiffCount; ++diff) {
    std::optional<GameLevel::DiffInfo> entry;
    ASSERT_TRUE(level->TryGetDiffInfo(diff, entry));
    EXPECT_GE(entry->diffList_.size(), 5u) << diff;
    EXPECT_GT(entry->startTime, 0) << diff;
    // The loop must keep to the real number of stages, since a higher one would be clamped and
    // pass. A stage name without a layout is not logged at run time, so this is where a misspelt
    // one shows.
    for (int stage = 1; stage <= static_cast<int>(entry->diffList_.size()); ++stage) {
      std::optional<GameLevel::LevelInfo> info;
      EXPECT_TRUE(level->TryGetStageInfo(diff, stage, info)) << diff << "/" << stage;
    }
  }
  Engine::SetAssetsDirOverride({});
}

}  // namespace
