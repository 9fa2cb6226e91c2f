// An array-backed min-heap whose elements rank themselves and remember their
// own slot, so membership, removal and re-ranking need no search.
#pragma once

#include <algorithm>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "engine/log/log.h"

namespace Priority_Queue {

// What the queue needs of an element: an entry stamp and a heap slot that
// the queue writes, and a three-way ranking (-1, 0, 1) against another.
template <class T>
concept QueueElement = requires(T& node, const T* other) {
  { node.InsertionIndex } -> std::convertible_to<std::int64_t>;
  { node.QueueIndex } -> std::convertible_to<std::int32_t>;
  { node.CompareTo(other) } -> std::convertible_to<int>;
};

// The heap array's length after it grows once from `length`, with the line
// the queue writes for it. Shared with owners that keep the queue's
// account of its length without keeping a heap (the solver serves its
// nodes depth by depth).
inline std::size_t GrownLength(std::size_t length) {
  const std::size_t grown = length * 2;
  Engine::Log::Info("PriorityQueue span " + std::to_string(grown));
  return grown;
}

template <class T>
class IPriorityQueue {
 public:
  virtual ~IPriorityQueue() = default;
  virtual void Remove(T* node) = 0;
  virtual void UpdatePriority(T* node, double priority) = 0;
  virtual void Enqueue(T* node) = 0;
  virtual T* Dequeue() = 0;
  virtual T* First() const = 0;
  virtual int Count() const = 0;
  virtual int MaxSize() const = 0;
  virtual void Clear() = 0;
  virtual bool Contains(const T* node) const = 0;
  virtual void Resize(int maxNodes) = 0;
  // Slot order, which is heap order, not rank order.
  virtual T* const* begin() const = 0;
  virtual T* const* end() const = 0;
};

// Holds elements without owning them. Elements that tie leave in entry order.
template <QueueElement T>
class HeapPriorityQueue final : public IPriorityQueue<T> {
 public:
  explicit HeapPriorityQueue(int maxNodes)
      : _nodes(static_cast<std::size_t>(maxNodes) + 1, nullptr) {}

  int Count() const override { return _numNodes; }
  int MaxSize() const override { return static_cast<int>(_nodes.size()) - 1; }

  void Enqueue(T* node) override {
    if (_numNodes >= static_cast<int>(_nodes.size()) - 1) {
      // Twice the length, every slot where it was, the new ones empty.
      _nodes.resize(GrownLength(_nodes.size()), nullptr);
    }
    ++_numNodes;
    _nodes[Slot(_numNodes)] = node;
    node->QueueIndex = _numNodes;
    node->InsertionIndex = _numNodesEverEnqueued++;
    CascadeUp(node);
  }

  T* Dequeue() override {
    if (_numNodes == 0) return nullptr;
    T* first = _nodes[1];
    Remove(first);
    return first;
  }

  T* First() const override { return _numNodes > 0 ? _nodes[1] : nullptr; }

  void Remove(T* node) override {
    if (_numNodes <= 1) {
      _nodes[1] = nullptr;
      _numNodes = 0;
      return;
    }
    T* last = _nodes[Slot(_numNodes)];
    bool swapped = false;
    if (node->QueueIndex != _numNodes) {
      Swap(node, last);
      swapped = true;
    }
    --_numNodes;
    _nodes[Slot(node->QueueIndex)] = nullptr;
    if (swapped) OnNodeUpdated(last);
  }

  // `priority` is not used: the caller has already changed what CompareTo
  // looks at, and the element moves to its new place.
  void UpdatePriority(T* node, double /*priority*/) override { OnNodeUpdated(node); }

  void Clear() override {
    for (int i = 1; i <= _numNodes; ++i) _nodes[Slot(i)] = nullptr;
    _numNodes = 0;
  }

  bool Contains(const T* node) const override {
    int slot = node->QueueIndex;
    return slot >= 0 && slot < static_cast<int>(_nodes.size()) && _nodes[Slot(slot)] == node;
  }

  void Resize(int maxNodes) override {
    std::vector<T*> resized(static_cast<std::size_t>(maxNodes) + 1, nullptr);
    int keep = std::min(maxNodes, _numNodes);
    for (int i = 1; i <= keep; ++i) resized[Slot(i)] = _nodes[Slot(i)];
    _nodes = std::move(resized);
  }

  bool IsValidQueue() const {
    for (int i = 1; i < static_cast<int>(_nodes.size()); ++i) {
      T* parent = _nodes[Slot(i)];
      if (parent == nullptr) continue;
      for (int child : {2 * i, 2 * i + 1}) {
        if (child < static_cast<int>(_nodes.size()) && _nodes[Slot(child)] != nullptr &&
            HasHigherPriority(_nodes[Slot(child)], parent)) {
          return false;
        }
      }
    }
    return true;
  }

  T* const* begin() const override { return _nodes.data() + 1; }
  T* const* end() const override { return _nodes.data() + 1 + _numNodes; }

  std::int64_t NumNodesEverEnqueued() const { return _numNodesEverEnqueued; }

 private:
  static std::size_t Slot(int i) { return static_cast<std::size_t>(i); }

  static bool HasHigherPriority(const T* higher, const T* lower) {
    int c = higher->CompareTo(lower);
    if (c == -1) return true;
    if (c != 0) return false;
    return higher->InsertionIndex < lower->InsertionIndex;
  }

  void Swap(T* node1, T* node2) {
    _nodes[Slot(node1->QueueIndex)] = node2;
    _nodes[Slot(node2->QueueIndex)] = node1;
    std::swap(node1->QueueIndex, node2->QueueIndex);
  }

  void CascadeUp(T* node) {
    while (node->QueueIndex >= 2) {
      T* parent = _nodes[Slot(node->QueueIndex / 2)];
      if (HasHigherPriority(parent, node)) return;
      Swap(node, parent);
    }
  }

  void CascadeDown(T* node) {
    int final = node->QueueIndex;
    for (;;) {
      int left = 2 * final;
      if (left > _numNodes) break;
      T* candidate = node;
      if (HasHigherPriority(_nodes[Slot(left)], candidate)) candidate = _nodes[Slot(left)];
      int right = left + 1;
      if (right <= _numNodes && HasHigherPriority(_nodes[Slot(right)], candidate)) {
        candidate = _nodes[Slot(right)];
      }
      if (candidate == node) break;
      int oldSlot = candidate->QueueIndex;
      _nodes[Slot(final)] = candidate;
      candidate->QueueIndex = final;
      final = oldSlot;
    }
    _nodes[Slot(final)] = node;
    node->QueueIndex = final;
  }

  void OnNodeUpdated(T* node) {
    int p = node->QueueIndex / 2;
    if (p > 0 && HasHigherPriority(node, _nodes[Slot(p)])) {
      CascadeUp(node);
    } else {
      CascadeDown(node);
    }
  }

  int _numNodes = 0;
  std::vector<T*> _nodes;  // 1-based; slot 0 stays empty
  std::int64_t _numNodesEverEnqueued = 0;
};

}  // namespace Priority_Queue
