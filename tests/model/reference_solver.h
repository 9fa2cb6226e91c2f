// The search written out step by step on text keys, map copies and copied
// paths: the plain oracle the fast solver is checked against.
#pragma once

#include <optional>
#include <vector>

#include "model/branch_key.h"
#include "model/map_model.h"

namespace TestSupport {

// The moves of the first shortest solution, or none; logs the same lines as
// the game's solver.
std::optional<std::vector<Data::Path>> ReferenceFindPath(const Data::MapModel& startMap);

}  // namespace TestSupport
