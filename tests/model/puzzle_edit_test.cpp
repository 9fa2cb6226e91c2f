// The editing rules of a hand-made puzzle, and the solver's verdict on it:
// at once, a slice at a time, and on the verdict's own thread.
#include "model/puzzle_edit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <functional>
#include <latch>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "model/puzzle_code.h"
#include "model/puzzle_minimum.h"
#include "model/verdict_search.h"
#include "model/verdict_worker.h"
#include "tests/model/published_puzzles.h"

namespace {

using Data::Block;
using Data::EditResult;
using Data::MapModel;
using Data::PuzzleEdit;
using Type = Data::Block::Type;

constexpr Type H = Type::Horizontal;
constexpr Type V = Type::Vertical;

// A board read by the editing rules, from packed blocks (main car first).
PuzzleEdit EditOf(const std::vector<int>& packed) {
  // A packed block is length, column, row and direction in decimal digits, the last digit 1 for
  // upright: 3401 is a block of 3 at column 4, row 0, standing. MapFromPacked gives ids by place
  // in the list, so the second number is block 1.
  std::string why;
  const std::optional<PuzzleEdit> edit = PuzzleEdit::From(Data::MapFromPacked(packed), &why);
  EXPECT_TRUE(edit) << why;
  // A function that returns a value cannot use ASSERT, so a refused board is reported by the
  // EXPECT above and a new board stands in for it; the optional is never read while empty.
  return edit ? *edit : PuzzleEdit();
}

TEST(PuzzleEdit, ANewBoardHoldsTheMainCarAloneAtTheLeftOfTheExitRow) {
  const PuzzleEdit edit;
  ASSERT_EQ(edit.Board().lstBlockList_.size(), 1u);
  const Block& main = edit.Board().lstBlockList_.front();
  EXPECT_TRUE(main.isMainObject_);
  EXPECT_EQ(main.type_, H);
  EXPECT_EQ(main.len_, 2);
  EXPECT_EQ(main.x(), 0);
  EXPECT_EQ(main.y(), PuzzleEdit::kExitRow);
}

// The main car at (0, 2), a vertical truck at (4, 0) (id 1), a car along
// the top row at (4, 5) (id 2) and one under the main car's tail at (1, 1)
// (id 3).
PuzzleEdit Base() { return EditOf({2020, 3401, 2450, 2110}); }

// One edit and its expected reason. The edit takes the board by reference, so the loop can run it
// and then look at what it left behind.
struct EditCase {
  const char* what;
  std::function<EditResult(PuzzleEdit&)> edit;
  const char* reason;  // empty: done
};

TEST(PuzzleEdit, EachEditIsDoneOrRefusedWithItsReason) {
  // Several cases break two rules at once and so pin which one is told. The car at (5, 5) standing
  // and the truck at (4, 0) lying both leave the board and also cover a car; the edge is told. The
  // main car at column 4 would cover the truck's cell (4, 2), yet the reason is that it would be
  // out already. Moving the truck up one leaves it on two of its former cells, (4, 1) and (4, 2),
  // so a block's own cells must not count as covered.
  const std::vector<EditCase> cases = {
      {"a car in a free corner", [](PuzzleEdit& e) { return e.Place(0, 0, H, 2); }, ""},
      {"a truck standing in a free column", [](PuzzleEdit& e) { return e.Place(5, 0, V, 3); }, ""},
      {"a car over the top edge", [](PuzzleEdit& e) { return e.Place(5, 5, V, 2); }, "It would stick out of the board"},
      {"a truck past the right edge", [](PuzzleEdit& e) { return e.Place(4, 0, H, 3); }, "It would stick out of the board"},
      {"a truck over the top row's car", [](PuzzleEdit& e) { return e.Place(3, 5, H, 3); }, "It would cover another car"},
      {"a car on the main car", [](PuzzleEdit& e) { return e.Place(1, 1, V, 2); }, "It would cover another car"},
      {"a block of four", [](PuzzleEdit& e) { return e.Place(0, 0, H, 4); }, "Cars are 2 long and trucks 3"},
      {"a block of one", [](PuzzleEdit& e) { return e.Place(0, 0, H, 1); }, "Cars are 2 long and trucks 3"},
      {"the main car along its row", [](PuzzleEdit& e) { return e.MoveTo(0, 2, 2); }, ""},
      {"the main car onto the truck", [](PuzzleEdit& e) { return e.MoveTo(0, 3, 2); }, "It would cover another car"},
      {"the main car off its row", [](PuzzleEdit& e) { return e.MoveTo(0, 0, 3); }, "The red car stays on the exit row"},
      {"the main car to the exit", [](PuzzleEdit& e) { return e.MoveTo(0, 4, 2); }, "The red car would be out already"},
      {"the main car past the left edge", [](PuzzleEdit& e) { return e.Shift(0, -1, 0); }, "It would stick out of the board"},
      {"the truck up one", [](PuzzleEdit& e) { return e.Shift(1, 0, 1); }, ""},
      {"the truck anywhere free", [](PuzzleEdit& e) { return e.MoveTo(1, 0, 3); }, ""},
      {"the top car onto the truck", [](PuzzleEdit& e) { return e.Shift(2, 0, -3); }, "It would cover another car"},
      {"the top car along its row", [](PuzzleEdit& e) { return e.Shift(2, -2, 0); }, ""},
      {"the truck turned past the edge", [](PuzzleEdit& e) { return e.Turn(1); },
       "No room to turn it: it would stick out of the board"},
      {"the top car turned over the edge", [](PuzzleEdit& e) { return e.Turn(2); },
       "No room to turn it: it would stick out of the board"},
      {"the main car turned", [](PuzzleEdit& e) { return e.Turn(0); }, "The red car stays on the exit row"},
      {"a car turned into the main car", [](PuzzleEdit& e) { return e.Turn(3); },
       "No room to turn it: it would cover another car"},
      {"the main car taken away", [](PuzzleEdit& e) { return e.Remove(0); }, "Every puzzle needs the red car"},
      {"the truck taken away", [](PuzzleEdit& e) { return e.Remove(1); }, ""},
      {"a car that is not there", [](PuzzleEdit& e) { return e.Remove(99); }, "No such car"},
      {"a car that is not there moved", [](PuzzleEdit& e) { return e.Shift(99, 1, 0); }, "No such car"},
  };
  for (const EditCase& c : cases) {
    // A fresh board for each case: ids 0 to 3 mean the same blocks every time, and no edit sees
    // what an earlier one did.
    PuzzleEdit edit = Base();
    const std::string before = edit.Board().GetHashString();
    const EditResult result = c.edit(edit);
    // The flag and the text must agree: a done edit carries no reason, and a refused one always
    // carries its own.
    EXPECT_EQ(result.ok, std::string(c.reason).empty()) << c.what;
    EXPECT_EQ(result.reason, c.reason) << c.what;
    if (!result.ok) {
      EXPECT_EQ(edit.Board().GetHashString(), before) << c.what << ": a refused edit changes nothing";
    }
  }
}

TEST(PuzzleEdit, ATurnKeepsTheFirstCellAndTurnsBack) {
  PuzzleEdit edit = Base();
  // The truck lies on (0, 3) to (2, 3). Turned about its first cell it stands on (0, 3) to (0, 5),
  // which just fits under the top edge, and all those cells are free in the base board.
  const EditResult placed = edit.Place(0, 3, H, 3);
  ASSERT_TRUE(placed);
  ASSERT_TRUE(edit.Turn(placed.id));
  const Block* turned = edit.FindBlock(placed.id);
  ASSERT_TRUE(turned);
  EXPECT_EQ(turned->type_, V);
  EXPECT_EQ(turned->x(), 0);
  EXPECT_EQ(turned->y(), 3);
  ASSERT_TRUE(edit.Turn(placed.id));
  // The block is looked up again by its id, which both turns leave unchanged, instead of through
  // the pointer taken after the first turn.
  EXPECT_EQ(edit.FindBlock(placed.id)->type_, H);
}

TEST(PuzzleEdit, IdsStayWithTheirCarsAndTheMapNumbersThemByPlace) {
  PuzzleEdit edit = Base();
  ASSERT_TRUE(edit.Remove(1));
  const EditResult placed = edit.Place(0, 0, H, 2);
  ASSERT_TRUE(placed);
  // Ids 0, 2 and 3 are left after the removal. The new car gets 4, so an id kept from before the
  // removal cannot come to mean another car.
  EXPECT_EQ(placed.id, 4) << "a removed car's id is not given again";
  ASSERT_TRUE(edit.FindBlock(2));
  EXPECT_EQ(edit.FindBlock(2)->x(), 4);

  // The number passed in is stored as the map's minimum without being checked against the board; 7
  // is only a value to find again.
  const MapModel map = edit.ToMap(7);
  EXPECT_EQ(map.minCompleteCnt_, 7);
  ASSERT_EQ(map.lstBlockList_.size(), 4u);
  for (std::size_t i = 0; i < map.lstBlockList_.size(); ++i) {
    // The board still knows these blocks as 0, 2, 3 and 4, while the map numbers them 0 to 3. An
    // id from one is therefore not valid in the other.
    EXPECT_EQ(map.lstBlockList_[i].id_, static_cast<int>(i));
    EXPECT_EQ(map.lstBlockList_[i].isMainObject_, i == 0);
  }
  // Two digits a block, column then row: 02 is the main car, 45 the top car, 11 the car under the
  // main car and 00 the new one, which comes last.
  EXPECT_EQ(map.GetHashString(), "02451100") << "the blocks keep their order";
}

TEST(PuzzleEdit, TheBoardTakesNoMoreBlocksThanItCanHold) {
  PuzzleEdit edit;
  // Seventeen cars fill the 34 cells the main car leaves free.
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 6; x += 2) {
      // The main car already fills this pair of cells, so the loops place 3 x 6 - 1 = 17 cars, and
      // with the main car the board reaches its limit.
      if (y == PuzzleEdit::kExitRow && x == 0) continue;
      ASSERT_TRUE(edit.Place(x, y, H, 2)) << x << "," << y;
    }
  }
  ASSERT_EQ(static_cast<int>(edit.Board().lstBlockList_.size()), PuzzleEdit::kMaxBlocks);
  // Taking one car away makes room for one more, so the limit counts the blocks on the board now,
  // not the ids given so far.
  ASSERT_TRUE(edit.Remove(edit.Board().lstBlockList_.back().id_));
  ASSERT_TRUE(edit.Place(4, 5, H, 2));
  // This car would also stick out and cover another, but the full board is the reason told, so the
  // count is checked before the place.
  EXPECT_EQ(edit.Place(4, 5, V, 2).reason, "The board holds no more cars");
}

