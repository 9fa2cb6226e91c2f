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
  // then result_->bestPathList_ holds its moves in playing order. One search
  // per instance: the known configurations are never forgotten.
  bool FindPath(const MapModel& startMap);

  // Configurations the search has generated, the start included.
  std::size_t VisitedCount() const { return alreadyHashList_.Count(); }

  // The goal node of a successful search; none before or after a failure.
  std::optional<BranchKey> result_;

  // Compact search node: the board is the 64-bit key, the path a parent link.
  struct Node {
    std::uint64_t key = 0;
    const Node* parent = nullptr;  // the node this one was made from; none for the start
    std::int16_t currentValue = 0;
    std::int16_t totExpectedValue = 0;
    std::int8_t moveBlock = -1;  // list index of the block moved to get here
    std::int8_t moveStep = 0;
    std::int32_t QueueIndex = 0;
    std::int64_t InsertionIndex = 0;

    int CompareTo(const Node* compare) const;
  };

  // A set of configuration keys, open addressing with linear probing.
  class KeySet {
   public:
    KeySet();
    bool Insert(std::uint64_t key);  // true when the key was new
    std::size_t Count() const { return count_; }

   private:
    void Grow();
    std::vector<std::uint64_t> slots_;  // key + 1; 0 marks an empty slot
    std::size_t count_ = 0;
    std::size_t mask_ = 0;
  };

 private:
  bool AddToAlreadyHashList(std::uint64_t key) { return alreadyHashList_.Insert(key); }
  bool EnqueuePriority(Node* node);
  bool DequeuePriority(Node*& node);
  bool ExcuteBranchAndBound();
  Node* NewNode();
  void BuildResult(const Node& last, int lastBlock, int lastStep, int expectedValue);

  KeySet alreadyHashList_;
  Priority_Queue::HeapPriorityQueue<Node> priorityQueue;
  std::vector<std::unique_ptr<Node[]>> chunks_;
  std::uint32_t nodeCount_ = 0;
  SearchBoard board_;
  const MapModel* startMap_ = nullptr;
};

}  // namespace Data
