// Handles to scene objects and components that turn empty when their target
// is destroyed, so callbacks never hold a pointer that dangles.
#pragma once

#include <memory>

namespace Engine {

// Every scene object and component owns one of these; handles watch it.
using LifeToken = std::shared_ptr<const int>;

template <class T>
class Handle {
 public:
  Handle() = default;
  Handle(const LifeToken& life, T* target) : life_(life), target_(target) {}
  // A handle to a derived type converts to one to its base.
  template <class U>
  Handle(const Handle<U>& other)  // NOLINT(google-explicit-constructor)
      : life_(other.life_), target_(other.target_) {}

  T* Get() const { return life_.expired() ? nullptr : target_; }
  T* operator->() const { return Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  // Same target, whether or not it still lives; a new object that happens
  // to reuse a dead one's address is not the same target.
  friend bool operator==(const Handle& a, const Handle& b) {
    return a.target_ == b.target_ && !a.life_.owner_before(b.life_) && !b.life_.owner_before(a.life_);
  }
  void Reset() {
    life_.reset();
    target_ = nullptr;
  }

 private:
  template <class U>
  friend class Handle;
  std::weak_ptr<const int> life_;
  T* target_ = nullptr;
};

}  // namespace Engine
