// The player's own puzzles in the store: the stored text, what a bad text
// or bad entries leave, one puzzle per code, the cap and a store that
// refuses to take more.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/local_prefs.h"
#include "engine/prefs/memory_prefs_store.h"
#include "engine/prefs/prefs_store.h"
#include "tests/support/log_capture.h"

namespace {

using MyPuzzles = LocalPrefs::MyPuzzles;
using Outcome = MyPuzzles::KeepOutcome;
using TestSupport::LogCapture;

constexpr const char* kKey = "LocalPrefs/MyPuzzles";
const std::string kA = "ooooooooooooAAooooooooooooooooooooo.";
const std::string kB = "ooooooooBoooAABooooooooooooooooooooo";
const std::string kC = "BBooooooooooAAoooooooooooooooooooooo";

// Puzzle `i` of 500 different ones: two cars off the red car's row.
std::string Code(std::size_t i) {
  static const std::vector<std::string> codes = [] {
    std::vector<std::string> all;
    auto fits = [](int at) { return at / 6 != 2 && at % 6 < 5; };
    for (int b = 0; b < 36; ++b) {
      for (int c = 0; c < 36 && all.size() < 500; ++c) {
        if (!fits(b) || !fits(c) || (c / 6 == b / 6 && (c == b || c == b + 1 || c + 1 == b))) continue;
        std::string code(36, 'o');
        code[12] = code[13] = 'A';
        code[static_cast<std::size_t>(b)] = code[static_cast<std::size_t>(b) + 1] = 'B';
        code[static_cast<std::size_t>(c)] = code[static_cast<std::size_t>(c) + 1] = 'C';
        all.push_back(code);
      }
    }
    return all;
  }();
  if (i >= codes.size()) ADD_FAILURE() << "no puzzle " << i;
  return i < codes.size() ? codes[i] : std::string();
}

std::string Entry(const std::string& code, int minimum, int record) {
  return "{\"code\":\"" + code + "\",\"minimum\":" + std::to_string(minimum) + ",\"record\":" +
         std::to_string(record) + "}";
}

// {"puzzles":[...]} of the entries.
std::string ListText(const std::vector<std::string>& entries) {
  std::string text = "{\"puzzles\":[";
  for (std::size_t i = 0; i < entries.size(); ++i) text.append(i ? "," : "").append(entries[i]);
  return text + "]}";
}

std::vector<std::string> Warnings(const LogCapture& log) {
  std::vector<std::string> warnings;
  for (const auto& line : log.Lines()) {
    if (line.type == Engine::LogType::Warning) warnings.push_back(line.text);
  }
  return warnings;
}

// A store with a size limit: it takes texts up to `limit` bytes.
class SmallStore : public Engine::MemoryPrefsStore {
 public:
  explicit SmallStore(std::size_t limit) : limit_(limit) {}
  Engine::WriteResult Update(std::string_view key, const Change& change,
                             ChangeKind kind = ChangeKind::Overwrite) override {
    std::optional<std::string> value = GetText(key);
    change(value);
    if (value && value->size() > limit_) return {Engine::WriteOutcome::Full};
    return MemoryPrefsStore::Update(key, [&value](std::optional<std::string>& stored) { stored = value; }, kind);
  }

