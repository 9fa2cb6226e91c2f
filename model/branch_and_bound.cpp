// The solver's search loop on the compact board: keys instead of text, a
// parent link instead of a copied path, an open-addressing set of keys.
#include "model/branch_and_bound.h"

#include <algorithm>
#include <string>

#include "engine/log/log.h"

namespace Data {
namespace {
constexpr std::uint32_t kChunkSize = 4096;
constexpr int kStartQueueSize = 1000;
}  // namespace

int BranchAndBound::Node::CompareTo(const Node* compare) const {
  if (compare == nullptr) return 1;
  if (currentValue != compare->currentValue) return currentValue < compare->currentValue ? -1 : 1;
  if (totExpectedValue != compare->totExpectedValue) {
    return totExpectedValue < compare->totExpectedValue ? -1 : 1;
  }
  if (key != compare->key) return key < compare->key ? -1 : 1;
  return 0;
}

BranchAndBound::KeySet::KeySet() : slots_(1u << 12, 0), mask_((1u << 12) - 1) {}

bool BranchAndBound::KeySet::Insert(std::uint64_t key) {
  if ((count_ + 1) * 2 > slots_.size()) Grow();
  std::uint64_t stored = key + 1;
  std::size_t slot = static_cast<std::size_t>((key * 0x9E3779B97F4A7C15ull) >> 20) & mask_;
  for (;;) {
    std::uint64_t here = slots_[slot];
    if (here == 0) {
      slots_[slot] = stored;
      ++count_;
      return true;
    }
    if (here == stored) return false;
    slot = (slot + 1) & mask_;
  }
}

void BranchAndBound::KeySet::Grow() {
  std::vector<std::uint64_t> old(slots_.size() * 2, 0);
  old.swap(slots_);
  mask_ = slots_.size() - 1;
  count_ = 0;
  for (std::uint64_t stored : old) {
    if (stored != 0) Insert(stored - 1);
  }
}

BranchAndBound::BranchAndBound() : priorityQueue(kStartQueueSize) {}
BranchAndBound::~BranchAndBound() = default;

BranchAndBound::Node* BranchAndBound::NewNode() {
  if (nodeCount_ % kChunkSize == 0) chunks_.push_back(std::make_unique<Node[]>(kChunkSize));
  Node* node = &chunks_.back()[nodeCount_ % kChunkSize];
  ++nodeCount_;
  return node;
}

bool BranchAndBound::EnqueuePriority(Node* node) {
  priorityQueue.Enqueue(node);
  return true;
}

bool BranchAndBound::DequeuePriority(Node*& node) {
  if (priorityQueue.Count() == 0) {
    node = nullptr;
    return false;
  }
  node = priorityQueue.Dequeue();
  return true;
}

bool BranchAndBound::FindPath(const MapModel& startMap) {
  if (!board_.Build(startMap)) {
    Engine::Log::Error("FindPath fail. unsupported board");
    return false;
  }
  startMap_ = &startMap;
  const SearchBoard::Key key = board_.KeyOf(startMap);
  const int h = startMap.GetExpectedMoveCnt();
  Node* start = NewNode();
  start->key = key;
  start->currentValue = 0;
  start->totExpectedValue = static_cast<std::int16_t>(h);
  AddToAlreadyHashList(key);
  EnqueuePriority(start);
  const bool found = ExcuteBranchAndBound();
  startMap_ = nullptr;
  return found;
}

bool BranchAndBound::ExcuteBranchAndBound() {
  for (;;) {
    Node* node = nullptr;
    if (!DequeuePriority(node)) {
      Engine::Log::Info("not found path");
      return false;
    }
    const int expected = node->totExpectedValue - node->currentValue;
    if (expected == 1) {
      Engine::Log::Info("found path " + std::to_string(node->currentValue));
      BuildResult(*node, -1, 0, expected);
      return true;
    }
    const int g = node->currentValue + 1;
    bool found = false;
    board_.ForEachMove(node->key, expected,
                       [&](int block, int step, SearchBoard::Key childKey, int h) {
                         if (!AddToAlreadyHashList(childKey)) return true;
                         if (h == 1) {
                           Engine::Log::Info("found path " + std::to_string(g));
                           BuildResult(*node, block, step, h);
                           found = true;
                           return false;
                         }
                         Node* child = NewNode();
                         child->key = childKey;
                         child->parent = node;
                         child->currentValue = static_cast<std::int16_t>(g);
                         child->totExpectedValue = static_cast<std::int16_t>(g + h);
                         child->moveBlock = static_cast<std::int8_t>(block);
                         child->moveStep = static_cast<std::int8_t>(step);
                         EnqueuePriority(child);
                         return true;
                       });
    if (found) return true;
  }
}

// The goal is `last` itself (lastBlock < 0) or `last` plus one more move.
// The path and the goal board are built once, here.
void BranchAndBound::BuildResult(const Node& last, int lastBlock, int lastStep,
                                 int expectedValue) {
  std::vector<Path> path;
  path.reserve(static_cast<std::size_t>(last.currentValue) + 1);
  if (lastBlock >= 0) path.emplace_back(lastBlock, lastStep);
  for (const Node* node = &last; node->parent != nullptr; node = node->parent) {
    path.emplace_back(node->moveBlock, node->moveStep);
  }
  std::reverse(path.begin(), path.end());
  MapModel goalMap(*startMap_);
  for (Path& move : path) {
    goalMap.MoveBlock(move.blockId_, move.moveVal_);
    move.blockId_ = board_.IdOf(move.blockId_);
  }
  std::string hash = goalMap.GetHashString();
  int moves = static_cast<int>(path.size());
  result_.emplace(expectedValue, moves, std::move(hash), std::move(goalMap), std::move(path));
}

}  // namespace Data
