// Key lookups, the field-typed conversion of one member and typed arrays.
#include "data/json_data_extension.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/support/log_capture.h"

namespace {

using namespace GameData;

using TestSupport::LogCapture;
using T = JsonFieldType;
using V = JsonFieldValue;

// Compared whole, so rewording the message breaks these tests. The Korean part says "wrong cast".
const std::string kFailedCast = "JsonUtil: TryGetValue() -> 잘못된 캐스팅.";
// The message ends with the key, and the conversion cases all keep their value under "m".
const std::string kNull = "JsonUtil: TryGetValue() -> Dictionary Value is Null. Key is: m";

// The one line a conversion may log. None means the log must stay empty, not that its content is
// ignored.
enum class Line { None, FailedCast, NullWarning };

// The result and the value are checked apart because they don't follow from each other: null
// converts with true yet leaves the value empty, and an empty array gives false without any log
// line.
struct ConversionCase {
  const char* member;  // the JSON of member "m"
  JsonFieldType field;
  bool result;
  JsonFieldValue value;  // monostate: empty
  Line line;
};

TEST(FieldTypedConversion, MembersToFieldTypes) {
  // Scalars are converted from their text: 5.0 has the text "5" and fits an Int32, while 1.5 does
  // not. Integers of every width come out as int64, but the range is that of the field, so 200
  // fails for Int8 and 5000000000 for Int32. In arrays an int first element serves IntArray and
  // LongArray but not DoubleArray, so [1, 2] fails as doubles while [0.5, 2] passes. A first
  // element that is an object or array gives true with no value.
  const std::vector<ConversionCase> cases = {
      // Scalars through their text form.
      {"7", T::Int32, true, V(std::int64_t{7}), Line::None},
      {"\"12\"", T::Int32, true, V(std::int64_t{12}), Line::None},
      {"\" 12 \"", T::Int32, true, V(std::int64_t{12}), Line::None},
      {"\"-3\"", T::Int32, true, V(std::int64_t{-3}), Line::None},
      {"5000000000", T::Int32, false, V(), Line::FailedCast},
      {"5000000000", T::Int64, true, V(std::int64_t{5000000000}), Line::None},
      {"\"12\"", T::Int64, true, V(std::int64_t{12}), Line::None},
      {"200", T::Int8, false, V(), Line::FailedCast},
      {"-100", T::Int8, true, V(std::int64_t{-100}), Line::None},
      {"40000", T::Int16, false, V(), Line::FailedCast},
      {"1.5", T::Int32, false, V(), Line::FailedCast},
      {"5.0", T::Int32, true, V(std::int64_t{5}), Line::None},
      {"\"abc\"", T::Int32, false, V(), Line::FailedCast},
      {"\"\"", T::Int32, false, V(), Line::FailedCast},
      {"true", T::Int32, false, V(), Line::FailedCast},
      {"1", T::Double, true, V(1.0), Line::None},
      {"0.25", T::Double, true, V(0.25), Line::None},
      {"\"2.5\"", T::Double, true, V(2.5), Line::None},
      {"\"nan\"", T::Double, false, V(), Line::FailedCast},
      {"0.1", T::Float, true, V(0.1f), Line::None},
      {"\"1e50\"", T::Float, false, V(), Line::FailedCast},
      {"\"true\"", T::Bool, true, V(true), Line::None},
      {"\" FaLsE \"", T::Bool, true, V(false), Line::None},
      {"true", T::Bool, true, V(true), Line::None},
      {"1", T::Bool, false, V(), Line::FailedCast},
      {"\"yes\"", T::Bool, false, V(), Line::FailedCast},
      {"\"text\"", T::Text, true, V(std::string("text")), Line::None},
      {"12", T::Text, true, V(std::string("12")), Line::None},
      {"false", T::Text, true, V(std::string("False")), Line::None},
      {"{\"a\":1}", T::Text, true, V(std::string("{\"a\":1}")), Line::None},
      {"{\"a\":1}", T::Int32, false, V(), Line::FailedCast},
      {"5", T::IntArray, false, V(), Line::FailedCast},
      {"5", T::Record, false, V(), Line::FailedCast},
      {"5", T::Other, false, V(), Line::FailedCast},
      // Arrays: the first element picks the element type.
      {"[true, false]", T::BoolArray, true, V(std::vector<bool>{true, false}), Line::None},
      {"[1, \"2\"]", T::IntArray, true, V(std::vector<std::int32_t>{1, 2}), Line::None},
      {"[1, 5000000000]", T::IntArray, false, V(), Line::FailedCast},
      {"[5000000000, 1]", T::LongArray, true, V(std::vector<std::int64_t>{5000000000, 1}),
       Line::None},
      {"[1, 5000000000]", T::LongArray, true, V(std::vector<std::int64_t>{1, 5000000000}),
       Line::None},
      {"[0.5, 2]", T::DoubleArray, true, V(std::vector<double>{0.5, 2.0}), Line::None},
      {"[\"a\", 3]", T::TextArray, true, V(std::vector<std::string>{"a", "3"}), Line::None},
      {"[1, 2]", T::DoubleArray, false, V(), Line::FailedCast},
      {"[1, 2.5]", T::IntArray, false, V(), Line::FailedCast},
      {"[true, 1]", T::BoolArray, false, V(), Line::FailedCast},
      {"[1, 2]", T::Int32, false, V(), Line::FailedCast},
      {"[\"a\"]", T::Text, false, V(), Line::FailedCast},
      {"[]", T::IntArray, false, V(), Line::None},
      {"[{\"a\":1}]", T::IntArray, true, V(), Line::None},
      {"[[1]]", T::IntArray, true, V(), Line::None},
      // Null, as the member or inside the array: empty, with the warning.
      {"null", T::Double, true, V(), Line::NullWarning},
      {"null", T::Text, true, V(), Line::NullWarning},
      {"[1, null]", T::IntArray, true, V(), Line::NullWarning},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.member) + " as field type " +
                 std::to_string(static_cast<int>(c.field)));
    // The member is spliced in as raw JSON, so text values carry their own quotes: 7 gives
    // {"m":7,"other":1}.
    auto data = ParseJson(std::string("{\"m\":") + c.member + ",\"other\":1}");
    ASSERT_TRUE(data);
    // Started after the parsing, so the log holds only what the conversion writes.
    LogCapture log;
    // The old content must not survive: a failed or empty conversion has to leave monostate, and
    // "stale" would show if it did not touch the output.
    JsonFieldValue out = std::string("stale");
    EXPECT_EQ(JsonDataExtension::TryGetValue(*data, "m", c.field, out), c.result);
    EXPECT_EQ(out, c.value);
    switch (c.line) {
      case Line::None:
        EXPECT_TRUE(log.Lines().empty());
        break;
      case Line::FailedCast:
        // Asserts exactly one line before reading it, so a silent failure doesn't index an empty
        // list.
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].type, Engine::LogType::Error);
        EXPECT_EQ(log.Lines()[0].text, kFailedCast);
        break;
      case Line::NullWarning:
        ASSERT_EQ(log.Lines().size(), 1u);
        EXPECT_EQ(log.Lines()[0].type, Engine::LogType::Warning);
        EXPECT_EQ(log.Lines()[0].text, kNull);
        break;
    }
  }
}

