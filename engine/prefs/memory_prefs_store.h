// A key-value store that lives as long as the process: tests, headless runs
// and the fallback when the database file can't be used.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/prefs/prefs_store.h"

namespace Engine {

class MemoryPrefsStore : public PrefsStore {
 public:
  std::optional<std::string> GetText(std::string_view key) override;
  WriteResult Update(std::string_view key, const Change& change, ChangeKind kind = ChangeKind::Overwrite) override;

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

// The store OpenPrefsStore() gives when `file` can't be used: an in-memory
// one, after one error line naming the file and `why`.
std::unique_ptr<PrefsStore> MemoryPrefsFallback(const std::filesystem::path& file, std::string_view why);

}  // namespace Engine
