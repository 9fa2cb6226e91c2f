// The window loop's pacing: the rest that keeps frames at the display's
// rate in every state, and the event wait of a still screen.
#include "platform/sdl/frame_pacing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Platform::FramePace;
using Platform::FramePaceInput;
using Platform::NextFramePace;

constexpr int kIdleWait = 50;
constexpr int kHiddenWait = 250;

struct Case {
  std::string what;
  FramePaceInput in;
  int restMs;
  int eventWaitMs;
};

TEST(FramePacing, NoFrameComesSoonerThanTheDisplaysPeriodAndAStillScreenWaits) {
  const std::vector<Case> cases = {
      {"a moving screen rests out its period", {.sinceLastFrame = 0.004, .refreshRate = 60}, 13, 0},
      {"a frame that took the whole period does not rest", {.sinceLastFrame = 0.02, .refreshRate = 60}, 0, 0},
      {"the rest is rounded up, never short", {.sinceLastFrame = 0.0, .refreshRate = 60}, 17, 0},
      {"an unknown rate is taken as 60 Hz", {.sinceLastFrame = 0.0, .refreshRate = 0}, 17, 0},
      {"a faster display has a shorter period", {.sinceLastFrame = 0.001, .refreshRate = 144}, 6, 0},
      // A drag whose car stands at its end: nothing new is drawn, but a
      // tween runs; it still keeps the display's rate.
      {"still, with a tween", {.sinceLastFrame = 0.0005, .refreshRate = 60, .idle = true, .tweening = true}, 17, 0},
      {"still, no tween: rest, then wait for an event",
       {.sinceLastFrame = 0.0005, .refreshRate = 60, .idle = true},
       17,
       kIdleWait},
      {"still, long after the last frame: wait at once",
       {.sinceLastFrame = 0.5, .refreshRate = 60, .idle = true},
       0,
       kIdleWait},
      {"hidden: no frame to pace, a long wait", {.sinceLastFrame = 0.0, .refreshRate = 60, .hidden = true}, 0, kHiddenWait},
      {"quitting: the last frames run at once",
       {.sinceLastFrame = 0.0, .refreshRate = 60, .idle = true, .hidden = true, .quitting = true},
       0,
       0},
  };
  for (const Case& c : cases) {
    const FramePace pace = NextFramePace(c.in, kIdleWait, kHiddenWait);
    EXPECT_EQ(pace.restMs, c.restMs) << c.what;
    EXPECT_EQ(pace.eventWaitMs, c.eventWaitMs) << c.what;
  }
}

// Frames stepped on a simulated clock, each taking `work` seconds, never
// come more often than the display's rate, whether the screen moves or not.
TEST(FramePacing, SteppedOnAClockTheRateNeverExceedsTheDisplays) {
  for (const double rate : {30.0, 60.0, 75.0, 144.0}) {
    for (const bool idle : {false, true}) {
      double clock = 0.0;
      double lastFrame = 0.0;
      int frames = 0;
      while (clock < 10.0) {
        const FramePace pace = NextFramePace(
            {.sinceLastFrame = clock - lastFrame, .refreshRate = rate, .idle = idle, .tweening = true}, kIdleWait,
            kHiddenWait);
        clock += pace.restMs / 1000.0 + pace.eventWaitMs / 1000.0;
        EXPECT_GE(clock - lastFrame, 1.0 / rate - 1e-9) << rate << " Hz";
        lastFrame = clock;
        ++frames;
        clock += 0.0003;  // the frame's own work
      }
      EXPECT_LE(frames, static_cast<int>(10.0 * rate) + 1) << rate << " Hz";
      EXPECT_GE(frames, static_cast<int>(10.0 * rate * 0.9)) << rate << " Hz";
    }
  }
}

}  // namespace
