// The catalogue reader, the plural rule, the lookups and the language
// choice, on .mo files made here byte by byte and on the shipped ones.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/i18n/catalogue.h"
#include "engine/i18n/plural_rule.h"
#include "engine/i18n/tr.h"
#include "tests/support/temp_dir.h"

namespace {

using Engine::Catalogue;
using Engine::PluralRule;

// A .mo file as msgfmt lays it out: the originals sorted, each string
// NUL-ended; `bigEndian` writes the other byte order.
std::string MoBytes(std::map<std::string, std::string> entries, bool bigEndian = false) {
  std::string out;
  // Emits four bytes in the chosen order: 0x950412de goes out as de 12 04 95, or as 95 04 12 de
  // when `bigEndian` is set. The strings bypass this, since text has no byte order.
  auto word = [&](std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>(bigEndian ? v >> (24 - 8 * i) : v >> (8 * i)));
  };
  const auto n = static_cast<std::uint32_t>(entries.size());
  // Seven header words take 28 bytes, then come two tables of eight bytes an entry (length,
  // offset). With two entries the translations start at 44 and the strings at 60.
  const std::uint32_t originals = 28, translations = originals + 8 * n, strings = translations + 8 * n;
  std::string pool;
  std::vector<std::pair<std::uint32_t, std::uint32_t>> keys, values;
  // The map iterates in byte order, which gives the sorted originals the format asks for and puts
  // the empty key, whose value is the header, first. Offsets count from the start of the file and
  // lengths leave out the closing NUL.
  for (const auto& [key, value] : entries) {
    keys.emplace_back(static_cast<std::uint32_t>(key.size()), strings + static_cast<std::uint32_t>(pool.size()));
    pool += key + '\0';
  }
  for (const auto& [key, value] : entries) {
    values.emplace_back(static_cast<std::uint32_t>(value.size()), strings + static_cast<std::uint32_t>(pool.size()));
    pool += value + '\0';
  }
  word(0x950412de);
  word(0);
  word(n);
  word(originals);
  word(translations);
  word(0);
  word(strings);
  // Both tables must be written before the pool is appended, because the offsets above assume that
  // exactly 28 + 16 * n bytes precede it.
  for (const auto& [length, offset] : keys) word(length), word(offset);
  for (const auto& [length, offset] : values) word(length), word(offset);
  return out + pool;
}

// The rule gives 21 form 0, 22 form 1 and 11 form 2. The grouping mark is a UTF-8 no-break space.
// The closing newline matters: the Languages fixture appends another header line straight after
// it.
const std::string kRussianHeader =
    "Language: ru\nPlural-Forms: nplurals=3; plural=(n%10==1 && n%100!=11 ? 0 : n%10>=2 && n%10<=4 && "
    "(n%100<10 || n%100>=20) ? 1 : 2);\nX-Digit-Grouping: \xC2\xA0\n";

TEST(PluralRule, FormsOfTheShippedRulesForATableOfCounts) {
  struct Case {
    const char* header;
    std::vector<std::pair<std::uint64_t, int>> forms;
  };
  const std::vector<Case> cases = {
      {"nplurals=2; plural=(n != 1);", {{0, 1}, {1, 0}, {2, 1}, {11, 1}}},
      // French: zero takes the singular.
      {"nplurals=2; plural=(n > 1);", {{0, 0}, {1, 0}, {2, 1}, {1000, 1}}},
      {kRussianHeader.c_str(),
       {{1, 0}, {2, 1}, {4, 1}, {5, 2}, {11, 2}, {12, 2}, {14, 2}, {21, 0}, {22, 1}, {25, 2}, {101, 0}, {111, 2}, {112, 2}}},
      // Without parentheses and spaces, and a constant rule.
      {"nplurals=1; plural=0;", {{0, 0}, {1, 0}, {7, 0}}},
      {"nplurals=3;plural=n==1?0:n==2?1:2;", {{1, 0}, {2, 1}, {3, 2}}},
  };
  for (const Case& c : cases) {
    std::string error;
    const auto rule = PluralRule::Parse(c.header, &error);
    ASSERT_TRUE(rule) << c.header << ": " << error;
    // FormFor returns the zero-based index of the plural form, so the pairs hold indexes rather
    // than counts of forms.
    for (const auto& [n, form] : c.forms) EXPECT_EQ(rule->FormFor(n), form) << c.header << " n=" << n;
  }
}

