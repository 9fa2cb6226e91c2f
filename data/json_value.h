// The JSON value the data layer reads and writes: nlohmann/json trees with
// the game's number kinds (32-bit, 64-bit, double) and text forms.
#pragma once

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <string_view>

namespace GameData {

using JsonValue = nlohmann::json;

enum class JsonKind { Null, Object, Array, String, Int, Long, Double, Boolean };

// Parses `text`. A number written with '.', 'e' or 'E' becomes a double;
// any other number a 32-bit integer when it fits, else a 64-bit one (and a
// double beyond that). None, without a log line, when the text is not JSON.
std::optional<JsonValue> ParseJson(std::string_view text);

JsonKind KindOf(const JsonValue& value);

// A string's characters, an integer's decimal digits, a double's shortest
// decimal text, "True" or "False"; an object or array is its compact JSON.
// None for null.
std::optional<std::string> TextForm(const JsonValue& value);

// The shortest text that reads back to the same double ("1", "0.5", "1E+20").
std::string DoubleText(double value);
std::string FloatText(float value);

// A double as the record JSON form writes it: always a JSON double, so 1 is
// "1.0". A value JSON can't hold (infinity, NaN) is written null.
std::string DoubleJson(double value);
std::string FloatJson(float value);

// A JSON string literal, UTF-8 kept; invalid bytes become U+FFFD.
std::string StringJson(std::string_view text);

}  // namespace GameData
