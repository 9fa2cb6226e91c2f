// The solver: a best-first search for the fewest moves that clear the main
// block's way to the exit.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "model/branch_key.h"
#include "model/map_model.h"
#include "model/search_board.h"
#include "model/priority_queue.h"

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

  // Compact search node: the board is the 64-bit key, the path a link to
  // the node it was made from.
  struct Node {
    std::uint64_t key = 0;
    std::int64_t InsertionIndex = 0;
    // currentValue in the high half, totExpectedValue in the low half: the
    // queue's ranking compares them in one step
    std::uint32_t rank = 0;
    std::int32_t QueueIndex = 0;
    const Node* parent = nullptr;  // the node this one was made from; none for the start
    std::int8_t moveBlock = -1;    // list index of the block moved to get here
    std::int8_t moveStep = 0;

    int currentValue() const { return static_cast<int>(rank >> 16); }
    int totExpectedValue() const { return static_cast<int>(rank & 0xFFFFu); }
    int CompareTo(const Node* compare) const;
  };

  // A set of configuration keys, open addressing with linear probing.
  // Clear() forgets the keys but keeps the memory, and costs as much as the
  // keys it forgets, so a set serves search after search.
  class KeySet {
   public:
    KeySet();
    bool Insert(std::uint64_t key);  // true when the key was new
    std::size_t Count() const { return count_; }
    void Clear();

   private:
    void Grow();
    // Both arrays hold 0 (empty) in every slot but the used ones; the set
    // lives in the first mask_ + 1 slots of slots_.
    std::vector<std::uint64_t> slots_, spare_;  // key + 1
    std::vector<std::uint32_t> used_, spareUsed_;
    std::size_t count_ = 0;
    std::size_t mask_ = 0;
    int shift_ = 64;
  };

  // The memory of a search, kept per thread between searches.
  struct Memory;

 private:
  bool AddToAlreadyHashList(std::uint64_t key) { return alreadyHashList_.Insert(key); }
  bool EnqueuePriority(Node* node);
  bool DequeuePriority(Node*& node);
  bool ExcuteBranchAndBound();
  Node* NewNode();
  void StartClean();
  void BuildResult(const Node& last, int lastBlock, int lastStep, int expectedValue);

  std::unique_ptr<Memory> memory_;
  KeySet& alreadyHashList_;
  Priority_Queue::HeapPriorityQueue<Node> priorityQueue;
  std::uint32_t nodeCount_ = 0;
  bool searched_ = false;
  std::size_t expanded_ = 0, tried_ = 0;
  SearchBoard board_;
  const MapModel* startMap_ = nullptr;
};

}  // namespace Data
