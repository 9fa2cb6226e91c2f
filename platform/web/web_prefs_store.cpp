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

bool Failed(const char* operation, std::string_view key, char* error) {
  if (!error) return false;
  Engine::Log::Error("Prefs: " + std::string(operation) + "() -> " + std::string(key) + ": " + Take(error));
  return true;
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

bool WebPrefsStore::HasKey(std::string_view key) { return GetText(key).has_value(); }

std::optional<std::string> WebPrefsStore::GetText(std::string_view key) {
  char* error = nullptr;
  char* value = gridlock_web_store_get(Key(key).c_str(), &error);
  if (Failed("GetText", key, error)) return std::nullopt;
  if (!value) return std::nullopt;
  return Take(value);
}

bool WebPrefsStore::SetText(std::string_view key, std::string_view value) {
  const std::string text(value);
  return !Failed("SetText", key, gridlock_web_store_set(Key(key).c_str(), text.c_str(), text.size()));
}

bool WebPrefsStore::DeleteKey(std::string_view key) {
  return !Failed("DeleteKey", key, gridlock_web_store_delete(Key(key).c_str()));
}

}  // namespace Platform

extern "C" {

// A key another tab changed, without the store's prefix.
EMSCRIPTEN_KEEPALIVE void gridlock_web_store_changed(char* key) {
  Engine::ReportPrefsChangedElsewhere(Platform::Take(key));
}
}
