// The key-value store: the four operations on both stores, the database
// file's settings, locking between processes (a held lock costs a write a
// few milliseconds, its value lands once the lock frees) and the in-memory
// fallback.
#include "engine/prefs/prefs_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <fstream>
#include <iterator>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/paths/data_dir.h"
#include "engine/prefs/memory_prefs_store.h"
#include "engine/prefs/sqlite_prefs_store.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using TestSupport::LogCapture;
using TestSupport::TempDir;

// The file's exact bytes, for comparing before and after. A file that can't be opened gives an
// empty string.
std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Reports the store's own reason when opening fails and then returns null, so callers assert the
// result before using it.
std::unique_ptr<Engine::SqlitePrefsStore> OpenSqlite(const fs::path& file) {
  std::string why;
  auto store = Engine::SqlitePrefsStore::Open(file, why);
  EXPECT_TRUE(store) << why;
  return store;
}

// Both stores must behave the same way for every caller.
class StoreContract : public testing::TestWithParam<bool> {
 protected:
  // The parameter picks the store: true for SQLite, false for memory. A fatal failure here makes
  // GoogleTest skip the test body, so the tests use `store_` without checking it.
  void SetUp() override {
    if (GetParam()) {
      store_ = OpenSqlite(dir_ / "prefs.sqlite3");
    } else {
      store_ = std::make_unique<Engine::MemoryPrefsStore>();
    }
    ASSERT_TRUE(store_);
  }
  TempDir dir_{"prefs_contract"};
  // Declared after `dir_` and so destroyed before it: the database is closed before its folder's
  // object goes.
  std::unique_ptr<Engine::PrefsStore> store_;
};

TEST_P(StoreContract, SetGetHasDelete) {
  LogCapture log;
  EXPECT_FALSE(store_->HasKey("easy"));
  // A missing key reads as nullopt, which callers can tell apart from any stored text.
  EXPECT_EQ(store_->GetText("easy"), std::nullopt);
  EXPECT_TRUE(store_->SetText("easy", "[0,14,9,0]"));
  EXPECT_TRUE(store_->HasKey("easy"));
  EXPECT_EQ(store_->GetText("easy"), "[0,14,9,0]");
  // Setting a key again replaces its value.
  EXPECT_TRUE(store_->SetText("easy", "[1]"));
  EXPECT_EQ(store_->GetText("easy"), "[1]");
  EXPECT_TRUE(store_->SetText("normal", ""));
  EXPECT_TRUE(store_->HasKey("normal"));
  EXPECT_EQ(store_->GetText("normal"), "");
  EXPECT_TRUE(store_->DeleteKey("easy"));
  EXPECT_FALSE(store_->HasKey("easy"));
  EXPECT_EQ(store_->GetText("easy"), std::nullopt);
  // Deleting a key that was never set succeeds: the result says whether the store could do its
  // work, not whether the key was there.
  EXPECT_TRUE(store_->DeleteKey("never-set"));
  EXPECT_EQ(store_->GetText("normal"), "");
  // None of these calls logs a line, not even a read or a delete of a missing key.
  EXPECT_TRUE(log.Lines().empty());
}

TEST_P(StoreContract, KeysAndValuesAreTakenLiterally) {
  // The length is given because the constructor would otherwise stop at the NUL and make this "a".
  const std::string nul("a\0b", 3);
  const std::vector<std::pair<std::string, std::string>> entries = {
      {"it's", "'); DROP TABLE prefs; --"},
      {"LocalPrefs/GameInfo", R"({"bestScore":0,"hintCnt":5})"},
      {"%", "_"},
      {"키", "값 \xF0\x9F\x9A\x97"},
      {nul, nul + nul},
      {"", "empty key"},
  };
  for (const auto& [key, value] : entries) ASSERT_TRUE(store_->SetText(key, value)) << key;
  for (const auto& [key, value] : entries) EXPECT_EQ(store_->GetText(key), value) << key;
  // "a" would be found if the key with the NUL inside had been cut short there.
  EXPECT_FALSE(store_->HasKey("a"));
  // "_" was stored only as a value. As a LIKE pattern it would match the one-character key "%", so
  // this fails if keys are compared as patterns.
  EXPECT_FALSE(store_->HasKey("_"));
  EXPECT_TRUE(store_->DeleteKey(nul));
  EXPECT_FALSE(store_->HasKey(nul));
  // The quote and the SQL in this pair are still plain data after the other calls, and deleting
  // one key left this one alone.
  EXPECT_EQ(store_->GetText("it's"), "'); DROP TABLE prefs; --");
}

