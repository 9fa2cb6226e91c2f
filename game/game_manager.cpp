// The session's start, the level loading, the star rule, the map stepping
// and the record saving.
#include "game/game_manager.h"


#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>

#include "audio/sound_manager.h"
#include "data/play_stats.h"
#include "engine/i18n/tr.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs_store.h"
#include "engine/random.h"
#include "engine/resources/text_resource.h"

namespace {

// Indexed by the numeric value of Level, so the order has to match the enumeration: the same index
// picks the file here and the store name through LevelName.
constexpr const char* kLevelFiles[GameManager::kLevelCount] = {"easy_level", "normal_level", "hard_level",
                                                               "random_level"};

}  // namespace

// These names are also the keys under which pack records are saved, loaded and matched against
// store changes. Renaming one would cut the pack off from its stored records.
std::string_view GameManager::LevelName(Level level) {
  switch (level) {
    case Level::easy: return "easy";
    case Level::normal: return "normal";
    case Level::hard: return "hard";
    case Level::random: return "random";
    case Level::single: return "single";
  }
  // Reached for a value outside the enumeration.
  return "";
}

// The stores give their reasons in English (marked where they are written);
// the player reads them in the language in use.
std::string GameManager::WhyProgressNotKept() const {
  const std::string why = Engine::Prefs().WhyNotKept();
  // An empty reason means that progress is being kept. It is passed on as it is, and
  // ProgressNotKeptLine relies on that to show no line.
  return why.empty() ? why : Engine::Tr(why.c_str());
}

std::string GameManager::WhyNotSaved(Engine::WriteOutcome outcome) const {
  return Engine::Tr(Engine::Prefs().WhyRefused(outcome).c_str());
}

std::string GameManager::ProgressNotKeptLine() const {
  const std::string why = WhyProgressNotKept();
  return why.empty() ? std::string() : Engine::Fill(Engine::Tr("Progress can't be saved: %s."), {why});
}

// The cached categories and the change listener are set up before the levels are loaded. The sound
// part is skipped when there is no sound manager, and the game starts all the same.
bool GameManager::InitializeGameManager() {
  localPrefsGameInfoCache_ = LocalPrefs::GetCategory<LocalPrefs::GameInfo>();
  playStats_ = LocalPrefs::GetCategory<LocalPrefs::PlayStats>();
  // Dropping the earlier listener first means that a second initialization does not leave two of
  // them handling each store change.
  Engine::RemovePrefsChangeListener(prefsListener_);
  // The callback holds a handle instead of `this`, because the store may call it after the manager
  // is gone; Get() then gives null and the change is ignored.
  const Engine::Handle<GameManager> self = Engine::MakeHandle(*this);
  prefsListener_ = Engine::AddPrefsChangeListener([self](std::string_view key) {
    if (GameManager* manager = self.Get()) manager->TakeStoredChanges(key);
  });
  if (SoundManager* sound = SoundManager::gs_oInstance()) {
    // Clips are registered under a name first, since playing looks them up by that name.
    sound->AddBGM("mainBGM", mainBGM_);
    sound->AddFX("btnClick1", btnClikFX_);
    for (const auto& [name, clip] : effectFX_) sound->AddFX(name, clip);
    sound->PlaySound(SoundManager::SoundType::BGM, "mainBGM", false);
  }
  _LoadLevelInfo();
  return true;
}

