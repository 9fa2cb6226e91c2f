// End-to-end: the first start's stored categories; map 1 of easy solved by
// drags that follow the solver, the result popup, the record kept across a
// restart of the process; an interstitial on every third solved map.
#include <gtest/gtest.h>

#include "tests/e2e/e2e_support.h"

namespace E2E {
namespace {

class SolveAndRecord : public GameTest {
 protected:
  SolveAndRecord() : level_(ShippedLevel("easy_level", 0)) {}
  const Data::MapModel& Map1() const { return level_.lstMapList_.front(); }
  std::string SolveLines() { return DragLines(Map1(), Solution(Map1()), 110.0) + "wait 1.2\n"; }

  Data::LevelData level_;
};

TEST_F(SolveAndRecord, FirstStartStoresTheCategoriesAsTheGameWritesThem) {
  Play("wait 1\nquit\n");
  const auto info = Stored("LocalPrefs/GameInfo");
  ASSERT_TRUE(info);
  // The record's fields in their declaration order, compact.
  const auto ordered = nlohmann::ordered_json::parse(*info);
  std::vector<std::string> keys;
  for (const auto& [key, value] : ordered.items()) keys.push_back(key);
  EXPECT_EQ(keys, (std::vector<std::string>{"bestScore", "hintCnt", "bFirstInit", "lastLoginDate", "bRating", "playCnt"}));
  EXPECT_EQ(info->find(' '), std::string::npos) << *info;
  EXPECT_EQ(ordered["bestScore"], 0);
  EXPECT_EQ(ordered["hintCnt"], 5);
  EXPECT_EQ(ordered["bFirstInit"], false);
  EXPECT_EQ(ordered["bRating"], false);
  EXPECT_EQ(ordered["playCnt"], 0);
  // Ticks of 100 ns since 0001-01-01: later than 2020 means a real clock.
  EXPECT_GT(ordered["lastLoginDate"].get<std::int64_t>(), 637134336000000000LL);
  EXPECT_EQ(Stored("LocalPrefs/Sound"), R"({"m_fBGMVol":0.0,"m_fFXVol":0.0,"m_bBGMMute":false,"m_bFXMute":false})");
  EXPECT_FALSE(Stored("LocalPrefs/UserRecord"));
  for (const char* level : {"easy", "normal", "hard", "random"}) EXPECT_FALSE(Stored(level)) << level;

  // A second start keeps the first one's values.
  Play("wait 1\nquit\n");
  EXPECT_EQ(Stored("LocalPrefs/GameInfo"), info);
}

TEST_F(SolveAndRecord, Map1SolvedByTheSolversMovesShowsTheResultAndKeepsTheRecordAcrossARestart) {
  const auto moves = Solution(Map1());
  const int min = Map1().minCompleteCnt_;
  const int played = static_cast<int>(moves.size());
  Play(EnterEasyMap(1) + "dump board\n" + SolveLines() + "dump result\ntap mainMenuBtn\nwait 1.2\ndump list\nquit\n");

  const json board = Dump("board");
  EXPECT_EQ(GameValue(board, "gameState"), 2);
  EXPECT_EQ(GameValue(board, "selectedLevel"), 0);
  EXPECT_EQ(GameValue(board, "selectedMapIndex"), 0);
  EXPECT_EQ(Label(board, "stageLevelNameLabel"), "easy");
  EXPECT_EQ(Label(board, "stageMapNameLabel"), "1");
  EXPECT_EQ(Label(board, "recordDescLabel"), "-- / " + std::to_string(min));
  EXPECT_EQ(LitStars(board, "Header/Stars"), 0);
  EXPECT_FALSE(Active(board, "GameResultPopupDialog"));

  const json result = Dump("result");
  ASSERT_TRUE(Active(result, "GameResultPopupDialog"));
  EXPECT_EQ(GameValue(result, "moveCnt"), played);
  EXPECT_EQ(Label(result, "labelMovecnt"), std::to_string(played));
  EXPECT_EQ(Label(result, "labelPerfectMoveCnt"), std::to_string(min));
  EXPECT_EQ(LitStars(result, "GameResultPopupDialog/Stars"), Stars(played, min));
  // The solver plays shortest ways: the minimum's three stars.
  EXPECT_EQ(Stars(played, min), 3);

  const json list = Dump("list");
  EXPECT_EQ(GameValue(list, "gameState"), 1);
  EXPECT_EQ(ItemDesc(list, 1), std::to_string(played) + " / " + std::to_string(min));
  EXPECT_EQ(ItemLitStars(list, 1), 3);
  EXPECT_EQ(ItemDesc(list, 2), "-- / " + std::to_string(level_.lstMapList_[1].minCompleteCnt_));

  const json stored = StoredJson("easy");
  ASSERT_EQ(stored.size(), level_.lstMapList_.size());
  EXPECT_EQ(stored[0], played);
  EXPECT_EQ(stored[1], 0);
  EXPECT_EQ(StoredJson("LocalPrefs/GameInfo")["playCnt"], 1);

  // A new process on the same data folder shows the record in the list and
  // on the board.
  Play(EnterEasyList() + "dump relist\nquit\n");
  const json relist = Dump("relist");
  EXPECT_EQ(ItemDesc(relist, 1), std::to_string(played) + " / " + std::to_string(min));
  EXPECT_EQ(ItemLitStars(relist, 1), 3);
  Play(EnterEasyMap(1) + "dump reboard\nquit\n");
  const json reboard = Dump("reboard");
  EXPECT_EQ(Label(reboard, "recordDescLabel"), std::to_string(played) + " / " + std::to_string(min));
  EXPECT_EQ(LitStars(reboard, "Header/Stars"), 3);
}

TEST_F(SolveAndRecord, EveryThirdSolvedMapShowsAnInterstitialThatItsCloseButtonCloses) {
  const std::string solve = SolveLines();
  Play(EnterEasyMap(1) + solve + "dump first\ntap retryMenuBtn\nwait 1\n" + solve +
       "dump second\ntap retryMenuBtn\nwait 1\n" + solve + "dump third\ntap AdInterstitial/card/closeBtn\nwait 0.5\n" +
       "dump closed\nquit\n");
  for (const char* name : {"first", "second"}) {
    const json dump = Dump(name);
    EXPECT_TRUE(Active(dump, "GameResultPopupDialog")) << name;
    EXPECT_FALSE(AnyActive(dump, "AdInterstitial")) << name << ": no interstitial yet";
  }
  const json third = Dump("third");
  EXPECT_TRUE(Active(third, "AdInterstitial"));
  EXPECT_TRUE(Active(third, "AdInterstitial/card/closeBtn"));
  EXPECT_EQ(StoredJson("LocalPrefs/GameInfo")["playCnt"], 3);
  const json closed = Dump("closed");
  EXPECT_FALSE(AnyActive(closed, "AdInterstitial"));
  // The result popup waits beneath it.
  EXPECT_TRUE(Active(closed, "GameResultPopupDialog"));
}

}  // namespace
}  // namespace E2E
