// Parsing with the game's number kinds, and the text forms of values.
#include "data/json_value.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "engine/numbers/number_text.h"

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

// The exponent range written in fixed notation: below it a fraction would
// start with more than four zeros, above it a whole number would need more
// digits than a double holds.
constexpr int kLowestFixedExponent = -5;
constexpr int kHighestFixedExponent = 14;

template <class F>
std::string ShortestText(F value) {
  if (std::isnan(value)) return std::signbit(value) ? "-nan" : "nan";
  if (std::isinf(value)) return value < 0 ? "-inf" : "inf";
  const Engine::ShortestDecimal decimal = Engine::ShortestDigits(value);
  // Zero is written "0" (exponent 0), as the fixed range includes it.
  if (decimal.exponent < kLowestFixedExponent || decimal.exponent > kHighestFixedExponent) {
    return UpperExponent(Engine::ScientificText(decimal));
  }
  return Engine::FixedText(value);
}

std::string ScalarJson(const JsonValue& value) {
  return value.dump(-1, ' ', false, JsonValue::error_handler_t::replace);
}

// The compact JSON of a tree, exactly as the library writes it, with an
// explicit stack in place of the library's recursion.
std::string CompactJson(const JsonValue& root) {
  struct Frame {
    const JsonValue* node;
    JsonValue::const_iterator next;
    bool first;
  };
  std::string out;
  std::vector<Frame> stack;
  auto enter = [&](const JsonValue& value) {
    if (value.is_object()) {
      out += '{';
      stack.push_back({&value, value.cbegin(), true});
    } else if (value.is_array()) {
      out += '[';
      stack.push_back({&value, value.cbegin(), true});
    } else {
      out += ScalarJson(value);
    }
  };
  enter(root);
  while (!stack.empty()) {
    Frame& frame = stack.back();
    if (frame.next == frame.node->cend()) {
      out += frame.node->is_object() ? '}' : ']';
      stack.pop_back();
      continue;
    }
    if (!frame.first) out += ',';
    frame.first = false;
    auto member = frame.next++;
    if (frame.node->is_object()) {
      out += StringJson(member.key());
      out += ':';
    }
    enter(*member);  // may grow the stack: `frame` is not used after this
  }
  return out;
}

std::string AsJsonDouble(std::string text) {
  if (text.find_first_of(".E") == std::string::npos) text += ".0";
  return text;
}

}  // namespace

std::string JsonFaultText(JsonFault fault, int maxDepth) {
  if (fault == JsonFault::TooDeep) {
    return "nested deeper than " + std::to_string(maxDepth) + " levels";
  }
  return "not JSON";
}

bool JsonNestingWithin(std::string_view text, int maxDepth) {
  int depth = 0;
  bool inString = false;
  bool escaped = false;
  for (char c : text) {
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
    } else if (c == '"') {
      inString = true;
    } else if (c == '[' || c == '{') {
      if (++depth > maxDepth) return false;
    } else if ((c == ']' || c == '}') && depth > 0) {
      --depth;
    }
  }
  return true;
}

std::optional<JsonValue> ParseJson(std::string_view text, JsonFault* fault, int maxDepth) {
  auto refuse = [fault](JsonFault why) -> std::optional<JsonValue> {
    if (fault != nullptr) *fault = why;
    return std::nullopt;
  };
  // Checked first: the library builds every level it reads, so a run of
  // '[' would otherwise take memory in proportion before it fails.
  if (!JsonNestingWithin(text, maxDepth)) return refuse(JsonFault::TooDeep);
  try {
    JsonValue value = JsonValue::parse(text.begin(), text.end(), nullptr, false);
    if (value.is_discarded()) return refuse(JsonFault::NotJson);
    NormaliseNumbers(value);
    return value;
  } catch (const std::exception&) {
    return refuse(JsonFault::NotJson);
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
      return CompactJson(value);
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

std::string StringJson(std::string_view text) { return ScalarJson(JsonValue(std::string(text))); }

}  // namespace GameData
