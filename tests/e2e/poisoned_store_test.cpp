// End-to-end: a store holding bad text under every key the game reads (deep
// nesting, wrong JSON types, numbers that fit no field, junk, empty text,
// invalid UTF-8). The game starts, reports one line per bad key, plays map 1
// of easy to its result and saves; a restart reads only good texts, shows the
// record and reports nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <sstream>

#include "tests/e2e/e2e_support.h"

namespace E2E {
namespace {

// The depth at which a stored text once overflowed the stack.
constexpr int kDeep = 100'000;

// The length is reserved up front, so building a deep text takes a single allocation: DeepObject's
// opening part alone is 5 bytes times 100000.
std::string Repeat(std::string_view part, int times) {
  std::string out;
  out.reserve(part.size() * static_cast<std::size_t>(times));
  for (int i = 0; i < times; ++i) out += part;
  return out;
}
// {"key":{"a":{"a":...1}}}
std::string DeepObject(std::string_view key) {
  // With a depth of 2 and the key k this gives {"k":{"a":{"a":1}}}. The braces balance, so the
  // text is well-formed JSON and only its depth can make it fail.
  return "{\"" + std::string(key) + "\":" + Repeat("{\"a\":", kDeep) + "1" + Repeat("}", kDeep) + "}";
}
// Balanced as well, with nothing in the innermost array. Callers also wrap it, as in "[1," +
// DeepArray() + "]", to put a good element ahead of the deep one.
std::string DeepArray() { return Repeat("[", kDeep) + Repeat("]", kDeep); }

// Fill and the test's checks walk this list and look each key up with at(), so a key added here
// needs an entry in every case or the lookup throws.
const std::vector<std::string> kKeys = {"LocalPrefs/GameInfo", "LocalPrefs/Sound", "easy", "normal", "hard", "random",
                                        "LocalPrefs/Daily"};

// This line names no key, so two bad keys of one case can expect the same text, as Sound and Daily
// do under "wrong JSON types". The comparison then needs it twice.
const std::string kFailedCast = "[error] JsonUtil: TryGetValue() -> 잘못된 캐스팅.";
// For the LocalPrefs/ keys. Complaints are compared as whole lines, so the wording here has to
// match the game's log character for character.
std::string CategoryLine(const std::string& key, const std::string& why) {
  return "[warning] LocalPrefsContainer: Load() -> " + key + " " + why + "; using the current values.";
}
// For the four level keys, whose texts are arrays of records rather than objects.
std::string RecordLine(const std::string& key, const std::string& why) {
  return "[warning] UserRecord: LoadUserRecord() -> " + key + " " + why + "; records unchanged.";
}
const std::string kTooDeep = "is nested deeper than 128 levels";
const std::string kNotJson = "does not hold JSON";
const std::string kNotObject = "does not hold a JSON object";
// The level keys get this one reason for broken JSON and for wrong content alike: "[1,2" and
// "[true]" both expect it. Only too deep a nesting is told apart.
const std::string kNotRecords = "does not hold an array of 32-bit integers";

// What one key holds and the one line the game writes for it.
struct Poison {
  std::string text;
  // The complete log line, with its level prefix.
  std::string line;
};
struct Case {
  const char* name;
  std::map<std::string, Poison> byKey;  // every key of kKeys
};

std::vector<Case> Cases() {
  // An object left open after a comma. The case that uses it appends the last fields and the
  // closing brace, so playCnt's 1e300 is the one bad value among good ones.
  const std::string fine = R"({"bestScore":0,"hintCnt":5,"bFirstInit":false,"lastLoginDate":637000000000000000,)";
  // In the first case substr(1) drops DeepObject's opening brace, so that its key continues the
  // object begun with m_bFXMute. The texts of hard and random are never closed, yet the depth is
  // the reason expected for them, not the missing end.
  return {
      {"nested 100000 deep",
       {{"LocalPrefs/GameInfo", {DeepObject("hintCnt"), CategoryLine("LocalPrefs/GameInfo", kTooDeep)}},
        {"LocalPrefs/Sound",
         {"{\"m_bFXMute\":true," + DeepObject("m_fBGMVol").substr(1), CategoryLine("LocalPrefs/Sound", kTooDeep)}},
        {"easy", {DeepArray(), RecordLine("easy", kTooDeep)}},
        {"normal", {"[1," + DeepArray() + "]", RecordLine("normal", kTooDeep)}},
        {"hard", {Repeat("[", kDeep), RecordLine("hard", kTooDeep)}},
        {"random", {Repeat("{\"a\":", kDeep), RecordLine("random", kTooDeep)}},
        {"LocalPrefs/Daily", {DeepObject("recordDays"), CategoryLine("LocalPrefs/Daily", kTooDeep)}}}},
      {"wrong JSON types",
       {{"LocalPrefs/GameInfo", {"[1,2,3]", CategoryLine("LocalPrefs/GameInfo", kNotObject)}},
        {"LocalPrefs/Sound", {R"({"m_fBGMVol":0.0,"m_fFXVol":0.0,"m_bBGMMute":"loud","m_bFXMute":false})", kFailedCast}},
        {"easy", {R"({"0":5})", RecordLine("easy", kNotRecords)}},
        {"normal", {R"([1,"2"])", RecordLine("normal", kNotRecords)}},
        {"hard", {"[true]", RecordLine("hard", kNotRecords)}},
        {"random", {"[[1]]", RecordLine("random", kNotRecords)}},
        {"LocalPrefs/Daily",
         {R"({"solvedCnt":1,"streakCnt":1,"lastSolvedDay":20812,"recordDays":[20812],"recordMoves":"many"})", kFailedCast}}}},
      {"numbers that fit no field",
       {{"LocalPrefs/GameInfo", {fine + R"("bRating":false,"playCnt":1e300})", kFailedCast}},
        {"LocalPrefs/Sound", {R"("muted")", CategoryLine("LocalPrefs/Sound", kNotObject)}},
        {"easy", {"[3000000000]", RecordLine("easy", kNotRecords)}},
        {"normal", {"[1.5]", RecordLine("normal", kNotRecords)}},
        {"hard", {"[1e300]", RecordLine("hard", kNotRecords)}},
        {"random", {"7", RecordLine("random", kNotRecords)}},
        {"LocalPrefs/Daily", {R"({"solvedCnt":1e300,"streakCnt":0})", kFailedCast}}}},
      {"strings where numbers are, and nulls",
       {{"LocalPrefs/GameInfo", {R"({"bestScore":"many","hintCnt":5,"bFirstInit":false,"lastLoginDate":637000000000000000,"bRating":false,"playCnt":0})",
          kFailedCast}},
        {"LocalPrefs/Sound",
         {R"({"m_fBGMVol":null,"m_fFXVol":0.0,"m_bBGMMute":false,"m_bFXMute":false})",
          "[warning] JsonUtil: TryGetValue() -> Dictionary Value is Null. Key is: m_fBGMVol"}},
        {"easy", {R"(["1"])", RecordLine("easy", kNotRecords)}},
        {"normal", {"[null]", RecordLine("normal", kNotRecords)}},
        {"hard", {"[{}]", RecordLine("hard", kNotRecords)}},
        {"random", {R"({"random":[1]})", RecordLine("random", kNotRecords)}},
        {"LocalPrefs/Daily",
         {R"({"solvedCnt":2,"streakCnt":null})", "[warning] JsonUtil: TryGetValue() -> Dictionary Value is Null. Key is: streakCnt"}}}},
      {"junk, empty text and invalid UTF-8",
       {{"LocalPrefs/GameInfo", {"{\"hintCnt\":\"\xc3\x28\"}", CategoryLine("LocalPrefs/GameInfo", kNotJson)}},
        {"LocalPrefs/Sound", {"", CategoryLine("LocalPrefs/Sound", kNotJson)}},
        {"easy", {"\x01junk}{", RecordLine("easy", kNotRecords)}},
        {"normal", {"", RecordLine("normal", kNotRecords)}},
        {"hard", {"[1,2", RecordLine("hard", kNotRecords)}},
        {"random", {"\xff\xfe[0]", RecordLine("random", kNotRecords)}},
        {"LocalPrefs/Daily", {"{\"solvedCnt\":\x01}", CategoryLine("LocalPrefs/Daily", kNotJson)}}}},
  };
}

// The warning and error lines of a run, sorted.
std::vector<std::string> Complaints(const std::string& err) {
  std::vector<std::string> lines;
  std::istringstream in(err);
  for (std::string line; std::getline(in, line);) {
    // Lines of other levels are dropped. The prefix has to stand at the very start of the line.
    if (line.starts_with("[warning] ") || line.starts_with("[error] ")) lines.push_back(line);
  }
  // Sorting takes the order in which the game loads its keys out of the comparison. Equal lines
  // stay, so a key reported twice still shows.
  std::sort(lines.begin(), lines.end());
  return lines;
}

class PoisonedStore : public GameTest {
 protected:
  // The tests read warning lines from the run's error output, so the log level is set before any
  // Play.
  PoisonedStore() : level_(ShippedLevel("easy_level", 0)) { logLevel_ = "warning"; }

