// The game's stored settings, counters and records: one JSON text per
// category (the counters, the sound switches, the daily puzzle's days, My
// puzzles), one record array per difficulty level, in the key-value store.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <utility>
#include <vector>

#include "data/json_field.h"
#include "data/json_util.h"
#include "data/json_value.h"
#include "engine/prefs/prefs_store.h"
#include "model/level_data.h"

class LocalPrefs {
 public:
  class LocalPrefsContainer;
  template <class Derived>
  class Category;
  class GameInfo;
  class Sound;
  class UserRecord;
  class MyPuzzles;
  class Daily;
  class PlayStats;  // data/play_stats.h

  // "LocalPrefs/": the prefix of every category key.
  static const std::string s_strLocalPrefsRoot;

  // A fresh registry with one instance of each category. Runs by itself on
  // first use; calling it again starts over (tests do).
  static void Init();

  // The registered instance of T, reloaded from the store by this call, or
  // none when T has no instance.
  template <class T>
  static std::shared_ptr<T> GetCategory();

  // Local date and time in ticks of 100 ns since 0001-01-01 00:00.
  static std::int64_t Ticks(int year, unsigned month, unsigned day, int hour, int minute,
                            int second, std::int64_t subSecondTicks = 0);
  static std::int64_t NowTicks();

 private:
  using Registry = std::map<std::type_index, std::shared_ptr<LocalPrefsContainer>>;
  static Registry& s_dicCategory();
  static void EnsureInit();
  // Keeps the first instance of a class; a second one stays unregistered.
  static void Register(std::shared_ptr<LocalPrefsContainer> category);
  static std::shared_ptr<LocalPrefsContainer> Find(std::type_index type);
};

class LocalPrefs::LocalPrefsContainer
    : public std::enable_shared_from_this<LocalPrefsContainer> {
 public:
  virtual ~LocalPrefsContainer() = default;
  LocalPrefsContainer& operator=(const LocalPrefsContainer&) = delete;

  virtual void Save() { Write(); }
  // Merges this instance into what the store holds and writes the result,
  // as one transaction of the store (see MergeFrom); afterwards this
  // instance holds the merged values, also when the write waits for a lock.
  // Nothing is written when the merged text is the stored one. Stored
  // members that no field reads (a later build's) are kept.
  Engine::WriteResult Write();
  virtual void Load();
  // Takes in what another writer of the store (a second tab, a second
  // process on the same data folder) saved since this instance last loaded
  // or saved, keeping what this one changed itself.
  void MergeStored();
  // Deletes the stored category and registers a new instance with the
  // constructor values, saved at once. Holders of this one keep using it.
  void Clear();
  void InitFields();
  void SetField(std::string_view _strFieldName);

 protected:
  friend class LocalPrefs;
  LocalPrefsContainer() = default;
  // For Clone(): a copy stays out of the registry.
  LocalPrefsContainer(const LocalPrefsContainer&) = default;
  std::string Key() const;
  // Merges the stored object `stored` into this instance (MergeStored and
  // Write do it): a category without counters keeps its own values.
  virtual void MergeFrom(const GameData::JsonValue& /*stored*/) {}
  // Whether running the save's merge again on a value that has it changes
  // nothing (see Engine::PrefsStore::ChangeKind); counters added as
  // differences do not.
  virtual Engine::PrefsStore::ChangeKind SaveKind() const { return Engine::PrefsStore::ChangeKind::Overwrite; }
  // The text Write() stores over `stored`: a copy of this instance merged
  // with it; this instance is left as it is.
  std::string MergedText(const std::optional<std::string>& stored) const;
  // This instance now agrees with the store: it has just loaded or saved.
  virtual void NoteStored() {}
  // The stored JSON object of this category, read without a log line;
  // none when the key is missing or holds no JSON object.
  std::optional<GameData::JsonValue> StoredObject() const;

  // The category's simple class name, the tail of its key.
  virtual std::string_view CategoryName() const = 0;
  virtual std::vector<std::string_view> FieldNames() const = 0;
  virtual void SetFieldFrom(std::string_view name, const GameData::JsonValue* json) = 0;
  virtual std::string RecordJson() const = 0;
  virtual std::shared_ptr<LocalPrefsContainer> NewInstance() const = 0;
  virtual std::shared_ptr<LocalPrefsContainer> Clone() const = 0;
  virtual std::type_index Class() const = 0;

  std::optional<GameData::JsonValue> m_oJson;  // the JSON last loaded, or none
};