TEST(PluralRule, RefusesWhatIsNotARule) {
  // In turn: no form count, no rule, a count of zero, a count too high, an open parenthesis, a `?`
  // without its `:`, a single `=`, a variable other than n, and an empty expression.
  for (const char* header : {"plural=(n != 1);", "nplurals=2;", "nplurals=0; plural=0;", "nplurals=9; plural=0;",
                             "nplurals=2; plural=(n != 1;", "nplurals=2; plural=n ? 1;", "nplurals=2; plural=n = 1;",
                             "nplurals=2; plural=m;", "nplurals=2; plural=;"}) {
    std::string error;
    EXPECT_FALSE(PluralRule::Parse(header, &error)) << header;
    EXPECT_FALSE(error.empty()) << header;
  }
  // A nesting a hostile header could use to run the reader's stack out.
  EXPECT_FALSE(PluralRule::Parse("nplurals=2; plural=" + std::string(5000, '(') + "n" + std::string(5000, ')') + ";"));
}

TEST(PluralRule, AnIndexPastTheFormsGetsTheLastAndADivisionByZeroIsNoTrap) {
  // For n = 0 the result must be 0, so the terms divided by zero may add nothing. For n = 7 the
  // sum is past the two forms, and the index is held at 1.
  const auto rule = PluralRule::Parse("nplurals=2; plural=n % 0 + n / 0 + n;");
  ASSERT_TRUE(rule);
  EXPECT_EQ(rule->FormFor(0), 0);
  EXPECT_EQ(rule->FormFor(7), 1);
}

TEST(Catalogue, ReadsEntriesPluralsContextsAndTheHeaderInBothByteOrders) {
  for (bool bigEndian : {false, true}) {
    std::string error;
    // Strings with an inner NUL are built with an explicit length, as the plain constructor would
    // stop at the first NUL. "%d move", a NUL and "%d moves" make 7 + 1 + 8 = 16 bytes. The \4
    // byte parts a context from its text.
    const auto c = Catalogue::FromMo(MoBytes({{"", kRussianHeader},
                                              {"Cleared!", "Готово!"},
                                              {std::string("%d move\0%d moves", 16), std::string("%d ход\0%d хода\0%d ходов", 36)},
                                              {std::string("month\4May"), "мая"},
                                              {"Untranslated", ""}},
                                             bigEndian),
                                     &error);
    ASSERT_TRUE(c) << error;
    EXPECT_STREQ(c->Find("Cleared!"), "Готово!");
    // An entry stored with a context is found only when that context is given, so a bare "May"
    // misses.
    EXPECT_EQ(c->Find("May"), nullptr);
    EXPECT_STREQ(c->Find("May", "month"), "мая");
    // An empty translation counts as missing, which lets a caller fall back to the source text
    // rather than show nothing.
    EXPECT_EQ(c->Find("Untranslated"), nullptr);
    EXPECT_STREQ(c->FindPlural("%d move", 1), "%d ход");
    EXPECT_STREQ(c->FindPlural("%d move", 3), "%d хода");
    EXPECT_STREQ(c->FindPlural("%d move", 11), "%d ходов");
    EXPECT_EQ(c->Header("Language"), "ru");
    EXPECT_EQ(c->Header("X-Missing"), "");
  }
}

TEST(Catalogue, RefusesBrokenFilesWithAReason) {
  const std::string good = MoBytes({{"", "Language: de\n"}, {"Menu", "Menü"}});
  // Twenty bytes end inside the 28-byte header. Cutting three bytes off the whole file removes the
  // last string's NUL and the two bytes of its "ü", so a table entry points past the end.
  std::vector<std::pair<std::string, std::string>> cases = {
      {"empty", ""},
      {"short", good.substr(0, 20)},
      {"magic", "XXXX" + good.substr(4)},
      {"cut strings", good.substr(0, good.size() - 3)},
      {"bad rule", MoBytes({{"", "Plural-Forms: nplurals=2; plural=(n;\n"}})},
  };
  std::string hugeCount = good;
  // Bytes 8 and 9 are the low half of the little-endian entry count, so 2 becomes 65535 and each
  // table would need 524280 bytes.
  hugeCount[8] = '\xff';
  hugeCount[9] = '\xff';
  cases.emplace_back("count past the end", hugeCount);
  for (const auto& [name, bytes] : cases) {
    std::string error;
    EXPECT_FALSE(Catalogue::FromMo(bytes, &error)) << name;
    EXPECT_FALSE(error.empty()) << name;
  }
}