INSTANTIATE_TEST_SUITE_P(Stores, StoreContract, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& param) {
                           // Names the runs Memory and Sqlite in the test output instead of 0 and
                           // 1.
                           return param.param ? "Sqlite" : "Memory";
                         });

// The value another connection reads from the file: what is committed.
std::optional<std::string> ReadCommitted(const fs::path& file, const std::string& key) {
  sqlite3* db = nullptr;
  std::optional<std::string> value;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "SELECT value FROM prefs WHERE key = ?1", -1, &stmt, nullptr) == SQLITE_OK) {
      sqlite3_bind_text(stmt, 1, key.c_str(), -1, SQLITE_TRANSIENT);
      if (sqlite3_step(stmt) == SQLITE_ROW) value = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return value;
}

// Another program's connection holding the write lock until it commits or
// rolls back; null when it could not take it.
sqlite3* HoldWriteLock(const fs::path& file) {
  sqlite3* other = nullptr;
  if (sqlite3_open(file.c_str(), &other) != SQLITE_OK ||
      sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) != SQLITE_OK) {
    sqlite3_close(other);
    return nullptr;
  }
  return other;
}

class SqliteStoreTest : public testing::Test {
 protected:
  TempDir dir_{"prefs_sqlite"};
  // Built from `dir_`, so it must stay declared after it.
  fs::path file_ = dir_ / "prefs.sqlite3";
};

TEST_F(SqliteStoreTest, ValuesSurviveReopeningInWalMode) {
  {
    // The inner scope closes the store, so the checks below read what is on disk and not what an
    // open connection holds.
    auto store = OpenSqlite(file_);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->SetText("LocalPrefs/Sound", "{\"m_bFXMute\":true}"));
    ASSERT_TRUE(store->SetText("gone", "x"));
    ASSERT_TRUE(store->DeleteKey("gone"));
  }
  sqlite3* db = nullptr;
  // A plain connection of its own asks for the journal mode. SQLite records WAL mode in the
  // database file, so a connection that never set it still reports "wal".
  ASSERT_EQ(sqlite3_open_v2(file_.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
  sqlite3_stmt* stmt = nullptr;
  ASSERT_EQ(sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &stmt, nullptr), SQLITE_OK);
  ASSERT_EQ(sqlite3_step(stmt), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)), "wal");
  sqlite3_finalize(stmt);
  sqlite3_close(db);

  auto again = OpenSqlite(file_);
  ASSERT_TRUE(again);
  EXPECT_EQ(again->GetText("LocalPrefs/Sound"), "{\"m_bFXMute\":true}");
  EXPECT_FALSE(again->HasKey("gone"));
}

