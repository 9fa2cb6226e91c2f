// The typed getters, mapping JSON onto records, the record JSON form and the
// recursive mapping.
#include "data/json_util.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/log_capture.h"

namespace {

using namespace GameData;

using TestSupport::LogCapture;

// Each member that fails logs this line once, so the tests below count the failures by repeating
// it.
const std::string kFailedCast = "JsonUtil: TryGetValue() -> 잘못된 캐스팅.";

// The smallest mapped record. Its defaults are all zero, so a fresh record, such as one made for
// an array element, is easy to recognise.
struct Abc {
  int a = 0;
  double b = 0;
  bool c = false;
  // The table is what the mapping knows of a record: which members it has, under which names, and
  // in which order they are written. It is a local static, built at the first call and then
  // shared, so returning a reference is sound.
  static const JsonFieldTable<Abc>& JsonFields() {
    static const JsonFieldTable<Abc> fields = {Field("a", &Abc::a), Field("b", &Abc::b),
                                               Field("c", &Abc::c)};
    return fields;
  }
};

// Dark is 0 and the default below is Light, so a field set to zero can be told from one left
// alone.
enum class Shade { Dark = 0, Light = 7 };

// Every field type the mapping knows, plus one it doesn't (an enumeration).
struct Everything {
  // The defaults here are mostly not zero, so that "kept", "zeroed by null" and "filled" give
  // different values.
  std::optional<std::string> name = "unset";
  std::int8_t tiny = 1;
  std::int16_t small = 2;
  int column = 3;
  std::int64_t big = 4;
  float ratio = 0.5f;
  double volume = 0.25;
  bool bFirstInit = false;
  std::optional<std::vector<bool>> flags;
  std::optional<std::vector<double>> weights;
  // The one array that starts with content, to show whether a failed or missing member keeps it.
  std::optional<std::vector<std::int32_t>> counts = std::vector<std::int32_t>{9};
  std::optional<std::vector<std::int64_t>> stamps;
  std::optional<std::vector<std::string>> names;
  Shade shade = Shade::Light;

 private:
  int hidden_ = 42;  // not a public field: never read or written

