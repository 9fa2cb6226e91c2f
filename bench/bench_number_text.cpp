// Cost of the portable shortest number text ({fmt}'s digits set out in
// <charconv>'s forms) and its reading, beside the <charconv> calls it stands
// in for on the desktop: values people write (few digits) and arbitrary
// doubles (up to 17 digits).
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/numbers/number_text.h"

namespace {

std::vector<double> Values(bool shortDigits) {
  std::mt19937_64 random(11);
  std::vector<double> out;
  std::uniform_int_distribution<int> digits(0, 9999), exponent(-4, 6);
  for (int i = 0; i < 1024; ++i) {
    if (shortDigits) {
      out.push_back(digits(random) * std::pow(10.0, exponent(random)));
    } else {
      double d = 0;
      do {
        const std::uint64_t bits = random();
        std::memcpy(&d, &bits, sizeof d);
      } while (!std::isfinite(d));
      out.push_back(d);
    }
  }
  return out;
}

void BM_ShortestScientific(benchmark::State& state) {
  const auto values = Values(state.range(0) != 0);
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(Engine::ScientificText(Engine::ShortestDigits(values[i++ & 1023])));
  }
}
BENCHMARK(BM_ShortestScientific)->ArgName("short")->Arg(1)->Arg(0);

void BM_CharconvScientific(benchmark::State& state) {
  const auto values = Values(state.range(0) != 0);
  std::size_t i = 0;
  char buffer[64];
  for (auto _ : state) {
    auto result = std::to_chars(buffer, buffer + sizeof buffer, values[i++ & 1023], std::chars_format::scientific);
    benchmark::DoNotOptimize(std::string(buffer, result.ptr));
  }
}
BENCHMARK(BM_CharconvScientific)->ArgName("short")->Arg(1)->Arg(0);

// Fixed notation, which the game's JSON writes for most values: those
// people write only, as arbitrary doubles are mostly too large for it.
void BM_ShortestFixed(benchmark::State& state) {
  const auto values = Values(true);
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(Engine::FixedText(values[i++ & 1023]));
}
BENCHMARK(BM_ShortestFixed);

void BM_CharconvFixed(benchmark::State& state) {
  const auto values = Values(true);
  std::size_t i = 0;
  char buffer[64];
  for (auto _ : state) {
    auto result = std::to_chars(buffer, buffer + sizeof buffer, values[i++ & 1023], std::chars_format::fixed);
    benchmark::DoNotOptimize(std::string(buffer, result.ptr));
  }
}
BENCHMARK(BM_CharconvFixed);

void BM_ParseFiniteNumber(benchmark::State& state) {
  std::vector<std::string> texts;
  for (double v : Values(state.range(0) != 0)) texts.push_back(Engine::ScientificText(Engine::ShortestDigits(v)));
  std::size_t i = 0;
  for (auto _ : state) {
    double out = 0;
    benchmark::DoNotOptimize(Engine::ParseFiniteNumber(texts[i++ & 1023], out));
    benchmark::DoNotOptimize(out);
  }
}
BENCHMARK(BM_ParseFiniteNumber)->ArgName("short")->Arg(1)->Arg(0);

}  // namespace
