// Killing the game in the middle of saving loses nothing that was saved:
// a child process sets keys in a loop and is killed with SIGKILL, again and
// again; after every kill the file opens, is intact and holds every value
// whose set had returned.
#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/prefs/sqlite_prefs_store.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;

// Built by appending: "k" + std::to_string(n) trips a false -Wrestrict in
// g++ 12 at -O3.
std::string KeyOf(std::int32_t n) {
  std::string key = "k";
  key += std::to_string(n);
  return key;
}

std::string ValueOf(std::int32_t n) {
  // Long enough that one set spans several WAL frames' worth of bytes.
  return "value-" + std::to_string(n) + "-" + std::string(static_cast<std::size_t>(n % 700), 'x');
}

// The child: sets "k<n>" and the shared key "last" for n = first, first+1, ...
// and reports n down the pipe once both sets have returned.
[[noreturn]] void RunWriter(const fs::path& file, std::int32_t first, int reportFd) {
  std::string why;
  auto store = Engine::SqlitePrefsStore::Open(file, why);
  if (!store) _exit(3);
  for (std::int32_t n = first;; ++n) {
    if (!store->SetText(KeyOf(n), ValueOf(n))) _exit(4);
    if (!store->SetText("last", std::to_string(n))) _exit(5);
    if (write(reportFd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(6);
  }
}

std::string IntegrityCheck(const fs::path& file) {
  sqlite3* db = nullptr;
  std::string result = "can't open";
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &stmt, nullptr) == SQLITE_OK &&
        sqlite3_step(stmt) == SQLITE_ROW) {
      result = reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0));
    }
    sqlite3_finalize(stmt);
  }
  sqlite3_close(db);
  return result;
}

TEST(PrefsCrash, EveryReturnedSetSurvivesSigkill) {
  TestSupport::TempDir dir("prefs_crash");
  const fs::path file = dir / "prefs.sqlite3";
  std::mt19937 random(std::random_device{}());
  std::uniform_int_distribution<int> delayUs(0, 10000);

  constexpr int kRounds = 40;
  std::int32_t next = 0;            // first key the next child writes
  std::vector<std::int32_t> acked;  // every n whose sets had returned
  for (int round = 0; round < kRounds; ++round) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(fds[0]);
      RunWriter(file, next, fds[1]);
    }
    close(fds[1]);
    // Waiting for the first returned set makes every kill land among the
    // writes, however slowly the child starts.
    std::int32_t n = 0;
    if (read(fds[0], &n, sizeof n) != static_cast<ssize_t>(sizeof n)) {
      kill(child, SIGKILL);
      waitpid(child, nullptr, 0);
      close(fds[0]);
      FAIL() << "the writer failed before its first set";
    }
    acked.push_back(n);
    std::int32_t lastAcked = n;
    usleep(static_cast<useconds_t>(delayUs(random)));
    kill(child, SIGKILL);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the writer stopped by itself with status " << status;

    while (read(fds[0], &n, sizeof n) == static_cast<ssize_t>(sizeof n)) {
      acked.push_back(n);
      lastAcked = n;
    }
    close(fds[0]);

    ASSERT_EQ(IntegrityCheck(file), "ok") << "after round " << round;
    std::string why;
    auto store = Engine::SqlitePrefsStore::Open(file, why);
    ASSERT_TRUE(store) << "after round " << round << ": " << why;
    for (std::int32_t k : acked) {
      ASSERT_EQ(store->GetText(KeyOf(k)), ValueOf(k))
          << "key " << KeyOf(k) << " after round " << round;
    }
    // The set that was under way when the kill came is either all there or
    // not there at all.
    std::int32_t pending = lastAcked + 1;
    if (auto text = store->GetText(KeyOf(pending))) {
      EXPECT_EQ(*text, ValueOf(pending)) << "after round " << round;
    }
    auto last = store->GetText("last");
    ASSERT_TRUE(last.has_value());
    std::int32_t stored = std::stoi(*last);
    EXPECT_TRUE(stored == lastAcked || stored == lastAcked + 1) << *last << " vs " << lastAcked;
    EXPECT_FALSE(store->HasKey(KeyOf(pending + 1)));
    next = pending + 1;
  }
}

}  // namespace
