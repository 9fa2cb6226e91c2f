// The stored categories and level records over an in-memory store: keys,
// texts and log lines as the game writes them.
#include "data/local_prefs.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "engine/prefs/memory_prefs_store.h"
#include "engine/prefs/prefs_store.h"
#include "tests/support/log_capture.h"

namespace {

using namespace GameData;

using TestSupport::LogCapture;
using GameInfo = LocalPrefs::GameInfo;
using Sound = LocalPrefs::Sound;
using UserRecord = LocalPrefs::UserRecord;

// Categories are stored under a "LocalPrefs/" prefix, while level records use the bare level name,
// such as "easy", as their key.
constexpr const char* kGameInfoKey = "LocalPrefs/GameInfo";
constexpr const char* kSoundKey = "LocalPrefs/Sound";
const std::string kSaveLine = "LocalPrefsContainer: Save() -> ";
const std::string kLoadLine = "LocalPrefsContainer: Load() -> ";

class LocalPrefsTest : public testing::Test {
 protected:
  // The new store goes in before Init, and Init replaces the category instances. Without it,
  // values held in memory by one test would show up in the next, because GetCategory hands out a
  // shared instance.
  void SetUp() override {
    Engine::SetPrefsStore(std::make_unique<Engine::MemoryPrefsStore>());
    LocalPrefs::Init();
  }
  void TearDown() override { Engine::SetPrefsStore(nullptr); }
  static Engine::PrefsStore& Store() { return Engine::Prefs(); }