 public:
  int hidden() const { return hidden_; }
  // The private member has no entry, which is what keeps it out of the JSON. A new field without a
  // line here would be ignored the same way.
  static const JsonFieldTable<Everything>& JsonFields() {
    static const JsonFieldTable<Everything> fields = {
        Field("name", &Everything::name),       Field("tiny", &Everything::tiny),
        Field("small", &Everything::small),     Field("column", &Everything::column),
        Field("big", &Everything::big),         Field("ratio", &Everything::ratio),
        Field("volume", &Everything::volume),   Field("bFirstInit", &Everything::bFirstInit),
        Field("flags", &Everything::flags),     Field("weights", &Everything::weights),
        Field("counts", &Everything::counts),   Field("stamps", &Everything::stamps),
        Field("names", &Everything::names),     Field("shade", &Everything::shade),
    };
    return fields;
  }
};

// A record holding another record and an array of records, for the nested forms that the flat
// records above don't reach.
struct Outer {
  int id = 0;
  Abc inner;
  std::optional<std::vector<Abc>> items;
  std::optional<std::vector<std::int32_t>> ints;
  std::optional<std::string> label;
  static const JsonFieldTable<Outer>& JsonFields() {
    static const JsonFieldTable<Outer> fields = {
        Field("id", &Outer::id),       Field("inner", &Outer::inner),
        Field("items", &Outer::items), Field("ints", &Outer::ints),
        Field("label", &Outer::label),
    };
    return fields;
  }
};

TEST(JsonUtilGetters, KindsMustMatch) {
  // One member of each kind. "d" is written 5.0 and is a double although its value is whole; "l"
  // is too large for 32 bits.
  auto data = ParseJson(
      R"({"i":7,"l":5000000000,"d":5.0,"n":5,"s":"txt","o":{"k":1},"z":null,"a":[1]})");
  ASSERT_TRUE(data);
  LogCapture log;

  std::int32_t i = -1;
  EXPECT_TRUE(JsonUtil::GetInt(*data, "i", i));
  EXPECT_EQ(i, 7);
  // The getters go by kind and convert nothing: a long, a double, a string, a null and a missing
  // key all fail for GetInt.
  for (const char* key : {"l", "d", "s", "z", "missing"}) {
    // Set back before each call, so the check after it shows that a failed getter leaves the
    // output as it was.
    i = -1;
    EXPECT_FALSE(JsonUtil::GetInt(*data, key, i)) << key;
    EXPECT_EQ(i, -1) << key;
  }

  std::int64_t l = -1;
  // The one widening allowed: an int is accepted as a long. It is not accepted as a double, as the
  // check on "n" below shows.
  EXPECT_TRUE(JsonUtil::GetLong(*data, "i", l));
  EXPECT_EQ(l, 7);
  EXPECT_TRUE(JsonUtil::GetLong(*data, "l", l));
  EXPECT_EQ(l, 5000000000);
  l = -1;
  EXPECT_FALSE(JsonUtil::GetLong(*data, "d", l));
  EXPECT_FALSE(JsonUtil::GetLong(*data, "s", l));
  EXPECT_EQ(l, -1);

  double d = -1;
  EXPECT_FALSE(JsonUtil::GetDouble(*data, "n", d));
  EXPECT_EQ(d, -1);
  EXPECT_TRUE(JsonUtil::GetDouble(*data, "d", d));
  EXPECT_EQ(d, 5.0);

  std::string s = "keep";
  EXPECT_FALSE(JsonUtil::GetString(*data, "n", s));
  EXPECT_EQ(s, "keep");
  EXPECT_TRUE(JsonUtil::GetString(*data, "s", s));
  EXPECT_EQ(s, "txt");

  // Starts as a string, so a failed call must leave "keep" and a good one must replace it with an
  // object.
  JsonValue o = "keep";
  EXPECT_FALSE(JsonUtil::GetObject(*data, "a", o));
  EXPECT_EQ(o, "keep");
  EXPECT_TRUE(JsonUtil::GetObject(*data, "o", o));
  EXPECT_EQ(o, *ParseJson(R"({"k":1})"));

  // On something that is not an object every getter fails.
  EXPECT_FALSE(JsonUtil::GetInt(*ParseJson("[7]"), "0", i));
  // Checked at the end for all the calls together: a getter that fails says so only by its result.
  EXPECT_TRUE(log.Lines().empty());
}

TEST(JsonToObject, FillsPresentFieldsAndKeepsTheRest) {
  Everything e;
  LogCapture log;
  // Unlike the getters, the mapping converts: "6" fills an int and "true" a bool. The names
  // "hidden_" and "unknown" are in no table and are passed over without a log line.
  JsonUtil::JsonToObject(e, R"({
    "name": "grid", "column": "6", "bFirstInit": "true", "big": 5000000000,
    "volume": 1, "ratio": 0.75, "flags": [true, false], "weights": [0.5, 1.5],
    "stamps": [1, 5000000000], "names": ["a", "b"], "tiny": -8, "hidden_": 1,
    "unknown": "ignored"})");
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(e.name, "grid");
  EXPECT_EQ(e.column, 6);
  EXPECT_TRUE(e.bFirstInit);
  EXPECT_EQ(e.big, 5000000000);
  EXPECT_EQ(e.volume, 1.0);
  EXPECT_EQ(e.ratio, 0.75f);
  EXPECT_EQ(e.flags, (std::vector<bool>{true, false}));
  EXPECT_EQ(e.weights, (std::vector<double>{0.5, 1.5}));
  EXPECT_EQ(e.stamps, (std::vector<std::int64_t>{1, 5000000000}));
  EXPECT_EQ(e.names, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(e.tiny, -8);
  EXPECT_EQ(e.small, 2);                              // absent: kept
  EXPECT_EQ(e.counts, (std::vector<std::int32_t>{9}));  // absent: kept
  EXPECT_EQ(e.shade, Shade::Light);
  EXPECT_EQ(e.hidden(), 42);
}

TEST(JsonToObject, BadMembersAreSkippedOneErrorEach) {
  Everything e;
  LogCapture log;
  // Six of the eight members fail: 1.5 is no int, 2.5 spoils its int array, [1, 2] starts with an
  // int and so is no double array, the enumeration has no conversion, 99999 is over the 16-bit
  // limit of 32767, and "maybe" is no bool. The other two, big and tiny, are good.
  JsonUtil::JsonToObject(e, R"({"column": 1.5, "counts": [1, 2.5], "weights": [1, 2],
    "shade": 0, "small": 99999, "big": 12, "bFirstInit": "maybe", "tiny": 5})");
  EXPECT_EQ(log.Texts(), std::vector<std::string>(6, kFailedCast));
  EXPECT_EQ(e.column, 3);
  EXPECT_EQ(e.counts, (std::vector<std::int32_t>{9}));
  EXPECT_EQ(e.weights, std::nullopt);
  EXPECT_EQ(e.shade, Shade::Light);
  EXPECT_EQ(e.small, 2);
  EXPECT_FALSE(e.bFirstInit);
  // The fields after each bad one were still filled.
  EXPECT_EQ(e.big, 12);
  EXPECT_EQ(e.tiny, 5);
}

