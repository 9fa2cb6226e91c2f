// End-to-end: a puzzle code pasted into "Play a code" plays its map, a code
// that cannot be played is told on the card, and the game screen's share
// chip copies the code of the map on the board.
#include <gtest/gtest.h>

#include "model/puzzle_code.h"
#include "tests/e2e/e2e_support.h"

namespace E2E {
namespace {

class PlayCode : public GameTest {};

// Three moves: C left, B down three, A out; as a player might paste it,
// in rows of six.
constexpr const char* kCode = "ooooBoooooBoAAooBooooooooooooooooCCo";
// The letters of kCode with a space between the groups of six. The pasted field is compared with
// kCode, so a change to one has to be made in the other.
constexpr const char* kGrouped = "ooooBo ooooBo AAooBo oooooo oooooo oooCCo";

TEST_F(PlayCode, APastedCodePlaysItsMapToTheResultAndBackToTheTitle) {
  // The test parses the code itself, so the solver's drags below follow from the map the board
  // should show.
  const Data::PuzzleCodeResult parsed = Data::ParsePuzzleCode(kCode);
  ASSERT_TRUE(parsed.map) << parsed.error;
  Play(std::string("wait 0.8\nclipboard ") + kGrouped + "\ntap playCodeBtn\nwait 0.4\ndump opened\n" +
       "tap PlayCodePopup/pasteBtn\nframes 3\ndump pasted\ntap PlayCodePopup/playBtn\nwait 1.0\ndump board\n" +
       DragLines(*parsed.map, Solution(*parsed.map), 110.0) + "wait 1.5\ndump result\n" +
       "tap mainMenuBtn\nwait 1.0\ndump back\nquit\n");
  const json opened = Dump("opened");
  EXPECT_TRUE(Active(opened, "PlayCodePopup"));
  EXPECT_EQ(Label(opened, "codeField/Text"), "ooooBo ooooBo AAooBo ...")
      << "the field is empty (its hint shows): a clipboard that holds no code is not put in it";
  const json pasted = Dump("pasted");
  EXPECT_EQ(Label(pasted, "codeField/Text"), kCode) << "the spaces of the paste are left out";

  const json board = Dump("board");
  EXPECT_FALSE(Active(board, "PlayCodePopup"));
  EXPECT_EQ(GameValue(board, "gameState"), 2);
  // The shipped levels take 0 to 3. A map opened from a code reports 4, and the level label below
  // tells where it came from.
  EXPECT_EQ(GameValue(board, "selectedLevel"), 4);
  EXPECT_EQ(Label(board, "stageLevelNameLabel"), "code");
  EXPECT_EQ(Label(board, "recordDescLabel"), "-- / 3");

  const json result = Dump("result");
  EXPECT_TRUE(Active(result, "GameResultPopupDialog"));
  EXPECT_EQ(Label(result, "labelMovecnt"), "3");
  EXPECT_FALSE(Active(result, "nextStageBtn"));
  const json back = Dump("back");
  EXPECT_EQ(GameValue(back, "gameState"), 0);
  EXPECT_TRUE(Active(back, "TitleView"));
}

TEST_F(PlayCode, ACodeThatCannotBePlayedIsToldOnTheCardWhichStaysOpen) {
  // AAoo is refused when playBtn is tapped; the backspace then shortens it to AAo before the back
  // key closes the card.
  Play("wait 0.8\ntap playCodeBtn\nwait 0.4\ntype AAoo\ntap PlayCodePopup/playBtn\nframes 2\ndump short\n"
       "key backspace\nframes 2\ndump edited\nkey back\nwait 0.3\ndump closed\nquit\n");
  const json shortCode = Dump("short");
  EXPECT_TRUE(Active(shortCode, "PlayCodePopup"));
  EXPECT_EQ(GameValue(shortCode, "gameState"), 0);
  EXPECT_EQ(Label(shortCode, "PlayCodePopup/noteLabel"), "A puzzle code has 36 cells; this one has 4.");
  // AAo is still too short, yet the prompt is back: an edit takes the complaint away, and the
  // length is judged again only on the next tap of playBtn.
  EXPECT_EQ(Label(Dump("edited"), "PlayCodePopup/noteLabel"), "Paste or type the 36 letters of a puzzle code.");
  const json closed = Dump("closed");
  EXPECT_FALSE(Active(closed, "PlayCodePopup")) << "the back key closes the card";
  EXPECT_TRUE(Active(closed, "TitleView"));
}

TEST_F(PlayCode, TheShareChipCopiesTheCodeOfTheMapOnTheBoard) {
  const Data::MapModel map = ShippedLevel("easy_level", 0).lstMapList_.front();
  const std::string code = Data::ToPuzzleCode(map);
  Play(EnterEasyMap(1) + "tap shareCodeBtn\nwait 0.3\ndump shown\ntap CommonPopupDialog/Buttons/okBtn\nwait 0.3\n" +
       "dump copied\nexpect clipboard " + code + "\nquit\n");
  const json shown = Dump("shown");
  EXPECT_EQ(Label(shown, "CommonPopupDialog/titleLabel"), "Puzzle code");
  std::string grouped = code;
  // One character at a time: GCC 12 at -O3 takes insert(pos, "...") for an
  // overlapping copy (-Wrestrict) that is not there.
  for (std::size_t at : {6u, 13u, 20u, 27u, 34u}) grouped.insert(at, 1, at == 20u ? '\n' : ' ');
  EXPECT_EQ(Label(shown, "CommonPopupDialog/mainContentLabel"), grouped);
  EXPECT_EQ(Label(Dump("copied"), "CommonPopupDialog/titleLabel"), "Copied");
  // The code copied opens the same map.
  const Data::PuzzleCodeResult back = Data::ParsePuzzleCode(code);
  ASSERT_TRUE(back.map) << back.error;
  EXPECT_EQ(back.map->GetHashString(), map.GetHashString());
}

}  // namespace
}  // namespace E2E