  // Returns the matching lines with the prefix cut off, so that a test can compare the stored JSON
  // alone.
  static std::vector<std::string> LinesStartingWith(const LogCapture& log,
                                                    const std::string& prefix) {
    std::vector<std::string> out;
    for (const auto& text : log.Texts()) {
      if (text.rfind(prefix, 0) == 0) out.push_back(text.substr(prefix.size()));
    }
    return out;
  }
};

// The tests compare stored text exactly, so the order of members and the lack of spaces here have
// to match what GameInfo writes.
std::string GameInfoJson(int bestScore, int hintCnt, bool bFirstInit, std::int64_t date,
                         bool bRating, int playCnt) {
  auto b = [](bool v) { return v ? "true" : "false"; };
  return "{\"bestScore\":" + std::to_string(bestScore) + ",\"hintCnt\":" + std::to_string(hintCnt) +
         ",\"bFirstInit\":" + b(bFirstInit) + ",\"lastLoginDate\":" + std::to_string(date) +
         ",\"bRating\":" + b(bRating) + ",\"playCnt\":" + std::to_string(playCnt) + "}";
}

TEST_F(LocalPrefsTest, FirstStartWritesGameInfoOnce) {
  LogCapture log;
  // The first start stamps the record with the current time, so the exact value can't be known.
  // Reading the clock on both sides of the call gives bounds for it.
  const std::int64_t before = LocalPrefs::NowTicks();
  auto info = LocalPrefs::GetCategory<GameInfo>();
  const std::int64_t after = LocalPrefs::NowTicks();
  ASSERT_TRUE(info);
  EXPECT_EQ(info->hintCnt, 5);
  EXPECT_FALSE(info->bFirstInit);
  EXPECT_FALSE(info->bRating);
  EXPECT_GE(info->lastLoginDate, before);
  EXPECT_LE(info->lastLoginDate, after);
  const std::string stored = GameInfoJson(0, 5, false, info->lastLoginDate, false, 0);
  EXPECT_EQ(Store().GetText(kGameInfoKey), stored);
  EXPECT_EQ(log.Texts(), std::vector<std::string>{kSaveLine + stored});

  // Loading again reads it back and changes nothing.
  log.Clear();
  const std::int64_t date = info->lastLoginDate;
  auto again = LocalPrefs::GetCategory<GameInfo>();
  // The comparison is between pointers: GetCategory refills the one shared instance and does not
  // make a new one.
  EXPECT_EQ(again, info);
  EXPECT_EQ(again->hintCnt, 5);
  EXPECT_EQ(again->lastLoginDate, date);
  EXPECT_EQ(log.Texts(), std::vector<std::string>{kLoadLine + stored});
  EXPECT_EQ(Store().GetText(kGameInfoKey), stored);
}

// Only part of the record is reset. The hints go back to 5, the rating flag to false and the date
// to now, while bestScore 7 and playCnt 9 survive from the stored text.
TEST_F(LocalPrefsTest, StoredRecordThatSaysFirstInitStartsOver) {
  Store().SetText(kGameInfoKey, GameInfoJson(7, 1, true, 3, true, 9));
  LogCapture log;
  auto info = LocalPrefs::GetCategory<GameInfo>();
  EXPECT_FALSE(info->bFirstInit);
  EXPECT_FALSE(info->bRating);
  EXPECT_EQ(info->hintCnt, 5);
  EXPECT_NE(info->lastLoginDate, 3);
  EXPECT_EQ(info->bestScore, 7);
  EXPECT_EQ(info->playCnt, 9);
  const std::string saved = GameInfoJson(7, 5, false, info->lastLoginDate, false, 9);
  EXPECT_EQ(Store().GetText(kGameInfoKey), saved);
  EXPECT_EQ(LinesStartingWith(log, kSaveLine), std::vector<std::string>{saved});
}

// Loading writes only the members found in the text. playCnt is absent and keeps its 4, bestScore
// is present and falls from 8 to the stored 1, and "coins" has no field to go to.
TEST_F(LocalPrefsTest, AbsentMembersKeepInMemoryValuesAndExtraMembersAreIgnored) {
  auto info = LocalPrefs::GetCategory<GameInfo>();
  info->playCnt = 4;
  info->bestScore = 8;
  Store().SetText(kGameInfoKey,
                  R"({"bestScore":1,"hintCnt":6,"bFirstInit":false,"lastLoginDate":2,)"
                  R"("bRating":true,"coins":300})");
  LogCapture log;
  auto again = LocalPrefs::GetCategory<GameInfo>();
  EXPECT_EQ(again, info);
  EXPECT_EQ(info->playCnt, 4);
  EXPECT_EQ(info->bestScore, 1);
  EXPECT_EQ(info->hintCnt, 6);
  EXPECT_EQ(info->lastLoginDate, 2);
  EXPECT_TRUE(info->bRating);
  EXPECT_EQ(log.Lines().size(), 1u);  // the load line, nothing else
}

// Every GetCategory call loads from the store into the shared instance, so code that changes a
// field has to call Save before anyone asks for the category again. Here the mute flag returns to
// its saved true and the volume to its saved 0.0.
TEST_F(LocalPrefsTest, UnsavedChangesAreUndoneByTheNextGetCategory) {
  auto sound = LocalPrefs::GetCategory<Sound>();
  sound->m_bFXMute = true;
  sound->Save();
  sound->m_bFXMute = false;
  sound->m_fBGMVol = 0.5;
  auto again = LocalPrefs::GetCategory<Sound>();
  EXPECT_EQ(again, sound);
  EXPECT_TRUE(sound->m_bFXMute);
  EXPECT_EQ(sound->m_fBGMVol, 0.0);
}

TEST_F(LocalPrefsTest, SoundIsNotSavedByLoadingAndSavesItsRecordForm) {
  LogCapture log;
  auto sound = LocalPrefs::GetCategory<Sound>();
  // Sound has no first-start step like GameInfo's, so asking for it with no stored key writes
  // nothing and logs nothing.
  EXPECT_FALSE(Store().HasKey(kSoundKey));
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(sound->m_fBGMVol, 0.0);
  EXPECT_FALSE(sound->m_bBGMMute);
  sound->m_bFXMute = true;
  sound->Save();
  const std::string text = R"({"m_fBGMVol":0.0,"m_fFXVol":0.0,"m_bBGMMute":false,"m_bFXMute":true})";
  EXPECT_EQ(Store().GetText(kSoundKey), text);
  EXPECT_EQ(log.Texts(), std::vector<std::string>{kSaveLine + text});
}

// These texts are all valid JSON, yet none is an object. Even an empty array is reported, and the
// fields keep the values set just before the load.
TEST_F(LocalPrefsTest, StoredJsonThatIsNoObjectIsReportedOnceAndFillsNoField) {
  auto sound = LocalPrefs::GetCategory<Sound>();
  for (const char* text : {"[true,true]", "\"muted\"", "7", "true", "null", "[]"}) {
    sound->m_bFXMute = true;
    sound->m_fBGMVol = 0.5;
    Store().SetText(kSoundKey, text);
    LogCapture log;
    EXPECT_EQ(LocalPrefs::GetCategory<Sound>(), sound);
    // The warning stands in for the usual load line, so a single line is expected and not two.
    ASSERT_EQ(log.Lines().size(), 1u) << text;
    EXPECT_EQ(log.Lines()[0].type, Engine::LogType::Warning) << text;
    EXPECT_EQ(log.Lines()[0].text,
              "LocalPrefsContainer: Load() -> LocalPrefs/Sound does not hold a JSON object; using the "
              "current values.")
        << text;
    EXPECT_TRUE(sound->m_bFXMute) << text;
    EXPECT_EQ(sound->m_fBGMVol, 0.5) << text;
  }
}

TEST_F(LocalPrefsTest, StoredValuesThatDontFitTheirField) {
  Store().SetText(kSoundKey,
                  R"({"m_fBGMVol":null,"m_fFXVol":"loud","m_bBGMMute":"TRUE","m_bFXMute":1})");
  // This first call already loads the odd values. The fields are then set by hand so that the
  // second call can show which ones are overwritten and which are kept.
  auto sound = LocalPrefs::GetCategory<Sound>();
  sound->m_fBGMVol = 0.7;
  sound->m_fFXVol = 0.3;
  sound->m_bFXMute = true;
  LogCapture log;
  LocalPrefs::GetCategory<Sound>();
  EXPECT_EQ(sound->m_fBGMVol, 0.0);  // null: the zero value
  EXPECT_EQ(sound->m_fFXVol, 0.3);   // failed cast: kept
  // The string "TRUE" is accepted for a bool whatever its case, which is why it adds no line to
  // the log. The number 1 is not accepted, so m_bFXMute keeps its true.
  EXPECT_TRUE(sound->m_bBGMMute);
  EXPECT_TRUE(sound->m_bFXMute);
  // The four lines are the load line, the null for m_fBGMVol, and one failed cast each for "loud"
  // and for the number 1, in the order of the members.
  ASSERT_EQ(log.Lines().size(), 4u);
  EXPECT_EQ(log.Lines()[1].text,
            "JsonUtil: TryGetValue() -> Dictionary Value is Null. Key is: m_fBGMVol");
  EXPECT_EQ(log.Lines()[2].text, "JsonUtil: TryGetValue() -> 잘못된 캐스팅.");
  EXPECT_EQ(log.Lines()[3].text, "JsonUtil: TryGetValue() -> 잘못된 캐스팅.");
}

TEST_F(LocalPrefsTest, TextThatIsNotJsonCountsAsMissingUntilSaved) {
  Store().SetText(kSoundKey, "{\"m_bFXMute\":tru");
  auto sound = LocalPrefs::GetCategory<Sound>();
  sound->m_bBGMMute = true;
  LogCapture log;
  LocalPrefs::GetCategory<Sound>();
  // Broken text fills no field, so the unsaved value survives this load. It would have been undone
  // if the text had been readable.
  EXPECT_TRUE(sound->m_bBGMMute);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].type, Engine::LogType::Warning);
  EXPECT_NE(log.Lines()[0].text.find(kSoundKey), std::string::npos);
  // Loading leaves the broken text in place for Sound; only a save replaces it.
  EXPECT_EQ(Store().GetText(kSoundKey), "{\"m_bFXMute\":tru");

  // GameInfo is saved by its first-start step, which replaces the text.
  Store().SetText(kGameInfoKey, "garbage");
  auto info = LocalPrefs::GetCategory<GameInfo>();
  EXPECT_EQ(info->hintCnt, 5);
  EXPECT_EQ(Store().GetText(kGameInfoKey),
            GameInfoJson(0, 5, false, info->lastLoginDate, false, 0));
}

