// The field-typed conversion of JSON members, with its two log lines.
#include "data/json_data_extension.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

#include "engine/log/log.h"
#include "engine/numbers/number_text.h"

using GameData::JsonFieldType;
using GameData::JsonFieldValue;
using GameData::JsonKind;
using GameData::JsonValue;
using GameData::KindOf;
using GameData::TextForm;
namespace JsonFieldDetail = GameData::JsonFieldDetail;

namespace {

// Converts JSON members to the types that fields ask for, by way of text: TextForm gives a value's
// text and ConvertText parses it as the wanted type. Arrays run the same conversion on each
// element. The result is a JsonFieldValue, where monostate stands for no value, and TryGetValue
// can return true with monostate, so a caller has to look at both. The functions at the end go the
// other way and write arrays as JSON text.
constexpr std::string_view kFailedCast = "JsonUtil: TryGetValue() -> 잘못된 캐스팅.";

std::string_view TrimBlanks(std::string_view text) {
  constexpr std::string_view kBlanks = " \t\n\r\f\v";
  auto first = text.find_first_not_of(kBlanks);
  // Text of blanks alone becomes an empty view, which ParseNumber refuses.
  if (first == std::string_view::npos) return {};
  auto last = text.find_last_not_of(kBlanks);
  return text.substr(first, last - first + 1);
}

// A decimal number that must use up the whole (trimmed) text.
template <class N>
bool ParseNumber(std::string_view text, N& out) {
  text = TrimBlanks(text);
  // std::from_chars takes no leading plus, so one is removed and "+5" reads as 5. "+-5" keeps its
  // plus and fails; without the second test it would read as -5. A lone "+" is kept too and fails
  // as an integer.
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  if (text.empty()) return false;
  if constexpr (std::is_floating_point_v<N>) {
    return Engine::ParseFiniteNumber(text, out);
  } else {
    const char* end = text.data() + text.size();
    const std::from_chars_result result = std::from_chars(text.data(), end, out, 10);
    // The error code catches values out of range for N, and the end test catches leftovers: "12a"
    // and "1.5" are no integers.
    return result.ec == std::errc() && result.ptr == end;
  }
}

template <class I>
bool ParseInteger(std::string_view text, JsonFieldValue& out) {
  // Parsing in the narrow type makes the range check fit the field: "300" fails for an 8-bit
  // integer instead of wrapping. Only then is the value widened, since every integer width is
  // carried as 64 bits.
  I value{};
  if (!ParseNumber(text, value)) return false;
  out = static_cast<std::int64_t>(value);
  return true;
}

// Only `text` is folded to lower case, and only its ASCII letters, so `word` must be given in
// lower case.
bool EqualsNoCase(std::string_view text, std::string_view word) {
  if (text.size() != word.size()) return false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != word[i]) return false;
  }
  return true;
}

// The array type a first element picks, or Other when it picks none.
JsonFieldType ArrayTypeOf(JsonKind first) {
  switch (first) {
    case JsonKind::Boolean:
      return JsonFieldType::BoolArray;
    case JsonKind::Double:
      return JsonFieldType::DoubleArray;
    case JsonKind::Int:
      return JsonFieldType::IntArray;
    case JsonKind::Long:
      return JsonFieldType::LongArray;
    case JsonKind::String:
      return JsonFieldType::TextArray;
    default:
      return JsonFieldType::Other;
  }
}

// All or nothing: one element without a text form, or whose text does not parse as T, discards the
// whole array. An empty array gives an empty vector, not none.
template <class T>
std::optional<std::vector<T>> ConvertArray(const JsonValue& array) {
  if (!array.is_array()) return std::nullopt;
  std::vector<T> items;
  items.reserve(array.size());
  for (const auto& element : array) {
    auto text = TextForm(element);
    JsonFieldValue converted;
    if (!text ||
        !JsonFieldDetail::ConvertText(*text, JsonFieldDetail::ElementTypeOf<T>(), converted)) {
      return std::nullopt;
    }
    items.push_back(JsonFieldDetail::ElementFrom<T>(std::move(converted)));
  }
  return items;
}

