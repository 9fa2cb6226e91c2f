// What every fuzz target shares: a quiet log and a check that stops the run.
#pragma once

#include <cstdio>
#include <cstdlib>

#include "engine/log/log.h"

namespace FuzzSupport {

// libFuzzer prints its own progress; thousands of refusal lines a second
// would drown it (and slow every run).
inline void QuietLog() { Engine::Log::SetStderrLevel(Engine::LogLevel::Off); }

// A broken promise of the code under test, not a refusal: the run stops
// and libFuzzer keeps the input that did it.
[[noreturn]] inline void Fail(const char* what, const char* file, int line) {
  std::fprintf(stderr, "%s:%d: check failed: %s\n", file, line, what);
  std::abort();
}

}  // namespace FuzzSupport

#define FUZZ_CHECK(condition) \
  ((condition) ? static_cast<void>(0) : ::FuzzSupport::Fail(#condition, __FILE__, __LINE__))