TEST_F(LocalPrefsTest, ClearStoresConstructorValuesInANewInstance) {
  auto old = LocalPrefs::GetCategory<GameInfo>();
  old->playCnt = 12;
  old->Save();
  LogCapture log;
  old->Clear();
  // A cleared record has 0 hints and bFirstInit true. That flag makes the next GetCategory run the
  // first start again, which is where the 5 hints below come from.
  const std::string fresh = GameInfoJson(0, 0, true, 0, false, 0);
  EXPECT_EQ(Store().GetText(kGameInfoKey), fresh);
  EXPECT_EQ(log.Texts(), std::vector<std::string>{kSaveLine + fresh});
  EXPECT_EQ(old->playCnt, 12);  // the holder keeps its instance

  auto current = LocalPrefs::GetCategory<GameInfo>();
  // Clear puts a new instance in the shared place, so a pointer taken before it no longer follows
  // the category and has to be fetched again.
  EXPECT_NE(current, old);
  EXPECT_EQ(current->playCnt, 0);
  EXPECT_EQ(current->hintCnt, 5);  // the stored record says first start

  // A category with nothing stored is cleared without a delete, and the
  // record category stores nothing at all.
  auto sound = LocalPrefs::GetCategory<Sound>();
  sound->Clear();
  EXPECT_EQ(Store().GetText(kSoundKey),
            R"({"m_fBGMVol":0.0,"m_fFXVol":0.0,"m_bBGMMute":false,"m_bFXMute":false})");
  LocalPrefs::GetCategory<UserRecord>()->Clear();
  EXPECT_FALSE(Store().HasKey("LocalPrefs/UserRecord"));
}

