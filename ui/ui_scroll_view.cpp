// Scroll view drag, momentum, decay and the restriction to the panel.
#include "ui/ui_scroll_view.h"

#include <cmath>

#include "engine/scene.h"
#include "ui/spring_panel.h"
#include "ui/ui_camera.h"
#include "ui/ui_panel.h"
#include "ui/ui_widget.h"

namespace UI {

using Engine::Vector2;
using Engine::Vector3;

namespace {
// How fast a held, unmoving finger kills the momentum, per second: a pause
// before the release should not fling.
constexpr float kHeldDecay = 20.f;
// How much of a new drag sample the momentum takes on.
constexpr float kSampleWeight = 0.67f;
}  // namespace

// Scrolls a panel's content by finger, wheel and leftover momentum, and brings it back when it
// leaves the visible region. A press arms the view, drags move the content and build momentum, and
// the release hands over to Update, which spends that momentum and reports the stop. Movement goes
// through MoveRelative, apart from the spring, which is a separate component on the same object.
// The content bounds are cached behind a dirty flag, so changed content must be invalidated before
// the limits are computed from it.
bool UIScrollView::CanMoveHorizontally() const {
  return def_.movement == UIMovement::Horizontal || def_.movement == UIMovement::Unrestricted ||
         (def_.movement == UIMovement::Custom && def_.customMovement.x != 0.f);
}

bool UIScrollView::CanMoveVertically() const {
  return def_.movement == UIMovement::Vertical || def_.movement == UIMovement::Unrestricted ||
         (def_.movement == UIMovement::Custom && def_.customMovement.y != 0.f);
}

UIPanel* UIScrollView::Panel() const { return Object().GetComponent<UIPanel>(); }

const UIBounds& UIScrollView::Bounds() {
  // The box is kept in this object's local space, so scrolling, which moves the object itself,
  // does not make it stale; changes to the widgets do.
  if (!boundsDirty_) return bounds_;
  boundsDirty_ = false;
  bounds_ = {};
  for (const UIWidget* widget : Object().GetComponentsInChildren<UIWidget>()) {
    if (!widget->Enabled()) continue;
    for (const Vector3& corner : widget->WorldCorners()) {
      const Vector3 p = Object().InverseTransformPoint(corner);
      // The first corner seeds both ends; otherwise the box would wrongly stretch to include the
      // origin. With no enabled widget the box stays invalid and callers give up.
      if (!bounds_.valid) {
        bounds_ = {{p.x, p.y}, {p.x, p.y}, true};
        continue;
      }
      bounds_.min = {std::min(bounds_.min.x, p.x), std::min(bounds_.min.y, p.y)};
      bounds_.max = {std::max(bounds_.max.x, p.x), std::max(bounds_.max.y, p.y)};
    }
  }
  return bounds_;
}

bool UIScrollView::RestrictWithinBounds(bool instant) {
  return RestrictWithinBounds(instant, CanMoveHorizontally(), CanMoveVertically());
}

bool UIScrollView::RestrictWithinBounds(bool instant, bool horizontal, bool vertical) {
  UIPanel* panel = Panel();
  const UIBounds& b = Bounds();
  if (!panel || !b.valid) return false;
  Vector2 c = panel->CalculateConstrainOffset(b.min, b.max);
  if (!horizontal) c.x = 0.f;
  if (!vertical) c.y = 0.f;
  // Compares squared length, so corrections up to 0.1 unit are ignored: (0.05, 0.05) gives 0.005
  // and nothing moves.
  if (c.x * c.x + c.y * c.y <= 0.01f) return false;
  if (!instant && def_.dragEffect == UIDragEffect::MomentumAndSpring) {
    SpringPanel::Begin(Object(), Object().LocalPosition() + Vector3{c.x, c.y, 0.f});
  } else {
    MoveRelative({c.x, c.y, 0.f});
    // Only the corrected axis loses its momentum, so a view stopped at its bottom edge can go on
    // sliding sideways.
    if (std::fabs(c.x) > 0.01f) momentum_.x = 0.f;
    if (std::fabs(c.y) > 0.01f) momentum_.y = 0.f;
  }
  return true;
}

void UIScrollView::DisableSpring() {
  if (SpringPanel* spring = Object().GetComponent<SpringPanel>()) spring->SetEnabled(false);
}

bool UIScrollView::SpringActive() const {
  const SpringPanel* spring = Object().GetComponent<SpringPanel>();
  return spring && spring->Enabled();
}

void UIScrollView::ResetPosition() {
  // The spring is stopped first, or it would go on pulling the content to its old target after the
  // reset.
  DisableSpring();
  momentum_ = {};
  InvalidateBounds();
  UIPanel* panel = Panel();
  const UIBounds& b = Bounds();
  if (!panel || !b.valid) return;
  const auto corners = panel->LocalCorners();
  Vector3 offset{};
  // Puts the content's top-left on the region's: a region top at 300 and a content top at 120 give
  // an upward move of 180.
  if (CanMoveHorizontally()) offset.x = corners[1].x - b.min.x;
  if (CanMoveVertically()) offset.y = corners[1].y - b.max.y;
  MoveRelative(offset);
}

bool UIScrollView::ShouldMove() {
  if (!def_.disableDragIfFits) return true;
  UIPanel* panel = Panel();
  const UIBounds& b = Bounds();
  if (!panel || !b.valid) return false;
  const auto corners = panel->LocalCorners();
  const float viewW = corners[2].x - corners[0].x, viewH = corners[2].y - corners[0].y;
  // Half a unit of slack keeps content that fits apart from rounding from becoming draggable.
  return (CanMoveHorizontally() && b.max.x - b.min.x > viewW + 0.5f) ||
         (CanMoveVertically() && b.max.y - b.min.y > viewH + 0.5f);
}

void UIScrollView::Press(const UIEvent& event, bool pressed) {
  const int id = event.touchId;
  if (pressed) {
    // One finger scrolls; a second one on the same view is ignored.
    if (pressed_ || !IsActiveAndEnabled()) return;
    // Must precede ShouldMove, which would otherwise judge the fit by the content measured for an
    // earlier gesture.
    InvalidateBounds();
    if (!ShouldMove()) return;
    pressed_ = true;
    dragStarted_ = false;
    dragSeen_ = false;
    touchId_ = id;
    momentum_ = {};
    DisableSpring();
    return;
  }
  // Releases of other fingers, and of presses that were refused, end here.
  if (!pressed_ || id != touchId_) return;
  pressed_ = false;
  UIPanel* panel = Panel();
  if (def_.restrictWithinPanel && panel && panel->IsClipped()) {
    // Without a drag effect the content snaps back at once; MomentumAndSpring starts the spring
    // instead.
    RestrictWithinBounds(def_.dragEffect == UIDragEffect::None);
  }
  if (dragStarted_) {
    dragStarted_ = false;
    // Leaves the view marked as moving even if no momentum remains, so Update still reports the
    // stop after a finished drag.
    moving_ = true;
    onDragFinished.Invoke();
  }
}

void UIScrollView::Drag(const UIEvent& event) {
  if (!pressed_ || event.touchId != touchId_ || !event.camera) return;
  Vector2 moved = event.delta;
  if (event.touch) {
    // A drag of the list must not also click the item under the finger.
    event.touch->clickNotification = ClickNotification::BasedOnDelta;
    // The first drag uses the touch's total movement in place of this event's, so travel made
    // before it is not lost.
    if (!dragSeen_) moved = event.touch->totalDelta;
  }
  dragSeen_ = true;
  Vector3 offset = Mask(ToLocalOffset(event.camera->DesignToWorldOffset(moved)));
  if (offset.x == 0.f && offset.y == 0.f) return;
  if (!dragStarted_) {
    dragStarted_ = true;
    onDragStarted.Invoke();
  }

  const Engine::TimeState& clock = GetScene().Clock();
  const float dt = clock.UnscaledDeltaTime();
  if (dt > 0.f && def_.dragEffect != UIDragEffect::None) {
    // Turns the offset into a speed. At the reference amount, 10 units in 0.02 s is 500 a second,
    // and from rest the momentum takes 0.67 of that, 335. The test for a positive dt guards the
    // division.
    const Vector3 sample = offset * (def_.momentumAmount / kReferenceMomentumAmount / dt);
    momentum_ = Engine::Lerp(momentum_, sample, kSampleWeight);
  }
  // Update compares this with the current frame to tell a resting finger from a moving one.
  lastDragFrame_ = clock.FrameCount();

  UIPanel* panel = Panel();
  const bool restricted = def_.restrictWithinPanel && panel && panel->IsClipped();
  if (restricted && def_.dragEffect == UIDragEffect::MomentumAndSpring) {
    // Past an edge the content follows the finger at half speed, so the
    // player feels the end of the list.
    const UIBounds& b = Bounds();
    if (b.valid) {
      Vector2 c = panel->CalculateConstrainOffset(b.min, b.max);
      if (!CanMoveHorizontally()) c.x = 0.f;
      if (!CanMoveVertically()) c.y = 0.f;
      if (c.Length() > 1.f) offset = offset * 0.5f;
    }
  }
  MoveRelative(offset);
  // Without the spring the content may not pass the edge even during the drag, so each move is
  // corrected immediately.
  if (restricted && def_.dragEffect != UIDragEffect::MomentumAndSpring) RestrictWithinBounds(true);
}

void UIScrollView::MoveRelative(Vector3 relative) {
  if (UIPanel* panel = Panel()) {
    panel->MoveContent(relative);
    return;
  }
  Engine::SceneObject& object = Object();
  object.SetLocalPosition(object.LocalPosition() + relative);
}

bool UIScrollView::OnScroll(Engine::Vector2 notches) {
  if (IsActiveAndEnabled()) Scroll(notches);
  return true;
}

void UIScrollView::Scroll(Engine::Vector2 notches) {
  if (pressed_ || def_.wheelStep == 0.f || !ShouldMove()) return;
  // Content moves against the view: turning up shows what is above, so the
  // content goes down.
  // A view that only moves sideways takes the usual vertical wheel too:
  // turning up shows what is to the left.
  float x = -notches.x;
  // With a step of 50, one notch up on a sideways view moves the content 50 to the right.
  if (notches.x == 0.f && CanMoveHorizontally() && !CanMoveVertically()) x = notches.y;
  const Vector3 offset = Mask({x * def_.wheelStep, -notches.y * def_.wheelStep, 0.f});
  // A turn along a locked axis ends here and leaves a running slide or spring undisturbed.
  if (offset == Vector3{}) return;
  momentum_ = {};
  DisableSpring();
  MoveRelative(offset);
  if (def_.restrictWithinPanel) RestrictWithinBounds(true);
}

void UIScrollView::MoveAbsolute(Vector3 offset) { MoveRelative(ToLocalOffset(offset)); }

Vector3 UIScrollView::Mask(Vector3 offset) const {
  switch (def_.movement) {
    case UIMovement::Horizontal: return {offset.x, 0.f, 0.f};
    case UIMovement::Vertical: return {0.f, offset.y, 0.f};
    case UIMovement::Unrestricted: return {offset.x, offset.y, 0.f};
    case UIMovement::Custom: return {offset.x * def_.customMovement.x, offset.y * def_.customMovement.y, 0.f};
  }
  return {};
}

Vector3 UIScrollView::ToLocalOffset(Vector3 worldOffset) const {
  const Engine::SceneObject* parent = Object().Parent();
  if (!parent) return worldOffset;
  const Vector3 at = Object().Position();
  // The difference of two transformed points cancels the parent's position and keeps its rotation
  // and scale, which is what a change of local position needs.
  return parent->InverseTransformPoint(at + worldOffset) - parent->InverseTransformPoint(at);
}

void UIScrollView::Update() {
  const Engine::TimeState& clock = GetScene().Clock();
  const float dt = clock.UnscaledDeltaTime();
  if (dt <= 0.f) return;
  if (pressed_) {
    // One frame without a drag is tolerated: after a drag in frame 10 the decay starts in frame
    // 12.
    if (lastDragFrame_ + 1 < clock.FrameCount()) momentum_ = momentum_ * std::exp(-kHeldDecay * dt);
    return;
  }
  if (def_.dragEffect != UIDragEffect::None && momentum_.Length() > 0.f) {
    const float k = def_.dampenStrength > 0.f ? def_.dampenStrength : 1.f;
    const float decay = std::exp(-k * dt);
    // The exact distance covered while the speed decays over dt, so the travel does not depend on
    // the frame rate. Momentum 100 with k 2 and dt 0.5 decays to about 36.8 and moves 31.6; left
    // alone, it would travel 50 in all.
    const Vector3 offset = Mask(momentum_ * ((1.f - decay) / k));
    momentum_ = momentum_ * decay;
    // Exponential decay never reaches zero by itself, so slow remains are cut off; this frame's
    // offset is still applied.
    if (momentum_.Length() < kStopSpeed) momentum_ = {};
    MoveRelative(offset);
    UIPanel* panel = Panel();
    if (def_.restrictWithinPanel && panel && panel->IsClipped()) RestrictWithinBounds(false);
    moving_ = true;
    onMomentumMove.Invoke();
    return;
  }
  momentum_ = {};
  // A spring may still be moving the content after the momentum is gone, so the stop is reported
  // once, when both have ended.
  if (moving_ && !SpringActive()) {
    moving_ = false;
    onStoppedMoving.Invoke();
  }
}

void UIScrollView::OnDisable() {
  // Forgetting the press makes Press ignore the later release, so a drag cut short this way does
  // not invoke onDragFinished.
  pressed_ = false;
  dragStarted_ = false;
  momentum_ = {};
}

}  // namespace UI
