// Fuzz target: the JSON helpers' load paths (parse, text forms, typed
// getters, the field-typed conversion, arrays, record mapping) and their
// write paths read back.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "data/json_data_extension.h"
#include "data/json_util.h"
#include "data/json_value.h"
#include "fuzz/fuzz_check.h"

namespace {

using namespace GameData;

// Feeds each input to the JSON helpers and aborts through FUZZ_CHECK when two routes to the same
// data disagree. The leading bytes serve as a raw double for the number forms, then the whole
// input is read as JSON text. Text that fails to parse ends the run after a check of the reported
// fault. A parsed value is written and read again, probed as an object or array where it is one,
// and mapped onto Everything, which nests Inner.
struct Inner {
  int a = 0;
  double b = 0;
  bool c = false;
  std::optional<std::string> d;
  static const JsonFieldTable<Inner>& JsonFields() {
    static const JsonFieldTable<Inner> fields = {Field("a", &Inner::a), Field("b", &Inner::b),
                                                 Field("c", &Inner::c), Field("d", &Inner::d)};
    return fields;
  }
};

// Every field type the mapping knows, nested records included.
struct Everything {
  std::optional<std::string> name;
  std::int8_t tiny = 0;
  std::int16_t small = 0;
  int column = 0;
  std::int64_t big = 0;
  float ratio = 0;
  double volume = 0;
  bool flag = false;
  std::optional<std::vector<bool>> flags;
  std::optional<std::vector<double>> weights;
  std::optional<std::vector<std::int32_t>> counts;
  std::optional<std::vector<std::int64_t>> stamps;
  std::optional<std::vector<std::string>> names;
  Inner inner;
  std::optional<std::vector<Inner>> items;
  static const JsonFieldTable<Everything>& JsonFields() {
    static const JsonFieldTable<Everything> fields = {
        Field("name", &Everything::name),     Field("tiny", &Everything::tiny),
        Field("small", &Everything::small),   Field("column", &Everything::column),
        Field("big", &Everything::big),       Field("ratio", &Everything::ratio),
        Field("volume", &Everything::volume), Field("flag", &Everything::flag),
        Field("flags", &Everything::flags),   Field("weights", &Everything::weights),
        Field("counts", &Everything::counts), Field("stamps", &Everything::stamps),
        Field("names", &Everything::names),   Field("inner", &Everything::inner),
        Field("items", &Everything::items),
    };
    return fields;
  }
};

// Each member is tried against this whole list whatever its JSON kind, so mismatched conversions
// are exercised too.
constexpr JsonFieldType kFieldTypes[] = {
    JsonFieldType::Text,        JsonFieldType::Int8,      JsonFieldType::Int16,
    JsonFieldType::Int32,       JsonFieldType::Int64,     JsonFieldType::Float,
    JsonFieldType::Double,      JsonFieldType::Bool,      JsonFieldType::BoolArray,
    JsonFieldType::DoubleArray, JsonFieldType::IntArray,  JsonFieldType::LongArray,
    JsonFieldType::TextArray,   JsonFieldType::Record,    JsonFieldType::Other,
};

// The record JSON form of a record reads back into the same record.
template <class R>
void CheckRecordRoundTrip(const R& record) {
  const std::string written = JsonUtil::ObjectToJson(record);
  auto parsed = ParseJson(written);
  FUZZ_CHECK(parsed.has_value());
  R again;
  JsonUtil::Load(again, *parsed);
  // Comparing texts rather than records means the record types need no equality operator.
  FUZZ_CHECK(JsonUtil::ObjectToJson(again) == written);
}

void CheckMembers(const JsonValue& object) {
  for (auto it = object.begin(); it != object.end(); ++it) {
    const std::string& key = it.key();
    FUZZ_CHECK(JsonDataExtension::ContainsKey(object, key));
    std::optional<std::string> text;
    FUZZ_CHECK(JsonDataExtension::TryGetValue(object, key, text));
    // A null member must still be found, with `text` left empty, because TextForm() has no value
    // for null.
    FUZZ_CHECK(text == TextForm(*it));
    for (JsonFieldType type : kFieldTypes) {
      // Fresh for each type, so a refused conversion must leave it empty and cannot be confused
      // with an earlier result.
      JsonFieldValue value;
      if (!JsonDataExtension::TryGetValue(object, key, type, value)) {
        FUZZ_CHECK(std::holds_alternative<std::monostate>(value));
      }
    }
    std::int32_t i = 0;
    std::int64_t l = 0;
    double d = 0;
    std::string s;
    JsonValue o;
    // Holds one way only: 3000000000 fits GetLong() but not GetInt(), so a refused int proves
    // nothing about the long.
    if (JsonUtil::GetInt(object, key, i)) FUZZ_CHECK(JsonUtil::GetLong(object, key, l) && l == i);
    // Results are ignored from here on; these calls only have to survive any kind of member.
    JsonUtil::GetLong(object, key, l);
    JsonUtil::GetDouble(object, key, d);
    JsonUtil::GetString(object, key, s);
    JsonUtil::GetObject(object, key, o);
  }
}

// A double from raw bytes: both written forms read back to the same value.
void CheckDouble(const std::uint8_t* data, std::size_t size) {
  if (size < sizeof(double)) return;
  double value = 0;
  // Copied because the input bytes carry no alignment guarantee for a double.
  std::memcpy(&value, data, sizeof value);
  // JSON has no number form for NaN or infinity.
  if (!std::isfinite(value)) return;
  auto parsed = ParseJson(DoubleJson(value));
  // The kind matters as well as the value: a whole number such as 3.0 must not come back as an
  // integer.
  FUZZ_CHECK(parsed.has_value() && KindOf(*parsed) == JsonKind::Double);
  FUZZ_CHECK(parsed->get<double>() == value);
  JsonFieldValue back;
  FUZZ_CHECK(JsonFieldDetail::ConvertText(DoubleText(value), JsonFieldType::Double, back));
  FUZZ_CHECK(std::get<double>(back) == value);
  // Fixed notation from 1E-05 up to 1E+15, and only there.
  const double magnitude = std::fabs(value);
  // Zero is named separately because it lies below 1e-5 yet is written without an exponent. So
  // 0.00001 is fixed, while 1e15 needs the E.
  const bool fixed = magnitude == 0 || (magnitude >= 1e-5 && magnitude < 1e15);
  FUZZ_CHECK((DoubleText(value).find('E') == std::string::npos) == fixed);
}

}  // namespace

