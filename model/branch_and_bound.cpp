// The solver's search loop on the compact board: keys instead of text, a
// parent link instead of a copied path, an open-addressing set of keys, and
// the open nodes served depth by depth.
#include "model/branch_and_bound.h"

#include <algorithm>
#include <string>

#include "engine/log/log.h"
#include "model/priority_queue.h"

namespace Data {
namespace {
std::size_t Index(int i) { return static_cast<std::size_t>(i); }

constexpr std::size_t kStartQueueSize = 1000;
// A set at most a quarter full: most tried moves lead to known
// configurations, and at that load nearly every one is answered by the
// first slot it looks at.
constexpr int kSetLoadShift = 2;
// From this many keys the set is larger than the fastest cache, and its
// slots are asked for before they are looked at.
constexpr std::size_t kPrefetchFrom = 2048;
// Below this many nodes a depth is sorted by insertion; from the second,
// by 11-bit digits instead of bytes.
constexpr std::ptrdiff_t kRadixFrom = 256;
constexpr std::ptrdiff_t kWideDigitsFrom = 4096;
}  // namespace

struct BranchAndBound::Memory {
  SearchBoard board;
  KeySet set{kSetLoadShift};
  std::vector<Node> nodes;  // every node of the search, depth after depth
  std::vector<Node> scratch;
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

BranchAndBound::BranchAndBound()
    : memory_(TakeMemory()),
      alreadyHashList_(memory_->set),
      nodes_(memory_->nodes),
      board_(memory_->board) {
  StartClean();
}

BranchAndBound::~BranchAndBound() {
  std::unique_ptr<Memory>& spare = SpareMemory();
  if (!spare) spare = std::move(memory_);
}

void BranchAndBound::StartClean() {
  alreadyHashList_.Clear();
  nodes_.clear();
  served_ = depthEnd_ = 0;
  depth_ = 0;
  openCount_ = 0;
  queueLength_ = kStartQueueSize + 1;
  expanded_ = tried_ = 0;
  result_.reset();
}

bool BranchAndBound::EnqueuePriority(const Node& node) {
  if (openCount_ >= queueLength_ - 1) queueLength_ = Priority_Queue::GrownLength(queueLength_);
  ++openCount_;
  nodes_.push_back(node);
  return true;
}

bool BranchAndBound::DequeuePriority(Node& node) {
  if (served_ == depthEnd_) {
    if (depthEnd_ == nodes_.size()) return false;
    const std::size_t count = nodes_.size() - depthEnd_;
    if (memory_->scratch.size() < count) memory_->scratch.resize(count);
    SortDepth(nodes_.data() + depthEnd_, nodes_.data() + nodes_.size(), memory_->scratch.data(),
              3 * board_.Count());
    depthEnd_ = nodes_.size();
    ++depth_;
  }
  node = nodes_[served_++];
  --openCount_;
  return true;
}

void BranchAndBound::SortDepth(Node* first, Node* last, Node* scratch, int keyBits) {
  const auto before = [](const Node& a, const Node& b) {
    return a.expectedValue() != b.expectedValue() ? a.expectedValue() < b.expectedValue()
                                                  : a.key < b.key;
  };
  const std::ptrdiff_t n = last - first;
  if (n < kRadixFrom) {
    // By estimate first (counting, which keeps the order), then the nodes
    // of each estimate by key, by insertion: few nodes share an estimate.
    constexpr std::size_t kEstimates = 32;
    std::array<std::uint32_t, kEstimates + 1> begin{};
    for (const Node* i = first; i < last; ++i) ++begin[Index(i->expectedValue()) + 1];
    for (std::size_t e = 1; e <= kEstimates; ++e) begin[e] += begin[e - 1];
    std::array<std::uint32_t, kEstimates> at = {};
    std::copy(begin.begin(), begin.end() - 1, at.begin());
    for (const Node* i = first; i < last; ++i) scratch[at[Index(i->expectedValue())]++] = *i;
    for (std::size_t e = 0; e < kEstimates; ++e) {
      Node* const from = scratch + begin[e];
      Node* const to = scratch + begin[e + 1];
      for (Node* i = from + 1; i < to; ++i) {
        const Node moving = *i;
        Node* j = i;
        for (; j > from && moving.key < j[-1].key; --j) *j = j[-1];
        *j = moving;
      }
    }
    std::copy(scratch, scratch + n, first);
    return;
  }
  // The estimate above the key: one number that orders as the rank does.
  // The estimate is at most the number of blocks, 21, so 5 bits.
  if (keyBits + 5 > 64) {
    std::sort(first, last, before);
    return;
  }
  if (n < kWideDigitsFrom) {
    RadixSort<8>(first, last, scratch, keyBits + 5);
  } else {
    RadixSort<11>(first, last, scratch, keyBits + 5);
  }
}

// Least significant digit first, on the estimate above the key; a digit
// every node shares is skipped. Wider digits pay for their counting only on
// a wide depth.
template <int kBits>
void BranchAndBound::RadixSort(Node* first, Node* last, Node* scratch, int valueBits) {
  constexpr std::size_t kBuckets = std::size_t{1} << kBits;
  constexpr std::uint64_t kMask = kBuckets - 1;
  constexpr int kMaxPasses = (64 + kBits - 1) / kBits;
  const int keyBits = valueBits - 5;
  const auto value = [keyBits](const Node& node) {
    return static_cast<std::uint64_t>(node.expectedValue()) << keyBits | node.key;
  };
  const std::size_t n = static_cast<std::size_t>(last - first);
  const int passes = (valueBits + kBits - 1) / kBits;
  std::array<std::array<std::uint32_t, kBuckets>, kMaxPasses> counts;
  for (int p = 0; p < passes; ++p) counts[static_cast<std::size_t>(p)].fill(0);
  for (const Node* i = first; i < last; ++i) {
    const std::uint64_t v = value(*i);
    for (int p = 0; p < passes; ++p) {
      ++counts[static_cast<std::size_t>(p)][static_cast<std::size_t>((v >> (kBits * p)) & kMask)];
    }
  }
  Node* from = first;
  Node* to = scratch;
  for (int p = 0; p < passes; ++p) {
    std::array<std::uint32_t, kBuckets>& count = counts[static_cast<std::size_t>(p)];
    const int shift = kBits * p;
    if (count[static_cast<std::size_t>((value(*from) >> shift) & kMask)] == n) continue;
    std::uint32_t offset = 0;
    for (std::uint32_t& c : count) {
      const std::uint32_t here = c;
      c = offset;
      offset += here;
    }
    for (const Node* i = from; i < from + n; ++i) {
      to[count[static_cast<std::size_t>((value(*i) >> shift) & kMask)]++] = *i;
    }
    std::swap(from, to);
  }
  if (from != first) std::copy(from, from + n, first);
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
  Node start;
  start.key = key;
  start.stepAndExpected = Node::Pack(0, board_.ExpectedOf(key));
  AddToAlreadyHashList(key);
  EnqueuePriority(start);
  depthEnd_ = nodes_.size();
  const bool found = ExcuteBranchAndBound();
  startMap_ = nullptr;
  return found;
}

bool BranchAndBound::ExcuteBranchAndBound() {
  std::array<SearchBoard::Move, SearchBoard::kMaxMoves> moves;
  for (;;) {
    Node node;
    if (!DequeuePriority(node)) {
      Engine::Log::Info("not found path");
      return false;
    }
    const std::size_t at = served_ - 1;
    if (node.expectedValue() == 1) {
      Engine::Log::Info("found path " + std::to_string(depth_));
      BuildResult(at, -1, 0);
      return true;
    }
    ++expanded_;
    // Moving the block that was moved last only reaches configurations
    // that the same move's source already generated (its free run is the
    // same): every one is in the set already, so none is tried.
    const int n = board_.Moves(node.key, node.expectedValue(), node.moveBlock, moves.data());
    tried_ += static_cast<std::size_t>(n);
    if (alreadyHashList_.Count() > kPrefetchFrom) {
      for (int m = 0; m < n; ++m) alreadyHashList_.Prefetch(moves[Index(m)].child);
    }
    alreadyHashList_.Reserve(static_cast<std::size_t>(n));
    if (nodes_.capacity() - nodes_.size() < static_cast<std::size_t>(n)) {
      nodes_.reserve(std::max(nodes_.size() + static_cast<std::size_t>(n), 2 * nodes_.capacity()));
    }
    for (int m = 0; m < n; ++m) {
      const SearchBoard::Move& move = moves[static_cast<std::size_t>(m)];
      if (!alreadyHashList_.InsertReserved(move.child)) continue;
      if (move.expected == 1) {
        tried_ -= static_cast<std::size_t>(n - m - 1);
        Engine::Log::Info("found path " + std::to_string(depth_ + 1));
        BuildResult(at, move.block, move.step);
        return true;
      }
      Node child;
      child.key = move.child;
      child.parent = static_cast<std::uint32_t>(at);
      child.moveBlock = move.block;
      child.stepAndExpected = Node::Pack(move.step, move.expected);
      EnqueuePriority(child);
    }
  }
}

// The goal is nodes_[last] itself (lastBlock < 0) or that node plus one more
// move. The path and the goal board are built once, here.
void BranchAndBound::BuildResult(std::size_t last, int lastBlock, int lastStep) {
  std::vector<Path> path;
  path.reserve(static_cast<std::size_t>(depth_) + 1);
  if (lastBlock >= 0) path.emplace_back(lastBlock, lastStep);
  for (std::size_t at = last; nodes_[at].moveBlock >= 0; at = nodes_[at].parent) {
    path.emplace_back(nodes_[at].moveBlock, nodes_[at].moveStep());
  }
  std::reverse(path.begin(), path.end());
  MapModel goalMap(*startMap_);
  SearchBoard::Key goal = board_.KeyOf(goalMap);
  for (Path& move : path) {
    goalMap.MoveBlock(move.blockId_, move.moveVal_);
    goal = board_.Moved(goal, move.blockId_, move.moveVal_);
    move.blockId_ = board_.IdOf(move.blockId_);
  }
  std::string hash = board_.HashOf(goal);
  const int moves = static_cast<int>(path.size());
  const int expected = board_.ExpectedOf(goal);
  result_.emplace(expected, moves, std::move(hash), std::move(goalMap), std::move(path));
}

}  // namespace Data
