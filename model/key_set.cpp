// Growing, emptying and erasing from the key set.
#include "model/key_set.h"

#include <algorithm>

namespace Data {

KeySet::KeySet(int loadShift)
    : slots_(std::size_t{1} << kStartBits, 0),
      mask_((std::size_t{1} << kStartBits) - 1),
      shift_(64 - kStartBits),
      loadShift_(loadShift) {}

void KeySet::Grow() {
  const std::size_t size = (mask_ + 1) * 2;
  if (spare_.size() < size) spare_.resize(size, 0);
  const int shift = shift_ - 1;
  spareUsed_.clear();
  // The table is walked rather than used_, which repeats slots once keys
  // have been erased; at the load where it grows it is a few slots a key.
  for (std::size_t old = 0; old <= mask_; ++old) {
    const std::uint64_t stored = slots_[old];
    if (stored == 0) continue;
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

bool KeySet::Erase(std::uint64_t key) {
  const std::uint64_t stored = key + 1;
  std::size_t hole = HomeOf(key);
  for (;; hole = (hole + 1) & mask_) {
    if (slots_[hole] == 0) return false;
    if (slots_[hole] == stored) break;
  }
  for (std::size_t next = (hole + 1) & mask_;; next = (next + 1) & mask_) {
    const std::uint64_t here = slots_[next];
    if (here == 0) break;
    // The key at `next` may fill the hole when the hole lies on its way
    // from its first slot, that is no further back than that slot.
    const std::size_t home = HomeOf(here - 1);
    if (((next - home) & mask_) >= ((next - hole) & mask_)) {
      slots_[hole] = here;
      hole = next;
    }
  }
  slots_[hole] = 0;
  --count_;
  return true;
}

void KeySet::Clear() {
  if (used_.size() > mask_ + 1) {
    std::fill(slots_.begin(), slots_.begin() + static_cast<std::ptrdiff_t>(mask_ + 1), 0);
  } else {
    for (std::uint32_t slot : used_) slots_[slot] = 0;
  }
  used_.clear();
  int bits = kStartBits;
  while ((peak_ << loadShift_) > std::size_t{1} << bits) ++bits;
  count_ = peak_ = 0;
  mask_ = (std::size_t{1} << bits) - 1;
  shift_ = 64 - bits;
}

}  // namespace Data
