// Alpha fades of widgets and panels.
#include "ui/tween_alpha.h"

#include <algorithm>

#include "engine/scene.h"
#include "ui/ui_panel.h"
#include "ui/ui_widget.h"

namespace UI {

// Moves alpha linearly between two values, with elapsed_ as the clock. Play stores the definition,
// rewinds and enables the component; Update then advances it each frame until the end, where it
// disables itself and fires onFinished. Reads and writes look for a target in the same order:
// widget, panel, widgets below.
TweenAlpha& TweenAlpha::Begin(Engine::SceneObject& object, float duration, float alpha) {
  TweenAlpha* tween = object.GetComponent<TweenAlpha>();
  if (!tween) tween = &object.AddComponent<TweenAlpha>();
  tween->Play({.from = tween->CurrentAlpha(), .to = alpha, .duration = duration});
  return *tween;
}

void TweenAlpha::Play(TweenAlphaDef def) {
  def_ = def;
  ResetToBeginning();
  SetEnabled(true);
  // Finishes inside Play, so onFinished runs before Play or Begin returns.
  if (def_.duration <= 0.f && def_.delay <= 0.f) Update();  // nothing to wait for
}

void TweenAlpha::ResetToBeginning() {
  elapsed_ = 0.f;
  Apply(def_.from);
}

float TweenAlpha::CurrentAlpha() const {
  if (const UIWidget* w = Object().GetComponent<UIWidget>()) return w->Alpha();
  if (const UIPanel* p = Object().GetComponent<UIPanel>()) return p->Alpha();
  if (const UIWidget* w = Object().GetComponentInChildren<UIWidget>(true)) return w->Alpha();
  return 1.f;
}

void TweenAlpha::Apply(float alpha) {
  if (UIWidget* w = Object().GetComponent<UIWidget>()) {
    w->SetAlpha(alpha);
  } else if (UIPanel* p = Object().GetComponent<UIPanel>()) {
    p->SetAlpha(alpha);
  } else {
    // A bare group (a scroll bar's root, say) fades as a whole.
    for (UIWidget* child : Object().GetComponentsInChildren<UIWidget>(true)) child->SetAlpha(alpha);
  }
}

void TweenAlpha::Update() {
  elapsed_ += GetScene().Clock().UnscaledDeltaTime();
  const float t = elapsed_ - def_.delay;
  if (t < 0.f) return;
  // With delay 0.5, duration 2 and 1.5 elapsed, t is 1 and u is 0.5.
  const float u = def_.duration > 0.f ? std::min(t / def_.duration, 1.f) : 1.f;
  Apply(def_.from + (def_.to - def_.from) * u);
  if (u >= 1.f) {
    // Disabling comes first so that a callback can call Play again and stay enabled.
    SetEnabled(false);
    onFinished.Invoke();
  }
}

}  // namespace UI
