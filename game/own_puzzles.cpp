// Reading the stored list of the player's puzzles and keeping its changes.
#include "game/own_puzzles.h"

#include <utility>

#include "model/puzzle_code.h"

// Builds fresh boards from the store on every call, so changing a returned map does not change the
// stored puzzle. Empty when the store gives no category.
std::vector<OwnPuzzles::Puzzle> OwnPuzzles::List() const {
  std::vector<Puzzle> out;
  auto store = LocalPrefs::GetCategory<LocalPrefs::MyPuzzles>();
  if (!store) return out;
  for (const auto& puzzle : store->List()) {
    // The store lists only codes that read as boards (it sets the rest
    // aside, with its line).
    Data::PuzzleCodeResult read = Data::ParsePuzzleCode(puzzle.code.value_or(""));
    if (!read.map) continue;
    Data::MapModel map = std::move(*read.map);
    map.minCompleteCnt_ = puzzle.minimum;
    map.userRecord_ = puzzle.record;
    // Counts the boards listed so far, not the stored entries: if the second of three codes were
    // skipped, the other two would get 0 and 1.
    map.mapIndex_ = static_cast<int>(out.size());
    out.push_back({.map = std::move(map), .code = *puzzle.code});
  }
  return out;
}

// A result of 0 means no record.
int OwnPuzzles::RecordOf(std::string_view code) const {
  if (auto store = LocalPrefs::GetCategory<LocalPrefs::MyPuzzles>()) {
    const int at = store->Find(code);
    // The stored entry decides even when its record is 0; unsaved_ is read only for codes not in
    // the list.
    if (at >= 0) return store->List()[static_cast<std::size_t>(at)].record;
  }
  const auto it = unsaved_.find(code);
  return it != unsaved_.end() ? it->second : 0;
}

LocalPrefs::MyPuzzles::Kept OwnPuzzles::Keep(std::string_view replacing, const std::string& code, int minimum) {
  auto store = LocalPrefs::GetCategory<LocalPrefs::MyPuzzles>();
  if (!store) return {.outcome = LocalPrefs::MyPuzzles::KeepOutcome::StoreRefused};
  // The record earned before the save: a changed board starts without one.
  const auto played = unsaved_.find(code);
  const int record = played != unsaved_.end() ? played->second : 0;
  const LocalPrefs::MyPuzzles::Kept kept = store->Keep(replacing, {.code = code, .minimum = minimum, .record = record});
  // The visit's record is dropped only once the store has taken it over. After any other outcome
  // it stays, so a later attempt to save can still bring it along.
  if (kept.outcome == LocalPrefs::MyPuzzles::KeepOutcome::Kept && played != unsaved_.end()) unsaved_.erase(played);
  return kept;
}

bool OwnPuzzles::Remove(std::string_view code) {
  auto store = LocalPrefs::GetCategory<LocalPrefs::MyPuzzles>();
  // Also false when there is no store to remove from.
  return store && store->Remove(code);
}

void OwnPuzzles::KeepRecord(const std::string& code, int moves) {
  auto store = LocalPrefs::GetCategory<LocalPrefs::MyPuzzles>();
  // A saved puzzle's solve goes to the store alone and returns, so unsaved_ gains no second record
  // for it.
  if (store && store->Find(code) >= 0) {
    store->SetRecord(code, moves);
    return;
  }
  // emplace leaves an existing entry as it is: with 12 held and a solve in 9, the entry still says
  // 12 and BetterRecord then chooses between the two.
  auto [it, added] = unsaved_.emplace(code, moves);
  if (!added) it->second = LocalPrefs::UserRecord::BetterRecord(it->second, moves);
}

std::optional<LocalPrefs::MyPuzzles::Joined> OwnPuzzles::JoinOther(
    const std::vector<LocalPrefs::MyPuzzles::Puzzle>& others) {
  auto store = LocalPrefs::GetCategory<LocalPrefs::MyPuzzles>();
  // None tells the caller that no join took place, unlike a Joined whose counts are all zero.
  if (!store) return std::nullopt;
  return store->KeepAll(others);
}
