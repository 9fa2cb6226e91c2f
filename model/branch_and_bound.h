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
  std::size_t VisitedCount() const { return alreadyHashList_.Count() + forgotten_; }
  // The most configurations its set held at once: those of at most three
  // depths (see NextDepth).
  std::size_t HeldPeak() const { return alreadyHashList_.Peak(); }
  // Configurations the last search expanded, and the moves it tried from them.
  std::size_t ExpandedCount() const { return expanded_; }
  std::size_t TriedCount() const { return tried_; }

  // The goal node of a successful search; none before or after a failure.
  std::optional<BranchKey> result_;

  // The memory of a search, kept per thread between searches.
  struct Memory;

 private:
  // One search node is one word: its estimate in the top bits, its key
  // below and, in the lowest bits, the list index of the block moved to get
  // here (kNoBlock for the start), so that words order as nodes of one depth
  // rank. Its depth (currentValue) is the depth it is stored in, and its
  // parent is found again when the result is built.
  using Node = std::uint64_t;
  static constexpr int kBlockBits = 5;
  static constexpr int kExpectedBits = 3;
  static constexpr Node kNoBlock = (Node{1} << kBlockBits) - 1;
  static_assert(SearchBoard::kMaxBlocks < static_cast<int>(kNoBlock));
  static_assert(kExpectedBits + 3 * SearchBoard::kMaxBlocks + kBlockBits <= 64);

  Node NodeOf(SearchBoard::Key key, int expected, Node block) const {
    return static_cast<Node>(expected) << expectedShift_ | key << kBlockBits | block;
  }
  SearchBoard::Key KeyOfNode(Node node) const { return (node >> kBlockBits) & keyMask_; }
  int ExpectedOfNode(Node node) const { return static_cast<int>(node >> expectedShift_); }

  bool AddToAlreadyHashList(SearchBoard::Key key) { return alreadyHashList_.Insert(key); }
  bool EnqueuePriority(Node node) {
    if (openCount_ >= queueLength_ - 1) GrowQueue();
    ++openCount_;
    nodes_.push_back(node);
    return true;
  }
  bool DequeuePriority(Node& node) {
    if (served_ == depthEnd_) {
      if (depthEnd_ == nodes_.size()) return false;
      NextDepth();
    }
    node = nodes_[served_++];
    --openCount_;
    return true;
  }
  // The queue's array doubles (and says so).
  void GrowQueue();
  // Puts the next depth in rank order and serves it, and takes the depth
  // that can no longer be met out of the set.
  void NextDepth();
  bool ExcuteBranchAndBound();
  void StartClean();
  // The goal is `goal`, made from nodes_[last] by one more move, or that
  // node itself (goal == its key).
  void BuildResult(std::size_t last, SearchBoard::Key goal);
  // The node of depth `depth` that made `key` (of the next depth): the
  // first of that depth's nodes, in rank order, one move away from it.
  SearchBoard::Key ParentOf(SearchBoard::Key key, int depth) const;
  // Puts nodes[first, last) into rank order within one depth.
  void SortDepth(Node* first, Node* last, Node* scratch) const;
  template <int kBits>
  static void RadixSort(Node* first, Node* last, Node* scratch, int fromBit, int toBit);

  std::unique_ptr<Memory> memory_;
  KeySet& alreadyHashList_;
  std::vector<Node>& nodes_;
  // Where each depth begins in nodes_; the last entry is the end of the
  // depth being served.
  std::vector<std::size_t>& depthBegin_;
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
  std::size_t forgotten_ = 0;  // keys taken out of the set
  SearchBoard& board_;  // in memory_: its tables are kilobytes to clear
  int expectedShift_ = 0;
  SearchBoard::Key keyMask_ = 0;
  const MapModel* startMap_ = nullptr;
};

}  // namespace Data
