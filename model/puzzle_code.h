// Puzzle codes: a map as the 36-character board text that puzzle solvers and
// databases of this genre read and write, and back.
//
// The text lists the cells row by row from the top, left to right: `o` or
// `.` an empty cell, `A` the main car, any other letter one more car (all
// cells of one car carry its letter), `x` a wall. Its exit is on the right
// of its third row from the top. Our exit is on the right of row y = 2
// counted from the bottom, the third row from the bottom, so the code's rows
// are our rows reflected top to bottom: the code's first row is our row
// y = 0, its third row (the exit's) our row 2, its last row our row 5. A
// reflection keeps every move a move and every distance a distance, so the
// code read by another tool is the same puzzle, with the same minimum and
// the same configurations, only drawn upside down.
//
// Refusals, each one line without a trailing newline, checked in this order:
//   "The puzzle code is empty."
//   "A puzzle code has 36 cells; this one has N."  (N counts characters, not bytes)
//   "A puzzle code has 36 cells; this one has more than 1000."
//       (a longer text is counted no further: the reader's work and memory
//       stay small whatever it is handed)
//   "Character I of the code is "C": only letters, o and . may appear."
//   "Character I of the code is not a letter: only letters, o and . may appear."
//       (I counts from 1; the second form for a character that is not
//       printable ASCII, a space is shown as " ")
//   "The code has a wall (x), and Gridlock boards have none."
//       (the first of these character faults in reading order is reported)
//   "The code has no main car (A)."
//   then each car in letter order (A first, capitals before small letters):
//   "Car L stands in more than one place."
//   "Car L is not a straight line of cells."
//   "Car L is one cell long; cars are 2 or 3 cells long."
//   "Car L is N cells long; cars are 2 or 3 cells long."
//   and for the main car, after its shape:
//   "The main car (A) is vertical; it must be horizontal."
//   "The main car (A) is 3 cells long; it must be 2."
//   "The main car (A) is on row R; it must be on row 3, the exit's row."
//       (R counts from 1 at the top, as the code's rows do)
//   "The main car (A) is already at the exit."
// ParseAndSolvePuzzleCode adds, for a board that parses:
//   "This puzzle has no way out."
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "model/map_model.h"

namespace Data {

// Cells in a code: the board's 6 x 6.
inline constexpr int kPuzzleCodeLength = 36;

// The code of `map`: `A` for the block at list index 0 (the main block),
// then B, C, ... for the other blocks in list order, leaving out O and X
// (and after Z the small letters, leaving out o and x) so that no reader
// takes a car for an empty cell or a wall. A map within the model (every
// block on the board, none overlapping, at most 18 blocks) gives a code that
// ParsePuzzleCode takes back with the same blocks in the same order; cells
// of a block off the board are not written.
std::string ToPuzzleCode(const MapModel& map);

// Where the character that starts at byte `i` of `text` ends, as the code
// reader counts characters: one ASCII byte, or one UTF-8 sequence (what a
// player sees as one character, so that the counts in its messages match
// the screen); a byte that fits no sequence is a character of its own.
std::size_t PuzzleCodeCharacterEnd(std::string_view text, std::size_t i);

struct PuzzleCodeResult {
  std::optional<MapModel> map;  // set when the code was taken
  std::string error;            // one line when it was not
};

// The map of a code, surrounding whitespace ignored. The main car is the
// block at list index 0 with id 0, the other cars follow in letter order
// with ids 1, 2, ..., so ToPuzzleCode and back keeps every id. The map's
// minCompleteCnt_, userRecord_ and mapIndex_ are 0: whether the puzzle has a
// way out, and in how many moves, is the solver's to say (or
// ParseAndSolvePuzzleCode's).
PuzzleCodeResult ParsePuzzleCode(std::string_view code);

// ParsePuzzleCode, then the exact solver: a parsed map gets its minimum
// (the main car's own last slide to the exit included) in minCompleteCnt_;
// a board it cannot clear is refused with "This puzzle has no way out."
PuzzleCodeResult ParseAndSolvePuzzleCode(std::string_view code);

}  // namespace Data
