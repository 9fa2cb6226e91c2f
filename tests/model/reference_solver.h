// The search written out step by step on text keys, map copies and copied
// paths: the plain oracle the fast solver is checked against.
#pragma once

#include <optional>
#include <random>
#include <vector>

#include "model/branch_key.h"
#include "model/map_model.h"

namespace TestSupport {

// The moves of the first shortest solution, or none; logs the same lines as
// the game's solver.
std::optional<std::vector<Data::Path>> ReferenceFindPath(const Data::MapModel& startMap);

// A random board: a main car on a random row, then up to `tries` cars and
// trucks at random places; those that do not fit are left out, and the
// rest keep their try number as id, as a level file's skipped blocks do.
Data::MapModel RandomBoard(std::mt19937& random, int tries);

}  // namespace TestSupport