// Two writers of one store, each with its own GameInfo: what each counted
// adds up, whoever saves last.
TEST_F(LocalPrefsTest, GameInfoCountersAddWhatEachWriterCountedSinceItsLastSave) {
  auto first = LocalPrefs::GetCategory<GameInfo>();  // the first start
  const std::int64_t created = first->lastLoginDate;
  // Building the object directly avoids the shared instance. Two GameInfo objects over one store
  // then act like two running games.
  auto second = std::make_shared<GameInfo>();
  second->Load();
  ASSERT_EQ(second->hintCnt, 5);

  first->playCnt += 1;
  first->Save();
  second->playCnt += 2;
  second->bRating = true;
  second->Save();
  // A save adds its own count since the last load or save to the stored one. The second writer
  // started from 0 and counted 2, the store already holds 1, and the result is 3.
  EXPECT_EQ(second->playCnt, 3);  // takes the other's count in
  first->playCnt += 1;
  first->Save();
  // The first writer's last save left it at 1 and it has counted 1 more. With 3 in the store that
  // gives 4; writing its own value would have stored 2 and lost the other's plays.
  EXPECT_EQ(first->playCnt, 4);
  EXPECT_TRUE(first->bRating);  // a request once made stays made
  EXPECT_EQ(first->hintCnt, 5);
  EXPECT_EQ(Store().GetText(kGameInfoKey), GameInfoJson(0, 5, false, created, true, 4));

  // Taken in without a save: the other's counts, and this one's own
  // unsaved count stays on top.
  second->playCnt += 1;
  second->MergeStored();
  // The store holds 4 and this writer has 1 unsaved play, so it shows 5 while the stored text
  // stays at 4.
  EXPECT_EQ(second->playCnt, 5);
  EXPECT_EQ(Store().GetText(kGameInfoKey), GameInfoJson(0, 5, false, created, true, 4));
  second->Save();
  // The save writes 5 and not 6: the merge also moved the starting point for counting up to 4, so
  // the one unsaved play is added once.
  EXPECT_EQ(Store().GetText(kGameInfoKey), GameInfoJson(0, 5, false, created, true, 5));

  // A stored record still being created gives nothing; the save writes ours.
  Store().SetText(kGameInfoKey, GameInfoJson(0, 0, true, 0, false, 40));
  first->Save();
  // The stored playCnt of 40 is not added in, because the record's bFirstInit is still true.
  EXPECT_EQ(first->playCnt, 4);
  EXPECT_EQ(Store().GetText(kGameInfoKey), GameInfoJson(0, 5, false, created, true, 4));
}