TEST(JsonToObject, NullGivesTheZeroValueWithAWarning) {
  Everything e;
  LogCapture log;
  JsonUtil::JsonToObject(e, R"({"volume": null, "name": null, "counts": [1, null],
    "bFirstInit": null, "shade": null, "flags": [{"a": 1}]})");
  // Five warnings for six members: the array in "flags" begins with an object, which empties the
  // field without a message.
  ASSERT_EQ(log.Lines().size(), 5u);
  for (const auto& line : log.Lines()) EXPECT_EQ(line.type, Engine::LogType::Warning);
  // "volume" comes first in the JSON, but "name" is reported first, because the fields are walked
  // in the order of the table.
  EXPECT_EQ(log.Lines()[0].text, "JsonUtil: TryGetValue() -> Dictionary Value is Null. Key is: name");
  EXPECT_EQ(e.volume, 0.0);
  EXPECT_EQ(e.name, std::nullopt);
  // A null inside the array empties the whole field, so neither the default {9} nor the leading 1
  // is left. A bad element would have kept the default.
  EXPECT_EQ(e.counts, std::nullopt);
  EXPECT_FALSE(e.bFirstInit);
  EXPECT_EQ(e.shade, Shade::Dark);
  EXPECT_EQ(e.flags, std::nullopt);  // a first element of no array type: empty, silently
}

TEST(JsonToObject, NoJsonOrNotJsonKeepsEverything) {
  Abc abc{3, 1.0, true};
  LogCapture log;
  // Four inputs with nothing to map, all silent: a null pointer, an empty optional, an array
  // instead of an object, and an empty array for an int field, which leaves a at 3.
  JsonUtil::JsonToObject(static_cast<const JsonValue*>(nullptr), abc);
  JsonUtil::JsonToObject(std::optional<JsonValue>(), abc);
  JsonUtil::JsonToObject(*ParseJson("[1,2,3]"), abc);
  JsonUtil::JsonToObject(*ParseJson(R"({"a":[]})"), abc);
  // Has to stand before the broken text, which does log a line.
  EXPECT_TRUE(log.Lines().empty());
  JsonUtil::JsonToObject(abc, "{not json");
  EXPECT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(abc.a, 3);
  EXPECT_EQ(abc.b, 1.0);
  EXPECT_TRUE(abc.c);
}

TEST(JsonToObject, SetFieldByName) {
  Abc abc;
  auto data = ParseJson(R"({"a":4,"b":2.5})");
  // Only the named field is filled: "a" is in the data as well, yet stays 0.
  JsonUtil::SetField("b", &*data, abc);
  EXPECT_EQ(abc.a, 0);
  EXPECT_EQ(abc.b, 2.5);
  LogCapture log;
  // A name that is not in the table is an error of the caller and is logged, whereas an unknown
  // name in the JSON is not.
  JsonUtil::SetField("nope", &*data, abc);
  EXPECT_EQ(log.Lines().size(), 1u);
}

TEST(ObjectToJson, TheRecordJsonFormByteForByte) {
  // A whole double keeps its ".0". Without it the number would read back as an int, and an array
  // starting with it would be refused by a double array field.
  EXPECT_EQ(JsonUtil::ObjectToJson(Abc{3, 1.0, true}), R"({"a":3,"b":1.0,"c":true})");
  EXPECT_EQ(JsonUtil::ObjectToJson(Abc{-1, 0.1, false}), R"({"a":-1,"b":0.1,"c":false})");

  Everything e;
  e.name = "q\"uote";
  e.big = 637000000000000000;
  e.flags = std::vector<bool>{true};
  e.weights = std::vector<double>{2, 0.5};
  // Present but empty, so it is written as [], while the unset "stamps" is written as null. The
  // two must stay different.
  e.names = std::vector<std::string>{};
  EXPECT_EQ(JsonUtil::ObjectToJson(e),
            R"({"name":"q\"uote","tiny":1,"small":2,"column":3,"big":637000000000000000,)"
            R"("ratio":0.5,"volume":0.25,"bFirstInit":false,"flags":[true],)"
            R"("weights":[2.0,0.5],"counts":[9],"stamps":null,"names":[],"shade":7})");

  Outer outer;
  outer.inner = Abc{1, 2, false};
  outer.items = std::vector<Abc>{Abc{}, Abc{5, 0.5, true}};
  // Records inside records are written in place, each by its own table, and the fresh Abc appears
  // with all its zeros instead of being left out.
  EXPECT_EQ(JsonUtil::ObjectToJson(outer),
            R"({"id":0,"inner":{"a":1,"b":2.0,"c":false},)"
            R"("items":[{"a":0,"b":0.0,"c":false},{"a":5,"b":0.5,"c":true}],)"
            R"("ints":null,"label":null})");
}