TEST(PuzzleEdit, ABoardTheRulesWouldNotBuildIsRefusedWithTheReason) {
  struct Case {
    std::vector<int> packed;
    const char* why;
  };
  // The first four each break one part of the main car's rule: it stands upright, is on row 3,
  // starts at column 4 where it would be out, or is 3 long. The last board is accepted: column 3
  // is the furthest start, and a car beside the exit at column 5 is no fault while it leaves row 2
  // free. The number in "block 1" is the place in the list, with the main car at 0.
  const std::vector<Case> cases = {
      {{2021, 2421}, "the main car is not a car on the exit row left of the exit"},
      {{2030}, "the main car is not a car on the exit row left of the exit"},
      {{2420}, "the main car is not a car on the exit row left of the exit"},
      {{3020}, "the main car is not a car on the exit row left of the exit"},
      {{2020, 4001}, "block 1: Cars are 2 long and trucks 3"},
      {{2320, 2501}, ""},
  };
  for (const Case& c : cases) {
    MapModel map;
    // Only the first block is flagged as the main car, whatever its shape, so the refusal comes
    // from the board's rules and not from a missing flag.
    for (std::size_t i = 0; i < c.packed.size(); ++i) map.lstBlockList_.emplace_back(c.packed[i], i == 0, static_cast<int>(i));
    std::string why;
    const std::optional<PuzzleEdit> edit = PuzzleEdit::From(map, &why);
    EXPECT_EQ(edit.has_value(), std::string(c.why).empty()) << c.packed.front();
    // An accepted board leaves the reason empty, as the last case checks.
    EXPECT_EQ(why, c.why);
  }
  // Blocks over each other, as no level file holds them.
  MapModel overlapping;
  // The main car covers (0, 2) and (1, 2); the upright car covers (1, 2) and (1, 3), so they share
  // one cell.
  overlapping.lstBlockList_ = {Block(2020, true, 0), Block(2121, false, 1)};
  std::string why;
  EXPECT_FALSE(PuzzleEdit::From(overlapping, &why));
  EXPECT_EQ(why, "block 1: It would cover another car");
  MapModel empty;
  EXPECT_FALSE(PuzzleEdit::From(empty, &why));
  EXPECT_EQ(why, "the board has no main car");
}

