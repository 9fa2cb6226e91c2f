// Opening the game's store, with the in-memory fallback.
#include "engine/prefs/prefs_store.h"

#include <system_error>

#include "engine/log/log.h"
#include "engine/paths/data_dir.h"
#include "engine/prefs/memory_prefs_store.h"
#include "engine/prefs/sqlite_prefs_store.h"

namespace Engine {
namespace {

std::unique_ptr<PrefsStore>& Current() {
  static std::unique_ptr<PrefsStore> store;
  return store;
}

std::unique_ptr<PrefsStore> Fallback(const std::filesystem::path& file, const std::string& why) {
  Log::Error("Prefs: Open() -> can't use " + file.string() + " (" + why +
             "); settings are kept in memory for this run");
  return std::make_unique<MemoryPrefsStore>();
}

}  // namespace

std::filesystem::path DefaultPrefsFile() { return DataDir() / "prefs.sqlite3"; }

std::unique_ptr<PrefsStore> OpenPrefsStore(const std::filesystem::path& file) {
  std::error_code error;
  if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), error);
  if (error) return Fallback(file, error.message());
  std::string why;
  if (auto store = SqlitePrefsStore::Open(file, why)) return store;
  return Fallback(file, why);
}

PrefsStore& Prefs() {
  auto& store = Current();
  if (!store) store = OpenPrefsStore(DefaultPrefsFile());
  return *store;
}

void SetPrefsStore(std::unique_ptr<PrefsStore> store) { Current() = std::move(store); }

}  // namespace Engine
