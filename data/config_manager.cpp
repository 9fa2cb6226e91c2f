// Reading the configuration resource into its sections.
#include "data/config_manager.h"

#include <algorithm>

#include "data/json_util.h"
#include "engine/log/log.h"
#include "engine/resources/text_resource.h"

using GameData::Field;
using GameData::JsonFieldTable;
using GameData::JsonValue;
using GameData::ParseJson;
using GameData::TextForm;

// Loads the configuration text once and serves it as typed sections. The first call creates the
// manager, parses the text into a JSON object and lets GameLevel read the layouts and then the
// difficulties; Register files the section under its type, where GetSection finds it. A stage
// lookup goes from difficulty and stage number to a layout name, and from that name to the layout.
// Broken entries are logged and then skipped or left at their defaults, so loading carries on past
// them.
ConfigManager* ConfigManager::gs_oInstance() {
  if (s_oInstance) return s_oInstance.get();
  if (!bInit) {
    // Set before the creation, so a creation that throws is not tried again and later calls return
    // null.
    bInit = true;
    s_oInstance = std::make_unique<ConfigManager>();
    s_oInstance->InitConfigManager();
  }
  return s_oInstance.get();
}

void ConfigManager::InitConfigManager() {
  auto text = Engine::LoadTextResource("config");  // logs a missing resource itself
  // The view only borrows the characters; `text` stays alive until the call returns.
  InitConfigManager(text ? std::optional<std::string_view>(*text) : std::nullopt);
}

void ConfigManager::InitConfigManager(std::optional<std::string_view> configText) {
  // Starting from an empty object means the member is an object even when the parse fails.
  jsonConfigData_ = JsonValue::object();
  bool usable = false;
  if (configText) {
    GameData::JsonFault fault = GameData::JsonFault::NotJson;
    auto parsed = ParseJson(*configText, &fault);
    if (parsed && parsed->is_object()) {
      jsonConfigData_ = std::move(*parsed);
      usable = true;
    } else if (!parsed && fault == GameData::JsonFault::TooDeep) {
      // Only too deep a nesting gets its own message. Text that does not parse and valid JSON of
      // another kind, such as [1], share the one below.
      Engine::Log::Error("ConfigManager: InitConfigManager() -> config is " +
                         GameData::JsonFaultText(fault) + ".");
    } else {
      Engine::Log::Error("ConfigManager: InitConfigManager() -> config is not a JSON object.");
    }
  }
  // A file already reported as missing or broken is not reported again
  // member by member: its sections just stay empty.
  auto gameLevel = std::make_unique<GameLevel>();
  // The default JsonValue is not an object, and that is how the section's readers know to stay
  // quiet. Passing the empty object held in jsonConfigData_ instead would log every member as
  // absent.
  gameLevel->Init(usable ? jsonConfigData_ : JsonValue());
  Register(typeid(GameLevel), std::move(gameLevel));
}

void ConfigManager::Register(std::type_index type, std::unique_ptr<Container> section) {
  // With the type already present, try_emplace leaves the map as it is and the new section is
  // destroyed on return. A second InitConfigManager on one manager thus replaces jsonConfigData_
  // but keeps the first GameLevel.
  s_dicData.try_emplace(type, std::move(section));
}

const JsonFieldTable<ConfigManager::GameLevel::LevelInfo>&
ConfigManager::GameLevel::LevelInfo::JsonFields() {
  // Built on the first call and then shared; the returned reference stays valid because the table
  // is static.
  static const JsonFieldTable<LevelInfo> fields = {
      Field("name", &LevelInfo::name),           Field("column", &LevelInfo::column),
      Field("row", &LevelInfo::row),             Field("imageWidth", &LevelInfo::imageWidth),
      Field("widthGap", &LevelInfo::widthGap),   Field("heightGap", &LevelInfo::heightGap),
  };
  return fields;
}

void ConfigManager::GameLevel::Init(const JsonValue& configData) {
  InitLevelInfo(configData);
  // Stage names are not checked against the layouts here; an unknown one shows up only when
  // TryGetStageInfo looks for it.
  InitDiffInfo(configData);
}