// A store file made read-only still holds the player's values: they are
// read, one warning says so, each save fails with its line, and the file is
// left as it was.
TEST_F(SqliteStoreTest, AReadOnlyFileIsReadAndLeftAsItWas) {
  {
    auto store = OpenSqlite(file_);
    ASSERT_TRUE(store);
    ASSERT_TRUE(store->SetText("easy", "[5,7,0]"));
  }
  fs::permissions(file_, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string before = ReadFile(file_);
  LogCapture log;
  auto store = Engine::OpenPrefsStore(file_);
  ASSERT_TRUE(store);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].type, Engine::LogType::Warning);
  EXPECT_EQ(log.Lines()[0].text,
            "Prefs: Open() -> " + file_.string() + " is read-only: its values are read, and nothing can be saved to it");
  EXPECT_EQ(store->GetText("easy"), "[5,7,0]");
  EXPECT_TRUE(store->HasKey("easy"));
  EXPECT_EQ(store->SetText("easy", "[1,1,1]").outcome, Engine::WriteOutcome::ReadOnly);
  EXPECT_EQ(store->DeleteKey("easy").outcome, Engine::WriteOutcome::ReadOnly);
  // The value as it is needs no write, so it is no refusal.
  EXPECT_EQ(store->SetText("easy", "[5,7,0]").outcome, Engine::WriteOutcome::Stored);
  ASSERT_EQ(log.Lines().size(), 3u);
  EXPECT_EQ(log.Lines()[1].type, Engine::LogType::Error);
  EXPECT_EQ(log.Lines()[1].text, "Prefs: Update() -> " + file_.string() + ": read-only (key \"easy\"); not saved");
  EXPECT_EQ(log.Lines()[2].text, log.Lines()[1].text);
  EXPECT_EQ(store->GetText("easy"), "[5,7,0]");
  store.reset();
  EXPECT_EQ(ReadFile(file_), before);
}

// Here there are no values to read and no right to create a store, so opening falls back to
// memory, where saving works for the rest of the run.
TEST_F(SqliteStoreTest, AReadOnlyFileWithoutAStoreGivesTheMemoryStore) {
  std::ofstream(file_, std::ios::binary) << "";
  fs::permissions(file_, fs::perms::owner_read);
  LogCapture log;
  auto store = Engine::OpenPrefsStore(file_);
  ASSERT_TRUE(store);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].text, "Prefs: Open() -> can't use " + file_.string() +
                                     " (the file is read-only and holds no store); settings are kept in memory "
                                     "for this run");
  EXPECT_TRUE(store->SetText("k", "v"));
  // The value saved above went to memory only.
  EXPECT_EQ(ReadFile(file_), "");
}

// SQLite's busy handler sleeps through the VFS while another connection
// holds the lock it wants. Registered as the default VFS (the system's own
// with its sleep wrapped), this says when a connection opened after it
// starts to wait: no guess at how long that takes.
class SleepWatch {
 public:
  SleepWatch() {
    base_ = sqlite3_vfs_find(nullptr);
    vfs_ = *base_;
    vfs_.zName = "gridlock-sleep-watch";
    vfs_.xSleep = &Sleep;
    sleeps_ = 0;
    sleptMicroseconds_ = 0;
    sqlite3_vfs_register(&vfs_, 1);
  }
  ~SleepWatch() { sqlite3_vfs_unregister(&vfs_); }
  SleepWatch(const SleepWatch&) = delete;
  SleepWatch& operator=(const SleepWatch&) = delete;

  // Waits until a connection has slept or `done` holds.
  static int WaitForSleepOr(const std::atomic<bool>& done) {
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return sleeps_ > 0 || done.load(); });
    return sleeps_;
  }
  // What every connection asked to sleep so far, in all: the time a lock
  // held the thread, counted without a clock.
  static long long SleptMicroseconds() {
    std::lock_guard lock(mutex_);
    return sleptMicroseconds_;
  }
  static void Notify() {
    std::lock_guard lock(mutex_);
    changed_.notify_all();
  }

 private:
  static int Sleep(sqlite3_vfs*, int microseconds) {
    {
      std::lock_guard lock(mutex_);
      ++sleeps_;
      sleptMicroseconds_ += microseconds;
      changed_.notify_all();
    }
    return base_->xSleep(base_, microseconds);
  }

  sqlite3_vfs vfs_{};
  static inline sqlite3_vfs* base_ = nullptr;
  static inline std::mutex mutex_;
  static inline std::condition_variable changed_;
  static inline int sleeps_ = 0;
  static inline long long sleptMicroseconds_ = 0;
};

