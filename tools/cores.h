// How many threads the tools' parallel work may use: the GRIDLOCK_JOBS
// setting, or the CPUs this process may run on.
#pragma once

#include <string>

namespace LevelTools {

// GRIDLOCK_JOBS when it is set to a whole number from 1 up, otherwise the
// CPUs of this process's affinity mask (fewer than the machine's under
// taskset or a container's cpuset); at least 1.
int UsableCores();

// Why GRIDLOCK_JOBS cannot be used ("GRIDLOCK_JOBS=\"x\" is not a whole
// number from 1 to 256"); empty when it is unset or good.
std::string JobsSettingFault();

}  // namespace LevelTools
