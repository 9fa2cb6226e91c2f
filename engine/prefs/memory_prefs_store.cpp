// The in-memory key-value store.
#include "engine/prefs/memory_prefs_store.h"

namespace Engine {

// Keeps the values in one ordered map that all the calls look up by key; none of them reports a
// failure.
bool MemoryPrefsStore::HasKey(std::string_view key) { return values_.find(key) != values_.end(); }

std::optional<std::string> MemoryPrefsStore::GetText(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

bool MemoryPrefsStore::SetText(std::string_view key, std::string_view value) {
  auto it = values_.find(key);
  if (it == values_.end()) {
    // The map's transparent comparator lets the find above take the view as it is, so a key string
    // is built only for a new key.
    values_.emplace(std::string(key), std::string(value));
  } else {
    it->second.assign(value);
  }
  return true;
}

bool MemoryPrefsStore::DeleteKey(std::string_view key) {
  auto it = values_.find(key);
  if (it != values_.end()) values_.erase(it);
  return true;
}

}  // namespace Engine
