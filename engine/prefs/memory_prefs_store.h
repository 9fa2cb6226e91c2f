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
  bool HasKey(std::string_view key) override;
  std::optional<std::string> GetText(std::string_view key) override;
  bool SetText(std::string_view key, std::string_view value) override;
  bool DeleteKey(std::string_view key) override;

 private:
  std::map<std::string, std::string, std::less<>> values_;
};

// The store OpenPrefsStore() gives when `file` can't be used: an in-memory
// one, after one error line naming the file and `why`.
std::unique_ptr<PrefsStore> MemoryPrefsFallback(const std::filesystem::path& file, std::string_view why);

}  // namespace Engine
