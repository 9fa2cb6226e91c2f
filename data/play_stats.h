// What the statistics screen shows beyond the records and counters kept in
// the other categories: the moves of every solve, the solves a hint helped,
// the daily's best streak, and which records a hint helped to make.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "data/local_prefs.h"

// Stored under "LocalPrefs/PlayStats":
//   {"moveCnt": N, "hintSolveCnt": N, "bestDailyStreak": N,
//    "hintedRecords": [PUZZLE, ...]}
// A puzzle is named by its start (GameData::PuzzleKeyText), as the records
// set aside are, so a mark stays with its puzzle when the packs' content
// changes and the record moves to another slot.
class LocalPrefs::PlayStats : public LocalPrefs::Category<PlayStats> {
 public:
  static constexpr std::string_view kName = "PlayStats";
  static const GameData::JsonFieldTable<PlayStats>& JsonFields();

  int moveCnt = 0;          // the moves of every solve, a hint's moves too
  int hintSolveCnt = 0;     // solves in which a hint played
  int bestDailyStreak = 0;  // the longest run of daily days seen
  std::optional<std::vector<std::string>> hintedRecords = std::vector<std::string>{};

  bool Hinted(std::string_view puzzle) const;
  // Marks (or clears) the record of `puzzle` as made with a hint; saved by
  // the next Save().
  void SetHinted(std::string_view puzzle, bool hinted);
  std::size_t HintedCount() const { return hintedRecords ? hintedRecords->size() : 0; }

  // Another writer's figures join these: the two counters add what this
  // instance counted since it last agreed with the store, the best streak
  // is the longer, and the marks this instance set or cleared since then
  // are applied to the stored ones, which are kept otherwise.
  void MergeFrom(const GameData::JsonValue& stored) override;

 protected:
  void NoteStored() override;

 private:
  int storedMoveCnt_ = 0;
  int storedHintSolveCnt_ = 0;
  std::set<std::string, std::less<>> marked_{};
  std::set<std::string, std::less<>> cleared_{};
};
