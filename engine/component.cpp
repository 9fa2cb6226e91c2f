// Components: the enabled flag and the routines and timed calls they own.
#include "engine/component.h"

#include <string>

#include "engine/log/log.h"
#include "engine/scene.h"

namespace Engine {

Component::Component() : life_(std::make_shared<const int>(0)) {}

Component::~Component() { life_.reset(); }

Scene& Component::GetScene() const { return object_->GetScene(); }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (object_) GetScene().Refresh(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  return GetScene().StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& routine) {
  auto slot = routine.slot_.lock();
  if (!slot || slot->finished) return;
  if (slot->owner != this) {
    Log::Warning("Component: StopRoutine() -> the routine belongs to another component");
    return;
  }
  GetScene().StopRoutine(*slot);
}

void Component::StopAllRoutines() { GetScene().StopRoutinesOf(*this); }

void Component::Invoke(std::string name, float delay, std::function<void()> fn) {
  GetScene().Invoke(*this, std::move(name), delay, std::move(fn));
}

void Component::CancelInvoke(std::string_view name) {
  const std::string key(name);
  GetScene().CancelInvoke(*this, &key);
}

void Component::CancelInvoke() { GetScene().CancelInvoke(*this, nullptr); }

bool Component::IsInvoking(std::string_view name) const {
  const std::string key(name);
  return GetScene().IsInvoking(*this, &key);
}

bool Component::IsInvoking() const { return GetScene().IsInvoking(*this, nullptr); }

}  // namespace Engine
