// Keeps each stored record with its puzzle when the shipped maps change: the
// record arrays stay as they are, one added key says which content they were
// written for, and a change of content moves every record to the slot that
// now holds its puzzle or sets it aside until the puzzle comes back.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/content_history.h"

namespace GameData {

// The content of the four packs as shipped now; a pack whose file was
// refused has none, and its stored records are left as they are.
struct ShippedContent {
  std::optional<PackContent> packs[kPackCount];
};

// The added key, beside the four arrays:
//   {"contents": {"easy": ID, ...},     the content each array was written for
//    "aside": {PUZZLE: RECORD, ...},    records whose puzzle no pack holds now
//    "refused": [{"level", "slot", "record", "content"}, ...],
//                                       records that cannot be real: below
//                                       their map's minimum, on no map, or
//                                       written for a content nobody knows
//    "moving": [PACK, ...]}             a move under way (see Settle)
inline constexpr std::string_view kRecordContentKey = "LocalPrefs/RecordContent";
// The most refused records kept; the oldest go first.
inline constexpr std::size_t kMaxRefusedRecords = 5000;

// What SettleStoredRecords came to: each shipped pack's records as they
// are to be shown (none for a pack without an array), whether the store
// holds them so, and whether anything was written.
struct SettledRecords {
  std::optional<std::vector<int>> packs[kPackCount];
  bool stored = true;
  bool written = false;
};

// Brings the stored arrays to `shipped`. Each array is read as written for
// the content the key names, or, without one (a build before the key), for
// the keyless content of `history` under which the fewest of the store's
// records cannot be real (below their map's minimum, or on no map), the
// newest of equals. Every record of an array written for another content
// goes to the slot of any pack that holds its puzzle now (keeping the
// better record where one is there), or aside; a record set aside comes
// back when its puzzle does; a record below its slot's minimum is refused,
// with one line a pack. The records to move are written aside with the
// packs to rebuild before any array is written, so a move cut short is
// finished from there at the next start. A store that holds no records and
// no key gets the key for `shipped`; nothing is written when nothing
// changed.
SettledRecords SettleStoredRecords(const ShippedContent& shipped, const ContentHistory& history);

// The records the key holds aside, by puzzle.
std::map<PuzzleKey, int> RecordsSetAside();
// Joins `records` to those set aside, each puzzle keeping the better
// record, in one transaction of the store; for records of puzzles no pack
// holds now (another build's), which come back with their puzzle. Call it
// only on a settled store (StoredRecordsAreCurrent): the key is there.
// None when the store refused the write.
struct AsideKept {
  int added = 0;     // puzzles that had no record aside
  int improved = 0;  // puzzles whose record aside got better
};
std::optional<AsideKept> KeepAside(const std::map<PuzzleKey, int>& records);

// Whether the key says that every array of a shipped pack was written for
// the shipped content, with no move under way.
bool StoredRecordsAreCurrent(const ShippedContent& shipped);

}  // namespace GameData