TEST(Fill, PutsArgumentsInOrderOrByPlace) {
  struct Case {
    const char* pattern;
    std::vector<std::string_view> args;
    const char* out;
  };
  // A place number picks an argument regardless of order, a missing argument fills in as nothing,
  // and a lone % at the end stays as it is.
  const std::vector<Case> cases = {
      {"Map %d", {"12"}, "Map 12"},
      {"%s / %s solved", {"3", "5"}, "3 / 5 solved"},
      {"%2$s. %1$s", {"März", "10"}, "10. März"},
      {"%5$s", {"a", "b", "c", "d", "2027-03-10"}, "2027-03-10"},
      {"100%% and %s", {"more"}, "100% and more"},
      {"%s and %s", {"one"}, "one and "},
      {"a trailing %", {}, "a trailing %"},
  };
  for (const Case& c : cases) {
    std::string got;
    // A braced argument list has its length fixed in the source, hence one call per size. The
    // default branch reads five arguments, so a case with three or four needs a branch of its own.
    switch (c.args.size()) {
      case 0: got = Engine::Fill(c.pattern, {}); break;
      case 1: got = Engine::Fill(c.pattern, {c.args[0]}); break;
      case 2: got = Engine::Fill(c.pattern, {c.args[0], c.args[1]}); break;
      default: got = Engine::Fill(c.pattern, {c.args[0], c.args[1], c.args[2], c.args[3], c.args[4]}); break;
    }
    EXPECT_EQ(got, c.out) << c.pattern;
  }
}

class Languages : public ::testing::Test {
 protected:
  void SetUp() override {
    // The unnamed stream closes at the end of the statement, so the file is complete before the
    // folder is put to use.
    std::ofstream(dir_.Path() / "ru.mo", std::ios::binary)
        << MoBytes({{"", kRussianHeader + "X-Language-Name: Русский\n"},
                    {"Menu", "Меню"},
                    {std::string("after Undo\4red car"), "красная машина"},
                    {std::string("%d move\0%d moves", 16), std::string("%d ход\0%d хода\0%d ходов", 36)}});
    std::ofstream(dir_.Path() / "pt_BR.mo", std::ios::binary) << MoBytes({{"", "Language: pt_BR\n"}, {"Menu", "Menu"}});
    // A file with a language's name but unreadable content: matching a tag still yields "de",
    // while choosing or listing it does not.
    std::ofstream(dir_.Path() / "de.mo", std::ios::binary) << "not a catalogue";
    Engine::SetLocaleDirOverride(dir_.Path());
  }
  // Language and folder are global to the process, so they are put back before the temporary
  // folder goes, or later tests would inherit them.
  void TearDown() override {
    Engine::UseLanguage("en");
    Engine::SetLocaleDirOverride({});
  }
  TestSupport::TempDir dir_{"i18n"};
};

TEST_F(Languages, MatchesLocaleNamesAndBrowserTags) {
  // Case, encoding and separator don't matter, and a region without its own catalogue falls to the
  // same language's: pt_PT gives pt_BR. "C" and "POSIX" mean English, while an unsupported
  // language gives an empty code.
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"ru_RU.UTF-8", "ru"}, {"ru-RU", "ru"}, {"RU", "ru"},   {"pt-BR", "pt_BR"}, {"pt_PT.UTF-8", "pt_BR"},
      {"pt", "pt_BR"},       {"C", "en"},     {"POSIX", "en"}, {"en_GB", "en"},   {"ja_JP", ""},
      {"", ""},              {"de", "de"}};
  for (const auto& [tag, code] : cases) EXPECT_EQ(Engine::MatchLanguage(tag), code) << tag;
  // The caller's order decides: "ja" has no catalogue, so "ru-RU" wins although "en" is listed
  // too.
  EXPECT_EQ(Engine::FirstSupported({"ja", "ru-RU", "en"}), "ru");
  EXPECT_EQ(Engine::FirstSupported({"ja", "zh"}), "en");
}

