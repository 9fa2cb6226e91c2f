// What the exact solver says about a whole puzzle: its minimum, and which
// cars do not matter to it. The level tools hold shipped maps to this and
// the editor tells a player the same while a puzzle is being built.
#pragma once

#include <vector>

#include "model/map_model.h"

namespace Data {

// Fewest moves that clear the main block's way, plus one for its exit
// slide; 0 when the way can never be cleared (or the board is outside the
// model, with the solver's one error line).
int MinimumMoves(const MapModel& map);

// The list indices (1 on, the main block never) of the blocks that do not
// matter to a map of minimum `minimum`: taking one away leaves the minimum
// at `minimum` or above. With `firstOnly` the search stops at the first.
// None for a map without a way out (minimum 0): there a car may be what
// makes it hopeless, not what makes it hard.
std::vector<int> BlocksThatDoNotMatter(const MapModel& map, int minimum, bool firstOnly = false);

}  // namespace Data