// Works in two passes. Settling the stored records needs the content of all packs, so every pack
// is parsed first; the records are put on the maps afterwards.
void GameManager::_LoadLevelInfo() {
  // Reset so that loading again replaces the packs instead of adding to them. Pointers from
  // GetMapModel into the old list are invalid after this.
  lstLevelData_.clear();
  shippedContent_ = {};
  for (int level = 0; level < kLevelCount; ++level) {
    Data::LevelData levelData(level);
    const std::optional<std::string> text = Engine::LoadTextResource(kLevelFiles[level]);
    std::vector<GameData::LevelFileMap> maps;
    // A missing or refused file was reported in one line; the level is
    // left without maps and the game goes on, its stored records untouched.
    if (text && GameData::ParseLevelFile(kLevelFiles[level], *text, maps)) {
      SetLevelData(maps, levelData);
      // Content is noted just for packs that were read. A pack without it yields no puzzle keys in
      // PuzzleOf.
      shippedContent_.packs[level] = GameData::ContentOf(maps);
    }
    // Added even when it has no maps, so that a position in the list equals the level's number.
    lstLevelData_.push_back(std::move(levelData));
  }
  // A missing or faulty history leaves this empty. Settling is then skipped, and
  // StoredRecordsSettled reports true so that saving still works.
  contentHistory_.reset();
  if (const std::optional<std::string> text = Engine::LoadTextResource(GameData::kContentHistoryResource)) {
    GameData::ContentHistory history;
    std::string fault;
    if (GameData::ParseContentHistory(*text, history, fault)) {
      contentHistory_ = std::move(history);
    } else {
      Engine::Log::Error("GameManager: " + std::string(GameData::kContentHistoryResource) + ": " + fault +
                         "; the stored records are shown as they are stored");
    }
  }
  GameData::SettledRecords settled;
  // Has to come before LoadUserRecord below, so that the records read there are already in the
  // order of the shipped maps.
  if (contentHistory_) settled = GameData::SettleStoredRecords(shippedContent_, *contentHistory_);
  auto records = LocalPrefs::GetCategory<LocalPrefs::UserRecord>();
  for (int level = 0; level < kLevelCount; ++level) {
    Data::LevelData& levelData = lstLevelData_[static_cast<std::size_t>(level)];
    if (records) records->LoadUserRecord(LevelName(static_cast<Level>(level)), levelData);
    // A store that took no write still shows each record on its puzzle.
    const auto& settledRecords = settled.packs[static_cast<std::size_t>(level)];
    // Once the store has taken the settled records, the ones just loaded are right. Otherwise they
    // are replaced in memory by the settled ones, if this pack has any.
    if (settled.stored || !settledRecords) continue;
    auto& maps = levelData.lstMapList_;
    // Maps beyond the settled records count as unsolved: with 3 records and 5 maps, the last two
    // get 0.
    for (std::size_t i = 0; i < maps.size(); ++i) maps[i].userRecord_ = i < settledRecords->size() ? (*settledRecords)[i] : 0;
  }
}

// Tries the settling again if an earlier write failed, so a store that recovers during the session
// can be saved to. False means the stored arrays still belong to another content and must not be
// merged with.
bool GameManager::StoredRecordsSettled() {
  if (!contentHistory_ || GameData::StoredRecordsAreCurrent(shippedContent_)) return true;
  return GameData::SettleStoredRecords(shippedContent_, *contentHistory_).stored;
}

void GameManager::SetLevelData(const std::vector<GameData::LevelFileMap>& jsonConfigData, Data::LevelData& levelData) {
  GameData::SetLevelData(jsonConfigData, levelData);
}

// Counts slots, empty ones included, so it is a bound for indices and not the number of playable
// maps. The single level has one map while one is set.
int GameManager::MapCount(Level level) const {
  if (level == Level::single) return single_ ? 1 : 0;
  const auto i = static_cast<std::size_t>(level);
  return i < lstLevelData_.size() ? static_cast<int>(lstLevelData_[i].lstMapList_.size()) : 0;
}

int GameManager::GetRandomLevelIndex() {
  // Uniform over the maps that can be played: an empty slot is never dealt.
  std::vector<int> playable;
  const int n = MapCount(Level::random);
  for (int i = 0; i < n; ++i) {
    if (!IsEmptySlot(Level::random, i)) playable.push_back(i);
  }
  if (playable.empty()) return 0;
  // The draw picks a place in the list of playable maps, which is then turned back into a slot
  // index: with slots 0, 2 and 5 playable, a draw of 1 gives slot 2.
  return playable[static_cast<std::size_t>(Engine::Random::Range(0, static_cast<int>(playable.size())))];
}

