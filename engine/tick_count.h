// A millisecond tick count for seeding and diagnostics; game timing uses
// the frame clock instead.
#pragma once

#include <cstdint>

namespace Engine {

// Milliseconds since a fixed point (system start on Linux); never goes back.
std::int64_t TickCountMs();

}  // namespace Engine
