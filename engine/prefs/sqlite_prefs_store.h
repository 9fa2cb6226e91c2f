// The key-value store in one SQLite database file.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/prefs_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

class SqlitePrefsStore : public PrefsStore {
 public:
  // How long one write waits for a second process's lock, in waits of one
  // millisecond, before its value is kept to be written later: short enough
  // that a held lock never holds the frame, long enough that another game
  // writing its own value is waited out.
  static constexpr int kBusyWaitsPerWrite = 3;
  // When the store closes (the game quits), what still waits for the lock
  // is waited for this long, then given up with one error line.
  static constexpr int kBusyWaitsAtClose = 2000;
  // Opening, once before the first frame, waits out another process's
  // commit in passing.
  static constexpr int kBusyWaitsAtOpen = 100;

  // The store in `file` (created when missing; its folder must exist), or
  // null with the reason in `why` (and in a player's words in `forPlayer`).
  // Never writes to a file that turns out not to be a sound database. A
  // store file that cannot be written (it or its folder read-only, by the
  // system or by their modes alone, or a write refused at the start) is read
  // as it is (one warning line), without a journal's side files in a folder
  // that can't take them; every write then gives ReadOnly, and WhyNotKept()
  // says why.
  static std::unique_ptr<SqlitePrefsStore> Open(const std::filesystem::path& file, std::string& why,
                                                std::string* forPlayer = nullptr);
  ~SqlitePrefsStore() override;
  SqlitePrefsStore(const SqlitePrefsStore&) = delete;
  SqlitePrefsStore& operator=(const SqlitePrefsStore&) = delete;

  std::optional<std::string> GetText(std::string_view key) override;
  WriteResult Update(std::string_view key, const Change& change, ChangeKind kind = ChangeKind::Overwrite) override;
  WriteResult Flush() override;

  // How many one-millisecond waits for a lock this store has made, and how
  // many writes wait now: what tests count instead of timing.
  int BusyWaits() const { return busyWaits_; }
  std::size_t WaitingWrites() const { return waiting_.size(); }
  std::string WhyNotKept() const override { return whyNotKept_; }

 private:
  struct Waiting {
    std::string key;
    Change change;
  };
  struct Retry {
    SqlitePrefsStore* store;
  };

  SqlitePrefsStore(sqlite3* db, std::filesystem::path file);
  bool Prepare(std::string& why);
  bool PrepareStatements();
  static int OnBusy(void* self, int count);
  // The committed value, none when absent; false (and `rc`) when unreadable.
  bool ReadStored(std::string_view key, std::optional<std::string>& value, int& rc);
  int WriteStored(std::string_view key, const std::optional<std::string>& value);
  // Runs every waiting change, then `key`'s (when given), in one IMMEDIATE
  // transaction: all of them are written, or none.
  int WriteAll(const std::string* key, const Change* change);
  WriteResult Result(int rc, std::string_view operation, std::string_view key);
  void RetryLater();
  void Fail(std::string_view operation, std::string_view key);

  sqlite3* db_ = nullptr;
  std::filesystem::path file_;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  int busyWaitLimit_ = kBusyWaitsPerWrite;
  int busyWaits_ = 0;
  std::vector<Waiting> waiting_;
  bool readOnly_ = false;
  bool lockReported_ = false;
  bool retryPosted_ = false;
  std::shared_ptr<Retry> retry_;
  std::string whyNotKept_;
};

}  // namespace Engine
