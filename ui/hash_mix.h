// Folding values into a 64-bit digest, the same way everywhere the UI tells
// one drawn thing from another.
#pragma once

#include <cstdint>
#include <cstring>

#include "ui/ui_types.h"

namespace UI::HashMix {

inline void Mix(std::uint64_t& h, std::uint64_t v) { h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2); }

// The float's bits, so that two values that draw alike digest alike.
inline void MixFloat(std::uint64_t& h, float f) {
  std::uint32_t bits = 0;
  static_assert(sizeof bits == sizeof f);
  std::memcpy(&bits, &f, sizeof bits);
  Mix(h, bits);
}

inline void MixColor(std::uint64_t& h, const UIColor& c) {
  MixFloat(h, c.r);
  MixFloat(h, c.g);
  MixFloat(h, c.b);
  MixFloat(h, c.a);
}

}  // namespace UI::HashMix
