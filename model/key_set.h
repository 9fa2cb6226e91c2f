// A set of 64-bit configuration keys: open addressing with linear probing
// in one flat array, kept from search to search; keys can be taken out, so
// that a search can keep only the keys it may still meet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Data {

class KeySet {
 public:
  // The set grows when it would be more than 1 / 2^loadShift full: 1 is
  // the usual half; 2, a quarter, spends memory so that a key that is
  // there is nearly always found in the first slot looked at.
  explicit KeySet(int loadShift = 1);

  // Asks for the slot where Insert(key) starts looking, so that several
  // inserts can wait for memory at once.
  void Prefetch(std::uint64_t key) const {
    __builtin_prefetch(slots_.data() + static_cast<std::size_t>((key * kMix) >> shift_));
  }

  // True when the key was new.
  bool Insert(std::uint64_t key) {
    Reserve(1);
    return InsertReserved(key);
  }
  // Makes room for `count` more keys at the set's load, so that as many
  // InsertReserved calls need no check.
  void Reserve(std::size_t count) {
    while ((count_ + count) << loadShift_ > mask_ + 1) Grow();
  }
  bool InsertReserved(std::uint64_t key) {
    const std::uint64_t stored = key + 1;
    std::size_t slot = HomeOf(key);
    for (;;) {
      const std::uint64_t here = slots_[slot];
      if (here == 0) {
        slots_[slot] = stored;
        used_.push_back(static_cast<std::uint32_t>(slot));
        if (++count_ > peak_) peak_ = count_;
        return true;
      }
      if (here == stored) return false;
      slot = (slot + 1) & mask_;
    }
  }
  // Takes `key` out; false when it was not there. The keys after it in its
  // run move back into the gap where their own first slot allows, so that
  // no marker is left and a run is never longer than its keys need.
  bool Erase(std::uint64_t key);
  bool Contains(std::uint64_t key) const {
    const std::uint64_t stored = key + 1;
    for (std::size_t slot = HomeOf(key);; slot = (slot + 1) & mask_) {
      if (slots_[slot] == 0) return false;
      if (slots_[slot] == stored) return true;
    }
  }
  std::size_t Count() const { return count_; }
  // The most keys held at once since the last Clear().
  std::size_t Peak() const { return peak_; }
  // Slots of the table in use now (a power of two).
  std::size_t SlotCount() const { return mask_ + 1; }
  // Forgets the keys but keeps the memory, and costs as much as the keys
  // it forgets (or the table, when fewer). The set starts again at the
  // size that held the most of them at once, so that a search like the
  // last one regrows nothing, and one after a smaller search spreads over
  // no more memory than it needs.
  void Clear();

 private:
  // Fibonacci hashing: the top bits of the product depend on every bit of
  // the key, the main block's high bits included.
  static constexpr std::uint64_t kMix = 0x9E3779B97F4A7C15ull;
  static constexpr int kStartBits = 12;

  std::size_t HomeOf(std::uint64_t key) const {
    return static_cast<std::size_t>((key * kMix) >> shift_);
  }
  void Grow();

  // Both arrays hold 0 (empty) in every slot but the used ones; the set
  // lives in the first mask_ + 1 slots of slots_. used_ names every slot
  // filled since the last Clear() (an erase only ever moves a key into a
  // slot that held one), with repeats once keys have been erased.
  std::vector<std::uint64_t> slots_, spare_;  // key + 1
  std::vector<std::uint32_t> used_, spareUsed_;
  std::size_t count_ = 0;
  std::size_t peak_ = 0;
  std::size_t mask_ = 0;
  int shift_ = 64;
  int loadShift_ = 1;
};

}  // namespace Data