TEST_F(LocalPrefsTest, OnlyRegisteredCategoriesAreFound) {
  // LocalPrefsContainer itself is never registered as a category, and the lookup answers such a
  // type with a null pointer.
  EXPECT_EQ(LocalPrefs::GetCategory<LocalPrefs::LocalPrefsContainer>(), nullptr);
  EXPECT_NE(LocalPrefs::GetCategory<UserRecord>(), nullptr);
  LocalPrefs::Init();  // starts over with fresh instances
  auto info = LocalPrefs::GetCategory<GameInfo>();
  LocalPrefs::Init();
  // Holding the old pointer keeps that object alive, so the new instance can't land on the same
  // address and the comparison is reliable.
  EXPECT_NE(LocalPrefs::GetCategory<GameInfo>(), info);
}

class UserRecordTest : public LocalPrefsTest {
 protected:
  // The base SetUp has to come first, because Init makes new instances and a records_ fetched
  // earlier would be an old one. The records start as 20 to 23, all different and not 0, so a map
  // that a load left alone can be told from one it filled.
  void SetUp() override {
    LocalPrefsTest::SetUp();
    level_.lstMapList_.resize(4);
    int record = 20;
    for (auto& map : level_.lstMapList_) map.userRecord_ = record++;
    records_ = LocalPrefs::GetCategory<UserRecord>();
  }
  std::vector<int> Records() const {
    std::vector<int> out;
    for (const auto& map : level_.lstMapList_) out.push_back(map.userRecord_);
    return out;
  }
  Data::LevelData level_{0};
  std::shared_ptr<UserRecord> records_;
};

// Loading stops at the shorter of the two lists. With "[5,7]" the last two maps keep 22 and 23,
// and with five stored values the 13 has no map and is dropped.
TEST_F(UserRecordTest, StoredArraysFillAsManyMapsAsBothHave) {
  const std::vector<std::pair<const char*, std::vector<int>>> cases = {
      {"[5,7]", {5, 7, 22, 23}},
      {"[5,7,9,11,13]", {5, 7, 9, 11}},
      {"[]", {20, 21, 22, 23}},
      {"[ 1 , 2 , 3 , 4 ]", {1, 2, 3, 4}},
  };
  for (const auto& [text, expected] : cases) {
    // Running SetUp again gives each case a new store and puts the records back to 20 to 23.
    SetUp();
    Store().SetText("easy", text);
    LogCapture log;
    records_->LoadUserRecord("easy", level_);
    EXPECT_EQ(Records(), expected) << text;
    EXPECT_TRUE(log.Lines().empty()) << text;
  }
}

// Only the key that was asked for is read; the records stored for "normal" must not end up in
// "easy".
TEST_F(UserRecordTest, MissingKeyLeavesTheRecords) {
  Store().SetText("normal", "[1,1,1,1]");
  LogCapture log;
  records_->LoadUserRecord("easy", level_);
  EXPECT_EQ(Records(), (std::vector<int>{20, 21, 22, 23}));
  EXPECT_TRUE(log.Lines().empty());
}

// One bad element spoils the whole array. With "[1,2.5]" the first map must not receive the 1, so
// all values have to be checked before the first is written. 5000000000 fails because it does not
// fit in 32 bits.
TEST_F(UserRecordTest, UnusableTextCountsAsMissingWithOneWarning) {
  for (const char* text : {"[1,2.5]", "[1,\"2\"]", "[5000000000]", "[1,null]", "{", "{}", "7",
                           "[[1]]"}) {
    Store().SetText("hard", text);
    LogCapture log;
    records_->LoadUserRecord("hard", level_);
    EXPECT_EQ(Records(), (std::vector<int>{20, 21, 22, 23})) << text;
    ASSERT_EQ(log.Lines().size(), 1u) << text;
    EXPECT_EQ(log.Lines()[0].type, Engine::LogType::Warning);
    EXPECT_NE(log.Lines()[0].text.find("hard"), std::string::npos);
    // Stored anew from the records, so the next start is clean.
    EXPECT_EQ(Store().GetText("hard"), "[20,21,22,23]") << text;
    LogCapture again;
    records_->LoadUserRecord("hard", level_);
    EXPECT_TRUE(again.Lines().empty()) << text;
  }
}