int GameManager::PlayableStep(int from, int addVal) const {
  // The next map in the direction of addVal, `addVal` maps on, counting
  // only maps that can be played: an empty slot is stepped over.
  const int count = MapCount(selectedLevel_);
  const int direction = addVal < 0 ? -1 : 1;
  int left = addVal < 0 ? -addVal : addVal;
  int at = from;
  // Going 2 on from 3 with slot 5 empty: slot 4 uses up one step, 5 is passed over, 6 uses the
  // last, so the result is 6. Running off either end gives -1. A step of 0 returns `from`
  // unchecked.
  while (left > 0) {
    at += direction;
    if (at < 0 || at >= count) return -1;
    if (!IsEmptySlot(selectedLevel_, at)) --left;
  }
  return at;
}

// An index out of range is answered with false, the same as a playable map, so callers must check
// the range themselves, as PlayableStep and SelectMap do.
bool GameManager::IsEmptySlot(Level level, int index) const {
  if (level == Level::single) return false;
  const auto i = static_cast<std::size_t>(level);
  if (i >= lstLevelData_.size() || index < 0 || index >= static_cast<int>(lstLevelData_[i].lstMapList_.size())) return false;
  return GameData::IsEmptySlot(lstLevelData_[i].lstMapList_[static_cast<std::size_t>(index)]);
}

// For callers that expect a map to be selected: a null result is logged as an error here, while
// GetMapModel returns null quietly.
Data::MapModel* GameManager::GetCurrentMapModel() {
  Data::MapModel* map = GetMapModel(selectedLevel_, selectedMapIndex_);
  if (!map) {
    Engine::Log::Error("GameManager: GetCurrentMapModel() -> no map " + std::to_string(selectedMapIndex_) +
                       " in level " + std::string(LevelName(selectedLevel_)));
  }
  return map;
}

// Gives a pointer into the manager's own data, so a record set through it changes the pack or the
// single map directly. It must not be kept across a reload of the levels or the start of another
// single map.
Data::MapModel* GameManager::GetMapModel(Level level, int index) {
  if (level == Level::single) return single_ && index == 0 ? &single_->map : nullptr;
  const auto i = static_cast<std::size_t>(level);
  if (i < lstLevelData_.size() && index >= 0 && index < static_cast<int>(lstLevelData_[i].lstMapList_.size())) {
    Data::MapModel& map = lstLevelData_[i].lstMapList_[static_cast<std::size_t>(index)];
    // The slot of a map left out holds nothing to play.
    return GameData::IsEmptySlot(map) ? nullptr : &map;
  }
  return nullptr;
}

// For the random level the step size plays no part; another playable map is enough. In the other
// levels there must be a playable map at exactly that many steps.
bool GameManager::CanAddSelectedMapIndex(int addVal) const {
  const int count = MapCount(selectedLevel_);
  // Another random map needs at least two; with fewer the map stays.
  if (selectedLevel_ == Level::random) {
    int playable = 0;
    for (int i = 0; i < count; ++i) playable += IsEmptySlot(Level::random, i) ? 0 : 1;
    return playable >= 2;
  }
  return PlayableStep(selectedMapIndex_, addVal) >= 0;
}

bool GameManager::AddSelectedMapIndex(int addVal) {
  if (!CanAddSelectedMapIndex(addVal)) return false;
  if (selectedLevel_ == Level::random) {
    // Draws again until the map differs from the current one. The check above found at least two
    // playable maps, which is what lets this loop end.
    int next = selectedMapIndex_;
    while (next == selectedMapIndex_) next = GetRandomLevelIndex();
    selectedMapIndex_ = next;
    return true;
  }
  // Cannot be -1 here, because CanAddSelectedMapIndex has just made the same walk.
  selectedMapIndex_ = PlayableStep(selectedMapIndex_, addVal);
  return true;
}