TEST(PuzzleEdit, TheFeedbackIsTheSolversMinimumAndTheCarsThatDoNotMatter) {
  struct Case {
    const char* what;
    std::vector<int> packed;
    int minimum;
    std::vector<int> idle;  // by id: the blocks' places in `packed`
    const char* minimumLine;
    const char* idleLine;
  };
  // A slide of any distance is one move, and the main car's way out counts, so a clear row gives
  // 1. With the truck at (4, 0) under the top car, the car slides left, the truck goes up to rows
  // 3 to 5 and the main car leaves: 3. A minimum of 0 means there is no way out; then no car is
  // listed as idle, even one far from the row, and the idle line is empty.
  const std::vector<Case> cases = {
      {"the main car alone", {2020}, 1, {}, "Solvable in 1 move", "Every car matters"},
      {"one car in the way", {2020, 2421}, 2, {}, "Solvable in 2 moves", "Every car matters"},
      {"a car out of the way beside it", {2020, 2421, 2041}, 2, {2}, "Solvable in 2 moves", "1 car does not matter"},
      {"a clear way beside two cars", {2020, 2041, 2400}, 1, {1, 2}, "Solvable in 1 move", "2 cars do not matter"},
      {"a truck held by a car", {2020, 3401, 2450}, 3, {}, "Solvable in 3 moves", "Every car matters"},
      {"a car across the exit row", {2020, 2420}, 0, {}, "No way out", ""},
      {"a car across the exit row and one more", {2020, 2420, 2041}, 0, {}, "No way out", ""},
  };
  for (const Case& c : cases) {
    const PuzzleEdit edit = EditOf(c.packed);
    const Data::EditFeedback feedback = edit.Feedback();
    EXPECT_EQ(feedback.minimum, c.minimum) << c.what;
    EXPECT_EQ(feedback.idleIds, c.idle) << c.what;
    EXPECT_EQ(feedback.MinimumLine(), c.minimumLine) << c.what;
    EXPECT_EQ(feedback.IdleLine(), c.idleLine) << c.what;
    // The one definition the level tools hold shipped maps to.
    EXPECT_EQ(Data::MinimumMoves(edit.Board()), c.minimum) << c.what;
    Data::VerdictSearch sliced(edit.Board());
    // The loop needs no body: Advance does the work and returns true once the verdict is complete.
    // A budget of 1 stops the search as often as it can be stopped, so any state lost between
    // slices would show in the result.
    while (!sliced.Advance(1)) {
    }
    EXPECT_EQ(sliced.Result().minimum, c.minimum) << c.what;
    EXPECT_EQ(sliced.Result().idleIds, c.idle) << c.what;
  }
}