// The part of every category that only depends on its field table.
template <class Derived>
class LocalPrefs::Category : public LocalPrefs::LocalPrefsContainer {
 protected:
  std::vector<std::string_view> FieldNames() const override {
    std::vector<std::string_view> names;
    for (const auto& field : Derived::JsonFields()) names.push_back(field.name);
    return names;
  }
  void SetFieldFrom(std::string_view name, const GameData::JsonValue* json) override {
    JsonUtil::SetField(name, json, static_cast<Derived&>(*this));
  }
  std::string RecordJson() const override {
    return JsonUtil::ObjectToJson(static_cast<const Derived&>(*this));
  }
  std::shared_ptr<LocalPrefsContainer> NewInstance() const override {
    return std::make_shared<Derived>();
  }
  std::shared_ptr<LocalPrefsContainer> Clone() const override {
    return std::make_shared<Derived>(static_cast<const Derived&>(*this));
  }
  std::type_index Class() const override { return typeid(Derived); }
  std::string_view CategoryName() const override { return Derived::kName; }
};

class LocalPrefs::GameInfo : public LocalPrefs::Category<GameInfo> {
 public:
  static constexpr std::string_view kName = "GameInfo";
  static const GameData::JsonFieldTable<GameInfo>& JsonFields();

  int bestScore = 0;
  int hintCnt = 0;
  bool bFirstInit = true;
  std::int64_t lastLoginDate = 0;
  bool bRating = false;
  int playCnt = 0;

  // The stored record, then on the first start the starting values, saved.
  void Load() override;
  // The counters (playCnt, hintCnt) add what this instance counted since it
  // last loaded or saved to what the store holds now; the rating request
  // once made stays made, the best score is the higher, the creation date
  // the earlier. A stored record still marked bFirstInit gives nothing.
  void MergeFrom(const GameData::JsonValue& stored) override;

  // Another device's counters joined to the stored ones by the merge above.
  // No common count is known, so none can be told apart from the plays
  // both made: each counter keeps the larger of the two, and the same
  // counters taken in twice change nothing. True when a counter changed.
  bool JoinOther(int plays, int hints, int bestScore);

 protected:
  // A save adds this instance's counts: one another tab wrote over runs
  // again there.
  Engine::PrefsStore::ChangeKind SaveKind() const override { return Engine::PrefsStore::ChangeKind::Merge; }
  void NoteStored() override;

 private:
  // The counters as this instance last found or left them in the store.
  int storedPlayCnt_ = 0;
  int storedHintCnt_ = 0;
};

class LocalPrefs::Sound : public LocalPrefs::Category<Sound> {
 public:
  static constexpr std::string_view kName = "Sound";
  static const GameData::JsonFieldTable<Sound>& JsonFields();

  double m_fBGMVol = 0.0;
  double m_fFXVol = 0.0;
  bool m_bBGMMute = false;
  bool m_bFXMute = false;
};

// Stores nothing under its own key: it carries the per-map records of a
// level, kept under the level's name ("easy", "normal", ...).
class LocalPrefs::UserRecord : public LocalPrefs::Category<UserRecord> {
 public:
  static constexpr std::string_view kName = "UserRecord";
  static const GameData::JsonFieldTable<UserRecord>& JsonFields();

  void Load() override {}
  void Save() override {}

  // Map i takes stored record i, for as many as both have. A missing key,
  // or stored text that is not an array of 32-bit integers (one warning),
  // leaves every record as it was; such a text is replaced at once by the
  // level's records.
  void LoadUserRecord(std::string_view _level, Data::LevelData& levelData);
  // One integer per map, in map order: "[0,14,9,0]". Merged with what the
  // store holds (another writer may have saved since this one loaded): each
  // map keeps the better of the two records, and stored records beyond the
  // level's maps stay.
  // Read, merged and written as one transaction of the store.
  Engine::WriteResult SaveUserRecord(std::string_view _level, const Data::LevelData& levelData);
  // Each map takes the stored record where that one is better than its
  // own; true when any changed. What the store holds is left as it is.
  bool MergeUserRecord(std::string_view _level, Data::LevelData& levelData);

