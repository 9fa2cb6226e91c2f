// The heap: rank order, ties by entry order, growth, removal, enumeration.
#include "model/priority_queue.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

#include "tests/support/log_capture.h"

namespace {

// The queue stores pointers and keeps its own bookkeeping in the two index fields, so an element
// must stay at its address while queued. That is why the tests fill their vectors before the first
// Enqueue. `tag` plays no part in the order; it identifies an element in the results.
struct Item {
  int rank = 0;
  int tag = 0;
  std::int64_t InsertionIndex = 0;
  std::int32_t QueueIndex = 0;
  // A lower rank leaves first. Equal ranks return 0, which leaves the tie to the queue's entry
  // order.
  int CompareTo(const Item* other) const {
    if (other == nullptr) return 1;
    return rank < other->rank ? -1 : (rank > other->rank ? 1 : 0);
  }
};

using Queue = Priority_Queue::HeapPriorityQueue<Item>;

// Dequeue gives null once the queue is empty, which ends the loop; the caller's queue is left
// empty.
std::vector<int> DrainTags(Queue& queue) {
  std::vector<int> tags;
  while (Item* item = queue.Dequeue()) tags.push_back(item->tag);
  return tags;
}

// Rank 0 leaves first (tag 4), then the rank 1 pair as entered (2, 5), then the rank 5 elements
// (0, 1, 3).
TEST(HeapPriorityQueue, TiesLeaveInEntryOrderAndRankBeatsEntry) {
  std::vector<Item> items = {{5, 0}, {5, 1}, {1, 2}, {5, 3}, {0, 4}, {1, 5}};
  Queue queue(10);
  for (Item& item : items) queue.Enqueue(&item);
  EXPECT_TRUE(queue.IsValidQueue());
  EXPECT_EQ(queue.First()->tag, 4);
  EXPECT_EQ(DrainTags(queue), (std::vector<int>{4, 2, 5, 0, 1, 3}));
}

// The logged length is one more than the number of elements that fit: capacity 1000 means length
// 1001, which doubles to 2002 and leaves room for 2001. Filling the queue exactly to capacity does
// not grow it.
TEST(HeapPriorityQueue, GrowsByDoublingAndLogsTheNewLength) {
  TestSupport::LogCapture log;
  std::vector<Item> items(1001);
  std::mt19937 random(7);
  for (std::size_t i = 0; i < items.size(); ++i) {
    items[i] = {static_cast<int>(random() % 100), static_cast<int>(i)};
  }
  Queue queue(1000);
  for (std::size_t i = 0; i < 1000; ++i) queue.Enqueue(&items[i]);
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(queue.MaxSize(), 1000);
  queue.Enqueue(&items[1000]);
  EXPECT_EQ(log.Texts(), std::vector<std::string>{"PriorityQueue span 2002"});
  EXPECT_EQ(queue.MaxSize(), 2001);
  EXPECT_EQ(queue.Count(), 1001);

  std::vector<Item*> expected;
  for (Item& item : items) expected.push_back(&item);
  // A stable sort keeps equal ranks in index order, which is also entry order, so it predicts the
  // exact element for each Dequeue.
  std::stable_sort(expected.begin(), expected.end(),
                   [](const Item* a, const Item* b) { return a->rank < b->rank; });
  for (Item* want : expected) ASSERT_EQ(queue.Dequeue(), want);
  EXPECT_EQ(queue.Count(), 0);
}

TEST(HeapPriorityQueue, EmptyQueueGivesNoElement) {
  Queue queue(0);
  EXPECT_EQ(queue.Dequeue(), nullptr);
  EXPECT_EQ(queue.First(), nullptr);
  EXPECT_EQ(queue.Count(), 0);
  Item item{1, 1};
  EXPECT_FALSE(queue.Contains(&item)) << "a fresh element is never contained";
  queue.Enqueue(&item);  // a queue made for none still grows
  EXPECT_EQ(queue.Dequeue(), &item);
}

// Ranks repeat with (i * 7) % 11, so the removals happen among ties. Items 6 and 13 have ranks 9
// and 3.
TEST(HeapPriorityQueue, RemoveFromTheMiddleKeepsTheOrder) {
  std::vector<Item> items;
  for (int i = 0; i < 20; ++i) items.push_back({(i * 7) % 11, i});
  Queue queue(32);
  for (Item& item : items) queue.Enqueue(&item);
  queue.Remove(&items[6]);
  queue.Remove(&items[13]);
  EXPECT_FALSE(queue.Contains(&items[6]));
  EXPECT_TRUE(queue.Contains(&items[7]));
  EXPECT_TRUE(queue.IsValidQueue());
  EXPECT_EQ(queue.Count(), 18);
  int lastRank = -1;
  while (Item* item = queue.Dequeue()) {
    EXPECT_NE(item->tag, 6);
    EXPECT_NE(item->tag, 13);
    EXPECT_GE(item->rank, lastRank);
    lastRank = item->rank;
  }
}

// The rank is changed first, then the queue is told. Both calls pass 0.0, yet the element goes up
// and then down, so its place comes from CompareTo.
TEST(HeapPriorityQueue, UpdatePriorityMovesTheElementBothWays) {
  std::vector<Item> items = {{1, 0}, {2, 1}, {3, 2}, {4, 3}, {5, 4}};
  Queue queue(8);
  for (Item& item : items) queue.Enqueue(&item);
  items[4].rank = 0;
  queue.UpdatePriority(&items[4], 0.0);
  EXPECT_EQ(queue.First(), &items[4]);
  items[4].rank = 9;
  queue.UpdatePriority(&items[4], 0.0);
  EXPECT_TRUE(queue.IsValidQueue());
  EXPECT_EQ(DrainTags(queue), (std::vector<int>{0, 1, 2, 3, 4}));
}

// All ranks are 0 here, so the stamps alone decide the order; they continue across Clear instead
// of starting again.
TEST(HeapPriorityQueue, ClearKeepsTheEntryStampsRising) {
  std::vector<Item> before(3), after(2);
  Queue queue(4);
  for (Item& item : before) queue.Enqueue(&item);
  queue.Clear();
  EXPECT_EQ(queue.Count(), 0);
  EXPECT_EQ(queue.Dequeue(), nullptr);
  for (Item& item : after) queue.Enqueue(&item);
  for (const Item& a : after) {
    for (const Item& b : before) EXPECT_GT(a.InsertionIndex, b.InsertionIndex);
  }
}

// Rank 1 rises above rank 3 to the root, and rank 2 stays in the slot after it, giving tags 1, 0,
// 2. Rank order would be 1, 2, 0.
TEST(HeapPriorityQueue, EnumeratesSlotsInHeapOrder) {
  std::vector<Item> items = {{3, 0}, {1, 1}, {2, 2}};
  Queue queue(4);
  for (Item& item : items) queue.Enqueue(&item);
  std::vector<int> tags;
  for (Item* item : queue) tags.push_back(item->tag);
  EXPECT_EQ(tags, (std::vector<int>{1, 0, 2})) << "slot order, not rank order";
}

TEST(HeapPriorityQueue, ResizeKeepsElementsAndIsValidDetectsDisorder) {
  std::vector<Item> items = {{1, 0}, {2, 1}, {3, 2}};
  Queue queue(2);
  for (Item& item : items) queue.Enqueue(&item);
  queue.Resize(10);
  EXPECT_EQ(queue.MaxSize(), 10);
  EXPECT_TRUE(queue.IsValidQueue());
  // Rank 0 now lies below the root's rank 1, which breaks the heap until UpdatePriority moves the
  // element up.
  items[2].rank = 0;  // changed behind the queue's back
  EXPECT_FALSE(queue.IsValidQueue());
  queue.UpdatePriority(&items[2], 0.0);
  EXPECT_TRUE(queue.IsValidQueue());
  EXPECT_EQ(DrainTags(queue), (std::vector<int>{2, 0, 1}));
}

}  // namespace
