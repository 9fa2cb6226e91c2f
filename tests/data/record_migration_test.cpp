// Stored records across a change of the shipped maps: a store of the build
// at 0996145 (its own level files, tests/data/content_0996145) opened with
// the maps of 89c282b (tests/data/content_89c282b), the keyless store read
// for the content it fits, records set aside and back, records that cannot
// be real, a move cut short; and a store with a record on every slot of
// 89c282b's maps, keyed as the builds after it wrote it, opened with the
// maps shipped now.
#include "data/record_migration.h"

#include <gtest/gtest.h>

#include <compare>
#include <map>
#include <string>
#include <vector>

#include "data/json_value.h"
#include "data/local_prefs.h"
#include "engine/prefs/memory_prefs_store.h"
#include "engine/prefs/prefs_store.h"
#include "tests/data/content_files.h"
#include "tests/support/log_capture.h"

namespace {

using namespace GameData;
using TestSupport::LogCapture;

// A store that takes only its first `writes` writes, as one cut off by a
// kill, a full disk or a lock would.
class CutStore : public Engine::MemoryPrefsStore {
 public:
  int writesLeft = 1 << 30;
  Engine::WriteResult Update(std::string_view key, const Change& change, ChangeKind kind) override {
    if (writesLeft <= 0) return {.outcome = Engine::WriteOutcome::Failed};
    --writesLeft;
    return MemoryPrefsStore::Update(key, change, kind);
  }
};

enum Pack : std::size_t { easy, normal, hard, random };
struct Slot {
  std::size_t pack;
  std::size_t index;
  auto operator<=>(const Slot&) const = default;
};
using Records = std::map<Slot, int>;

class RecordMigration : public testing::Test {
 protected:
  void SetUp() override {
    auto store = std::make_unique<CutStore>();
    store_ = store.get();
    Engine::SetPrefsStore(std::move(store));
    LocalPrefs::Init();
    old_ = TestSupport::FolderEntry(TestSupport::OldLevelFolder(), "0996145", true);
    now_ = TestSupport::FolderEntry(TestSupport::PreviousLevelFolder(), "89c282b", true);
    shippedNow_ = TestSupport::FolderEntry(TestSupport::ShippedLevelFolder(), "", false);
    std::string text, fault;
    ASSERT_TRUE(ReadLevelFile(TestSupport::ShippedLevelFolder() + "/history/content_history.json", text, fault));
    ASSERT_TRUE(ParseContentHistory(text, shippedHistory_, fault)) << fault;
    for (std::size_t p = 0; p < kPackCount; ++p) {
      shipped_.packs[p] = now_.packs[p];
      for (const LevelFileMap& map : TestSupport::PackMaps(TestSupport::OldLevelFolder(), p)) oldMaps_[p].push_back(map.map);
      for (const LevelFileMap& map : TestSupport::PackMaps(TestSupport::PreviousLevelFolder(), p)) nowMaps_[p].push_back(map.map);
      for (const LevelFileMap& map : TestSupport::PackMaps(TestSupport::ShippedLevelFolder(), p)) shippedMaps_[p].push_back(map.map);
    }
  }
  void TearDown() override { Engine::SetPrefsStore(nullptr); }

  // The four arrays as the build at 0996145 (or 89c282b) wrote them: one
  // integer a slot of its content.
  void WriteArrays(const Records& records, const HistoryEntry& content) {
    for (std::size_t p = 0; p < kPackCount; ++p) {
      std::vector<int> array(content.packs[p].slots.size(), 0);
      for (const auto& [slot, record] : records) {
        if (slot.pack == p) array.at(slot.index) = record;
      }
      ASSERT_TRUE(LocalPrefs::UserRecord::StoreRecords(kPackNames[p], array));
    }
  }
  static Records StoredRecords() {
    Records out;
    for (std::size_t p = 0; p < kPackCount; ++p) {
      const auto array = LocalPrefs::UserRecord::StoredRecords(kPackNames[p]);
      if (!array) continue;
      for (std::size_t i = 0; i < array->size(); ++i) {
        if ((*array)[i] != 0) out[{p, i}] = (*array)[i];
      }
    }
    return out;
  }
  static JsonValue Key() {
    const auto text = Engine::Prefs().GetText(kRecordContentKey);
    return text ? ParseJson(*text).value_or(JsonValue()) : JsonValue();
  }
  // The start of a slot, its other blocks in one order.
  static std::vector<int> Start(const std::vector<std::vector<int>>& maps, std::size_t i) {
    std::vector<int> start = maps.at(i);
    std::sort(start.begin() + 1, start.end());
    return start;
  }

