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
const std::string kB = "ooooooooooooAABooooooBoooooooooooooo";
const std::string kC = "BBooooooooooAAoooooooooooooooooooooo";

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
    LocalPrefs::Init();
  }
  static std::shared_ptr<MyPuzzles> Category() { return LocalPrefs::GetCategory<MyPuzzles>(); }
  static MyPuzzles::Puzzle P(const std::string& code, int minimum, int record = 0) {
    return {.code = code, .minimum = minimum, .record = record};
  }
  static std::vector<std::string> Codes() {
    std::vector<std::string> out;
    for (const auto& p : Category()->List()) out.push_back(p.code.value_or("?"));
    return out;
  }
};

TEST_F(MyPuzzlesTest, KeptPuzzlesAreStoredAsOneRecordAndReadBackInOrder) {
  EXPECT_TRUE(Category()->List().empty()) << "nothing stored yet";
  EXPECT_EQ(Category()->Keep("", P(kA, 1)).index, 0);
  EXPECT_EQ(Category()->Keep("", P(kB, 5, 7)).index, 1);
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
  EXPECT_EQ(Category()->List()[0].record, 3);
  // The first one edited into a new board: its place, no record.
  EXPECT_EQ(Category()->Keep(kA, P(kC, 2, 0)).index, 0);
  EXPECT_EQ(Codes(), (std::vector<std::string>{kC, kB}));
  EXPECT_EQ(Category()->List()[0].record, 0);
  // Edited into the second one's board: one entry left, with its record.
  EXPECT_EQ(Category()->Keep(kC, P(kB, 5, 0)).index, 0);
  EXPECT_EQ(Codes(), (std::vector<std::string>{kB}));
  EXPECT_EQ(Category()->List()[0].record, 6);
  // A new puzzle on a board already kept is that one.
  EXPECT_EQ(Category()->Keep("", P(kB, 5, 4)).index, 0);
  EXPECT_EQ(Category()->List()[0].record, 4);

  EXPECT_FALSE(Category()->SetRecord(kB, 9)) << "a worse record";
  EXPECT_TRUE(Category()->SetRecord(kB, 2));
  EXPECT_EQ(Category()->List()[0].record, 2);
  EXPECT_FALSE(Category()->SetRecord(kA, 2)) << "no such puzzle";
  EXPECT_TRUE(Category()->Remove(kB));
  EXPECT_FALSE(Category()->Remove(kB));
  EXPECT_TRUE(Category()->List().empty());
}

TEST_F(MyPuzzlesTest, AFullListTakesNoNewPuzzleButStillTakesChanges) {
  auto code = [](std::size_t i) { return std::to_string(i) + std::string(36 - std::to_string(i).size(), 'o'); };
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
  EXPECT_EQ(Category()->Keep("", P(kB, 5)).outcome, Outcome::StoreRefused);
  EXPECT_EQ(Codes(), (std::vector<std::string>{kA}));
  const auto category = Category();
  EXPECT_EQ(category->Keep("", P(kC, 5)).outcome, Outcome::StoreRefused);
  EXPECT_EQ(category->List().size(), 1u) << "the instance is as it was, not only the store";
}

}  // namespace