// The published puzzles as the editor reads them, and each once more with
// one car taken away (so that others stop mattering): boards of up to 51
// moves and 52,715 configurations.
std::vector<PuzzleEdit> PublishedEdits() {
  std::vector<PuzzleEdit> edits;
  for (const TestSupport::PublishedPuzzle& p : TestSupport::kPublishedPuzzles) {
    const Data::PuzzleCodeResult read = Data::ParsePuzzleCode(p.code);
    EXPECT_TRUE(read.map) << p.code << ": " << read.error;
    // The failure is already recorded; going on to the next puzzle keeps the empty optional from
    // being read.
    if (!read.map) continue;
    std::string why;
    std::optional<PuzzleEdit> edit = PuzzleEdit::From(*read.map, &why);
    EXPECT_TRUE(edit) << p.code << ": " << why;
    if (!edit) continue;
    // The list takes a copy here, before the removal below changes the board, so the whole puzzle
    // and the reduced one are both kept.
    edits.push_back(*edit);
    // More than two blocks means at least one other car remains after the removal. Place 1 is used
    // because place 0 is the main car, which cannot be removed.
    if (edit->Board().lstBlockList_.size() > 2) {
      EXPECT_TRUE(edit->Remove(edit->Board().lstBlockList_[1].id_)) << p.code;
      edits.push_back(*edit);
    }
  }
  return edits;
}

