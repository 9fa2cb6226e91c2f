// Typed sections of the "config" resource, read on first access.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "data/json_field.h"
#include "data/json_value.h"

class ConfigManager {
 public:
  class Container {
   public:
    virtual ~Container() = default;
    virtual void Init(const GameData::JsonValue& configData) = 0;
  };

  class GameLevel;

  // The one manager, built (and the resource read) on the first call. Its
  // creation is tried once.
  static ConfigManager* gs_oInstance();

  // The section of class T of the one manager, or none.
  template <class T>
  static T* Get() {
    ConfigManager* manager = gs_oInstance();
    return manager != nullptr ? manager->GetSection<T>() : nullptr;
  }

  // Reads the "config" resource and builds every section from it.
  void InitConfigManager();
  // The same from the given text; a missing or broken file is reported once
  // and gives empty sections.
  void InitConfigManager(std::optional<std::string_view> configText);

  template <class T>
  T* GetSection() {
    auto it = s_dicData.find(typeid(T));
    return it != s_dicData.end() ? static_cast<T*>(it->second.get()) : nullptr;
  }

 private:
  // The first section of a class stays; a later one is dropped.
  void Register(std::type_index type, std::unique_ptr<Container> section);

  static inline std::unique_ptr<ConfigManager> s_oInstance;
  static inline bool bInit = false;

  std::map<std::type_index, std::unique_ptr<Container>> s_dicData;
  GameData::JsonValue jsonConfigData_ = GameData::JsonValue::object();
};

class ConfigManager::GameLevel : public ConfigManager::Container {
 public:
  static constexpr int kDiffCount = 3;

  struct LevelInfo {
    std::optional<std::string> name;
    int column = 0;
    int row = 0;
    int imageWidth = 0;
    int widthGap = 0;
    int heightGap = 0;
    static const GameData::JsonFieldTable<LevelInfo>& JsonFields();
  };

  struct DiffInfo {
    int diffLevel = 0;
    std::vector<std::string> diffList_;  // layout names, stage 1 first
    int startTime = 0;
    int addTime = 0;
  };

  std::map<std::string, LevelInfo, std::less<>> levelInfoList_;
  std::vector<DiffInfo> diffInfoList_;

  void Init(const GameData::JsonValue& configData) override;

  // Entry `diffLevel` (0 to 2); else "invalid diffLevel<n>" and none.
  bool TryGetDiffInfo(int diffLevel, std::optional<DiffInfo>& result) const;
  // The layout of stage `stage` (from 1, clamped to the stage list) of a
  // difficulty. False with none for an unknown layout name, a difficulty
  // out of range or without stages (the last two with an error line).
  bool TryGetStageInfo(int diffLevel, int stage, std::optional<LevelInfo>& result) const;

 private:
  void InitLevelInfo(const GameData::JsonValue& configData);
  void InitDiffInfo(const GameData::JsonValue& configData);
};
