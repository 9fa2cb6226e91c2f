// Moving the keyboard focus, pressing the focused control and drawing the
// ring around it.
#include "ui/ui_focus.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>
#include <utility>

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

UIRect RectOf(const UIFocusable& f) {
  if (const BoxCollider* box = BoxOf(f)) return box->WorldRect();
  const Vector3 p = f.Object().Position();
  return {p.x, p.y, 0.f, 0.f};
}

// Where a control is read on the page: a control on its own at its centre,
// a block's member at its top-left corner.
Vector2 ReadAt(const UIFocusable& f) {
  if (f.Group() == 0) return CentreOf(f);
  const UIRect r = RectOf(f);
  return {r.x, r.YMax()};
}

// Reading order: rows top to bottom (points within a unit count as one
// row), then left to right.
int ReadingOrder(Vector2 a, Vector2 b) {
  if (std::abs(a.y - b.y) >= 1.f) return a.y > b.y ? -1 : 1;
  if (std::abs(a.x - b.x) >= 1.f) return a.x < b.x ? -1 : 1;
  return 0;
}

// Tab order over the reachable controls: a block stands where its top-left
// corner is (its top-most and left-most edges) and is read whole there.
std::vector<UIFocusable*> InTabOrder(const std::vector<UIFocusable*>& controls) {
  struct Read {
    UIFocusable* f;
    Vector2 at;     // its own reading point
    Vector2 place;  // where it stands on the page: its block's corner
  };
  std::vector<Read> reads;
  reads.reserve(controls.size());
  std::map<int, Vector2> blockAt;
  for (UIFocusable* f : controls) {
    const Vector2 at = ReadAt(*f);
    reads.push_back({f, at, at});
    if (f->Group() == 0) continue;
    auto [it, added] = blockAt.try_emplace(f->Group(), at);
    if (!added) it->second = {std::min(it->second.x, at.x), std::max(it->second.y, at.y)};
  }
  for (Read& r : reads) {
    if (r.f->Group() != 0) r.place = blockAt.at(r.f->Group());
  }
  std::stable_sort(reads.begin(), reads.end(), [](const Read& a, const Read& b) {
    if (const int page = ReadingOrder(a.place, b.place); page != 0) return page < 0;
    if (a.f->Group() != b.f->Group()) return a.f->Group() < b.f->Group();
    return ReadingOrder(a.at, b.at) < 0;
  });
  std::vector<UIFocusable*> out;
  out.reserve(reads.size());
  for (const Read& r : reads) out.push_back(r.f);
  return out;
}

// How far `to` lies from `from` going `direction` (a unit axis): first
// whether it is out of line (its box shares no stretch across the way with
// the box of `from`), then the gap between the boxes that way, plus, out of
// line, twice the gap across; none when its centre is not that way.
std::optional<std::pair<int, float>> DistanceToward(const UIFocusable& from, const UIFocusable& to, Vector2 direction) {
  const Vector2 v = CentreOf(to) - CentreOf(from);
  if (v.x * direction.x + v.y * direction.y < 1.f) return std::nullopt;
  const UIRect a = RectOf(from), b = RectOf(to);
  const bool horizontal = direction.x != 0.f;
  const float gapX = std::max({0.f, b.x - a.XMax(), a.x - b.XMax()});
  const float gapY = std::max({0.f, b.y - a.YMax(), a.y - b.YMax()});
  const float shared = horizontal ? std::min(a.YMax(), b.YMax()) - std::max(a.y, b.y)
                                  : std::min(a.XMax(), b.XMax()) - std::max(a.x, b.x);
  const float along = horizontal ? gapX : gapY;
  const float across = horizontal ? gapY : gapX;
  if (shared >= 1.f) return std::pair{0, along};
  return std::pair{1, along + 2.f * across};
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
  returnTo_ = {};
  SetFocused(focusable);
}

void UIFocus::ReturnTo(UIFocusable* focusable) {
  returnTo_ = focusable ? Engine::MakeHandle(*focusable) : Engine::Handle<UIFocusable>{};
}

void UIFocus::SetFocused(UIFocusable* focusable) {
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
  return InTabOrder(out);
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
  if (UIFocusable* wanted = returnTo_.Get()) {
    if (Contains(reachable, wanted)) {
      returnTo_ = {};
      if (wanted != now) {
        previous_ = now ? Engine::MakeHandle(*now) : Engine::Handle<UIFocusable>{};
        SetFocused(wanted);
      }
      return;
    }
    // Still sliding in: the focus waits for it rather than landing on
    // whatever comes into view first.
    if (wanted->IsActiveAndEnabled()) return;
    returnTo_ = {};
  }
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
  SetFocused(next);
}

void UIFocus::Move(const std::vector<UIFocusable*>& reachable, int step) {
  if (reachable.empty()) return;
  const auto at = std::find(reachable.begin(), reachable.end(), focused_.Get());
  const int n = static_cast<int>(reachable.size());
  const int from = at == reachable.end() ? (step > 0 ? -1 : 0) : static_cast<int>(at - reachable.begin());
  SetFocus(reachable[static_cast<std::size_t>(((from + step) % n + n) % n)]);
}

// To the nearest control that way (DistanceToward); from a block's member
// only to the block's others, and nowhere when none lies that way. Ties go
// to the one whose centre is more in line, then nearer, then the first in
// Tab order.
void UIFocus::MoveToward(const std::vector<UIFocusable*>& reachable, Vector2 direction) {
  UIFocusable* from = focused_.Get();
  if (!from) return;
  const Vector2 c = CentreOf(*from);
  UIFocusable* best = nullptr;
  std::tuple<int, float, float, float> bestScore{};
  for (UIFocusable* f : reachable) {
    if (f == from || (from->Group() != 0 && f->Group() != from->Group())) continue;
    const auto distance = DistanceToward(*from, *f, direction);
    if (!distance) continue;
    const Vector2 v = CentreOf(*f) - c;
    const std::tuple<int, float, float, float> score{distance->first, distance->second,
                                                     std::abs(v.x * direction.y - v.y * direction.x),
                                                     v.x * direction.x + v.y * direction.y};
    if (!best || score < bestScore) {
      best = f;
      bestScore = score;
    }
  }
  if (best) SetFocus(best);
}

bool UIFocus::HandleKey(Key key) {
  if (key == Key::Escape || key == Key::Back) return false;
  std::vector<UIFocusable*> reachable = Reachable();
  const UIFocusable* before = focused_.Get();
  Settle(reachable);
  // A key is the player acting now: a control still sliding in is not
  // worth a key that does nothing.
  if (returnTo_.Get() && !Contains(reachable, focused_.Get())) {
    returnTo_ = {};
    Settle(reachable);
  }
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
  const float pad = 2.f * (focused->RingPadding() >= 0.f ? focused->RingPadding() : def_.ringPadding);
  ring->SetDimensions(static_cast<int>(std::lround(std::abs(hi.x - lo.x) + pad)),
                      static_cast<int>(std::lround(std::abs(hi.y - lo.y) + pad)));
  ring->Object().SetActive(true);
}

}  // namespace UI
