// The reader's number kinds, the text forms of values and the JSON text of
// doubles.
#include "data/json_value.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace {

using namespace GameData;

TEST(JsonValue, NumberKindsFollowHowTheNumberIsWritten) {
  // Whole numbers are Int up to the 32-bit limits and Long up to the 64-bit ones: 2147483647 is
  // the last Int, 2147483648 the first Long. Past the signed 64-bit range the reader falls back to
  // Double. A point or an exponent makes a Double whatever the value, so 5, 5.0 and 5e0 are not
  // all alike.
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
  // Includes forms that looser readers accept: a trailing comma, a leading zero, single quotes and
  // text after the value. 1e400 is well formed but beyond the largest double, about 1.8e308.
  for (const char* text : {"", "{", "[1,]", "{\"a\":}", "tru", "01", "'a'", "[1] x", "1e400"}) {
    EXPECT_FALSE(ParseJson(text).has_value()) << text;
  }
  // Deep nesting, when a caller allows it, is parsed without running out of
  // stack.
  std::string deep = std::string(100000, '[') + std::string(100000, ']');
  // The third argument raises the nesting limit to the depth of this text; with the default limit
  // it would be refused before it was parsed.
  EXPECT_TRUE(ParseJson(deep, nullptr, 100000).has_value());
}

TEST(JsonValue, TextForms) {
  // The text form is not the JSON: strings lose their quotes, 5.0 loses its fraction, and booleans
  // get a capital letter. Containers do keep JSON form, without spaces.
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
  // Null has no text at all, which keeps it apart from the empty string, whose text is "".
  EXPECT_EQ(TextForm(*ParseJson("null")), std::nullopt);
}

TEST(JsonValue, DoublesAreWrittenShortestAndAsDoubles) {
  // The shortest digits that read back to the same double: 1.0 / 3 needs sixteen, 0.1 only one.
  // Whole values get ".0" unless they have an exponent.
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
    // Why the ".0" is needed: "1" would come back as an Int.
    EXPECT_EQ(KindOf(*back), JsonKind::Double) << text;
    // Equality can't tell -0.0 from 0.0, so only the text comparison above checks the sign.
    EXPECT_EQ(back->get<double>(), value) << text;
  }
  // A float gets its own shortest digits. Widened to a double first, 0.1f would be written as
  // 0.10000000149011612.
  EXPECT_EQ(FloatJson(0.1f), "0.1");
  EXPECT_EQ(FloatJson(3.0f), "3.0");
  // JSON has no way to write infinity or NaN, so both become null.
  EXPECT_EQ(DoubleJson(std::numeric_limits<double>::infinity()), "null");
  EXPECT_EQ(DoubleJson(std::nan("")), "null");
}

TEST(JsonValue, DoublesAreFixedForExponentsMinusFiveToFourteen) {
  struct Case {
    double value;
    const char* text;  // DoubleText, the text form a field conversion reads
    const char* json;  // DoubleJson, the record JSON form
  };
  // The rows stand on both sides of each limit. 1e14 is written out and 1e15 gets an exponent;
  // 0.00001 is written out and 0.000001 becomes 1E-06. The exponent has a sign and at least two
  // digits. The two forms differ only for whole values written out, where the JSON adds ".0".
  const Case cases[] = {
      {100000.0, "100000", "100000.0"},
      {1e14, "100000000000000", "100000000000000.0"},
      {-1e14, "-100000000000000", "-100000000000000.0"},
      {123456789012345.0, "123456789012345", "123456789012345.0"},
      {1e15, "1E+15", "1E+15"},
      {1234567890123456.0, "1.234567890123456E+15", "1.234567890123456E+15"},
      {0.0001, "0.0001", "0.0001"},
      {0.00001, "0.00001", "0.00001"},
      {0.000012, "0.000012", "0.000012"},
      {0.000001, "1E-06", "1E-06"},
      {2.5e-8, "2.5E-08", "2.5E-08"},
      {0.0, "0", "0.0"},
      {1e300, "1E+300", "1E+300"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DoubleText(c.value), c.text) << c.text;
    EXPECT_EQ(DoubleJson(c.value), c.json) << c.text;
    auto back = ParseJson(c.json);
    ASSERT_TRUE(back) << c.json;
    EXPECT_EQ(back->get<double>(), c.value) << c.json;
  }
  EXPECT_EQ(FloatText(100000.0f), "100000");
  EXPECT_EQ(FloatText(1e-6f), "1E-06");
  // The text form of a stored whole double is what an integer field reads.
  EXPECT_EQ(TextForm(*ParseJson("100000.0")), "100000");
  EXPECT_EQ(TextForm(*ParseJson("1e14")), "100000000000000");
}

