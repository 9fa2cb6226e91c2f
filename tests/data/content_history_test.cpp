// Puzzle keys, content ids and the slot form, and the shipped history table
// held to the shipped level files and to the files of the build at 0996145.
#include "data/content_history.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/data/content_files.h"

namespace {

using namespace GameData;
using TestSupport::FolderEntry;
using TestSupport::OldLevelFolder;
using TestSupport::PreviousLevelFolder;
using TestSupport::PackMaps;
using TestSupport::ShippedLevelFolder;

TEST(PuzzleKey, NamesAStartWhateverOrderItsBlocksAreListedIn) {
  const PuzzleKey key = PuzzleKeyOf({2120, 3311, 2400, 2041});
  EXPECT_EQ(PuzzleKeyOf({2120, 2041, 2400, 3311}), key);
  EXPECT_LT(key, std::uint64_t{1} << 48);
  // The main car is the first block: the same cells with another car as
  // the main one are another puzzle, as are a block moved or taken away.
  EXPECT_NE(PuzzleKeyOf({2041, 2120, 2400, 3311}), key);
  EXPECT_NE(PuzzleKeyOf({2120, 3311, 2400, 2051}), key);
  EXPECT_NE(PuzzleKeyOf({2120, 3311, 2400}), key);
  EXPECT_EQ(PuzzleKeyOf({}), 0u);
  EXPECT_EQ(PuzzleKeyFromText(PuzzleKeyText(key)), key);
  for (const char* bad : {"", "0000000000000", "00000000000g", "00000000000A", "000000000000"}) {
    EXPECT_FALSE(PuzzleKeyFromText(bad)) << bad;
  }
}

TEST(ContentOf, OneSlotPerEntryAndAnIdThatFollowsEveryValueAndTheOrder) {
  const std::vector<LevelFileMap> maps = {{.level = 2, .map = {2120, 2421}}, {.level = 3, .map = {2020, 3211}}};
  const PackContent content = ContentOf(maps);
  ASSERT_EQ(content.slots.size(), 2u);
  EXPECT_EQ(content.slots[1], (ContentSlot{.puzzle = PuzzleKeyOf({2020, 3211}), .minimum = 3}));
  EXPECT_EQ(content.id.size(), 16u);

  std::vector<LevelFileMap> swapped = {maps[1], maps[0]};
  std::vector<LevelFileMap> otherMinimum = maps;
  otherMinimum[0].level = 3;
  std::vector<LevelFileMap> leftOut = maps;
  leftOut[1].leftOut = true;
  std::vector<LevelFileMap> fewer = {maps[0]};
  EXPECT_NE(ContentOf(swapped).id, content.id);
  EXPECT_NE(ContentOf(otherMinimum).id, content.id);
  EXPECT_NE(ContentOf(fewer).id, content.id);
  // A map the game leaves out holds no puzzle; the file is the same file.
  EXPECT_EQ(ContentOf(leftOut).id, content.id);
  EXPECT_EQ(ContentOf(leftOut).slots[1], ContentSlot{});
}

TEST(SlotsText, ReadsBackWhatItWritesAndRefusesOtherText) {
  const std::vector<ContentSlot> slots = {
      {.puzzle = 1, .minimum = 1}, {.puzzle = (std::uint64_t{1} << 48) - 1, .minimum = 4095}, {}, {.puzzle = 0x123456789abc, .minimum = 51}};
  const std::string text = SlotsText(slots);
  EXPECT_EQ(text.size(), 40u);
  EXPECT_EQ(SlotsFromText(text), slots);
  EXPECT_EQ(SlotsFromText(""), std::vector<ContentSlot>{});
  for (const std::string& bad : {text.substr(1), text.substr(0, 39) + "!", text + "A"}) EXPECT_FALSE(SlotsFromText(bad)) << bad;
}

TEST(ParseContentHistory, RefusesATableOfAnotherForm) {
  const std::string ids = R"("easy": {"id": "0123456789abcdef"}, "normal": {"id": "0123456789abcdef"}, "hard": {"id": "0123456789abcdef"})";
  struct Case {
    std::string text;
    const char* fault;
  };
  const Case cases[] = {
      {"[1]", "not a JSON object"},
      {R"({"contents": 1})", "no \"contents\" array"},
      {R"({"contents": [7]})", "entry 0: not an object"},
      {R"({"contents": [{"keyless": 1, "packs": {}}]})", "entry 0: \"keyless\" is not true or false"},
      {R"({"contents": [{"packs": {)" + ids + "}}]}", "entry 0: no pack \"random\""},
      {R"({"contents": [{"packs": {)" + ids + R"(, "random": {"id": "12"}}}]})",
       "entry 0 random: no content id of 16 hex digits"},
      {R"({"contents": [{"packs": {)" + ids + R"(, "random": {"id": "0123456789abcdef", "slots": "ABC"}}}]})",
       "entry 0 random: \"slots\" is not ten characters a slot"},
  };
  for (const Case& c : cases) {
    ContentHistory history;
    history.entries.resize(1);
    std::string fault;
    EXPECT_FALSE(ParseContentHistory(c.text, history, fault)) << c.text;
    EXPECT_EQ(fault, c.fault);
    EXPECT_TRUE(history.entries.empty());
  }
}

class ShippedHistory : public testing::Test {
 protected:
  void SetUp() override {
    std::string text, fault;
    ASSERT_TRUE(ReadLevelFile(ShippedLevelFolder() + "/history/content_history.json", text, fault)) << fault;
    ASSERT_TRUE(ParseContentHistory(text, history, fault)) << fault;
    ASSERT_FALSE(history.entries.empty());
  }
  ContentHistory history;
};

// The maps shipped now are the table's last entry. A change to any shipped
// level file fails here until the table knows the content it replaces:
// `gridlock-levels content --slots` on the files before the change gives
// that entry, `gridlock-levels content` on the new ones the last.
TEST_F(ShippedHistory, TheShippedFilesAreItsLastEntryAndEveryEarlierOneHasItsSlots) {
  const HistoryEntry shipped = FolderEntry(ShippedLevelFolder(), "", true);
  const HistoryEntry& last = history.entries.back();
  for (std::size_t p = 0; p < kPackCount; ++p) {
    EXPECT_EQ(last.packs[p].id, shipped.packs[p].id) << kPackNames[p] << ": the shipped file is not the table's last content";
    EXPECT_TRUE(last.packs[p].slots.empty() || last.packs[p].slots == shipped.packs[p].slots) << kPackNames[p];
  }
  std::set<std::string> ids;
  for (std::size_t e = 0; e + 1 < history.entries.size(); ++e) {
    for (std::size_t p = 0; p < kPackCount; ++p) {
      const PackContent& pack = history.entries[e].packs[p];
      EXPECT_FALSE(pack.slots.empty()) << history.entries[e].build << " " << kPackNames[p] << ": an earlier content without its slots";
      EXPECT_NE(pack.id, shipped.packs[p].id) << history.entries[e].build << " " << kPackNames[p];
      EXPECT_TRUE(ids.insert(pack.id).second) << pack.id << " twice";
    }
  }
}

// The entries of 0996145 and 89c282b are what those builds shipped, and
// their records and today's meet on no puzzle key by chance: equal keys are
// equal starts.
TEST_F(ShippedHistory, TheEntriesOf0996145And89c282bAreThoseBuildsFilesAndNoTwoStartsShareAKey) {
  const auto old = std::find_if(history.entries.begin(), history.entries.end(),
                                [](const HistoryEntry& e) { return e.build == "0996145"; });
  ASSERT_NE(old, history.entries.end());
  EXPECT_TRUE(old->keyless);
  const auto previous = std::find_if(history.entries.begin(), history.entries.end(),
                                     [](const HistoryEntry& e) { return e.build == "89c282b"; });
  ASSERT_NE(previous, history.entries.end());
  EXPECT_TRUE(previous->keyless) << "the build at 89c282b wrote no key";
  EXPECT_FALSE(history.entries.back().keyless) << "the builds that ship today's maps write the key";
  const HistoryEntry files = FolderEntry(OldLevelFolder(), "0996145", true);
  std::map<PuzzleKey, std::vector<int>> starts;
  std::size_t slots = 0;
  for (const std::string& folder : {OldLevelFolder(), PreviousLevelFolder(), ShippedLevelFolder()}) {
    for (std::size_t p = 0; p < kPackCount; ++p) {
      for (const LevelFileMap& map : PackMaps(folder, p)) {
        std::vector<int> start = map.map;
        std::sort(start.begin() + 1, start.end());
        const auto [it, added] = starts.emplace(PuzzleKeyOf(map.map), start);
        EXPECT_EQ(it->second, start) << "two starts share the key " << PuzzleKeyText(it->first);
        ++slots;
      }
    }
  }
  EXPECT_EQ(slots, 7500u);
  const HistoryEntry previousFiles = FolderEntry(PreviousLevelFolder(), "89c282b", true);
  for (std::size_t p = 0; p < kPackCount; ++p) {
    EXPECT_EQ(old->packs[p].id, files.packs[p].id) << kPackNames[p];
    EXPECT_EQ(old->packs[p].slots, files.packs[p].slots) << kPackNames[p];
    EXPECT_EQ(history.SlotsOf(p, files.packs[p].id), &old->packs[p].slots);
    EXPECT_EQ(previous->packs[p].id, previousFiles.packs[p].id) << kPackNames[p];
    EXPECT_EQ(previous->packs[p].slots, previousFiles.packs[p].slots) << kPackNames[p];
  }
}

}  // namespace
