// The statistics category with another writer of the store: counters add
// what each counted, the best streak is the longer, each writer's marks
// and clears of hint marks survive the other's, and a stored text that is
// no such object costs nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/json_value.h"
#include "data/play_stats.h"
#include "engine/prefs/memory_prefs_store.h"
#include "engine/prefs/prefs_store.h"

namespace {

using PlayStats = LocalPrefs::PlayStats;
constexpr const char* kKey = "LocalPrefs/PlayStats";

class PlayStatsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Engine::SetPrefsStore(std::make_unique<Engine::MemoryPrefsStore>());
    LocalPrefs::Init();
  }
  void TearDown() override { Engine::SetPrefsStore(nullptr); }
  static GameData::JsonValue Stored() { return *GameData::ParseJson(*Engine::Prefs().GetText(kKey)); }
  static std::vector<std::string> Marks(const GameData::JsonValue& stored) {
    std::vector<std::string> marks = stored.at("hintedRecords").get<std::vector<std::string>>();
    std::sort(marks.begin(), marks.end());
    return marks;
  }
};

TEST_F(PlayStatsTest, TwoWritersKeepEachOthersCountsAndMarks) {
  struct Case {
    const char* what;
    std::string before;  // stored when this writer loads
    std::string theirs;  // stored by the other writer before this one saves
    std::vector<std::string> expectMarks;
    int expectMoves, expectHints, expectBest;
  };
  const std::vector<Case> cases = {
      {"both count and mark",
       R"({"moveCnt":10,"hintSolveCnt":1,"bestDailyStreak":3,"hintedRecords":["a","b"]})",
       R"({"moveCnt":20,"hintSolveCnt":3,"bestDailyStreak":6,"hintedRecords":["a","b","d"]})",
       {"b", "c", "d"}, 25, 4, 6},
      {"the other cleared what this one keeps",
       R"({"moveCnt":0,"hintSolveCnt":0,"bestDailyStreak":0,"hintedRecords":["a","b"]})",
       R"({"moveCnt":7,"hintSolveCnt":0,"bestDailyStreak":1,"hintedRecords":[]})",
       {"c"}, 12, 1, 4},
      {"nothing stored before",
       "",
       R"({"moveCnt":3,"hintSolveCnt":1,"hintedRecords":["c","e"]})",
       {"c", "e"}, 8, 2, 4},
      {"the other wrote no object",
       R"({"moveCnt":10,"hintSolveCnt":1,"bestDailyStreak":3,"hintedRecords":["a"]})",
       "[1,2]",
       {"c"}, 15, 2, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    if (!c.before.empty()) Engine::Prefs().SetText(kKey, c.before);
    auto stats = LocalPrefs::GetCategory<PlayStats>();
    ASSERT_TRUE(stats);
    stats->moveCnt += 5;
    stats->hintSolveCnt += 1;
    stats->bestDailyStreak = std::max(stats->bestDailyStreak, 4);
    stats->SetHinted("c", true);
    stats->SetHinted("a", false);
    Engine::Prefs().SetText(kKey, c.theirs);
    stats->Save();
    const GameData::JsonValue stored = Stored();
    EXPECT_EQ(Marks(stored), c.expectMarks);
    EXPECT_EQ(stored.at("moveCnt").get<int>(), c.expectMoves);
    EXPECT_EQ(stored.at("hintSolveCnt").get<int>(), c.expectHints);
    EXPECT_EQ(stored.at("bestDailyStreak").get<int>(), c.expectBest);
    // Saved again with nothing new: nothing is counted twice.
    stats->Save();
    EXPECT_EQ(Stored().at("moveCnt").get<int>(), c.expectMoves);
    EXPECT_EQ(Stored().at("hintSolveCnt").get<int>(), c.expectHints);
    EXPECT_EQ(stats->Hinted("c"), true);
    EXPECT_EQ(stats->Hinted("a"), false);
    TearDown();
  }
}

TEST_F(PlayStatsTest, AMarkIsSetOnceAndClearedWhereItWas) {
  auto stats = LocalPrefs::GetCategory<PlayStats>();
  stats->SetHinted("a", true);
  stats->SetHinted("a", true);
  stats->SetHinted("", true);
  EXPECT_EQ(stats->HintedCount(), 1u) << "one mark a puzzle, none for no puzzle";
  stats->SetHinted("b", true);
  stats->SetHinted("a", false);
  stats->Save();
  EXPECT_EQ(Marks(Stored()), std::vector<std::string>{"b"});
  // A mark set and cleared again before a save leaves another writer's.
  Engine::Prefs().SetText(kKey, R"({"hintedRecords":["b","x"]})");
  stats->SetHinted("x", true);
  stats->SetHinted("x", false);
  stats->Save();
  EXPECT_EQ(Marks(Stored()), std::vector<std::string>{"b"}) << "this writer's last word on x was to clear it";
}

}  // namespace
