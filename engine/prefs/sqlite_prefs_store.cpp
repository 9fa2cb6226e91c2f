// The SQLite key-value store: one table, WAL journal, every read-change-write
// one IMMEDIATE transaction, every key and value bound as a parameter; a
// write that finds another program's lock waits a few milliseconds at most,
// then is kept and written on a later frame.
#include "engine/prefs/sqlite_prefs_store.h"

#include <sqlite3.h>
#include <unistd.h>

#include <cerrno>

#include <filesystem>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/i18n/tr.h"
#include "engine/log/log.h"
#include "engine/main_thread.h"

namespace Engine {
namespace {

// Runs `sql` and hands back the first column of its first row.
int ExecFirst(sqlite3* db, const char* sql, std::string& first) {
  sqlite3_stmt* stmt = nullptr;
  int rc = sqlite3_prepare_v2(db, sql, -1, &stmt, nullptr);
  if (rc != SQLITE_OK) return rc;
  bool seen = false;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    if (!seen) {
      const unsigned char* text = sqlite3_column_text(stmt, 0);
      first = text != nullptr ? reinterpret_cast<const char*>(text) : "";
      seen = true;
    }
  }
  sqlite3_finalize(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int Exec(sqlite3* db, const char* sql) {
  std::string ignored;
  return ExecFirst(db, sql, ignored);
}

// Leaves a shared statement ready for the next call whatever happened.
struct StatementUse {
  sqlite3_stmt* stmt;
  ~StatementUse() {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
  }
};

int BindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  return sqlite3_bind_text64(stmt, index, text.data(), static_cast<sqlite3_uint64>(text.size()),
                             SQLITE_STATIC, SQLITE_UTF8);
}

// The store's table as it makes it; a file that holds anything else under
// that name belongs to someone else, or is damaged, and is left alone.
bool CheckSchema(sqlite3* db, std::string& why) {
  std::string type;
  if (ExecFirst(db, "SELECT type FROM sqlite_master WHERE name = 'prefs'", type) != SQLITE_OK) {
    why = sqlite3_errmsg(db);
    return false;
  }
  if (type.empty()) return true;  // a new or empty database: the table is made
  if (type != "table") {
    why = "\"prefs\" is a " + type + ", not the store's table";
    return false;
  }
  sqlite3_stmt* stmt = nullptr;
  if (sqlite3_prepare_v2(
          db, "SELECT name, upper(type), \"notnull\", pk FROM pragma_table_info('prefs')", -1,
          &stmt, nullptr) != SQLITE_OK) {
    why = sqlite3_errmsg(db);
    return false;
  }
  struct Column {
    std::string name;
    std::string type;
    int notNull;
    int key;
    bool operator==(const Column&) const = default;
  };
  std::vector<Column> columns;
  int rc = SQLITE_OK;
  while ((rc = sqlite3_step(stmt)) == SQLITE_ROW) {
    auto text = [stmt](int i) {
      const unsigned char* value = sqlite3_column_text(stmt, i);
      return std::string(value != nullptr ? reinterpret_cast<const char*>(value) : "");
    };
    columns.push_back({text(0), text(1), sqlite3_column_int(stmt, 2), sqlite3_column_int(stmt, 3)});
  }
  sqlite3_finalize(stmt);
  if (rc != SQLITE_DONE) {
    why = sqlite3_errmsg(db);
    return false;
  }
  const std::vector<Column> expected = {{"key", "TEXT", 1, 1}, {"value", "TEXT", 1, 0}};
  if (columns != expected) {
    why = "the \"prefs\" table has other columns than the store's key and value";
    return false;
  }
  std::string trigger;
  if (ExecFirst(db, "SELECT name FROM sqlite_master WHERE type = 'trigger' AND tbl_name = 'prefs'",
                trigger) != SQLITE_OK) {
    why = sqlite3_errmsg(db);
    return false;
  }
  if (!trigger.empty()) {
    // A trigger could turn a write into anything; the store promises plain values.
    why = "the \"prefs\" table has a trigger (" + trigger + ")";
    return false;
  }
  return true;
}

}  // namespace

namespace {

constexpr auto kAnyWrite =
    std::filesystem::perms::owner_write | std::filesystem::perms::group_write | std::filesystem::perms::others_write;

// Whether `path` may not be written: the system says so, or every write bit
// of its mode is off. The mode counts alone as well: a user the system lets
// write anything (root) still finds a folder or file made read-only on
// purpose left as it is.
bool Unwritable(const std::filesystem::path& path, bool folder) {
  std::error_code error;
  const auto status = std::filesystem::status(path, error);
  if (error || !std::filesystem::exists(status)) return false;
  if ((status.permissions() & kAnyWrite) == std::filesystem::perms::none) return true;
  return ::access(path.c_str(), folder ? W_OK | X_OK : W_OK) != 0;
}

// A write refused by the system, in a player's words.
std::string WriteRefused(int systemError) {
  switch (systemError) {
    case ENOSPC:
    case EDQUOT:
      return N_("the disk is full");
    case EROFS:
      return N_("the disk is read-only");
    default:
      return N_("the save file can't be written");
  }
}

// `file` as an SQLite URI that opens it read-only; immutable (no lock, no
// side files, the write-ahead log not looked at) where the folder can't take
// them and no log was left.
std::string ReadOnlyUri(const std::filesystem::path& file, bool immutable) {
  std::string uri = file.is_absolute() ? "file://" : "file:";
  for (const char c : file.string()) {
    if (c == '%' || c == '?' || c == '#') {
      constexpr const char* kHex = "0123456789ABCDEF";
      uri += '%';
      uri += kHex[static_cast<unsigned char>(c) >> 4];
      uri += kHex[static_cast<unsigned char>(c) & 0xF];
    } else {
      uri += c;
    }
  }
  return uri + (immutable ? "?mode=ro&immutable=1" : "?mode=ro");
}

}  // namespace

std::unique_ptr<SqlitePrefsStore> SqlitePrefsStore::Open(const std::filesystem::path& file, std::string& why,
                                                         std::string* forPlayer) {
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  std::error_code error;
  const bool exists = std::filesystem::exists(file, error);
  const bool folderReadOnly = Unwritable(folder, true);
  std::string notKept = exists && Unwritable(file, false) ? N_("the save file is read-only")
                        : folderReadOnly                 ? N_("the data folder is read-only")
                                                         : "";
  auto say = [forPlayer](std::string words) {
    if (forPlayer) *forPlayer = std::move(words);
  };
  // One way of opening: the connection, prepared, or null with the reason,
  // SQLite's code and the system's error.
  struct Failure {
    int code = SQLITE_OK;
    int systemError = 0;
  };
  auto open = [&file](const std::string& name, int flags, std::string& reason, Failure& failure) {
    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(name.c_str(), &db, flags, nullptr);
    if (rc != SQLITE_OK) {
      reason = db != nullptr ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
      failure = {rc, db != nullptr ? sqlite3_system_errno(db) : 0};
      sqlite3_close(db);
      return std::unique_ptr<SqlitePrefsStore>();
    }
    sqlite3_extended_result_codes(db, 1);
    std::unique_ptr<SqlitePrefsStore> store(new SqlitePrefsStore(db, file));
    sqlite3_busy_handler(db, &SqlitePrefsStore::OnBusy, store.get());
    // Opening happens once, before the first frame: a commit of another
    // process in passing is waited out a little longer than a write's.
    store->busyWaitLimit_ = kBusyWaitsAtOpen;
    if (!store->Prepare(reason)) {
      failure = {sqlite3_errcode(db), sqlite3_system_errno(db)};
      return std::unique_ptr<SqlitePrefsStore>();
    }
    store->busyWaitLimit_ = kBusyWaitsPerWrite;
    store->readOnly_ = sqlite3_db_readonly(db, "main") == 1;
    return store;
  };
  auto openReadOnly = [&](std::string& reason) {
    Failure ignored;
    if (!folderReadOnly) return open(file.string(), SQLITE_OPEN_READONLY, reason, ignored);
    // A log left by a crash holds the newest values: read with it while
    // that works, else as the file alone.
    std::error_code e;
    if (std::filesystem::exists(file.string() + "-wal", e)) {
      if (auto store = open(ReadOnlyUri(file, false), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, reason, ignored)) {
        return store;
      }
    }
    return open(ReadOnlyUri(file, true), SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, reason, ignored);
  };
  if (notKept.empty()) {
    Failure failure;
    if (auto store = open(file.string(), SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, why, failure)) return store;
    // A store whose file refuses a write at the start (a full disk, a
    // system that keeps it read-only) may still be read; a damaged or
    // foreign file, or one another program holds, is not tried again.
    const int primary = failure.code & 0xFF;
    const bool refusedWrite = primary == SQLITE_READONLY || primary == SQLITE_CANTOPEN || primary == SQLITE_FULL ||
                              primary == SQLITE_IOERR || primary == SQLITE_PERM;
    const bool hasData = std::filesystem::is_regular_file(file, error) && std::filesystem::file_size(file, error) > 0;
    std::string readWhy;
    auto store = refusedWrite && hasData ? openReadOnly(readWhy) : nullptr;
    if (!store) {
      say(!hasData ? WriteRefused(failure.systemError) : N_("the save file can't be read"));
      return nullptr;
    }
    store->whyNotKept_ = primary == SQLITE_FULL ? N_("the disk is full") : WriteRefused(failure.systemError);
    return store;
  }
  if (!exists) {
    why = "the folder is read-only and holds no store";
    say(notKept);
    return nullptr;
  }
  auto store = openReadOnly(why);
  if (!store) {
    say(N_("the save file can't be read"));
    return nullptr;
  }
  store->whyNotKept_ = notKept;
  return store;
}

SqlitePrefsStore::SqlitePrefsStore(sqlite3* db, std::filesystem::path file)
    : db_(db), file_(std::move(file)), retry_(std::make_shared<Retry>(Retry{this})) {}

SqlitePrefsStore::~SqlitePrefsStore() {
  retry_.reset();
  if (!waiting_.empty()) {
    // The game is closing: no frame is left to hold, so the lock is waited
    // for as long as a player would wait for a window to close.
    busyWaitLimit_ = kBusyWaitsAtClose;
    const std::size_t count = waiting_.size();
    std::string keys;
    for (const auto& w : waiting_) {
      if (keys.find("\"" + w.key + "\"") == std::string::npos) keys += (keys.empty() ? "\"" : ", \"") + w.key + "\"";
    }
    if (Flush()) {
      Log::Info("Prefs: Close() -> " + file_.string() + ": the lock freed; " + std::to_string(count) +
                " waiting write(s) stored");
    } else if (!waiting_.empty()) {
      Log::Error("Prefs: Close() -> " + file_.string() + " is still locked by another program; not saved: " + keys);
    }
  }
  sqlite3_finalize(get_);
  sqlite3_finalize(set_);
  sqlite3_finalize(delete_);
  sqlite3_close(db_);
}

bool SqlitePrefsStore::Prepare(std::string& why) {
  // A file the player may not write still holds their records: it is read
  // as it is, and every save fails with its own line.
  const bool readOnly = sqlite3_db_readonly(db_, "main") == 1;
  // Checked before anything could write, so a file that is not a database
  // or is damaged is refused exactly as it was found.
  std::string check;
  if (ExecFirst(db_, "PRAGMA quick_check", check) != SQLITE_OK) {
    why = sqlite3_errmsg(db_);
    return false;
  }
  if (check != "ok") {
    why = "the database is damaged: " + check;
    return false;
  }
  // Still before the journal switch below, the first write to the file.
  if (!CheckSchema(db_, why)) return false;
  if (readOnly) {
    std::string table;
    if (ExecFirst(db_, "SELECT name FROM sqlite_master WHERE type = 'table' AND name = 'prefs'", table) !=
            SQLITE_OK ||
        table.empty()) {
      why = "the file is read-only and holds no store";
      return false;
    }
    if (!PrepareStatements()) {
      why = sqlite3_errmsg(db_);
      return false;
    }
    Log::Warning("Prefs: Open() -> " + file_.string() +
                 " is read-only: its values are read, and nothing can be saved to it");
    return true;
  }
  std::string mode;
  if (ExecFirst(db_, "PRAGMA journal_mode=WAL", mode) != SQLITE_OK) {
    why = sqlite3_errmsg(db_);
    return false;
  }
  if (mode != "wal") {
    Log::Warning("Prefs: Open() -> " + file_.string() + ": no WAL journal here, using " + mode);
  }
  // FULL syncs the WAL at every commit: a power cut then loses no value
  // whose set had returned.
  if (Exec(db_, "PRAGMA synchronous=FULL") != SQLITE_OK ||
      Exec(db_,
           "CREATE TABLE IF NOT EXISTS prefs ("
           "key TEXT PRIMARY KEY NOT NULL, value TEXT NOT NULL) WITHOUT ROWID") != SQLITE_OK ||
      !PrepareStatements()) {
    why = sqlite3_errmsg(db_);
    return false;
  }
  return true;
}

bool SqlitePrefsStore::PrepareStatements() {
  return sqlite3_prepare_v3(db_, "SELECT value FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &get_,
                            nullptr) == SQLITE_OK &&
         sqlite3_prepare_v3(db_,
                            "INSERT INTO prefs (key, value) VALUES (?1, ?2) "
                            "ON CONFLICT (key) DO UPDATE SET value = excluded.value",
                            -1, SQLITE_PREPARE_PERSISTENT, &set_, nullptr) == SQLITE_OK &&
         sqlite3_prepare_v3(db_, "DELETE FROM prefs WHERE key = ?1", -1, SQLITE_PREPARE_PERSISTENT, &delete_,
                            nullptr) == SQLITE_OK;
}

int SqlitePrefsStore::OnBusy(void* self, int count) {
  auto* store = static_cast<SqlitePrefsStore*>(self);
  if (count >= store->busyWaitLimit_) return 0;
  ++store->busyWaits_;
  sqlite3_sleep(1);
  return 1;
}

namespace {

bool IsLock(int rc) { return (rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED; }

WriteOutcome CauseOf(int rc) {
  if (IsLock(rc)) return WriteOutcome::Waiting;
  switch (rc & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_AUTH:
      return WriteOutcome::ReadOnly;
    case SQLITE_FULL:
      return WriteOutcome::Full;
    default:
      return WriteOutcome::Failed;
  }
}

}  // namespace

void SqlitePrefsStore::Fail(std::string_view operation, std::string_view key) {
  Log::Error("Prefs: " + std::string(operation) + "() -> " + file_.string() + ": " +
             sqlite3_errmsg(db_) + " (key \"" + std::string(key) + "\")");
}

bool SqlitePrefsStore::ReadStored(std::string_view key, std::optional<std::string>& value, int& rc) {
  StatementUse use{get_};
  rc = BindText(get_, 1, key);
  if (rc != SQLITE_OK) return false;
  rc = sqlite3_step(get_);
  if (rc == SQLITE_ROW) {
    const auto* text = static_cast<const char*>(sqlite3_column_blob(get_, 0));
    const int size = sqlite3_column_bytes(get_, 0);
    value = text != nullptr ? std::string(text, static_cast<std::size_t>(size)) : std::string();
    rc = SQLITE_OK;
    return true;
  }
  if (rc != SQLITE_DONE) return false;
  value.reset();
  rc = SQLITE_OK;
  return true;
}

int SqlitePrefsStore::WriteStored(std::string_view key, const std::optional<std::string>& value) {
  sqlite3_stmt* stmt = value ? set_ : delete_;
  StatementUse use{stmt};
  int rc = BindText(stmt, 1, key);
  if (rc == SQLITE_OK && value) rc = BindText(stmt, 2, *value);
  if (rc == SQLITE_OK) rc = sqlite3_step(stmt);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

int SqlitePrefsStore::WriteAll(const std::string* key, const Change* change) {
  int rc = Exec(db_, "BEGIN IMMEDIATE");
  if (rc != SQLITE_OK) return rc;
  // Read inside the transaction: the value another writer committed last.
  auto apply = [this](std::string_view k, const Change& c) {
    std::optional<std::string> value;
    int r = SQLITE_OK;
    if (!ReadStored(k, value, r)) return r;
    std::optional<std::string> after = value;
    c(after);
    return after == value ? SQLITE_OK : WriteStored(k, after);
  };
  for (const auto& w : waiting_) {
    if ((rc = apply(w.key, w.change)) != SQLITE_OK) break;
  }
  if (rc == SQLITE_OK && key != nullptr) rc = apply(*key, *change);
  if (rc == SQLITE_OK) rc = Exec(db_, "COMMIT");
  if (rc != SQLITE_OK && sqlite3_get_autocommit(db_) == 0) Exec(db_, "ROLLBACK");
  return rc;
}

void SqlitePrefsStore::RetryLater() {
  if (retryPosted_) return;
  retryPosted_ = true;
  std::weak_ptr<Retry> retry = retry_;
  MainThread::Post([retry] {
    if (auto r = retry.lock()) {
      r->store->retryPosted_ = false;
      r->store->Flush();
    }
  });
}

WriteResult SqlitePrefsStore::Result(int rc, std::string_view operation, std::string_view key) {
  const WriteOutcome cause = CauseOf(rc);
  Log::Error("Prefs: " + std::string(operation) + "() -> " + file_.string() + ": " +
             std::string(WriteOutcomeText(cause)) + ", " + sqlite3_errstr(rc) + " (key \"" + std::string(key) +
             "\"); not saved");
  return {cause};
}

std::optional<std::string> SqlitePrefsStore::GetText(std::string_view key) {
  std::optional<std::string> value;
  int rc = SQLITE_OK;
  if (!ReadStored(key, value, rc)) {
    Fail("GetText", key);
    return std::nullopt;
  }
  for (const auto& w : waiting_) {
    if (w.key == key) w.change(value);
  }
  return value;
}

WriteResult SqlitePrefsStore::Update(std::string_view key, const Change& change, ChangeKind) {
  // What waits is older: it goes first, or this one waits behind it.
  if (!waiting_.empty()) Flush();
  std::optional<std::string> before;
  int rc = SQLITE_OK;
  if (!ReadStored(key, before, rc)) {
    Fail("Update", key);
    return {CauseOf(rc) == WriteOutcome::Waiting ? WriteOutcome::Failed : CauseOf(rc)};
  }
  bool keyWaits = false;
  for (const auto& w : waiting_) {
    if (w.key == key) {
      w.change(before);
      keyWaits = true;
    }
  }
  std::optional<std::string> after = before;
  change(after);
  // Nothing changes: nothing is written, and no lock is taken.
  if (after == before) return {keyWaits ? WriteOutcome::Waiting : WriteOutcome::Stored};
  if (readOnly_) {
    Log::Error("Prefs: Update() -> " + file_.string() + ": read-only (key \"" + std::string(key) + "\"); not saved");
    return {WriteOutcome::ReadOnly};
  }
  std::string name(key);
  if (waiting_.empty()) {
    rc = WriteAll(&name, &change);
    if (rc == SQLITE_OK) return {};
    if (!IsLock(rc)) return Result(rc, "Update", key);
  }
  if (!lockReported_) {
    lockReported_ = true;
    Log::Warning("Prefs: Update() -> " + file_.string() + " is locked by another program; \"" + name +
                 "\" and what follows are kept and written once it frees");
  }
  waiting_.push_back({std::move(name), change});
  RetryLater();
  return {WriteOutcome::Waiting};
}

WriteResult SqlitePrefsStore::Flush() {
  if (waiting_.empty()) return {};
  const int rc = WriteAll(nullptr, nullptr);
  if (rc == SQLITE_OK) {
    if (lockReported_) {
      Log::Info("Prefs: Flush() -> " + file_.string() + " is free again; " + std::to_string(waiting_.size()) +
                " waiting write(s) stored");
    }
    lockReported_ = false;
    waiting_.clear();
    return {};
  }
  if (IsLock(rc)) {
    RetryLater();
    return {WriteOutcome::Waiting};
  }
  // Any other fault does not pass by waiting for it.
  std::string keys;
  for (const auto& w : waiting_) keys += (keys.empty() ? "\"" : ", \"") + w.key + "\"";
  const WriteOutcome cause = CauseOf(rc);
  Log::Error("Prefs: Flush() -> " + file_.string() + " is " + std::string(WriteOutcomeText(cause)) + ": " +
             sqlite3_errstr(rc) + "; the waiting writes of " + keys + " are not saved");
  waiting_.clear();
  lockReported_ = false;
  return {cause};
}

}  // namespace Engine