// libFuzzer calls this once, before the first input.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzSupport::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  CheckDouble(data, size);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  JsonFault fault = JsonFault::NotJson;
  auto value = ParseJson(text, &fault);
  Everything fromText;
  // Runs before the parse result is looked at, so the text overload also meets malformed input.
  JsonUtil::JsonToObject(fromText, text);
  if (!value) {
    // Text nested beyond the limit must be reported as TooDeep; another fault is accepted only
    // when the nesting is within it.
    FUZZ_CHECK(fault == JsonFault::TooDeep || JsonNestingWithin(text));
    return 0;
  }
  // The compact text of a tree reads back to a tree with the same text.
  auto form = TextForm(*value);
  FUZZ_CHECK(form.has_value() == !value->is_null());
  // Only objects and arrays are parsed again; scalars get just the presence check above.
  if (value->is_structured()) {
    auto again = ParseJson(*form);
    FUZZ_CHECK(again.has_value());
    FUZZ_CHECK(TextForm(*again) == form);
  }
  if (value->is_object()) CheckMembers(*value);
  if (value->is_array()) {
    // The results are dropped: element types that don't match the array must be handled without
    // crashing.
    JsonDataExtension::ToArray<bool>(*value);
    JsonDataExtension::ToArray<double>(*value);
    JsonDataExtension::ToArray<std::int32_t>(*value);
    JsonDataExtension::ToArray<std::int64_t>(*value);
    JsonDataExtension::ToArray<std::string>(*value);
  }
  // Reached for values of every kind, so the mapping also meets numbers, arrays and null.
  // JsonToObject() and Load() each fill a fresh record, so neither hides what the other left
  // unset.
  Everything mapped;
  JsonUtil::JsonToObject(*value, mapped);
  CheckRecordRoundTrip(mapped);
  Everything loaded;
  JsonUtil::Load(loaded, *value);
  CheckRecordRoundTrip(loaded);
  return 0;
}
