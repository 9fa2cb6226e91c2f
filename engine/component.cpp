// Components: the enabled flag and the routines and timed calls they own.
#include "engine/component.h"

#include <string>

#include "engine/log/log.h"
#include "engine/scene_host.h"

namespace Engine {

// The token's value is irrelevant; its lifetime is what counts, and MakeHandle builds handles from
// it.
Component::Component() : life_(std::make_shared<const int>(0)) {}

// Releases the token before the members are destroyed; left to the default order, routines_ would
// go first, as it is declared later.
Component::~Component() { life_.reset(); }

// scene_ starts out null, so this is valid only once the component belongs to a scene.
Scene& Component::GetScene() const { return *scene_; }

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Before the component has a host the flag is only stored; afterwards the host is told of each
  // change.
  if (host_) host_->Refresh(*this);
}

RoutineHandle Component::StartRoutine(Routine routine) {
  return host_->StartRoutine(*this, std::move(routine));
}

void Component::StopRoutine(const RoutineHandle& routine) {
  // An empty handle, or one whose slot is gone, locks to null, so stopping a routine twice does
  // nothing.
  auto slot = routine.slot_.lock();
  if (!slot || slot->finished) return;
  if (slot->owner != this) {
    Log::Warning("Component: StopRoutine() -> the routine belongs to another component");
    return;
  }
  host_->StopRoutine(*slot);
}

void Component::StopAllRoutines() { host_->StopRoutinesOf(*this); }

void Component::Invoke(std::string name, float delay, std::function<void()> fn) {
  host_->Invoke(*this, std::move(name), delay, std::move(fn));
}

void Component::CancelInvoke(std::string_view name) {
  // The host takes a pointer to the name, with null standing for every name, as the overloads
  // without a name pass.
  const std::string key(name);
  host_->CancelInvoke(*this, &key);
}

void Component::CancelInvoke() { host_->CancelInvoke(*this, nullptr); }

bool Component::IsInvoking(std::string_view name) const {
  const std::string key(name);
  return host_->IsInvoking(*this, &key);
}

bool Component::IsInvoking() const { return host_->IsInvoking(*this, nullptr); }

}  // namespace Engine
