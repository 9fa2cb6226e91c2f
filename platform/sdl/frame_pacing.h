// When the window loop may run its next frame: never sooner than one
// display refresh after the last one, and, on a still screen, only when an
// event comes or the idle timeout passes.
#pragma once

namespace Platform {

struct FramePaceInput {
  // Seconds of the real clock since the last frame started.
  double sinceLastFrame = 0.0;
  // The display's refresh rate in Hz; 0 or less when SDL does not know it.
  double refreshRate = 0.0;
  // The last frames drew nothing new.
  bool idle = false;
  // A tween is running, so the next frame may well change the screen.
  bool tweening = false;
  // Minimised or hidden: nothing is drawn at all.
  bool hidden = false;
  // The application is quitting; its last frames run without waiting.
  bool quitting = false;
};

struct FramePace {
  // Milliseconds to rest whatever happens, so frames keep the display's rate.
  int restMs = 0;
  // Then milliseconds to wait for an event before the frame runs anyway
  // (timed calls and routines still run on a still screen); 0 only polls.
  int eventWaitMs = 0;
};

// The rate assumed when the display does not say.
inline constexpr double kFallbackRefreshRate = 60.0;

FramePace NextFramePace(const FramePaceInput& in, int idleWaitMs, int hiddenWaitMs);

}  // namespace Platform