TEST(ObjectToJson, ReadsBackToTheSameRecord) {
  Everything e;
  e.name = "키 \n";
  // Has no exact decimal form, so it returns unchanged only if enough digits are written.
  e.volume = 1.0 / 3;
  e.ratio = 0.1f;
  e.big = -5000000000;
  e.stamps = std::vector<std::int64_t>{7, 5000000000};
  e.bFirstInit = true;
  e.flags = std::vector<bool>{false, true};
  e.weights = std::vector<double>{0.1};
  e.names = std::vector<std::string>{"x", ""};
  Everything back;
  // Both are cleared before reading. Counts is left at its default in e, so a back that still had
  // {9} would match even if the array were never read.
  back.name.reset();
  back.counts.reset();
  LogCapture log;
  JsonUtil::JsonToObject(back, JsonUtil::ObjectToJson(e));
  EXPECT_EQ(back.name, e.name);
  EXPECT_EQ(back.volume, e.volume);
  EXPECT_EQ(back.ratio, e.ratio);
  EXPECT_EQ(back.big, e.big);
  EXPECT_EQ(back.stamps, e.stamps);
  EXPECT_EQ(back.counts, e.counts);
  EXPECT_EQ(back.flags, e.flags);
  EXPECT_EQ(back.weights, e.weights);
  EXPECT_EQ(back.names, e.names);
  EXPECT_TRUE(back.bFirstInit);
  // The enumeration is written but, like any type the mapping doesn't know,
  // never read back.
  EXPECT_EQ(log.Texts(), std::vector<std::string>{kFailedCast});
}

TEST(Load, BuildsNestedRecords) {
  Outer outer;
  outer.label = "keep";
  LogCapture log;
  // Load goes into nested records, "inner" and the elements of "items", and converts as the flat
  // mapping does, "12" to 12. The 5 among the items keeps its place as a fresh record, so the
  // elements after it don't shift.
  EXPECT_TRUE(JsonUtil::Load(outer, *ParseJson(R"({
    "id": "12", "inner": {"a": 4, "c": "true"},
    "items": [{"a": 1}, 5, {"b": 2.5}], "ints": [1, "2", 3]})")));
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(outer.id, 12);
  EXPECT_EQ(outer.inner.a, 4);
  EXPECT_TRUE(outer.inner.c);
  ASSERT_TRUE(outer.items);
  // The size is asserted first because the next lines index the elements.
  ASSERT_EQ(outer.items->size(), 3u);
  EXPECT_EQ((*outer.items)[0].a, 1);
  EXPECT_EQ((*outer.items)[1].a, 0);  // not an object: a fresh record
  EXPECT_EQ((*outer.items)[2].b, 2.5);
  EXPECT_EQ(outer.ints, (std::vector<std::int32_t>{1, 2, 3}));
  EXPECT_EQ(outer.label, "keep");
}

TEST(Load, EdgeCases) {
  Outer outer;
  // Values other than the defaults, so that a record left alone and a record replaced by a fresh
  // one look different.
  outer.inner = Abc{9, 9, true};
  outer.items = std::vector<Abc>{Abc{1, 1, true}};
  LogCapture log;
  // A root that is no object is refused with false before anything is changed.
  EXPECT_FALSE(JsonUtil::Load(outer, *ParseJson("[1]")));
  EXPECT_EQ(outer.inner.a, 9);
  // A nested member that is no object still replaces the record; a member
  // that is no array leaves an array field alone; a bad element spoils its
  // array with one error.
  EXPECT_TRUE(JsonUtil::Load(outer, *ParseJson(R"({"inner": 3, "items": 4, "ints": [1, 2.5],
    "id": 1.5})")));
  // The 9 set above is gone: "inner": 3 put a fresh Abc there. The array field, given 4, kept its
  // one element.
  EXPECT_EQ(outer.inner.a, 0);
  ASSERT_TRUE(outer.items);
  EXPECT_EQ(outer.items->size(), 1u);
  EXPECT_EQ(outer.ints, std::nullopt);
  EXPECT_EQ(outer.id, 0);
  // One error for the 2.5 in "ints" and one for the "id" of 1.5. The wrong shapes of "inner" and
  // "items" are not reported, and the result is still true.
  EXPECT_EQ(log.Texts(), std::vector<std::string>(2, kFailedCast));
}

}  // namespace
