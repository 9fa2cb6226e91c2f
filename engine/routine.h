// Resumable routines: C++20 coroutines that a component starts and the frame
// loop resumes after each wait (one frame, end of frame, game seconds,
// another routine's end, or a condition).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "engine/coroutine.h"

namespace Engine {

class Component;

namespace detail {
struct RoutineSlot;
struct WaitRecord;
}

// The return type of every routine: `Engine::Routine Flow() { co_await ...; }`.
// It does nothing until a component starts it; a routine never started is
// dropped with its locals when this object goes. Prefer member functions
// and parameters taken by value: a lambda routine's captures live in the
// lambda object, which must outlive the routine.
class Routine {
 public:
  struct promise_type {
    detail::RoutineSlot* slot = nullptr;
    Routine get_return_object() {
      return Routine(coro::coroutine_handle<promise_type>::from_promise(*this));
    }
    coro::suspend_always initial_suspend() noexcept { return {}; }
    // Suspended at the end so the scheduler, not the coroutine, frees it.
    coro::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception();
  };
  using CoroutineHandle = coro::coroutine_handle<promise_type>;

  Routine(Routine&& other) noexcept : handle_(other.handle_) { other.handle_ = {}; }
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  // Hands the coroutine over to the scheduler.
  CoroutineHandle Release() {
    auto h = handle_;
    handle_ = {};
    return h;
  }

 private:
  explicit Routine(CoroutineHandle handle) : handle_(handle) {}
  CoroutineHandle handle_;
};

// Refers to a started routine; empty once it has ended or stopped.
// `co_await handle` waits until that routine ends (also when it is stopped).
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<detail::RoutineSlot> slot) : slot_(std::move(slot)) {}
  bool IsRunning() const;
  explicit operator bool() const { return IsRunning(); }

  bool await_ready() const { return !IsRunning(); }
  void await_suspend(Routine::CoroutineHandle waiter) const;
  void await_resume() const {}

 private:
  friend class Component;
  friend class Scene;
  std::weak_ptr<detail::RoutineSlot> slot_;
};

// Resumes in the routine step of the next frame.
struct NextFrame {
  bool await_ready() const { return false; }
  void await_suspend(Routine::CoroutineHandle waiter) const;
  void await_resume() const {}
};

// Resumes after the tweens of this frame, before deferred destruction; when
// already past that point, at the end of the next frame.
struct EndOfFrame {
  bool await_ready() const { return false; }
  void await_suspend(Routine::CoroutineHandle waiter) const;
  void await_resume() const {}
};

// Resumes once this many seconds of game time have passed, and never in the
// frame it started waiting. With a time scale of 0 it waits until the game
// runs again.
struct WaitSeconds {
  float seconds = 0.f;
  bool await_ready() const { return false; }
  void await_suspend(Routine::CoroutineHandle waiter) const;
  void await_resume() const {}
};

// Tested once per frame in the routine step, from the next frame on.
struct WaitUntil {
  std::function<bool()> condition;
  bool await_ready() const { return false; }
  void await_suspend(Routine::CoroutineHandle waiter) const;
  void await_resume() const {}
};

namespace detail {

enum class RoutineWait { None, NextFrame, EndOfFrame, Seconds, Routine, Until };

// What a waiting routine hands the scene; the scene alone turns it into
// frames and times.
struct WaitRecord {
  RoutineWait kind = RoutineWait::None;
  double seconds = 0.0;                 // Seconds: game time from now
  std::weak_ptr<RoutineSlot> awaited{};  // Routine
  std::function<bool()> condition{};    // Until
};

// What parks a waiting routine: the scene, seen from below so that the
// waits need nothing of it but this one call.
class RoutineScheduler {
 public:
  virtual ~RoutineScheduler() = default;
  virtual void Suspend(Routine::CoroutineHandle waiter, WaitRecord wait) = 0;
};

struct RoutineSlot {
  Routine::CoroutineHandle coroutine;
  RoutineScheduler* scheduler = nullptr;
  Component* owner = nullptr;
  RoutineWait wait = RoutineWait::None;
  std::uint64_t waitFrame = 0;  // frame in which the wait began
  double wakeTime = 0.0;
  std::weak_ptr<RoutineSlot> awaited;
  std::function<bool()> condition;
  bool executing = false;
  bool stopRequested = false;
  bool finished = false;

  ~RoutineSlot();
};

}  // namespace detail
}  // namespace Engine