TEST_F(UserRecordTest, SavesOneIntegerPerMapWithoutLogging) {
  LogCapture log;
  records_->SaveUserRecord("random", level_);
  EXPECT_EQ(Store().GetText("random"), "[20,21,22,23]");
  // A map without a record is stored as 0. The save goes to another key because a second save
  // under "random" would be merged with the 20 to 23 already there.
  for (auto& map : level_.lstMapList_) map.userRecord_ = 0;
  records_->SaveUserRecord("normal", level_);
  EXPECT_EQ(Store().GetText("normal"), "[0,0,0,0]");
  Data::LevelData empty(3);
  records_->SaveUserRecord("hard", empty);
  EXPECT_EQ(Store().GetText("hard"), "[]");
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_FALSE(Store().HasKey("LocalPrefs/UserRecord"));

  level_.lstMapList_[2].userRecord_ = 14;
  records_->SaveUserRecord("easy", level_);
  // The 99s show that a load replaces what is in memory, even with a stored 0. MergeUserRecord
  // differs: it would never let a 0 replace a record.
  for (auto& map : level_.lstMapList_) map.userRecord_ = 99;
  records_->LoadUserRecord("easy", level_);
  EXPECT_EQ(Records(), (std::vector<int>{0, 0, 14, 0}));
}

// Another writer (a second tab, a second process on the data folder) saved
// the level since this one loaded it: the save keeps both.
TEST_F(UserRecordTest, ASaveMergesWithWhatAnotherWriterStored) {
  struct Case {
    const char* what;
    std::vector<int> mine;
    const char* stored;  // null: no key
    const char* written;
  };
  // The second case in full: 5 against 7 gives 5, 9 against 6 gives 6, 0 against 0 stays 0, and 3
  // against 0 gives 3, because 0 means no record and can't win.
  const std::vector<Case> cases = {
      {"the other solved map 1, this one map 2", {0, 4, 0, 0}, "[4,0,0,0]", "[4,4,0,0]"},
      {"the lower count above 0 wins, map by map", {5, 9, 0, 3}, "[7,6,0,0]", "[5,6,0,3]"},
      {"records beyond this level's maps stay", {5, 0, 0, 0}, "[0,0,0,0,8]", "[5,0,0,0,8]"},
      {"a shorter stored array", {1, 2, 3, 4}, "[1,2]", "[1,2,3,4]"},
      {"unusable stored text is replaced", {5, 9, 0, 3}, "[1,\"x\"]", "[5,9,0,3]"},
      {"no stored key", {5, 9, 0, 3}, nullptr, "[5,9,0,3]"},
  };
  for (const Case& c : cases) {
    // The fresh store matters here: a key left by the case before would be merged into this one,
    // and the case without a stored key would not be what it says.
    SetUp();
    for (std::size_t i = 0; i < c.mine.size(); ++i) level_.lstMapList_[i].userRecord_ = c.mine[i];
    if (c.stored) Store().SetText("easy", c.stored);
    records_->SaveUserRecord("easy", level_);
    EXPECT_EQ(Store().GetText("easy"), c.written) << c.what;
    // The merged result goes to the store only. A caller that also wants the other writer's
    // records in the level has to call MergeUserRecord.
    EXPECT_EQ(Records(), c.mine) << c.what << ": the save leaves the level's own records";
  }
}