void ConfigManager::GameLevel::InitLevelInfo(const JsonValue& configData) {
  if (!configData.is_object()) return;
  const JsonValue* levels = nullptr;
  if (!JsonDataExtension::TryGetValue(configData, "level", levels) || !levels->is_array()) {
    Engine::Log::Error("ConfigManager: InitLevelInfo() -> config has no \"level\" array.");
    return;
  }
  for (const auto& element : *levels) {
    LevelInfo info;
    JsonUtil::JsonToObject(element, info);
    if (!info.name) {
      Engine::Log::Error("ConfigManager: InitLevelInfo() -> a layout without a name is dropped.");
      continue;
    }
    // The first layout of a name wins, and the later one is logged and dropped.
    if (levelInfoList_.contains(*info.name)) {
      Engine::Log::Error("duplicate key " + *info.name);
      continue;
    }
    // The key is copied out first because the next call moves from `info`, name included.
    std::string key = *info.name;
    levelInfoList_.emplace(std::move(key), std::move(info));
  }
}

void ConfigManager::GameLevel::InitDiffInfo(const JsonValue& configData) {
  // One entry is pushed per turn, even for an absent or broken difficulty, so the index in
  // diffInfoList_ always equals diffLevel.
  for (int i = 0; i < kDiffCount; ++i) {
    DiffInfo info;
    info.diffLevel = i;
    const std::string key = "diff_" + std::to_string(i);
    const JsonValue* diff = nullptr;
    if (!configData.is_object()) {
      // Reported by the manager already.
    } else if (!JsonDataExtension::TryGetValue(configData, key, diff) || !diff->is_object()) {
      Engine::Log::Error("ConfigManager: InitDiffInfo() -> config has no \"" + key +
                         "\" object.");
    } else {
      const JsonValue* stages = nullptr;
      if (!JsonDataExtension::TryGetValue(*diff, "stage", stages) || !stages->is_array()) {
        Engine::Log::Error("ConfigManager: InitDiffInfo() -> \"" + key +
                           "\" has no \"stage\" array.");
      } else {
        // A null stage keeps its place, so later stages keep their numbers.
        for (const auto& stage : *stages) info.diffList_.push_back(TextForm(stage).value_or(""));
      }
      // The times are read even when the stage array is absent, so an entry can have times and no
      // stages.
      JsonUtil::GetInt(*diff, "startTime", info.startTime);
      JsonUtil::GetInt(*diff, "addTime", info.addTime);
    }
    diffInfoList_.push_back(std::move(info));
  }
}

bool ConfigManager::GameLevel::TryGetDiffInfo(int diffLevel,
                                              std::optional<DiffInfo>& result) const {
  // The negative test has to come before the cast to size_t used for indexing below.
  if (diffLevel < 0 || diffLevel >= static_cast<int>(diffInfoList_.size())) {
    Engine::Log::Error("invalid diffLevel" + std::to_string(diffLevel));
    result.reset();
    return false;
  }
  // The caller gets a copy, so changing it leaves the section as it was.
  result = diffInfoList_[static_cast<std::size_t>(diffLevel)];
  return true;
}

bool ConfigManager::GameLevel::TryGetStageInfo(int diffLevel, int stage,
                                               std::optional<LevelInfo>& result) const {
  result.reset();
  std::optional<DiffInfo> diff;
  if (!TryGetDiffInfo(diffLevel, diff)) return false;
  const auto& stages = diff->diffList_;
  // This must come before the clamp: with no stages the upper bound would be -1, below the lower
  // bound 0, which std::clamp does not allow.
  if (stages.empty()) {
    Engine::Log::Error("ConfigManager: TryGetStageInfo() -> diffLevel" +
                       std::to_string(diffLevel) + " has no stages.");
    return false;
  }
  // Stage 0 or below is the first stage, one past the end the last.
  long index = std::clamp(static_cast<long>(stage) - 1, 0L, static_cast<long>(stages.size()) - 1);
  // With 5 stages, stage 0 gives index 0, stage 3 gives 2 and stage 9 gives 4.
  auto it = levelInfoList_.find(stages[static_cast<std::size_t>(index)]);
  if (it == levelInfoList_.end()) return false;
  result = it->second;
  return true;
}
