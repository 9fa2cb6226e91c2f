// Opening a store file with SQLite, the desktop's way of keeping the store.
#include "engine/prefs/prefs_store.h"

#include <system_error>

#include "engine/prefs/memory_prefs_store.h"
#include "engine/prefs/sqlite_prefs_store.h"

namespace Engine {

std::unique_ptr<PrefsStore> OpenPrefsStore(const std::filesystem::path& file) {
  std::error_code error;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
  if (error) return MemoryPrefsFallback(file, error.message());
  std::string why;
  if (auto store = SqlitePrefsStore::Open(file, why)) return store;
  return MemoryPrefsFallback(file, why);
}

}  // namespace Engine
