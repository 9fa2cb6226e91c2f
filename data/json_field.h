// How a record describes its public fields to the JSON mapping: one table
// of (name, type tag, setter, writer) per record type, in declaration order.
#pragma once

#include <concepts>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "data/json_value.h"

namespace GameData {

enum class JsonFieldType {
  Text,
  Int8,
  Int16,
  Int32,
  Int64,
  Float,
  Double,
  Bool,
  BoolArray,
  DoubleArray,
  IntArray,
  LongArray,
  TextArray,
  Record,       // a nested record with a field table of its own
  RecordArray,  // an array of such records
  Other,        // anything else: never filled from a member (a failed cast)
};

// A converted member, already of the field's type. Integers of every width
// travel as int64 (in range for their field); monostate is the empty value,
// which gives a field its zero value.
using JsonFieldValue =
    std::variant<std::monostate, std::string, std::int64_t, float, double, bool,
                 std::vector<bool>, std::vector<double>, std::vector<std::int32_t>,
                 std::vector<std::int64_t>, std::vector<std::string>>;

template <class R>
struct JsonField {
  std::string name;
  JsonFieldType type = JsonFieldType::Other;
  // Assigns a converted value (monostate: the zero value).
  std::function<void(R&, JsonFieldValue&&)> set;
  // The getter: reads the field and appends its value in the record JSON
  // form (nested records and enumerations included, which no value holds).
  std::function<void(const R&, std::string&)> write;
  // The recursive mapping's step for this field (JsonUtil::Load), given
  // the member of the same name.
  std::function<void(R&, const JsonValue&)> load;
};

template <class R>
using JsonFieldTable = std::vector<JsonField<R>>;

// A mapped record: `static const JsonFieldTable<R>& JsonFields()` lists its
// public fields in declaration order, and it can be made empty.
template <class R>
concept JsonRecord = std::default_initializable<R> && requires {
  { R::JsonFields() } -> std::same_as<const JsonFieldTable<R>&>;
};

namespace JsonFieldDetail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<std::optional<T>> : std::true_type {};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class M>
constexpr JsonFieldType TypeOf() {
  if constexpr (std::is_same_v<M, bool>) {
    return JsonFieldType::Bool;
  } else if constexpr (std::is_same_v<M, std::int8_t>) {
    return JsonFieldType::Int8;
  } else if constexpr (std::is_same_v<M, std::int16_t>) {
    return JsonFieldType::Int16;
  } else if constexpr (std::is_same_v<M, std::int32_t>) {
    return JsonFieldType::Int32;
  } else if constexpr (std::is_same_v<M, std::int64_t> || std::is_same_v<M, long long>) {
    return JsonFieldType::Int64;
  } else if constexpr (std::is_same_v<M, float>) {
    return JsonFieldType::Float;
  } else if constexpr (std::is_same_v<M, double>) {
    return JsonFieldType::Double;
  } else if constexpr (std::is_same_v<M, std::optional<std::string>>) {
    return JsonFieldType::Text;
  } else if constexpr (std::is_same_v<M, std::optional<std::vector<bool>>>) {
    return JsonFieldType::BoolArray;
  } else if constexpr (std::is_same_v<M, std::optional<std::vector<double>>>) {
    return JsonFieldType::DoubleArray;
  } else if constexpr (std::is_same_v<M, std::optional<std::vector<std::int32_t>>>) {
    return JsonFieldType::IntArray;
  } else if constexpr (std::is_same_v<M, std::optional<std::vector<std::int64_t>>>) {
    return JsonFieldType::LongArray;
  } else if constexpr (std::is_same_v<M, std::optional<std::vector<std::string>>>) {
    return JsonFieldType::TextArray;
  } else if constexpr (JsonRecord<M>) {
    return JsonFieldType::Record;
  } else if constexpr (IsOptional<M>::value) {
    if constexpr (IsVector<typename M::value_type>::value &&
                  JsonRecord<typename M::value_type::value_type>) {
      return JsonFieldType::RecordArray;
    } else {
      return JsonFieldType::Other;
    }
  } else {
    return JsonFieldType::Other;
  }
}

// The conversions behind every mapping, in json_data_extension.cpp.
// `text` converted to a scalar field type (text, integers, float, double,
// bool); false when it doesn't parse as that type or the type isn't scalar.
bool ConvertText(std::string_view text, JsonFieldType type, JsonFieldValue& out);
void LogFailedCast();
void LogNullValue(std::string_view key);

// Shared by the record writer and the field tables.
void AppendTextArray(std::string& out, const std::vector<std::string>& values);
void AppendBoolArray(std::string& out, const std::vector<bool>& values);
void AppendDoubleArray(std::string& out, const std::vector<double>& values);
template <class I>
void AppendIntArray(std::string& out, const std::vector<I>& values) {
  out += '[';
  for (std::size_t i = 0; i < values.size(); ++i) {
    if (i != 0) out += ',';
    out += std::to_string(values[i]);
  }
  out += ']';
}

template <JsonRecord R>
void AppendRecord(std::string& out, const R& record) {
  out += '{';
  bool first = true;
  for (const auto& field : R::JsonFields()) {
    if (!first) out += ',';
    first = false;
    out += StringJson(field.name);
    out += ':';
    field.write(record, out);
  }
  out += '}';
}

template <class M>
void AppendValue(std::string& out, const M& value) {
  constexpr JsonFieldType type = TypeOf<M>();
  if constexpr (type == JsonFieldType::Bool) {
    out += value ? "true" : "false";
  } else if constexpr (type == JsonFieldType::Int8 || type == JsonFieldType::Int16 ||
                       type == JsonFieldType::Int32 || type == JsonFieldType::Int64) {
    out += std::to_string(value);
  } else if constexpr (type == JsonFieldType::Float) {
    out += FloatJson(value);
  } else if constexpr (type == JsonFieldType::Double) {
    out += DoubleJson(value);
  } else if constexpr (type == JsonFieldType::Record) {
    AppendRecord(out, value);
  } else if constexpr (IsOptional<M>::value) {
    if (!value) {
      out += "null";
    } else if constexpr (type == JsonFieldType::Text) {
      out += StringJson(*value);
    } else if constexpr (type == JsonFieldType::BoolArray) {
      AppendBoolArray(out, *value);
    } else if constexpr (type == JsonFieldType::DoubleArray) {
      AppendDoubleArray(out, *value);
    } else if constexpr (type == JsonFieldType::IntArray || type == JsonFieldType::LongArray) {
      AppendIntArray(out, *value);
    } else if constexpr (type == JsonFieldType::TextArray) {
      AppendTextArray(out, *value);
    } else if constexpr (type == JsonFieldType::RecordArray) {
      out += '[';
      for (std::size_t i = 0; i < value->size(); ++i) {
        if (i != 0) out += ',';
        AppendRecord(out, (*value)[i]);
      }
      out += ']';
    } else {
      AppendValue(out, *value);
    }
  } else if constexpr (std::is_enum_v<M>) {
    out += std::to_string(static_cast<std::underlying_type_t<M>>(value));
  } else {
    static_assert(type != JsonFieldType::Other || std::is_enum_v<M>,
                  "this field type has no JSON form; describe it differently");
  }
}

// Assigns a converted value; the conversion has already checked its type.
template <class M>
void Assign(M& member, JsonFieldValue&& value) {
  if (std::holds_alternative<std::monostate>(value)) {
    member = M{};
    return;
  }
  constexpr JsonFieldType type = TypeOf<M>();
  if constexpr (type == JsonFieldType::Int8 || type == JsonFieldType::Int16 ||
                type == JsonFieldType::Int32 || type == JsonFieldType::Int64) {
    if (auto* n = std::get_if<std::int64_t>(&value)) member = static_cast<M>(*n);
  } else if constexpr (type == JsonFieldType::Text) {
    if (auto* s = std::get_if<std::string>(&value)) member = std::move(*s);
  } else if constexpr (type == JsonFieldType::Float || type == JsonFieldType::Double ||
                       type == JsonFieldType::Bool) {
    if (auto* v = std::get_if<M>(&value)) member = *v;
  } else if constexpr (type == JsonFieldType::BoolArray || type == JsonFieldType::DoubleArray ||
                       type == JsonFieldType::IntArray || type == JsonFieldType::LongArray ||
                       type == JsonFieldType::TextArray) {
    if (auto* v = std::get_if<typename M::value_type>(&value)) member = std::move(*v);
  }
  // Record, RecordArray and Other fields only ever receive the empty value.
}

template <class E>
constexpr JsonFieldType ElementTypeOf() {
  if constexpr (std::is_same_v<E, std::string>) {
    return JsonFieldType::Text;
  } else {
    return TypeOf<E>();
  }
}

// An array element from a value ConvertText made for ElementTypeOf<E>().
template <class E>
E ElementFrom(JsonFieldValue&& value) {
  if constexpr (std::is_same_v<E, std::string> || std::is_same_v<E, bool> ||
                std::is_floating_point_v<E>) {
    return std::get<E>(std::move(value));
  } else {
    return static_cast<E>(std::get<std::int64_t>(value));
  }
}

template <JsonRecord R>
bool LoadRecord(R& record, const JsonValue& root) {
  if (!root.is_object()) return false;
  for (const auto& field : R::JsonFields()) {
    auto it = root.find(field.name);
    if (it != root.end()) field.load(record, *it);
  }
  return true;
}

// One step of the recursive mapping: scalars and text from the member's
// text form, arrays element by element, nested records built afresh.
template <class M>
void LoadMember(M& member, const JsonValue& node, std::string_view key) {
  constexpr JsonFieldType type = TypeOf<M>();
  if constexpr (type == JsonFieldType::Record) {
    M fresh{};
    LoadRecord(fresh, node);  // assigned even when the member is no object
    member = std::move(fresh);
  } else if constexpr (type == JsonFieldType::RecordArray) {
    if (!node.is_array()) return;
    typename M::value_type items(node.size());
    for (std::size_t i = 0; i < node.size(); ++i) LoadRecord(items[i], node[i]);
    member = std::move(items);
  } else if constexpr (type == JsonFieldType::BoolArray || type == JsonFieldType::DoubleArray ||
                       type == JsonFieldType::IntArray || type == JsonFieldType::LongArray ||
                       type == JsonFieldType::TextArray) {
    if (!node.is_array()) return;
    using Element = typename M::value_type::value_type;
    typename M::value_type items;
    for (const auto& element : node) {
      auto text = TextForm(element);
      JsonFieldValue converted;
      if (!text || !ConvertText(*text, ElementTypeOf<Element>(), converted)) {
        LogFailedCast();
        return;
      }
      items.push_back(ElementFrom<Element>(std::move(converted)));
    }
    member = std::move(items);
  } else if constexpr (type == JsonFieldType::Other) {
    LogFailedCast();
  } else {
    if (node.is_null()) {
      LogNullValue(key);
      member = M{};
      return;
    }
    auto text = TextForm(node);
    JsonFieldValue converted;
    if (!text || !ConvertText(*text, type, converted)) {
      LogFailedCast();
      return;
    }
    Assign(member, std::move(converted));
  }
}

}  // namespace JsonFieldDetail

// One table row for the public field `member` of R, called `name`.
template <class R, class M>
JsonField<R> Field(std::string name, M R::*member) {
  JsonField<R> field;
  field.name = std::move(name);
  field.type = JsonFieldDetail::TypeOf<M>();
  field.set = [member](R& record, JsonFieldValue&& value) {
    JsonFieldDetail::Assign(record.*member, std::move(value));
  };
  field.write = [member](const R& record, std::string& out) {
    JsonFieldDetail::AppendValue(out, record.*member);
  };
  field.load = [member, key = field.name](R& record, const JsonValue& node) {
    JsonFieldDetail::LoadMember(record.*member, node, key);
  };
  return field;
}

}  // namespace GameData
