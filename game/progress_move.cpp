// Progress moved between devices: the session's progress gathered into one
// text, and a text from another device joined to the store through the
// parts that keep each kind of progress.
#include <algorithm>
#include <cctype>
#include <map>
#include <string>
#include <vector>

#include "data/play_stats.h"
#include "data/progress_text.h"
#include "data/record_migration.h"
#include "engine/i18n/tr.h"
#include "engine/log/log.h"
#include "game/game_manager.h"

namespace {

// `pattern` (a TrN of n) with n filled in.
std::string Counted(const char* pattern, int n) { return Engine::Fill(pattern, {Engine::NumberText(n)}); }

}  // namespace

std::string GameManager::ProgressText() {
  GameData::Progress progress;
  if (auto info = LocalPrefs::GetCategory<LocalPrefs::GameInfo>()) {
    progress.counters = GameData::ProgressCounters{.plays = info->playCnt, .hints = info->hintCnt, .bestScore = info->bestScore};
  }
  for (std::size_t level = 0; level < lstLevelData_.size() && level < GameData::kPackCount; ++level) {
    // A pack whose file was refused has no content to name its slots by.
    if (!shippedContent_.packs[level]) continue;
    GameData::ProgressPack pack{.pack = level, .contentId = shippedContent_.packs[level]->id, .records = {}};
    for (const Data::MapModel& map : lstLevelData_[level].lstMapList_) pack.records.push_back(map.userRecord_);
    progress.packs.push_back(std::move(pack));
  }
  progress.aside = GameData::RecordsSetAside();
  if (auto daily = daily_.StoredToday()) {
    progress.daily = GameData::ProgressDaily{
        .solved = daily->solvedCnt, .streak = daily->streakCnt, .lastSolvedDay = daily->lastSolvedDay, .records = daily->RecordMap()};
  }
  if (auto mine = LocalPrefs::GetCategory<LocalPrefs::MyPuzzles>()) {
    for (const auto& puzzle : mine->List()) {
      progress.puzzles.push_back({.code = puzzle.code.value_or(""), .minimum = puzzle.minimum, .record = puzzle.record});
    }
  }
  if (const auto& stats = playStats_) {
    stats->MergeStored();
    GameData::ProgressStats figures{
        .moves = stats->moveCnt, .hintSolves = stats->hintSolveCnt, .bestDailyStreak = stats->bestDailyStreak, .hinted = {}};
    for (const std::string& puzzle : stats->hintedRecords.value_or(std::vector<std::string>{})) {
      if (const auto key = GameData::PuzzleKeyFromText(puzzle)) figures.hinted.insert(*key);
    }
    progress.stats = std::move(figures);
  }
  return GameData::ProgressText(progress);
}