// A level out of range gives the default progress. Empty slots are left out of the total, so a
// pack can be completed even when some of its maps were refused.
GameManager::PackProgress GameManager::GetPackProgress(int level) const {
  PackProgress out;
  if (level < 0 || level >= static_cast<int>(lstLevelData_.size())) return out;
  for (const Data::MapModel& map : lstLevelData_[static_cast<std::size_t>(level)].lstMapList_) {
    if (GameData::IsEmptySlot(map)) continue;
    ++out.total;
    if (map.userRecord_ != 0) ++out.solved;
    out.stars += GetStarCnt(map.userRecord_, map.minCompleteCnt_);
  }
  return out;
}

std::string GameManager::SolvedLine(const PackProgress& progress) {
  return Engine::NumberText(progress.solved) + " / " + Engine::NumberText(progress.total);
}

// The result is a 0-based slot index, or -1 both for a level out of range and for a pack with
// nothing left to solve.
int GameManager::FirstUnsolvedMap(int level) const {
  if (level < 0 || level >= static_cast<int>(lstLevelData_.size())) return -1;
  const auto& maps = lstLevelData_[static_cast<std::size_t>(level)].lstMapList_;
  for (std::size_t i = 0; i < maps.size(); ++i) {
    if (maps[i].userRecord_ == 0 && !GameData::IsEmptySlot(maps[i])) return static_cast<int>(i);
  }
  return -1;
}

int GameManager::GetStarCnt(int moveCnt, int perfectMoveCnt) {
  if (moveCnt < 1) return 0;
  if (moveCnt <= perfectMoveCnt) return 3;
  // The two-star limit is the perfect count plus a fifth, rounded up. For a perfect count of 7 it
  // is 8.4, so 9: up to 7 moves earn three stars, 8 and 9 two, 10 or more one.
  const float product = static_cast<float>(perfectMoveCnt) * 1.2f;
  const auto bound = static_cast<int>(std::ceil(product));
  return moveCnt <= bound ? 2 : 1;
}

// The map index is left as it was and may not fit the new level, so SelectMap should follow.
void GameManager::SelectLevel(Level level) { selectedLevel_ = level; }

// The index is checked against the level selected now, so the level has to be chosen first. A
// refused index leaves the selection unchanged.
bool GameManager::SelectMap(int index) {
  if (index < 0 || index >= MapCount(selectedLevel_) || IsEmptySlot(selectedLevel_, index)) return false;
  selectedMapIndex_ = index;
  return true;
}

bool GameManager::SelectRandomMap() {
  // Checked before anything is selected, so a failed call keeps the player's current level and
  // map.
  if (MapCount(Level::random) == 0) {
    // A refused file left no map to deal.
    Engine::Log::Warning("GameManager: the random level has no maps");
    return false;
  }
  selectedLevel_ = Level::random;
  selectedMapIndex_ = GetRandomLevelIndex();
  return true;
}

// Replaces any earlier single map. The manager owns it from here on, and 0 is the one index that
// GetMapModel accepts for this level.
void GameManager::PlaySingle(SingleMap single) {
  single_ = std::move(single);
  selectedLevel_ = Level::single;
  selectedMapIndex_ = 0;
}

// When the day has no map, false is returned with the selection untouched; the reason is already
// in the log.
bool GameManager::PlayDaily() {
  std::optional<SingleMap> today = daily_.TodaysMap();
  if (!today) return false;
  PlaySingle(std::move(*today));
  return true;
}

std::string GameManager::DailyTitleLine() { return daily_.TitleLine(); }

void GameManager::PlayOwnPuzzle(Data::MapModel map, const std::string& code, std::string mapLabel) {
  // The stored record is looked up by the puzzle's code and set before the map is moved into the
  // single map. The same code is kept there so that SaveSingleRecord can file a better solve.
  map.userRecord_ = ownPuzzles_.RecordOf(code);
  PlaySingle({.map = std::move(map),
              .levelLabel = N_("My puzzle"),
              .mapLabel = std::move(mapLabel),
              .owner = SingleMap::Owner::mine,
              .code = code});
}

