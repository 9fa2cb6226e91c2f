// The key set against std::set through inserts, erases, growth and clears,
// at both loads: an erase that broke a probe run would lose a key that is
// still there or find one that is gone.
#include "model/key_set.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <vector>

namespace {

using Data::KeySet;

struct Workload {
  const char* name;
  int loadShift;
  // Keys are drawn below this bound: a small one makes the same keys come
  // back after they were erased, a large one spreads them over the table.
  std::uint64_t keyBound;
  int rounds;
};

TEST(KeySet, AgreesWithAnOrderedSetThroughErasesAndGrowth) {
  const Workload workloads[] = {
      {"half load, keys come back", 1, 3000, 6},
      {"half load, wide keys", 1, std::uint64_t{1} << 54, 6},
      {"quarter load, keys come back", 2, 3000, 6},
      {"quarter load, wide keys", 2, std::uint64_t{1} << 54, 6},
  };
  for (const Workload& work : workloads) {
    SCOPED_TRACE(work.name);
    std::mt19937_64 random(34);
    std::uniform_int_distribution<std::uint64_t> keys(0, work.keyBound - 1);
    KeySet set(work.loadShift);
    std::set<std::uint64_t> model;
    std::size_t peak = 0;
    for (int round = 0; round < work.rounds; ++round) {
      // Fill past several growths, then take most of the keys out in a
      // random order, then fill again: runs form, break and re-form.
      for (int i = 0; i < 6000; ++i) {
        const std::uint64_t key = keys(random);
        ASSERT_EQ(set.Insert(key), model.insert(key).second) << key;
        peak = std::max(peak, model.size());
      }
      std::vector<std::uint64_t> present(model.begin(), model.end());
      std::shuffle(present.begin(), present.end(), random);
      present.resize(present.size() * 3 / 4);
      for (std::uint64_t key : present) {
        ASSERT_TRUE(set.Erase(key)) << key;
        model.erase(key);
        ASSERT_FALSE(set.Erase(key)) << "erased twice: " << key;
      }
      ASSERT_EQ(set.Count(), model.size());
      ASSERT_EQ(set.Peak(), peak);
      for (std::uint64_t key : model) ASSERT_TRUE(set.Contains(key)) << key;
      for (std::uint64_t key : present) ASSERT_FALSE(set.Contains(key)) << key;
      if (round % 3 == 2) {
        set.Clear();
        model.clear();
        peak = 0;
        ASSERT_EQ(set.Count(), 0u);
        for (std::uint64_t key : present) ASSERT_FALSE(set.Contains(key)) << "after Clear: " << key;
      }
    }
  }
}

// A set cleared after a search starts at the size that held that search's
// most keys at once, not the few left at its end.
TEST(KeySet, ClearKeepsTheSizeOfThePeak) {
  KeySet set(2);
  for (std::uint64_t key = 0; key < 5000; ++key) set.Insert(key);
  const std::size_t grown = set.SlotCount();
  for (std::uint64_t key = 0; key < 4990; ++key) set.Erase(key);
  set.Clear();
  EXPECT_EQ(set.SlotCount(), grown);
  for (std::uint64_t key = 0; key < 100; ++key) set.Insert(key);
  set.Clear();
  EXPECT_LT(set.SlotCount(), grown);
}

}  // namespace
