// The in-memory key-value store.
#include "engine/prefs/memory_prefs_store.h"

namespace Engine {

std::optional<std::string> MemoryPrefsStore::GetText(std::string_view key) {
  auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  return it->second;
}

WriteResult MemoryPrefsStore::Update(std::string_view key, const Change& change, ChangeKind) {
  auto it = values_.find(key);
  std::optional<std::string> value;
  if (it != values_.end()) value = it->second;
  // Works on a copy, so a change that throws leaves the stored value as it was. It must not add or
  // remove this key itself, because `it` is used again below.
  change(value);
  // No value means the key goes; an empty string is still stored.
  if (!value) {
    if (it != values_.end()) values_.erase(it);
  } else if (it == values_.end()) {
    values_.emplace(std::string(key), std::move(*value));
  } else {
    it->second = std::move(*value);
  }
  return {};
}

}  // namespace Engine
