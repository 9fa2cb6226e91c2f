// The tools' thread count, from the setting or the CPU affinity.
#include "tools/cores.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdlib>
#include <string_view>
#include <thread>

#include "tools/level_generator.h"

namespace LevelTools {
namespace {

// 0 when unset or not a whole number from 1 to kMaxThreads.
int JobsSetting(bool& set) {
  const char* value = std::getenv("GRIDLOCK_JOBS");
  set = value != nullptr && *value != '\0';
  if (!set) return 0;
  const std::string_view text(value);
  int jobs = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), jobs);
  if (error != std::errc() || end != text.data() + text.size() || jobs < 1 || jobs > kMaxThreads) return 0;
  return jobs;
}

int AffinityCores() {
  // The mask may be wider than cpu_set_t on a machine of many CPUs: grow it
  // until the call fits.
  for (std::size_t cpus = CPU_SETSIZE; cpus <= (std::size_t{1} << 16); cpus *= 2) {
    cpu_set_t* mask = CPU_ALLOC(cpus);
    if (mask == nullptr) break;
    const std::size_t bytes = CPU_ALLOC_SIZE(cpus);
    CPU_ZERO_S(bytes, mask);
    const bool ok = sched_getaffinity(0, bytes, mask) == 0;
    const int count = ok ? CPU_COUNT_S(bytes, mask) : 0;
    CPU_FREE(mask);
    if (ok) return count;
    if (errno != EINVAL) break;
  }
  return static_cast<int>(std::thread::hardware_concurrency());
}

}  // namespace

int UsableCores() {
  bool set = false;
  if (const int jobs = JobsSetting(set); jobs > 0) return jobs;
  return std::max(1, AffinityCores());
}

std::string JobsSettingFault() {
  bool set = false;
  if (JobsSetting(set) > 0 || !set) return {};
  return "GRIDLOCK_JOBS=\"" + std::string(std::getenv("GRIDLOCK_JOBS")) + "\" is not a whole number from 1 to " +
         std::to_string(kMaxThreads);
}

}  // namespace LevelTools
