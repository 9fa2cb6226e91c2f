// An ordered list of callbacks: set replaces, add appends, clear empties.
#pragma once

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace UI {

template <class... Args>
class CallbackList {
 public:
  using Fn = std::function<void(Args...)>;

  // An empty function clears the list.
  void Set(Fn fn) {
    list_.clear();
    if (fn) list_.push_back(std::move(fn));
  }
  void Add(Fn fn) {
    if (fn) list_.push_back(std::move(fn));
  }
  void Clear() { list_.clear(); }
  std::size_t Count() const { return list_.size(); }
  bool Empty() const { return list_.empty(); }

  // Runs a copy, so a callback may change the list (the change counts from
  // the next call on).
  void Invoke(Args... args) const {
    const std::vector<Fn> snapshot = list_;
    for (const Fn& fn : snapshot) fn(args...);
  }

 private:
  std::vector<Fn> list_;
};

}  // namespace UI