std::string GameManager::SelectionLevelLabel() const {
  // The stored pack names are keys; the chip shows them in the player's
  // language, as it does a single map's label.
  static constexpr const char* kShown[] = {N_("easy"), N_("normal"), N_("hard"), N_("random")};
  if (selectedLevel_ == Level::single) return single_ ? Engine::Tr(single_->levelLabel.c_str()) : std::string();
  const auto level = static_cast<std::size_t>(selectedLevel_);
  // A level without an entry in the table falls back to its untranslated name.
  return level < std::size(kShown) ? Engine::Tr(kShown[level]) : std::string(LevelName(selectedLevel_));
}

std::string GameManager::SelectionMapLabel() const {
  if (selectedLevel_ == Level::single) return single_ ? Engine::Tr(single_->mapLabel.c_str()) : std::string();
  // Players count maps from 1, the index from 0.
  return std::to_string(selectedMapIndex_ + 1);
}

void GameManager::SaveGameData() { SaveGameData(selectedLevel_); }

void GameManager::SaveGameData(Level level) {
  // A single map is not part of any pack, so its record goes to whoever owns it.
  if (level == Level::single) return SaveSingleRecord();
  const auto i = static_cast<std::size_t>(level);
  if (i >= lstLevelData_.size()) return;
  // Arrays kept for another content are not merged into: the save waits
  // for them to be settled (a later save, the next start).
  if (!StoredRecordsSettled()) {
    Engine::Log::Warning("GameManager: the stored records could not be brought to the shipped maps; " +
                         std::string(LevelName(level)) + " is not saved now");
    return;
  }
  if (auto records = LocalPrefs::GetCategory<LocalPrefs::UserRecord>()) {
    records->SaveUserRecord(LevelName(level), lstLevelData_[i]);
    // The save merged in what another writer stored since; the list shows it.
    if (records->MergeUserRecord(LevelName(level), lstLevelData_[i])) NotifyChanged();
  }
}

void GameManager::SaveSingleRecord() {
  if (!single_) return;
  switch (single_->owner) {
    // A map without an owner can be played, but its record is not stored.
    case SingleMap::Owner::none:
      break;
    case SingleMap::Owner::daily:
      // The day the map was dealt for is passed, not the current date, so finishing after midnight
      // does not credit the wrong day.
      daily_.KeepSolve(single_->day, single_->map.userRecord_);
      break;
    case SingleMap::Owner::mine:
      ownPuzzles_.KeepRecord(single_->code, single_->map.userRecord_);
      break;
  }
}

