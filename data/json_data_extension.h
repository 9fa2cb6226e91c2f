// Key lookups on a JSON object and the conversion of one member to the type
// of a record field, the step every mapping rests on.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/json_field.h"
#include "data/json_value.h"

class JsonDataExtension {
 public:
  // The member `_strKey` of `_oData` (pointing into it), or none and false.
  static bool TryGetValue(const GameData::JsonValue& _oData, std::string_view _strKey,
                          const GameData::JsonValue*& _oOutData);
  // As above with the member's text form (none for null).
  static bool TryGetValue(const GameData::JsonValue& _oData, std::string_view _strKey,
                          std::optional<std::string>& _strData);
  // The member converted to a field of type `info`. False, the value left
  // empty, when the key is absent (silently) or the member does not fit the
  // field (with the failed-cast error). True with an empty value for null,
  // with the null warning.
  static bool TryGetValue(const GameData::JsonValue& _oData, std::string_view _strKey,
                          GameData::JsonFieldType info, GameData::JsonFieldValue& _outData);
  template <class R>
  static bool TryGetValue(const GameData::JsonValue& _oData, std::string_view _strKey,
                          const GameData::JsonField<R>& info, GameData::JsonFieldValue& _outData) {
    return TryGetValue(_oData, _strKey, info.type, _outData);
  }

  // Every element of a JSON array through its text form, as T (bool,
  // double, int32, int64 or text). None with one error line when `_oData`
  // is not an array or an element doesn't convert.
  template <class T>
  static std::optional<std::vector<T>> ToArray(const GameData::JsonValue& _oData);

  static bool ContainsKey(const GameData::JsonValue& _oData, std::string_view key);
};

extern template std::optional<std::vector<bool>> JsonDataExtension::ToArray<bool>(
    const GameData::JsonValue&);
extern template std::optional<std::vector<double>> JsonDataExtension::ToArray<double>(
    const GameData::JsonValue&);
extern template std::optional<std::vector<std::int32_t>> JsonDataExtension::ToArray<std::int32_t>(
    const GameData::JsonValue&);
extern template std::optional<std::vector<std::int64_t>> JsonDataExtension::ToArray<std::int64_t>(
    const GameData::JsonValue&);
extern template std::optional<std::vector<std::string>> JsonDataExtension::ToArray<std::string>(
    const GameData::JsonValue&);