  CutStore* store_ = nullptr;
  // now_: the maps of 89c282b, which the tests of 0996145's stores open
  // them with; shippedNow_: the maps shipped today.
  HistoryEntry old_, now_, shippedNow_;
  ContentHistory shippedHistory_;
  ShippedContent shipped_;
  std::vector<std::vector<int>> oldMaps_[kPackCount], nowMaps_[kPackCount], shippedMaps_[kPackCount];
};

// Records of a player of 0996145 on slots whose puzzles now stand elsewhere
// in the same pack, in another pack, on the same slot, or nowhere.
struct Moved {
  Slot from;
  int record;
  std::optional<Slot> to;  // none: the puzzle is shipped no more
};
const std::vector<Moved> kOldPlayer = {
    {{easy, 7}, 4, Slot{easy, 43}},       {{easy, 3}, 6, Slot{random, 483}}, {{easy, 31}, 5, Slot{easy, 31}},
    {{easy, 0}, 4, std::nullopt},         {{random, 0}, 12, Slot{random, 532}}, {{random, 1}, 20, Slot{normal, 430}},
    {{random, 2}, 9, Slot{easy, 435}},    {{random, 3}, 5, std::nullopt},    {{hard, 0}, 21, std::nullopt},
};

Records OldPlayerRecords() {
  Records records;
  for (const Moved& m : kOldPlayer) records[m.from] = m.record;
  return records;
}

TEST_F(RecordMigration, AStoreOf0996145HasEveryRecordOnItsOwnPuzzleAndNoneOnAnother) {
  WriteArrays(OldPlayerRecords(), old_);
  LogCapture log;
  const SettledRecords settled = SettleStoredRecords(shipped_, shippedHistory_);
  EXPECT_TRUE(settled.stored && settled.written);
  EXPECT_NE(log.Texts().front().find("read as written for 0996145's"), std::string::npos) << log.Texts().front();

  Records expected;
  std::map<std::string, int> aside;
  for (const Moved& m : kOldPlayer) {
    const std::vector<int> start = Start(oldMaps_[m.from.pack], m.from.index);
    if (!m.to) {
      for (std::size_t p = 0; p < kPackCount; ++p) {
        for (std::size_t i = 0; i < nowMaps_[p].size(); ++i) ASSERT_NE(Start(nowMaps_[p], i), start) << "still shipped";
      }
      aside[PuzzleKeyText(PuzzleKeyOf(start))] = m.record;
      continue;
    }
    // The fixture names the slot that holds the same start today.
    ASSERT_EQ(Start(nowMaps_[m.to->pack], m.to->index), start) << kPackNames[m.from.pack] << " " << m.from.index;
    expected[*m.to] = m.record;
  }
  EXPECT_EQ(StoredRecords(), expected);
  for (std::size_t p = 0; p < kPackCount; ++p) {
    EXPECT_EQ(settled.packs[p]->size(), now_.packs[p].slots.size());
    EXPECT_EQ(Key()["contents"][kPackNames[p]], now_.packs[p].id);
  }
  EXPECT_EQ(Key()["aside"], JsonValue(aside));
  EXPECT_EQ(Key()["refused"], JsonValue::array());
  EXPECT_FALSE(Key().contains("moving"));

  // Settled: a second start writes nothing and says nothing but its info.
  LogCapture again;
  EXPECT_FALSE(SettleStoredRecords(shipped_, shippedHistory_).written);
  EXPECT_TRUE(StoredRecordsAreCurrent(shipped_));
  for (const auto& line : again.Lines()) EXPECT_EQ(line.type, Engine::LogType::Log) << line.text;
}

// Maps shipped again bring their records back: here all of 0996145's, so
// every record is where that build had it, those set aside included.
TEST_F(RecordMigration, ARecordSetAsideComesBackWithItsPuzzle) {
  WriteArrays(OldPlayerRecords(), old_);
  ASSERT_TRUE(SettleStoredRecords(shipped_, shippedHistory_).stored);
  ShippedContent back;
  for (std::size_t p = 0; p < kPackCount; ++p) back.packs[p] = old_.packs[p];
  HistoryEntry today = now_;
  today.keyless = false;
  const ContentHistory history{.entries = {old_, today}};
  ASSERT_TRUE(SettleStoredRecords(back, history).stored);
  EXPECT_EQ(StoredRecords(), OldPlayerRecords());
  EXPECT_EQ(Key()["aside"], JsonValue::object());
}

// A store without the key is read for the keyless content under which
// fewest of its records cannot be real, today's of equals; what cannot be
// real there is set aside with one line.
TEST_F(RecordMigration, AKeylessStoreIsReadForTheContentItFits) {
  struct Case {
    const char* what;
    Records stored;
    Records shown;
    int refusedLines;
  };
  // easy 2: minimum 4 then, 1 now; random 3: minimum 4 then, 14 now;
  // easy 31: the same start on the same slot.
  const std::vector<Case> cases = {
      {"fits both: today's", {{{easy, 31}, 5}, {{normal, 0}, 12}}, {{{easy, 31}, 5}, {{normal, 0}, 12}}, 0},
      {"fits today's only", {{{easy, 2}, 1}, {{easy, 31}, 4}}, {{{easy, 2}, 1}, {{easy, 31}, 4}}, 0},
      {"fits 0996145's only", {{{random, 3}, 5}, {{easy, 7}, 4}}, {{{easy, 43}, 4}}, 0},
      {"fits neither: today's, the one below its minimum set aside", {{{easy, 2}, 1}, {{random, 3}, 5}},
       {{{easy, 2}, 1}}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    WriteArrays(c.stored, now_);
    LogCapture log;
    EXPECT_TRUE(SettleStoredRecords(shipped_, shippedHistory_).stored);
    EXPECT_EQ(StoredRecords(), c.shown);
    int warnings = 0;
    for (const auto& line : log.Lines()) warnings += line.type == Engine::LogType::Warning ? 1 : 0;
    EXPECT_EQ(warnings, c.refusedLines);
    EXPECT_EQ(Key()["refused"].size(), static_cast<std::size_t>(c.refusedLines));
    EXPECT_TRUE(StoredRecordsAreCurrent(shipped_));
  }
}

// No record below its map's minimum is shown, whatever the key says; none
// written for a content nobody knows is shown on today's maps.
TEST_F(RecordMigration, RecordsThatCannotBeRealAreSetAsideWithOneLine) {
  struct Case {
    const char* what;
    const char* contentId;  // null: today's
    Records stored;
    std::string line;
  };
  const std::vector<Case> cases = {
      {"below the minimum", nullptr, {{{easy, 5}, 1}, {{easy, 6}, 2}, {{easy, 31}, 4}},
       "RecordMigration: easy held 2 records that cannot be real (map 5: 1 below 3, map 6: 2 below 3); set aside under "
       "LocalPrefs/RecordContent."},
      {"an unknown content", "00000000000000aa", {{{easy, 31}, 4}},
       "RecordMigration: easy held 1 record that cannot be real (map 31: 4 for an unknown content); set aside under "
       "LocalPrefs/RecordContent."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    WriteArrays(c.stored, now_);
    JsonValue key = {{"contents", JsonValue::object()}};
    for (std::size_t p = 0; p < kPackCount; ++p) key["contents"][kPackNames[p]] = now_.packs[p].id;
    if (c.contentId) key["contents"]["easy"] = c.contentId;
    Engine::Prefs().SetText(kRecordContentKey, key.dump());
    LogCapture log;
    EXPECT_TRUE(SettleStoredRecords(shipped_, shippedHistory_).stored);
    std::vector<std::string> warnings;
    for (const auto& line : log.Lines()) {
      if (line.type == Engine::LogType::Warning) warnings.push_back(line.text);
    }
    EXPECT_EQ(warnings, std::vector<std::string>{c.line});
    const Records shown = StoredRecords();
    EXPECT_EQ(shown.size(), c.contentId ? 0u : 1u);
    EXPECT_FALSE(Key()["refused"].empty());
    EXPECT_EQ(Key()["refused"][0]["level"], "easy");
  }
}

// However many of the move's writes the store takes before it stops, the
// next start finishes the move and every record lands where a whole move
// puts it.
TEST_F(RecordMigration, AMoveCutShortIsFinishedAtTheNextStart) {
  WriteArrays(OldPlayerRecords(), old_);
  ASSERT_TRUE(SettleStoredRecords(shipped_, shippedHistory_).stored);
  const Records whole = StoredRecords();
  const JsonValue wholeKey = Key();
  for (int writes = 0; writes <= 6; ++writes) {
    SCOPED_TRACE(writes);
    SetUp();
    WriteArrays(OldPlayerRecords(), old_);
    store_->writesLeft = writes;
    const SettledRecords cut = SettleStoredRecords(shipped_, shippedHistory_);
    // What the game shows meanwhile is the whole move's outcome.
    Records shown;
    for (std::size_t p = 0; p < kPackCount; ++p) {
      for (std::size_t i = 0; i < cut.packs[p]->size(); ++i) {
        if ((*cut.packs[p])[i] != 0) shown[{p, i}] = (*cut.packs[p])[i];
      }
    }
    EXPECT_EQ(shown, whole);
    if (!cut.stored) {
      EXPECT_FALSE(StoredRecordsAreCurrent(shipped_));
    }
    store_->writesLeft = 1 << 30;
    EXPECT_TRUE(SettleStoredRecords(shipped_, shippedHistory_).stored);
    EXPECT_EQ(StoredRecords(), whole);
    EXPECT_EQ(Key(), wholeKey);
  }
}

TEST_F(RecordMigration, AStoreWithoutRecordsGetsTheKeyAndOnlyThat) {
  EXPECT_TRUE(SettleStoredRecords(shipped_, shippedHistory_).written);
  EXPECT_TRUE(StoredRecordsAreCurrent(shipped_));
  EXPECT_TRUE(StoredRecords().empty());
}

// A pack whose file was refused keeps its array as it is, and the key says
// for which content; once the file is back its records follow their puzzles.
TEST_F(RecordMigration, APackWhoseFileWasRefusedIsSettledWhenItIsBack) {
  Records records = OldPlayerRecords();
  records[{hard, 37}] = 23;  // its start is hard 19's now
  WriteArrays(records, old_);
  ASSERT_EQ(Start(oldMaps_[hard], 37), Start(nowMaps_[hard], 19));
  ShippedContent withoutHard = shipped_;
  withoutHard.packs[hard].reset();
  ASSERT_TRUE(SettleStoredRecords(withoutHard, shippedHistory_).stored);
  Records stored = StoredRecords();
  EXPECT_EQ(stored.at({hard, 0}), 21);
  EXPECT_EQ(stored.at({hard, 37}), 23);
  EXPECT_EQ(stored.at({easy, 43}), 4);
  EXPECT_FALSE(stored.contains({hard, 19}));
  EXPECT_EQ(Key()["contents"]["hard"], old_.packs[hard].id);
  ASSERT_TRUE(SettleStoredRecords(shipped_, shippedHistory_).stored);
  stored = StoredRecords();
  EXPECT_EQ(stored.at({hard, 19}), 23);
  EXPECT_FALSE(stored.contains({hard, 0}));
  EXPECT_FALSE(stored.contains({hard, 37}));
  EXPECT_EQ(stored.at({random, 483}), 6);
  EXPECT_EQ(Key()["aside"].size(), 3u);
}

// A player of 89c282b's maps with a record on every slot (each one a
// little above its minimum, by its place, so that no two neighbours are
// alike), stored with the content key as the builds after 89c282b write
// it, opened with today's maps: each record stands on the slot that holds
// its start today, in whatever pack, or is set aside under its puzzle when
// no slot does; no record reaches another puzzle.
TEST_F(RecordMigration, AStoreOf89c282bHasEveryRecordOnItsOwnPuzzle) {
  Records before;
  for (std::size_t p = 0; p < kPackCount; ++p) {
    for (std::size_t i = 0; i < now_.packs[p].slots.size(); ++i) {
      before[{p, i}] = now_.packs[p].slots[i].minimum + static_cast<int>((p * 7 + i) % 5);
    }
  }
  WriteArrays(before, now_);
  JsonValue key = {{"contents", JsonValue::object()}};
  for (std::size_t p = 0; p < kPackCount; ++p) key["contents"][kPackNames[p]] = now_.packs[p].id;
  ASSERT_TRUE(Engine::Prefs().SetText(kRecordContentKey, key.dump()));
  ShippedContent today;
  for (std::size_t p = 0; p < kPackCount; ++p) today.packs[p] = shippedNow_.packs[p];

  const SettledRecords settled = SettleStoredRecords(today, shippedHistory_);
  EXPECT_TRUE(settled.stored && settled.written);

  // Where each start of 89c282b's is today, found by the blocks alone.
  std::map<std::vector<int>, Slot> slotToday;
  for (std::size_t p = 0; p < kPackCount; ++p) {
    for (std::size_t i = 0; i < shippedMaps_[p].size(); ++i) slotToday.emplace(Start(shippedMaps_[p], i), Slot{p, i});
  }
  Records expected;
  std::map<std::string, int> aside;
  std::size_t moved = 0;
  for (const auto& [slot, record] : before) {
    const std::vector<int> start = Start(nowMaps_[slot.pack], slot.index);
    auto it = slotToday.find(start);
    if (it == slotToday.end()) {
      aside[PuzzleKeyText(PuzzleKeyOf(start))] = record;
      continue;
    }
    moved += it->second != slot ? 1 : 0;
    expected[it->second] = record;
  }
  EXPECT_GT(moved, 0u) << "no record had to move: the test shows nothing";
  EXPECT_EQ(StoredRecords(), expected);
  EXPECT_EQ(Key()["aside"], JsonValue(aside));
  EXPECT_EQ(Key()["refused"], JsonValue::array());
  for (std::size_t p = 0; p < kPackCount; ++p) {
    EXPECT_EQ(Key()["contents"][kPackNames[p]], shippedNow_.packs[p].id);
    EXPECT_EQ(settled.packs[p]->size(), shippedNow_.packs[p].slots.size());
  }
  EXPECT_TRUE(StoredRecordsAreCurrent(today));
}

}  // namespace
