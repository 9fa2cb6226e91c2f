// The reader's number kinds, the text forms of values and the JSON text of
// doubles.
#include "data/json_value.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace GameData;

TEST(JsonValue, NumberKindsFollowHowTheNumberIsWritten) {
  const std::vector<std::pair<const char*, JsonKind>> cases = {
      {"5", JsonKind::Int},
      {"-5", JsonKind::Int},
      {"2147483647", JsonKind::Int},
      {"-2147483648", JsonKind::Int},
      {"2147483648", JsonKind::Long},
      {"-2147483649", JsonKind::Long},
      {"5000000000", JsonKind::Long},
      {"9223372036854775807", JsonKind::Long},
      {"-9223372036854775808", JsonKind::Long},
      {"18446744073709551615", JsonKind::Double},
      {"5.0", JsonKind::Double},
      {"5e0", JsonKind::Double},
      {"5E2", JsonKind::Double},
      {"-0.5", JsonKind::Double},
      {"true", JsonKind::Boolean},
      {"\"5\"", JsonKind::String},
      {"null", JsonKind::Null},
      {"[5]", JsonKind::Array},
      {"{\"a\":5}", JsonKind::Object},
  };
  for (const auto& [text, kind] : cases) {
    auto value = ParseJson(text);
    ASSERT_TRUE(value.has_value()) << text;
    EXPECT_EQ(KindOf(*value), kind) << text;
  }
  // The rule holds inside containers as well.
  auto nested = ParseJson(R"({"a":[7,5000000000,{"b":7.0}]})");
  ASSERT_TRUE(nested);
  EXPECT_EQ(KindOf((*nested)["a"][0]), JsonKind::Int);
  EXPECT_EQ(KindOf((*nested)["a"][1]), JsonKind::Long);
  EXPECT_EQ(KindOf((*nested)["a"][2]["b"]), JsonKind::Double);
}

TEST(JsonValue, TextThatIsNotJsonGivesNone) {
  for (const char* text : {"", "{", "[1,]", "{\"a\":}", "tru", "01", "'a'", "[1] x", "1e400"}) {
    EXPECT_FALSE(ParseJson(text).has_value()) << text;
  }
  // Deep nesting is parsed without running out of stack.
  std::string deep = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_TRUE(ParseJson(deep).has_value());
}

TEST(JsonValue, TextForms) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"\"abc\"", "abc"},   {"\"\"", ""},          {"12", "12"},
      {"-7", "-7"},         {"5000000000", "5000000000"},
      {"0.5", "0.5"},       {"5.0", "5"},          {"1e20", "1E+20"},
      {"1.25e-7", "1.25E-07"},
      {"true", "True"},     {"false", "False"},    {"[1, \"2\"]", "[1,\"2\"]"},
      {"{\"a\": 1}", "{\"a\":1}"},
  };
  for (const auto& [json, text] : cases) {
    auto value = ParseJson(json);
    ASSERT_TRUE(value) << json;
    EXPECT_EQ(TextForm(*value), text) << json;
  }
  EXPECT_EQ(TextForm(*ParseJson("null")), std::nullopt);
}

TEST(JsonValue, DoublesAreWrittenShortestAndAsDoubles) {
  const std::vector<std::pair<double, const char*>> cases = {
      {1.0, "1.0"},      {0.0, "0.0"},       {-0.0, "-0.0"},         {0.5, "0.5"},
      {0.1, "0.1"},      {1.0 / 3, "0.3333333333333333"},            {-2.5, "-2.5"},
      {1e20, "1E+20"},   {1e21, "1E+21"},    {123456789.0, "123456789.0"},
      {5e-324, "5E-324"},
  };
  for (const auto& [value, text] : cases) {
    EXPECT_EQ(DoubleJson(value), text);
    auto back = ParseJson(text);
    ASSERT_TRUE(back) << text;
    EXPECT_EQ(KindOf(*back), JsonKind::Double) << text;
    EXPECT_EQ(back->get<double>(), value) << text;
  }
  EXPECT_EQ(FloatJson(0.1f), "0.1");
  EXPECT_EQ(FloatJson(3.0f), "3.0");
  EXPECT_EQ(DoubleJson(std::numeric_limits<double>::infinity()), "null");
  EXPECT_EQ(DoubleJson(std::nan("")), "null");
}

TEST(JsonValue, StringsAreEscapedAndKeepUtf8) {
  EXPECT_EQ(StringJson("a\"b\\c\n\x01"), R"("a\"b\\c\n\u0001")");
  EXPECT_EQ(StringJson("잘못된"), "\"잘못된\"");
  EXPECT_EQ(StringJson("bad\xFF"), "\"bad\xEF\xBF\xBD\"");
}

}  // namespace