 private:
  std::size_t limit_;
};

class MyPuzzlesTest : public testing::Test {
 protected:
  void SetUp() override { Use(std::make_unique<Engine::MemoryPrefsStore>()); }
  void TearDown() override { Engine::SetPrefsStore(nullptr); }
  static void Use(std::unique_ptr<Engine::PrefsStore> store) {
    Engine::SetPrefsStore(std::move(store));
    // Init() has to follow the change of store, so that LocalPrefs starts over on the new one.
    LocalPrefs::Init();
  }
  static std::shared_ptr<MyPuzzles> Category() { return LocalPrefs::GetCategory<MyPuzzles>(); }
  static MyPuzzles::Puzzle P(const std::string& code, int minimum, int record = 0) {
    return {.code = code, .minimum = minimum, .record = record};
  }
  static std::vector<std::string> Codes() {
    std::vector<std::string> out;
    // A puzzle without a code shows up as "?", so a comparison fails visibly instead of the entry
    // being passed over.
    for (const auto& p : Category()->List()) out.push_back(p.code.value_or("?"));
    return out;
  }
};

TEST_F(MyPuzzlesTest, KeptPuzzlesAreStoredAsOneRecordAndReadBackInOrder) {
  EXPECT_TRUE(Category()->List().empty()) << "nothing stored yet";
  EXPECT_EQ(Category()->Keep("", P(kA, 1)).index, 0);
  EXPECT_EQ(Category()->Keep("", P(kB, 5, 7)).index, 1);
  // The whole text is compared, so the order of the fields, the lack of spaces and a written-out
  // record of 0 are part of the stored format.
  EXPECT_EQ(Engine::Prefs().GetText(kKey),
            "{\"puzzles\":[{\"code\":\"" + kA + "\",\"minimum\":1,\"record\":0},{\"code\":\"" + kB +
                "\",\"minimum\":5,\"record\":7}]}");
  LocalPrefs::Init();  // as a new start does
  const auto stored = Category();
  ASSERT_EQ(stored->List().size(), 2u);
  EXPECT_EQ(stored->List()[1].code, kB);
  EXPECT_EQ(stored->List()[1].minimum, 5);
  EXPECT_EQ(stored->List()[1].record, 7);
  EXPECT_EQ(stored->Find(kB), 1);
  EXPECT_EQ(stored->Find(kC), -1);
}

TEST_F(MyPuzzlesTest, ABadStoredTextShowsNoPuzzlesAndBadEntriesAreLeftOutWithOneWarning) {
  struct Case {
    const char* what;
    std::string text;
    std::vector<std::string> kept;
    const char* warning;  // the one warning line, empty: none
  };
  const std::string good = "{\"code\":\"" + kA + "\",\"minimum\":1,\"record\":0}";
  // The mixed list has nine entries. Seven fall out: the bare 7, a code that is a number, a
  // missing code, a minimum of -1, a record of 1000, a record given as text and a code of 65
  // characters. The last entry stays in spite of its unknown field, and the bad kC entry before it
  // does not block it.
  const std::vector<Case> cases = {
      {"no JSON", "{puzzles", {}, "MyPuzzles: Load() -> LocalPrefs/MyPuzzles does not hold a list of puzzles; no puzzles shown."},
      {"an array", "[" + good + "]", {}, "MyPuzzles: Load() -> LocalPrefs/MyPuzzles does not hold a list of puzzles; no puzzles shown."},
      {"a list that is no list", "{\"puzzles\":5}", {}, "MyPuzzles: Load() -> LocalPrefs/MyPuzzles does not hold a list of puzzles; no puzzles shown."},
      {"an empty list", "{\"puzzles\":[]}", {}, ""},
      {"bad entries among good ones",
       "{\"puzzles\":[" + good + ",7,{\"code\":5,\"minimum\":1,\"record\":0},{\"minimum\":1,\"record\":0}," +
           "{\"code\":\"" + kB + "\",\"minimum\":-1,\"record\":0},{\"code\":\"" + kB + "\",\"minimum\":3,\"record\":1000}," +
           "{\"code\":\"" + kC + "\",\"minimum\":3,\"record\":\"4\"},{\"code\":\"" + std::string(65, 'o') + "\",\"minimum\":3,\"record\":0}," +
           "{\"code\":\"" + kC + "\",\"minimum\":3,\"record\":4,\"extra\":true}]}",
       {kA, kC},
       "MyPuzzles: Load() -> LocalPrefs/MyPuzzles holds 7 entries that are no puzzle of ours; left out."},
      {"one bad entry", "{\"puzzles\":[" + good + ",null]}", {kA},
       "MyPuzzles: Load() -> LocalPrefs/MyPuzzles holds 1 entry that is no puzzle of ours; left out."},
  };
  for (const Case& c : cases) {
    Use(std::make_unique<Engine::MemoryPrefsStore>());
    // The text goes in after Init() and its warning still lands in the capture opened below, so
    // the list is read when it is asked for, not at Init().
    Engine::Prefs().SetText(kKey, c.text);
    LogCapture log;
    EXPECT_EQ(Codes(), c.kept) << c.what;
    std::vector<std::string> warnings;
    for (const auto& line : log.Lines()) {
      if (line.type == Engine::LogType::Warning) warnings.push_back(line.text);
    }
    EXPECT_EQ(warnings, std::string(c.warning).empty() ? std::vector<std::string>{} : std::vector<std::string>{c.warning})
        << c.what;
    EXPECT_EQ(Engine::Prefs().GetText(kKey), c.text) << c.what << ": reading changes nothing stored";
    // A save after it keeps what could be read, and the game goes on.
    EXPECT_EQ(Category()->Keep("", P(kB, 2)).outcome, Outcome::Kept) << c.what;
    std::vector<std::string> after = c.kept;
    after.push_back(kB);
    EXPECT_EQ(Codes(), after) << c.what;
  }
}

TEST_F(MyPuzzlesTest, OnePuzzlePerCodeAndTheRecordStaysWithItsBoard) {
  ASSERT_EQ(Category()->Keep("", P(kA, 1, 3)).index, 0);
  ASSERT_EQ(Category()->Keep("", P(kB, 5, 6)).index, 1);
  // Saved again unchanged: one entry, the better record.
  EXPECT_EQ(Category()->Keep(kA, P(kA, 1, 0)).index, 0);
  // A record of 0 means none, so the better of 3 and 0 is 3 although 0 is the smaller number.
  EXPECT_EQ(Category()->List()[0].record, 3);
  // The first one edited into a new board: its place, no record.
  EXPECT_EQ(Category()->Keep(kA, P(kC, 2, 0)).index, 0);
  EXPECT_EQ(Codes(), (std::vector<std::string>{kC, kB}));
  EXPECT_EQ(Category()->List()[0].record, 0);
  // Edited into the second one's board: one entry left, with its record.
  EXPECT_EQ(Category()->Keep(kC, P(kB, 5, 0)).index, 0);
  // The edited entry keeps place 0 and takes over the board; kB's old entry at place 1 is dropped,
  // and its record of 6 moves along.
  EXPECT_EQ(Codes(), (std::vector<std::string>{kB}));
  EXPECT_EQ(Category()->List()[0].record, 6);
  // A new puzzle on a board already kept is that one.
  EXPECT_EQ(Category()->Keep("", P(kB, 5, 4)).index, 0);
  EXPECT_EQ(Category()->List()[0].record, 4);

  // Lower is better: 9 loses to the stored 4, and 2 beats it.
  EXPECT_FALSE(Category()->SetRecord(kB, 9)) << "a worse record";
  EXPECT_TRUE(Category()->SetRecord(kB, 2));
  EXPECT_EQ(Category()->List()[0].record, 2);
  EXPECT_FALSE(Category()->SetRecord(kA, 2)) << "no such puzzle";
  EXPECT_TRUE(Category()->Remove(kB));
  EXPECT_FALSE(Category()->Remove(kB));
  EXPECT_TRUE(Category()->List().empty());
}

TEST_F(MyPuzzlesTest, AFullListTakesNoNewPuzzleButStillTakesChanges) {
  auto code = Code;
  for (std::size_t i = 0; i < MyPuzzles::kMaxPuzzles; ++i) {
    ASSERT_EQ(Category()->Keep("", P(code(i), 3)).outcome, Outcome::Kept) << i;
  }
  const auto stored = Engine::Prefs().GetText(kKey);
  EXPECT_EQ(Category()->Keep("", P(kA, 1)).outcome, Outcome::Full);
  EXPECT_EQ(Engine::Prefs().GetText(kKey), stored) << "nothing changes";
  EXPECT_EQ(Category()->List().size(), MyPuzzles::kMaxPuzzles);
  EXPECT_EQ(Category()->Keep(code(7), P(kA, 1)).index, 7) << "an edit takes no new place";
  // A stored list longer than the cap (another build's, a hand-edited
  // store) shows the first kMaxPuzzles.
  Engine::Prefs().SetText(kKey, "{\"puzzles\":[" + [&] {
    std::string entries;
    for (std::size_t i = 0; i <= MyPuzzles::kMaxPuzzles; ++i) {
      // Appended piece by piece: GCC 12 at -O3 takes `"..." + std::string&&`
      // for an overlapping copy (-Wrestrict) that is not there.
      entries.append(i ? "," : "").append("{\"code\":\"").append(code(i)).append("\",\"minimum\":3,\"record\":0}");
    }
    return entries;
  }() + "]}");
  EXPECT_EQ(Category()->List().size(), MyPuzzles::kMaxPuzzles);
}

TEST_F(MyPuzzlesTest, AStoreThatRefusesTheTextLeavesTheListAsItWas) {
  // Room for about two puzzles.
  Use(std::make_unique<SmallStore>(150));
  ASSERT_EQ(Category()->Keep("", P(kA, 1)).outcome, Outcome::Kept);
  LogCapture log;
  // With 36-character codes the text of one puzzle is 84 bytes and that of two is 155, so a limit
  // of 150 takes the first save and refuses the second.
  EXPECT_EQ(Category()->Keep("", P(kB, 5)).outcome, Outcome::StoreRefused);
  EXPECT_EQ(Codes(), (std::vector<std::string>{kA}));
  const auto category = Category();
  // Asked on one held instance: a puzzle added in memory before the failed save would show as a
  // size of 2 below.
  EXPECT_EQ(category->Keep("", P(kC, 5)).outcome, Outcome::StoreRefused);
  EXPECT_EQ(category->List().size(), 1u) << "the instance is as it was, not only the store";
}

// What the player cannot see takes no place: entries that are no puzzle
// (98 of them beside 2 good ones) are set aside, not counted against the
// cap, and written back as they were; a code stored three times is one
// row with the better record. Each kind is one warning however often the
// list is looked at.
TEST_F(MyPuzzlesTest, UnreadableEntriesTakeNoPlaceAndACodeStoredTwiceIsOneRow) {
  std::vector<std::string> bad;
  for (int i = 0; i < 98; ++i) {
    // A code that reads as no board, or a record no map can have.
    bad.push_back(i % 2 ? Entry("ooooooooooooooooooooooooooooooooooo" + std::to_string(i % 10), 3, 0)
                        : Entry(Code(static_cast<std::size_t>(i)), 3, -1));
  }
  struct Case {
    const char* what;
    std::vector<std::string> entries;
    std::vector<std::string> listed;
    std::vector<int> records;
    std::vector<std::string> warnings;
  };
  std::vector<std::string> mixed = bad;
  mixed.insert(mixed.begin() + 40, Entry(kA, 1, 4));
  mixed.push_back(Entry(kC, 2, 0));
  const std::string unreadable =
      "MyPuzzles: Load() -> LocalPrefs/MyPuzzles holds 98 entries that are no puzzle of ours; left out.";
  const std::vector<Case> cases = {
      {"98 unreadable, 2 good", mixed, {kA, kC}, {4, 0}, {unreadable}},
      {"one code three times",
       {Entry(kA, 1, 7), Entry(kB, 2, 0), Entry(kA, 1, 3), Entry(kA, 1, 0)},
       {kA, kB},
       {3, 0},
       {"MyPuzzles: Load() -> LocalPrefs/MyPuzzles holds 2 entries of a code listed before; merged, the better record "
        "kept."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Use(std::make_unique<Engine::MemoryPrefsStore>());
    const std::string text = ListText(c.entries);
    Engine::Prefs().SetText(kKey, text);
    LogCapture log;
    EXPECT_EQ(Codes(), c.listed);
    std::vector<int> records;
    for (const auto& p : Category()->List()) records.push_back(p.record);
    EXPECT_EQ(records, c.records);
    EXPECT_EQ(Codes(), c.listed);
    EXPECT_EQ(Warnings(log), c.warnings) << "once, however often the list is read";
    EXPECT_EQ(Engine::Prefs().GetText(kKey), text) << "reading changes nothing stored";

    // A new puzzle is taken and one can be deleted.
    EXPECT_EQ(Category()->Keep("", P(Code(499), 3)).outcome, Outcome::Kept);
    EXPECT_TRUE(Category()->Remove(c.listed.front()));
    std::vector<std::string> after(c.listed.begin() + 1, c.listed.end());
    after.push_back(Code(499));
    EXPECT_EQ(Codes(), after);
    // What was set aside is stored as it was; a new start reads the same.
    const std::string stored = Engine::Prefs().GetText(kKey).value_or("");
    for (const std::string& entry : c.entries == mixed ? bad : std::vector<std::string>{}) {
      EXPECT_NE(stored.find(entry), std::string::npos) << entry;
    }
    LocalPrefs::Init();
    EXPECT_EQ(Codes(), after);
  }
}

// A stored list longer than the cap (another build's, a hand-edited store)
// is read no further than the cap: those puzzles are the list, and the
// stored text is kept whole under a key of its own.
TEST_F(MyPuzzlesTest, AListLongerThanTheCapIsKeptAsideAndReadOnlyToTheCap) {
  struct Case {
    const char* what;
    std::size_t entries;
    std::string taken;  // a key taken already: the copy goes beside it
  };
  const std::vector<Case> cases = {
      {"one more than the cap", MyPuzzles::kMaxPuzzles + 1, ""},
      {"200 000", 200'000, ""},
      {"with an earlier copy", 150, MyPuzzles::SetAsideKey()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Use(std::make_unique<Engine::MemoryPrefsStore>());
    std::vector<std::string> entries;
    for (std::size_t i = 0; i < c.entries; ++i) entries.push_back(Entry(Code(i % 500), 3, 0));
    const std::string text = ListText(entries);
    Engine::Prefs().SetText(kKey, text);
    if (!c.taken.empty()) Engine::Prefs().SetText(c.taken, "earlier");
    const std::string aside = MyPuzzles::SetAsideKey() + (c.taken.empty() ? "" : "2");
    LogCapture log;
    ASSERT_EQ(Category()->List().size(), MyPuzzles::kMaxPuzzles);
    EXPECT_EQ(Category()->List().back().code, Code(MyPuzzles::kMaxPuzzles - 1));
    EXPECT_EQ(Warnings(log), std::vector<std::string>{"MyPuzzles: Load() -> LocalPrefs/MyPuzzles holds more puzzles "
                                                      "than the 100 kept; the stored list is kept as it was under " +
                                                      aside + ", the first 100 puzzles read are the list."});
    EXPECT_EQ(Engine::Prefs().GetText(aside), text);
    if (!c.taken.empty()) {
      EXPECT_EQ(Engine::Prefs().GetText(c.taken), "earlier");
    }
    EXPECT_EQ(Engine::Prefs().GetText(kKey),
              ListText(std::vector<std::string>(entries.begin(), entries.begin() + MyPuzzles::kMaxPuzzles)));
    LocalPrefs::Init();
    EXPECT_EQ(Category()->List().size(), MyPuzzles::kMaxPuzzles);
    EXPECT_EQ(Warnings(log).size(), 1u) << "a new start reads the list kept";
  }
}

// A store that keeps nothing beyond the run (the memory standing in for a
// file that could not be used) is no place to save in: nothing says kept.
TEST_F(MyPuzzlesTest, AStoreThatKeepsNothingTakesNoPuzzle) {
  Use(std::make_unique<Engine::MemoryPrefsStore>("the data folder is a file"));
  EXPECT_EQ(Category()->Keep("", P(kA, 1)).outcome, Outcome::StoreRefused);
  EXPECT_TRUE(Category()->List().empty());
  EXPECT_FALSE(Engine::Prefs().HasKey(kKey));
}

}  // namespace
