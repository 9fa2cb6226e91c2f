// A key-value store that lives as long as the process: tests, headless runs
// and the fallback when the database file can't be used.
#pragma once

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

#include "engine/prefs/prefs_store.h"

namespace Engine {

class MemoryPrefsStore : public PrefsStore {
 public:
  // `whyNotKept`: empty for a store meant to live in memory (tests, a
  // headless run); the reason a player reads when it stands in for a file.
  explicit MemoryPrefsStore(std::string whyNotKept = {}) : whyNotKept_(std::move(whyNotKept)) {}
  std::optional<std::string> GetText(std::string_view key) override;
  WriteResult Update(std::string_view key, const Change& change, ChangeKind kind = ChangeKind::Overwrite) override;
  std::string WhyNotKept() const override { return whyNotKept_; }

 private:
  std::map<std::string, std::string, std::less<>> values_;
  std::string whyNotKept_;
};

// The store OpenPrefsStore() gives when `file` can't be used: an in-memory
// one, after one error line naming the file and `why`; `forPlayer` is its
// WhyNotKept().
std::unique_ptr<PrefsStore> MemoryPrefsFallback(const std::filesystem::path& file, std::string_view why,
                                                std::string forPlayer);

}  // namespace Engine
