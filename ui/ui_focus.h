// Keyboard focus: the control the keys act on, how Tab and the arrows move
// it between the controls a finger could reach now, the keys that press a
// control from anywhere, the typed text a text field takes, and the ring
// that shows where the focus is.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "engine/handle.h"
#include "engine/input.h"
#include "ui/ui_types.h"

namespace UI {

class UISlicedSprite;

struct UIFocusableDef {
  // 0: a control on its own, read at its centre. Controls sharing another
  // number are one block (the board's cars): Tab reaches the block where
  // its top-left corner stands on the page and walks it whole, each member
  // read at its own top-left corner (top row first, left to right); an
  // arrow a member does not take goes to the nearest member that way and
  // never leaves the block.
  int group = 0;
  // Where the focus lands when it must land somewhere new (a popup's OK,
  // the main car).
  bool preferred = false;
  // Keys that press this control wherever the focus is, while a finger
  // could reach it.
  std::vector<Engine::Key> shortcuts{};
  // How far the ring stands beyond this control's box; below 0: the
  // focus's own padding (an editor car's ring goes round its selection).
  float ringPadding = -1.f;
};

// Marks an object with a box collider as a control the keys can reach.
class UIFocusable : public Engine::Component {
 public:
  explicit UIFocusable(UIFocusableDef def = {}) : def_(std::move(def)) {}

  // A key while this control has the focus, before the focus moves on:
  // true when the control took it.
  std::function<bool(Engine::Key)> onKey{};
  // The focus came (true) or went (false).
  std::function<void(bool focused)> onFocusChanged{};
  // Set by a control that types (a text field): the frame's typed and
  // pasted text comes here, after the frame's keys, while it has the focus
  // and a finger could reach it. Its onKey then hears every key first,
  // ring or no ring, and the keys it takes press no shortcut (an "r"
  // typed is no restart).
  std::function<void(const Engine::TextEntry&)> onText{};

  int Group() const { return def_.group; }
  bool Preferred() const { return def_.preferred; }
  void SetPreferred(bool preferred) { def_.preferred = preferred; }
  const std::vector<Engine::Key>& Shortcuts() const { return def_.shortcuts; }
  float RingPadding() const { return def_.ringPadding; }
  void SetRingPadding(float padding) { def_.ringPadding = padding; }
  bool HasShortcut(Engine::Key key) const;
  bool TakesText() const { return static_cast<bool>(onText); }

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  UIFocusableDef def_;
};

struct UIFocusDef {
  // The ring: a nine-sliced frame drawn around the focused control, in a
  // panel of its own in front of the screens and popups.
  std::string ringImage = "focus_ring";
  int ringDepth = 850;
  float ringPadding = 10.f;  // design units beyond the control's box
};

// One per scene (the first live one acts). Escape and the back key are not
// its business: the views answer them.
class UIFocus : public Engine::Component {
 public:
  explicit UIFocus(UIFocusDef def = {}) : def_(std::move(def)) {}

  static UIFocus* Of(const Engine::Scene& scene);

  UIFocusable* Focused() const { return focused_.Get(); }
  // The ring shows from the first navigation key until a touch.
  bool RingShown() const { return ringShown_; }
  // Moves the focus (null: none) without showing the ring.
  void SetFocus(UIFocusable* focusable);
  // Where the focus lands when the control it is on can no longer be
  // reached, once: a screen shown again names the control it was left
  // from. While that control is still coming into view the focus waits
  // for it; a key that finds nothing to act on drops the wish.
  void ReturnTo(UIFocusable* focusable);
  // Moves the focus and shows the ring, as a screen reader's choice of a
  // control does: the player has heard it chosen, so the next key acts.
  void Choose(UIFocusable& focusable);

  // The controls a finger could press now: active, on the screen, and the
  // front-most box at their own centre (so nothing behind a popup's dim,
  // the board's touch blocker or a list's clipping). In Tab order.
  std::vector<UIFocusable*> Reachable() const;
  // Presses a control as a tap does: its press, its release, its click.
  void Press(UIFocusable& focusable) const;
  // Handles one key as if it went down now; true when something took it.
  bool HandleKey(Engine::Key key);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  // Keeps the focus on a reachable control: back where it was before a
  // popup took it, else the preferred or first control.
  void Settle(const std::vector<UIFocusable*>& reachable);
  void SetFocused(UIFocusable* focusable);
  void Move(const std::vector<UIFocusable*>& reachable, int step);
  void MoveToward(const std::vector<UIFocusable*>& reachable, Engine::Vector2 direction);
  void PlaceRing(const std::vector<UIFocusable*>& reachable);

  UIFocusDef def_;
  Engine::Handle<UIFocusable> focused_{};
  Engine::Handle<UIFocusable> previous_{};
  Engine::Handle<UIFocusable> returnTo_{};
  Engine::Handle<UISlicedSprite> ring_{};
  bool ringShown_ = false;
};

}  // namespace UI