TEST(VerdictSearch, AnySlicingGivesTheSolversVerdictAndNoSliceExpandsMoreThanItsBudget) {
  const std::vector<PuzzleEdit> edits = PublishedEdits();
  // The table has 13 puzzles: 12 give two boards each and the first gives one, 2 x 12 + 1 = 25. A
  // puzzle that failed to read would change the count and stop the test here.
  ASSERT_EQ(edits.size(), 25u);  // the first has no car to take away
  int withIdle = 0;
  for (const PuzzleEdit& edit : edits) {
    const std::string code = Data::ToPuzzleCode(edit.ToMap());
    const Data::EditFeedback expected = edit.Feedback();
    withIdle += expected.idleIds.empty() ? 0 : 1;
    // The largest budget is far above any state space in the table, so the search can end in one
    // slice; 5000 and 97 make it stop and resume at different points.
    for (const std::size_t budget : {std::size_t{1} << 40, std::size_t{5000}, std::size_t{97}}) {
      Data::VerdictSearch search(edit.Board());
      int slices = 0;
      for (bool done = false; !done; ++slices) {
        const std::size_t before = search.Expanded();
        done = search.Advance(budget);
        ASSERT_LE(search.Expanded() - before, budget) << code;
        // Bounds the loop, so a search that stopped making progress fails the test instead of
        // hanging it.
        ASSERT_LT(slices, 100000) << code << ": no end";
      }
      EXPECT_TRUE(search.Done());
      EXPECT_TRUE(search.Advance(0)) << "done stays done";
      EXPECT_EQ(search.Result().minimum, expected.minimum) << code << " in slices of " << budget;
      EXPECT_EQ(search.Result().idleIds, expected.idleIds) << code << " in slices of " << budget;
      if (budget == 97 && expected.minimum > 20) {
        EXPECT_GT(slices, 1) << code << ": a deep board takes several slices";
      }
    }
  }
  // Without this, the comparison of idle ids could pass on empty lists alone.
  EXPECT_GT(withIdle, 0) << "some boards have cars that do not matter";
}

// A solve that waits for the test to let it go, and says which boards it
// was given and which it saw go stale.
struct HeldSolve {
  std::mutex mutex;
  std::vector<std::string> started, staled;
  std::latch release{1};
  Data::VerdictWorker::Solve Solve() {
    return [this](const MapModel& board, const std::function<bool()>& stale) -> std::optional<Data::EditFeedback> {
      {
        // The lock ends with this block, before the wait. Held through the wait, it would keep the
        // test from reading the list, and the test opens the latch only after it has seen an entry
        // there: neither side could go on.
        std::lock_guard lock(mutex);
        started.push_back(board.GetHashString());
      }
      release.wait();
      // Asked only after the release, when the newer requests are already in. Returning no
      // feedback is how a solve says it was given up.
      if (stale()) {
        std::lock_guard lock(mutex);
        staled.push_back(board.GetHashString());
        return std::nullopt;
      }
      return Data::VerdictWorker::SolveInSlices(board, stale);
    };
  }
};

TEST(VerdictWorker, OnlyTheNewestRequestIsAnsweredAndAnOlderSearchIsGivenUp) {
  // Declared before the worker, as are the mutex and the answers: the worker's callbacks refer to
  // all of them, and it is destroyed first, at the end of the inner block.
  HeldSolve held;
  std::mutex mutex;
  std::vector<std::pair<std::uint64_t, int>> answers;
  {
    Data::VerdictWorker worker(
        [&](std::uint64_t ticket, const Data::EditFeedback& feedback) {
          std::lock_guard lock(mutex);
          answers.emplace_back(ticket, feedback.minimum);
        },
        held.Solve());
    const MapModel first = EditOf({2020, 2421}).Board();          // 2 moves
    const MapModel second = EditOf({2020, 3401, 2450}).Board();  // 3 moves
    const MapModel third = EditOf({2020, 2420}).Board();          // no way out
    // Tickets count up from 1, one for each request, including those that will never be answered.
    EXPECT_EQ(worker.Request(first), 1u);
    // The first is under way (held) before the next ones come.
    for (;;) {
      // Without this wait the second request could replace the first before its solve began, and
      // there would be no running search to give up. The lock is taken anew in each round, so the
      // solve can add its entry in between.
      std::lock_guard lock(held.mutex);
      if (!held.started.empty()) break;
      std::this_thread::yield();
    }
    EXPECT_EQ(worker.Request(second), 2u);
    EXPECT_EQ(worker.Request(third), 3u);
    // Opened only after both later requests have been made, so the held solve is sure to find
    // itself stale when it asks.
    held.release.count_down();
    worker.WaitIdle();
    // Declared after the worker, so it is released before the worker is destroyed.
    std::lock_guard lock(held.mutex);
    EXPECT_EQ(held.started, (std::vector<std::string>{first.GetHashString(), third.GetHashString()}))
        << "the second was superseded while it waited";
    EXPECT_EQ(held.staled, std::vector<std::string>{first.GetHashString()});
  }
  // Ticket 3 with minimum 0, no way out, is the only answer: ticket 1 gave up without feedback and
  // ticket 2 never reached the solver.
  EXPECT_EQ(answers, (std::vector<std::pair<std::uint64_t, int>>{{3u, 0}}));
}

}  // namespace
