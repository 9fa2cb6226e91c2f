// The progress line of long work: done and total, the rate, and the time
// left at that rate.
#include "tools/progress.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgressLine, SaysDoneTotalRateAndTimeLeft) {
  struct Case {
    int done, total;
    double seconds;
    const char* line;
  };
  const Case cases[] = {
      {0, 480, 0.0, "verify: maps 0/480"},
      {120, 480, 3.0, "verify: maps 120/480, 40 a second, 9 s left"},
      {3, 480, 2.0, "verify: maps 3/480, 1.5 a second, 5 min 18 s left"},
      {1, 24000, 1.0, "verify: maps 1/24000, 1.0 a second, 6 h 39 min left"},
      {480, 480, 12.0, "verify: maps 480/480, 40 a second"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(LevelTools::ProgressLine::Text("verify", "maps", c.done, c.total, c.seconds), c.line);
  }
}

// Off (stderr not a terminal), the work gets no hook and need not count.
TEST(ProgressLine, OffItGivesNoHook) {
  LevelTools::ProgressLine off("verify", false);
  EXPECT_FALSE(off.Hook());
  LevelTools::ProgressLine on("verify", true);
  const LevelTools::ProgressHook hook = on.Hook();
  on.Done();  // nothing shown yet: nothing to clear, nothing written
  EXPECT_TRUE(hook);
}

}  // namespace
