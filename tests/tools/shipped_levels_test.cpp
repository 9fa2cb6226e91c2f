// The shipped level files keep their promises: counts, bands, a curve
// that rises without long runs or big steps back, the lessons first, the
// car rules, every car mattering, and the solver's agreement with the
// step-by-step oracle.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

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
