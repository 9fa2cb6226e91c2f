// The key-value store in one SQLite database file.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "engine/prefs/prefs_store.h"

struct sqlite3;
struct sqlite3_stmt;

namespace Engine {

class SqlitePrefsStore : public PrefsStore {
 public:
  // How long a second process's lock is waited for before a call fails.
  static constexpr int kBusyTimeoutMs = 5000;

  // The store in `file` (created when missing; its folder must exist), or
  // null with the reason in `why` (and in a player's words in `forPlayer`).
  // Never writes to a file that turns out not to be a sound database. A
  // store file that cannot be written (it or its folder read-only, by the
  // system or by their modes alone, or a write refused at the start) is read
  // as it is (one warning line), without a journal's side files in a folder
  // that can't take them; every set or delete then fails, and WhyNotKept()
  // says why.
  static std::unique_ptr<SqlitePrefsStore> Open(const std::filesystem::path& file, std::string& why,
                                                std::string* forPlayer = nullptr);
  ~SqlitePrefsStore() override;
  SqlitePrefsStore(const SqlitePrefsStore&) = delete;
  SqlitePrefsStore& operator=(const SqlitePrefsStore&) = delete;

  bool HasKey(std::string_view key) override;
  std::optional<std::string> GetText(std::string_view key) override;
  bool SetText(std::string_view key, std::string_view value) override;
  bool DeleteKey(std::string_view key) override;
  std::string WhyNotKept() const override { return whyNotKept_; }

 private:
  SqlitePrefsStore(sqlite3* db, std::filesystem::path file);
  bool Prepare(std::string& why);
  bool PrepareStatements();
  void Fail(std::string_view operation, std::string_view key);

  sqlite3* db_ = nullptr;
  std::filesystem::path file_;
  sqlite3_stmt* get_ = nullptr;
  sqlite3_stmt* set_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  std::string whyNotKept_;
};

}  // namespace Engine
