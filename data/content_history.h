// What the shipped maps are, slot by slot, and what they were in earlier
// builds: a puzzle's identity by its start, a level file's content id, and
// the history table that lets stored records follow their puzzles.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/level_file.h"

namespace GameData {

// A puzzle by its start: 48 bits of a hash of its blocks, the main car
// first and the others in one order whatever order the file lists them in.
// 0 is no puzzle (the slot of a map left out).
using PuzzleKey = std::uint64_t;
PuzzleKey PuzzleKeyOf(const std::vector<int>& packedBlocks);
// Twelve hex digits, the form the store keeps a key in; and back (none for
// a text that is not one).
std::string PuzzleKeyText(PuzzleKey key);
std::optional<PuzzleKey> PuzzleKeyFromText(std::string_view text);

// One place of a level file: the puzzle it holds and its minimum.
struct ContentSlot {
  PuzzleKey puzzle = 0;
  int minimum = 0;
  bool operator==(const ContentSlot&) const = default;
};

// A level file's maps as records see them. `id` names the whole file's
// maps in their order (16 hex digits); slots are empty when only the id is
// known.
struct PackContent {
  std::string id;
  std::vector<ContentSlot> slots;
};

// The content of a file read by ParseLevelFile: one slot per entry, an
// entry left out holding no puzzle. The id is taken over every entry as
// the file has it, left out or not, so a tool that keeps unplayable maps
// names the same file by the same id.
PackContent ContentOf(const std::vector<LevelFileMap>& maps);

// The slots in the table's compact form: ten characters a slot (base64url:
// eight for the puzzle's 48 bits, two for its minimum up to 4095); and
// back, none for a text of another form.
std::string SlotsText(const std::vector<ContentSlot>& slots);
std::optional<std::vector<ContentSlot>> SlotsFromText(std::string_view text);

// The four packs' names, in level order: the keys of their record arrays.
inline constexpr const char* kPackNames[] = {"easy", "normal", "hard", "random"};
inline constexpr std::size_t kPackCount = 4;

// One content the game has shipped, and whether a build that shipped it
// stored records without saying for which content (the builds before the
// content key).
struct HistoryEntry {
  std::string build;
  bool keyless = false;
  PackContent packs[kPackCount];
};

// assets/levels/history/content_history.json: every content shipped, oldest first;
// the last is the one shipped now.
struct ContentHistory {
  std::vector<HistoryEntry> entries;
  // The entry whose id for pack `pack` is `id`, with its slots; none when
  // no entry has that id with its slots.
  const std::vector<ContentSlot>* SlotsOf(std::size_t pack, std::string_view id) const;
};

inline constexpr std::string_view kContentHistoryResource = "content_history";

// Reads the table; false with `fault` set for a text of another form.
bool ParseContentHistory(std::string_view text, ContentHistory& history, std::string& fault);
// The table's entry for a content: its ids and, with `withSlots`, its
// slots, as one line of the file.
std::string HistoryEntryJson(const HistoryEntry& entry, bool withSlots);

}  // namespace GameData