bool ConvertArrayMember(const JsonValue& array, JsonFieldType type, JsonFieldValue& out) {
  // Collecting the result here first leaves `out` untouched when the conversion fails or `type` is
  // no array type.
  std::optional<JsonFieldValue> converted;
  switch (type) {
    case JsonFieldType::BoolArray:
      if (auto items = ConvertArray<bool>(array)) converted = std::move(*items);
      break;
    case JsonFieldType::DoubleArray:
      if (auto items = ConvertArray<double>(array)) converted = std::move(*items);
      break;
    case JsonFieldType::IntArray:
      if (auto items = ConvertArray<std::int32_t>(array)) converted = std::move(*items);
      break;
    case JsonFieldType::LongArray:
      if (auto items = ConvertArray<std::int64_t>(array)) converted = std::move(*items);
      break;
    case JsonFieldType::TextArray:
      if (auto items = ConvertArray<std::string>(array)) converted = std::move(*items);
      break;
    default:
      break;
  }
  if (!converted) return false;
  out = std::move(*converted);
  return true;
}

}  // namespace

namespace GameData::JsonFieldDetail {

// Text is taken as it stands, blanks included, while numbers and booleans are trimmed first. Array
// types are refused here, because arrays are converted element by element elsewhere.
bool ConvertText(std::string_view text, JsonFieldType type, JsonFieldValue& out) {
  switch (type) {
    case JsonFieldType::Text:
      out = std::string(text);
      return true;
    case JsonFieldType::Int8:
      return ParseInteger<std::int8_t>(text, out);
    case JsonFieldType::Int16:
      return ParseInteger<std::int16_t>(text, out);
    case JsonFieldType::Int32:
      return ParseInteger<std::int32_t>(text, out);
    case JsonFieldType::Int64:
      return ParseInteger<std::int64_t>(text, out);
    case JsonFieldType::Float: {
      float value = 0;
      if (!ParseNumber(text, value)) return false;
      out = value;
      return true;
    }
    case JsonFieldType::Double: {
      double value = 0;
      if (!ParseNumber(text, value)) return false;
      out = value;
      return true;
    }
    case JsonFieldType::Bool: {
      // " TRUE " is accepted, while "1" and "yes" are refused.
      auto word = TrimBlanks(text);
      if (EqualsNoCase(word, "true")) {
        out = true;
        return true;
      }
      if (EqualsNoCase(word, "false")) {
        out = false;
        return true;
      }
      return false;
    }
    default:
      return false;
  }
}

void LogFailedCast() { Engine::Log::Error(kFailedCast); }

void LogNullValue(std::string_view key) {
  Engine::Log::Warning("JsonUtil: TryGetValue() -> Dictionary Value is Null. Key is: " +
                       std::string(key));
}

}  // namespace GameData::JsonFieldDetail

bool JsonDataExtension::TryGetValue(const JsonValue& _oData, std::string_view _strKey,
                                    const JsonValue*& _oOutData) {
  _oOutData = nullptr;
  if (!_oData.is_object()) return false;
  auto it = _oData.find(_strKey);
  if (it == _oData.end()) return false;
  // Points at the element inside `_oData`, not at a copy, so it is good only while that value
  // lives and keeps the member.
  _oOutData = &*it;
  return true;
}

bool JsonDataExtension::TryGetValue(const JsonValue& _oData, std::string_view _strKey,
                                    std::optional<std::string>& _strData) {
  _strData.reset();
  const JsonValue* member = nullptr;
  if (!TryGetValue(_oData, _strKey, member)) return false;
  // The return value tells only that the key exists; a member without a text form gives true and
  // an empty `_strData`.
  _strData = TextForm(*member);
  return true;
}