  // The better of two records of one map: the lower count above 0. A count
  // of 0 (not solved yet) or less is no record and loses to any.
  static int BetterRecord(int a, int b);

  // The stored records of the level, or none when the key is missing or
  // holds no array of 32-bit integers; a record no map can have reads 0.
  static std::optional<std::vector<int>> StoredRecords(std::string_view _level);
  static std::optional<std::vector<int>> RecordsIn(std::string_view text);
  // Writes the level's array as it is, merging nothing; false when the
  // store refused it.
  static bool StoreRecords(std::string_view _level, const std::vector<int>& records);

 private:
  // The records SaveUserRecord writes: `mine` merged with the stored text.
  static std::vector<int> MergedWithStored(const std::optional<std::string>& stored, const std::vector<int>& mine);
};

// The player's own puzzles, each as its puzzle code with its minimum and
// the player's record, in the order they were first saved.
class LocalPrefs::MyPuzzles : public LocalPrefs::Category<MyPuzzles> {
 public:
  static constexpr std::string_view kName = "MyPuzzles";
  static const GameData::JsonFieldTable<MyPuzzles>& JsonFields();
  // A cap of our own, well inside what any store takes: the list stays one
  // a player can scroll through.
  static constexpr std::size_t kMaxPuzzles = 100;
  // A code is 36 cells; a longer text is no code of ours.
  static constexpr std::size_t kMaxCodeLength = 64;

  struct Puzzle {
    std::optional<std::string> code{};
    int minimum = 0;  // 0: no way out
    int record = 0;   // 0: not solved yet
    static const GameData::JsonFieldTable<Puzzle>& JsonFields();
  };
  std::optional<std::vector<Puzzle>> puzzles{};
  // Entries read from the store at most at one load, shown or set aside:
  // a stored list of any length costs no more than these to look at.
  static constexpr std::size_t kMostEntriesRead = 10 * kMaxPuzzles;
  // Where a stored list longer than the cap is kept as it was when the
  // first kMaxPuzzles of it become the list (a number is added when the
  // key is taken).
  static const std::string& SetAsideKey();

  // The stored list, read again only when the stored text changed since it
  // was last read or written here (so each warning below is one line).
  // An entry that is not a puzzle (no code, a code that reads as no board,
  // a minimum or record no map can have) is set aside with one warning for
  // all of them: it is neither shown nor counted, and a save writes it back
  // as it was. Entries of a code listed before are merged into that one,
  // the better record kept, with one warning. A list with more than
  // kMaxPuzzles puzzles is read no further than the first kMaxPuzzles:
  // the stored text is copied whole under SetAsideKey() and those become
  // the list, with one warning. Stored text that is no JSON object of a
  // list leaves the list empty, with one warning, and stays until a save.
  void Load() override;
  // The list as it is, in the store, over whatever is stored; false (one
  // error line) when the store refused it or keeps nothing beyond this run.
  // Keep, SetRecord and Remove change the stored list instead, in one
  // transaction each.
  void Save() override { Store(); }
  bool Store();

  const std::vector<Puzzle>& List() const;
  // The index of the puzzle with this code; -1 when there is none.
  int Find(std::string_view code) const;