// A second process holding the write lock is waited for, not failed on: it
// lets go only once the store has started to wait for it.
TEST_F(SqliteStoreTest, WaitsForAnotherWritersLock) {
  SleepWatch watch;
  auto store = OpenSqlite(file_);
  ASSERT_TRUE(store);
  ASSERT_TRUE(store->SetText("playCnt", "1"));

  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(file_.c_str(), &other), SQLITE_OK);
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; UPDATE prefs SET value = '2'", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  std::atomic<bool> returned = false;
  int sleptBeforeCommit = 0;
  std::thread holder([&] {
    sleptBeforeCommit = SleepWatch::WaitForSleepOr(returned);
    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
  });
  const Engine::WriteResult stored = store->SetText("playCnt", "3");
  returned = true;
  SleepWatch::Notify();
  holder.join();
  sqlite3_close(other);
  // The holder may or may not have let go within the write's few waits:
  // either way the value lands, written now or at the next flush.
  EXPECT_TRUE(stored.Kept());
  EXPECT_TRUE(store->Flush());
  EXPECT_GT(sleptBeforeCommit, 0) << "the store did not wait for the lock";
  EXPECT_EQ(store->GetText("playCnt"), "3");
  EXPECT_EQ(ReadCommitted(file_, "playCnt"), "3");
}

// Another program holds the write lock for as long as it likes: each write
// waits a few milliseconds at most (the sleeps SQLite asks for, summed, not
// a clock), reads back as written, and lands when the lock frees; a flush
// while it is held waits no longer than a write.
TEST_F(SqliteStoreTest, AHeldLockCostsAWriteAFewMillisecondsAndItsValueLandsLater) {
  SleepWatch watch;
  auto store = OpenSqlite(file_);
  ASSERT_TRUE(store);
  ASSERT_TRUE(store->SetText("kept", "0"));
  sqlite3* other = HoldWriteLock(file_);
  ASSERT_TRUE(other);

  constexpr long long kFrameBudgetMicroseconds = 50'000;
  constexpr int kWrites = 20;
  LogCapture log;
  for (int i = 1; i <= kWrites; ++i) {
    const long long before = SleepWatch::SleptMicroseconds();
    const Engine::WriteResult result = store->SetText("kept", std::to_string(i));
    EXPECT_EQ(result.outcome, Engine::WriteOutcome::Waiting) << i;
    EXPECT_LE(SleepWatch::SleptMicroseconds() - before, kFrameBudgetMicroseconds) << i;
    EXPECT_EQ(store->GetText("kept"), std::to_string(i));
    const long long beforeFlush = SleepWatch::SleptMicroseconds();
    EXPECT_EQ(store->Flush().outcome, Engine::WriteOutcome::Waiting);
    EXPECT_LE(SleepWatch::SleptMicroseconds() - beforeFlush, kFrameBudgetMicroseconds) << i;
  }
  EXPECT_GT(store->BusyWaits(), 0) << "the lock was never met";
  EXPECT_EQ(ReadCommitted(file_, "kept"), "0");
  // One line for the held lock, not one per write.
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].text.find("is locked by another program"), std::string::npos) << log.Lines()[0].text;

  ASSERT_EQ(sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  EXPECT_TRUE(store->Flush());
  EXPECT_EQ(store->WaitingWrites(), 0u);
  EXPECT_EQ(ReadCommitted(file_, "kept"), std::to_string(kWrites));
}

