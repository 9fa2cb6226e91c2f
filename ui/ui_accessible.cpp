// Describing the reachable controls for a screen reader, naming them, and
// the queue of lines to say.
#include "ui/ui_accessible.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/handle.h"
#include "engine/i18n/tr.h"
#include "engine/scene.h"
#include "engine/scene_object.h"
#include "ui/box_collider.h"
#include "ui/ui_camera.h"
#include "ui/ui_focus.h"
#include "ui/ui_inactive_look.h"
#include "ui/ui_label.h"
#include "ui/ui_root.h"
#include "ui/ui_sprite.h"
#include "ui/ui_text_field.h"
#include "ui/ui_toggle.h"

namespace UI {

namespace {

// A line to say, or (with an object) what that object shows, then `line`.
struct Spoken {
  std::string line;
  // A handle, since the object may be destroyed between the queueing and the next frame; Get()
  // then gives null and only `line` is spoken.
  Engine::ObjectHandle object{};
  bool shown = false;
};

// Per scene: the lines waiting, and the ids handed to controls so far.
struct AccessState {
  std::vector<Spoken> queue;
  // Searched from the front by both IdOf and AccessTarget. A control that is alive but out of
  // reach keeps its entry, so it comes back under the same id.
  std::vector<std::pair<Engine::Handle<UIFocusable>, int>> ids;
  // Only counts up, so the id of a destroyed control is not handed to another one. It starts at 1,
  // which leaves AccessNode's default of 0 belonging to no control.
  int nextId = 1;
};

// The scene is const but its state is not: this is how functions taking a const Scene still queue
// lines and hand out ids.
AccessState& StateOf(const Engine::Scene& scene) { return scene.LayerState<AccessState>(); }

void Push(AccessState& s, Spoken entry) {
  // Room is made before the push, so the queue never exceeds the limit: with 32 waiting, the 33rd
  // pushes out the oldest.
  if (s.queue.size() >= kMaxSpoken) s.queue.erase(s.queue.begin());
  s.queue.push_back(std::move(entry));
}

std::string OneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  return text;
}

// Texts joined as a reader pauses between them: a comma, unless the text
// before ends its own sentence.
void Join(std::string& out, const std::string& text) {
  if (text.empty()) return;
  if (!out.empty()) {
    const char last = out.back();
    // "Paused" then "Resume" gives "Paused, Resume"; "Ready?" then "Yes" gives "Ready? Yes".
    out += (last == '!' || last == '.' || last == '?' || last == ':' || last == ',') ? " " : ", ";
  }
  out += text;
}

// The active labels under `object` in tree order, skipping what lies under
// `skipUnder` objects that are controls of their own (when asked).
void CollectLabels(const Engine::SceneObject& object, bool skipControls, bool top, std::string& out) {
  // An inactive object ends the walk for its whole subtree, not just for its own label.
  if (!object.ActiveInHierarchy()) return;
  // `top` exempts the object the walk began at: a control announced itself still gives its own
  // labels, while controls nested in it are passed over.
  if (skipControls && !top && object.GetComponent<UIFocusable>()) return;
  if (const UILabel* label = object.GetComponent<UILabel>()) Join(out, OneLine(label->Text()));
  for (const Engine::SceneObject* child : object.Children()) CollectLabels(*child, skipControls, false, out);
}

// The names the game's icons give (below), marked for the catalogue, which
// a spoken name is looked up in.
[[maybe_unused]] constexpr const char* kIconNames[] = {
    N_("Back"),     N_("Cancel"),  N_("Delete mark"), N_("Hint"),      N_("Jump down"), N_("Jump up"),  N_("Lock"),
    N_("Menu"),     N_("More"),    N_("Music off"),   N_("Music on"),  N_("Next"),      N_("Ok"),       N_("Options"),
    N_("Prev"),     N_("Restart"), N_("Share light"), N_("Sound off"), N_("Sound on"),  N_("Undo")};

// "icon_jump_up" → "Jump up"; "myPuzzlesBackBtn" → "My puzzles back".
std::string Humanised(std::string word) {
  if (word.rfind("icon_", 0) == 0) word = word.substr(5);
  // The length test leaves an object named just "Btn" with its name instead of an empty one.
  if (word.size() > 3 && word.ends_with("Btn")) word.resize(word.size() - 3);
  std::string out;
  for (char c : word) {
    if (c == '_' || c == '-') {
      out += ' ';
    } else if (std::isupper(static_cast<unsigned char>(c)) && !out.empty()) {
      out += ' ';
      // Each capital after the first character starts a word, so a run of them is split: "HUD"
      // becomes "H u d". The cast to unsigned char is needed because the cctype functions are
      // undefined for negative values, which bytes of non-ASCII text can be.
      out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else {
      out += c;
    }
  }
  if (!out.empty()) out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  return out;
}

const UISprite* IconOf(const Engine::SceneObject& object) {
  for (const UISprite* s : object.GetComponentsInChildren<UISprite>()) {
    // Sprites without the prefix are passed over, so the image name of a plain background never
    // becomes a spoken name.
    if (s->Image().rfind("icon_", 0) == 0) return s;
  }
  return nullptr;
}

std::string CaptionBeside(const Engine::SceneObject& object) {
  const Engine::SceneObject* parent = object.Parent();
  if (!parent) return {};
  for (const Engine::SceneObject* sibling : parent->Children()) {
    // For an object "Sound" this looks for an active sibling "SoundCaption". The label must sit on
    // that sibling itself; its children are not searched.
    if (sibling->Name() != object.Name() + "Caption" || !sibling->ActiveInHierarchy()) continue;
    if (const UILabel* label = sibling->GetComponent<UILabel>()) return OneLine(label->Text());
  }
  return {};
}

// The control's box in the backend's pixels, top-left origin.
bool PixelRect(const Engine::Scene& scene, const UIFocusable& f, AccessNode& node) {
  const BoxCollider* box = f.Object().GetComponent<BoxCollider>();
  const UICamera* camera = UICamera::First(scene);
  // The node keeps its all-zero rectangle then. TakeAccessFrame ignores the result and lists the
  // control anyway.
  if (!box || !camera) return false;
  const UIRect r = box->WorldRect();
  // The way back from UICamera::ScreenPointToRay: world to the camera's local space, which is the
  // design space, then to screen pixels.
  auto pixel = [&](float x, float y) {
    const Engine::Vector3 design = camera->Object().InverseTransformPoint({x, y, 0.f});
    return UIRoot::DesignToScreen(scene, {design.x, design.y});
  };
  const Engine::Vector2 a = pixel(r.x, r.y), b = pixel(r.XMax(), r.YMax());
  const float h = static_cast<float>(scene.Input().ScreenHeight());
  node.x = std::min(a.x, b.x);
  node.width = std::abs(b.x - a.x);
  // Screen y grows upwards here, so the top edge is the larger y and is measured down from the
  // screen's height. On a screen 600 high, a box from y 100 to 150 gets y 450 and height 50.
  node.y = h - std::max(a.y, b.y);
  node.height = std::abs(b.y - a.y);
  return true;
}

int IdOf(AccessState& s, UIFocusable& f) {
  const Engine::Handle<UIFocusable> handle = Engine::MakeHandle(f);
  for (const auto& [h, id] : s.ids) {
    if (h == handle) return id;
  }
  s.ids.emplace_back(handle, s.nextId);
  return s.nextId++;
}

const char* RoleName(AccessRole role) {
  switch (role) {
    case AccessRole::Toggle: return "toggle";
    case AccessRole::TextField: return "textbox";
    case AccessRole::Car: return "car";
    case AccessRole::Button: break;
  }
  return "button";
}

}  // namespace

void Announce(const Engine::Scene& scene, std::string line) {
  if (!line.empty()) Push(StateOf(scene), Spoken{.line = OneLine(std::move(line))});
}

void AnnounceShown(Engine::SceneObject& object, std::string more) {
  // An empty `more` is queued too, unlike an empty line in Announce, because the object's labels
  // may still give something to say.
  Push(StateOf(object.GetScene()), Spoken{.line = OneLine(std::move(more)), .object = object.GetHandle(), .shown = true});
}

std::string SpokenName(const UIFocusable& focusable) {
  const Engine::SceneObject& o = focusable.Object();
  if (const UIAccessible* a = o.GetComponent<UIAccessible>()) {
    // Returned as it stands, without the catalogue lookup that the names found below go through.
    if (std::string name = a->Name(); !name.empty()) return name;
  }
  std::string name;
  // A text field's labels are left out of its name; its text travels as the node's value and
  // description. For other controls, labels under nested controls count as well.
  if (!o.GetComponent<UITextField>()) CollectLabels(o, false, true, name);
  if (name.empty()) name = CaptionBeside(o);
  if (name.empty()) {
    if (const UISprite* icon = IconOf(o)) name = Humanised(icon->Image());
  }
  if (name.empty()) name = Humanised(o.Name());
  return Engine::Tr(name.c_str());
}

AccessFrame TakeAccessFrame(const Engine::Scene& scene) {
  AccessState& s = StateOf(scene);
  AccessFrame frame;
  const UIFocus* focus = UIFocus::Of(scene);
  // Without a focus object the frame has no nodes, but the queued lines are still taken.
  if (focus) {
    const UIFocusable* focused = focus->Focused();
    for (UIFocusable* f : focus->Reachable()) {
      AccessNode node;
      node.id = IdOf(s, *f);
      const Engine::SceneObject& o = f->Object();
      if (const UIAccessible* a = o.GetComponent<UIAccessible>()) node.role = a->Role();
      // The order sets which role wins: a toggle overrides the role given by UIAccessible, and a
      // text field overrides both.
      if (const UIToggle* t = o.GetComponent<UIToggle>()) {
        node.role = AccessRole::Toggle;
        node.pressed = t->Value() ? 1 : 0;
      }
      if (const UITextField* field = o.GetComponent<UITextField>()) {
        node.role = AccessRole::TextField;
        node.value = field->Text();
        // Letter by letter, as a code is read out.
        std::string spaced;
        // "A7K" is described as "Holds A 7 K", while the value stays "A7K".
        for (const char c : node.value) {
          if (!spaced.empty()) spaced += ' ';
          spaced += c;
        }
        node.description = node.value.empty() ? Engine::Tr("Empty") : Engine::Fill(Engine::Tr("Holds %s"), {spaced});
      }
      // The role is final by now, so a text field or toggle declared as a car keeps its own
      // description.
      if (node.role == AccessRole::Car) node.description = Engine::Tr("The arrows along its way move it.");
      if (const UIInactiveLook* look = o.GetComponent<UIInactiveLook>()) node.disabled = look->IsInactive();
      node.name = SpokenName(*f);
      node.focused = f == focused;
      PixelRect(scene, *f, node);
      frame.nodes.push_back(std::move(node));
    }
  }
  // Drops controls that no longer exist, so the list does not grow with each screen built and torn
  // down.
  std::erase_if(s.ids, [](const auto& entry) { return !entry.first.Get(); });
  for (Spoken& entry : s.queue) {
    std::string text;
    // Labels are read now, not when queued. If the object is gone or inactive, only the extra line
    // remains, and if that is empty too nothing is spoken.
    if (Engine::SceneObject* object = entry.object.Get(); entry.shown && object && object->ActiveInHierarchy()) {
      CollectLabels(*object, true, true, text);
    }
    Join(text, entry.line);
    if (!text.empty()) frame.spoken.push_back(std::move(text));
  }
  s.queue.clear();
  return frame;
}

UIFocusable* AccessTarget(const Engine::Scene& scene, int id) {
  for (const auto& [handle, known] : StateOf(scene).ids) {
    // Null when the control was destroyed after the frame was taken. A living control is still
    // found even if it has since gone out of reach, so being found does not mean it can be used
    // now.
    if (known == id) return handle.Get();
  }
  return nullptr;
}

// Written by hand: the page reads it each frame the screen changes, and
// the browser's first download carries every byte of code.
std::string AccessFrameJson(const AccessFrame& frame) {
  std::string out = "{\"nodes\":[";
  // Texts are one line already; a control character left is a space.
  auto text = [&out](const std::string& t) {
    out += '"';
    for (const char c : t) {
      if (c == '"' || c == '\\') out += '\\';
      // Without the cast, where char is signed, bytes of non-ASCII UTF-8 text would be negative,
      // compare below 0x20 and turn into spaces.
      out += static_cast<unsigned char>(c) < 0x20 ? ' ' : c;
    }
    out += '"';
  };
  // Each number is rounded by itself, to the nearest with halves away from zero: 12.5 is written
  // as 13.
  auto number = [&out](float v) { out += std::to_string(std::lround(v)); };
  for (std::size_t i = 0; i < frame.nodes.size(); ++i) {
    const AccessNode& n = frame.nodes[i];
    // The comma goes before every entry but the first, since JSON allows none after the last.
    out += i ? ",{\"id\":" : "{\"id\":";
    out += std::to_string(n.id);
    out += ",\"role\":\"";
    out += RoleName(n.role);
    out += "\",\"name\":";
    text(n.name);
    out += ",\"value\":";
    text(n.value);
    out += ",\"description\":";
    text(n.description);
    out += ",\"pressed\":";
    out += std::to_string(n.pressed);
    out += n.disabled ? ",\"disabled\":true,\"rect\":[" : ",\"disabled\":false,\"rect\":[";
    const float rect[] = {n.x, n.y, n.width, n.height};
    for (std::size_t k = 0; k < std::size(rect); ++k) {
      if (k) out += ',';
      number(rect[k]);
    }
    out += n.focused ? "],\"focused\":true}" : "],\"focused\":false}";
  }
  out += "],\"spoken\":[";
  for (std::size_t i = 0; i < frame.spoken.size(); ++i) {
    if (i) out += ',';
    text(frame.spoken[i]);
  }
  return out + "]}";
}

}  // namespace UI
