// What a screen reader is told: each control a finger could reach now, as a
// role, a name, a state and a place on the screen, the one with the keyboard
// focus, and the lines said since the last time (a move, a bump, a popup's
// text), which a sighted player sees or hears. A backend with a page takes
// it each frame and mirrors it; one without may ignore it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/component.h"
#include "ui/ui_types.h"

namespace Engine {
class Scene;
class SceneObject;
}  // namespace Engine

namespace UI {

class UIFocusable;

enum class AccessRole { Button, Toggle, TextField, Car };

struct UIAccessibleDef {
  AccessRole role = AccessRole::Button;
  // Empty: the control's own texts, as below.
  std::string name{};
};

// Names a control whose shown texts do not say what it is (a text field,
// a car). Without one a control is named by what a sighted player reads on
// it: its labels, else the caption beside it ("NAMECaption"), else its
// icon's name.
class UIAccessible : public Engine::Component {
 public:
  explicit UIAccessible(UIAccessibleDef def = {}) : def_(std::move(def)) {}

  // Asked each time the screen is described, for a name that follows the
  // play (a car's place and room); wins over the def's name.
  std::function<std::string()> describe{};

  AccessRole Role() const { return def_.role; }
  std::string Name() const { return describe ? describe() : def_.name; }
  // The def's name (a change of language).
  const std::string& FixedName() const { return def_.name; }
  void SetName(std::string name) { def_.name = std::move(name); }

 private:
  UIAccessibleDef def_;
};

struct AccessNode {
  int id = 0;  // the same for one control as long as it lives
  AccessRole role = AccessRole::Button;
  std::string name;
  std::string value;  // a text field's text
  // What a screen reader adds after the name, in the player's language (how
  // a car moves, what a field holds); empty for none.
  std::string description;
  int pressed = -1;   // a toggle's state (0, 1), else -1
  bool disabled = false;
  // In the backend's pixels, top-left origin.
  float x = 0.f, y = 0.f, width = 0.f, height = 0.f;
  bool focused = false;
};

struct AccessFrame {
  std::vector<AccessNode> nodes;  // in Tab order
  std::vector<std::string> spoken;
};

// Queues a line for a screen reader. At most kMaxSpoken wait; older ones go
// (a backend that takes none keeps no growing queue).
inline constexpr std::size_t kMaxSpoken = 32;
void Announce(const Engine::Scene& scene, std::string line);
// Queues what `object` shows, read when the frame is described, so texts
// set after the call count: its active labels in tree order (those on its
// controls left to the controls' names), then `more`.
void AnnounceShown(Engine::SceneObject& object, std::string more = {});

// The reachable controls now and the lines queued since the last call,
// which it takes.
AccessFrame TakeAccessFrame(const Engine::Scene& scene);
// The control of a node id from the last frame taken, or null.
UIFocusable* AccessTarget(const Engine::Scene& scene, int id);
// The frame as JSON: {"nodes": [{"id", "role", "name", "value", "pressed",
// "disabled", "rect": [x, y, w, h] in whole pixels, "focused"}], "spoken":
// [...]}.
std::string AccessFrameJson(const AccessFrame& frame);
// The name a control is spoken by (see UIAccessible).
std::string SpokenName(const UIFocusable& focusable);

}  // namespace UI
