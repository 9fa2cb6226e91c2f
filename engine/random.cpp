// The game's one random generator.
#include "engine/random.h"

#include <random>
#include <utility>

namespace Engine {
namespace {
std::mt19937& Generator() {
  static std::mt19937 generator{std::random_device{}()};
  return generator;
}
}  // namespace

void Random::Seed(std::uint32_t seed) { Generator().seed(seed); }

int Random::Range(int minInclusive, int maxExclusive) {
  if (maxExclusive <= minInclusive) return minInclusive;
  return std::uniform_int_distribution<int>(minInclusive, maxExclusive - 1)(Generator());
}

float Random::Range(float min, float max) {
  if (min > max) std::swap(min, max);
  return min + (max - min) * Value();
}

float Random::Value() {
  // generate_canonical can round up to exactly 1 in float; keep [0, 1).
  const float value = std::generate_canonical<float, 24>(Generator());
  return value < 1.f ? value : 0.f;
}

}  // namespace Engine
