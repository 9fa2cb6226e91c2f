// Fuzz target: the stored categories' load. The input's lines are the stored
// texts of "LocalPrefs/GameInfo", "LocalPrefs/Sound", the level records
// "easy" and "LocalPrefs/Daily", in that order; a key whose line is missing
// is not stored.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "data/daily_calendar.h"
#include "data/level_file.h"
#include "data/local_prefs.h"
#include "engine/prefs/memory_prefs_store.h"
#include "engine/prefs/prefs_store.h"
#include "fuzz/fuzz_check.h"
#include "model/level_data.h"

namespace {

constexpr std::string_view kKeys[] = {"LocalPrefs/GameInfo", "LocalPrefs/Sound", "easy", "LocalPrefs/Daily"};
constexpr std::size_t kMapCount = 4;

// After a save, loading the saved text gives back the same text.
template <class Category>
void CheckSavedTextIsStable(const std::shared_ptr<Category>& category, std::string_view key) {
  category->Save();
  auto saved = Engine::Prefs().GetText(key);
  FUZZ_CHECK(saved.has_value());
  auto again = LocalPrefs::GetCategory<Category>();
  FUZZ_CHECK(again == category);
  again->Save();
  FUZZ_CHECK(Engine::Prefs().GetText(key) == saved);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzSupport::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view input(reinterpret_cast<const char*>(data), size);
  Engine::SetPrefsStore(std::make_unique<Engine::MemoryPrefsStore>());
  LocalPrefs::Init();
  for (std::string_view key : kKeys) {
    if (input.empty()) break;
    auto end = input.find('\n');
    Engine::Prefs().SetText(key, input.substr(0, end));
    input = end == std::string_view::npos ? std::string_view() : input.substr(end + 1);
  }

  auto info = LocalPrefs::GetCategory<LocalPrefs::GameInfo>();
  FUZZ_CHECK(info != nullptr);
  FUZZ_CHECK(!info->bFirstInit);  // whatever was stored, the first start has run
  CheckSavedTextIsStable(info, kKeys[0]);

  auto sound = LocalPrefs::GetCategory<LocalPrefs::Sound>();
  FUZZ_CHECK(sound != nullptr);
  CheckSavedTextIsStable(sound, kKeys[1]);

  auto records = LocalPrefs::GetCategory<LocalPrefs::UserRecord>();
  FUZZ_CHECK(records != nullptr);
  Data::LevelData level(0);
  level.lstMapList_.resize(kMapCount);
  // A record of its own before the load, one that a map can have.
  for (std::size_t i = 0; i < kMapCount; ++i) level.lstMapList_[i].userRecord_ = 7;
  records->LoadUserRecord(kKeys[2], level);
  std::vector<int> loaded;
  for (const auto& map : level.lstMapList_) {
    // Whatever was stored, no record comes back that no map can have.
    FUZZ_CHECK(map.userRecord_ >= 0 && map.userRecord_ <= GameData::kMaxMoveCount);
    loaded.push_back(map.userRecord_);
  }
  records->SaveUserRecord(kKeys[2], level);
  for (auto& map : level.lstMapList_) map.userRecord_ = 0;
  records->LoadUserRecord(kKeys[2], level);
  for (std::size_t i = 0; i < kMapCount; ++i) {
    FUZZ_CHECK(level.lstMapList_[i].userRecord_ == loaded[i]);
  }

  auto daily = LocalPrefs::GetCategory<LocalPrefs::Daily>();
  FUZZ_CHECK(daily != nullptr);
  CheckSavedTextIsStable(daily, kKeys[3]);
  FUZZ_CHECK(daily->recordDays->size() <= LocalPrefs::Daily::kKeptRecords);
  FUZZ_CHECK(daily->recordDays->size() == daily->recordMoves->size());
  // Within the calendar, whatever was stored: a streak no longer than the
  // days solved, every record on a day that has come; a day after the last
  // one counts once.
  const LocalPrefs::Daily::Calendar calendar{.first = DailyCalendar::FirstDay(), .today = DailyCalendar::FirstDay() + 2000};
  daily->Repair(calendar);
  FUZZ_CHECK(daily->streakCnt >= 0 && daily->streakCnt <= daily->solvedCnt);
  FUZZ_CHECK(daily->lastSolvedDay == 0 || (daily->lastSolvedDay >= calendar.first && daily->lastSolvedDay <= calendar.today));
  for (std::int32_t day : *daily->recordDays) FUZZ_CHECK(day >= calendar.first && day <= calendar.today);
  FUZZ_CHECK(daily->Repair(calendar).empty());
  const int solved = daily->solvedCnt;
  const int day = std::max(daily->lastSolvedDay, calendar.first - 1) + 1;
  if (day <= calendar.today) {
    FUZZ_CHECK(daily->RecordSolve(day, 9, calendar) == LocalPrefs::Daily::Solve::Counted);
    FUZZ_CHECK(daily->RecordOn(day) == 9);
    // No more days solved than the calendar has had.
    FUZZ_CHECK(daily->solvedCnt == std::min(solved + 1, calendar.today - calendar.first + 1));
    FUZZ_CHECK(daily->RecordSolve(day, 9, calendar) == LocalPrefs::Daily::Solve::Kept);
  }

  Engine::SetPrefsStore(nullptr);
  return 0;
}