TEST_F(UserRecordTest, MergeTakesInOnlyTheBetterStoredRecords) {
  // The lower of two counts above 0 wins, and the order of the arguments does not matter. 0 and
  // negative values lose to any positive count, and 0 against -2 gives 0.
  const std::vector<std::tuple<int, int, int>> better = {
      {0, 0, 0}, {0, 7, 7}, {7, 0, 7}, {5, 7, 5}, {7, 5, 5}, {6, 6, 6}, {0, -2, 0}, {4, -2, 4}, {-2, 4, 4}};
  for (const auto& [a, b, expected] : better) EXPECT_EQ(UserRecord::BetterRecord(a, b), expected) << a << " vs " << b;

  for (std::size_t i = 0; i < 4; ++i) level_.lstMapList_[i].userRecord_ = std::vector<int>{0, 9, 5, 0}[i];
  Store().SetText("easy", "[4,7,6,0,2]");
  LogCapture log;
  // The level holds 0, 9, 5, 0. The stored 4 and 7 are better for the first two maps, 5 beats the
  // stored 6, and the fifth stored value has no map. The result is true because at least one
  // record changed.
  EXPECT_TRUE(records_->MergeUserRecord("easy", level_));
  EXPECT_EQ(Records(), (std::vector<int>{4, 7, 5, 0}));
  // The same merge again finds nothing better and returns false, so the return value tells a
  // caller whether the level changed.
  EXPECT_FALSE(records_->MergeUserRecord("easy", level_));
  EXPECT_EQ(Store().GetText("easy"), "[4,7,6,0,2]");  // the store is not written
  EXPECT_FALSE(records_->MergeUserRecord("normal", level_));
  Store().SetText("easy", "{");
  // Unusable text is passed over without a warning, whereas LoadUserRecord warns and stores the
  // records anew.
  EXPECT_FALSE(records_->MergeUserRecord("easy", level_));
  EXPECT_EQ(Records(), (std::vector<int>{4, 7, 5, 0}));
  EXPECT_TRUE(log.Lines().empty());
}

TEST(LocalPrefsTicks, CountsHundredNanosecondsFromYearOne) {
  EXPECT_EQ(LocalPrefs::Ticks(1, 1, 1, 0, 0, 0), 0);
  // From year 1 to 1970 there are 719162 days, and a day has 864000000000 ticks of 100
  // nanoseconds, which gives this value.
  EXPECT_EQ(LocalPrefs::Ticks(1970, 1, 1, 0, 0, 0), 621355968000000000);
  EXPECT_EQ(LocalPrefs::Ticks(2019, 1, 1, 0, 0, 0), 636818976000000000);
  // The optional last argument counts ticks within the second, so 1234567 appears unchanged as the
  // last seven digits.
  EXPECT_EQ(LocalPrefs::Ticks(2024, 2, 29, 13, 5, 7, 1234567), 638448087071234567);
}

// The bounds come from system_clock, the clock NowTicks reads, cut to whole
// ticks as it cuts: a second clock (std::time reads the kernel's coarse one)
// can stand on the other side of a second boundary.
TEST(LocalPrefsTicks, NowIsLocalTime) {
  using Tick = std::chrono::duration<std::int64_t, std::ratio<1, 10'000'000>>;
  constexpr std::int64_t kTicksPerSecond = 10'000'000;
  const std::int64_t epoch = LocalPrefs::Ticks(1970, 1, 1, 0, 0, 0);
  auto sinceEpoch = [](std::chrono::system_clock::time_point t) {
    return std::chrono::floor<Tick>(t.time_since_epoch()).count();
  };
  // In a POSIX zone string the sign is the offset to add to local time to reach UTC, so "XYZ-9"
  // lies nine hours ahead of UTC and the expected offset is positive.
  for (const auto& [zone, offsetSeconds] :
       std::vector<std::pair<const char*, std::int64_t>>{{"UTC0", 0}, {"XYZ-9", 9 * 3600}}) {
    setenv("TZ", zone, 1);
    // The C library takes up the changed TZ here, so the zone is in force before NowTicks is
    // called.
    tzset();
    const std::int64_t before = sinceEpoch(std::chrono::system_clock::now());
    const std::int64_t now = LocalPrefs::NowTicks();
    const std::int64_t after = sinceEpoch(std::chrono::system_clock::now());
    // The tick count is local time: the 1970 epoch plus the zone's offset plus the time since the
    // epoch. For the second zone the offset adds 32400 seconds, or 324000000000 ticks.
    EXPECT_GE(now, epoch + offsetSeconds * kTicksPerSecond + before) << zone;
    EXPECT_LE(now, epoch + offsetSeconds * kTicksPerSecond + after) << zone;
  }
  unsetenv("TZ");
  tzset();
}

}  // namespace
