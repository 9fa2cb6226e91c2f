// Where a scene keeps the toolkit's state.
#include "ui/ui_state.h"

#include "engine/scene.h"

namespace UI {

UIState& UIState::Of(const Engine::Scene& scene) { return scene.LayerState<UIState>(); }

UIState* UIState::OfRunning() {
  const Engine::Scene* scene = Engine::Scene::Current();
  return scene ? &Of(*scene) : nullptr;
}

}  // namespace UI