GameManager::ProgressImport GameManager::ImportProgress(std::string_view text) {
  const GameData::ProgressRead read = GameData::ReadProgressText(text);
  if (!read.progress) return {.taken = false, .line = read.error};
  const GameData::Progress& progress = *read.progress;
  // Taken in and not kept would say it changed what it cannot change.
  if (const std::string why = WhyProgressNotKept(); !why.empty()) {
    return {.taken = false, .line = Engine::Fill(Engine::Tr("Progress can't be saved here (%s); nothing was taken in."), {why})};
  }

  // Every record by its puzzle, through the content its slots were
  // written for; nothing is changed before all of them are known.
  std::map<GameData::PuzzleKey, int> byPuzzle = progress.aside;
  for (const GameData::ProgressPack& pack : progress.packs) {
    const std::vector<GameData::ContentSlot>* slots = nullptr;
    if (shippedContent_.packs[pack.pack] && shippedContent_.packs[pack.pack]->id == pack.contentId) {
      slots = &shippedContent_.packs[pack.pack]->slots;
    } else if (contentHistory_) {
      slots = contentHistory_->SlotsOf(pack.pack, pack.contentId);
    }
    bool solved = false;
    for (int record : pack.records) solved = solved || record > 0;
    if (!slots && solved) {
      return {.taken = false,
              .line = Engine::Tr("This progress has maps this version of Gridlock doesn't know; update the game to take it in.")};
    }
    if (!slots) continue;
    for (std::size_t i = 0; i < pack.records.size(); ++i) {
      const int record = pack.records[i];
      // A record on no map, or below its map's minimum, cannot be real.
      if (record <= 0 || i >= slots->size() || (*slots)[i].puzzle == 0 || record < (*slots)[i].minimum) continue;
      int& kept = byPuzzle[(*slots)[i].puzzle];
      kept = LocalPrefs::UserRecord::BetterRecord(kept, record);
    }
  }
  // The store's arrays must be for the shipped maps before a record joins.
  if (!byPuzzle.empty() && !StoredRecordsSettled()) {
    return {.taken = false, .line = Engine::Tr("The records stored here could not be brought to this version's maps; nothing was taken in.")};
  }

  std::vector<std::string> changes;
  int improved = 0, added = 0;
  // A record taken from the other device brings its hint mark along.
  bool marksChanged = false;
  const auto markTaken = [&](GameData::PuzzleKey puzzle) {
    if (!playStats_ || !progress.stats) return;
    const std::string mark = GameData::PuzzleKeyText(puzzle);
    const bool hinted = progress.stats->hinted.contains(puzzle);
    marksChanged = marksChanged || playStats_->Hinted(mark) != hinted;
    playStats_->SetHinted(mark, hinted);
  };
  for (std::size_t level = 0; level < lstLevelData_.size() && level < GameData::kPackCount; ++level) {
    if (!shippedContent_.packs[level]) continue;
    const auto& slots = shippedContent_.packs[level]->slots;
    auto& maps = lstLevelData_[level].lstMapList_;
    bool changed = false;
    for (std::size_t i = 0; i < maps.size() && i < slots.size(); ++i) {
      const auto it = byPuzzle.find(slots[i].puzzle);
      if (slots[i].puzzle == 0 || it == byPuzzle.end() || it->second < slots[i].minimum) continue;
      const int before = maps[i].userRecord_;
      if (!maps[i].SetUserRecord(it->second)) continue;
      markTaken(slots[i].puzzle);
      ++(before == 0 ? added : improved);
      changed = true;
    }
    if (changed) SaveGameData(static_cast<Level>(level));
  }
  // Records of puzzles no pack holds now wait aside for them.
  std::map<GameData::PuzzleKey, int> aside;
  for (const auto& [puzzle, record] : byPuzzle) {
    bool shipped = false;
    for (const auto& pack : shippedContent_.packs) {
      for (const auto& slot : pack ? pack->slots : std::vector<GameData::ContentSlot>{}) shipped = shipped || slot.puzzle == puzzle;
    }
    if (!shipped) aside.emplace(puzzle, record);
  }
  int keptAside = 0;
  if (!aside.empty()) {
    if (const auto kept = GameData::KeepAside(aside)) keptAside = kept->added + kept->improved;
  }
  if (added != 0) changes.push_back(Counted(Engine::TrN("%s map solved", "%s maps solved", added), added));
  if (improved != 0) changes.push_back(Counted(Engine::TrN("%s record improved", "%s records improved", improved), improved));
  if (keptAside != 0) changes.push_back(Counted(Engine::TrN("%s record kept for maps to come", "%s records kept for maps to come", keptAside), keptAside));

  if (progress.daily) {
    const auto& d = *progress.daily;
    const LocalPrefs::Daily::Joined joined = daily_.JoinOther(d.solved, d.streak, d.lastSolvedDay, d.records);
    if (joined.added != 0) changes.push_back(Counted(Engine::TrN("%s daily day added", "%s daily days added", joined.added), joined.added));
    if (joined.improved != 0) changes.push_back(Counted(Engine::TrN("%s daily record improved", "%s daily records improved", joined.improved), joined.improved));
  }
  if (!progress.puzzles.empty()) {
    std::vector<LocalPrefs::MyPuzzles::Puzzle> puzzles;
    for (const auto& p : progress.puzzles) puzzles.push_back({.code = p.code, .minimum = p.minimum, .record = p.record});
    if (const auto joined = ownPuzzles_.JoinOther(puzzles)) {
      if (joined->added != 0) changes.push_back(Counted(Engine::TrN("%s puzzle added", "%s puzzles added", joined->added), joined->added));
      if (joined->improved != 0) changes.push_back(Counted(Engine::TrN("%s puzzle record improved", "%s puzzle records improved", joined->improved), joined->improved));
      if (joined->full != 0) changes.push_back(Counted(Engine::TrN("%s puzzle left out (My puzzles is full)", "%s puzzles left out (My puzzles is full)", joined->full), joined->full));
    }
  }
  if (progress.counters) {
    auto info = LocalPrefs::GetCategory<LocalPrefs::GameInfo>();
    if (info && info->JoinOther(progress.counters->plays, progress.counters->hints, progress.counters->bestScore) &&
        changes.empty()) {
      // TRANSLATORS: the whole line when nothing else came in; it is
      // written with a capital letter and a full stop.
      changes.push_back(Engine::Tr("the counters brought up to date"));
    }
  }
  if (playStats_ && progress.stats) {
    // Counts that travel cannot tell the two devices' solves apart: the
    // larger of each is kept, so taking a text in twice changes nothing.
    LocalPrefs::PlayStats& stats = *playStats_;
    stats.MergeStored();
    const bool counted = progress.stats->moves > stats.moveCnt || progress.stats->hintSolves > stats.hintSolveCnt ||
                         progress.stats->bestDailyStreak > stats.bestDailyStreak;
    stats.moveCnt = std::max(stats.moveCnt, progress.stats->moves);
    stats.hintSolveCnt = std::max(stats.hintSolveCnt, progress.stats->hintSolves);
    stats.bestDailyStreak = std::max(stats.bestDailyStreak, progress.stats->bestDailyStreak);
    if (counted || marksChanged) {
      stats.Save();
      if (changes.empty()) changes.push_back(Engine::Tr("the counters brought up to date"));
    }
  }
  // The session's own copies take what the store holds now; every screen
  // that shows progress hears of it.
  TakeStoredChanges();
  std::string line;
  // TRANSLATORS: between the parts of "2 maps solved, 1 puzzle added."
  const std::string separator = Engine::Tr(", ");
  for (std::size_t i = 0; i < changes.size(); ++i) line += (i == 0 ? "" : separator) + changes[i];
  if (line.empty()) {
    line = Engine::Tr("Nothing new: this device already has all of that progress.");
  } else {
    line[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(line[0])));
    line += '.';
  }
  Engine::Log::Info("GameManager: progress taken in: " + line);
  return {.taken = true, .line = line};
}
