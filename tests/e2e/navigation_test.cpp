// End-to-end: the random level's way from the title and back, the options
// switches and their persistence, the back key on every kind of front-most
// view, and the quit confirmation ending the program.
#include <gtest/gtest.h>

#include "tests/e2e/e2e_support.h"

namespace E2E {
namespace {

// Each test joins taps, key presses, waits and dumps into one script, plays it to the end in a
// headless process, and only then checks the dumps and stored values. The waits let a screen or
// popup settle before it is dumped or tapped. Within a test the runs share one data folder, so
// settings carry over from run to run and a dump name used twice would overwrite the earlier dump.
class Navigation : public GameTest {};

TEST_F(Navigation, RandomGoesStraightFromTheTitleIntoAGameAndBackToTheTitle) {
  Play("wait 0.8\ntap randomBtn\nwait 1.0\ndump random\ntap btnNextStage\nwait 0.3\ndump next\n"
       "tap btnGoToMainMenu\nwait 1.0\ndump back\nquit\n");
  const json random = Dump("random");
  EXPECT_EQ(GameValue(random, "gameState"), 2);
  EXPECT_EQ(GameValue(random, "selectedLevel"), 3);
  EXPECT_TRUE(Active(random, "GameMainView"));
  EXPECT_FALSE(Active(random, "LevelSelectView"));
  EXPECT_FALSE(Active(random, "TitleView"));
  EXPECT_EQ(Label(random, "stageLevelNameLabel"), "random");
  // The index counts from 0 and the label from 1: index 0 is shown as "1".
  EXPECT_EQ(Label(random, "stageMapNameLabel"), std::to_string(GameValue(random, "selectedMapIndex") + 1));

  const json next = Dump("next");
  EXPECT_EQ(GameValue(next, "selectedLevel"), 3);
  EXPECT_NE(GameValue(next, "selectedMapIndex"), GameValue(random, "selectedMapIndex")) << "another random map";

  const json back = Dump("back");
  EXPECT_EQ(GameValue(back, "gameState"), 0);
  EXPECT_TRUE(Active(back, "TitleView"));
  EXPECT_FALSE(Active(back, "GameMainView"));
  EXPECT_FALSE(Active(back, "LevelSelectView")) << "the random level never shows the list";
}

TEST_F(Navigation, OptionSwitchesMuteAtOnceAndSurviveARestart) {
  Play("wait 0.8\ntap optionBtn\nwait 0.3\ndump opened\ntap bgmToggle\nwait 0.2\ndump switched\n"
       "tap OptionPopupDialog/okBtn\nwait 0.3\ndump closed\nquit\n");
  const json opened = Dump("opened");
  ASSERT_TRUE(Active(opened, "OptionPopupDialog"));
  EXPECT_EQ(Object(opened, "bgmToggle/Face/On").value("alpha", -1.0), 1.0);
  EXPECT_EQ(Object(opened, "sfxToggle/Face/On").value("alpha", -1.0), 1.0);
  const json switched = Dump("switched");
  EXPECT_EQ(Object(switched, "bgmToggle/Face/On").value("alpha", -1.0), 0.0);
  EXPECT_EQ(Object(switched, "sfxToggle/Face/On").value("alpha", -1.0), 1.0);
  EXPECT_FALSE(Active(Dump("closed"), "OptionPopupDialog"));
  json sound = StoredJson("LocalPrefs/Sound");
  EXPECT_EQ(sound["m_bBGMMute"], true);
  EXPECT_EQ(sound["m_bFXMute"], false);

  // A new process shows the music off; the effects switch goes off too,
  // and a tap on the dimmed background closes the popup.
  Play("wait 0.8\ntap optionBtn\nwait 0.3\ndump reopened\ntap sfxToggle\nwait 0.2\ntap 20,700\nwait 0.3\n"
       "dump reclosed\nquit\n");
  const json reopened = Dump("reopened");
  EXPECT_EQ(Object(reopened, "bgmToggle/Face/On").value("alpha", -1.0), 0.0);
  EXPECT_EQ(Object(reopened, "sfxToggle/Face/On").value("alpha", -1.0), 1.0);
  EXPECT_FALSE(Active(Dump("reclosed"), "OptionPopupDialog"));
  sound = StoredJson("LocalPrefs/Sound");
  EXPECT_EQ(sound["m_bBGMMute"], true);
  EXPECT_EQ(sound["m_bFXMute"], true);
}

TEST_F(Navigation, BackKeyOnTheTitleSideReachesOnlyTheFrontMostView) {
  // One process walks through all the views, so each back press has to return to the title before
  // the next tap can find its button.
  Play("wait 0.8\nkey back\nwait 0.2\ndump quitAsk\nkey back\nwait 0.2\ndump quitClosed\n"
       "tap optionBtn\nwait 0.3\nkey back\nwait 0.2\ndump optionsClosed\n"
       "tap moreGamesBtn\nwait 0.3\ndump more\nkey back\nwait 0.2\ndump moreClosed\n"
       "tap easyBtn\nwait 1.0\ndump list\nkey back\nwait 1.0\ndump title\nquit\n");
  const json ask = Dump("quitAsk");
  ASSERT_TRUE(Active(ask, "CommonPopupDialog"));
  EXPECT_EQ(Label(ask, "CommonPopupDialog/titleLabel"), "Quit");
  EXPECT_EQ(Label(ask, "CommonPopupDialog/mainContentLabel"), "Exit Game?");
  const json closed = Dump("quitClosed");
  EXPECT_FALSE(Active(closed, "CommonPopupDialog"));
  EXPECT_TRUE(Active(closed, "TitleView"));
  EXPECT_FALSE(Active(Dump("optionsClosed"), "OptionPopupDialog"));
  EXPECT_TRUE(Active(Dump("more"), "MoreGamesDialog"));
  const json moreClosed = Dump("moreClosed");
  EXPECT_FALSE(Active(moreClosed, "MoreGamesDialog"));
  // A press that also reached the title would have opened the quit question, as the first press of
  // the script does.
  EXPECT_FALSE(Active(moreClosed, "CommonPopupDialog")) << "the press closed the popup, not asked to quit";
  EXPECT_EQ(GameValue(Dump("list"), "gameState"), 1);
  const json title = Dump("title");
  EXPECT_EQ(GameValue(title, "gameState"), 0);
  EXPECT_TRUE(Active(title, "TitleView"));
  EXPECT_FALSE(Active(title, "CommonPopupDialog"));
}

TEST_F(Navigation, BackKeyOnTheGameSideReachesOnlyTheFrontMostView) {
  // An interstitial unit id that never loads keeps the ad out of the way:
  // the hint would show a loaded one in front of the "Waiting" popup.
  std::ofstream(dir_ / "settings.json") << R"({"ads": {"interstitialUnitId": "not-an-ad-unit"}})";
  extraArgs_ = " --settings " + TestSupport::Quoted((dir_ / "settings.json").string());
  // The second map, a car in the way: a move before the last slide, for
  // the step question and the hint.
  const Data::LevelData level = ShippedLevel("easy_level", 0);
  const Data::MapModel& map = level.lstMapList_[1];
  const auto moves = Solution(map);
  const int hintMoves = static_cast<int>(moves.size()) - 1;
  const std::string enter = EnterEasyMap(2);
  Play(enter + "key back\nwait 1.0\ndump leftGame\n" +
       // Back to the map: a move, then the step question, which the back
       // key cancels.
       enter.substr(EnterEasyList().size()) + DragLines(map, {moves.front()}, 110.0) +
       "tap btnNextStage\nwait 0.3\ndump ask\nkey back\nwait 0.3\ndump cancelled\n"
       // The "Waiting" popup (no Cancel) is front-most in the frame after
       // the hint's tap: the press does nothing there.
       "tap btnRetry\nwait 0.8\ntap btnHint\nkey back\nwait " + std::to_string(0.8 * hintMoves + 1.0) +
       "\ndump hinted\n" + DragLines(map, {moves.back()}, 110.0) +
       "wait 1.2\ndump result\nkey back\nwait 1.0\ndump fromResult\nquit\n");
  const json left = Dump("leftGame");
  EXPECT_EQ(GameValue(left, "gameState"), 1);
  EXPECT_TRUE(Active(left, "LevelSelectView"));

  const json ask = Dump("ask");
  ASSERT_TRUE(Active(ask, "CommonPopupDialog"));
  EXPECT_EQ(Label(ask, "CommonPopupDialog/mainContentLabel"), "Stage Change??");
  const json cancelled = Dump("cancelled");
  EXPECT_FALSE(Active(cancelled, "CommonPopupDialog"));
  EXPECT_EQ(GameValue(cancelled, "gameState"), 2) << "the press closed the popup, not the game";
  EXPECT_EQ(GameValue(cancelled, "selectedMapIndex"), 1);
  EXPECT_EQ(GameValue(cancelled, "moveCnt"), 1);

  const json hinted = Dump("hinted");
  EXPECT_EQ(GameValue(hinted, "gameState"), 2) << "the Waiting popup kept the press from the game";
  EXPECT_EQ(GameValue(hinted, "moveCnt"), hintMoves);
  EXPECT_FALSE(AnyActive(hinted, "AdInterstitial"));

  const json result = Dump("result");
  ASSERT_TRUE(Active(result, "GameResultPopupDialog"));
  const json fromResult = Dump("fromResult");
  EXPECT_FALSE(Active(fromResult, "GameResultPopupDialog"));
  EXPECT_EQ(GameValue(fromResult, "gameState"), 1);
  EXPECT_TRUE(Active(fromResult, "LevelSelectView"));
}

TEST_F(Navigation, TheQuitConfirmationsOkEndsTheProgram) {
  // The script has no quit line, so only the OK button can end the program before the last dump.
  const auto run = Play("wait 0.8\nkey back\nwait 0.2\ndump asked\ntap CommonPopupDialog/Buttons/okBtn\n"
                        "wait 1.0\ndump afterQuit\n");
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_TRUE(Active(Dump("asked"), "CommonPopupDialog"));
  // HasDump only looks for the file; Dump would fail the test because it is absent.
  EXPECT_FALSE(HasDump("afterQuit")) << "the program went on after OK";
}

}  // namespace
}  // namespace E2E
