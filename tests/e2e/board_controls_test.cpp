// End-to-end: the hint played to its end and undone move by move, the
// restart with its flash, and stepping maps with the "Stage Change??"
// confirmation.
#include <gtest/gtest.h>

#include "tests/e2e/e2e_support.h"

namespace E2E {
namespace {

// Plays a script of taps, waits and dumps to its end and only then checks the named dumps, so a
// check cannot influence the run. What the board should look like is worked out on the same
// shipped map with the game's own data model, by replaying moves on a copy. Differences in cells
// are turned into screen distances at 110 a cell and compared with the block rectangles in the
// dumps.
class BoardControls : public GameTest {
 protected:
  BoardControls() : level_(ShippedLevel("easy_level", 0)) {}
  const Data::MapModel& Map(int index) const { return level_.lstMapList_[static_cast<std::size_t>(index)]; }
  // The first move of the map's solution, as a drag.
  std::string FirstMove(int index) {
    const auto moves = Solution(Map(index));
    return DragLines(Map(index), {moves.front()}, 110.0);
  }
  std::vector<int> BlockIds(int index) const {
    std::vector<int> ids;
    for (const Data::Block& b : Map(index).lstBlockList_) ids.push_back(b.id_);
    return ids;
  }

  Data::LevelData level_;
};

// On the second map, a car in the way: the first is the final slide alone,
// with no move before it for a hint to show or a restart to take back.
TEST_F(BoardControls, AHintPlaysTheSolversMovesThatUndoTakesBackOneByOne) {
  Data::BranchAndBound solver;
  ASSERT_TRUE(solver.FindPath(Map(1)));
  const auto& path = solver.result_->bestPathList_;
  const int k = static_cast<int>(path.size());
  ASSERT_GT(k, 0);
  // The hint shows the loaded interstitial first; nothing plays under it.
  // Once it is closed the playback's moves come 0.8 s apart.
  const std::string playback = std::to_string(0.8 * k + 1.0);
  std::string script = EnterEasyMap(2) + "dump before\ntap btnHint\nwait " + playback +
                       "\ndump underAd\ntap AdInterstitial/card/closeBtn\nwait " + playback + "\ndump hinted\n";
  for (int i = 1; i <= k; ++i) script += "tap btnUndo\nwait 0.4\ndump undo" + std::to_string(i) + "\n";
  script += "tap btnUndo\nwait 0.4\ndump extra\nquit\n";
  Play(script);

  const json before = Dump("before");
  const json underAd = Dump("underAd");
  EXPECT_TRUE(Active(underAd, "AdInterstitial"));
  EXPECT_EQ(GameValue(underAd, "moveCnt"), 0);
  for (int id : BlockIds(1)) EXPECT_EQ(BlockRect(underAd, id), BlockRect(before, id)) << id;
  const json hinted = Dump("hinted");
  EXPECT_TRUE(Matches(hinted, "AdInterstitial").empty()) << "closed and gone";
  EXPECT_EQ(GameValue(hinted, "moveCnt"), k);
  EXPECT_EQ(Label(hinted, "moveCntLabel"), std::to_string(k));
  EXPECT_FALSE(Active(hinted, "CommonPopupDialog")) << "the \"Waiting\" popup is closed again";
  // Every block stands where the solver's moves put it.
  Data::MapModel solved(Map(1));
  for (const Data::Path& p : path) ASSERT_TRUE(solved.MoveBlock(p.blockId_, p.moveVal_));
  for (const Data::Block& b : solved.lstBlockList_) {
    const json was = BlockRect(before, b.id_);
    const json now = BlockRect(hinted, b.id_);
    const Data::Block* start = nullptr;
    for (const Data::Block& s : Map(1).lstBlockList_) {
      if (s.id_ == b.id_) start = &s;
    }
    ASSERT_NE(start, nullptr);
    EXPECT_NEAR(now[0].get<double>() - was[0].get<double>(), (b.x() - start->x()) * kGameCell, 0.5) << b.id_;
    EXPECT_NEAR(was[1].get<double>() - now[1].get<double>(), (b.y() - start->y()) * kGameCell, 0.5) << b.id_;
  }
  // The main block's way to the exit is clear: only its own slide is left.
  const auto rest = Solution(solved);
  EXPECT_EQ(rest.size(), 1u);

  for (int i = 1; i <= k; ++i) {
    const json undo = Dump("undo" + std::to_string(i));
    EXPECT_EQ(GameValue(undo, "moveCnt"), k - i) << i;
    // The newest move goes first: its block is back where it was before it.
    const Data::Path& undone = path[static_cast<std::size_t>(k - i)];
    Data::MapModel expect(Map(1));
    for (int j = 0; j < k - i; ++j) ASSERT_TRUE(expect.MoveBlock(path[j].blockId_, path[j].moveVal_));
    for (const Data::Block& b : expect.lstBlockList_) {
      if (b.id_ != undone.blockId_) continue;
      const json was = BlockRect(before, b.id_);
      const json now = BlockRect(undo, b.id_);
      const Data::Block& start = *std::find_if(Map(1).lstBlockList_.begin(), Map(1).lstBlockList_.end(),
                                               [&](const Data::Block& s) { return s.id_ == b.id_; });
      EXPECT_NEAR(now[0].get<double>() - was[0].get<double>(), (b.x() - start.x()) * kGameCell, 0.5);
      EXPECT_NEAR(was[1].get<double>() - now[1].get<double>(), (b.y() - start.y()) * kGameCell, 0.5);
    }
  }
  const json last = Dump("undo" + std::to_string(k));
  for (int id : BlockIds(1)) EXPECT_EQ(BlockRect(last, id), BlockRect(before, id)) << id;
  // Undo with nothing to undo changes nothing.
  const json extra = Dump("extra");
  EXPECT_EQ(GameValue(extra, "moveCnt"), 0);
  for (int id : BlockIds(1)) EXPECT_EQ(BlockRect(extra, id), BlockRect(before, id)) << id;
}

TEST_F(BoardControls, RestartFlashesAndPutsTheBoardBack) {
  Play(EnterEasyMap(2) + "dump before\n" + FirstMove(1) + "dump moved\ntap btnRetry\nframes 6\ndump flash\nwait 0.8\n" +
       "dump after\nquit\n");
  const json before = Dump("before");
  EXPECT_FALSE(Active(before, "resetGameEffect"));
  EXPECT_EQ(GameValue(Dump("moved"), "moveCnt"), 1);
  const json flash = Dump("flash");
  EXPECT_TRUE(Active(flash, "resetGameEffect"));
  EXPECT_NEAR(Object(flash, "resetGameEffect").value("alpha", 0.0), 0.8, 0.01);
  EXPECT_EQ(GameValue(flash, "moveCnt"), 0);
  EXPECT_EQ(Label(flash, "moveCntLabel"), "0");
  for (int id : BlockIds(1)) EXPECT_EQ(BlockRect(flash, id), BlockRect(before, id)) << id;
  const json after = Dump("after");
  EXPECT_FALSE(Active(after, "resetGameEffect"));
  EXPECT_EQ(GameValue(after, "selectedMapIndex"), 1);
}

TEST_F(BoardControls, StepsBetweenMapsAskStageChangeOnlyWithMovesMade) {
  // The drag in the middle makes the difference: the steps before it have no moves to lose. The
  // question is then answered twice, first with cancel and, after a second tap on the same button,
  // with ok.
  Play(EnterEasyMap(1) + "tap btnPrevStage\nwait 0.3\ndump first\ntap btnNextStage\nwait 0.3\ndump second\n" +
       FirstMove(1) + "tap btnPrevStage\nwait 0.3\ndump ask\ntap CommonPopupDialog/Buttons/cancelBtn\nwait 0.3\n" +
       "dump stay\ntap btnPrevStage\nwait 0.3\ntap CommonPopupDialog/Buttons/okBtn\nwait 0.3\ndump stepped\nquit\n");
  const json first = Dump("first");
  EXPECT_EQ(GameValue(first, "selectedMapIndex"), 0) << "no map before the first";
  EXPECT_FALSE(Active(first, "CommonPopupDialog"));
  const json second = Dump("second");
  EXPECT_EQ(GameValue(second, "selectedMapIndex"), 1) << "no moves: no question";
  EXPECT_FALSE(Active(second, "CommonPopupDialog"));
  // The label counts from 1 while selectedMapIndex counts from 0.
  EXPECT_EQ(Label(second, "stageMapNameLabel"), "2");
  EXPECT_EQ(Label(second, "recordDescLabel"), "-- / " + std::to_string(Map(1).minCompleteCnt_));

  const json ask = Dump("ask");
  ASSERT_TRUE(Active(ask, "CommonPopupDialog"));
  EXPECT_EQ(Label(ask, "CommonPopupDialog/titleLabel"), "Notice");
  EXPECT_EQ(Label(ask, "CommonPopupDialog/mainContentLabel"), "Stage Change??");
  EXPECT_TRUE(Active(ask, "CommonPopupDialog/Buttons/okBtn"));
  EXPECT_TRUE(Active(ask, "CommonPopupDialog/Buttons/cancelBtn"));
  // The map must not change while the question is open, only after ok.
  EXPECT_EQ(GameValue(ask, "selectedMapIndex"), 1);

  const json stay = Dump("stay");
  EXPECT_FALSE(Active(stay, "CommonPopupDialog"));
  EXPECT_EQ(GameValue(stay, "selectedMapIndex"), 1);
  // Cancel keeps the move already made, so the player goes on from the same board.
  EXPECT_EQ(GameValue(stay, "moveCnt"), 1);

  const json stepped = Dump("stepped");
  EXPECT_FALSE(Active(stepped, "CommonPopupDialog"));
  EXPECT_EQ(GameValue(stepped, "selectedMapIndex"), 0);
  EXPECT_EQ(GameValue(stepped, "moveCnt"), 0);
  EXPECT_EQ(Label(stepped, "stageMapNameLabel"), "1");
}

}  // namespace
}  // namespace E2E
