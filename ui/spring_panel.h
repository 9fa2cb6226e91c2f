// Eases a panel's object to a target local position, moving its clip offset
// the other way so the visible region stays put while the content moves;
// it turns itself off on arrival.
#pragma once

#include "engine/component.h"
#include "engine/scene_object.h"
#include "engine/vector.h"
#include "ui/callback_list.h"

namespace UI {

class SpringPanel : public Engine::Component {
 public:
  static constexpr float kDefaultStrength = 13.f;

  // Runs once on each arrival.
  CallbackList<> onFinished;

  // Starts (or retargets) the spring of the object, adding it when missing.
  static SpringPanel& Begin(Engine::SceneObject& object, Engine::Vector3 target, float strength = kDefaultStrength);

  Engine::Vector3 Target() const { return target_; }
  float Strength() const { return strength_; }

 protected:
  void Update() override;

 private:
  Engine::Vector3 target_{};
  float strength_ = kDefaultStrength;
};

}  // namespace UI
