// Parsing with the game's number kinds, and the text forms of values.
#include "data/json_value.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

namespace GameData {
namespace {

// nlohmann keeps a non-negative integer as unsigned; the game's reader has
// signed kinds only, so every integer is brought to int64 (or double when
// it is too large even for that). Iterative: a deep document can't blow the
// stack.
void NormaliseNumbers(JsonValue& root) {
  std::vector<JsonValue*> pending{&root};
  while (!pending.empty()) {
    JsonValue* node = pending.back();
    pending.pop_back();
    if (node->is_structured()) {
      for (auto& child : *node) pending.push_back(&child);
    } else if (node->is_number_unsigned()) {
      auto value = node->get<std::uint64_t>();
      if (value <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        *node = static_cast<std::int64_t>(value);
      } else {
        *node = static_cast<double>(value);
      }
    }
  }
}

std::string UpperExponent(std::string text) {
  for (char& c : text) {
    if (c == 'e') c = 'E';
  }
  return text;
}

template <class F>
std::string ShortestText(F value) {
  char buffer[64];
  auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
  return UpperExponent(std::string(buffer, result.ptr));
}

std::string AsJsonDouble(std::string text) {
  if (text.find_first_of(".E") == std::string::npos) text += ".0";
  return text;
}

}  // namespace

std::optional<JsonValue> ParseJson(std::string_view text) {
  try {
    JsonValue value = JsonValue::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded()) return std::nullopt;
    NormaliseNumbers(value);
    return value;
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

JsonKind KindOf(const JsonValue& value) {
  using T = JsonValue::value_t;
  switch (value.type()) {
    case T::object:
      return JsonKind::Object;
    case T::array:
      return JsonKind::Array;
    case T::string:
      return JsonKind::String;
    case T::boolean:
      return JsonKind::Boolean;
    case T::number_float:
      return JsonKind::Double;
    case T::number_integer: {
      auto n = value.get<std::int64_t>();
      bool fits = n >= std::numeric_limits<std::int32_t>::min() &&
                  n <= std::numeric_limits<std::int32_t>::max();
      return fits ? JsonKind::Int : JsonKind::Long;
    }
    case T::number_unsigned: {
      auto n = value.get<std::uint64_t>();
      if (n <= static_cast<std::uint64_t>(std::numeric_limits<std::int32_t>::max())) {
        return JsonKind::Int;
      }
      if (n <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
        return JsonKind::Long;
      }
      return JsonKind::Double;
    }
    case T::null:
    case T::binary:
    case T::discarded:
      return JsonKind::Null;
  }
  return JsonKind::Null;
}

std::optional<std::string> TextForm(const JsonValue& value) {
  switch (KindOf(value)) {
    case JsonKind::Null:
      return std::nullopt;
    case JsonKind::String:
      return value.get<std::string>();
    case JsonKind::Boolean:
      return value.get<bool>() ? "True" : "False";
    case JsonKind::Int:
    case JsonKind::Long:
      if (value.is_number_unsigned()) return std::to_string(value.get<std::uint64_t>());
      return std::to_string(value.get<std::int64_t>());
    case JsonKind::Double:
      return DoubleText(value.get<double>());
    case JsonKind::Object:
    case JsonKind::Array:
      return value.dump(-1, ' ', false, JsonValue::error_handler_t::replace);
  }
  return std::nullopt;
}

std::string DoubleText(double value) { return ShortestText(value); }
std::string FloatText(float value) { return ShortestText(value); }

std::string DoubleJson(double value) {
  if (!std::isfinite(value)) return "null";
  return AsJsonDouble(DoubleText(value));
}

std::string FloatJson(float value) {
  if (!std::isfinite(value)) return "null";
  return AsJsonDouble(FloatText(value));
}

std::string StringJson(std::string_view text) {
  return JsonValue(std::string(text)).dump(-1, ' ', false, JsonValue::error_handler_t::replace);
}

}  // namespace GameData
