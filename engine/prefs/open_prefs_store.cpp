// Opening a store file with SQLite, the desktop's way of keeping the store.
#include "engine/prefs/prefs_store.h"

#include <cerrno>
#include <system_error>

#include "engine/i18n/tr.h"
#include "engine/prefs/memory_prefs_store.h"
#include "engine/prefs/sqlite_prefs_store.h"

namespace Engine {

// Each step that can fail ends in MemoryPrefsFallback(), so callers get a usable store, never
// null.
std::unique_ptr<PrefsStore> OpenPrefsStore(const std::filesystem::path& file) {
  std::error_code error;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
  if (error) {
    // A second error code, so that `error` keeps the reason from create_directories() for the log
    // line and the ENOSPC test.
    std::error_code ignored;
    // Only the direct parent is looked at: for a/b/prefs.sqlite3 where `a` is a file, a/b does not
    // exist, so the words are those for a folder that can't be made.
    const bool aFile = std::filesystem::exists(file.parent_path(), ignored) &&
                       !std::filesystem::is_directory(file.parent_path(), ignored);
    return MemoryPrefsFallback(file, error.message(),
                               aFile                      ? "the data folder is a file"
                               : error.value() == ENOSPC ? "the disk is full"
                                                          : "the data folder can't be made");
  }
  if (std::filesystem::is_directory(file, error)) {
    return MemoryPrefsFallback(file, "a folder stands where the file should be", "the save file is a folder");
  }
  std::string why, forPlayer;
  // `why` goes to the log and `forPlayer` to WhyNotKept(), which must not be empty here: empty
  // would mean that values outlast the run.
  if (auto store = SqlitePrefsStore::Open(file, why, &forPlayer)) return store;
  return MemoryPrefsFallback(file, why, forPlayer.empty() ? N_("the save file can't be used") : forPlayer);
}

}  // namespace Engine