// Takes a finished solve through all that depends on it: the map's record, the stored progress,
// the play counters, the hint mark and the listeners. Without a map at that place nothing is
// counted.
std::optional<GameManager::SolveOutcome> GameManager::RecordSolve(Level level, int index, int moves, bool withHint) {
  Data::MapModel* map = GetMapModel(level, index);
  if (!map) return std::nullopt;
  // The stars rate this solve, not the record, so a weaker replay shows fewer stars than the list
  // does.
  SolveOutcome out{.moves = moves, .minimum = map->minCompleteCnt_, .stars = GetStarCnt(moves, map->minCompleteCnt_)};
  // Must be read before SetUserRecord overwrites it; both the new-best test and the hint rule
  // below compare against the old record.
  const int before = map->userRecord_;
  const bool improved = map->SetUserRecord(moves);
  if (improved) {
    // A first solve improves on nothing: going from 0 to 12 moves saves a record but is no new
    // best, while 12 to 10 is one.
    out.newBest = before != 0;
    SaveGameData(level);
  }
  if (localPrefsGameInfoCache_) {
    // Counts each recorded solve, also one that did not improve the record.
    localPrefsGameInfoCache_->playCnt += 1;
    out.playCnt = localPrefsGameInfoCache_->playCnt;
    localPrefsGameInfoCache_->Save();
  }
  if (const auto& stats = playStats_) {
    // Added in 64 bits and capped at the largest int, so the total stops there instead of
    // overflowing. A negative move count adds nothing.
    stats->moveCnt = static_cast<int>(
        std::min<std::int64_t>(std::int64_t{stats->moveCnt} + std::max(moves, 0), std::numeric_limits<int>::max()));
    if (withHint) stats->hintSolveCnt += 1;
    // The mark belongs to the record: a better solve sets it as it was
    // made, an equal one without a hint shows the record can stand alone.
    const std::string puzzle = PuzzleOf(level, index);
    if (improved) {
      stats->SetHinted(puzzle, withHint);
    } else if (!withHint && moves == before) {
      // Not having improved, the record still equals `before`, so an equal count without a hint
      // clears the mark. An equal solve with a hint leaves it alone.
      stats->SetHinted(puzzle, false);
    }
    if (level == Level::single && single_ && single_->owner == SingleMap::Owner::daily) {
      // Works because SaveGameData above has already kept an improved daily solve, so the streak
      // read here includes it. It also has to precede the Save below to be stored with the other
      // counters.
      stats->bestDailyStreak = std::max(stats->bestDailyStreak, daily_.FiguresOn(DailyPuzzle::Today()).streak);
    }
    stats->Save();
  }
  // Called last so that listeners read finished figures. SaveGameData may already have notified
  // them, so they can run twice for one solve and must allow for that.
  NotifyChanged();
  return out;
}

// The key comes from the puzzle in the slot, not from its position, so a hint mark stays with its
// puzzle when the maps are rearranged. Empty for single maps, packs that were not read, indices
// out of range and slots without a puzzle.
std::string GameManager::PuzzleOf(Level level, int index) const {
  const auto pack = static_cast<std::size_t>(level);
  if (level == Level::single || pack >= GameData::kPackCount || !shippedContent_.packs[pack] || index < 0) return {};
  const auto& slots = shippedContent_.packs[pack]->slots;
  if (static_cast<std::size_t>(index) >= slots.size() || slots[static_cast<std::size_t>(index)].puzzle == 0) return {};
  return GameData::PuzzleKeyText(slots[static_cast<std::size_t>(index)].puzzle);
}

bool GameManager::HintedRecord(Level level, int index) {
  const Data::MapModel* map = GetMapModel(level, index);
  // A mark says something about a record, so a map without one is never reported as hinted.
  if (!map || map->userRecord_ == 0) return false;
  const std::string puzzle = PuzzleOf(level, index);
  if (puzzle.empty()) return false;
  return playStats_ && playStats_->Hinted(puzzle);
}

GameManager::Stats GameManager::ReadStats() {
  Stats out;
  const auto& stats = playStats_;
  // Takes in what another writer stored first, so the hint marks and counters below are up to
  // date.
  if (stats) stats->MergeStored();
  for (int level = 0; level < static_cast<int>(lstLevelData_.size()); ++level) {
    PackStats pack{.name = std::string(LevelName(static_cast<Level>(level))), .progress = GetPackProgress(level)};
    const auto& maps = lstLevelData_[static_cast<std::size_t>(level)].lstMapList_;
    for (std::size_t i = 0; i < maps.size(); ++i) {
      const Data::MapModel& map = maps[i];
      if (map.userRecord_ == 0 || GameData::IsEmptySlot(map)) continue;
      // At or under the map's minimum, which is the same limit as for three stars.
      if (map.userRecord_ <= map.minCompleteCnt_) ++pack.perfect;
      const std::string puzzle = PuzzleOf(static_cast<Level>(level), static_cast<int>(i));
      // Without a key or without stored statistics the record is counted as made without a hint.
      if (stats && !puzzle.empty() && stats->Hinted(puzzle)) ++pack.hinted;
    }
    out.packs.push_back(std::move(pack));
  }
  if (localPrefsGameInfoCache_) out.mapsPlayed = localPrefsGameInfoCache_->playCnt;
  if (stats) {
    out.moves = stats->moveCnt;
    out.hintSolves = stats->hintSolveCnt;
  }
  out.daily = daily_.FiguresOn(DailyPuzzle::Today());
  // The best run is kept as it is reached; a store from before that was
  // kept shows the longest run among its records, or the streak itself.
  out.dailyBest = std::max({stats ? stats->bestDailyStreak : 0, out.daily.longestKept, out.daily.streak});
  for (const OwnPuzzles::Puzzle& puzzle : ownPuzzles_.List()) {
    ++out.puzzlesMade;
    if (puzzle.map.userRecord_ != 0) ++out.puzzlesSolved;
  }
  return out;
}