  enum class KeepOutcome { Kept, Full, StoreRefused };
  struct Kept {
    KeepOutcome outcome = KeepOutcome::Kept;
    int index = -1;  // where the puzzle stands in the list now
    // Why the store refused (StoreRefused), or Waiting: kept, and written
    // once another program lets go of the store.
    Engine::WriteOutcome store = Engine::WriteOutcome::Stored;
  };
  // Stores `puzzle` in place of the one whose code was `replacing` (empty,
  // or a code no longer in the list: as a new one at the end). One puzzle
  // per code: a puzzle already in the list under the new code takes the
  // place (and the better record) of both. A new one when kMaxPuzzles are
  // kept gives Full and changes nothing; a store that refuses the text
  // gives StoreRefused and leaves the list as it was. The list is read,
  // changed and written as one transaction of the store: what another
  // writer saved meanwhile stays, and this list holds it afterwards.
  Kept Keep(std::string_view replacing, Puzzle puzzle);
  // The record of the puzzle with this code becomes `moves` when better;
  // false when there is no such puzzle or nothing changed.
  bool SetRecord(std::string_view code, int moves);
  // Takes a puzzle away; false when there is none with this code.
  bool Remove(std::string_view code);

  // Keeps each of `others` as Keep(code, puzzle) does, all in one
  // transaction: a code listed already keeps its place, its minimum (a
  // stored 0 gives way) and the better record; a new one goes to the end
  // while there is room. None when the store refused the write.
  struct Joined {
    int added = 0;
    int improved = 0;
    int full = 0;  // new ones left out: the list was full
  };
  std::optional<Joined> KeepAll(const std::vector<Puzzle>& others);

 private:
  // A stored text as Load() reads it, without a line: the one reader of
  // the list, also inside a transaction.
  struct ReadText {
    bool isList = false;  // the text is a JSON object with a list of puzzles
    std::vector<Puzzle> puzzles{};
    // The entries that are no puzzle, as they were stored.
    std::vector<std::string> setAside{};
    std::size_t merged = 0;  // entries merged into one of a code before
    bool beyond = false;     // more than kMaxPuzzles puzzles were stored
  };
  static ReadText ReadList(std::string_view text);
  // The text of `list` with the entries set aside after it, as they were.
  static std::string ListText(std::vector<Puzzle> list, const std::vector<std::string>& setAside);
  // Keep() on `list`; the index is in `list`.
  static Kept KeepIn(std::vector<Puzzle>& list, std::string_view replacing, Puzzle puzzle);
  // Runs `edit` on the stored list in one transaction and takes the list
  // it wrote. `edit` returns whether it changed the list. Nothing is
  // written into a store that keeps nothing (Failed), nor over a stored
  // list longer than is read of it (Failed, `edit` not run).
  Engine::WriteResult EditStored(const std::function<bool(std::vector<Puzzle>&)>& edit,
                                 Engine::PrefsStore::ChangeKind kind);
  void Read(const std::optional<std::string>& text);
  // The stored entries that are no puzzle, as they were stored.
  std::vector<std::string> setAside_{};
  // What the list was last read from or written as: its size and hash.
  std::optional<std::pair<std::size_t, std::size_t>> agreed_{};
  // Set when a list too long could not be set aside: saving the list
  // would lose the rest of it, so nothing is saved.
  bool unsafeToSave_ = false;
};

// The daily puzzle's days: how many were solved, the streak of days solved
// one after another, and the best record of each recent day. Days are
// DailyCalendar::Day numbers (days since 1970-01-01).
class LocalPrefs::Daily : public LocalPrefs::Category<Daily> {
 public:
  static constexpr std::string_view kName = "Daily";
  static const GameData::JsonFieldTable<Daily>& JsonFields();

  int solvedCnt = 0;
  // The days solved one after another up to lastSolvedDay, that one
  // included.
  int streakCnt = 0;
  int lastSolvedDay = 0;  // 0: none yet
  // Day i of recordDays was solved in recordMoves[i] moves at best; the
  // days ascend, and only the newest kKeptRecords are kept, so the stored
  // text stays small however long the game is played.
  std::optional<std::vector<std::int32_t>> recordDays = std::vector<std::int32_t>{};
  std::optional<std::vector<std::int32_t>> recordMoves = std::vector<std::int32_t>{};
  static constexpr std::size_t kKeptRecords = 366;

  // The days a stored day can be, as the daily puzzle knows them: the store
  // has no clock, and a clock that once ran ahead (or a store written by
  // anything else) leaves days no player has seen yet.
  struct Calendar {
    int first = 0;  // the calendar's first day
    int today = 0;
    int last = std::numeric_limits<int>::max();  // the pool's last day
    // The last day a solve can have been kept on: today, or the pool's
    // last day when that came first.
    int LastPlayable() const { return std::min(today, last); }
  };