// A write that still waits when the store closes (the game quits) is made
// then, once the lock has freed.
TEST_F(SqliteStoreTest, AWriteStillWaitingIsMadeWhenTheStoreCloses) {
  auto store = OpenSqlite(file_);
  ASSERT_TRUE(store);
  sqlite3* other = HoldWriteLock(file_);
  ASSERT_TRUE(other);
  EXPECT_EQ(store->SetText("late", "1").outcome, Engine::WriteOutcome::Waiting);
  EXPECT_EQ(store->DeleteKey("never").outcome, Engine::WriteOutcome::Stored);  // nothing to delete
  ASSERT_EQ(sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(other);
  store.reset();
  EXPECT_EQ(ReadCommitted(file_, "late"), "1");
}

// A write that changes nothing writes nothing: another connection sees no
// new commit, and a held lock is not even asked for.
TEST_F(SqliteStoreTest, AnUnchangedValueIsNotWritten) {
  SleepWatch watch;
  auto store = OpenSqlite(file_);
  ASSERT_TRUE(store);
  ASSERT_TRUE(store->SetText("same", "v"));
  sqlite3* other = HoldWriteLock(file_);
  ASSERT_TRUE(other);
  const long long before = SleepWatch::SleptMicroseconds();
  for (int i = 0; i < 5; ++i) EXPECT_EQ(store->SetText("same", "v").outcome, Engine::WriteOutcome::Stored);
  EXPECT_EQ(store->Update("same", [](std::optional<std::string>&) {}).outcome, Engine::WriteOutcome::Stored);
  EXPECT_EQ(SleepWatch::SleptMicroseconds(), before);
  EXPECT_EQ(store->BusyWaits(), 0);
  EXPECT_EQ(store->WaitingWrites(), 0u);
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
}

// The change runs on the value stored at the moment of the write, inside
// the write's transaction: two stores on one file that each add to a list
// they read lose nothing of each other's.
TEST_F(SqliteStoreTest, AnUpdateChangesTheValueAnotherConnectionStoredMeanwhile) {
  auto first = OpenSqlite(file_);
  auto second = OpenSqlite(file_);
  ASSERT_TRUE(first && second);
  auto append = [](std::string item) {
    return [item](std::optional<std::string>& value) { value = value.value_or("") + item; };
  };
  for (int i = 0; i < 10; ++i) {
    ASSERT_TRUE(first->Update("list", append("a")));
    ASSERT_TRUE(second->Update("list", append("b")));
  }
  EXPECT_EQ(first->GetText("list"), "abababababababababab");
  EXPECT_EQ(second->GetText("list"), first->GetText("list"));
}

struct BrokenFileCase {
  const char* label;
  // Writes the broken file and returns its bytes, which the test compares with the file at the
  // end. A plain function pointer takes both the lambdas, which capture nothing, and
  // MakeDamagedDatabase.
  std::string (*make)(const fs::path& file);
  // Null where no wording is checked; the line must still name the file and say that settings are
  // kept in memory.
  const char* reason = nullptr;  // part of the line, where it is the store's own
};

// A database in SQLite's default rollback journal, made by another program.
std::string MakeForeignDatabase(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
  // With no journal left behind, the main file alone holds the whole database and its bytes are
  // enough to compare.
  EXPECT_FALSE(fs::exists(file.string() + "-journal"));
  return ReadFile(file);
}

// Page 2 of a database with several pages is its table's root; overwriting
// it leaves a file SQLite recognises but can't trust.
std::string MakeDamagedDatabase(const fs::path& file) {
  {
    // The scope closes the store before the file is read, so the rows have been moved from the WAL
    // into the main file.
    auto store = OpenSqlite(file);
    // Keys and values come to about 18 KB, more than the three pages of 4096 bytes demanded below.
    for (int i = 0; i < 400; ++i) store->SetText("key" + std::to_string(i), std::string(40, 'v'));
  }
  std::string bytes = ReadFile(file);
  // The fill below writes up to byte 8192, so the file must be longer than that.
  EXPECT_GT(bytes.size(), 3u * 4096u);
  // Bytes 4096 to 8191 are the second page. The first, with SQLite's file header, stays intact, so
  // the file still looks like a database.
  std::fill(bytes.begin() + 4096, bytes.begin() + 8192, '\xFF');
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
  return bytes;
}

TEST(PrefsFallback, BrokenFileGivesMemoryStoreAndIsLeftAlone) {
  const std::vector<BrokenFileCase> cases = {
      {"text file",
       [](const fs::path& file) {
         std::string text = "these are not the settings you are looking for\n";
         std::ofstream(file, std::ios::binary) << text;
         return text;
       }},
      {"damaged database", MakeDamagedDatabase},
      {"prefs table with other columns",
       [](const fs::path& file) {
         // The key and value columns are there, but a third one makes the table another program's.
         return MakeForeignDatabase(
             file,
             "CREATE TABLE prefs (key TEXT PRIMARY KEY, value TEXT, changed INTEGER);"
             "INSERT INTO prefs VALUES ('hintCnt', '5', 1);");
       },
       "other columns"},
      {"prefs table without its key",
       [](const fs::path& file) {
         // The column names fit, but without a primary key nothing would stop two rows from having
         // the same key.
         return MakeForeignDatabase(file,
                                    "CREATE TABLE prefs (key TEXT NOT NULL, value TEXT NOT NULL);");
       },
       "other columns"},
      {"prefs as a view",
       [](const fs::path& file) {
         // The view offers the right column names, so a look at the names alone would accept it.
         return MakeForeignDatabase(
             file,
             "CREATE TABLE settings (k TEXT, v TEXT);"
             "CREATE VIEW prefs AS SELECT k AS key, v AS value FROM settings;");
       },
       "is a view"},
      {"prefs table with a trigger",
       [](const fs::path& file) {
         // The table itself has the right shape, which leaves the trigger as the reason to refuse
         // it: it would empty the table after every insert.
         return MakeForeignDatabase(
             file,
             "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT "
             "ROWID;"
             "CREATE TRIGGER forget AFTER INSERT ON prefs BEGIN DELETE FROM prefs; END;");
       },
       "trigger"},
  };
  for (const auto& c : cases) {
    TempDir dir("prefs_broken");
    fs::path file = dir / "prefs.sqlite3";
    // Taken before the store opens the file, so any change made by opening, saving or closing
    // shows up below.
    const std::string before = c.make(file);
    LogCapture log;
    auto store = Engine::OpenPrefsStore(file);
    ASSERT_TRUE(store) << c.label;
    ASSERT_EQ(log.Lines().size(), 1u) << c.label;
    EXPECT_EQ(log.Lines()[0].type, Engine::LogType::Error);
    EXPECT_NE(log.Lines()[0].text.find(file.string()), std::string::npos) << log.Lines()[0].text;
    EXPECT_NE(log.Lines()[0].text.find("in memory"), std::string::npos) << log.Lines()[0].text;
    if (c.reason != nullptr) {
      EXPECT_NE(log.Lines()[0].text.find(c.reason), std::string::npos) << log.Lines()[0].text;
    }
    // Still a working store for the rest of the run...
    EXPECT_TRUE(store->SetText("hintCnt", "5")) << c.label;
    EXPECT_EQ(store->GetText("hintCnt"), "5") << c.label;
    // Closed first, so that writes made on closing are caught by the comparison as well.
    store.reset();
    // ...that never touched the player's file.
    EXPECT_EQ(ReadFile(file), before) << c.label;
    EXPECT_FALSE(fs::exists(file.string() + "-wal")) << c.label;
  }
}

TEST(PrefsFallback, TheStoresOwnTableInAnotherJournalIsUsed) {
  TempDir dir("prefs_rollback");
  fs::path file = dir / "prefs.sqlite3";
  // Neither the rollback journal nor the unrelated table `notes` is a reason to refuse the file:
  // what counts is that `prefs` has the expected columns and key.
  MakeForeignDatabase(file,
                      "CREATE TABLE notes (a);"
                      "CREATE TABLE prefs (key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL);"
                      "INSERT INTO prefs VALUES ('hintCnt', '5');");
  LogCapture log;
  auto store = OpenSqlite(file);
  ASSERT_TRUE(store);
  EXPECT_EQ(store->GetText("hintCnt"), "5");
  EXPECT_TRUE(store->SetText("playCnt", "1"));
  // Taking over such a file is ordinary use and logs nothing.
  EXPECT_TRUE(log.Lines().empty());
}

TEST(PrefsFallback, FolderThatCantBeMadeGivesMemoryStore) {
  TempDir dir("prefs_nofolder");
  // A regular file stands where a folder would be needed, so "sub" can't be created below it.
  std::ofstream(dir / "plain_file") << "x";
  fs::path file = dir / "plain_file" / "sub" / "prefs.sqlite3";
  LogCapture log;
  auto store = Engine::OpenPrefsStore(file);
  ASSERT_TRUE(store);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].text.find(file.string()), std::string::npos);
  EXPECT_TRUE(store->SetText("k", "v"));
  EXPECT_EQ(store->GetText("k"), "v");
}

