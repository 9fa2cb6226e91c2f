// The millisecond tick count from the monotonic clock.
#include "engine/tick_count.h"

#include <chrono>

namespace Engine {

std::int64_t TickCountMs() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

}  // namespace Engine