// The returned id is what RemoveChangeListener needs. The counter goes up with each call, so the
// id of a removed listener is not given out again.
int GameManager::AddChangeListener(std::function<void()> listener) {
  listeners_.emplace_back(++nextListener_, std::move(listener));
  return nextListener_;
}

void GameManager::RemoveChangeListener(int id) {
  std::erase_if(listeners_, [id](const auto& l) { return l.first == id; });
}

// Because the round runs over the copy, a listener removed during it is still called this once,
// and one added during it waits for the next round.
void GameManager::NotifyChanged() {
  // A listener may add or remove listeners: call a copy.
  const auto listeners = listeners_;
  for (const auto& [id, listener] : listeners) {
    // An empty std::function would throw when called.
    if (listener) listener();
  }
}

// An empty key stands for the whole store, so everything is read again. The result tells whether a
// pack record changed; listeners may be called even when it is false.
bool GameManager::TakeStoredChanges(std::string_view key) {
  if (localPrefsGameInfoCache_ && (key.empty() || key == LocalPrefs::s_strLocalPrefsRoot + std::string(LocalPrefs::GameInfo::kName))) {
    localPrefsGameInfoCache_->MergeStored();
  }
  const bool statsChanged = key.empty() || key == LocalPrefs::s_strLocalPrefsRoot + std::string(LocalPrefs::PlayStats::kName);
  if (playStats_ && statsChanged) playStats_->MergeStored();
  bool changed = false;
  std::shared_ptr<LocalPrefs::UserRecord> records;
  bool settled = false;
  for (std::size_t level = 0; level < lstLevelData_.size(); ++level) {
    const std::string_view name = LevelName(static_cast<Level>(level));
    // Pack records are stored under the bare level name, unlike the categories above, whose keys
    // carry the root prefix.
    if (!key.empty() && key != name) continue;
    // Records stored for another content belong to other puzzles.
    if (!settled) {
      // Settling is tried at most once per call, and just when a pack is concerned. If it fails,
      // `records` stays null and no pack is merged.
      settled = true;
      if (StoredRecordsSettled()) records = LocalPrefs::GetCategory<LocalPrefs::UserRecord>();
    }
    // The merge stands to the left of the `||`, so it runs for each level; the other way round,
    // the first change would skip the remaining packs.
    if (records) changed = records->MergeUserRecord(name, lstLevelData_[level]) || changed;
  }
  // My puzzles and the daily days hold no map of the packs; what another
  // writer stored there is read again by whoever shows it.
  const bool shownElsewhere = key.empty() ||
                              key == LocalPrefs::s_strLocalPrefsRoot + std::string(LocalPrefs::MyPuzzles::kName) ||
                              key == LocalPrefs::s_strLocalPrefsRoot + std::string(LocalPrefs::Daily::kName);
  if (changed || shownElsewhere || statsChanged) NotifyChanged();
  return changed;
}

// Cuts the ties in both directions: the store no longer calls the manager, and the manager lets go
// of whatever its listeners captured. Clearing the id keeps it from naming a listener that is
// gone.
void GameManager::OnDestroy() {
  Engine::RemovePrefsChangeListener(prefsListener_);
  prefsListener_ = 0;
  listeners_.clear();
}

CommonPopupDialog* GameManager::GetCommonPopupDialog() const { return commonPopupDialog_.Get(); }