class GamePrefsTest : public testing::Test {
 protected:
  // The store and the override are shared by the whole process. The store is dropped first, while
  // `dir_` still exists, since members are destroyed only after TearDown.
  void TearDown() override {
    Engine::SetPrefsStore(nullptr);
    Engine::SetDataDirOverride({});
  }
  TempDir dir_{"prefs_game"};
};

TEST_F(GamePrefsTest, OpensPrefsFileInTheDataFolderCreatingIt) {
  Engine::SetDataDirOverride(dir_ / "nested" / "gridlock");
  EXPECT_EQ(Engine::DefaultPrefsFile(), dir_ / "nested" / "gridlock" / "prefs.sqlite3");
  LogCapture log;
  // The first use of Prefs() opens the default file, and neither folder on its path exists until
  // then.
  ASSERT_TRUE(Engine::Prefs().SetText("LocalPrefs/GameInfo", "{}"));
  EXPECT_TRUE(fs::is_regular_file(dir_ / "nested" / "gridlock" / "prefs.sqlite3"));
  Engine::SetPrefsStore(nullptr);  // closes it; the next use opens the file again
  // Answered by a newly opened store, so the value must have come from the file.
  EXPECT_EQ(Engine::Prefs().GetText("LocalPrefs/GameInfo"), "{}");
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(GamePrefsTest, AGivenStoreReplacesTheFile) {
  Engine::SetDataDirOverride(dir_ / "unused");
  Engine::SetPrefsStore(std::make_unique<Engine::MemoryPrefsStore>());
  ASSERT_TRUE(Engine::Prefs().SetText("k", "v"));
  EXPECT_EQ(Engine::Prefs().GetText("k"), "v");
  // Even the folder is missing, which shows that with a store given the default file is not opened
  // at all.
  EXPECT_FALSE(fs::exists(dir_ / "unused"));
}

// What another writer changed reaches every listener still registered,
// also when a listener removes itself or another one while it runs.
TEST(PrefsChangeListeners, AReportReachesTheListenersRegisteredAtThatTime) {
  std::vector<std::string> heard;
  const int a = Engine::AddPrefsChangeListener([&](std::string_view key) { heard.push_back("a:" + std::string(key)); });
  // Declared apart from its assignment because the listener needs its own id. It is captured by
  // reference and read only when a report comes in, by which time it is set.
  int b = 0;
  b = Engine::AddPrefsChangeListener([&](std::string_view key) {
    heard.push_back("b:" + std::string(key));
    Engine::RemovePrefsChangeListener(b);
  });
  const int c = Engine::AddPrefsChangeListener([&](std::string_view key) {
    heard.push_back("c:" + std::string(key));
    // Removes a listener that comes earlier in the order and has already heard this report, so the
    // removal takes effect from the next one.
    Engine::RemovePrefsChangeListener(a);
  });
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  // All three hear this first report; during it b removes itself and c removes a.
  Engine::ReportPrefsChangedElsewhere("easy");
  // Only c is left to hear this one. Its removal of a is then repeated, with an id that is no
  // longer registered, and has to be harmless.
  Engine::ReportPrefsChangedElsewhere("");
  Engine::RemovePrefsChangeListener(c);
  // Nobody is registered any more, so this report adds no entry to `heard`.
  Engine::ReportPrefsChangedElsewhere("hard");
  EXPECT_EQ(heard, (std::vector<std::string>{"a:easy", "b:easy", "c:easy", "c:"}));
}

}  // namespace
