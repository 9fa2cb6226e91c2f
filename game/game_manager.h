// The game's session, which every screen shares: the loaded levels with
// their records, the player's selection, the star rule, the stored counters,
// the day's puzzle and the player's own puzzles, and the one path by which a
// solve of any map becomes a record. The screens are driven from above it
// (app/); it knows none of them, and they hear of its changes by listening.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/content_history.h"
#include "data/level_file.h"
#include "data/record_migration.h"
#include "game/daily_puzzle.h"
#include "game/own_puzzles.h"
#include "game/single_map.h"
#include "data/local_prefs.h"
#include "engine/audio_clip.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/prefs/prefs_store.h"
#include "model/level_data.h"
#include "model/map_model.h"

class CommonPopupDialog;
class OptionPopupDialog;

class GameManager : public Engine::Component {
 public:
  // The four packs, then `single`: one map played outside them (a pasted
  // code, the day's puzzle, one of the player's own), held in single_.
  enum class Level { easy = 0, normal = 1, hard = 2, random = 3, single = 4 };
  enum class GameState { Title = 0, LevelSelect = 1, InGame = 2, MyPuzzles = 3, Editor = 4, Stats = 5 };
  static constexpr int kLevelCount = 4;

  using SingleMap = ::SingleMap;

  // The level's enumerator name: its stored records' key and its label.
  static std::string_view LevelName(Level level);

  Engine::AudioClipRef mainBGM_{};
  Engine::AudioClipRef btnClikFX_{};
  // The board's effects, registered with the sound manager by name.
  std::vector<std::pair<std::string, Engine::AudioClipRef>> effectFX_{};
  std::vector<Data::LevelData> lstLevelData_{};
  // The selection: written only by the session's own calls (SelectLevel,
  // SelectMap, SelectRandomMap, AddSelectedMapIndex, PlaySingle, ...).
  Level selectedLevel_ = Level::easy;
  int selectedMapIndex_ = 0;
  Engine::Handle<CommonPopupDialog> commonPopupDialog_{};
  Engine::Handle<OptionPopupDialog> optionPopupDialog_{};
  // Which screen the game flow shows; written by the flow only.
  GameState gameState_ = GameState::Title;
  std::shared_ptr<LocalPrefs::GameInfo> localPrefsGameInfoCache_{};
  // The statistics' own counters and the hint marks (data/play_stats.h).
  std::shared_ptr<LocalPrefs::PlayStats> playStats_{};

  // The stored counters, the two clips registered and the music started,
  // the four level files loaded with their records.
  bool InitializeGameManager();
  // The stored map of the selection, not a copy. Null (one error line) when
  // the selection names no map: a level left without maps by a refused
  // file has none to show.
  Data::MapModel* GetCurrentMapModel();
  // The stored map `index` of `level`; null (no line) when there is none
  // or its slot is empty.
  Data::MapModel* GetMapModel(Level level, int index);
  // Whether AddSelectedMapIndex(addVal) has a map to go to: within the
  // level's ends, or another random map when the level has two or more.
  bool CanAddSelectedMapIndex(int addVal) const;
  bool AddSelectedMapIndex(int addVal);
  static int GetStarCnt(int moveCnt, int perfectMoveCnt);

  // One pack's progress: its maps solved of all, and the stars earned.
  struct PackProgress {
    int solved = 0;
    int total = 0;
    int stars = 0;
  };
  PackProgress GetPackProgress(int level) const;
  // "123 / 500": solved of all.
  static std::string SolvedLine(const PackProgress& progress);
  // The first map of the pack without a record; -1 when all are solved.
  int FirstUnsolvedMap(int level) const;
  // The selection's writers. SelectMap refuses (false) an index the
  // selected level has no map for.
  void SelectLevel(Level level);
  bool SelectMap(int index);
  // A random map of the random level selected; false (one warning) when
  // the level has none.
  bool SelectRandomMap();
  // Selects `single` as the map to play next, in a level of its own.
  void PlaySingle(SingleMap single);
  // Today's daily puzzle selected; false on a day with none (reported).
  bool PlayDaily();
  // The line under the title's "Daily".
  std::string DailyTitleLine();
  // Whether today has a daily map; when not, why, in a player's words.
  bool HasDailyToday() { return daily_.HasToday(); }
  std::string DailyNoneLine() { return daily_.NoneTodayLine(); }
  // After a solve of `day`'s map: the streak and what tomorrow brings.
  std::string DailyResultLine(DailyCalendar::Day day) { return daily_.ResultLine(day); }
  // One of the player's puzzles (or the editor's unsaved board) selected,
  // with the record its code has earned.
  void PlayOwnPuzzle(Data::MapModel map, const std::string& code, std::string mapLabel);
  OwnPuzzles& OwnPuzzleList() { return ownPuzzles_; }
  // Empty while progress is saved; else why it is not, in a player's words
  // ("the data folder is read-only"): the store's own reason.
  std::string WhyProgressNotKept() const;
  // The line that tells the player so, once at the start; empty with it.
  std::string ProgressNotKeptLine() const;
  // Why a save that came to `outcome` was not kept, in the store's words.
  std::string WhyNotSaved(Engine::WriteOutcome outcome) const;
  // The map played as Level::single; null before the first.
  const SingleMap* Single() const { return single_ ? &*single_ : nullptr; }
  // The game screen's names for the selection: the level's and the map's.
  std::string SelectionLevelLabel() const;
  std::string SelectionMapLabel() const;
  void SaveGameData();
  // The same for a level other than the selected one.
  void SaveGameData(Level level);

