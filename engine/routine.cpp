// The routine type and its waits; the scheduling itself lives in the scene.
#include "engine/routine.h"

#include <exception>
#include <string>

#include "engine/log/log.h"
#include "engine/scene.h"

namespace Engine {

void Routine::promise_type::unhandled_exception() {
  // Report, don't throw: the routine ends, the game goes on.
  try {
    throw;
  } catch (const std::exception& e) {
    Log::Exception(std::string("Exception in routine: ") + e.what(), Log::CurrentStackTrace());
  } catch (...) {
    Log::Exception("Exception in routine", Log::CurrentStackTrace());
  }
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    other.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

bool RoutineHandle::IsRunning() const {
  auto slot = slot_.lock();
  return slot && !slot->finished;
}

void RoutineHandle::await_suspend(Routine::CoroutineHandle waiter) const {
  detail::RoutineSlot* self = waiter.promise().slot;
  self->scene->Suspend(waiter, detail::RoutineWait::Routine);
  self->awaited = slot_;
}

void NextFrame::await_suspend(Routine::CoroutineHandle waiter) const {
  waiter.promise().slot->scene->Suspend(waiter, detail::RoutineWait::NextFrame);
}

void EndOfFrame::await_suspend(Routine::CoroutineHandle waiter) const {
  detail::RoutineSlot* self = waiter.promise().slot;
  Scene& scene = *self->scene;
  scene.Suspend(waiter, detail::RoutineWait::EndOfFrame);
  // Before this frame's end-of-frame step: this frame; at or past it (or
  // between frames): the next one.
  const bool pastIt = scene.step_ == Scene::Step::EndOfFrame ||
                      scene.step_ == Scene::Step::Destruction || scene.step_ == Scene::Step::Idle;
  self->waitFrame = scene.time_.FrameCount() + (pastIt ? 1 : 0);
}

void WaitSeconds::await_suspend(Routine::CoroutineHandle waiter) const {
  detail::RoutineSlot* self = waiter.promise().slot;
  self->scene->Suspend(waiter, detail::RoutineWait::Seconds);
  self->wakeTime = self->scene->time_.Now() + static_cast<double>(seconds);
}

void WaitUntil::await_suspend(Routine::CoroutineHandle waiter) const {
  detail::RoutineSlot* self = waiter.promise().slot;
  self->scene->Suspend(waiter, detail::RoutineWait::Until);
  self->condition = condition;
}

namespace detail {
RoutineSlot::~RoutineSlot() {
  if (coroutine) coroutine.destroy();
}
}  // namespace detail

}  // namespace Engine
