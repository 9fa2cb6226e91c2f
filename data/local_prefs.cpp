// Loading, saving and clearing the stored categories and the level records.
#include "data/local_prefs.h"

#include <algorithm>
#include <fmt/format.h>

#include <chrono>
#include <ctime>
#include <cstdint>
#include <functional>
#include <iterator>
#include <limits>
#include <optional>
#include <type_traits>
#include <variant>

#include "data/daily_calendar.h"
#include "data/json_data_extension.h"
#include "data/level_file.h"
#include "data/play_stats.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs_store.h"
#include "model/puzzle_code.h"

using GameData::Field;
using GameData::JsonFault;
using GameData::JsonFaultText;
using GameData::JsonFieldTable;
using GameData::JsonKind;
using GameData::KindOf;
using GameData::ParseJson;

// Keeps the game's saved state as JSON texts in the engine's preference store. A registry holds
// one instance per category class, and static JsonFields tables tie fields to stored names. The
// usual Load parses the text, fills the fields and calls NoteStored to mark what agrees with the
// store; Save runs MergeStored, RecordJson and SetText, then NoteStored if the write succeeded.
// GameInfo and Daily use those marks to add only their own changes to what another writer stored
// meanwhile. UserRecord also keeps plain arrays under level keys, and MyPuzzles reads and writes
// its list by its own rules.
const std::string LocalPrefs::s_strLocalPrefsRoot = "LocalPrefs/";

// Built on the first call, so code that runs during static initialisation still gets a constructed
// registry.
LocalPrefs::Registry& LocalPrefs::s_dicCategory() {
  static Registry registry;
  return registry;
}

namespace {
bool& Initialised() {
  static bool initialised = false;
  return initialised;
}
}  // namespace

void LocalPrefs::Init() {
  Initialised() = true;
  s_dicCategory().clear();
  Register(std::make_shared<GameInfo>());
  Register(std::make_shared<Sound>());
  Register(std::make_shared<UserRecord>());
  Register(std::make_shared<MyPuzzles>());
  Register(std::make_shared<Daily>());
  Register(std::make_shared<PlayStats>());
}

void LocalPrefs::EnsureInit() {
  if (!Initialised()) Init();
}

void LocalPrefs::Register(std::shared_ptr<LocalPrefsContainer> category) {
  // Taken before the pointer is moved from. The emplace after it keeps an entry that already
  // exists, so replacing a category means erasing it first, as Clear does.
  std::type_index type = category->Class();
  s_dicCategory().emplace(type, std::move(category));
}

std::shared_ptr<LocalPrefs::LocalPrefsContainer> LocalPrefs::Find(std::type_index type) {
  EnsureInit();
  auto it = s_dicCategory().find(type);
  return it != s_dicCategory().end() ? it->second : nullptr;
}

// Counts units of 100 nanoseconds from 0001-01-01. One second past midnight on 1970-01-01 gives
// 719,162 days, then 62,135,596,801 seconds, then 621,355,968,010,000,000 ticks.
std::int64_t LocalPrefs::Ticks(int year, unsigned month, unsigned day, int hour, int minute,
                               int second, std::int64_t subSecondTicks) {
  using namespace std::chrono;
  constexpr std::int64_t kTicksPerSecond = 10'000'000;
  // Days from 0001-01-01 to 1970-01-01, where sys_days counts from.
  constexpr std::int64_t kDaysBefore1970 = 719'162;
  std::int64_t days =
      sys_days{std::chrono::year{year} / std::chrono::month{month} / std::chrono::day{day}}
          .time_since_epoch()
          .count() +
      kDaysBefore1970;
  std::int64_t seconds = days * 86'400 + hour * 3'600 + minute * 60 + second;
  return seconds * kTicksPerSecond + subSecondTicks;
}

// Gives local wall-clock time, not UTC, so the same instant has different ticks in different time
// zones.
std::int64_t LocalPrefs::NowTicks() {
  using namespace std::chrono;
  auto now = system_clock::now();
  // The fraction is split off here because std::tm holds whole seconds only; floor rounds
  // downwards, so the remainder is never negative.
  auto whole = floor<seconds>(now);
  std::time_t t = system_clock::to_time_t(whole);
  std::tm local{};
  localtime_r(&t, &local);
  auto sub = duration_cast<duration<std::int64_t, std::ratio<1, 10'000'000>>>(now - whole);
  // std::tm counts years from 1900 and months from 0, so January 2024 arrives as 124 and 0.
  return Ticks(local.tm_year + 1900, static_cast<unsigned>(local.tm_mon + 1),
               static_cast<unsigned>(local.tm_mday), local.tm_hour, local.tm_min, local.tm_sec,
               sub.count());
}

std::string LocalPrefs::LocalPrefsContainer::Key() const {
  return s_strLocalPrefsRoot + std::string(CategoryName());
}

void LocalPrefs::LocalPrefsContainer::Load() {
  const std::string key = Key();
  auto text = Engine::Prefs().GetText(key);
  // Dropped before the text is judged: with a missing or refused text SetField then finds no
  // object and the fields keep their current values.
  m_oJson.reset();
  if (text) {
    JsonFault fault = JsonFault::NotJson;
    auto parsed = ParseJson(*text, &fault);
    if (parsed && parsed->is_object()) {
      m_oJson = std::move(parsed);
      Engine::Log::Info("LocalPrefsContainer: Load() -> " + *text);
    } else {
      // Treated as missing; the text stays until this category is saved.
      // JSON that is no object would fill no field and say nothing.
      Engine::Log::Warning("LocalPrefsContainer: Load() -> " + key +
                           (parsed                         ? std::string(" does not hold a JSON object")
                            : fault == JsonFault::TooDeep ? " is " + JsonFaultText(fault)
                                                          : std::string(" does not hold JSON")) +
                           "; using the current values.");
    }
  }
  InitFields();
  // Runs even when nothing was loaded, so the current values become the base and only later
  // changes count as this instance's own.
  NoteStored();
}

Engine::WriteResult LocalPrefs::LocalPrefsContainer::Write() {
  Engine::Log::Info("LocalPrefsContainer: Save() -> " + RecordJson());
  // The change carries a copy: a write that waits for a lock is made later,
  // from the values of this moment.
  std::shared_ptr<const LocalPrefsContainer> mine = Clone();
  const Engine::WriteResult result = Engine::Prefs().Update(
      Key(), [mine](std::optional<std::string>& value) { value = mine->MergedText(value); }, SaveKind());
  if (!result.Kept()) return result;
  // This instance takes the merged values, as the store holds them (or will).
  if (auto stored = StoredObject()) {
    m_oJson = std::move(stored);
    InitFields();
  }
  NoteStored();
  return result;
}

