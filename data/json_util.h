// Typed getters for one member of a JSON object, and the mapping between
// JSON and the public fields of a record.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "data/json_data_extension.h"
#include "data/json_field.h"
#include "data/json_value.h"
#include "engine/log/log.h"

class JsonUtil {
 public:
  // Each is true, with `value` set, only when `key` is a member of the
  // object of the right kind; otherwise `value` is left as it was.
  static bool GetInt(const GameData::JsonValue& jsonData, std::string_view key,
                     std::int32_t& value);
  // A 32-bit or a 64-bit integer.
  static bool GetLong(const GameData::JsonValue& jsonData, std::string_view key,
                      std::int64_t& value);
  // A double only: 5 is an integer and doesn't count, 5.0 does.
  static bool GetDouble(const GameData::JsonValue& jsonData, std::string_view key, double& value);
  static bool GetString(const GameData::JsonValue& jsonData, std::string_view key,
                        std::string& value);
  static bool GetObject(const GameData::JsonValue& jsonData, std::string_view key,
                        GameData::JsonValue& value);

  // Fills every public field of `obj` from the member of the same name.
  // With no JSON (null pointer, none) every field keeps its value.
  template <GameData::JsonRecord T>
  static void JsonToObject(const GameData::JsonValue* oJson, T& obj) {
    for (const auto& field : T::JsonFields()) SetField(field.name, oJson, obj);
  }
  template <GameData::JsonRecord T>
  static void JsonToObject(const std::optional<GameData::JsonValue>& oJson, T& obj) {
    JsonToObject(oJson ? &*oJson : nullptr, obj);
  }
  template <GameData::JsonRecord T>
  static void JsonToObject(const GameData::JsonValue& oJson, T& obj) {
    JsonToObject(&oJson, obj);
  }
  // Text that is not JSON, or nests too deep, leaves every field as it was,
  // with one error.
  template <GameData::JsonRecord T>
  static void JsonToObject(T& obj, std::string_view jsonString) {
    GameData::JsonFault fault = GameData::JsonFault::NotJson;
    auto parsed = GameData::ParseJson(jsonString, &fault);
    if (!parsed) {
      Engine::Log::Error(fault == GameData::JsonFault::TooDeep
                             ? "JsonUtil: JsonToObject() -> the text is " +
                                   GameData::JsonFaultText(fault) + "."
                             : std::string("JsonUtil: JsonToObject() -> the text is not JSON."));
      return;
    }
    JsonToObject(&*parsed, obj);
  }

  // The field `_strFieldName` of `obj` from the member of that name, when
  // there is one and it converts; an empty (null) value gives its zero value.
  template <GameData::JsonRecord T>
  static void SetField(std::string_view _strFieldName, const GameData::JsonValue* _oJson, T& obj) {
    const GameData::JsonField<T>* field = nullptr;
    for (const auto& candidate : T::JsonFields()) {
      if (candidate.name == _strFieldName) field = &candidate;
    }
    if (field == nullptr) {
      Engine::Log::Error("JsonUtil: SetField() -> no field " + std::string(_strFieldName));
      return;
    }
    if (_oJson == nullptr) return;
    GameData::JsonFieldValue value;
    if (JsonDataExtension::TryGetValue(*_oJson, _strFieldName, *field, value)) {
      field->set(obj, std::move(value));
    }
  }

  // The record JSON form: {"a":3,"b":1.0,"c":true}, fields in declaration
  // order, no whitespace.
  template <GameData::JsonRecord T>
  static std::string ObjectToJson(const T& obj) {
    std::string out;
    GameData::JsonFieldDetail::AppendRecord(out, obj);
    return out;
  }

  // The recursive mapping: nested records and arrays of records are built
  // afresh from their members. False when `root` is not an object.
  template <GameData::JsonRecord T>
  static bool Load(T& obj, const GameData::JsonValue& root) {
    return GameData::JsonFieldDetail::LoadRecord(obj, root);
  }
};
