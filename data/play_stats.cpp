// The statistics category: its fields, its marks and its merge with other
// writers of the store.
#include "data/play_stats.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "data/json_data_extension.h"
#include "data/json_value.h"

using GameData::Field;
using GameData::JsonFieldTable;

namespace {

// A stored count, read without a line (the load reported what does not
// fit); none when absent, of another kind, or below 0.
std::optional<int> Count(const GameData::JsonValue& object, const char* name) {
  const auto it = object.find(name);
  // Kinds are checked before the read, so a count stored as text or as a fraction is none rather
  // than a converted value.
  if (it == object.end() || GameData::KindOf(*it) != GameData::JsonKind::Int) return std::nullopt;
  const std::int64_t value = it->get<std::int64_t>();
  if (value < 0 || value > std::numeric_limits<int>::max()) return std::nullopt;
  return static_cast<int>(value);
}

// The stored count with what this writer counted since it last read it.
int Joined(int stored, int mine, int base) {
  // With 120 stored, 105 here and a base of 100, the 5 counted here since then give 125. The
  // 64-bit arithmetic keeps the difference and the sum from overflowing before the clamp.
  const std::int64_t sum = std::int64_t{stored} + (std::int64_t{mine} - base);
  return static_cast<int>(std::clamp<std::int64_t>(sum, 0, std::numeric_limits<int>::max()));
}

}  // namespace

const JsonFieldTable<LocalPrefs::PlayStats>& LocalPrefs::PlayStats::JsonFields() {
  static const JsonFieldTable<PlayStats> fields = {
      Field("moveCnt", &PlayStats::moveCnt),
      Field("hintSolveCnt", &PlayStats::hintSolveCnt),
      Field("bestDailyStreak", &PlayStats::bestDailyStreak),
      Field("hintedRecords", &PlayStats::hintedRecords),
  };
  return fields;
}

bool LocalPrefs::PlayStats::Hinted(std::string_view puzzle) const {
  return hintedRecords && std::find(hintedRecords->begin(), hintedRecords->end(), puzzle) != hintedRecords->end();
}

void LocalPrefs::PlayStats::SetHinted(std::string_view puzzle, bool hinted) {
  // A mark that already stands as asked leaves both sets alone, so a later merge applies real
  // changes only.
  if (puzzle.empty() || Hinted(puzzle) == hinted) return;
  if (!hintedRecords) hintedRecords.emplace();
  if (hinted) {
    hintedRecords->emplace_back(puzzle);
    // A puzzle is in at most one of marked_ and cleared_: the last change wins, and MergeFrom
    // never has to choose between them.
    if (const auto it = cleared_.find(puzzle); it != cleared_.end()) cleared_.erase(it);
    marked_.emplace(puzzle);
  } else {
    std::erase(*hintedRecords, puzzle);
    if (const auto it = marked_.find(puzzle); it != marked_.end()) marked_.erase(it);
    cleared_.emplace(puzzle);
  }
}

void LocalPrefs::PlayStats::MergeFrom(const GameData::JsonValue& stored) {
  if (const auto count = Count(stored, "moveCnt")) {
    // Joined needs the old base, so the base moves only afterwards. Merging the same stored 120
    // again then gives 120 + (125 - 120) = 125, and nothing is counted twice.
    moveCnt = Joined(*count, moveCnt, storedMoveCnt_);
    storedMoveCnt_ = *count;
  }
  if (const auto count = Count(stored, "hintSolveCnt")) {
    hintSolveCnt = Joined(*count, hintSolveCnt, storedHintSolveCnt_);
    storedHintSolveCnt_ = *count;
  }
  if (const auto best = Count(stored, "bestDailyStreak")) bestDailyStreak = std::max(bestDailyStreak, *best);
  std::vector<std::string> marks;
  if (const auto it = stored.find("hintedRecords"); it != stored.end() && it->is_array()) {
    for (const auto& element : *it) {
      if (!element.is_string()) continue;
      std::string puzzle = element.get<std::string>();
      // The stored order is kept, without repeats and without the puzzles cleared here.
      if (cleared_.contains(puzzle) || std::find(marks.begin(), marks.end(), puzzle) != marks.end()) continue;
      marks.push_back(std::move(puzzle));
    }
  }
  // Marks set here go after the stored ones. A mark known only from an earlier load is in neither
  // set, so it lasts only while the store still has it.
  for (const std::string& puzzle : marked_) {
    if (std::find(marks.begin(), marks.end(), puzzle) == marks.end()) marks.push_back(puzzle);
  }
  hintedRecords = std::move(marks);
}

void LocalPrefs::PlayStats::NoteStored() {
  // From here on the bases equal the counters and no mark is pending, so a merge adds only what
  // changes after this call.
  storedMoveCnt_ = moveCnt;
  storedHintSolveCnt_ = hintSolveCnt;
  marked_.clear();
  cleared_.clear();
}
