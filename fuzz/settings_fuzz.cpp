// Fuzz target: the game's settings resources. Every input goes to every
// reader in the table; a new resource adds its row.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>

#include "data/config_manager.h"
#include "data/settings.h"
#include "fuzz/fuzz_check.h"

namespace {

// The "config" resource: every section built, every lookup asked.
void ReadConfig(std::string_view text) {
  ConfigManager manager;
  manager.InitConfigManager(std::optional<std::string_view>(text));
  auto* level = manager.GetSection<ConfigManager::GameLevel>();
  FUZZ_CHECK(level != nullptr);
  FUZZ_CHECK(level->diffInfoList_.size() == ConfigManager::GameLevel::kDiffCount);
  for (const auto& [name, info] : level->levelInfoList_) FUZZ_CHECK(info.name == name);
  for (int diff = -1; diff <= ConfigManager::GameLevel::kDiffCount; ++diff) {
    std::optional<ConfigManager::GameLevel::DiffInfo> diffInfo;
    const bool known = level->TryGetDiffInfo(diff, diffInfo);
    FUZZ_CHECK(known == (diff >= 0 && diff < ConfigManager::GameLevel::kDiffCount));
    FUZZ_CHECK(known == diffInfo.has_value());
    const int stages = known ? static_cast<int>(diffInfo->diffList_.size()) : 0;
    for (int stage = -1; stage <= std::min(stages, 64) + 1; ++stage) {
      std::optional<ConfigManager::GameLevel::LevelInfo> layout;
      const bool found = level->TryGetStageInfo(diff, stage, layout);
      FUZZ_CHECK(found == layout.has_value());
      if (found) FUZZ_CHECK(level->levelInfoList_.contains(*layout->name));
    }
  }
}

// The "settings" resource (or a --settings file), applied over values
// already set: a refused text changes nothing; an accepted one changes only
// keys it holds, so a text without "ads" keeps the marker.
void ReadSettings(std::string_view text) {
  GameSettings settings;
  settings.bannerAdUnitId = "marker";
  const GameSettings before = settings;
  const bool applied = GameSettings::ApplyText(settings, text, "fuzz");
  if (!applied) FUZZ_CHECK(settings == before);
  if (text.find("bannerUnitId") == std::string_view::npos) FUZZ_CHECK(settings.bannerAdUnitId == "marker");
  for (std::string_view key : GameSettings::Keys()) FUZZ_CHECK(settings.Find(key) != nullptr);
}

struct SettingsReader {
  const char* resource;
  void (*read)(std::string_view text);
};

constexpr SettingsReader kReaders[] = {
    {"config", ReadConfig},
    {"settings", ReadSettings},
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzSupport::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  for (const SettingsReader& reader : kReaders) reader.read(text);
  return 0;
}
