// End-to-end: a puzzle built in the editor by drags from the tray tells its
// minimum, is saved in My puzzles, is there after a restart of the process,
// gives its code on the screen, and plays with its record kept.
#include <gtest/gtest.h>

#include "model/puzzle_code.h"
#include "model/puzzle_minimum.h"
#include "tests/e2e/e2e_support.h"

namespace E2E {
namespace {

class OwnPuzzle : public GameTest {
 protected:
  static std::string EnterMyPuzzles() { return "wait 0.8\ntap myPuzzlesBtn\nwait 1.0\n"; }

  // The drag that takes a tray shape to the cell (x, y) of the editor's
  // board, for a block `w` by `h` cells: the shape's centre follows the
  // finger, so the finger goes to the centre of the cells it should cover.
  static std::string TrayDrag(const json& dump, const char* tray, int x, int y, int w, int h) {
    const json& board = Object(dump, "editorBoard").at("rect");
    const json& from = Object(dump, tray).at("rect");
    const double left = board[0].get<double>() + 30.0, top = board[1].get<double>() + 30.0;
    const double cx = left + (x + w / 2.0) * 110.0, cy = top + (6.0 - y - h / 2.0) * 110.0;
    const double fx = from[0].get<double>() + from[2].get<double>() / 2.0;
    const double fy = from[1].get<double>() + from[3].get<double>() / 2.0;
    return "drag " + std::string(tray) + " " + std::to_string(cx - fx) + " " + std::to_string(cy - fy) +
           " 0.4\nwait 0.4\n";
  }
};

TEST_F(OwnPuzzle, BuiltByDragsSavedKeptAcrossARestartSharedAndPlayed) {
  // Where the editor's pieces stand, from a first look at it.
  Play(EnterMyPuzzles() + "dump empty\ntap newPuzzleBtn\nwait 1.0\ndump fresh\n" +
       // The back key walks back: an untouched board asks nothing.
       "key back\nwait 1.0\ndump mine\nkey back\nwait 1.0\ndump title\nquit\n");
  const json empty = Dump("empty");
  EXPECT_EQ(GameValue(empty, "gameState"), 3);
  EXPECT_TRUE(Active(empty, "myPuzzlesEmptyLabel"));
  const json fresh = Dump("fresh");
  EXPECT_EQ(GameValue(fresh, "gameState"), 4);
  EXPECT_EQ(Label(fresh, "editorFeedbackLabel"), "Solvable in 1 move");
  EXPECT_EQ(Label(fresh, "editorTitleLabel"), "New puzzle");
  ASSERT_TRUE(Active(fresh, "editorBoard/Cells/car0"));
  EXPECT_EQ(GameValue(Dump("mine"), "gameState"), 3);
  const json title = Dump("title");
  EXPECT_EQ(GameValue(title, "gameState"), 0);
  EXPECT_TRUE(Active(title, "TitleView"));
  EXPECT_FALSE(Active(title, "MyPuzzlesView"));
  EXPECT_FALSE(Active(title, "EditorView"));

  // A car across the red car's way at column 2, a truck at column 4: the car
  // goes down, the truck up, the red car out.
  Play(EnterMyPuzzles() + "tap newPuzzleBtn\nwait 1.0\n" + TrayDrag(fresh, "trayCarV", 2, 2, 1, 2) +
       "dump one\n" + TrayDrag(fresh, "trayTruckV", 4, 1, 1, 3) + "dump two\n" +
       // A drop over the red car is refused and leaves the board as it was.
       TrayDrag(fresh, "trayCarH", 0, 2, 2, 1) + "dump refused\n" +
       "tap editorSaveBtn\nwait 0.3\ndump saved\ntap editorBackBtn\nwait 1.0\ndump list\nquit\n");
  const json one = Dump("one");
  EXPECT_EQ(Label(one, "editorFeedbackLabel"), "Solvable in 2 moves");
  EXPECT_EQ(Label(one, "editorIdleLabel"), "Every car matters");
  const json two = Dump("two");
  EXPECT_EQ(Label(two, "editorFeedbackLabel"), "Solvable in 3 moves");
  EXPECT_EQ(Label(two, "editorIdleLabel"), "Every car matters");
  const json refused = Dump("refused");
  EXPECT_EQ(Label(refused, "editorNoteLabel"), "It would cover another car");
  EXPECT_EQ(Label(refused, "editorFeedbackLabel"), "Solvable in 3 moves");
  EXPECT_FALSE(AnyActive(refused, "dragGhost")) << "the refused shape went back to the tray";
  EXPECT_FALSE(AnyActive(refused, "editorBoard/Cells/car3"));
  const json saved = Dump("saved");
  EXPECT_EQ(Label(saved, "editorNoteLabel"), "Saved in My puzzles");
  EXPECT_EQ(Label(saved, "editorTitleLabel"), "Puzzle 1");
  const json list = Dump("list");
  EXPECT_EQ(GameValue(list, "gameState"), 3);
  EXPECT_EQ(Label(list, "myPuzzleList/BasketContainer/ListItemBasket/puzzle1/Face/descLabel"), "-- / 3");

  // The store holds the puzzle's code with its minimum, no record yet.
  const json stored = StoredJson("LocalPrefs/MyPuzzles");
  ASSERT_EQ(stored.at("puzzles").size(), 1u);
  const std::string code = stored["puzzles"][0].at("code").get<std::string>();
  EXPECT_EQ(stored["puzzles"][0].at("minimum"), 3);
  EXPECT_EQ(stored["puzzles"][0].at("record"), 0);
  const Data::PuzzleCodeResult read = Data::ParsePuzzleCode(code);
  ASSERT_TRUE(read.map) << read.error;
  EXPECT_EQ(read.map->GetHashString(), "022241") << "the red car at (0, 2), the car at (2, 2), the truck at (4, 1)";
  EXPECT_EQ(Data::MinimumMoves(*read.map), 3);

  // A second process on the same data: the puzzle is there, opens in the
  // editor with its verdict, and shares its code (on the screen and the
  // clipboard); played to the end by the
  // solver's moves, it keeps its record.
  Data::MapModel map(*read.map);
  map.minCompleteCnt_ = 3;
  const std::string solve = DragLines(map, Solution(map), 110.0);
  Play(EnterMyPuzzles() + "dump restarted\ntap puzzle1\nwait 1.0\ndump opened\ntap editorShareBtn\nwait 0.2\n" +
       "dump shared\nexpect clipboard " + code + "\ntap editorPlayBtn\nwait 1.0\ndump playing\n" + solve + "wait 1.5\ndump result\n" +
       "tap mainMenuBtn\nwait 1.2\ndump back\ntap editorBackBtn\nwait 1.0\ndump listed\nquit\n");
  const json restarted = Dump("restarted");
  EXPECT_EQ(Label(restarted, "puzzle1/Face/descLabel"), "-- / 3");
  const json opened = Dump("opened");
  EXPECT_EQ(GameValue(opened, "gameState"), 4);
  EXPECT_EQ(Label(opened, "editorTitleLabel"), "Puzzle 1");
  EXPECT_EQ(Label(opened, "editorFeedbackLabel"), "Solvable in 3 moves");
  const json shared = Dump("shared");
  const std::string shown = Label(shared, "editorNoteLabel");
  EXPECT_EQ(shown, code);
  const Data::PuzzleCodeResult again = Data::ParsePuzzleCode(shown);
  ASSERT_TRUE(again.map) << again.error;
  EXPECT_EQ(again.map->GetHashString(), read.map->GetHashString());
  EXPECT_EQ(Label(shared, "editorShareBtn/Face/Text"), "Copied");

  const json playing = Dump("playing");
  EXPECT_EQ(GameValue(playing, "gameState"), 2);
  EXPECT_EQ(GameValue(playing, "selectedLevel"), 4);
  EXPECT_EQ(Label(playing, "stageLevelNameLabel"), "My puzzle");
  EXPECT_EQ(Label(playing, "stageMapNameLabel"), "1");
  EXPECT_EQ(Label(playing, "recordDescLabel"), "-- / 3");
  const json result = Dump("result");
  EXPECT_TRUE(Active(result, "GameResultPopupDialog"));
  EXPECT_EQ(Label(result, "labelMovecnt"), "3");
  const json back = Dump("back");
  EXPECT_EQ(GameValue(back, "gameState"), 4) << "the game returns to the editor";
  EXPECT_FALSE(Active(back, "GameMainView"));
  const json listed = Dump("listed");
  EXPECT_EQ(Label(listed, "puzzle1/Face/descLabel"), "3 / 3");
  EXPECT_EQ(LitStars(listed, "puzzle1/Face/Stars"), 3);
  EXPECT_EQ(Label(listed, "myPuzzlesCountLabel"), "1 / 1 solved");
  EXPECT_EQ(StoredJson("LocalPrefs/MyPuzzles")["puzzles"][0].at("record"), 3);

  // Deleted on purpose: asked first, then gone with its record.
  Play(EnterMyPuzzles() + "tap deletePuzzlesBtn\nwait 0.2\ndump deleting\ntap puzzle1\nwait 0.3\ndump asked\n" +
       "tap CommonPopupDialog/Buttons/okBtn\nwait 0.5\ndump deleted\nquit\n");
  const json deleting = Dump("deleting");
  EXPECT_EQ(Label(deleting, "myPuzzlesCountLabel"), "Tap a puzzle to delete it");
  const json asked = Dump("asked");
  EXPECT_EQ(GameValue(asked, "gameState"), 3) << "a tap in the delete mode opens nothing";
  EXPECT_EQ(Label(asked, "CommonPopupDialog/titleLabel"), "Delete?");
  const json deleted = Dump("deleted");
  EXPECT_TRUE(Active(deleted, "myPuzzlesEmptyLabel"));
  EXPECT_FALSE(Active(deleted, "deletePuzzlesBtn"));
  EXPECT_TRUE(StoredJson("LocalPrefs/MyPuzzles").at("puzzles").empty());

  // The shared code still opens the puzzle through "Play a code": the same
  // cars where they stood when it was played from the editor.
  Play("wait 0.8\nclipboard " + code + "\ntap playCodeBtn\nwait 0.4\ntap PlayCodePopup/playBtn\nwait 1.0\ndump coded\nquit\n");
  const json coded = Dump("coded");
  EXPECT_EQ(GameValue(coded, "gameState"), 2);
  EXPECT_EQ(Label(coded, "stageLevelNameLabel"), "code");
  EXPECT_EQ(Label(coded, "recordDescLabel"), "-- / 3");
  for (const Data::Block& b : read.map->lstBlockList_) EXPECT_EQ(BlockRect(coded, b.id_), BlockRect(playing, b.id_)) << b.id_;
}

TEST_F(OwnPuzzle, TheKeysReachEveryControlAndMoveTheFocusedCar) {
  // The focus starts on the red car (the first key shows it); Tab reads
  // the page: the back button, the cars (top row first), the tray and the
  // buttons.
  Play(EnterMyPuzzles() + "tap newPuzzleBtn\nwait 1.0\n" +
       "key right\nkey right\nwait 0.1\ndump main\n" +
       // To the tray's upright car; Return places it at the top left.
       "key tab\nkey tab\nkey return\nwait 0.1\ndump placed\n" +
       // Back past the tray and the red car to the new car at the top.
       "key shift+tab\nkey shift+tab\nkey shift+tab\n" +
       "key right\nkey right\nkey right\nkey down\nkey down\nwait 0.1\ndump blocking\n" +
       "key left\nwait 0.1\ndump below\n" +
       "key r\nwait 0.1\ndump turned\nkey backspace\nwait 0.1\ndump removed\n" +
       "key back\nwait 1.0\ndump left\nquit\n");
  const json main = Dump("main");
  // The board's frame is 30 wide.
  EXPECT_EQ(Object(main, "editorBoard/Cells/car0").at("rect")[0].get<double>(),
            Object(main, "editorBoard").at("rect")[0].get<double>() + 30.0 + 110.0)
      << "the red car one cell right";
  const json placed = Dump("placed");
  EXPECT_TRUE(Active(placed, "editorBoard/Cells/car1"));
  EXPECT_EQ(Label(placed, "editorIdleLabel"), "1 car does not matter");
  const json blocking = Dump("blocking");
  EXPECT_EQ(Label(blocking, "editorFeedbackLabel"), "Solvable in 2 moves") << "the car stands across the red car's way";
  const json below = Dump("below");
  EXPECT_EQ(Label(below, "editorNoteLabel"), "It would cover another car") << "the red car's row is in the way";
  EXPECT_EQ(Label(below, "editorFeedbackLabel"), "Solvable in 2 moves");
  const json turned = Dump("turned");
  EXPECT_EQ(Label(turned, "editorFeedbackLabel"), "No way out") << "lying across the exit row";
  const json removed = Dump("removed");
  EXPECT_EQ(Label(removed, "editorFeedbackLabel"), "Solvable in 1 move");
  EXPECT_FALSE(AnyActive(removed, "editorBoard/Cells/car1"));
  const json left = Dump("left");
  EXPECT_EQ(GameValue(left, "gameState"), 4) << "unsaved changes ask first";
  EXPECT_TRUE(Active(left, "CommonPopupDialog"));
  EXPECT_EQ(Label(left, "CommonPopupDialog/titleLabel"), "Leave?");
}

// The selection (a gold plate behind the car) and the keyboard's ring are
// both seen on a car that is chosen and focused: the ring stands clear
// outside the plate. A tray shape placed by the keys says how the keys
// move it.
TEST_F(OwnPuzzle, TheFocusRingStandsClearOfTheSelectionAndTheNoteSpeaksOfTheKeys) {
  Play(EnterMyPuzzles() + "tap newPuzzleBtn\nwait 1.0\nkey tab\nframes 1\ndump both\n" +
       "key tab\nkey tab\nkey return\nwait 0.1\ndump placed\nquit\n");
  const json both = Dump("both");
  ASSERT_TRUE(Active(both, "editorBoard/Cells/car0/Selected")) << "the focused car is the chosen one";
  ASSERT_TRUE(Active(both, "FocusRing"));
  const json& plate = Object(both, "editorBoard/Cells/car0/Selected").at("rect");
  const json& ring = Object(both, "FocusRing").at("rect");
  // The ring's frame is 10 wide: inside it, the whole plate and a gap.
  constexpr double kFrame = 10.0;
  const double px = plate[0].get<double>(), py = plate[1].get<double>();
  const double pw = plate[2].get<double>(), ph = plate[3].get<double>();
  const double rx = ring[0].get<double>(), ry = ring[1].get<double>();
  const double rw = ring[2].get<double>(), rh = ring[3].get<double>();
  EXPECT_LT(rx + kFrame, px);
  EXPECT_LT(ry + kFrame, py);
  EXPECT_GT(rx + rw - kFrame, px + pw);
  EXPECT_GT(ry + rh - kFrame, py + ph);
  EXPECT_EQ(Label(Dump("placed"), "editorNoteLabel"), "Placed: drag it, or arrows to move it");
}

}  // namespace
}  // namespace E2E
