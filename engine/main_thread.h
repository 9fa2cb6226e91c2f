// Work handed to the main thread from any other: posted calls wait in a
// queue that the frame loop drains at one fixed point of every frame.
#pragma once

#include <cstddef>
#include <functional>

namespace Engine {

class MainThread {
 public:
  // Makes the calling thread the main thread (a scene does this when it
  // is made; the loop's thread is the one that makes it).
  static void Adopt();
  static bool IsCurrent();

  // Queues `fn` to run on the main thread at the next drain. Safe from any
  // thread, also from inside a posted call (that one runs a frame later).
  static void Post(std::function<void()> fn);
  // Runs the calls posted before this drain began, in the order posted.
  // Main thread only: elsewhere it does nothing and returns 0. A call that
  // throws is one error line; the rest still run.
  static std::size_t RunPosted();
  static std::size_t PendingCount();
};

}  // namespace Engine