TEST(FieldTypedConversion, MissingKeyIsSilentlyFalse) {
  auto data = ParseJson(R"({"a":1})");
  LogCapture log;
  // Starts filled, so the check for an empty value proves that a missing key clears the output.
  JsonFieldValue out = std::int64_t{3};
  EXPECT_FALSE(JsonDataExtension::TryGetValue(*data, "b", JsonFieldType::Int32, out));
  EXPECT_EQ(out, JsonFieldValue());
  // Not an object: no members at all.
  EXPECT_FALSE(JsonDataExtension::TryGetValue(*ParseJson("[1]"), "a", JsonFieldType::Int32, out));
  EXPECT_TRUE(log.Lines().empty());
}

TEST(KeyLookups, ValueTextAndContains) {
  auto data = ParseJson(R"({"n":5,"s":"x","z":null,"o":{"k":[1]}})");
  ASSERT_TRUE(data);
  // Begins at the root, a valid pointer that is neither the member sought nor null, so both
  // results below must have been written by the lookup.
  const JsonValue* member = data.operator->();
  EXPECT_TRUE(JsonDataExtension::TryGetValue(*data, "o", member));
  ASSERT_NE(member, nullptr);
  // The addresses are compared, not the contents: the lookup points into the parsed document and
  // makes no copy, so the pointer is good only as long as data is.
  EXPECT_EQ(member, &(*data)["o"]);
  EXPECT_FALSE(JsonDataExtension::TryGetValue(*data, "missing", member));
  EXPECT_EQ(member, nullptr);

  // In the text lookup, nullopt alone doesn't tell null from missing: "z" is found and returns
  // true, "missing" returns false, and both leave no text.
  std::optional<std::string> text = "stale";
  EXPECT_TRUE(JsonDataExtension::TryGetValue(*data, "n", text));
  EXPECT_EQ(text, "5");
  EXPECT_TRUE(JsonDataExtension::TryGetValue(*data, "z", text));
  EXPECT_EQ(text, std::nullopt);
  // Filled again because the null lookup left nullopt, which would let the next check pass even if
  // nothing were written.
  text = "stale";
  EXPECT_FALSE(JsonDataExtension::TryGetValue(*data, "missing", text));
  EXPECT_EQ(text, std::nullopt);

  // A member that is null still counts as present. "k" does not, since it sits inside "o" and only
  // the top level is searched.
  EXPECT_TRUE(JsonDataExtension::ContainsKey(*data, "z"));
  EXPECT_TRUE(JsonDataExtension::ContainsKey(*data, "s"));
  EXPECT_FALSE(JsonDataExtension::ContainsKey(*data, "k"));
  EXPECT_FALSE(JsonDataExtension::ContainsKey(*ParseJson("5"), "n"));
}

