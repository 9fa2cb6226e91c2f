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

// How deep objects and arrays may nest in a text the program takes in (level
// files, the configuration, stored values, settings). The game's own texts
// nest three levels at most; a limit far above that still keeps every tree
// shallow enough for the library's recursive copy, compare and write.
inline constexpr int kMaxJsonDepth = 128;

// Why a text was refused.
enum class JsonFault { NotJson, TooDeep };

// The fault as the end of a log line: "not JSON", "nested deeper than 128
// levels".
std::string JsonFaultText(JsonFault fault, int maxDepth = kMaxJsonDepth);

// Whether no object or array in `text` nests deeper than `maxDepth` (a
// scalar is depth 0, [] is 1). A linear scan that stops at the first level
// too many, so a huge run of '[' costs nothing; it doesn't check the rest of
// the syntax.
bool JsonNestingWithin(std::string_view text, int maxDepth = kMaxJsonDepth);

// Parses `text`. A number written with '.', 'e' or 'E' becomes a double;
// any other number a 32-bit integer when it fits, else a 64-bit one (and a
// double beyond that). None, without a log line, when the text is not JSON
// or nests deeper than `maxDepth`; `fault` (when given) says which.
std::optional<JsonValue> ParseJson(std::string_view text, JsonFault* fault = nullptr,
                                   int maxDepth = kMaxJsonDepth);

JsonKind KindOf(const JsonValue& value);

// A string's characters, an integer's decimal digits, a double's shortest
// decimal text, "True" or "False"; an object or array is its compact JSON,
// written without recursion so no depth of tree can exhaust the stack.
// None for null.
std::optional<std::string> TextForm(const JsonValue& value);

// The shortest text that reads back to the same double: fixed notation when
// the decimal exponent is -5 to 14 ("1", "0.5", "100000", "0.00001"), else
// scientific ("1E+15", "1E-06"), so a whole number up to 15 digits reads
// back into an integer field.
std::string DoubleText(double value);
std::string FloatText(float value);

// A double as the record JSON form writes it: always a JSON double, so 1 is
// "1.0". A value JSON can't hold (infinity, NaN) is written null.
std::string DoubleJson(double value);
std::string FloatJson(float value);

// A JSON string literal, UTF-8 kept; invalid bytes become U+FFFD.
std::string StringJson(std::string_view text);

}  // namespace GameData