std::string LocalPrefs::LocalPrefsContainer::MergedText(const std::optional<std::string>& stored) const {
  std::optional<GameData::JsonValue> object;
  if (stored) {
    auto parsed = ParseJson(*stored);
    if (parsed && parsed->is_object()) object = std::move(parsed);
  }
  const auto copy = Clone();
  if (object) copy->MergeFrom(*object);
  std::string text = copy->RecordJson();
  if (!object) return text;
  // A member no field reads was written by another build: it stays.
  const auto names = FieldNames();
  std::string others;
  for (auto it = object->begin(); it != object->end(); ++it) {
    if (std::find(names.begin(), names.end(), it.key()) != names.end()) continue;
    others += ',' + GameData::JsonValue(it.key()).dump() + ':' + it.value().dump();
  }
  if (others.empty() || text.size() < 2 || text.back() != '}') return text;
  text.pop_back();
  if (text == "{") others.erase(0, 1);
  return text + others + '}';
}

void LocalPrefs::LocalPrefsContainer::MergeStored() {
  if (const auto stored = StoredObject()) MergeFrom(*stored);
}

// Reads the store again instead of using m_oJson, which holds the text as it was at the last load.
// A missing text and an unusable one both give none, without a log line.
std::optional<GameData::JsonValue> LocalPrefs::LocalPrefsContainer::StoredObject() const {
  auto text = Engine::Prefs().GetText(Key());
  if (!text) return std::nullopt;
  auto parsed = ParseJson(*text);
  if (!parsed || !parsed->is_object()) return std::nullopt;
  return parsed;
}

void LocalPrefs::LocalPrefsContainer::InitFields() {
  for (auto name : FieldNames()) SetField(name);
}

void LocalPrefs::LocalPrefsContainer::SetField(std::string_view _strFieldName) {
  if (!m_oJson) return;
  SetFieldFrom(_strFieldName, &*m_oJson);
}

void LocalPrefs::LocalPrefsContainer::Clear() {
  // The registry may hold the only other reference to this instance.
  auto keepAlive = weak_from_this().lock();
  const std::string key = Key();
  auto& store = Engine::Prefs();
  if (store.HasKey(key)) {
    m_oJson.reset();
    // Deleted before the fresh instance saves: its Save merges with the store and would otherwise
    // bring the old values back.
    store.DeleteKey(key);
  }
  const std::type_index type = Class();
  // Without the erase, Register would keep the old instance. Pointers handed out earlier still
  // lead to that one, not to the new.
  s_dicCategory().erase(type);
  Register(NewInstance());
  if (auto fresh = Find(type)) fresh->Save();
}

// MergeStored reads these names from the stored text as well, so a name changed here must be
// changed there too.
const JsonFieldTable<LocalPrefs::GameInfo>& LocalPrefs::GameInfo::JsonFields() {
  static const JsonFieldTable<GameInfo> fields = {
      Field("bestScore", &GameInfo::bestScore),     Field("hintCnt", &GameInfo::hintCnt),
      Field("bFirstInit", &GameInfo::bFirstInit),   Field("lastLoginDate", &GameInfo::lastLoginDate),
      Field("bRating", &GameInfo::bRating),         Field("playCnt", &GameInfo::playCnt),
  };
  return fields;
}

void LocalPrefs::GameInfo::Load() {
  LocalPrefsContainer::Load();
  // Still true only when no stored record has cleared it; the starting values below are then given
  // once.
  if (!bFirstInit) return;
  bFirstInit = false;
  bRating = false;
  hintCnt = 5;
  lastLoginDate = NowTicks();
  // The starting values are set, not counted: another process that created
  // the record meanwhile keeps its counters.
  NoteStored();
  // With the base equal to the values just set, the merge adds nothing of its own: a record stored
  // meanwhile with 3 hints gives 3 + (5 - 5) = 3.
  Save();
}