TEST(ToArray, ConvertsEveryElementThroughItsTextForm) {
  // Three ways to write a whole number. 3.0 has the text "3", so it converts to an integer and
  // also comes out as "3" among the strings.
  auto mixed = ParseJson(R"([1, "2", 3.0])");
  ASSERT_TRUE(mixed);
  EXPECT_EQ(JsonDataExtension::ToArray<std::int32_t>(*mixed),
            (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(JsonDataExtension::ToArray<std::int64_t>(*mixed),
            (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_EQ(JsonDataExtension::ToArray<double>(*mixed), (std::vector<double>{1, 2, 3}));
  EXPECT_EQ(JsonDataExtension::ToArray<std::string>(*mixed),
            (std::vector<std::string>{"1", "2", "3"}));
  EXPECT_EQ(JsonDataExtension::ToArray<bool>(*ParseJson(R"([true, "False"])")),
            (std::vector<bool>{true, false}));
  // An empty array is a success with no elements, unlike the field conversion above, which returns
  // false for it.
  EXPECT_EQ(JsonDataExtension::ToArray<std::int32_t>(*ParseJson("[]")),
            std::vector<std::int32_t>{});

  // A bad element, a null element, an object and a plain number. One bad element loses the whole
  // array, so [1, 2.5] gives nullopt and not {1}.
  for (const char* bad : {"[1, 2.5]", "[1, null]", "{\"a\":1}", "7"}) {
    // A new capture for each input, so that exactly one error is demanded of each.
    LogCapture log;
    EXPECT_EQ(JsonDataExtension::ToArray<std::int32_t>(*ParseJson(bad)), std::nullopt) << bad;
    ASSERT_EQ(log.Lines().size(), 1u) << bad;
    EXPECT_EQ(log.Lines()[0].type, Engine::LogType::Error);
  }
}

}  // namespace
