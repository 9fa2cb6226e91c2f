// Moving the keyboard focus, pressing the focused control and drawing the
// ring around it.
#include "ui/ui_focus.h"

#include <algorithm>
#include <cmath>

#include "engine/scene.h"
#include "engine/scene_object.h"
#include "ui/box_collider.h"
#include "ui/ui_camera.h"
#include "ui/ui_notify.h"
#include "ui/ui_panel.h"
#include "ui/ui_root.h"
#include "ui/ui_sliced_sprite.h"
#include "ui/ui_state.h"

namespace UI {

using Engine::Key;
using Engine::Vector2;
using Engine::Vector3;

namespace {

const BoxCollider* BoxOf(const UIFocusable& f) {
  const BoxCollider* box = f.Object().GetComponent<BoxCollider>();
  return box && box->IsActiveAndEnabled() && !box->IsTrigger() ? box : nullptr;
}

// The centre of the control's box on the design plane (world x, y).
Vector2 CentreOf(const UIFocusable& f) {
  const BoxCollider* box = BoxOf(f);
  if (!box) {
    const Vector3 p = f.Object().Position();
    return {p.x, p.y};
  }
  const UIRect r = box->WorldRect();
  return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
}

// Tab order: group, then rows top to bottom (centres within a unit count
// as one row), then left to right.
bool TabBefore(const UIFocusable* a, const UIFocusable* b) {
  if (a->Group() != b->Group()) return a->Group() < b->Group();
  const Vector2 ca = CentreOf(*a), cb = CentreOf(*b);
  if (std::abs(ca.y - cb.y) >= 1.f) return ca.y > cb.y;
  return ca.x < cb.x;
}

bool Contains(const std::vector<UIFocusable*>& list, const UIFocusable* f) {
  return f && std::find(list.begin(), list.end(), f) != list.end();
}

bool IsArrow(Key key) { return key == Key::Left || key == Key::Right || key == Key::Up || key == Key::Down; }

bool IsNavigation(Key key) {
  return IsArrow(key) || key == Key::Tab || key == Key::BackTab || key == Key::Return || key == Key::Space;
}

}  // namespace

bool UIFocusable::HasShortcut(Key key) const {
  return std::find(def_.shortcuts.begin(), def_.shortcuts.end(), key) != def_.shortcuts.end();
}

void UIFocusable::OnEnable() { UIState::Of(GetScene()).focusables.push_back(this); }
void UIFocusable::OnDisable() { std::erase(UIState::Of(GetScene()).focusables, this); }
void UIFocusable::OnDestroy() { std::erase(UIState::Of(GetScene()).focusables, this); }

UIFocus* UIFocus::Of(const Engine::Scene& scene) {
  const auto& foci = UIState::Of(scene).foci;
  return foci.empty() ? nullptr : foci.front();
}

void UIFocus::Awake() {
  Engine::SceneObject& ring = Object().AddChild({.name = "FocusRing", .active = false});
  ring.AddComponent<UIPanel>(UIPanelDef{.depth = def_.ringDepth});
  ring_ = Engine::MakeHandle(ring.AddComponent<UISlicedSprite>(
      UISlicedSpriteDef{.sprite = {.widget = {.width = 100, .height = 100}, .image = def_.ringImage},
                        .fillCenter = false}));
}

void UIFocus::OnEnable() { UIState::Of(GetScene()).foci.push_back(this); }
void UIFocus::OnDisable() { std::erase(UIState::Of(GetScene()).foci, this); }

void UIFocus::SetFocus(UIFocusable* focusable) {
  UIFocusable* old = focused_.Get();
  if (old == focusable) return;
  focused_ = focusable ? Engine::MakeHandle(*focusable) : Engine::Handle<UIFocusable>{};
  if (old && old->onFocusChanged) old->onFocusChanged(false);
  if (focusable && focusable->onFocusChanged) focusable->onFocusChanged(true);
}

void UIFocus::Choose(UIFocusable& focusable) {
  SetFocus(&focusable);
  ringShown_ = true;
}

std::vector<UIFocusable*> UIFocus::Reachable() const {
  std::vector<UIFocusable*> out;
  const Engine::Scene& scene = GetScene();
  const UICamera* camera = UICamera::First(scene);
  if (!camera) return out;
  const float width = static_cast<float>(scene.Input().ScreenWidth());
  const float height = static_cast<float>(scene.Input().ScreenHeight());
  for (UIFocusable* f : UIState::Of(scene).focusables) {
    if (!f->IsActiveAndEnabled() || !BoxOf(*f)) continue;
    const Vector2 centre = CentreOf(*f);
    const Vector3 design = camera->Object().InverseTransformPoint({centre.x, centre.y, 0.f});
    const Vector2 pixel = UIRoot::DesignToScreen(scene, {design.x, design.y});
    if (pixel.x < 0.f || pixel.y < 0.f || pixel.x > width || pixel.y > height) continue;
    UIHit hit;
    if (camera->Raycast(pixel, hit) && hit.object == &f->Object()) out.push_back(f);
  }
  std::stable_sort(out.begin(), out.end(), TabBefore);
  return out;
}

void UIFocus::Press(UIFocusable& focusable) const {
  const Engine::Scene& scene = GetScene();
  const Vector2 centre = CentreOf(focusable);
  const UIEvent event{.touchId = Engine::kLeftMouse,
                      .camera = UICamera::First(scene),
                      .point = {centre.x, centre.y, 0.f},
                      .screenPosition = UIRoot::DesignToScreen(scene, centre)};
  UIState::Of(scene).event = event;
  const Engine::ObjectHandle target = focusable.Object().GetHandle();
  NotifyReceivers(target, [&event](UIEventReceiver& r) { r.OnPress(event, true); });
  NotifyReceivers(target, [&event](UIEventReceiver& r) { r.OnPress(event, false); });
  NotifyReceivers(target, [&event](UIEventReceiver& r) { r.OnClick(event); });
}

void UIFocus::Settle(const std::vector<UIFocusable*>& reachable) {
  UIFocusable* now = focused_.Get();
  // Nothing to go to (a board busy with a hint, a screen mid-slide): the
  // focus stays where it was, for when it can be reached again.
  if (Contains(reachable, now) || reachable.empty()) return;
  UIFocusable* back = previous_.Get();
  UIFocusable* next = Contains(reachable, back) ? back : nullptr;
  if (!next) {
    const auto preferred = std::find_if(reachable.begin(), reachable.end(), [](const UIFocusable* f) { return f->Preferred(); });
    next = preferred != reachable.end() ? *preferred : reachable.front();
  }
  previous_ = now ? Engine::MakeHandle(*now) : Engine::Handle<UIFocusable>{};
  SetFocus(next);
}

void UIFocus::Move(const std::vector<UIFocusable*>& reachable, int step) {
  if (reachable.empty()) return;
  const auto at = std::find(reachable.begin(), reachable.end(), focused_.Get());
  const int n = static_cast<int>(reachable.size());
  const int from = at == reachable.end() ? (step > 0 ? -1 : 0) : static_cast<int>(at - reachable.begin());
  SetFocus(reachable[static_cast<std::size_t>(((from + step) % n + n) % n)]);
}

// To the nearest control ahead: distance along the way plus twice the
// distance off it, so a control straight ahead beats a nearer one aside.
// Controls of the same group come first (from a car, the next car).
void UIFocus::MoveToward(const std::vector<UIFocusable*>& reachable, Vector2 direction) {
  UIFocusable* from = focused_.Get();
  if (!from) return;
  const Vector2 c = CentreOf(*from);
  UIFocusable* best[2] = {nullptr, nullptr};
  float score[2] = {0.f, 0.f};
  for (UIFocusable* f : reachable) {
    if (f == from) continue;
    const Vector2 v = CentreOf(*f) - c;
    const float along = v.x * direction.x + v.y * direction.y;
    if (along < 1.f) continue;
    const float aside = std::abs(v.x * direction.y - v.y * direction.x);
    const float s = along + 2.f * aside;
    const int k = f->Group() == from->Group() ? 0 : 1;
    if (!best[k] || s < score[k]) {
      best[k] = f;
      score[k] = s;
    }
  }
  if (UIFocusable* to = best[0] ? best[0] : best[1]) SetFocus(to);
}

bool UIFocus::HandleKey(Key key) {
  if (key == Key::Escape || key == Key::Back) return false;
  std::vector<UIFocusable*> reachable = Reachable();
  const UIFocusable* before = focused_.Get();
  Settle(reachable);
  UIFocusable* focused = focused_.Get();
  // A text field the player is typing in: it hears the key first, and the
  // caret has shown it chosen, so the key acts at once. (A field the focus
  // only now lands on is new to the player like any control.)
  const bool typing = focused && focused == before && focused->TakesText() && Contains(reachable, focused);
  if (typing && focused->onKey && focused->onKey(key)) return true;
  if (!IsNavigation(key)) {
    for (UIFocusable* f : reachable) {
      if (f->HasShortcut(key)) {
        Press(*f);
        return true;
      }
    }
    return false;
  }
  if (!Contains(reachable, focused)) return false;
  // The first key shows where the focus is; it acts from the next one on,
  // so no key acts on a control the player has not seen chosen.
  if (!ringShown_) {
    ringShown_ = true;
    if (!typing) return true;
  }
  if (!typing && focused->onKey && focused->onKey(key)) return true;
  switch (key) {
    case Key::Tab: Move(reachable, 1); return true;
    case Key::BackTab: Move(reachable, -1); return true;
    case Key::Left: MoveToward(reachable, {-1.f, 0.f}); return true;
    case Key::Right: MoveToward(reachable, {1.f, 0.f}); return true;
    case Key::Up: MoveToward(reachable, {0.f, 1.f}); return true;
    case Key::Down: MoveToward(reachable, {0.f, -1.f}); return true;
    case Key::Return:
    case Key::Space: Press(*focused); return true;
    default: return false;
  }
}

void UIFocus::Update() {
  if (Of(GetScene()) != this) return;
  const Engine::InputState& input = GetScene().Input();
  for (const Engine::Touch& t : input.Touches()) {
    if (t.phase == Engine::TouchPhase::Began) ringShown_ = false;
  }
  const std::vector<Key> keys(input.KeysDown().begin(), input.KeysDown().end());
  for (Key key : keys) HandleKey(key);
  if (!input.TextEntries().empty()) {
    UIFocusable* focused = focused_.Get();
    if (focused && focused->TakesText() && Contains(Reachable(), focused)) {
      const std::vector<Engine::TextEntry> texts(input.TextEntries().begin(), input.TextEntries().end());
      for (const Engine::TextEntry& text : texts) {
        if (focused_.Get() != focused) break;  // the text moved the focus on
        focused->onText(text);
      }
    }
  }
  if (ringShown_) {
    const std::vector<UIFocusable*> reachable = Reachable();
    Settle(reachable);
    PlaceRing(reachable);
  } else if (UISlicedSprite* ring = ring_.Get()) {
    ring->Object().SetActive(false);
  }
}

void UIFocus::PlaceRing(const std::vector<UIFocusable*>& reachable) {
  UISlicedSprite* ring = ring_.Get();
  if (!ring) return;
  UIFocusable* focused = focused_.Get();
  const BoxCollider* box = focused ? BoxOf(*focused) : nullptr;
  if (!box || !Contains(reachable, focused)) {
    ring->Object().SetActive(false);
    return;
  }
  const UIRect r = box->WorldRect();
  const Engine::SceneObject* parent = ring->Object().Parent();
  auto local = [parent](float x, float y) {
    const Vector3 w{x, y, 0.f};
    return parent ? parent->InverseTransformPoint(w) : w;
  };
  const Vector3 lo = local(r.x, r.y), hi = local(r.XMax(), r.YMax());
  ring->Object().SetLocalPosition({(lo.x + hi.x) * 0.5f, (lo.y + hi.y) * 0.5f, 0.f});
  const float pad = 2.f * def_.ringPadding;
  ring->SetDimensions(static_cast<int>(std::lround(std::abs(hi.x - lo.x) + pad)),
                      static_cast<int>(std::lround(std::abs(hi.y - lo.y) + pad)));
  ring->Object().SetActive(true);
}

}  // namespace UI
