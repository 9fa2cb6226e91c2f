// The window loop's pacing decision, kept apart from SDL so it can be
// checked without a clock.
#include "platform/sdl/frame_pacing.h"

#include <cmath>

namespace Platform {

FramePace NextFramePace(const FramePaceInput& in, int idleWaitMs, int hiddenWaitMs) {
  if (in.quitting) return {};
  if (in.hidden) return {.restMs = 0, .eventWaitMs = hiddenWaitMs};
  const double rate = in.refreshRate > 0.0 ? in.refreshRate : kFallbackRefreshRate;
  // Rounded up: a millisecond short of the period would let the loop run a
  // frame or two per second more than the display shows.
  const double left = 1.0 / rate - in.sinceLastFrame;
  const int rest = left > 0.0 ? static_cast<int>(std::ceil(left * 1000.0)) : 0;
  const bool still = in.idle && !in.tweening;
  return {.restMs = rest, .eventWaitMs = still ? idleWaitMs : 0};
}

}  // namespace Platform
