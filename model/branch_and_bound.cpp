// The solver's search loop on the compact board: each node one word (no
// text key, copied board or copied path; the path is found again from the
// depths once the goal is reached), an open-addressing set of keys, and the
// open nodes served depth by depth.
#include "model/branch_and_bound.h"

#include <algorithm>
#include <string>

#include "engine/log/log.h"
#include "model/priority_queue.h"

namespace Data {
namespace {
constexpr std::size_t Index(int i) { return static_cast<std::size_t>(i); }

constexpr std::size_t kStartQueueSize = 1000;
// A set at most a quarter full: most tried moves lead to known
// configurations, and at that load nearly every one is answered by the
// first slot it looks at.
constexpr int kSetLoadShift = 2;
// From this many slots (512 KiB) the set is larger than a core's second
// cache, and its slots are asked for before they are looked at. Below, the
// set answers from that cache, and making the next node's children early
// only costs: with the set kept to three depths a deep map stays below
// (the 48-move bench map ran 7 % faster without it).
constexpr std::size_t kPrefetchFromSlots = std::size_t{1} << 16;
// Below this many nodes a depth is sorted by insertion; from the second,
// by 11-bit digits instead of bytes.
constexpr std::ptrdiff_t kRadixFrom = 256;
constexpr std::ptrdiff_t kWideDigitsFrom = 4096;
// Up to this many nodes of a depth, a parent is looked for node by node.
constexpr std::ptrdiff_t kScanParentsUpTo = 96;
// Per highest bit of two keys' difference: the bits of the fields below
// that bit's field.
constexpr std::array<std::uint64_t, 64> kBelowField = [] {
  std::array<std::uint64_t, 64> masks{};
  for (int bit = 0; bit < 64; ++bit) masks[Index(bit)] = (std::uint64_t{1} << (bit / 3 * 3)) - 1;
  return masks;
}();
}  // namespace

struct BranchAndBound::Memory {
  SearchBoard board;
  KeySet set{kSetLoadShift};
  std::vector<Node> nodes;  // every node of the search, depth after depth
  std::vector<Node> scratch;
  std::vector<std::size_t> depthBegin;
  // The last search's result, whose board, key text and path keep their
  // memory for the next one.
  std::optional<BranchKey> result;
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
      depthBegin_(memory_->depthBegin),
      board_(memory_->board) {
  StartClean();
}

BranchAndBound::~BranchAndBound() {
  if (result_ && !memory_->result) memory_->result = std::move(result_);
  std::unique_ptr<Memory>& spare = SpareMemory();
  if (!spare) spare = std::move(memory_);
}

void BranchAndBound::StartClean() {
  alreadyHashList_.Clear();
  nodes_.clear();
  depthBegin_.clear();
  served_ = depthEnd_ = 0;
  depth_ = 0;
  openCount_ = 0;
  queueLength_ = kStartQueueSize + 1;
  expanded_ = tried_ = forgotten_ = 0;
  if (result_ && !memory_->result) memory_->result = std::move(result_);
  result_.reset();
}

void BranchAndBound::GrowQueue() { queueLength_ = Priority_Queue::GrownLength(queueLength_); }

void BranchAndBound::NextDepth() {
  const std::size_t count = nodes_.size() - depthEnd_;
  if (memory_->scratch.size() < count) memory_->scratch.resize(count);
  SortDepth(nodes_.data() + depthEnd_, nodes_.data() + nodes_.size(), memory_->scratch.data());
  depthEnd_ = nodes_.size();
  depthBegin_.push_back(depthEnd_);
  ++depth_;
  // Only three depths are ever asked for. Nodes are served depth by depth
  // (no node of depth d + 1 before every node of depth d), and each key
  // goes into the set when it is first generated, so a key's depth is its
  // fewest moves from the start, and when depth d is served the set holds
  // every configuration of fewer than d + 1 moves. A move is undone by the
  // opposite slide of the same block, so a child of a node of depth d is at
  // most one move closer to the start: of depth d - 1 or more. Keys of
  // depth d - 2 are never looked up again, and dropping them answers every
  // lookup as the whole set would: the same children are new, in the same
  // order, and so are the expansions, the path and the log lines. (The
  // nodes themselves stay in nodes_, where the path is found again.) On a
  // deep map that keeps the set a few depths wide, in a nearer cache.
  if (depth_ >= 2) {
    const Node* const first = nodes_.data() + depthBegin_[Index(depth_ - 2)];
    const Node* const last = nodes_.data() + depthBegin_[Index(depth_ - 1)];
    for (const Node* node = first; node < last; ++node) alreadyHashList_.Erase(KeyOfNode(*node));
    forgotten_ += static_cast<std::size_t>(last - first);
  }
}

void BranchAndBound::SortDepth(Node* first, Node* last, Node* scratch) const {
  const std::ptrdiff_t n = last - first;
  if (n < kRadixFrom) {
    // Keys differ within a depth, so the block bits below them never
    // decide.
    for (Node* i = first + 1; i < last; ++i) {
      const Node moving = *i;
      Node* j = i;
      for (; j > first && moving < j[-1]; --j) *j = j[-1];
      *j = moving;
    }
    return;
  }
  const int toBit = expectedShift_ + kExpectedBits;
  if (n < kWideDigitsFrom) {
    RadixSort<8>(first, last, scratch, kBlockBits, toBit);
  } else {
    RadixSort<11>(first, last, scratch, kBlockBits, toBit);
  }
}

// Least significant digit first, on bits [fromBit, toBit) (the estimate and
// the key); a digit every node shares is skipped. Wider digits pay for
// their counting only on a wide depth.
template <int kBits>
void BranchAndBound::RadixSort(Node* first, Node* last, Node* scratch, int fromBit, int toBit) {
  constexpr std::size_t kBuckets = std::size_t{1} << kBits;
  constexpr std::uint64_t kMask = kBuckets - 1;
  constexpr int kMaxPasses = (64 + kBits - 1) / kBits;
  const std::size_t n = static_cast<std::size_t>(last - first);
  const int passes = (toBit - fromBit + kBits - 1) / kBits;
  std::array<std::array<std::uint32_t, kBuckets>, kMaxPasses> counts;
  for (int p = 0; p < passes; ++p) counts[static_cast<std::size_t>(p)].fill(0);
  for (const Node* i = first; i < last; ++i) {
    const std::uint64_t v = *i >> fromBit;
    for (int p = 0; p < passes; ++p) {
      ++counts[static_cast<std::size_t>(p)][static_cast<std::size_t>((v >> (kBits * p)) & kMask)];
    }
  }
  Node* from = first;
  Node* to = scratch;
  for (int p = 0; p < passes; ++p) {
    std::array<std::uint32_t, kBuckets>& count = counts[static_cast<std::size_t>(p)];
    const int shift = fromBit + kBits * p;
    if (count[static_cast<std::size_t>((*from >> shift) & kMask)] == n) continue;
    std::uint32_t offset = 0;
    for (std::uint32_t& c : count) {
      const std::uint32_t here = c;
      c = offset;
      offset += here;
    }
    for (const Node* i = from; i < from + n; ++i) {
      to[count[static_cast<std::size_t>((*i >> shift) & kMask)]++] = *i;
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
  const int keyBits = 3 * board_.Count();
  keyMask_ = keyBits == 64 ? ~SearchBoard::Key{0} : (SearchBoard::Key{1} << keyBits) - 1;
  expectedShift_ = keyBits + kBlockBits;
  const SearchBoard::Key key = board_.KeyOf(startMap);
  AddToAlreadyHashList(key);
  EnqueuePriority(NodeOf(key, board_.ExpectedOf(key), kNoBlock));
  depthBegin_.push_back(0);
  depthEnd_ = nodes_.size();
  depthBegin_.push_back(depthEnd_);
  const bool found = ExcuteBranchAndBound();
  startMap_ = nullptr;
  return found;
}

bool BranchAndBound::ExcuteBranchAndBound() {
  // The children of the node being expanded, and of the next one of its
  // depth: once the set outgrows the second cache, the next node's slots
  // are asked for while this node's are looked at, so that their memory is
  // on its way a whole expansion ahead.
  std::array<std::array<SearchBoard::Key, SearchBoard::kMaxChildren>, 2> buffers;
  std::size_t current = 0;
  std::size_t aheadAt = 0;  // the node whose children wait in the other buffer; 0: none
  int aheadCount = 0;
  for (;;) {
    Node node;
    if (!DequeuePriority(node)) {
      Engine::Log::Info("not found path");
      return false;
    }
    const std::size_t at = served_ - 1;
    const SearchBoard::Key key = KeyOfNode(node);
    const int expected = ExpectedOfNode(node);
    if (expected == 1) {
      Engine::Log::Info("found path " + std::to_string(depth_));
      BuildResult(at, key);
      return true;
    }
    ++expanded_;
    const bool prefetch = alreadyHashList_.SlotCount() >= kPrefetchFromSlots;
    int n = 0;
    if (aheadAt == at && at != 0) {
      current ^= 1;
      n = aheadCount;
    } else {
      // Moving the block that was moved last only reaches configurations
      // that the same move's source already generated (its free run is the
      // same): every one is in the set already, so none is tried.
      n = board_.Children(key, static_cast<int>(node & kNoBlock), buffers[current].data());
      if (prefetch) {
        for (int m = 0; m < n; ++m) alreadyHashList_.Prefetch(buffers[current][Index(m)]);
      }
    }
    aheadAt = 0;
    if (prefetch && served_ < depthEnd_) {
      const Node next = nodes_[served_];
      std::array<SearchBoard::Key, SearchBoard::kMaxChildren>& ahead = buffers[current ^ 1];
      aheadCount =
          board_.Children(KeyOfNode(next), static_cast<int>(next & kNoBlock), ahead.data());
      for (int m = 0; m < aheadCount; ++m) alreadyHashList_.Prefetch(ahead[Index(m)]);
      aheadAt = served_;
    }
    const std::array<SearchBoard::Key, SearchBoard::kMaxChildren>& children = buffers[current];
    tried_ += static_cast<std::size_t>(n);
    alreadyHashList_.Reserve(static_cast<std::size_t>(n));
    if (nodes_.capacity() - nodes_.size() < static_cast<std::size_t>(n)) {
      nodes_.reserve(std::max(nodes_.size() + static_cast<std::size_t>(n), 2 * nodes_.capacity()));
    }
    for (int m = 0; m < n; ++m) {
      const SearchBoard::Key child = children[Index(m)];
      if (!alreadyHashList_.InsertReserved(child)) continue;
      const SearchBoard::Step step = board_.StepBetween(key, child);
      const int h = board_.ExpectedAfter(key, expected, step);
      if (h == 1) {
        tried_ -= static_cast<std::size_t>(n - m - 1);
        Engine::Log::Info("found path " + std::to_string(depth_ + 1));
        BuildResult(at, child);
        return true;
      }
      EnqueuePriority(NodeOf(child, h, static_cast<Node>(step.block)));
    }
  }
}

SearchBoard::Key BranchAndBound::ParentOf(SearchBoard::Key key, int depth) const {
  const Node* const first = nodes_.data() + depthBegin_[Index(depth)];
  const Node* const last = nodes_.data() + depthBegin_[Index(depth) + 1];
  if (last - first <= kScanParentsUpTo) {
    // The depth in rank order; only a node that differs from the key in
    // one block's field can be one move away.
    for (const Node* node = first; node < last; ++node) {
      const SearchBoard::Key other = KeyOfNode(*node);
      const SearchBoard::Key differ = other ^ key;
      // (Keys of two depths always differ; the 1 keeps the index in range
      // for the compiler.)
      const int top = 63 - std::countl_zero(differ | 1u);
      if ((differ & kBelowField[Index(top)]) == 0 &&
          board_.OneMoveApart(key, other)) {
        return other;
      }
    }
  }
  // Each neighbour looked for in the depth by its rank.
  std::array<SearchBoard::Key, SearchBoard::kMaxChildren> near;
  const int n = board_.Children(key, -1, near.data());
  const int expected = board_.ExpectedOf(key);
  const Node* best = last;
  for (int m = 0; m < n; ++m) {
    const SearchBoard::Key other = near[Index(m)];
    const Node rank =
        NodeOf(other, board_.ExpectedAfter(key, expected, board_.StepBetween(key, other)), 0) >>
        kBlockBits;
    const Node* found = std::lower_bound(
        first, last, rank, [](Node node, Node value) { return (node >> kBlockBits) < value; });
    if (found < best && found != last && (*found >> kBlockBits) == rank) best = found;
  }
  // Every node but the start was made by a node of the depth before.
  return KeyOfNode(*best);
}

void BranchAndBound::BuildResult(std::size_t last, SearchBoard::Key goal) {
  if (!memory_->result) {
    memory_->result.emplace(0, 0, std::string(), MapModel(), std::vector<Path>());
  }
  result_ = std::move(memory_->result);
  memory_->result.reset();
  BranchKey& result = *result_;
  std::vector<Path>& path = result.bestPathList_;
  path.clear();
  // The moves, the last first, each as a list index and its distance.
  SearchBoard::Key at = KeyOfNode(nodes_[last]);
  if (goal != at) {
    const SearchBoard::Step step = board_.StepBetween(at, goal);
    path.emplace_back(step.block, step.step);
  }
  for (int depth = depth_; depth > 0; --depth) {
    const SearchBoard::Key parent = ParentOf(at, depth - 1);
    const SearchBoard::Step step = board_.StepBetween(parent, at);
    path.emplace_back(step.block, step.step);
    at = parent;
  }
  std::reverse(path.begin(), path.end());
  // The goal's board is a board copy of the start (as MapModel's copy
  // constructor makes one: the blocks only) with the moves played.
  MapModel& goalMap = result.mapModel;
  goalMap.lstBlockList_ = startMap_->lstBlockList_;
  goalMap.minCompleteCnt_ = goalMap.userRecord_ = goalMap.mapIndex_ = 0;
  for (Path& move : path) {
    goalMap.MoveBlock(move.blockId_, move.moveVal_);
    move.blockId_ = board_.IdOf(move.blockId_);
  }
  board_.HashInto(goal, result.hashValue);
  result.currentValue = static_cast<int>(path.size());
  result.expectedValue = board_.ExpectedOf(goal);
  result.totExpectedValue = result.expectedValue + result.currentValue;
  result.InsertionIndex = 0;
  result.QueueIndex = 0;
}

}  // namespace Data
