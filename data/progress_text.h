// The player's whole progress as one short text that can travel in a
// message or a file: the packs' records by content and slot, the records set
// aside by puzzle, the counters, the daily puzzle's days and My puzzles. The
// text is base64url over a small binary form (varints, deltas) that ends in a
// CRC-32, so that a damaged or cut text is refused before anything is read.
//
// The binary form, version 1:
//   "GLP" 0x01                      magic and version
//   sections, each: TAG LENGTH PAYLOAD (varints, then LENGTH bytes)
//     1 counters: plays, hints, best score
//     2 a pack:   pack index, content id (8 bytes), slots, runs, and per run
//                 the gap of unsolved slots before it, its length, its records
//     3 aside:    count, then per record its puzzle (6 bytes) and record
//     4 daily:    days solved, streak, last day solved, count, then per day
//                 its distance from the one before (the first from 0) and
//                 its record
//     5 My puzzles: count, then per puzzle its code, minimum and record; a
//                 code of 'o' and capitals only as 0 and 23 bytes (five bits
//                 a cell, 0 empty, 1 to 26 A to Z, lowest bit first), any
//                 other as its length and its bytes
//     6 play figures: moves of every solve, solves a hint helped, the
//                 daily's best streak, count, then the puzzles (6 bytes
//                 each) whose records a hint helped to make
//   CRC-32 (IEEE) of everything before it, 4 bytes little-endian
// A section of a tag this build does not know is stepped over: a later
// build adds what it keeps under a new tag, and older builds still read the
// rest. A later version number is a form this build cannot read at all.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/content_history.h"

namespace GameData {

inline constexpr std::uint8_t kProgressVersion = 1;
// What a link carries before the text: "https://page/#progress=TEXT".
inline constexpr std::string_view kProgressFragment = "#progress=";

struct ProgressPack {
  std::size_t pack = 0;       // index into kPackNames
  std::string contentId;      // 16 hex digits: the content the slots are of
  std::vector<int> records;   // one per slot, 0: not solved
};

struct ProgressDaily {
  int solved = 0;
  int streak = 0;
  int lastSolvedDay = 0;
  std::map<int, int> records;  // day to best record
};

struct ProgressPuzzle {
  std::string code;
  int minimum = 0;
  int record = 0;
};

struct ProgressCounters {
  int plays = 0;
  int hints = 0;
  int bestScore = 0;
};

struct ProgressStats {
  int moves = 0;
  int hintSolves = 0;
  int bestDailyStreak = 0;
  std::set<PuzzleKey> hinted;  // records made with a hint, by puzzle
};

struct Progress {
  std::optional<ProgressCounters> counters;
  std::vector<ProgressPack> packs;
  std::map<PuzzleKey, int> aside;
  std::optional<ProgressDaily> daily;
  std::vector<ProgressPuzzle> puzzles;
  std::optional<ProgressStats> stats;
};

// The text of `progress` (base64url, no padding).
std::string ProgressText(const Progress& progress);
// `text` behind `page` (its own fragment dropped) as a link; with no page
// the fragment alone, which the reader takes as well.
std::string ProgressLink(std::string_view page, std::string_view text);

struct ProgressRead {
  std::optional<Progress> progress;  // set when the text was taken
  std::string error;                 // one line for a player when it was not
};
// Reads a text that ProgressText wrote, bare or as a link (anything up to
// "#progress=" is passed over), whitespace around it ignored. Refused with
// one line: a text that is not ours, one damaged or cut short, one of a
// later version, one whose sections do not read.
ProgressRead ReadProgressText(std::string_view text);

// The CRC-32 (IEEE 802.3, reflected, as zlib's) of `bytes`.
std::uint32_t Crc32(std::string_view bytes);

}  // namespace GameData
