// The editor's verdict beside the frames: a search held up on purpose does
// not hold the frame loop, a newer change supersedes a pending search, a
// search spread over frames keeps to its share, and a dragged car shows the
// verdict of where it would land.
#include <functional>
#include <latch>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "model/puzzle_code.h"
#include "screens/editor_view.h"
#include "tests/game/game_fixture.h"
#include "tests/model/published_puzzles.h"

namespace GameTest {
namespace {

using Type = Data::Block::Type;

// The hardest published puzzle: 51 moves.
constexpr const char* kDeepCode = "GBBoLoGHIoLMGHIAAMCCCKoMooJKDDEEJFFo";

class EditorTest : public GameFixture {
 protected:
  void SetUp() override {
    Start();
    Tap("myPuzzlesBtn");
    Seconds(1.0);
    Tap("newPuzzleBtn");
    Seconds(1.0);
    ASSERT_TRUE(Editor().Object().ActiveInHierarchy());
  }
  EditorView& Editor() { return *flow->editorScene_.Get(); }
  // What the lines should say of `edit`, by the solver the editor had
  // before its verdict left the frame.
  static std::pair<std::string, std::string> Lines(const Data::PuzzleEdit& edit) {
    const Data::EditFeedback f = edit.Feedback();
    return {f.MinimumLine(), f.Solvable() ? f.IdleLine() : "Clear the red car's row to the exit"};
  }
  std::pair<std::string, std::string> Shown() { return {LabelText("editorFeedbackLabel"), LabelText("editorIdleLabel")}; }
  // The design point a finger holds to have a tray car's ghost (centred on
  // the finger) land with its lowest-left cell at (x, y).
  Vector2 CellPoint(int x, int y, Type type) {
    const Engine::Vector3 cells = Editor().cells_.Get()->Position();
    const float w = type == Type::Horizontal ? 220.f : 110.f, h = type == Type::Horizontal ? 110.f : 220.f;
    return {cells.x + static_cast<float>(x) * 110.f + w / 2.f, cells.y + static_cast<float>(y) * 110.f + h / 2.f};
  }
};

// A solve that waits for the test to let it go and records each board it
// was given and whether that one had gone stale by then.
struct HeldSolve {
  std::mutex mutex;
  std::vector<std::string> started, staled;
  std::latch release{1};
  Data::VerdictWorker::Solve Solve() {
    return [this](const Data::MapModel& board, const std::function<bool()>& stale) -> std::optional<Data::EditFeedback> {
      {
        std::lock_guard lock(mutex);
        started.push_back(Data::ToPuzzleCode(board));
      }
      release.wait();
      if (stale()) {
        std::lock_guard lock(mutex);
        staled.push_back(Data::ToPuzzleCode(board));
        return std::nullopt;
      }
      return Data::VerdictWorker::SolveInSlices(board, stale);
    };
  }
  std::size_t Started() {
    std::lock_guard lock(mutex);
    return started.size();
  }
};

TEST_F(EditorTest, AVerdictHeldUpOnItsThreadHoldsNoFrameAndANewerChangeSupersedesIt) {
  HeldSolve held;
  EditorView& editor = Editor();
  editor.verdictPace_ = EditorView::VerdictPace::Worker;
  editor.verdictSolve_ = held.Solve();
  const auto before = Shown();
  editor.PlaceFromTray(Type::Vertical, 2);  // at the top left: a car that does not matter
  const std::string first = Data::ToPuzzleCode(editor.Edit().Board());
  EXPECT_TRUE(editor.VerdictPending());
  EXPECT_FALSE(editor.VerdictKnown());
  // The search is under way (and held) before any frame runs.
  while (held.Started() == 0) std::this_thread::yield();

  const std::uint64_t frame = scene->Clock().FrameCount();
  const double now = scene->Clock().Now();
  // The first lines are the last verdict's; then the lines say it is pending.
  Frames(1);
  EXPECT_EQ(Shown(), before);
  Frames(EditorView::kQuietFrames);
  EXPECT_EQ(Shown(), (std::pair<std::string, std::string>{EditorView::kSolving, ""}));
  // A second of frames while the search is held: each frame is stepped, the
  // screen still takes touches.
  Frames(60 - 1 - EditorView::kQuietFrames);
  EXPECT_EQ(scene->Clock().FrameCount() - frame, 60u);
  EXPECT_NEAR(scene->Clock().Now() - now, 1.0, 1e-6);
  Tap("editorBoard/Cells/car0");
  EXPECT_EQ(editor.Selected(), editor.Edit().MainId());
  EXPECT_TRUE(editor.VerdictPending());
  EXPECT_EQ(LabelText("editorFeedbackLabel"), EditorView::kSolving);
  Tap("editorPlayBtn");
  EXPECT_EQ(LabelText("editorNoteLabel"), "Still solving: try again in a moment");
  EXPECT_TRUE(Editor().Object().ActiveInHierarchy()) << "nothing to play before the verdict";

  // Two more changes while the first search is held: the middle one is
  // superseded before it starts, the first gives up once let go.
  editor.PlaceFromTray(Type::Vertical, 3);
  editor.PlaceFromTray(Type::Vertical, 2);
  const std::string last = Data::ToPuzzleCode(editor.Edit().Board());
  Frames(3);
  EXPECT_EQ(held.Started(), 1u);
  held.release.count_down();
  editor.Worker()->WaitIdle();
  EXPECT_EQ(LabelText("editorFeedbackLabel"), EditorView::kSolving) << "shown at the frame's step for posted work";
  Frames(1);
  EXPECT_FALSE(editor.VerdictPending());
  EXPECT_TRUE(editor.VerdictKnown());
  EXPECT_EQ(Shown(), Lines(editor.Edit()));
  std::lock_guard lock(held.mutex);
  EXPECT_EQ(held.started, (std::vector<std::string>{first, last}));
  EXPECT_EQ(held.staled, std::vector<std::string>{first});
}

TEST_F(EditorTest, ASearchSpreadOverFramesKeepsToItsShareAndEndsWithTheSolversVerdict) {
  EditorView& editor = Editor();
  editor.frameBudget_ = 400;
  ASSERT_TRUE(editor.OpenPuzzle(kDeepCode, 0));
  const auto expected = Lines(editor.Edit());
  ASSERT_EQ(expected.first, "Solvable in 51 moves");
  int frames = 0;
  while (editor.VerdictPending() && frames < 10000) {
    Frames(1);
    ++frames;
    if (frames == EditorView::kQuietFrames && editor.VerdictPending()) {
      EXPECT_EQ(LabelText("editorFeedbackLabel"), EditorView::kSolving);
    }
  }
  // As many frames as its expansions need at 400 a frame, and no more
  // (the first share may come in the frame of the change).
  Data::VerdictSearch whole(editor.Edit().Board());
  whole.Advance(~std::size_t{0});
  const int shares = static_cast<int>((whole.Expanded() + 399) / 400);
  EXPECT_GT(shares, 3);
  EXPECT_GE(frames, shares - 1);
  EXPECT_LE(frames, shares);
  EXPECT_FALSE(editor.VerdictPending());
  EXPECT_EQ(Shown(), expected);
}

TEST_F(EditorTest, ADraggedCarShowsTheVerdictOfWhereItWouldLandWithinTwoFrames) {
  EditorView& editor = Editor();
  ASSERT_TRUE(editor.OpenPuzzle("BBBoooooCoooAACoooooDoooooDoooooDooo", 0));  // 3 moves
  Frames(2);
  const auto atRest = Shown();
  EXPECT_EQ(atRest, Lines(editor.Edit()));
  SceneObject* tray = Find("trayCarV");
  ASSERT_NE(tray, nullptr);
  const Vector2 from = Centre(*tray);
  scene->Input().Inject(Engine::InputEvent::TouchDown(0, Pixel(from)));
  Frames(1);
  // Across the board, over cars and back: each cell's verdict within two
  // frames of the finger reaching it.
  const std::vector<std::pair<int, int>> path = {{0, 0}, {1, 0}, {1, 1}, {1, 2}, {2, 2}, {3, 2},
                                                 {4, 2}, {5, 2}, {5, 4}, {3, 4}, {0, 0}};
  std::set<std::pair<std::string, std::string>> seen;
  std::optional<std::pair<int, int>> drop;
  int refused = 0;
  for (const auto& [x, y] : path) {
    scene->Input().Inject(Engine::InputEvent::TouchMove(0, Pixel(CellPoint(x, y, Type::Vertical))));
    Data::PuzzleEdit landing = editor.Edit();
    const bool fits = static_cast<bool>(landing.Place(x, y, Type::Vertical, 2));
    refused += fits ? 0 : 1;
    const auto expected = Lines(fits ? landing : editor.Edit());
    Frames(2);
    EXPECT_EQ(Shown(), expected) << "over " << x << "," << y;
    seen.insert(expected);
    if (fits && expected != atRest && !drop) drop = std::pair{x, y};
  }
  EXPECT_GE(seen.size(), 2u) << "the path crosses cells of different verdicts";
  EXPECT_GT(refused, 0) << "and cells where it would not fit";
  ASSERT_TRUE(drop);
  // Let go there: the board takes the car, and the lines keep what they showed.
  const Vector2 at = CellPoint(drop->first, drop->second, Type::Vertical);
  scene->Input().Inject(Engine::InputEvent::TouchMove(0, Pixel(at)));
  Frames(2);
  const auto dragged = Shown();
  scene->Input().Inject(Engine::InputEvent::TouchUp(0, Pixel(at)));
  Frames(1);
  EXPECT_EQ(editor.Edit().Board().lstBlockList_.size(), 5u);
  EXPECT_EQ(Shown(), dragged);
  EXPECT_EQ(Shown(), Lines(editor.Edit()));
  EXPECT_NE(Shown(), atRest);
}

}  // namespace
}  // namespace GameTest
