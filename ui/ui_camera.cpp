// Hit testing and the dispatch of touch events to the receivers on the hit
// objects.
#include "ui/ui_camera.h"

#include <algorithm>
#include <climits>

#include "engine/input.h"
#include "engine/scene.h"
#include "ui/box_collider.h"
#include "ui/ui_event_receiver.h"
#include "ui/ui_notify.h"
#include "ui/ui_panel.h"
#include "ui/ui_root.h"
#include "ui/ui_state.h"
#include "ui/ui_widget.h"

namespace UI {

using Engine::SceneObject;
using Engine::Vector2;
using Engine::Vector3;

namespace {

constexpr float kRayStart = 10000.f;

// The running scene's current event; without a scene, an empty one.
const UIEvent& RunningEvent() {
  static const UIEvent none;
  const UIState* state = UIState::OfRunning();
  return state ? state->event : none;
}

// Sibling indices from the top of the scene down to the object; compared
// as sequences they give tree order.
std::vector<int> TreePath(const SceneObject& object) {
  std::vector<int> path;
  for (const SceneObject* o = &object; o != nullptr; o = o->Parent()) path.push_back(o->SiblingIndex());
  std::reverse(path.begin(), path.end());
  return path;
}

// Depth that orders colliders within a panel: the widget on the object, or
// the front-most widget below it.
int ColliderDepth(const SceneObject& object) {
  if (const UIWidget* w = object.GetComponent<UIWidget>()) return w->Depth();
  int depth = INT_MIN;
  for (const UIWidget* w : object.GetComponentsInChildren<UIWidget>()) depth = std::max(depth, w->Depth());
  return depth == INT_MIN ? 0 : depth;
}

}  // namespace

bool UICamera::HandlesLayer(int layer) const {
  if (layer < 0 || layer > 31) return false;
  return (def_.eventMask >> static_cast<unsigned>(layer)) & 1u;
}

Ray UICamera::ScreenPointToRay(Vector2 pixel) const {
  const Vector2 design = UIRoot::ScreenToDesign(GetScene(), pixel);
  Vector3 origin = Object().TransformPoint({design.x, design.y, 0.f});
  origin.z -= kRayStart;
  return Ray{origin, {0.f, 0.f, 1.f}};
}

Vector3 UICamera::DesignToWorldOffset(Vector2 delta) const {
  const Vector3 moved = Object().TransformPoint({delta.x, delta.y, 0.f}) - Object().TransformPoint({});
  return {moved.x, moved.y, 0.f};
}

std::vector<UIHit> UICamera::RaycastAll(Vector2 pixel) const {
  const Ray ray = ScreenPointToRay(pixel);
  struct Candidate {
    UIHit hit;
    std::vector<int> panelPath;  // the panel's place in the tree (empty: none)
    std::vector<int> path;       // sibling indices from the top: the tree order
  };
  std::vector<Candidate> found;
  for (const BoxCollider* collider : BoxCollider::Live(GetScene())) {
    // Trigger boxes sense other colliders; a touch passes through them.
    if (!collider->IsActiveAndEnabled() || collider->IsTrigger()) continue;
    SceneObject& object = collider->Object();
    if (!HandlesLayer(object.Layer())) continue;
    const Vector3 point{ray.origin.x, ray.origin.y, object.TransformPoint(collider->Center()).z};
    if (!collider->Contains(point)) continue;
    const UIPanel* panel = object.GetComponentInParent<UIPanel>(true);
    // A disabled panel draws none of its widgets, so none of them is hit.
    if (panel && (!panel->IsActiveAndEnabled() || !panel->IsVisible(point))) continue;
    found.push_back({UIHit{&object, point, panel ? panel->Depth() : 0, ColliderDepth(object)},
                     panel ? TreePath(panel->Object()) : std::vector<int>{}, TreePath(object)});
  }
  // The draw list's order, front to back: panel depth, then the panel later
  // in the tree, then widget depth, then the object later in the tree. So
  // what is drawn on top is what takes the touch.
  std::sort(found.begin(), found.end(), [](const Candidate& a, const Candidate& b) {
    if (a.hit.panelDepth != b.hit.panelDepth) return a.hit.panelDepth > b.hit.panelDepth;
    if (a.panelPath != b.panelPath) return a.panelPath > b.panelPath;
    if (a.hit.depth != b.hit.depth) return a.hit.depth > b.hit.depth;
    return a.path > b.path;
  });
  std::vector<UIHit> hits;
  hits.reserve(found.size());
  for (const auto& c : found) hits.push_back(c.hit);
  return hits;
}

bool UICamera::Raycast(Vector2 pixel, UIHit& hit) const {
  auto hits = RaycastAll(pixel);
  if (hits.empty()) return false;
  hit = hits.front();
  return true;
}

const UITouch* UICamera::GetTouchState(int id) const {
  auto it = touches_.find(id);
  return it == touches_.end() ? nullptr : &it->second;
}

// The first camera alone handles a scene's events, so that a touch is
// never reported twice.
UICamera* UICamera::First(const Engine::Scene& scene) {
  const auto& cameras = UIState::Of(scene).cameras;
  return cameras.empty() ? nullptr : cameras.front();
}

UICamera* UICamera::Main() {
  const Engine::Scene* scene = Engine::Scene::Current();
  return scene ? First(*scene) : nullptr;
}

UICamera* UICamera::FindCameraForLayer(int layer) {
  const UIState* state = UIState::OfRunning();
  if (!state) return nullptr;
  for (UICamera* camera : state->cameras) {
    if (camera->HandlesLayer(layer)) return camera;
  }
  return nullptr;
}

UICamera* UICamera::Current() {
  UICamera* camera = RunningEvent().camera;
  return camera ? camera : Main();
}
int UICamera::CurrentTouchID() { return RunningEvent().touchId; }
UITouch* UICamera::CurrentTouch() { return RunningEvent().touch; }
Vector3 UICamera::LastHitPosition() { return RunningEvent().point; }
Vector2 UICamera::LastEventPosition() { return RunningEvent().screenPosition; }

void UICamera::Update() {
  if (First(GetScene()) != this) return;
  const auto touches = GetScene().Input().Touches();
  // Forget touches the input no longer holds (a scene reset, a lost event).
  std::erase_if(touches_, [&](const auto& entry) {
    return std::none_of(touches.begin(), touches.end(), [&](const Engine::Touch& t) { return t.id == entry.first; });
  });
  const std::vector<Engine::Touch> frame(touches.begin(), touches.end());
  for (const Engine::Touch& touch : frame) {
    const bool began = touch.phase == Engine::TouchPhase::Began;
    const bool ended = touch.phase == Engine::TouchPhase::Ended;
    const bool canceled = touch.phase == Engine::TouchPhase::Canceled;
    if (touch.phase == Engine::TouchPhase::Stationary) continue;
    if (began) touches_[touch.id] = UITouch{.id = touch.id, .pos = touch.position, .lastPos = touch.position};
    auto it = touches_.find(touch.id);
    if (it == touches_.end()) continue;  // moved or ended without a press we saw
    Process(it->second, touch, began, ended, canceled);
    if (ended || canceled) touches_.erase(touch.id);
  }
  UIEvent& published = UIState::Of(GetScene()).event;
  published.camera = nullptr;
  published.touch = nullptr;
  const auto scrolls = GetScene().Input().Scrolls();
  const std::vector<Engine::ScrollInput> wheels(scrolls.begin(), scrolls.end());
  for (const Engine::ScrollInput& wheel : wheels) Wheel(wheel);
}

void UICamera::Wheel(const Engine::ScrollInput& wheel) const {
  // Only what is in front under the pointer scrolls: a popup over a list
  // keeps the list still.
  UIHit hit;
  if (!Raycast(wheel.position, hit)) return;
  // From the object under the pointer outwards, the first receiver that
  // takes the wheel (a scroll view, or an item that scrolls one).
  for (const SceneObject* o = hit.object; o != nullptr; o = o->Parent()) {
    if (!o->ActiveInHierarchy()) continue;
    for (const auto& c : o->Components()) {
      if (auto* r = dynamic_cast<UIEventReceiver*>(c.get()); r && r->OnScroll(wheel.delta)) return;
    }
  }
}

void UICamera::Process(UITouch& state, const Engine::Touch& touch, bool began, bool ended, bool canceled) {
  const Engine::Scene& scene = GetScene();
  state.lastPos = began ? touch.position : state.pos;
  state.pos = touch.position;
  state.delta = UIRoot::ScreenToDesign(scene, state.pos) - UIRoot::ScreenToDesign(scene, state.lastPos);

  UIHit hit;
  if (!canceled && Raycast(state.pos, hit)) {
    state.current = hit.object->GetHandle();
    state.lastHit = hit.point;
  } else {
    state.current = {};
  }
  // Receivers get their own copy: one may switch this camera off, which
  // clears the published record but not the event being dispatched.
  const UIEvent event{.touchId = state.id, .touch = &state, .camera = this, .point = state.lastHit,
                      .screenPosition = state.pos, .delta = state.delta};
  UIState::Of(scene).event = event;

  if (began) {
    state.pressed = state.current;
    NotifyReceivers(state.pressed, [&event](UIEventReceiver& r) { r.OnPress(event, true); });
    return;
  }

  if (state.delta.x != 0.f || state.delta.y != 0.f) {
    state.totalDelta = state.totalDelta + state.delta;
    state.farthest = std::max(state.farthest, state.totalDelta.Length());
    if (state.pressed && !state.dragStarted && state.totalDelta.Length() > DragThreshold(state.id)) {
      state.dragStarted = true;
      state.dragged = state.pressed;
      NotifyReceivers(state.dragged, [&event](UIEventReceiver& r) { r.OnDragStart(event); });
    }
    if (state.dragStarted) {
      NotifyReceivers(state.dragged, [&event](UIEventReceiver& r) { r.OnDrag(event); });
    }
  }

  if (!ended && !canceled) return;
  if (state.dragStarted) NotifyReceivers(state.dragged, [&event](UIEventReceiver& r) { r.OnDragEnd(event); });
  NotifyReceivers(state.pressed, [&event](UIEventReceiver& r) { r.OnPress(event, false); });
  // Once beyond the threshold a touch is no movement-based click, even if
  // it comes back.
  const bool withinThreshold = state.farthest <= ClickThreshold(state.id);
  const bool click = ended && state.pressed && state.current == state.pressed &&
                     (state.clickNotification == ClickNotification::Always ||
                      (state.clickNotification == ClickNotification::BasedOnDelta && withinThreshold));
  if (click) NotifyReceivers(state.pressed, [&event](UIEventReceiver& r) { r.OnClick(event); });
}

// Held touches are dropped when the camera comes back rather than when it
// goes, since it may be switched off by a handler it is calling.
void UICamera::OnEnable() {
  touches_.clear();
  UIState::Of(GetScene()).cameras.push_back(this);
}

void UICamera::OnDisable() { Forget(); }
UICamera::~UICamera() { Forget(); }

void UICamera::Forget() {
  UIState& state = UIState::Of(GetScene());
  std::erase(state.cameras, this);
  if (state.event.camera == this) {
    state.event.camera = nullptr;
    state.event.touch = nullptr;
  }
}

}  // namespace UI
