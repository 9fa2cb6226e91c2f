// Calling the event receivers of one object: shared by the camera's touch
// dispatch and the keyboard focus's presses.
#pragma once

#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/scene_object.h"
#include "ui/ui_event_receiver.h"

namespace UI {

// Calls the live receivers on an object. The list is taken first, as a
// receiver may add or destroy components.
template <class F>
void NotifyReceivers(const Engine::ObjectHandle& target, F&& call) {
  Engine::SceneObject* object = target.Get();
  if (!object || !object->ActiveInHierarchy()) return;
  std::vector<std::pair<Engine::Handle<Engine::Component>, UIEventReceiver*>> receivers;
  for (const auto& c : object->Components()) {
    if (auto* r = dynamic_cast<UIEventReceiver*>(c.get())) receivers.emplace_back(Engine::MakeHandle(*c), r);
  }
  for (auto& [handle, receiver] : receivers) {
    Engine::Component* c = handle.Get();
    if (c && c->IsActiveAndEnabled()) call(*receiver);
  }
}

}  // namespace UI