bool JsonDataExtension::TryGetValue(const JsonValue& _oData, std::string_view _strKey,
                                    JsonFieldType info, JsonFieldValue& _outData) {
  _outData = std::monostate{};
  const JsonValue* member = nullptr;
  if (!TryGetValue(_oData, _strKey, member)) return false;
  if (member->is_null()) {
    JsonFieldDetail::LogNullValue(_strKey);
    // True with monostate means that the key is there but holds no value, which differs from an
    // absent key.
    return true;
  }
  if (member->is_array()) {
    // Without a first element there is nothing to pick the array type from. This counts as not
    // found and logs nothing.
    if (member->empty()) return false;
    // One null anywhere makes the whole member count as null: [1,null,3] gives true with no value,
    // whatever type the field has.
    for (const auto& element : *member) {
      if (element.is_null()) {
        JsonFieldDetail::LogNullValue(_strKey);
        return true;
      }
    }
    JsonFieldType arrayType = ArrayTypeOf(KindOf(member->front()));
    // A first element that picks no array type gives true with no value and no log line, unlike a
    // type that does not match.
    if (arrayType == JsonFieldType::Other) return true;
    // A long[] whose first value fits 32 bits is written [1,5000000000];
    // picking int from that first element alone would never read it back.
    if (arrayType == JsonFieldType::IntArray && info == JsonFieldType::LongArray) {
      arrayType = JsonFieldType::LongArray;
    }
    // The array converts to its own element type first; only a field of
    // exactly that array type takes it.
    if (arrayType != info || !ConvertArrayMember(*member, arrayType, _outData)) {
      // The first element decides alone: [1,2.5] picks int from the 1, so a field of doubles
      // refuses it. A single-value field refuses every non-empty array that gets this far.
      _outData = std::monostate{};
      JsonFieldDetail::LogFailedCast();
      return false;
    }
    return true;
  }
  // An array field ends here when its member is a single value: ConvertText refuses array types,
  // so 5 is not read as [5].
  auto text = TextForm(*member);
  if (!text || !JsonFieldDetail::ConvertText(*text, info, _outData)) {
    _outData = std::monostate{};
    JsonFieldDetail::LogFailedCast();
    return false;
  }
  return true;
}

// Here T alone sets the element type and the first element has no say, unlike in the field
// conversion above. Both failures return none and differ only in the logged line.
template <class T>
std::optional<std::vector<T>> JsonDataExtension::ToArray(const JsonValue& _oData) {
  auto items = ConvertArray<T>(_oData);
  if (!items) {
    Engine::Log::Error(_oData.is_array()
                           ? "JsonDataExtension: ToArray() -> an element does not convert."
                           : "JsonDataExtension: ToArray() -> the value is not an array.");
  }
  return items;
}

// The template's body is in this source file, so other files can link only against the types
// instantiated here. A new element type needs its own line.
template std::optional<std::vector<bool>> JsonDataExtension::ToArray<bool>(const JsonValue&);
template std::optional<std::vector<double>> JsonDataExtension::ToArray<double>(const JsonValue&);
template std::optional<std::vector<std::int32_t>> JsonDataExtension::ToArray<std::int32_t>(
    const JsonValue&);
template std::optional<std::vector<std::int64_t>> JsonDataExtension::ToArray<std::int64_t>(
    const JsonValue&);
template std::optional<std::vector<std::string>> JsonDataExtension::ToArray<std::string>(
    const JsonValue&);

// A member that is null still counts as contained.
bool JsonDataExtension::ContainsKey(const JsonValue& _oData, std::string_view key) {
  const JsonValue* ignored = nullptr;
  return TryGetValue(_oData, key, ignored);
}

namespace GameData::JsonFieldDetail {

// Adds to what `out` already holds. The comma goes before each element but the first, so there is
// none at the end, and an empty list gives [].
void AppendTextArray(std::string& out, const std::vector<std::string>& values) {
  out += '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i != 0) out += ',';
    out += StringJson(values[i]);
  }
  out += ']';
}

void AppendBoolArray(std::string& out, const std::vector<bool>& values) {
  out += '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i != 0) out += ',';
    // The words are needed because adding a bool to a string would append the character with code
    // 0 or 1.
    out += values[i] ? "true" : "false";
  }
  out += ']';
}

void AppendDoubleArray(std::string& out, const std::vector<double>& values) {
  out += '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i != 0) out += ',';
    // DoubleJson supplies the number's text; this loop adds only the brackets and commas.
    out += DoubleJson(values[i]);
  }
  out += ']';
}

}  // namespace GameData::JsonFieldDetail