  enum class Solve {
    Counted,     // a day after the last one solved: counted, the streak goes on or starts again
    Improved,    // a day counted before, in fewer moves than its record
    Kept,        // a day counted before, in no fewer moves
    NotCounted,  // a day not after the last one counted, no day of the calendar so far, or no move count
  };
  // Keeps a solve of `day` in `moves` moves, after Repair(calendar); `repaired`
  // takes the words of what that repair changed. Call Save() to store it.
  Solve RecordSolve(int day, int moves, const Calendar& calendar, std::string* repaired = nullptr);
  // Brings the stored values within `calendar`: records of days before its
  // first day or after LastPlayable() are left out (a day still to come is
  // taken off the days solved too: it counts when it comes); a last day
  // counted outside it is no last day to trust, so the newest record kept
  // takes its place with the run of days that ends there; the days solved
  // are at least the records kept and at most the calendar's days so far;
  // the streak no longer than the days solved or than the days since the
  // first. Returns what changed, in words for one log line, or nothing.
  // Later merges with the store read what another writer stored through
  // the same calendar.
  std::string Repair(const Calendar& calendar);
  // The day's best record; 0 when it was not solved (or is no longer kept).
  int RecordOn(int day) const;
  // The streak as it stands on `today`: 0 once a day after the last one
  // solved has passed unsolved.
  int StreakOn(int today) const;

  // Another device's days joined to the stored ones, by the rules of a
  // second writer of this store: the other device is taken as a writer
  // that counted the days this store does not hold (after Repair, so that
  // no day outside `calendar` comes in), and saved through MergeFrom: a
  // day both solved is one day, each record keeps the better, the streaks
  // join where their days meet. Call it on the stored days, loaded and
  // repaired; this instance holds the result afterwards.
  struct Joined {
    int added = 0;     // days this store did not hold
    int improved = 0;  // days held here, now in fewer moves
    bool stored = true;
  };
  Joined JoinOther(int solved, int streak, int lastSolvedDay, const std::map<int, int>& records,
                   const Calendar& calendar);
  // Day to best record, as kept.
  std::map<int, int> RecordMap() const { return Records(recordDays, recordMoves); }

  // The stored record. Only a stored text that failed to read (no JSON
  // object, or a member of one of these fields with a value it cannot
  // take, each reported by the load) is written again at once with what
  // was taken from it, so it is reported once, not at every look at the
  // title. A text that reads is left as it is: members without a field are
  // ignored, not erased.
  void Load() override;
  // Another writer's days join these: the records each keep the better,
  // the days this instance counted since it last loaded or saved add to the
  // stored count unless the store holds them already, and the two streaks
  // join where their days meet.
  void MergeFrom(const GameData::JsonValue& stored) override;

 protected:
  Engine::PrefsStore::ChangeKind SaveKind() const override { return Engine::PrefsStore::ChangeKind::Merge; }
  void NoteStored() override;
  // The field from its member as every category reads it, noting a member
  // whose value the field cannot take.
  void SetFieldFrom(std::string_view name, const GameData::JsonValue* json) override;

 private:
  // Day to best record, from the two arrays however they are stored: pairs
  // up to the shorter, each day once, records from 1 to kMaxMoveCount.
  static std::map<int, int> Records(const std::optional<std::vector<std::int32_t>>& days,
                                    const std::optional<std::vector<std::int32_t>>& moves);
  static void KeepBetter(std::map<int, int>& records, int day, int record);
  void SetRecords(const std::map<int, int>& records);
  std::optional<Calendar> calendar_;  // the last one Repair() was given
  bool readFailed_ = false;           // a member the last load could not take
  std::vector<int> countedDays_;  // counted since this instance last agreed with the store
};

template <class T>
std::shared_ptr<T> LocalPrefs::GetCategory() {
  auto category = Find(typeid(T));
  if (!category) return nullptr;
  category->Load();
  return std::static_pointer_cast<T>(category);
}
