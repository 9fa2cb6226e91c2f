// Fades the alpha of the widget (else the panel, else every widget below)
// on its object from one value to another over a duration, linearly, in
// unscaled frame time so that menus still fade while the game is paused.
#pragma once

#include "engine/component.h"
#include "engine/scene_object.h"
#include "ui/callback_list.h"

namespace UI {

struct TweenAlphaDef {
  float from = 1.f;
  float to = 1.f;
  float duration = 1.f;
  float delay = 0.f;
};

class TweenAlpha : public Engine::Component {
 public:
  explicit TweenAlpha(TweenAlphaDef def = {}) : def_(def) {}

  // Runs once each time the fade reaches its end.
  CallbackList<> onFinished;

  // Fades the object's alpha from where it is now to `alpha`, adding the
  // tween when the object has none, and restarting it when it has.
  static TweenAlpha& Begin(Engine::SceneObject& object, float duration, float alpha);

  float From() const { return def_.from; }
  float To() const { return def_.to; }
  float Duration() const { return def_.duration; }
  // From the start: delay, then the fade. Enables the tween.
  void Play(TweenAlphaDef def);
  void ResetToBeginning();
  bool IsPlaying() const { return Enabled(); }

  // Alpha of the target now (1 without a target).
  float CurrentAlpha() const;

 protected:
  void Update() override;

 private:
  void Apply(float alpha);

  TweenAlphaDef def_;
  float elapsed_ = 0.f;
};

}  // namespace UI
