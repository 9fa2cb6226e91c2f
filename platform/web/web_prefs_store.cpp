// The store's calls on localStorage, with their error lines.
#include "platform/web/web_prefs_store.h"

#include <emscripten.h>

#include <cstdlib>

#include "engine/log/log.h"
#include "engine/prefs/memory_prefs_store.h"
#include "platform/web/web_js.h"

namespace Platform {

namespace {

// Takes a text the page allocated; empty for none.
std::string Take(char* text) {
  if (!text) return {};
  std::string out(text);
  std::free(text);
  return out;
}

Engine::WriteOutcome CauseOf(std::string_view error) {
  if (error.starts_with("QuotaExceededError")) return Engine::WriteOutcome::Full;
  if (error.starts_with("SecurityError")) return Engine::WriteOutcome::ReadOnly;
  return Engine::WriteOutcome::Failed;
}

WebPrefsStore*& Current() {
  static WebPrefsStore* store = nullptr;
  return store;
}

}  // namespace

std::unique_ptr<Engine::PrefsStore> WebPrefsStore::Open(std::string prefix) {
  if (char* error = gridlock_web_store_probe()) {
    Engine::Log::Error("Prefs: Open() -> can't use the browser's storage (" + Take(error) +
                       "); settings are kept in memory for this visit");
    return std::make_unique<Engine::MemoryPrefsStore>("the browser keeps no data for this page");
  }
  gridlock_web_store_watch(prefix.c_str());
  return std::unique_ptr<Engine::PrefsStore>(new WebPrefsStore(std::move(prefix)));
}

WebPrefsStore::WebPrefsStore(std::string prefix) : prefix_(std::move(prefix)) { Current() = this; }

WebPrefsStore::~WebPrefsStore() {
  if (Current() == this) Current() = nullptr;
}

std::optional<std::string> WebPrefsStore::GetText(std::string_view key) {
  char* error = nullptr;
  char* value = gridlock_web_store_get(Key(key).c_str(), &error);
  if (error) {
    Engine::Log::Error("Prefs: GetText() -> " + std::string(key) + ": " + Take(error));
    return std::nullopt;
  }
  if (!value) return std::nullopt;
  return Take(value);
}

Engine::WriteResult WebPrefsStore::Write(std::string_view key, const std::optional<std::string>& value) {
  char* error = value ? gridlock_web_store_set(Key(key).c_str(), value->c_str(), value->size())
                      : gridlock_web_store_delete(Key(key).c_str());
  if (!error) return {};
  const std::string why = Take(error);
  const Engine::WriteOutcome cause = CauseOf(why);
  Engine::Log::Error("Prefs: Update() -> " + std::string(key) + ": the browser's storage is " +
                     std::string(Engine::WriteOutcomeText(cause)) + " (" + why + "); not saved");
  return {cause};
}

Engine::WriteResult WebPrefsStore::Update(std::string_view key, const Change& change, ChangeKind kind) {
  char* error = nullptr;
  char* text = gridlock_web_store_get(Key(key).c_str(), &error);
  if (error) {
    // Written over a value it could not read, the change would lose that value.
    Engine::Log::Error("Prefs: Update() -> " + std::string(key) + ": " + Take(error) + "; not saved");
    return {Engine::WriteOutcome::Failed};
  }
  std::optional<std::string> before;
  if (text) before = Take(text);
  std::optional<std::string> after = before;
  change(after);
  if (after == before) return {};
  const Engine::WriteResult result = Write(key, after);
  if (result && kind == ChangeKind::Merge) {
    auto& changes = kept_[std::string(key)];
    changes.push_back(change);
    if (changes.size() > kKeptChanges) changes.erase(changes.begin());
  }
  return result;
}

void WebPrefsStore::ChangedElsewhere(std::string_view key) {
  if (key.empty()) {
    // The storage was cleared on purpose: nothing comes back.
    kept_.clear();
    return;
  }
  const auto it = kept_.find(key);
  if (it == kept_.end()) return;
  // Each change runs again once: two tabs that keep undoing each other's
  // writes then stop after one round.
  const std::vector<Change> changes = std::move(it->second);
  kept_.erase(it);
  const std::optional<std::string> before = GetText(key);
  std::optional<std::string> after = before;
  for (const auto& change : changes) change(after);
  if (after == before) return;
  if (Write(key, after)) {
    Engine::Log::Info("Prefs: ChangedElsewhere() -> " + std::string(key) +
                      ": another tab wrote over this tab's save; merged again");
  }
}

}  // namespace Platform

extern "C" {

// A key another tab changed, without the store's prefix.
EMSCRIPTEN_KEEPALIVE void gridlock_web_store_changed(char* key) {
  const std::string changed = Platform::Take(key);
  // Before the game looks: what it reads then holds this tab's saves too.
  if (Platform::WebPrefsStore* store = Platform::Current()) store->ChangedElsewhere(changed);
  Engine::ReportPrefsChangedElsewhere(changed);
}
}