  // Returns void because ASSERT_TRUE leaves the function with a plain return. The store handle is
  // local, so it is gone before Play starts the game on the same file.
  void Fill(const Case& c) {
    auto store = Engine::OpenPrefsStore(DataDir() / "prefs.sqlite3");
    for (const std::string& key : kKeys) ASSERT_TRUE(store->SetText(key, c.byKey.at(key).text)) << key;
  }

  Data::LevelData level_;
};

TEST_F(PoisonedStore, GameReportsEachBadKeyOncePlaysSavesAndRestartsClean) {
  const Data::MapModel& map1 = level_.lstMapList_.front();
  const auto moves = Solution(map1);
  const int played = static_cast<int>(moves.size());
  const std::string shown = std::to_string(played) + " / " + std::to_string(map1.minCompleteCnt_);
  // Where item 1 stands, from a clean start: the store plays no part in it.
  const std::string enterMap1 = EnterEasyMap(1);
  // Indexed by level number. The 0 for easy is only a filler: easy holds a record by then and is
  // checked on its own.
  const std::size_t levelMaps[] = {0, ShippedLevel("normal_level", 1).lstMapList_.size(),
                                   ShippedLevel("hard_level", 2).lstMapList_.size(),
                                   ShippedLevel("random_level", 3).lstMapList_.size()};

  for (const Case& c : Cases()) {
    SCOPED_TRACE(c.name);
    // Drops what the previous case, or the clean start above, left in the folder, so each case
    // begins with nothing but its own bad texts.
    std::filesystem::remove_all(DataDir());
    Fill(c);

    // enterMap1 begins with its own "wait 0.8"; those 9 characters are cut off because the script
    // has already waited before dumping the title.
    const auto first = Play("wait 0.8\ndump title\n" + enterMap1.substr(std::string("wait 0.8\n").size()) +
                            "dump board\n" + DragLines(map1, moves, 110.0) + "wait 1.2\ndump result\n" +
                            "tap mainMenuBtn\nwait 1.2\ndump list\nquit\n");
    ASSERT_EQ(first.status, 0) << first.err.substr(0, 2000);
    std::vector<std::string> expected;
    for (const std::string& key : kKeys) expected.push_back(c.byKey.at(key).line);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(Complaints(first.err), expected) << "one line per bad key on the first start";

    // Every screen, the map solved, the record in the list.
    const json title = Dump("title");
    EXPECT_EQ(GameValue(title, "gameState"), 0);
    EXPECT_TRUE(Active(title, "TitleView"));
    const json board = Dump("board");
    EXPECT_EQ(GameValue(board, "gameState"), 2);
    EXPECT_EQ(Label(board, "stageMapNameLabel"), "1");
    // The dashes show that nothing of the bad text under easy was taken for a record.
    EXPECT_EQ(Label(board, "recordDescLabel"), "-- / " + std::to_string(map1.minCompleteCnt_));
    const json result = Dump("result");
    EXPECT_TRUE(Active(result, "GameResultPopupDialog"));
    EXPECT_EQ(GameValue(result, "moveCnt"), played);
    const json list = Dump("list");
    EXPECT_EQ(GameValue(list, "gameState"), 1);
    EXPECT_EQ(ItemDesc(list, 1), shown);

    // Good texts under every key now.
    for (const std::string& key : kKeys) {
      const auto text = Stored(key);
      ASSERT_TRUE(text) << key;
      EXPECT_NE(*text, c.byKey.at(key).text) << key << " still holds the bad text";
      // accept() returns false on bad JSON instead of throwing, so the remaining keys are still
      // checked.
      EXPECT_TRUE(json::accept(*text)) << key << ": " << text->substr(0, 200);
    }
    const json info = StoredJson("LocalPrefs/GameInfo");
    ASSERT_TRUE(info.is_object());
    // The defaults, -1 here and true below, differ from the values expected, so a missing field
    // fails the check.
    EXPECT_EQ(info.value("playCnt", -1), 1);
    EXPECT_EQ(info.value("bFirstInit", true), false);
    const json sound = StoredJson("LocalPrefs/Sound");
    ASSERT_TRUE(sound.is_object());
    EXPECT_TRUE(sound.at("m_bBGMMute").is_boolean());
    EXPECT_TRUE(sound.at("m_bFXMute").is_boolean());
    const json easy = StoredJson("easy");
    ASSERT_EQ(easy.size(), level_.lstMapList_.size());
    EXPECT_EQ(easy[0], played);
    for (int level = 1; level < 4; ++level) {
      // The array is a temporary, but the pointer copied out of it is to a string literal and
      // stays valid.
      const char* name = std::array{"easy", "normal", "hard", "random"}[static_cast<std::size_t>(level)];
      const json records = StoredJson(name);
      // An unplayed level is stored as one 0 per map, so a level of three maps would read [0,0,0].
      // Both the length and the values must agree.
      EXPECT_EQ(records, json(std::vector<int>(levelMaps[level], 0))) << name;
    }

    // A restart on the same folder: nothing to report, the record shown.
    const auto again = Play(EnterEasyList() + "dump relist\nquit\n");
    ASSERT_EQ(again.status, 0) << again.err.substr(0, 2000);
    EXPECT_EQ(Complaints(again.err), std::vector<std::string>{});
    const json relist = Dump("relist");
    EXPECT_EQ(GameValue(relist, "gameState"), 1);
    EXPECT_EQ(ItemDesc(relist, 1), shown);
    EXPECT_EQ(ItemLitStars(relist, 1), Stars(played, map1.minCompleteCnt_));
  }
}

// A store file the player made read-only: the list shows what it holds,
// one warning and the start's notice say why nothing is saved, and the
// file stays as it was.
TEST_F(PoisonedStore, AReadOnlyStoreShowsItsRecords) {
  const Data::MapModel& map1 = level_.lstMapList_.front();
  // A first run creates the store file, so that there is one to edit and then lock.
  Play(EnterEasyList() + "quit\n");
  const std::filesystem::path file = DataDir() / "prefs.sqlite3";
  {
    auto store = Engine::OpenPrefsStore(file);
    // One record, one move above the minimum: with a minimum of 5 the text is "[6]" and the list
    // shows "6 / 5". The inner block releases the store before the file's permissions change.
    ASSERT_TRUE(store->SetText("easy", "[" + std::to_string(map1.minCompleteCnt_ + 1) + "]"));
  }
  namespace fs = std::filesystem;
  // Without further options permissions() replaces the whole set, so the write bits go for owner,
  // group and others.
  fs::permissions(file, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string before = TestSupport::ReadText(file);
  logLevel_ = "warning";
  // The notice is dumped first and then closed with its ok button, before the script taps easyBtn
  // on the title.
  const auto run = Play("wait 0.8\ndump notice\ntap CommonPopupDialog/Buttons/okBtn\nwait 0.5\ntap easyBtn\nwait 1.0\n"
                        "dump list\nquit\n");
  EXPECT_EQ(Label(Dump("notice"), "CommonPopupDialog/mainContentLabel"),
            "Progress can't be saved: the save file is read-only.");
  const json list = Dump("list");
  EXPECT_EQ(ItemDesc(list, 1), std::to_string(map1.minCompleteCnt_ + 1) + " / " + std::to_string(map1.minCompleteCnt_));
  EXPECT_EQ(ItemLitStars(list, 1), Stars(map1.minCompleteCnt_ + 1, map1.minCompleteCnt_));
  std::istringstream err(run.err);
  int warnings = 0;
  for (std::string line; std::getline(err, line);) {
    // The comparison adds 1 for each matching line, so the check below fails on a missing warning
    // as well as on a repeated one.
    warnings += line == "[warning] Prefs: Open() -> " + file.string() +
                            " is read-only: its values are read, and nothing can be saved to it";
  }
  EXPECT_EQ(warnings, 1) << run.err;
  // Compares the file's whole content, not just the easy record, with what it held before the run.
  EXPECT_EQ(TestSupport::ReadText(file), before);
}

}  // namespace
}  // namespace E2E