// The text the form had when it was written with <charconv>: stored values
// and shipped files hold it, so it must not change by one character.
template <class F>
std::string CharconvText(F value) {
  // Ample room: the longest shortest-form double in scientific notation has 24 characters, and the
  // fixed notation is used only for small exponents.
  char buffer[64];
  char* const end = buffer + sizeof buffer;
  // Must come first. "inf" and "nan" have no exponent to find, and std::stoi would throw on them.
  if (!std::isfinite(value)) return std::string(buffer, std::to_chars(buffer, end, value).ptr);
  // Written in scientific form first to learn the decimal exponent from the digits themselves. A
  // logarithm could round to the wrong side near a power of ten: 9.999999999999999e-6 has exponent
  // -6, not -5.
  const auto scientific = std::to_chars(buffer, end, value, std::chars_format::scientific);
  std::string text(buffer, scientific.ptr);
  // Reads the part after the 'e' with its sign, so "1e-07" gives -7.
  const int exponent = std::stoi(text.substr(text.find('e') + 1));
  if (exponent < -5 || exponent > 14) {
    text[text.find('e')] = 'E';
    return text;
  }
  // Overwrites the scientific text in the buffer, which is no longer needed here.
  return std::string(buffer, std::to_chars(buffer, end, value, std::chars_format::fixed).ptr);
}

TEST(JsonValue, DoubleAndFloatTextAreWhatCharconvWrote) {
  // Values where a formatter is likely to slip: signed zeros, the smallest and largest doubles,
  // infinities, NaNs of both signs, and the neighbours of the limits at 1e-5 and 1e15.
  std::vector<double> doubles = {0.0, -0.0, 5e-324, std::numeric_limits<double>::max(),
                                 std::numeric_limits<double>::min(), std::numeric_limits<double>::infinity(),
                                 -std::numeric_limits<double>::infinity(), std::numeric_limits<double>::quiet_NaN(),
                                 -std::numeric_limits<double>::quiet_NaN(), 0.1, 1e-5, 9.999999999999999e-6,
                                 1e14, 99999999999999.98, 999999999999999.9, 1e15, 9007199254740992.0,
                                 -9007199254740992.0};
  for (int e = -20; e <= 20; ++e) {
    const double p = std::pow(10.0, e);
    // Each power of ten with the nearest double below and above it, because that is where the
    // exponent, and so the choice of notation, changes.
    doubles.insert(doubles.end(), {p, std::nextafter(p, 0.0), std::nextafter(p, 1e300), -p});
  }
  // A fixed seed, so that a failure comes back on the next run.
  std::mt19937_64 random(5);
  // Random bits and not random values, which spreads the doubles over the whole exponent range and
  // can also give NaNs and subnormals.
  for (int i = 0; i < 20000; ++i) doubles.push_back(std::bit_cast<double>(random()));
  // Values in the fixed range, where most stored numbers are.
  std::uniform_real_distribution<double> exponent(-7, 16);
  for (int i = 0; i < 20000; ++i) doubles.push_back(std::pow(10.0, exponent(random)));
  for (double value : doubles) {
    // Asserts, so the first mismatch ends the test instead of thousands being printed. The bits
    // are shown because they name the value exactly.
    ASSERT_EQ(DoubleText(value), CharconvText(value)) << std::bit_cast<std::uint64_t>(value);
    const float narrow = static_cast<float>(value);
    ASSERT_EQ(FloatText(narrow), CharconvText(narrow)) << std::bit_cast<std::uint32_t>(narrow);
  }
  // Fixed notation writes out the float's exact value, and the float nearest to 1e14 is
  // 100000000376832.
  EXPECT_EQ(FloatText(1e14f), "100000000376832");
}

