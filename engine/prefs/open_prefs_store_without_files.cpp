// Opening a store where the build keeps none in files (the browser): the
// platform hands its own store to SetPrefsStore() before the game starts, so
// reaching this means it didn't, and the run keeps its settings in memory.
#include "engine/prefs/prefs_store.h"

#include "engine/prefs/memory_prefs_store.h"

namespace Engine {

std::unique_ptr<PrefsStore> OpenPrefsStore(const std::filesystem::path& file) {
  return MemoryPrefsFallback(file, "this build keeps no store in files and none was set", "this build keeps no saves");
}

}  // namespace Engine
