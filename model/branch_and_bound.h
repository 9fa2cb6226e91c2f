// The solver: a best-first search for the fewest moves that clear the main
// block's way to the exit.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "model/branch_key.h"
#include "model/key_set.h"
#include "model/map_model.h"
#include "model/search_board.h"

namespace Data {

class BranchAndBound {
 public:
  BranchAndBound();
  ~BranchAndBound();
  BranchAndBound(const BranchAndBound&) = delete;
  BranchAndBound& operator=(const BranchAndBound&) = delete;

  // Searches from `startMap` to the end. True when a solution was found:
  // then result_->bestPathList_ holds its moves in playing order. Every call
  // starts clean, so one instance may serve many searches. A board outside
  // the model (see SearchBoard::Build) is refused with one error line.
  bool FindPath(const MapModel& startMap);

  // Configurations the last search generated, the start included.
  std::size_t VisitedCount() const { return alreadyHashList_.Count(); }
  // Configurations the last search expanded, and the moves it tried from them.
  std::size_t ExpandedCount() const { return expanded_; }
  std::size_t TriedCount() const { return tried_; }

  // The goal node of a successful search; none before or after a failure.
  std::optional<BranchKey> result_;

  // The memory of a search, kept per thread between searches.
  struct Memory;

 private:
  // One search node: the board as its key, and the way here as a link to
  // the node it was made from (an index into the node array) and the move.
  // Its depth (currentValue) is the depth it is stored in.
  struct Node {
    SearchBoard::Key key = 0;
    std::uint32_t parent = 0;
    std::int16_t moveBlock = -1;  // list index of the block moved to get here; -1 for the start
    // The move's signed distance in the high byte, the estimate in the low
    // one (one 16-bit field, not two chars: see SearchBoard::Move).
    std::uint16_t stepAndExpected = 0;

    int moveStep() const { return static_cast<std::int8_t>(stepAndExpected >> 8); }
    int expectedValue() const { return stepAndExpected & 0xFF; }
    static std::uint16_t Pack(int step, int expected) {
      return static_cast<std::uint16_t>((step & 0xFF) << 8 | (expected & 0xFF));
    }
  };
  static_assert(sizeof(Node) == 16);

  bool AddToAlreadyHashList(SearchBoard::Key key) { return alreadyHashList_.Insert(key); }
  bool EnqueuePriority(const Node& node);
  bool DequeuePriority(Node& node);
  bool ExcuteBranchAndBound();
  void StartClean();
  void BuildResult(std::size_t last, int lastBlock, int lastStep);
  // Puts nodes[first, last) into rank order within one depth: the smaller
  // estimate first, then the smaller key. `scratch` holds last - first.
  static void SortDepth(Node* first, Node* last, Node* scratch, int keyBits);
  template <int kBits>
  static void RadixSort(Node* first, Node* last, Node* scratch, int valueBits);

  std::unique_ptr<Memory> memory_;
  KeySet& alreadyHashList_;
  std::vector<Node>& nodes_;
  // Every node a search enqueues has one move more than the node being
  // expanded, so it ranks after every node of the depth being served: the
  // open nodes are the rest of that depth, nodes_[served_, depthEnd_), in
  // rank order, and the next depth, nodes_[depthEnd_, end), which is put in
  // rank order once, when its turn comes. That is the order a heap of all
  // open nodes would give, without keeping a heap in order node by node.
  std::size_t served_ = 0;
  std::size_t depthEnd_ = 0;
  int depth_ = 0;
  // The queue's own account: how many nodes are open and how long its
  // array would be, so that it grows, and logs, as the heap does.
  std::size_t openCount_ = 0;
  std::size_t queueLength_ = 0;
  bool searched_ = false;
  std::size_t expanded_ = 0, tried_ = 0;
  SearchBoard& board_;  // in memory_: its tables are kilobytes to clear
  const MapModel* startMap_ = nullptr;
};

}  // namespace Data
