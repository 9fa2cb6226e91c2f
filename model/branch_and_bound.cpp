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
constexpr int kStartSetBits = 12;
// Fibonacci hashing: the top bits of the product depend on every bit of the
// key, the main block's high bits included.
constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15ull;

// Both are small and never negative: moves made, and moves made plus the
// blocks in the way.
std::uint32_t RankOf(int currentValue, int totExpectedValue) {
  return static_cast<std::uint32_t>(currentValue) << 16 |
         static_cast<std::uint32_t>(totExpectedValue);
}
}  // namespace

struct BranchAndBound::Memory {
  KeySet set;
  std::vector<std::unique_ptr<Node[]>> chunks;
  std::vector<Node*> queueSlots;
};

namespace {
// The memory of the last search that ended on this thread. A search takes
// it when it starts and gives it back when it ends; a second search alive
// on the same thread at once gets memory of its own.
std::unique_ptr<BranchAndBound::Memory>& SpareMemory() {
  thread_local std::unique_ptr<BranchAndBound::Memory> spare;
  return spare;
}

std::unique_ptr<BranchAndBound::Memory> TakeMemory() {
  std::unique_ptr<BranchAndBound::Memory>& spare = SpareMemory();
  if (spare) return std::move(spare);
  return std::make_unique<BranchAndBound::Memory>();
}
}  // namespace

int BranchAndBound::Node::CompareTo(const Node* compare) const {
  if (compare == nullptr) return 1;
  // Without branches: the heap's comparisons are hard to predict.
  const int byRank = (rank > compare->rank) - (rank < compare->rank);
  const int byKey = (key > compare->key) - (key < compare->key);
  return byRank != 0 ? byRank : byKey;
}

BranchAndBound::KeySet::KeySet()
    : slots_(std::size_t{1} << kStartSetBits, 0),
      mask_((std::size_t{1} << kStartSetBits) - 1),
      shift_(64 - kStartSetBits) {}

bool BranchAndBound::KeySet::Insert(std::uint64_t key) {
  if ((count_ + 1) * 2 > mask_ + 1) Grow();
  const std::uint64_t stored = key + 1;
  std::size_t slot = static_cast<std::size_t>((key * kMix) >> shift_);
  for (;;) {
    const std::uint64_t here = slots_[slot];
    if (here == 0) {
      slots_[slot] = stored;
      used_.push_back(static_cast<std::uint32_t>(slot));
      ++count_;
      return true;
    }
    if (here == stored) return false;
    slot = (slot + 1) & mask_;
  }
}

void BranchAndBound::KeySet::Grow() {
  const std::size_t size = (mask_ + 1) * 2;
  if (spare_.size() < size) spare_.resize(size, 0);
  const int shift = shift_ - 1;
  spareUsed_.clear();
  for (std::uint32_t old : used_) {
    const std::uint64_t stored = slots_[old];
    slots_[old] = 0;
    std::size_t slot = static_cast<std::size_t>(((stored - 1) * kMix) >> shift);
    while (spare_[slot] != 0) slot = (slot + 1) & (size - 1);
    spare_[slot] = stored;
    spareUsed_.push_back(static_cast<std::uint32_t>(slot));
  }
  slots_.swap(spare_);
  used_.swap(spareUsed_);
  mask_ = size - 1;
  shift_ = shift;
}

void BranchAndBound::KeySet::Clear() {
  for (std::uint32_t slot : used_) slots_[slot] = 0;
  used_.clear();
  count_ = 0;
  mask_ = (std::size_t{1} << kStartSetBits) - 1;
  shift_ = 64 - kStartSetBits;
}

BranchAndBound::BranchAndBound()
    : memory_(TakeMemory()),
      alreadyHashList_(memory_->set),
      priorityQueue(kStartQueueSize, std::move(memory_->queueSlots)) {
  alreadyHashList_.Clear();
}

BranchAndBound::~BranchAndBound() {
  memory_->queueSlots = std::move(priorityQueue).ReleaseStorage();
  std::unique_ptr<Memory>& spare = SpareMemory();
  if (!spare) spare = std::move(memory_);
}

void BranchAndBound::StartClean() {
  alreadyHashList_.Clear();
  priorityQueue = Priority_Queue::HeapPriorityQueue<Node>(
      kStartQueueSize, std::move(priorityQueue).ReleaseStorage());
  nodeCount_ = 0;
  expanded_ = tried_ = 0;
  result_.reset();
}

BranchAndBound::Node* BranchAndBound::NewNode() {
  const std::size_t chunk = nodeCount_ / kChunkSize;
  if (chunk == memory_->chunks.size()) {
    memory_->chunks.push_back(std::make_unique<Node[]>(kChunkSize));
  }
  Node* node = &memory_->chunks[chunk][nodeCount_ % kChunkSize];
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
  if (searched_) StartClean();
  searched_ = true;
  if (!board_.Build(startMap)) {
    Engine::Log::Error("FindPath fail. unsupported board");
    return false;
  }
  startMap_ = &startMap;
  const SearchBoard::Key key = board_.KeyOf(startMap);
  const int h = startMap.GetExpectedMoveCnt();
  Node* start = NewNode();
  *start = Node{};
  start->key = key;
  start->rank = RankOf(0, h);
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
    const int expected = node->totExpectedValue() - node->currentValue();
    if (expected == 1) {
      Engine::Log::Info("found path " + std::to_string(node->currentValue()));
      BuildResult(*node, -1, 0, expected);
      return true;
    }
    const int g = node->currentValue() + 1;
    bool found = false;
    ++expanded_;
    // Moving the block that was moved last only reaches configurations
    // that the same move's source already generated (its free run is the
    // same): every one is in the set already, so none is tried.
    board_.ForEachMove(node->key, expected,
                       [&](int block, int step, SearchBoard::Key childKey, int h) {
                         ++tried_;
                         if (!AddToAlreadyHashList(childKey)) return true;
                         if (h == 1) {
                           Engine::Log::Info("found path " + std::to_string(g));
                           BuildResult(*node, block, step, h);
                           found = true;
                           return false;
                         }
                         Node* child = NewNode();
                         child->InsertionIndex = 0;
                         child->QueueIndex = 0;
                         child->key = childKey;
                         child->parent = node;
                         child->rank = RankOf(g, g + h);
                         child->moveBlock = static_cast<std::int8_t>(block);
                         child->moveStep = static_cast<std::int8_t>(step);
                         EnqueuePriority(child);
                         return true;
                       },
                       node->moveBlock);
    if (found) return true;
  }
}

// The goal is `last` itself (lastBlock < 0) or `last` plus one more move.
// The path and the goal board are built once, here.
void BranchAndBound::BuildResult(const Node& last, int lastBlock, int lastStep,
                                 int expectedValue) {
  std::vector<Path> path;
  path.reserve(static_cast<std::size_t>(last.currentValue()) + 1);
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
