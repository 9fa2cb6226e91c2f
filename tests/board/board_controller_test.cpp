// The board controller and its block items in the game scene: drag limits,
// images and sizes, moves by id, rebuilds, the hint's edge cases and the
// exit's trigger.
#include "board/board_controller.h"

#include "board/block_item.h"
#include "board/exit_celebration.h"
#include "game/common_popup_dialog.h"
#include "model/map_model.h"
#include "tests/game/game_fixture.h"
#include "tests/support/log_capture.h"
#include "engine/headless_backend.h"
#include "audio/sound_manager.h"
#include "board/board_view_builder.h"
#include "ui/ui_camera.h"
#include "ui/ui_sprite.h"

namespace GameTest {
namespace {

class BoardTest : public GameFixture {
 protected:
  // Into map 1 of easy, then the working map replaced by `packed`, with its
  // items rebuilt from it.
  BoardController& Board(std::vector<int> packed) {
    Start();
    OpenMap("easyBtn", 0);
    Data::MapModel& stored = *manager->GetCurrentMapModel();
    stored.lstBlockList_ = Data::MapFromPacked(packed).lstBlockList_;
    BoardController& board = *BoardController::gs_inst.Get();
    board.InitBoardController(manager->GetCurrentMapModel());
    Frames();
    return board;
  }
};

TEST_F(BoardTest, TheDragLimitStopsAtTheLastFreeCellAndTheEdge) {
  // Block 1: horizontal car at (0, 0); block 2 blocks column 2 of row 0.
  // Main car at (4, 2) against the right edge.
  BoardController& board = Board({2420, 2000, 2201});
  const BlockItem& car = *Item(1);
  struct Case {
    float drag, allowed;
  };
  // The next cell blocked (and the board's edge to the left).
  const Case cases[] = {{0.4f, 0.f}, {0.7f, 0.f}, {0.f, 0.f}, {-0.4f, 0.f}};
  for (const Case& c : cases) EXPECT_FLOAT_EQ(board.GetMoveablePosition(car, c.drag), c.allowed) << c.drag;
  // With the next cell free and the one after it blocked.
  BoardController& again = Board({2420, 2000, 2301});
  const BlockItem& car2 = *Item(1);
  const Case free1[] = {{0.7f, 0.7f}, {1.0f, 1.0f}, {1.3f, 1.0f}, {2.2f, 1.0f}};
  for (const Case& c : free1) EXPECT_FLOAT_EQ(again.GetMoveablePosition(car2, c.drag), c.allowed) << c.drag;
  EXPECT_FLOAT_EQ(again.GetMoveablePosition(*Item(0), 0.6f), 0.f);  // column 4, length 2: the edge
}

TEST_F(BoardTest, PushesAgainstABlockedCellBumpAndBuzzKeyPushesInARowAreOneMoveAndTheEffectsSwitchSilencesTheBuzz) {
  // Main car at (1, 2); car 1 at (0, 0) with block 2 upright in column 2
  // next to it.
  BoardController& board = Board({2120, 2000, 2201});
  const auto& buzzes = dynamic_cast<Engine::HeadlessBackend&>(scene->GetBackend()).Vibrations();
  TestSupport::LogCapture log;
  DragBlock(1, 1.f);  // held at the limit: one bump however long the push
  EXPECT_EQ(Main().MoveCnt(), 0);
  EXPECT_TRUE(log.Contains("CSoundManager: PlaySound() -> carBump (OneShot)"));
  EXPECT_EQ(buzzes, (std::vector<int>{25}));
  EXPECT_FALSE(board.KeyMove(1, 1));  // the keys into the same cell
  EXPECT_FALSE(board.KeyMove(1, -1));  // and into the frame
  EXPECT_EQ(buzzes.size(), 3u);
  EXPECT_EQ(Main().MoveCnt(), 0);

  // The main car pushed twice the same way: one move, as one drag would
  // be; back the other way is a move of its own, and undo takes each whole.
  EXPECT_TRUE(board.KeyMove(0, 1));
  EXPECT_TRUE(board.KeyMove(0, 1));
  EXPECT_EQ(Main().MoveCnt(), 1);
  EXPECT_TRUE(log.Contains("CSoundManager: PlaySound() -> carSlide (OneShot)"));
  EXPECT_TRUE(board.KeyMove(0, -1));
  EXPECT_EQ(Main().MoveCnt(), 2);
  EXPECT_TRUE(board.Undo());
  EXPECT_TRUE(board.Undo());
  EXPECT_EQ(Main().MoveCnt(), 0);
  EXPECT_EQ(board.play_.FindBlock(0)->x(), 1);
  // A drag between two pushes ends the run.
  EXPECT_TRUE(board.KeyMove(0, 1));
  Seconds(0.2);
  DragBlock(0, 1.f);
  EXPECT_TRUE(board.KeyMove(0, -1));
  EXPECT_TRUE(board.KeyMove(0, -1));
  EXPECT_EQ(Main().MoveCnt(), 3);

  SoundManager::gs_oInstance()->gs_bFXMute(true);
  EXPECT_FALSE(board.KeyMove(1, 1));
  EXPECT_EQ(buzzes.size(), 3u) << "no buzz with the effects off";
}

TEST_F(BoardTest, EachBlockGetsItsImageAndSizeAndTheRebuildLeavesOneItemPerBlock) {
  BoardController& board = Board({2020, 3211, 2541, 3040});
  struct Case {
    int id;
    std::string image;
    int w, h;
  };
  const Case cases[] = {{0, "car_main_h", 220, 110}, {1, "truck_v_0", 110, 330}, {2, "car_v_1", 110, 220},
                        {3, "truck_h_2", 330, 110}};
  for (const Case& c : cases) {
    const UI::UISprite* sprite = Item(c.id)->ui2dSprite_.Get();
    ASSERT_NE(sprite, nullptr);
    EXPECT_EQ(sprite->Image(), c.image);
    EXPECT_EQ(sprite->Image(), BoardView::BlockImage(*Item(c.id)->blockData_));
    EXPECT_EQ(sprite->Width(), c.w);
    EXPECT_EQ(sprite->Height(), c.h);
    EXPECT_EQ(Item(c.id)->Object().Name(), "block" + std::to_string(c.id));
  }
  // An item the dictionary forgot goes too.
  board.dicBlockItemList_.erase(2);
  board.InitBoardController(manager->GetCurrentMapModel());
  board.InitBoardController(manager->GetCurrentMapModel());  // twice in a frame: each old item destroyed once
  Frames();
  EXPECT_EQ(board.Object().GetComponentsInChildren<BlockItem>().size(), 4u);
  EXPECT_EQ(board.dicBlockItemList_.size(), 4u);
}

TEST_F(BoardTest, MovesByIdUndoAndTheStoredMapStaysAsItWas) {
  BoardController& board = Board({2020, 3211});
  TestSupport::LogCapture log;
  EXPECT_FALSE(board.MoveBlock(9, 1, false));
  EXPECT_TRUE(log.Contains("MoveBlock fail. 9"));
  EXPECT_TRUE(board.MoveBlock(1, 2, false));
  Seconds(0.2);
  EXPECT_EQ(Item(1)->blockData_->y(), 3);
  EXPECT_EQ(Main().MoveCnt(), 1);
  EXPECT_EQ(manager->GetCurrentMapModel()->lstBlockList_[1].y(), 1);
  EXPECT_EQ(Item(1)->Object().LocalPosition().y, 330.f);
  EXPECT_TRUE(board.MoveBlock(1, -2, true));
  EXPECT_EQ(Main().MoveCnt(), 0);
  EXPECT_TRUE(Play().lstMoveBlockHistory_.size() == 1u);
}

TEST_F(BoardTest, AHintOnTheWorkedExampleMovesTheTruckUpTwoAndASecondHintIsRefused) {
  Board({2020, 3211});
  TestSupport::LogCapture log;
  Main().UseHint();
  // The hint's interstitial comes first; the search waits until it is gone.
  ASSERT_TRUE(Exists("closeBtn"));
  EXPECT_FALSE(Common().Object().ActiveSelf());
  BackKey();
  Frames();
  EXPECT_TRUE(Common().Object().ActiveSelf());
  EXPECT_EQ(LabelText("titleLabel"), "Waiting");
  EXPECT_EQ(LabelText("mainContentLabel"), "Find Path...");
  Main().UseHint();
  EXPECT_TRUE(log.Contains("Already Progress"));
  Frames(2);
  EXPECT_FALSE(Common().Object().ActiveSelf());
  Seconds(0.7);
  EXPECT_EQ(Main().MoveCnt(), 0);
  Seconds(0.3);
  EXPECT_EQ(Main().MoveCnt(), 1);
  EXPECT_EQ(Item(1)->blockData_->y(), 3);
  EXPECT_EQ(Item(0)->blockData_->x(), 0);
  Seconds(0.5);
  EXPECT_FALSE(Main().colliderPanel_->ActiveSelf());
}

TEST_F(BoardTest, AHintWithTheWayAlreadyClearMovesNothing) {
  BoardController& board = Board({2020, 3531});
  Main().UseHint();
  Frames(3);
  EXPECT_FALSE(Common().Object().ActiveSelf());
  EXPECT_FALSE(board.bBestPractice_);
  EXPECT_FALSE(Main().colliderPanel_->ActiveSelf());
  EXPECT_EQ(Main().MoveCnt(), 0);
}

TEST_F(BoardTest, TheMainCarLeavesBehindTheBlockingLayerAndTheExitTriggerNotesIt) {
  Board({2220, 3011});
  TestSupport::LogCapture log;
  DragBlock(0, 2.f);
  EXPECT_EQ(Main().MoveCnt(), 1);
  EXPECT_TRUE(Main().colliderPanel_->ActiveSelf());
  Tap("btnUndo");  // swallowed by the layer
  EXPECT_EQ(Main().MoveCnt(), 1);
  // The slide out, then the burst at the exit.
  Seconds(BlockItem::kExitSeconds + 0.1);
  EXPECT_TRUE(Main().colliderPanel_->ActiveSelf());
  EXPECT_FALSE(Main().bGameOver_);
  Seconds(ExitCelebration::kSeconds);
  EXPECT_FALSE(Main().colliderPanel_->ActiveSelf());
  EXPECT_TRUE(Main().bGameOver_);
  EXPECT_EQ(Item(0)->Object().LocalPosition().x, 660.f);
  EXPECT_TRUE(log.Contains("collisionEnter block0"));
  // The blocking layer raised over the whole screen is no car.
  EXPECT_FALSE(log.Contains("collisionEnter colliderPanel"));
  // The trigger is never hit by a touch.
  const auto hits = scene->FindObjectOfType<UI::UICamera>()->RaycastAll(Pixel(Centre(*Find("GoalObjectChecker"))));
  for (const UI::UIHit& hit : hits) EXPECT_NE(hit.object->Name(), "GoalObjectChecker");
}

// A release rounds the drag to the nearest cell, an exact half to the even
// one: so 0.5 stays, 1.5 and 2.5 both go two cells, either way.
TEST_F(BoardTest, AReleaseRoundsAnExactHalfToTheEvenCell) {
  // The car alone on row 0, free over the whole row; the main car on row 2.
  Board({2020, 2000});
  const struct {
    float drag;
    int x;  // the car's column after the drag
  } steps[] = {{0.5f, 0}, {1.5f, 2}, {-1.5f, 0}, {2.5f, 2}, {2.f, 4}, {-2.5f, 2}, {-0.5f, 2}};
  int moves = 0;
  for (const auto& step : steps) {
    SCOPED_TRACE(step.drag);
    const int before = Item(1)->blockData_->x();
    DragBlock(1, step.drag);
    EXPECT_EQ(Item(1)->blockData_->x(), step.x);
    if (step.x != before) ++moves;
    EXPECT_EQ(Main().MoveCnt(), moves);
    EXPECT_EQ(Item(1)->Object().LocalPosition().x, static_cast<float>(step.x * 110));
  }
}

// The board changes under a held car (a hint's step, another finger): the
// release then asks for a move into a taken cell, which the board refuses;
// the car goes back to its cell and nothing is counted.
TEST_F(BoardTest, AReleaseOntoACellTakenMeanwhileIsRefused) {
  // Car 1 at (0, 0) and, above row 0, truck 2 standing at column 2 rows 1-3.
  BoardController& board = Board({2020, 2000, 3211});
  BlockItem& car = *Item(1);
  const Engine::Vector3 corner = car.Object().Position();
  const Vector2 from{corner.x + 55.f, corner.y + 55.f};
  scene->Input().Inject(Engine::InputEvent::TouchDown(0, Pixel(from)));
  Frames();
  for (int i = 1; i <= 4; ++i) {
    scene->Input().Inject(Engine::InputEvent::TouchMove(0, Pixel({from.x + 80.f * static_cast<float>(i), from.y})));
    Frames();
  }
  // The truck drops into row 0, in the car's way.
  ASSERT_TRUE(board.MoveBlock(2, -1, false));
  EXPECT_EQ(Main().MoveCnt(), 1);
  scene->Input().Inject(Engine::InputEvent::TouchUp(0, Pixel({from.x + 320.f, from.y})));
  Frames();
  Seconds(0.3);
  EXPECT_EQ(car.blockData_->x(), 0);
  EXPECT_EQ(car.Object().LocalPosition().x, 0.f);
  EXPECT_EQ(Main().MoveCnt(), 1);
  ASSERT_EQ(Play().lstMoveBlockHistory_.size(), 1u);
  EXPECT_EQ(Play().lstMoveBlockHistory_[0].blockId_, 2);
}

TEST_F(BoardTest, RightAndMiddleMouseButtonsAndASecondFingerDoNotMoveABlock) {
  Board({2020, 3211});
  BlockItem& truck = *Item(1);
  const Engine::Vector3 corner = truck.Object().Position();
  const Vector2 at{corner.x + 55.f, corner.y + 55.f};
  for (int id : {Engine::kRightMouse, Engine::kMiddleMouse}) {
    scene->Input().Inject(Engine::InputEvent::TouchDown(id, Pixel(at)));
    Frames();
    EXPECT_FALSE(truck.mPressed) << id;
    scene->Input().Inject(Engine::InputEvent::TouchUp(id, Pixel(at)));
    Frames();
  }
  scene->Input().Inject(Engine::InputEvent::TouchDown(0, Pixel(at)));
  Frames();
  scene->Input().Inject(Engine::InputEvent::TouchDown(1, Pixel(at)));
  Frames();
  EXPECT_EQ(truck.mTouchID, 0);
  scene->Input().Inject(Engine::InputEvent::TouchUp(1, Pixel(at)));
  Frames();
  EXPECT_TRUE(truck.mPressed);
  scene->Input().Inject(Engine::InputEvent::TouchUp(0, Pixel(at)));
  Frames();
  EXPECT_FALSE(truck.mPressed);
  EXPECT_EQ(Main().MoveCnt(), 0);
}

}  // namespace
}  // namespace GameTest