namespace {

// Adds to the stored count what this instance changed since its base: stored 7, mine 12, base 10
// gives 9. The sum is made in 64 bits and clamped, so extreme stored values can't overflow.
int SaturatedSum(int stored, int mine, int base) {
  const std::int64_t sum = std::int64_t{stored} + (std::int64_t{mine} - base);
  return static_cast<int>(std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// A member of a stored object read without a log line (Load() has already
// reported what does not fit); none when it is absent or of another kind.
template <class T>
std::optional<T> Member(const GameData::JsonValue& object, const char* name) {
  const auto it = object.find(name);
  if (it == object.end()) return std::nullopt;
  const JsonKind kind = KindOf(*it);
  if constexpr (std::is_same_v<T, bool>) {
    if (kind == JsonKind::Boolean) return it->template get<bool>();
  } else if constexpr (std::is_same_v<T, int>) {
    if (kind == JsonKind::Int) return static_cast<int>(it->template get<std::int64_t>());
  } else if constexpr (std::is_same_v<T, std::vector<std::int32_t>>) {
    if (!it->is_array()) return std::nullopt;
    std::vector<std::int32_t> values;
    for (const auto& element : *it) {
      // One misfit makes the whole list absent. Skipping it would shift the later elements, and
      // Daily pairs its two lists by position.
      if (KindOf(element) != JsonKind::Int) return std::nullopt;
      values.push_back(static_cast<std::int32_t>(element.template get<std::int64_t>()));
    }
    return values;
  } else {
    if (kind == JsonKind::Int || kind == JsonKind::Long) {
      // An unsigned value above INT64_MAX would turn negative as a signed one, so it counts as
      // absent.
      if (!it->is_number_unsigned() || it->template get<std::uint64_t>() <= std::uint64_t{INT64_MAX}) {
        return it->template get<std::int64_t>();
      }
    }
  }
  return std::nullopt;
}

}  // namespace

void LocalPrefs::GameInfo::MergeFrom(const GameData::JsonValue& storedObject) {
  const GameData::JsonValue* stored = &storedObject;
  // A record whose first start has not run yet holds nothing to keep.
  if (Member<bool>(*stored, "bFirstInit").value_or(true)) return;
  if (const auto count = Member<int>(*stored, "playCnt")) {
    playCnt = SaturatedSum(*count, playCnt, storedPlayCnt_);
    storedPlayCnt_ = *count;
  }
  if (const auto count = Member<int>(*stored, "hintCnt")) {
    hintCnt = SaturatedSum(*count, hintCnt, storedHintCnt_);
    storedHintCnt_ = *count;
  }
  if (const auto best = Member<int>(*stored, "bestScore")) bestScore = std::max(bestScore, *best);
  if (Member<bool>(*stored, "bRating").value_or(false)) bRating = true;
  bFirstInit = false;
  const std::int64_t created = Member<std::int64_t>(*stored, "lastLoginDate").value_or(0);
  if (created != 0 && (lastLoginDate == 0 || created < lastLoginDate)) lastLoginDate = created;
}

bool LocalPrefs::GameInfo::JoinOther(int plays, int hints, int best) {
  Load();
  GameInfo other(*this);
  // MergeFrom adds what a writer counted beyond its base: with the smaller
  // count as the base, the sum is the larger one.
  other.storedPlayCnt_ = std::min(playCnt, plays);
  other.storedHintCnt_ = std::min(hintCnt, hints);
  other.playCnt = plays;
  other.hintCnt = hints;
  other.bestScore = best;
  const bool changed = plays > playCnt || hints > hintCnt || best > bestScore;
  if (!changed) return false;
  if (!other.Write().Kept()) return false;
  Load();
  return true;
}

void LocalPrefs::GameInfo::NoteStored() {
  storedPlayCnt_ = playCnt;
  storedHintCnt_ = hintCnt;
}

const JsonFieldTable<LocalPrefs::Sound>& LocalPrefs::Sound::JsonFields() {
  static const JsonFieldTable<Sound> fields = {
      Field("m_fBGMVol", &Sound::m_fBGMVol),
      Field("m_fFXVol", &Sound::m_fFXVol),
      Field("m_bBGMMute", &Sound::m_bBGMMute),
      Field("m_bFXMute", &Sound::m_bFXMute),
  };
  return fields;
}

const JsonFieldTable<LocalPrefs::UserRecord>& LocalPrefs::UserRecord::JsonFields() {
  // Empty because the records lie under the level keys, outside this category's own text.
  static const JsonFieldTable<UserRecord> fields;
  return fields;
}

void LocalPrefs::UserRecord::LoadUserRecord(std::string_view _level, Data::LevelData& levelData) {
  auto text = Engine::Prefs().GetText(_level);
  m_oJson.reset();
  if (!text) return;
  JsonFault fault = JsonFault::NotJson;
  auto parsed = ParseJson(*text, &fault);
  bool usable = parsed && parsed->is_array();
  if (usable) {
    // All elements are checked before one is applied, so a bad text leaves every record in the
    // level unchanged.
    for (const auto& element : *parsed) {
      if (KindOf(element) != JsonKind::Int) usable = false;
    }
  }
  if (!usable) {
    // Treated as missing, and stored anew from the level's records at once:
    // the game saves a level only when a record improves, so a bad text
    // would otherwise be reported again at every start.
    Engine::Log::Warning("UserRecord: LoadUserRecord() -> " + std::string(_level) +
                         (!parsed && fault == JsonFault::TooDeep
                              ? " is " + JsonFaultText(fault)
                              : std::string(" does not hold an array of 32-bit integers")) +
                         "; records unchanged.");
    // StoredRecords refuses the same text, so the merge inside finds nothing and the level's own
    // records are written.
    SaveUserRecord(_level, levelData);
    return;
  }
  m_oJson = std::move(parsed);
  auto& maps = levelData.lstMapList_;
  // A record no map can have (negative, or more moves than any minimum may
  // be) is cleared: shown as it is, it would only mislead.
  std::string outOfRange;
  // Stops at the shorter side: maps without a stored entry keep their record, and stored entries
  // beyond the last map are passed over here.
  for (std::size_t i = 0; i < m_oJson->size() && i < maps.size(); ++i) {
    const std::int64_t record = (*m_oJson)[i].get<std::int64_t>();
    if (record < 0 || record > GameData::kMaxMoveCount) {
      outOfRange += (outOfRange.empty() ? "" : ", ") + fmt::format("map {}: {}", i, record);
      maps[i].userRecord_ = 0;
      continue;
    }
    maps[i].userRecord_ = static_cast<int>(record);
  }
  if (!outOfRange.empty()) {
    Engine::Log::Warning(fmt::format("UserRecord: LoadUserRecord() -> {} holds records no map can have ({}); "
                                     "those maps have no record now.",
                                     _level, outOfRange));
    // The save reads the old text again, but StoredRecords turns the same out-of-range values into
    // 0, so they don't come back.
    SaveUserRecord(_level, levelData);
  }
}

namespace {

// A level's records as stored: "[0,5,0,12]".
std::string RecordsText(const std::vector<int>& records) {
  std::string text = "[";
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (i != 0) text += ',';
    text += std::to_string(records[i]);
  }
  return text + ']';
}

}  // namespace

Engine::WriteResult LocalPrefs::UserRecord::SaveUserRecord(std::string_view _level,
                                                           const Data::LevelData& levelData) {
  std::vector<int> mine;
  mine.reserve(levelData.lstMapList_.size());
  for (const auto& map : levelData.lstMapList_) mine.push_back(map.userRecord_);
  return Engine::Prefs().Update(
      _level,
      [mine = std::move(mine)](std::optional<std::string>& value) { value = RecordsText(MergedWithStored(value, mine)); },
      Engine::PrefsStore::ChangeKind::Merge);
}

bool LocalPrefs::UserRecord::StoreRecords(std::string_view _level, const std::vector<int>& records) {
  return static_cast<bool>(Engine::Prefs().SetText(_level, RecordsText(records)));
}

// Zero or less means no record, otherwise fewer moves win: (12, 9) and (0, 9) both give 9, and
// (12, 0) gives 12.
int LocalPrefs::UserRecord::BetterRecord(int a, int b) {
  if (a > 0 && b > 0) return std::min(a, b);
  if (b > 0) return b;
  return a;
}

std::optional<std::vector<int>> LocalPrefs::UserRecord::StoredRecords(std::string_view _level) {
  auto text = Engine::Prefs().GetText(_level);
  if (!text) return std::nullopt;
  return RecordsIn(*text);
}

std::optional<std::vector<int>> LocalPrefs::UserRecord::RecordsIn(std::string_view text) {
  auto parsed = ParseJson(text);
  if (!parsed || !parsed->is_array()) return std::nullopt;
  std::vector<int> records;
  for (const auto& element : *parsed) {
    if (KindOf(element) != JsonKind::Int) return std::nullopt;
    // A record no map can have counts as none: it is replaced, not merged.
    const std::int64_t record = element.get<std::int64_t>();
    records.push_back(record < 0 || record > GameData::kMaxMoveCount ? 0 : static_cast<int>(record));
  }
  return records;
}

std::vector<int> LocalPrefs::UserRecord::MergedWithStored(const std::optional<std::string>& text,
                                                          const std::vector<int>& mine) {
  // Two tabs or two processes each save a level from their own copy; the
  // one saving last would otherwise erase what the other solved meanwhile.
  const std::vector<int> stored = text ? RecordsIn(*text).value_or(std::vector<int>{}) : std::vector<int>{};
  std::vector<int> records(std::max(mine.size(), stored.size()), 0);
  for (std::size_t i = 0; i < records.size(); ++i) {
    const int own = i < mine.size() ? mine[i] : 0;
    records[i] = i < stored.size() ? BetterRecord(own, stored[i]) : own;
  }
  return records;
}

// The opposite direction to SaveUserRecord: better stored records go into the level in memory and
// nothing is written. The result says whether any record changed.
bool LocalPrefs::UserRecord::MergeUserRecord(std::string_view _level, Data::LevelData& levelData) {
  const auto stored = StoredRecords(_level);
  if (!stored) return false;
  bool changed = false;
  auto& maps = levelData.lstMapList_;
  for (std::size_t i = 0; i < stored->size() && i < maps.size(); ++i) {
    const int better = BetterRecord(maps[i].userRecord_, (*stored)[i]);
    if (better != maps[i].userRecord_) {
      maps[i].userRecord_ = better;
      changed = true;
    }
  }
  return changed;
}

const JsonFieldTable<LocalPrefs::MyPuzzles::Puzzle>& LocalPrefs::MyPuzzles::Puzzle::JsonFields() {
  static const JsonFieldTable<Puzzle> fields = {
      Field("code", &Puzzle::code),
      Field("minimum", &Puzzle::minimum),
      Field("record", &Puzzle::record),
  };
  return fields;
}

const JsonFieldTable<LocalPrefs::MyPuzzles>& LocalPrefs::MyPuzzles::JsonFields() {
  static const JsonFieldTable<MyPuzzles> fields = {Field("puzzles", &MyPuzzles::puzzles)};
  return fields;
}

namespace {

constexpr std::size_t kNone = std::string_view::npos;

bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::size_t SkipSpace(std::string_view t, std::size_t i) {
  while (i < t.size() && IsJsonSpace(t[i])) ++i;
  return i;
}

// The end of the string that opens at t[i]; kNone when the text ends first.
std::size_t StringEnd(std::string_view t, std::size_t i) {
  for (++i; i < t.size(); ++i) {
    if (t[i] == '\\') {
      ++i;
    } else if (t[i] == '"') {
      return i + 1;
    }
  }
  return kNone;
}

// The end of the value that starts at t[i], found by its strings and
// brackets alone, without recursion (the value itself is read by the JSON
// parser, which refuses what is not JSON); kNone when the text ends first.
std::size_t ValueEnd(std::string_view t, std::size_t i) {
  if (i >= t.size()) return kNone;
  if (t[i] == '"') return StringEnd(t, i);
  if (t[i] == '{' || t[i] == '[') {
    std::size_t depth = 0;
    for (; i < t.size(); ++i) {
      const char c = t[i];
      if (c == '"') {
        i = StringEnd(t, i);
        if (i == kNone) return kNone;
        --i;
      } else if (c == '{' || c == '[') {
        ++depth;
      } else if ((c == '}' || c == ']') && --depth == 0) {
        return i + 1;
      }
    }
    return kNone;
  }
  while (i < t.size() && !IsJsonSpace(t[i]) && t[i] != ',' && t[i] != ']' && t[i] != '}') ++i;
  return i;
}

// The entries of the "puzzles" list of a stored object, each as its text.
struct StoredList {
  std::vector<std::string_view> entries;
  bool more = false;  // entries follow the last one read
};

// Reads the entries of the list up to `most` of them; none when the text is
// no object with such a list. A text read to its end must be one object;
// after `most` entries the rest is not looked at.
std::optional<StoredList> ScanList(std::string_view t, std::size_t most) {
  StoredList list;
  bool found = false;
  std::size_t i = SkipSpace(t, 0);
  if (i >= t.size() || t[i] != '{') return std::nullopt;
  i = SkipSpace(t, i + 1);
  if (i < t.size() && t[i] == '}') return std::nullopt;
  for (;;) {
    if (i >= t.size() || t[i] != '"') return std::nullopt;
    const std::size_t keyEnd = StringEnd(t, i);
    if (keyEnd == kNone) return std::nullopt;
    const bool isList = !found && t.substr(i, keyEnd - i) == "\"puzzles\"";
    i = SkipSpace(t, keyEnd);
    if (i >= t.size() || t[i] != ':') return std::nullopt;
    i = SkipSpace(t, i + 1);
    if (isList) {
      if (i >= t.size() || t[i] != '[') return std::nullopt;
      found = true;
      i = SkipSpace(t, i + 1);
      if (i < t.size() && t[i] == ']') {
        ++i;
      } else {
        for (;;) {
          if (list.entries.size() == most) {
            list.more = true;
            return list;
          }
          const std::size_t end = ValueEnd(t, i);
          if (end == kNone || end == i) return std::nullopt;
          list.entries.push_back(t.substr(i, end - i));
          i = SkipSpace(t, end);
          if (i < t.size() && t[i] == ',') {
            i = SkipSpace(t, i + 1);
            continue;
          }
          if (i < t.size() && t[i] == ']') {
            ++i;
            break;
          }
          return std::nullopt;
        }
      }
    } else {
      const std::size_t end = ValueEnd(t, i);
      if (end == kNone || end == i) return std::nullopt;
      i = end;
    }
    i = SkipSpace(t, i);
    if (i < t.size() && t[i] == ',') {
      i = SkipSpace(t, i + 1);
      continue;
    }
    if (i < t.size() && t[i] == '}' && SkipSpace(t, i + 1) == t.size() && found) return list;
    return std::nullopt;
  }
}

std::pair<std::size_t, std::size_t> Fingerprint(std::string_view text) {
  return {text.size(), std::hash<std::string_view>{}(text)};
}

std::string Entries(std::size_t n) { return n == 1 ? "1 entry" : std::to_string(n) + " entries"; }

}  // namespace

const std::string& LocalPrefs::MyPuzzles::SetAsideKey() {
  static const std::string key = s_strLocalPrefsRoot + "MyPuzzlesSetAside";
  return key;
}

void LocalPrefs::MyPuzzles::Load() {
  const auto text = Engine::Prefs().GetText(Key());
  const auto seen = text ? std::optional(Fingerprint(*text)) : std::nullopt;
  // Every look at the list loads it: what was read already is not read,
  // nor reported, again.
  if (puzzles && seen == agreed_) return;
  // Before the read, which may write the list anew and note that.
  agreed_ = seen;
  Read(text);
}

LocalPrefs::MyPuzzles::ReadText LocalPrefs::MyPuzzles::ReadList(std::string_view text) {
  ReadText read;
  const std::optional<StoredList> list = ScanList(text, kMostEntriesRead);
  if (!list) return read;
  read.isList = true;
  read.beyond = list->more;
  for (const std::string_view entry : list->entries) {
    if (read.puzzles.size() >= kMaxPuzzles) {
      read.beyond = true;
      break;
    }
    const auto element = ParseJson(entry);
    const auto code = element && element->is_object() ? element->find("code") : GameData::JsonValue::const_iterator{};
    const bool codeOk = element && element->is_object() && code != element->end() && code->is_string() &&
                        code->get_ref<const std::string&>().size() <= kMaxCodeLength &&
                        Data::ParsePuzzleCode(code->get_ref<const std::string&>()).map.has_value();
    const std::optional<int> minimum = codeOk ? Member<int>(*element, "minimum") : std::nullopt;
    const std::optional<int> record = codeOk ? Member<int>(*element, "record") : std::nullopt;
    auto inRange = [](const std::optional<int>& n) { return n && *n >= 0 && *n <= GameData::kMaxMoveCount; };
    if (!codeOk || !inRange(minimum) || !inRange(record)) {
      read.setAside.emplace_back(entry);
      continue;
    }
    const std::string& name = code->get_ref<const std::string&>();
    auto& kept = read.puzzles;
    const auto same = std::find_if(kept.begin(), kept.end(), [&](const Puzzle& p) { return p.code == name; });
    if (same != kept.end()) {
      // One board, one minimum: a stored 0 (saved with no way out) gives
      // way to a minimum found since.
      same->record = UserRecord::BetterRecord(same->record, *record);
      if (same->minimum == 0) same->minimum = *minimum;
      ++read.merged;
      continue;
    }
    kept.push_back({.code = name, .minimum = *minimum, .record = *record});
  }
  return read;
}

std::string LocalPrefs::MyPuzzles::ListText(std::vector<Puzzle> list, const std::vector<std::string>& setAside) {
  MyPuzzles written;
  written.puzzles = std::move(list);
  std::string text = written.RecordJson();
  if (!setAside.empty()) {
    // Written back as they were, after the list: `{"puzzles":[...]}`.
    text.resize(text.size() - 2);
    for (const std::string& entry : setAside) text.append(text.back() == '[' ? "" : ",").append(entry);
    text += "]}";
  }
  return text;
}

void LocalPrefs::MyPuzzles::Read(const std::optional<std::string>& text) {
  puzzles.reset();
  m_oJson.reset();
  setAside_.clear();
  unsafeToSave_ = false;
  const std::string key = Key();
  if (!text) return;
  ReadText read = ReadList(*text);
  if (!read.isList) {
    // The parser only names the fault, and only of a text of a size a
    // list of ours can have.
    JsonFault fault = JsonFault::NotJson;
    const bool tooDeep = text->size() <= 1'000'000 && !ParseJson(*text, &fault) && fault == JsonFault::TooDeep;
    Engine::Log::Warning("MyPuzzles: Load() -> " + key +
                         (tooDeep ? " is " + JsonFaultText(fault) : std::string(" does not hold a list of puzzles")) +
                         "; no puzzles shown.");
    puzzles.emplace();
    return;
  }
  setAside_ = std::move(read.setAside);
  if (!setAside_.empty()) {
    const std::size_t left = setAside_.size();
    Engine::Log::Warning(fmt::format("MyPuzzles: Load() -> {} holds {} that {} no puzzle of ours; left out.", key,
                                     Entries(left), left == 1 ? "is" : "are"));
  }
  if (read.merged != 0) {
    Engine::Log::Warning(fmt::format("MyPuzzles: Load() -> {} holds {} of a code listed before; merged, the better "
                                     "record kept.",
                                     key, Entries(read.merged)));
  }
  puzzles = std::move(read.puzzles);
  if (!read.beyond) return;
  // The rest of the list is not read: the stored text goes whole under a
  // key of its own, and what was read becomes the list.
  auto& store = Engine::Prefs();
  std::string aside = SetAsideKey();
  for (int n = 2; store.HasKey(aside); ++n) aside = SetAsideKey() + std::to_string(n);
  const bool moved = store.WhyNotKept().empty() && store.SetText(aside, *text).Kept();
  Engine::Log::Warning(fmt::format(
      "MyPuzzles: Load() -> {} holds more puzzles than the {} kept; {}", key, kMaxPuzzles,
      moved ? "the stored list is kept as it was under " + aside + ", the first " + std::to_string(kMaxPuzzles) +
                  " puzzles read are the list."
            : std::string("it could not be kept aside, so the list is not saved.")));
  if (!moved) {
    unsafeToSave_ = true;
    return;
  }
  // The entries set aside are in the copy.
  setAside_.clear();
  Store();
}

bool LocalPrefs::MyPuzzles::Store() {
  if (!puzzles) puzzles.emplace();
  auto& store = Engine::Prefs();
  const std::string key = Key();
  if (unsafeToSave_) {
    Engine::Log::Error("MyPuzzles: Store() -> " + key + " holds more than is read of it; not saved.");
    return false;
  }
  if (const std::string why = store.WhyNotKept(); !why.empty()) {
    Engine::Log::Error("MyPuzzles: Store() -> " + key + " not saved: " + why + ".");
    return false;
  }
  const std::string text = ListText(*puzzles, setAside_);
  Engine::Log::Info("LocalPrefsContainer: Save() -> " + text);
  // Stored, or waiting for a lock and read back as written meanwhile.
  if (!store.SetText(key, text).Kept()) return false;
  agreed_ = Fingerprint(text);
  return true;
}

Engine::WriteResult LocalPrefs::MyPuzzles::EditStored(const std::function<bool(std::vector<Puzzle>&)>& edit,
                                                      Engine::PrefsStore::ChangeKind kind) {
  auto& store = Engine::Prefs();
  const std::string key = Key();
  if (const std::string why = store.WhyNotKept(); !why.empty()) {
    Engine::Log::Error("MyPuzzles: Store() -> " + key + " not saved: " + why + ".");
    return {Engine::WriteOutcome::Failed};
  }
  // The list the last run of the change wrote; none when it wrote nothing.
  auto written = std::make_shared<std::optional<ReadText>>();
  auto refused = std::make_shared<bool>(false);
  const Engine::WriteResult result = store.Update(
      key,
      [edit, written, refused](std::optional<std::string>& value) {
        written->reset();
        *refused = false;
        ReadText read = value ? ReadList(*value) : ReadText{};
        // A list longer than is read of it (another writer's, or one that
        // could not be set aside): writing over it would lose the rest.
        if (read.beyond) {
          *refused = true;
          return;
        }
        if (!edit(read.puzzles)) return;
        value = ListText(read.puzzles, read.setAside);
        *written = std::move(read);
      },
      kind);
  if (*refused) {
    Engine::Log::Error("MyPuzzles: Store() -> " + key + " holds more than is read of it; not saved.");
    return {Engine::WriteOutcome::Failed};
  }
  if (!result.Kept()) return result;
  // Read back first: a write that waits runs the change again on what is
  // stored, and `written` is then that run's list.
  const auto text = store.GetText(key);
  if (*written && text) {
    // The list as written: read already, so not read (nor reported) again.
    puzzles = std::move((*written)->puzzles);
    setAside_ = std::move((*written)->setAside);
    m_oJson.reset();
    unsafeToSave_ = false;
    agreed_ = Fingerprint(*text);
  }
  Load();
  return result;
}

// The shared empty list gives callers a valid reference when nothing was loaded. A reference to
// the real list is only good until the list next changes.
const std::vector<LocalPrefs::MyPuzzles::Puzzle>& LocalPrefs::MyPuzzles::List() const {
  static const std::vector<Puzzle> none;
  return puzzles ? *puzzles : none;
}

int LocalPrefs::MyPuzzles::Find(std::string_view code) const {
  const auto& list = List();
  for (std::size_t i = 0; i < list.size(); ++i) {
    if (list[i].code && *list[i].code == code) return static_cast<int>(i);
  }
  return -1;
}

LocalPrefs::MyPuzzles::Kept LocalPrefs::MyPuzzles::KeepIn(std::vector<Puzzle>& list, std::string_view replacing,
                                                          Puzzle puzzle) {
  auto find = [&list](std::string_view code) {
    for (std::size_t i = 0; i < list.size(); ++i) {
      if (list[i].code && *list[i].code == code) return static_cast<int>(i);
    }
    return -1;
  };
  const std::string code = puzzle.code.value_or("");
  const int old = replacing.empty() ? -1 : find(replacing);
  const int same = find(code);
  int at = old >= 0 ? old : same;
  if (at < 0) {
    if (list.size() >= kMaxPuzzles) return {.outcome = KeepOutcome::Full, .index = -1};
    list.push_back(std::move(puzzle));
    return {.outcome = KeepOutcome::Kept, .index = static_cast<int>(list.size()) - 1};
  }
  Puzzle& slot = list[static_cast<std::size_t>(at)];
  // The record stays with its board: a changed board starts without one.
  const int record = slot.code == puzzle.code ? UserRecord::BetterRecord(slot.record, puzzle.record) : puzzle.record;
  slot = std::move(puzzle);
  slot.record = record;
  if (same >= 0 && same != at) {
    slot.record = UserRecord::BetterRecord(slot.record, list[static_cast<std::size_t>(same)].record);
    list.erase(list.begin() + same);
    if (same < at) --at;
  }
  return {.outcome = KeepOutcome::Kept, .index = at};
}

LocalPrefs::MyPuzzles::Kept LocalPrefs::MyPuzzles::Keep(std::string_view replacing, Puzzle puzzle) {
  const std::string code = puzzle.code.value_or("");
  // Runs on the list as stored when the store writes it; the last run is
  // the one written.
  auto kept = std::make_shared<Kept>();
  const Engine::WriteResult result = EditStored(
      [kept, replacing = std::string(replacing), puzzle = std::move(puzzle)](std::vector<Puzzle>& list) {
        *kept = KeepIn(list, replacing, puzzle);
        return kept->outcome == KeepOutcome::Kept;
      },
      Engine::PrefsStore::ChangeKind::Merge);
  if (!result.Kept()) return {.outcome = KeepOutcome::StoreRefused, .index = -1, .store = result.outcome};
  if (kept->outcome != KeepOutcome::Kept) return {.outcome = kept->outcome, .index = -1};
  return {.outcome = KeepOutcome::Kept, .index = Find(code), .store = result.outcome};
}

bool LocalPrefs::MyPuzzles::SetRecord(std::string_view code, int moves) {
  if (Find(code) < 0) return false;
  auto changed = std::make_shared<bool>(false);
  const Engine::WriteResult result = EditStored(
      [changed, code = std::string(code), moves](std::vector<Puzzle>& list) {
        *changed = false;
        for (Puzzle& slot : list) {
          if (slot.code != code) continue;
          const int better = UserRecord::BetterRecord(slot.record, moves);
          *changed = better != slot.record;
          slot.record = better;
        }
        return *changed;
      },
      Engine::PrefsStore::ChangeKind::Merge);
  return result.Kept() && *changed;
}

bool LocalPrefs::MyPuzzles::Remove(std::string_view code) {
  if (Find(code) < 0) return false;
  // Not run again over another writer's list: a puzzle saved there anew
  // after this removal stays.
  const Engine::WriteResult result = EditStored(
      [code = std::string(code)](std::vector<Puzzle>& list) {
        return std::erase_if(list, [&code](const Puzzle& p) { return p.code == code; }) != 0;
      },
      Engine::PrefsStore::ChangeKind::Overwrite);
  return result.Kept();
}

std::optional<LocalPrefs::MyPuzzles::Joined> LocalPrefs::MyPuzzles::KeepAll(const std::vector<Puzzle>& others) {
  auto joined = std::make_shared<Joined>();
  const Engine::WriteResult result = EditStored(
      [joined, others](std::vector<Puzzle>& list) {
        *joined = {};
        bool changed = false;
        for (Puzzle puzzle : others) {
          const auto same = std::find_if(list.begin(), list.end(), [&](const Puzzle& p) { return p.code == puzzle.code; });
          if (same == list.end()) {
            if (KeepIn(list, "", std::move(puzzle)).outcome == KeepOutcome::Full) {
              ++joined->full;
            } else {
              ++joined->added;
              changed = true;
            }
            continue;
          }
          const int record = UserRecord::BetterRecord(same->record, puzzle.record);
          const int minimum = same->minimum != 0 ? same->minimum : puzzle.minimum;
          if (record == same->record && minimum == same->minimum) continue;
          if (record != same->record) ++joined->improved;
          changed = true;
          puzzle.record = record;
          puzzle.minimum = minimum;
          KeepIn(list, "", std::move(puzzle));
        }
        return changed;
      },
      Engine::PrefsStore::ChangeKind::Merge);
  if (!result.Kept()) return std::nullopt;
  return *joined;
}

const JsonFieldTable<LocalPrefs::Daily>& LocalPrefs::Daily::JsonFields() {
  static const JsonFieldTable<Daily> fields = {
      Field("solvedCnt", &Daily::solvedCnt),     Field("streakCnt", &Daily::streakCnt),
      Field("lastSolvedDay", &Daily::lastSolvedDay), Field("recordDays", &Daily::recordDays),
      Field("recordMoves", &Daily::recordMoves),
  };
  return fields;
}

void LocalPrefs::Daily::Load() {
  readFailed_ = false;
  LocalPrefsContainer::Load();
  // A text that read is left alone: another build may keep members of its
  // own in it. One that did not is written again, so it is reported once.
  if ((!m_oJson || readFailed_) && Engine::Prefs().HasKey(Key())) Save();
}

void LocalPrefs::Daily::SetFieldFrom(std::string_view name, const GameData::JsonValue* json) {
  const GameData::JsonField<Daily>* field = nullptr;
  for (const auto& candidate : JsonFields()) {
    if (candidate.name == name) field = &candidate;
  }
  if (field == nullptr || json == nullptr) return Category<Daily>::SetFieldFrom(name, json);
  // The read every category makes (JsonUtil::SetField), its outcome kept.
  GameData::JsonFieldValue value;
  const bool taken = JsonDataExtension::TryGetValue(*json, name, *field, value);
  const bool none = std::holds_alternative<std::monostate>(value);
  if (taken) field->set(*this, std::move(value));
  const auto member = json->is_object() ? json->find(name) : json->end();
  if (!json->is_object() || member == json->end()) return;
  // An empty array is a list of no days, read without a word; a null or a
  // value of another kind is no value of the field.
  if (member->is_array() && member->empty()) return;
  if (!taken || none) readFailed_ = true;
}

// Pairs the lists by position up to the shorter one. Days 5, 6, 5 with moves 12, 1000, 9 give only
// day 5 with 9: 1000 is out of range, and of the two entries for day 5 the fewer moves stay.
std::map<int, int> LocalPrefs::Daily::Records(const std::optional<std::vector<std::int32_t>>& days,
                                              const std::optional<std::vector<std::int32_t>>& moves) {
  std::map<int, int> records;
  if (!days || !moves) return records;
  for (std::size_t i = 0; i < days->size() && i < moves->size(); ++i) {
    const int record = (*moves)[i];
    if (record < 1 || record > GameData::kMaxMoveCount) continue;
    KeepBetter(records, (*days)[i], record);
  }
  return records;
}

void LocalPrefs::Daily::KeepBetter(std::map<int, int>& records, int day, int record) {
  auto [it, added] = records.emplace(day, record);
  if (!added) it->second = UserRecord::BetterRecord(it->second, record);
}

void LocalPrefs::Daily::SetRecords(const std::map<int, int>& records) {
  std::vector<std::int32_t> days, moves;
  auto from = records.begin();
  // The map is sorted by day, so stepping over its first entries drops the earliest days: with a
  // limit of 3, five records lose the first two.
  if (records.size() > kKeptRecords) std::advance(from, static_cast<std::ptrdiff_t>(records.size() - kKeptRecords));
  for (auto it = from; it != records.end(); ++it) {
    days.push_back(it->first);
    moves.push_back(it->second);
  }
  recordDays = std::move(days);
  recordMoves = std::move(moves);
}

namespace {

// The run of days one after another that ends on `last`, from the records.
int RunEndingOn(const std::map<int, int>& records, int last) {
  int run = 0;
  auto it = records.find(last);
  while (it != records.end() && it->first == std::int64_t{last} - run) {
    ++run;
    if (it == records.begin()) break;
    --it;
  }
  return run;
}

// The calendar's days up to the last playable one.
int DaysSoFar(const LocalPrefs::Daily::Calendar& calendar) {
  const std::int64_t days = std::int64_t{calendar.LastPlayable()} - calendar.first + 1;
  return static_cast<int>(std::clamp<std::int64_t>(days, 0, std::numeric_limits<int>::max()));
}

std::string Plural(std::int64_t n, const char* one, const char* many) {
  return fmt::format("{} {}", n, n == 1 ? one : many);
}

}  // namespace

std::string LocalPrefs::Daily::Repair(const Calendar& calendar) {
  calendar_ = calendar;
  const int lastPlayable = calendar.LastPlayable();
  auto outside = [&](std::int64_t day) { return day < calendar.first || day > lastPlayable; };
  std::vector<std::string> changes;

  std::map<int, int> records = Records(recordDays, recordMoves);
  // A day still to come was counted when a clock ahead solved it; it is
  // counted again when it comes. A day of no calendar may come from
  // anywhere and takes nothing off the count.
  std::int64_t toCome = 0;
  for (const auto& [day, record] : records) toCome += day > calendar.today && day <= calendar.last ? 1 : 0;
  const std::size_t left = std::erase_if(records, [&](const auto& record) { return outside(record.first); });
  std::erase_if(countedDays_, outside);
  if (left != 0) {
    changes.push_back(fmt::format("{} of days before {} or after {} left out", Plural(static_cast<std::int64_t>(left), "record", "records"),
                                  DailyCalendar::IsoDate(calendar.first), DailyCalendar::IsoDate(lastPlayable)));
  }
  // Left out before the kept bound applies, so that days no player has
  // seen cannot push out the ones they have. Entries that were no record
  // (a day without a count a solve can have) go with them.
  if (left != 0 || records.size() != (recordDays ? recordDays->size() : 0)) SetRecords(records);

  const int oldStreak = streakCnt;
  const int oldSolved = solvedCnt;
  if (lastSolvedDay != 0 && outside(lastSolvedDay)) {
    const char* where = lastSolvedDay < calendar.first  ? "before the calendar's first day"
                        : lastSolvedDay > calendar.last ? "after the pool's last day"
                                                        : "after today";
    const int bound = lastSolvedDay < calendar.first  ? calendar.first
                      : lastSolvedDay > calendar.last ? calendar.last
                                                      : calendar.today;
    changes.push_back(fmt::format("the last day counted, {}, is {} ({}): no last day to trust",
                                  DailyCalendar::IsoDate(lastSolvedDay), where, DailyCalendar::IsoDate(bound)));
    // The records kept are days really solved: the newest of them is the
    // last day counted now, and the run of days that ends there its streak.
    lastSolvedDay = records.empty() ? 0 : records.rbegin()->first;
    streakCnt = lastSolvedDay == 0 ? 0 : RunEndingOn(records, lastSolvedDay);
  } else if (!records.empty() && records.rbegin()->first > lastSolvedDay) {
    // A day solved after the last one counted: the newer one is the last.
    const std::string solved = DailyCalendar::IsoDate(records.rbegin()->first);
    changes.push_back(lastSolvedDay == 0 ? fmt::format("no last day counted, though {} was solved", solved)
                                         : fmt::format("the last day counted, {}, is before a day solved ({})",
                                                       DailyCalendar::IsoDate(lastSolvedDay), solved));
    lastSolvedDay = records.rbegin()->first;
    streakCnt = RunEndingOn(records, lastSolvedDay);
  }
  // Every record kept is a day solved; no more days were solved than the
  // calendar has had.
  const std::int64_t daysSoFar = DaysSoFar(calendar);
  const auto kept = static_cast<std::int64_t>(records.size());
  solvedCnt = static_cast<int>(std::clamp<std::int64_t>(std::int64_t{solvedCnt} - toCome, kept, std::max(daysSoFar, kept)));
  const std::int64_t longest =
      lastSolvedDay == 0 ? 0 : std::min<std::int64_t>(solvedCnt, std::int64_t{lastSolvedDay} - calendar.first + 1);
  streakCnt = static_cast<int>(std::clamp<std::int64_t>(streakCnt, 0, std::max<std::int64_t>(longest, 0)));
  if (solvedCnt != oldSolved) changes.push_back(fmt::format("days solved {}, not {}", solvedCnt, oldSolved));
  if (streakCnt != oldStreak) changes.push_back(fmt::format("the streak {}, not {}", streakCnt, oldStreak));

  std::string words;
  for (const std::string& change : changes) words += (words.empty() ? "" : "; ") + change;
  return words;
}

LocalPrefs::Daily::Solve LocalPrefs::Daily::RecordSolve(int day, int moves, const Calendar& calendar,
                                                        std::string* repaired) {
  std::string words = Repair(calendar);
  if (repaired) *repaired = std::move(words);
  if (moves < 1 || moves > GameData::kMaxMoveCount) return Solve::NotCounted;
  if (day < calendar.first || day > calendar.LastPlayable()) return Solve::NotCounted;
  std::map<int, int> records = Records(recordDays, recordMoves);
  if (lastSolvedDay != 0 && day <= lastSolvedDay) {
    // Counted already, or a day the clock went back to: it may only
    // better a record it has.
    auto it = records.find(day);
    if (it == records.end()) return Solve::NotCounted;
    if (moves >= it->second) return Solve::Kept;
    it->second = moves;
    SetRecords(records);
    return Solve::Improved;
  }
  // Stored values may be anything: no day arithmetic may overflow.
  streakCnt = lastSolvedDay != 0 && day == std::int64_t{lastSolvedDay} + 1 ? SaturatedSum(streakCnt, 1, 0) : 1;
  lastSolvedDay = day;
  // Never more days solved than the calendar has had (a count that took in
  // a day of no calendar stays at that bound).
  solvedCnt = std::min(SaturatedSum(solvedCnt, 1, 0), DaysSoFar(calendar));
  records[day] = moves;
  SetRecords(records);
  countedDays_.push_back(day);
  return Solve::Counted;
}

int LocalPrefs::Daily::RecordOn(int day) const {
  const std::map<int, int> records = Records(recordDays, recordMoves);
  const auto it = records.find(day);
  return it == records.end() ? 0 : it->second;
}

// The streak still stands on the day after the last solve: last solved on day 20, it shows on days
// 20 and 21 and is 0 from day 22. The 64-bit sum keeps the largest stored day from overflowing.
int LocalPrefs::Daily::StreakOn(int today) const {
  if (lastSolvedDay == 0 || today > std::int64_t{lastSolvedDay} + 1) return 0;
  return streakCnt;
}

void LocalPrefs::Daily::MergeFrom(const GameData::JsonValue& object) {
  Daily stored;
  stored.solvedCnt = Member<int>(object, "solvedCnt").value_or(0);
  stored.streakCnt = Member<int>(object, "streakCnt").value_or(0);
  stored.lastSolvedDay = Member<int>(object, "lastSolvedDay").value_or(0);
  stored.recordDays = Member<std::vector<std::int32_t>>(object, "recordDays");
  stored.recordMoves = Member<std::vector<std::int32_t>>(object, "recordMoves");
  // What another writer stored is held to the days this one trusts: a day
  // left out here must not come back with the merge.
  if (calendar_) stored.Repair(*calendar_);
  const std::map<int, int> theirs = Records(stored.recordDays, stored.recordMoves);
  std::map<int, int> records = Records(recordDays, recordMoves);
  for (const auto& [day, record] : theirs) KeepBetter(records, day, record);
  // A day both writers solved is one day.
  int mine = 0;
  for (int day : countedDays_) mine += theirs.contains(day) ? 0 : 1;
  solvedCnt = SaturatedSum(std::max(stored.solvedCnt, 0), mine, 0);
  if (calendar_) solvedCnt = std::min(solvedCnt, DaysSoFar(*calendar_));
  // Each streak is the run of days up to its last one; where the two runs
  // meet or overlap they are one run.
  struct Run {
    int last = 0;
    int length = 0;
  };
  Run a{lastSolvedDay, streakCnt};
  Run b{stored.lastSolvedDay, stored.streakCnt};
  if (b.last > a.last || (b.last == a.last && b.length > a.length)) std::swap(a, b);
  if (b.last != 0) {
    const std::int64_t start = std::int64_t{a.last} - a.length + 1;
    const std::int64_t otherStart = std::int64_t{b.last} - b.length + 1;
    if (b.last + std::int64_t{1} >= start && otherStart < start) {
      a.length = static_cast<int>(std::min<std::int64_t>(std::int64_t{a.last} - otherStart + 1, std::numeric_limits<int>::max()));
    }
  }
  lastSolvedDay = a.last;
  streakCnt = a.length;
  SetRecords(records);
}

LocalPrefs::Daily::Joined LocalPrefs::Daily::JoinOther(int solved, int streak, int lastDay,
                                                       const std::map<int, int>& records, const Calendar& calendar) {
  Joined joined;
  Daily other;
  other.solvedCnt = solved;
  other.streakCnt = streak;
  other.lastSolvedDay = lastDay;
  other.SetRecords(records);
  other.Repair(calendar);
  const std::map<int, int> mine = Records(recordDays, recordMoves);
  for (const auto& [day, record] : Records(other.recordDays, other.recordMoves)) {
    const auto it = mine.find(day);
    if (it == mine.end()) {
      other.countedDays_.push_back(day);
      ++joined.added;
    } else if (UserRecord::BetterRecord(it->second, record) != it->second) {
      ++joined.improved;
    }
  }
  // Written only when the merged text differs from the stored one.
  joined.stored = other.Write().Kept();
  Load();
  Repair(calendar);
  return joined;
}

void LocalPrefs::Daily::NoteStored() {
  countedDays_.clear();
  // A day and its record side by side, however the stored text paired them:
  // an array without its partner's length is cut to it (nothing is dropped
  // for its age here; Repair and the save decide what is kept).
  const std::size_t paired = std::min(recordDays ? recordDays->size() : 0, recordMoves ? recordMoves->size() : 0);
  for (auto* list : {&recordDays, &recordMoves}) {
    if (!*list) list->emplace();
    (*list)->resize(paired);
  }
}
