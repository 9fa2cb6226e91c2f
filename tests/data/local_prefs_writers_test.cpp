// Other writers of the store file: two processes saving My puzzles at once
// lose none of each other's puzzles, and a store another program holds
// locked holds no frame, shows what was saved and writes it once it frees.
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <set>
#include <string>

#include "data/json_value.h"
#include "data/local_prefs.h"
#include "engine/prefs/prefs_store.h"
#include "engine/prefs/sqlite_prefs_store.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using MyPuzzles = LocalPrefs::MyPuzzles;
constexpr const char* kMyPuzzlesKey = "LocalPrefs/MyPuzzles";
// Two boards a player could have saved: My puzzles keeps only codes that read as a board.
const std::string kMine = "ooooooooooooAAooooooooooooooooooooo.";
const std::string kTheirs = "ooooooooBoooAABooooooooooooooooooooo";

// A code of its own for each writer's n-th puzzle: the bits of the number
// as empty cells written `o` or `.` in the top two rows, the main car below.
std::string CodeOf(int writer, int n) {
  std::string code;
  const int number = writer * 1000 + n;
  for (int bit = 0; bit < 12; ++bit) code += (number >> bit & 1) != 0 ? '.' : 'o';
  return code + "AA" + std::string(22, 'o');
}

std::optional<std::string> ReadCommitted(const fs::path& file, const std::string& key) {
  std::string why;
  auto store = Engine::SqlitePrefsStore::Open(file, why);
  return store ? store->GetText(key) : std::nullopt;
}

// The codes of a stored My puzzles text.
std::multiset<std::string> StoredCodes(const std::optional<std::string>& text) {
  std::multiset<std::string> codes;
  if (!text) return codes;
  const auto parsed = GameData::ParseJson(*text);
  if (!parsed || !parsed->contains("puzzles")) return codes;
  for (const auto& entry : (*parsed)["puzzles"]) codes.insert(entry.value("code", std::string()));
  return codes;
}

// A child process: opens the store file as the game does once `startFd`
// says go, saves `count` new puzzles one after another, closes the store
// (a save that waited for the other's lock is written then) and exits 0
// when every save was kept.
[[noreturn]] void SavePuzzles(const fs::path& file, int writer, int count, int startFd) {
  char go = 0;
  if (read(startFd, &go, 1) != 1) _exit(2);
  std::string why;
  auto store = Engine::SqlitePrefsStore::Open(file, why);
  if (!store) _exit(3);
  Engine::SetPrefsStore(std::move(store));
  LocalPrefs::Init();
  for (int n = 0; n < count; ++n) {
    const auto kept =
        LocalPrefs::GetCategory<MyPuzzles>()->Keep("", {.code = CodeOf(writer, n), .minimum = 5, .record = 0});
    if (kept.outcome != MyPuzzles::KeepOutcome::Kept) _exit(4);
  }
  Engine::SetPrefsStore(nullptr);
  _exit(0);
}

// Two processes on one data folder, each saving new puzzles as fast as it
// can, many times over: the file holds every puzzle either saved, once.
// The outcome is counted, not timed.
TEST(TwoWriters, TwoProcessesSavingMyPuzzlesAtOnceLoseNone) {
  constexpr int kTrials = 12;
  constexpr int kPerWriter = static_cast<int>(MyPuzzles::kMaxPuzzles) / 2;
  for (int trial = 0; trial < kTrials; ++trial) {
    TestSupport::TempDir dir("two_writers");
    const fs::path file = dir / "prefs.sqlite3";
    {
      std::string why;
      ASSERT_TRUE(Engine::SqlitePrefsStore::Open(file, why)) << why;  // made before either starts
    }
    int start[2];
    ASSERT_EQ(pipe(start), 0);
    pid_t children[2];
    for (int writer = 0; writer < 2; ++writer) {
      children[writer] = fork();
      ASSERT_GE(children[writer], 0);
      if (children[writer] == 0) {
        close(start[1]);
        SavePuzzles(file, writer, kPerWriter, start[0]);
      }
    }
    close(start[0]);
    ASSERT_EQ(write(start[1], "gg", 2), 2);
    close(start[1]);
    for (pid_t child : children) {
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "trial " << trial << ": status " << status;
    }
    std::multiset<std::string> expected;
    for (int writer = 0; writer < 2; ++writer) {
      for (int n = 0; n < kPerWriter; ++n) expected.insert(CodeOf(writer, n));
    }
    EXPECT_EQ(StoredCodes(ReadCommitted(file, kMyPuzzlesKey)), expected) << "trial " << trial;
  }
}

