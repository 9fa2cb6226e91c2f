// The game's one store, and the in-memory fallback every way of opening a
// store ends in when it can't use its file.
#include "engine/prefs/prefs_store.h"

#include "engine/log/log.h"
#include "engine/paths/data_dir.h"
#include "engine/prefs/memory_prefs_store.h"

namespace Engine {
namespace {

std::unique_ptr<PrefsStore>& Current() {
  static std::unique_ptr<PrefsStore> store;
  return store;
}

}  // namespace

std::unique_ptr<PrefsStore> MemoryPrefsFallback(const std::filesystem::path& file, std::string_view why) {
  Log::Error("Prefs: Open() -> can't use " + file.string() + " (" + std::string(why) +
             "); settings are kept in memory for this run");
  return std::make_unique<MemoryPrefsStore>();
}

std::filesystem::path DefaultPrefsFile() { return DataDir() / "prefs.sqlite3"; }

PrefsStore& Prefs() {
  auto& store = Current();
  if (!store) store = OpenPrefsStore(DefaultPrefsFile());
  return *store;
}

void SetPrefsStore(std::unique_ptr<PrefsStore> store) { Current() = std::move(store); }

}  // namespace Engine
