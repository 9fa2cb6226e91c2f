// The shipped level files keep their promises: counts, bands, a curve
// that rises without long runs or big steps back, the lessons first, the
// car rules, every car mattering, and the solver's agreement with the
// step-by-step oracle.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <sstream>
#include <map>
#include <set>

#include "data/daily_calendar.h"
#include "data/level_file.h"
#include "model/branch_and_bound.h"
#include "tests/model/reference_solver.h"
#include "tests/support/log_capture.h"
#include "tests/support/shipped_levels.h"
#include "tools/level_generator.h"

namespace {

struct Shipped {
  const char* name;
  std::size_t count;
  int lo, hi;
  bool graded;
};

// The curve may step back where a map of a lower minimum has more room,
// by this much at most below the highest minimum so far.
constexpr int kStepBack = 2;

constexpr Shipped kFiles[] = {
    {"easy_level", 500, 1, 10, true},
    {"normal_level", 500, 11, 20, true},
    {"hard_level", 500, 21, 99, true},
    {"random_level", 1000, 4, 99, false},
};

std::vector<GameData::LevelFileMap> Load(const char* name) { return TestSupport::LoadShippedLevel(name); }

TEST(ShippedLevels, CountsBandsAndRamp) {
  for (const Shipped& file : kFiles) {
    auto maps = Load(file.name);
    EXPECT_EQ(maps.size(), file.count) << file.name;
    int previous = 0, run = 0, highest = 0;
    for (std::size_t i = 0; i < maps.size(); ++i) {
      EXPECT_GE(maps[i].level, file.lo) << file.name << " map " << i;
      EXPECT_LE(maps[i].level, file.hi) << file.name << " map " << i;
      if (file.graded) {
        run = maps[i].level == previous ? run + 1 : 1;
        EXPECT_LE(run, LevelTools::kLongestRun) << file.name << " map " << i << ": a long run at one minimum";
        EXPECT_GE(maps[i].level, highest - kStepBack) << file.name << " map " << i << ": far easier than before";
        highest = std::max(highest, maps[i].level);
      }
      previous = maps[i].level;
    }
  }
  EXPECT_EQ(Load("hard_level").back().level, 51) << "hard ends with the hardest map";
}

TEST(ShippedLevels, EasyOpensWithTheLessons) {
  const auto easy = Load("easy_level");
  const auto lessons = LevelTools::LessonMaps();
  ASSERT_GE(easy.size(), lessons.size());
  for (std::size_t i = 0; i < easy.size(); ++i) {
    if (i < lessons.size()) {
      EXPECT_EQ(easy[i].map, lessons[i].blocks) << "map " << i;
      EXPECT_EQ(easy[i].level, lessons[i].level) << "map " << i;
    } else {
      EXPECT_GE(easy[i].level, 4) << "map " << i << ": a lesson after the lessons";
    }
  }
}

TEST(ShippedLevels, EasyWarmsUpHardEndsHardestRandomCoversEveryLevel) {
  std::map<int, int> easy, hard, random;
  for (const auto& map : Load("easy_level")) ++easy[map.level];
  for (const auto& map : Load("hard_level")) ++hard[map.level];
  for (const auto& map : Load("random_level")) ++random[map.level];
  EXPECT_GE(easy[4], 50) << "a fair share of 4-move maps to warm up";
  EXPECT_GE(Load("hard_level").back().level, 49);
  int hardest = 0;
  for (const auto& [level, n] : hard) hardest += level >= 47 ? n : 0;
  // Ten maps of 47 or more, no two of them near-twins (the verifier's
  // check over all files), are what the generator's budget finds.
  EXPECT_GE(hardest, 10) << "maps of 47 or more";
  ASSERT_FALSE(random.empty());
  EXPECT_GE(random.rbegin()->first, 30);
  for (int level = 4; level <= random.rbegin()->first; ++level) {
    EXPECT_GT(random[level], 0) << "random has no map of level " << level;
  }
}

TEST(ShippedLevels, CarsTrucksAndTheMainRow) {
  for (const Shipped& file : kFiles) {
    auto maps = Load(file.name);
    for (std::size_t i = 0; i < maps.size(); ++i) {
      const auto& blocks = maps[i].map;
      // The lessons teach one idea each with a car or three.
      if (maps[i].level > 3) {
        ASSERT_GE(blocks.size(), 7u) << file.name << " map " << i;
      }
      ASSERT_LE(blocks.size(), 14u) << file.name << " map " << i;
      Data::Block main(blocks[0], true, 0);
      EXPECT_EQ(main.y(), 2) << file.name << " map " << i;
      for (std::size_t j = 1; j < blocks.size(); ++j) {
        Data::Block block(blocks[j], false, static_cast<int>(j));
        EXPECT_TRUE(block.len_ == 2 || block.len_ == 3) << file.name << " map " << i;
        EXPECT_FALSE(block.type_ == Data::Block::Type::Horizontal && block.y() == 2 &&
                     block.x() > main.x())
            << file.name << " map " << i << ": a horizontal block right of the main block";
      }
    }
  }
}

TEST(ShippedLevels, EveryCarMattersOnASample) {
  for (const Shipped& file : kFiles) {
    auto maps = Load(file.name);
    for (std::size_t i = 0; i < maps.size(); i += 20) {
      EXPECT_TRUE(LevelTools::EveryBlockMatters(maps[i].map, maps[i].level))
          << file.name << " map " << i;
    }
    EXPECT_TRUE(LevelTools::EveryBlockMatters(maps.back().map, maps.back().level)) << file.name;
  }
}

// The daily pool: five years of days, each day's minimum in its
// weekday's band, and no board that a pack or another day has already
// (the verifier, run over all the files, also keeps their puzzles apart).
TEST(ShippedLevels, TheDailyPoolCoversFiveYearsInItsWeekdayBandsWithBoardsOfItsOwn) {
  const auto pool = Load("daily_pool");
  ASSERT_EQ(pool.size(), 1827u);
  EXPECT_EQ(DailyCalendar::IsoDate(DailyCalendar::LastDay(pool.size())), "2031-12-21");
  // A board as a string: its blocks in one order, whatever the file's.
  auto board = [](const GameData::LevelFileMap& map) {
    std::string text;
    for (int block : LevelTools::ConfigurationKey(map.map)) text += std::to_string(block) + ",";
    return text;
  };
  std::set<std::string> packs;
  for (const Shipped& file : kFiles) {
    for (const auto& map : Load(file.name)) packs.insert(board(map));
  }
  std::set<std::string> days;
  std::map<int, std::set<int>> levelsByWeekday;
  for (std::size_t i = 0; i < pool.size(); ++i) {
    const DailyCalendar::Day day = DailyCalendar::FirstDay() + static_cast<int>(i);
    const DailyCalendar::Band band = DailyCalendar::BandOn(day);
    EXPECT_GE(pool[i].level, band.lo) << DailyCalendar::IsoDate(day);
    EXPECT_LE(pool[i].level, band.hi) << DailyCalendar::IsoDate(day);
    EXPECT_FALSE(packs.contains(board(pool[i]))) << DailyCalendar::IsoDate(day) << ": a pack's map";
    EXPECT_TRUE(days.insert(board(pool[i])).second) << DailyCalendar::IsoDate(day) << ": another day's map";
    levelsByWeekday[DailyCalendar::WeekdayIndex(day)].insert(pool[i].level);
  }
  // Every level of each band comes up.
  for (const auto& [weekday, levels] : levelsByWeekday) {
    const DailyCalendar::Band band = DailyCalendar::kWeekdayBands[weekday];
    EXPECT_EQ(levels.size(), static_cast<std::size_t>(band.hi - band.lo + 1)) << "weekday " << weekday;
  }
}

// The days a player may already have solved keep the maps they showed, so
// that a day's stored record (kept by its date) stays with its map; the
// later days spread over their weekday's band, every minimum of it within a
// quarter of an even share.
TEST(ShippedLevels, TheDaysAlreadyShownKeepTheirMapsAndLaterDaysSpreadOverTheirBands) {
  const auto pool = Load("daily_pool");
  std::ifstream in(std::string(GRIDLOCK_SOURCE_DIR) + "/tests/data/content_89c282b/daily_pool_first_days.json");
  std::ostringstream text;
  text << in.rdbuf();
  std::vector<GameData::LevelFileMap> shown;
  ASSERT_TRUE(GameData::ParseLevelFile("daily_pool_first_days", text.str(), shown));
  ASSERT_EQ(shown.size(), 42u);
  ASSERT_GE(pool.size(), shown.size());
  for (std::size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(pool[i].map, shown[i].map) << DailyCalendar::IsoDate(DailyCalendar::FirstDay() + static_cast<int>(i));
  }
  std::map<int, std::map<int, std::size_t>> byWeekday;
  for (std::size_t i = shown.size(); i < pool.size(); ++i) {
    ++byWeekday[DailyCalendar::WeekdayIndex(DailyCalendar::FirstDay() + static_cast<int>(i))][pool[i].level];
  }
  for (const auto& [weekday, levels] : byWeekday) {
    const DailyCalendar::Band band = DailyCalendar::kWeekdayBands[weekday];
    std::size_t days = 0;
    for (const auto& [level, n] : levels) days += n;
    const double even = static_cast<double>(days) / (band.hi - band.lo + 1);
    for (int level = band.lo; level <= band.hi; ++level) {
      const auto it = levels.find(level);
      const double n = it == levels.end() ? 0.0 : static_cast<double>(it->second);
      EXPECT_GE(n, 0.75 * even) << "weekday " << weekday << " minimum " << level;
      EXPECT_LE(n, 1.25 * even) << "weekday " << weekday << " minimum " << level;
    }
  }
}

// No two shipped maps, in the packs or the pool, are one block edit apart
// (added, taken away, moved or reshaped), and the hardest come from many
// families. The verifier checks the same with the state spaces; this needs
// none of them.
TEST(ShippedLevels, NoNearTwinsAnywhereAndTheHardestOfManyFamilies) {
  LevelTools::TwinIndex twins;
  std::vector<std::string> names;
  std::vector<std::vector<int>> top;
  for (const char* name : {"easy_level", "normal_level", "hard_level", "random_level", "daily_pool"}) {
    const auto maps = Load(name);
    for (std::size_t i = 0; i < maps.size(); ++i) {
      for (int other : twins.Twins(maps[i].map)) {
        ADD_FAILURE() << name << " map " << i << " is a near-twin of " << names[static_cast<std::size_t>(other)];
      }
      twins.Add(maps[i].map, static_cast<int>(names.size()));
      names.push_back(std::string(name) + " map " + std::to_string(i));
      if (maps[i].level >= LevelTools::kTopFrom) top.push_back(maps[i].map);
    }
  }
  EXPECT_GE(top.size(), 10u);
  EXPECT_GE(LevelTools::Families(top).size(), LevelTools::kTopFamilies);
}

// Shipped maps whose search the oracle finishes within this many
// configurations (a few seconds under the sanitizers) are compared move by
// move and line by line.
constexpr std::size_t kOracleBudget = 6000;

TEST(ShippedLevels, SolverMatchesTheOracle) {
  int compared = 0, withGrowth = 0;
  for (const Shipped& file : kFiles) {
    Data::LevelData level(0);
    GameData::SetLevelData(Load(file.name), level);
    for (std::size_t i = 0; i < level.lstMapList_.size(); i += 9) {
      const Data::MapModel& map = level.lstMapList_[i];
      TestSupport::LogCapture log;
      Data::BranchAndBound solver;
      ASSERT_TRUE(solver.FindPath(map)) << file.name << " map " << i;
      EXPECT_EQ(solver.result_->currentValue + 1, map.minCompleteCnt_);
      if (solver.VisitedCount() > kOracleBudget) continue;
      std::vector<std::string> fastLines = log.Texts();
      log.Clear();
      auto reference = TestSupport::ReferenceFindPath(map);
      ASSERT_TRUE(reference.has_value());
      EXPECT_EQ(solver.result_->bestPathList_, *reference) << file.name << " map " << i;
      EXPECT_EQ(fastLines, log.Texts()) << file.name << " map " << i;
      ++compared;
      if (fastLines.size() > 1) ++withGrowth;
    }
  }
  EXPECT_GT(compared, 100);
  EXPECT_GT(withGrowth, 3) << "some compared searches must grow the queue";
}

}  // namespace