class LockedStore : public testing::Test {
 protected:
  void SetUp() override {
    std::string why;
    auto opened = Engine::SqlitePrefsStore::Open(file_, why);
    ASSERT_TRUE(opened) << why;
    store_ = opened.get();
    Engine::SetPrefsStore(std::move(opened));
    LocalPrefs::Init();
  }
  void TearDown() override {
    Release();
    Engine::SetPrefsStore(nullptr);
  }
  void Hold() {
    ASSERT_EQ(sqlite3_open(file_.c_str(), &other_), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  }
  void OtherWrites(const std::string& key, const std::string& value) {
    sqlite3_stmt* stmt = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(other_, "INSERT OR REPLACE INTO prefs (key, value) VALUES (?1, ?2)", -1, &stmt,
                                 nullptr),
              SQLITE_OK);
    sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(stmt, 2, value.c_str(), -1, SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(stmt), SQLITE_DONE);
    sqlite3_finalize(stmt);
  }
  void Release() {
    if (!other_) return;
    sqlite3_exec(other_, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other_);
    other_ = nullptr;
  }

  TestSupport::TempDir dir_{"locked_store"};
  fs::path file_ = dir_ / "prefs.sqlite3";
  Engine::SqlitePrefsStore* store_ = nullptr;
  sqlite3* other_ = nullptr;
};

// A start-up with the store locked asks nothing of the lock: the values
// loaded and saved again unchanged (the sound switches, set twice at every
// start) are not written.
TEST_F(LockedStore, AStartWithNothingChangedWritesNothing) {
  LocalPrefs::GetCategory<LocalPrefs::GameInfo>();  // the first start's values, written
  LocalPrefs::GetCategory<LocalPrefs::Sound>()->Save();
  Hold();
  LocalPrefs::Init();
  LocalPrefs::GetCategory<LocalPrefs::GameInfo>();
  auto sound = LocalPrefs::GetCategory<LocalPrefs::Sound>();
  EXPECT_EQ(sound->Write().outcome, Engine::WriteOutcome::Stored);
  EXPECT_EQ(sound->Write().outcome, Engine::WriteOutcome::Stored);
  EXPECT_EQ(store_->BusyWaits(), 0);
  EXPECT_EQ(store_->WaitingWrites(), 0u);
}

// Saves under a held lock: each waits a few one-millisecond waits at most,
// is shown at once, and lands when the lock frees, merged with what the
// lock's holder wrote meanwhile; counters count once.
TEST_F(LockedStore, SavesAreKeptShownAndWrittenOnceTheLockFrees) {
  auto info = LocalPrefs::GetCategory<LocalPrefs::GameInfo>();
  const int playsBefore = info->playCnt;
  Hold();
  OtherWrites(kMyPuzzlesKey, R"({"puzzles":[{"code":")" + kTheirs + R"(","minimum":3,"record":0}]})");

  int waits = store_->BusyWaits();
  const auto kept = LocalPrefs::GetCategory<MyPuzzles>()->Keep("", {.code = kMine, .minimum = 4, .record = 0});
  EXPECT_EQ(kept.outcome, MyPuzzles::KeepOutcome::Kept);
  EXPECT_EQ(kept.store, Engine::WriteOutcome::Waiting);
  EXPECT_EQ(kept.index, 0);
  EXPECT_LE(store_->BusyWaits() - waits, Engine::SqlitePrefsStore::kBusyWaitsPerWrite);
  EXPECT_EQ(LocalPrefs::GetCategory<MyPuzzles>()->Find(kMine), 0);

  for (int i = 0; i < 2; ++i) {
    waits = store_->BusyWaits();
    ++info->playCnt;
    EXPECT_EQ(info->Write().outcome, Engine::WriteOutcome::Waiting);
    EXPECT_LE(store_->BusyWaits() - waits, Engine::SqlitePrefsStore::kBusyWaitsPerWrite);
  }
  EXPECT_EQ(LocalPrefs::GetCategory<LocalPrefs::GameInfo>()->playCnt, playsBefore + 2);

  Release();
  EXPECT_TRUE(store_->Flush());
  EXPECT_EQ(StoredCodes(ReadCommitted(file_, kMyPuzzlesKey)), (std::multiset<std::string>{kMine, kTheirs}));
  const auto stored = GameData::ParseJson(ReadCommitted(file_, "LocalPrefs/GameInfo").value_or(""));
  ASSERT_TRUE(stored);
  EXPECT_EQ((*stored)["playCnt"], playsBefore + 2);
  EXPECT_EQ(LocalPrefs::GetCategory<MyPuzzles>()->List().size(), 2u);
}

}  // namespace