  // What a solve came to.
  struct SolveOutcome {
    int moves = 0;
    int minimum = 0;
    int stars = 0;
    // Better than an earlier record (a first clear is none).
    bool newBest = false;
    // The maps solved in all, this one counted.
    int playCnt = 0;
  };
  // The one path from a solve to a record, for a map of any kind: map
  // `index` of `level` solved in `moves` keeps the better record
  // (MapModel::SetUserRecord), which is saved where that map's records
  // live (its pack, the daily category, My puzzles; a code from outside
  // keeps none); the play is counted and saved; then every listener hears
  // of it. None when there is no such map. `withHint`: a hint played in
  // the attempt; its moves count as the player's, and a record it made
  // carries the mark (HintedRecord) until a solve without one makes the
  // record or equals it.
  std::optional<SolveOutcome> RecordSolve(Level level, int index, int moves, bool withHint = false);
  // Whether the record of map `index` of a pack was made with a hint.
  bool HintedRecord(Level level, int index);

  // What the statistics screen shows, read from the store when asked.
  struct PackStats {
    std::string name;
    PackProgress progress{};
    int perfect = 0;  // records at the map's minimum
    int hinted = 0;   // records made with a hint
  };
  struct Stats {
    std::vector<PackStats> packs{};
    int mapsPlayed = 0;
    int moves = 0;
    int hintSolves = 0;
    DailyPuzzle::Figures daily{};
    int dailyBest = 0;
    int puzzlesMade = 0;
    int puzzlesSolved = 0;
  };
  Stats ReadStats();

  // All progress as one short text (GameData::ProgressText): the packs'
  // records, those set aside, the counters, the daily days, My puzzles,
  // the play figures and the records' hint marks.
  std::string ProgressText();
  // What taking in a progress text came to: refused (nothing changed) with
  // one line, or taken with the line that says what changed.
  struct ProgressImport {
    bool taken = false;
    std::string line;
  };
  // Joins another device's progress to this one by the rules of a second
  // writer: a record never gets worse, no puzzle is lost, a day is never
  // counted twice. Each pack record lands on the slot that holds its puzzle
  // now (the text names the content it was written for), or aside until
  // its puzzle comes back. A text that does not read, or whose records are
  // of content this build does not know, is refused whole. The listeners
  // hear of what was taken.
  ProgressImport ImportProgress(std::string_view text);

  // Called whenever records or counters change: a solve, or another writer
  // of the store. Screens that show them refresh what they show.
  int AddChangeListener(std::function<void()> listener);
  void RemoveChangeListener(int id);
  bool IsInGameState() const { return gameState_ == GameState::InGame; }
  CommonPopupDialog* GetCommonPopupDialog() const;

  // The four level files, each map at its place in its file, and their
  // records: the stored arrays brought to the shipped content first
  // (GameData::SettleStoredRecords).
  void _LoadLevelInfo();
  static void SetLevelData(const std::vector<GameData::LevelFileMap>& jsonConfigData, Data::LevelData& levelData);
  // A map index of the random level, uniform over its maps; 0 without maps.
  int GetRandomLevelIndex();
  // The maps of a level (0 for a level that is not loaded), counted as
  // places in its file: the empty slot of a map left out counts too.
  int MapCount(Level level) const;
  // Whether map `index` of `level` is the place of a map left out (its
  // file's entry could not be played): a map's index is its place in the
  // file, so the maps after it keep theirs, and the session steps over it.
  bool IsEmptySlot(Level level, int index) const;

  // Takes in what another writer of the store (the game open in a second
  // tab, a second process on the same data folder) saved under `key` (every
  // key when empty): each map keeps the better of its own and the stored
  // record, the counters add up. True when a record changed. The listeners
  // hear of a changed record, and of any change to My puzzles or the daily
  // days (read again by whoever shows them). The browser reports such
  // changes by itself.
  bool TakeStoredChanges(std::string_view key = {});
  // Set by whoever shows records (the level list): they changed by a save
  // or another writer.
  std::function<void()> onStoredRecordsChanged_{};

 protected:
  void OnDestroy() override;

 private:
  void NotifyChanged();
  // The index `addVal` playable maps on from `from` in the selected level;
  // -1 past either end.
  int PlayableStep(int from, int addVal) const;
  // The puzzle at map `index` of a pack, as the hint marks name it; empty
  // for a single map or a slot without a puzzle.
  std::string PuzzleOf(Level level, int index) const;
  // Keeps the new record of the single map where its owner keeps records.
  void SaveSingleRecord();
  // Whether the stored record arrays are for the shipped content, settling
  // them when another writer left them for another (or none is known yet).
  // True without a history table: then the arrays are taken as they are.
  bool StoredRecordsSettled();
  int prefsListener_ = 0;
  GameData::ShippedContent shippedContent_{};
  std::optional<GameData::ContentHistory> contentHistory_{};
  std::optional<SingleMap> single_{};
  DailyPuzzle daily_{};
  OwnPuzzles ownPuzzles_{};
  std::vector<std::pair<int, std::function<void()>>> listeners_{};
  int nextListener_ = 0;
};
