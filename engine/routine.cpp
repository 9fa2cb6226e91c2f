// The routine type and its waits; the scheduling itself lives in the scene.
#include "engine/routine.h"

#include <exception>
#include <string>
#include <utility>

#include "engine/log/log.h"

namespace Engine {

void Routine::promise_type::unhandled_exception() {
  // Report, don't throw: the routine ends, the game goes on.
  try {
    // Rethrows the exception being handled, so the clauses below can pick out a std::exception and
    // log its text.
    throw;
  } catch (const std::exception& e) {
    Log::Exception(std::string("Exception in routine: ") + e.what(), Log::CurrentStackTrace());
  } catch (...) {
    Log::Exception("Exception in routine", Log::CurrentStackTrace());
  }
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    // Frees the frame held so far, which overwriting the handle would leak.
    if (handle_) handle_.destroy();
    handle_ = other.handle_;
    // Leaves one owner; otherwise both destructors would destroy the same frame.
    other.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

bool RoutineHandle::IsRunning() const {
  auto slot = slot_.lock();
  // A finished slot can outlive its routine until the lists holding it are purged, so a successful
  // lock alone proves nothing.
  return slot && !slot->finished;
}

namespace {
void Wait(Routine::CoroutineHandle waiter, detail::WaitRecord record) {
  // Needs the promise's slot, which StartRoutine() sets before the first resume.
  waiter.promise().slot->scheduler->Suspend(waiter, std::move(record));
}
}  // namespace

void RoutineHandle::await_suspend(Routine::CoroutineHandle waiter) const {
  // Held weakly: an expired slot counts as ended and wakes the waiter.
  Wait(waiter, {.kind = detail::RoutineWait::Routine, .awaited = slot_});
}

void NextFrame::await_suspend(Routine::CoroutineHandle waiter) const {
  Wait(waiter, {.kind = detail::RoutineWait::NextFrame});
}

void EndOfFrame::await_suspend(Routine::CoroutineHandle waiter) const {
  Wait(waiter, {.kind = detail::RoutineWait::EndOfFrame});
}

void WaitSeconds::await_suspend(Routine::CoroutineHandle waiter) const {
  Wait(waiter, {.kind = detail::RoutineWait::Seconds, .seconds = static_cast<double>(seconds)});
}

void WaitUntil::await_suspend(Routine::CoroutineHandle waiter) const {
  Wait(waiter, {.kind = detail::RoutineWait::Until, .condition = condition});
}

namespace detail {
RoutineSlot::~RoutineSlot() {
  // Finish() empties this handle before destroying the frame, so it is not freed twice.
  if (coroutine) coroutine.destroy();
}
}  // namespace detail

}  // namespace Engine