TEST_F(Languages, LooksUpInTheLanguageInUseAndFallsBackToEnglish) {
  ASSERT_TRUE(Engine::UseLanguage("ru_RU.UTF-8"));
  EXPECT_EQ(Engine::CurrentLanguage(), "ru");
  EXPECT_STREQ(Engine::Tr("Menu"), "Меню");
  EXPECT_STREQ(Engine::Tr("Not in the catalogue"), "Not in the catalogue");
  EXPECT_STREQ(Engine::TrC("after Undo", "red car"), "красная машина");
  EXPECT_STREQ(Engine::TrN("%d move", "%d moves", 22), "%d хода");
  // With no catalogue entry the English forms are used, and 5 takes the plural.
  EXPECT_STREQ(Engine::TrN("One only", "Many", 5), "Many");
  EXPECT_EQ(Engine::NumberText(999), "999");
  EXPECT_EQ(Engine::NumberText(1000), "1\u00a0000");
  EXPECT_EQ(Engine::NumberText(-1234567), "-1\u00a0234\u00a0567");
  // A text shown in Russian, relabelled in English and back.
  ASSERT_TRUE(Engine::UseLanguage("en"));
  // The shown text is traced back through the named language's catalogue to its source, then
  // looked up in the language now in use. Contexts don't get in the way, as "red car" shows.
  EXPECT_EQ(Engine::Retranslate("Меню", "ru"), "Menu");
  EXPECT_EQ(Engine::Retranslate("красная машина", "ru"), "red car");
  EXPECT_EQ(Engine::NumberText(1000), "1000");
  ASSERT_TRUE(Engine::UseLanguage("ru"));
  EXPECT_EQ(Engine::Retranslate("Menu", "en"), "Меню");
  // Text that no catalogue entry produced comes back unchanged.
  EXPECT_EQ(Engine::Retranslate("12 / 500", "en"), "12 / 500");
}

TEST_F(Languages, AnUnknownOrUnreadableLanguageLeavesEnglish) {
  // Starting from Russian shows that a failed choice switches to English instead of keeping the
  // previous language.
  ASSERT_TRUE(Engine::UseLanguage("ru"));
  EXPECT_FALSE(Engine::UseLanguage("xx"));
  EXPECT_EQ(Engine::CurrentLanguage(), "en");
  EXPECT_STREQ(Engine::Tr("Menu"), "Menu");
  EXPECT_FALSE(Engine::UseLanguage("de"));
  EXPECT_EQ(Engine::CurrentLanguage(), "en");
}

TEST_F(Languages, TheListNamesEachReadableCatalogueInItself) {
  std::vector<std::pair<std::string, std::string>> got;
  for (const auto& language : Engine::AvailableLanguages()) got.emplace_back(language.code, language.name);
  // English is listed without a file, pt_BR has no X-Language-Name and so shows its code, and the
  // unreadable de.mo is left out.
  const std::vector<std::pair<std::string, std::string>> want = {{"en", "English"}, {"pt_BR", "pt_BR"}, {"ru", "Русский"}};
  EXPECT_EQ(got, want);
}

TEST(ShippedCatalogues, EachReadsWithItsRuleAndTranslatesTheTitleScreen) {
  // An empty override brings back the normal search for the catalogues.
  Engine::SetLocaleDirOverride({});
  for (const char* code : {"de", "fr", "es", "pt_BR", "it", "ru"}) {
    ASSERT_TRUE(Engine::UseLanguage(code)) << code << " in " << Engine::LocaleDir();
    // A missing entry returns the English text itself, so a difference proves that a translation
    // was found.
    EXPECT_STRNE(Engine::Tr("Slide the cars. Free the red one."), "Slide the cars. Free the red one.") << code;
    EXPECT_STRNE(Engine::TrN("%d move", "%d moves", 5), "%d moves") << code;
  }
  ASSERT_TRUE(Engine::UseLanguage("ru"));
  // 21 ends in 1 but is not 11, so it takes the singular form; 3 and 5 reach the other two.
  EXPECT_STREQ(Engine::TrN("%d move", "%d moves", 21), "%d ход");
  EXPECT_STREQ(Engine::TrN("%d move", "%d moves", 3), "%d хода");
  EXPECT_STREQ(Engine::TrN("%d move", "%d moves", 5), "%d ходов");
  // There is no fixture here to restore the language, so the test does it itself.
  Engine::UseLanguage("en");
}

}  // namespace
