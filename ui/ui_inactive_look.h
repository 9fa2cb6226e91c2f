// The look of a control that would do nothing now (Prev on the first map, a
// jump at the list's end): its widgets faded, still pressable, so what the
// press does stays as it was.
#pragma once

#include <utility>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"

namespace UI {

class UIWidget;

class UIInactiveLook : public Engine::Component {
 public:
  static constexpr float kFade = 0.4f;

  bool IsInactive() const { return inactive_; }
  // Fades (or restores) every widget on the object and under it.
  void SetInactive(bool inactive);

 private:
  bool inactive_ = false;
  // Each widget's own alpha, taken when it first faded.
  std::vector<std::pair<Engine::Handle<UIWidget>, float>> alphas_;
};

}  // namespace UI
