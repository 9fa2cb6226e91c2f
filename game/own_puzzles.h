// The player's own puzzles as the session holds them: the stored list read
// as boards, the records of puzzles played from the editor before they were
// saved, and every change to the list, which goes through here.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/local_prefs.h"
#include "model/map_model.h"

class OwnPuzzles {
 public:
  struct Puzzle {
    // mapIndex_ is the puzzle's place in the list; its minimum is the one
    // stored with it (0: saved while it had no way out).
    Data::MapModel map{};
    std::string code{};
  };
  // The stored puzzles, in the list's order (the store keeps only those
  // that read as boards).
  std::vector<Puzzle> List() const;

  // The best record of the puzzle with this code: the stored one, or for a
  // puzzle not in the list, the one played from the editor this visit.
  int RecordOf(std::string_view code) const;

  // Stores the puzzle in place of the one whose code was `replacing` (see
  // LocalPrefs::MyPuzzles::Keep), with the record its code has earned.
  LocalPrefs::MyPuzzles::Kept Keep(std::string_view replacing, const std::string& code, int minimum);
  bool Remove(std::string_view code);

  // Keeps a solve of the puzzle with this code when it is better: in the
  // store for a saved puzzle, for the visit otherwise (Keep takes it along
  // when the puzzle is saved).
  void KeepRecord(const std::string& code, int moves);

  // Another device's puzzles joined to the stored list
  // (LocalPrefs::MyPuzzles::KeepAll); none when the store refused.
  std::optional<LocalPrefs::MyPuzzles::Joined> JoinOther(const std::vector<LocalPrefs::MyPuzzles::Puzzle>& others);

 private:
  std::map<std::string, int, std::less<>> unsaved_{};
};
