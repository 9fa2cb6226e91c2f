// The game's one store, and the in-memory fallback every way of opening a
// store ends in when it can't use its file.
#include "engine/prefs/prefs_store.h"

#include <map>
#include <utility>
#include <vector>

#include "engine/i18n/tr.h"
#include "engine/log/log.h"
#include "engine/paths/data_dir.h"
#include "engine/prefs/memory_prefs_store.h"

namespace Engine {
namespace {

// Returned by reference so that Prefs() can fill the pointer and SetPrefsStore() can replace it.
std::unique_ptr<PrefsStore>& Current() {
  static std::unique_ptr<PrefsStore> store;
  return store;
}

// Ids rise from 1 and are not handed out again after a removal; the map's order therefore runs
// listeners in the order they were added.
struct ChangeListeners {
  int nextId = 1;
  std::map<int, PrefsChangeListener> byId;
};

ChangeListeners& Listeners() {
  static ChangeListeners listeners;
  return listeners;
}

}  // namespace

std::string_view WriteOutcomeText(WriteOutcome outcome) {
  switch (outcome) {
    case WriteOutcome::Stored: return "stored";
    case WriteOutcome::Waiting: return "locked by another program";
    case WriteOutcome::ReadOnly: return "read-only";
    case WriteOutcome::Full: return "full";
    case WriteOutcome::Failed: return "failing";
  }
  // Reached only by a value that is none of the enumerators.
  return "failing";
}

std::string PrefsStore::WhyRefused(WriteOutcome outcome) const {
  switch (outcome) {
    case WriteOutcome::ReadOnly: return N_("the save file is read-only");
    case WriteOutcome::Full: return N_("the disk is full");
    default: return N_("the save file did not take it");
  }
}

WriteResult PrefsStore::SetText(std::string_view key, std::string_view value) {
  // The lambda owns a copy because a waiting write may run after the caller's `value` is gone; it
  // assigns rather than moves, since it may run again.
  return Update(key, [text = std::string(value)](std::optional<std::string>& stored) { stored = text; });
}

WriteResult PrefsStore::DeleteKey(std::string_view key) {
  return Update(key, [](std::optional<std::string>& stored) { stored.reset(); });
}

int AddPrefsChangeListener(PrefsChangeListener listener) {
  auto& all = Listeners();
  const int id = all.nextId++;
  // An empty listener uses up an id but is not stored, as calling an empty std::function throws;
  // removing that id later does nothing.
  if (listener) all.byId.emplace(id, std::move(listener));
  return id;
}

void RemovePrefsChangeListener(int id) { Listeners().byId.erase(id); }

void ReportPrefsChangedElsewhere(std::string_view key) {
  // A copy: a listener may remove itself or another one while it runs.
  std::vector<std::pair<int, PrefsChangeListener>> snapshot(Listeners().byId.begin(), Listeners().byId.end());
  for (const auto& [id, listener] : snapshot) {
    // Skips a listener removed earlier in this round. With 1, 2 and 3 registered, if 1 removes 2
    // and adds 4, then 1 and 3 run, and 4 waits for the next report.
    if (Listeners().byId.contains(id)) listener(key);
  }
}

std::unique_ptr<PrefsStore> MemoryPrefsFallback(const std::filesystem::path& file, std::string_view why,
                                                std::string forPlayer) {
  Log::Error("Prefs: Open() -> can't use " + file.string() + " (" + std::string(why) +
             "); settings are kept in memory for this run");
  return std::make_unique<MemoryPrefsStore>(std::move(forPlayer));
}

std::filesystem::path DefaultPrefsFile() { return DataDir() / "prefs.sqlite3"; }

// The reference holds only until SetPrefsStore() replaces the store, so call this again rather
// than keep it.
PrefsStore& Prefs() {
  auto& store = Current();
  if (!store) store = OpenPrefsStore(DefaultPrefsFile());
  return *store;
}

// The old store is destroyed here, and an SQLite store with waiting writes then makes its last
// attempt, which can block on the lock.
void SetPrefsStore(std::unique_ptr<PrefsStore> store) { Current() = std::move(store); }

}  // namespace Engine
