// Published puzzles of known minimum and known state space, for the tests
// of puzzle codes.
//
// From Michael Fogleman's database of every hard 6 x 6 puzzle
// (https://www.michaelfogleman.com/rush/), as redistributed line for line in
// open-thought/reasoning-gym, reasoning_gym/data/rush_18k.txt: each line
// there is the minimum, the code and the number of configurations reachable
// from it. Its moves are ours: one slide of one car by any distance, the
// main car's slide to the exit counted ("It requires 50 moves (82 steps)"
// in github.com/fogleman/rush, README.md). Codes with walls are left out;
// the last is the hardest puzzle there is without them.
#pragma once

#include <cstddef>

namespace TestSupport {

struct PublishedPuzzle {
  const char* code;
  int minimum;
  std::size_t configurations;
};

inline constexpr PublishedPuzzle kPublishedPuzzles[] = {
    {"ooooooooooooAAoooooooooooooooooooooo", 1, 5},
    {"BBBoooooCoooAACoooooDoooooDoooooDooo", 3, 20},
    {"oBBBCCoooooDAAoooDoooooEoooooEoooooE", 4, 21},
    {"BBBCCoDDooLoIAAoLoIJEEFFIJoKGGHHoKoo", 26, 6130},
    {"BBoJKLHooJKLHAAoKMooICCMDDIEEooFFGGo", 26, 28170},
    {"ooHBBBCCHIJLGAAIJLGooIDDEEooKoFFooKo", 26, 36606},
    {"GBBJooGHoJCCoHAAKLDDIoKLEEIoKMooFFFM", 26, 52715},
    {"BBBKLoHCCKLoHoAALoDDJooooIJEEooIFFGG", 46, 12990},
    {"ooGBBBooGIooAAHIoJCCHDDJoFEEoJoFoooo", 47, 1045},
    {"BBBKLMHCCKLMHoAALoDDJooooIJEEooIFFGG", 48, 37740},
    {"BBBKLMHCCKLMHoAALMDDJooooIJEEooIFFGG", 49, 24132},
    {"ooIBBBooIKooAAJKoLCCJDDLGHEEoLGHFFoo", 50, 4643},
    {"GBBoLoGHIoLMGHIAAMCCCKoMooJKDDEEJFFo", 51, 4780},
};

}  // namespace TestSupport
