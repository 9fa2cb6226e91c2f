// Game random numbers from one generator that tests can seed.
#pragma once

#include <cstdint>

namespace Engine {

class Random {
 public:
  static void Seed(std::uint32_t seed);
  // Uniform in [minInclusive, maxExclusive); minInclusive when the range is
  // empty.
  static int Range(int minInclusive, int maxExclusive);
  // Uniform in [min, max); the bounds may come in either order.
  static float Range(float min, float max);
  // Uniform in [0, 1).
  static float Value();
};

}  // namespace Engine
