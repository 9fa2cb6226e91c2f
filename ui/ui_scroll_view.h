// A scroll view on a clipped panel: dragging moves the panel's content (the
// object and its children) while the clip offset keeps the visible region
// in place; after release the content coasts on its momentum, which
// decays, and, when restricted, springs back inside the panel.
#pragma once

#include <cstdint>

#include "engine/component.h"
#include "engine/vector.h"
#include "ui/callback_list.h"
#include "ui/ui_event_receiver.h"
#include "ui/ui_types.h"

namespace UI {

class UIPanel;

enum class UIMovement { Horizontal, Vertical, Unrestricted, Custom };
enum class UIDragEffect { None, Momentum, MomentumAndSpring };

// Bounds of the content in the scroll view's local space.
struct UIBounds {
  Engine::Vector2 min{};
  Engine::Vector2 max{};
  bool valid = false;
};

struct UIScrollViewDef {
  UIMovement movement = UIMovement::Vertical;
  // Per-axis factors for Custom movement.
  Engine::Vector2 customMovement{1.f, 0.f};
  UIDragEffect dragEffect = UIDragEffect::MomentumAndSpring;
  bool restrictWithinPanel = true;
  bool disableDragIfFits = false;
  // Scales the release speed; 35 keeps the finger's own speed.
  float momentumAmount = 35.f;
  // Decay rate of the momentum per second: the coast after a release is
  // its speed divided by this.
  float dampenStrength = 9.f;
  // Design units the content moves per wheel notch; 0 ignores the wheel.
  float wheelStep = 60.f;
};

class UIScrollView : public Engine::Component, public UIEventReceiver {
 public:
  static constexpr float kReferenceMomentumAmount = 35.f;
  // Below this speed (units per second) the momentum is zero.
  static constexpr float kStopSpeed = 1.f;

  explicit UIScrollView(UIScrollViewDef def = {}) : def_(def) {}

  // The first drag step of a press that moves the content.
  CallbackList<> onDragStarted;
  // The release of a press that moved the content.
  CallbackList<> onDragFinished;
  // Every frame in which released content moves on its momentum.
  CallbackList<> onMomentumMove;
  // Once, when content that was moving has come to rest.
  CallbackList<> onStoppedMoving;

  UIMovement Movement() const { return def_.movement; }
  void SetMovement(UIMovement movement) { def_.movement = movement; }
  Engine::Vector2 CustomMovement() const { return def_.customMovement; }
  void SetCustomMovement(Engine::Vector2 factors) { def_.customMovement = factors; }
  UIDragEffect DragEffect() const { return def_.dragEffect; }
  void SetDragEffect(UIDragEffect effect) { def_.dragEffect = effect; }
  bool RestrictWithinPanel() const { return def_.restrictWithinPanel; }
  void SetRestrictWithinPanel(bool restrict) { def_.restrictWithinPanel = restrict; }
  bool DisableDragIfFits() const { return def_.disableDragIfFits; }
  void SetDisableDragIfFits(bool disable) { def_.disableDragIfFits = disable; }
  float DampenStrength() const { return def_.dampenStrength; }

  bool CanMoveHorizontally() const;
  bool CanMoveVertically() const;

  // The panel on the same object (null without one).
  UIPanel* Panel() const;

  // Computed on first use after an invalidation (and at each press).
  const UIBounds& Bounds();
  void InvalidateBounds() { bounds_.valid = false; boundsDirty_ = true; }

  // Moves the content back inside the panel when it is out: at once, or
  // with the spring when not instant and the drag effect springs. True
  // when it had to move.
  bool RestrictWithinBounds(bool instant);
  bool RestrictWithinBounds(bool instant, bool horizontal, bool vertical);
  void DisableSpring();
  // Puts the content's top-left at the panel's top-left and stops it.
  void ResetPosition();

  // Velocity of the content in local units per second.
  Engine::Vector3 CurrentMomentum() const { return momentum_; }
  void SetCurrentMomentum(Engine::Vector3 momentum) { momentum_ = momentum; }
  bool IsPressed() const { return pressed_; }
  bool IsDragging() const { return pressed_ && dragStarted_; }
  // False when drag-if-fits is off and the content fits the panel.
  bool ShouldMove();

  // Called by forwarders with the event they were handed. The content
  // follows the touch from its press point: the first drag step also
  // brings in the movement the camera held back below its drag threshold.
  void Press(const UIEvent& event, bool pressed);
  void Drag(const UIEvent& event);
  // A mouse wheel (or touchpad) turn over the view, in notches: positive y
  // brings earlier (higher) content into view, positive x later (further
  // right) content. Ignored while pressed or when the content need not
  // move; the content stays within the panel when restricted.
  void Scroll(Engine::Vector2 notches);
  // The wheel over the view's content: a view that is off takes it and
  // does not move, so a view behind it does not scroll instead.
  bool OnScroll(Engine::Vector2 notches) override;
  float WheelStep() const { return def_.wheelStep; }
  void SetWheelStep(float step) { def_.wheelStep = step; }

  // Moves the content by a local offset (the clip region stays).
  void MoveRelative(Engine::Vector3 relative);
  // The same with a world-space offset.
  void MoveAbsolute(Engine::Vector3 offset);

 protected:
  void Update() override;
  void OnDisable() override;

 private:
  Engine::Vector3 Mask(Engine::Vector3 offset) const;
  Engine::Vector3 ToLocalOffset(Engine::Vector3 worldOffset) const;
  bool SpringActive() const;

  UIScrollViewDef def_;
  UIBounds bounds_{};
  bool boundsDirty_ = true;
  bool pressed_ = false;
  bool dragStarted_ = false;
  bool moving_ = false;
  bool dragSeen_ = false;  // a drag step of this press has arrived
  int touchId_ = 0;
  Engine::Vector3 momentum_{};
  std::uint64_t lastDragFrame_ = 0;
};

}  // namespace UI
