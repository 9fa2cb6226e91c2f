// Growing and emptying the key set.
#include "model/key_set.h"

namespace Data {

KeySet::KeySet(int loadShift)
    : slots_(std::size_t{1} << kStartBits, 0),
      mask_((std::size_t{1} << kStartBits) - 1),
      shift_(64 - kStartBits),
      loadShift_(loadShift) {}

void KeySet::Grow() {
  const std::size_t size = (mask_ + 1) * 2;
  if (spare_.size() < size) spare_.resize(size, 0);
  // One less shift takes one more top bit of the product, matching the doubled size.
  const int shift = shift_ - 1;
  spareUsed_.clear();
  for (std::uint32_t old : used_) {
    const std::uint64_t stored = slots_[old];
    // Zeroing each used slot leaves the old array empty, so after the swap it can serve as spare_
    // for the next growth.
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

void KeySet::Clear() {
  for (std::uint32_t slot : used_) slots_[slot] = 0;
  used_.clear();
  int bits = kStartBits;
  while ((count_ << loadShift_) > std::size_t{1} << bits) ++bits;
  count_ = 0;
  mask_ = (std::size_t{1} << bits) - 1;
  shift_ = 64 - bits;
}

}  // namespace Data