TEST(JsonValue, NestingIsLimitedWhereTextIsTakenIn) {
  auto nested = [](int depth, char open, char close) {
    return std::string(static_cast<std::size_t>(depth), open) +
           std::string(static_cast<std::size_t>(depth), close);
  };
  struct Case {
    std::string text;
    bool within;
  };
  // The depth counts open brackets outside strings. An escaped quote keeps its string open, so the
  // thousand braces after it don't count; an escaped backslash does not, so the next quote closes
  // the string and the brackets after it add to the outer one, one level too many. Four stray
  // closing brackets must not take the depth below zero, or they would hide four later levels.
  const std::vector<Case> cases = {
      {"7", true},
      {"[]", true},
      {nested(kMaxJsonDepth, '[', ']'), true},
      {nested(kMaxJsonDepth + 1, '[', ']'), false},
      {std::string(kMaxJsonDepth + 1, '{'), false},
      // Only structure counts: brackets inside strings, escaped quotes too.
      {"[\"" + std::string(1000, '[') + "\"]", true},
      {"[\"\\\"" + std::string(1000, '{') + "\"]", true},
      {"[\"\\\\\"" + nested(kMaxJsonDepth, '[', ']') + "]", false},
      // Closing brackets never let a later level through.
      {"]]]]" + nested(kMaxJsonDepth + 1, '[', ']'), false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(JsonNestingWithin(c.text), c.within) << c.text.substr(0, 40);
    // Starts as the other fault, so TooDeep must have been set by the call. Some of these texts
    // are not JSON either, yet TooDeep is reported: depth is judged before the text is parsed.
    JsonFault fault = JsonFault::NotJson;
    auto parsed = ParseJson(c.text, &fault);
    if (!c.within) {
      EXPECT_FALSE(parsed);
      EXPECT_EQ(fault, JsonFault::TooDeep) << c.text.substr(0, 40);
    }
  }
  EXPECT_TRUE(ParseJson(nested(kMaxJsonDepth, '[', ']')));
  JsonFault fault = JsonFault::TooDeep;
  EXPECT_FALSE(ParseJson("[1,", &fault));
  EXPECT_EQ(fault, JsonFault::NotJson);
  EXPECT_EQ(JsonFaultText(JsonFault::NotJson), "not JSON");
  EXPECT_EQ(JsonFaultText(JsonFault::TooDeep), "nested deeper than 128 levels");
  // The limit itself is still within: three levels pass a limit of 3, four do not.
  EXPECT_TRUE(JsonNestingWithin(nested(3, '[', ']'), 3));
  EXPECT_FALSE(JsonNestingWithin(nested(4, '[', ']'), 3));
}

TEST(JsonValue, TextFormOfContainersIsTheLibrarysCompactJson) {
  for (const char* json : {
           R"({})",
           R"([])",
           R"([[],{},[[]]])",
           R"({"b":[1,2.5,-3,"x",null,true,{"c":{}}],"a":"q\"\\\n","키":1e20})",
           R"([{"z":1,"a":[0.1,100000.0,5000000000,-0.0]},"\u0001\u00ff"])",
       }) {
    auto value = ParseJson(json);
    ASSERT_TRUE(value) << json;
    // The library's own output is the reference, so numbers inside a container follow its rules:
    // 100000.0 stays as it is there, while the text form of that number alone is 100000.
    EXPECT_EQ(TextForm(*value), value->dump(-1, ' ', false, JsonValue::error_handler_t::replace))
        << json;
  }
  // Invalid UTF-8 in a key or string becomes U+FFFD, as in StringJson.
  JsonValue bad = JsonValue::object();
  // The byte 0xFF can't occur in UTF-8, so the key and the value each have one invalid byte to
  // replace.
  bad["k\xFF"] = std::vector<std::string>{"v\xFF"};
  EXPECT_EQ(TextForm(bad), "{\"k\xEF\xBF\xBD\":[\"v\xEF\xBF\xBD\"]}");
}

TEST(JsonValue, StringsAreEscapedAndKeepUtf8) {
  EXPECT_EQ(StringJson("a\"b\\c\n\x01"), R"("a\"b\\c\n\u0001")");
  EXPECT_EQ(StringJson("잘못된"), "\"잘못된\"");
  EXPECT_EQ(StringJson("bad\xFF"), "\"bad\xEF\xBF\xBD\"");
}

}  // namespace
