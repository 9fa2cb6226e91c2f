// Paths, rectangles and the JSON dump of the scene for scripted play.
#include "app/scene_dump.h"

#include <cxxabi.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <typeinfo>

#include "engine/design_size.h"
#include "engine/scene.h"
#include "ui/box_collider.h"
#include "ui/ui_camera.h"
#include "ui/ui_focus.h"
#include "ui/ui_label.h"
#include "ui/ui_panel.h"
#include "ui/ui_root.h"
#include "ui/ui_sprite.h"
#include "ui/ui_widget.h"

namespace App {

namespace {

using Engine::SceneObject;
using Engine::Vector2;
using Engine::Vector3;

// The size all conversions here share. A scene without a UIRoot falls back to the engine's
// constants, so rectangles can still be computed for it.
Vector2 DesignSize(const Engine::Scene& scene) {
  const UI::UIRoot* root = UI::UIRoot::Find(scene);
  return root ? Vector2{static_cast<float>(root->DesignWidth()), static_cast<float>(root->DesignHeight())}
              : Vector2{static_cast<float>(Engine::kDesignWidth), static_cast<float>(Engine::kDesignHeight)};
}

// World space to the camera's design plane (origin at the centre, y up):
// the inverse of what the camera does with a touch.
Vector2 WorldToCentred(const Engine::Scene& scene, Vector3 world) {
  // Without a camera the world position is taken as already being in the design plane. The depth
  // is dropped either way.
  const UI::UICamera* camera = UI::UICamera::First(scene);
  const Vector3 local = camera ? camera->Object().InverseTransformPoint(world) : world;
  return {local.x, local.y};
}

// Moves the origin to the top left and turns y downwards. In a 720 by 1280 design the centre (0,
// 0) becomes (360, 640) and (-360, 640) becomes (0, 0).
Vector2 CentredToTopLeft(const Engine::Scene& scene, Vector2 centred) {
  const Vector2 size = DesignSize(scene);
  return {centred.x + size.x * 0.5f, size.y * 0.5f - centred.y};
}

// The upright box around four world corners, in top-left design units. A rotated object gets the
// box that encloses it, and the order of the corners does not matter.
DesignRect Bounds(const Engine::Scene& scene, const std::array<Vector3, 4>& corners) {
  float x0 = 0.f, y0 = 0.f, x1 = 0.f, y1 = 0.f;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const Vector2 p = CentredToTopLeft(scene, WorldToCentred(scene, corners[i]));
    // The first corner seeds both ends of the range; starting from zero would stretch every box to
    // the design's top-left corner.
    if (i == 0) {
      x0 = x1 = p.x;
      y0 = y1 = p.y;
    } else {
      x0 = std::min(x0, p.x);
      x1 = std::max(x1, p.x);
      y0 = std::min(y0, p.y);
      y1 = std::max(y1, p.y);
    }
  }
  return {x0, y0, x1 - x0, y1 - y0};
}

// The collider's centre and size are local, so the corners are worked out first and then
// transformed, which brings in the object's scale and rotation. The collider's thickness is
// ignored.
std::array<Vector3, 4> ColliderCorners(const UI::BoxCollider& collider) {
  const SceneObject& object = collider.Object();
  const Vector3 c = collider.Center();
  const Vector3 h = collider.Size() * 0.5f;
  return {object.TransformPoint({c.x - h.x, c.y - h.y, c.z}), object.TransformPoint({c.x - h.x, c.y + h.y, c.z}),
          object.TransformPoint({c.x + h.x, c.y + h.y, c.z}), object.TransformPoint({c.x + h.x, c.y - h.y, c.z})};
}

// Depth first, parent before children. An empty parentPath marks a top object, whose path then has
// no leading slash. The children are iterated live, so visit must not add or remove any.
void Walk(const SceneObject& object, const std::string& parentPath, const std::function<void(const SceneObject&, const std::string&)>& visit) {
  const std::string path = parentPath.empty() ? object.Name() : parentPath + "/" + object.Name();
  visit(object, path);
  for (const SceneObject* child : object.Children()) Walk(*child, path, visit);
}

void WalkScene(const Engine::Scene& scene, const std::function<void(const SceneObject&, const std::string&)>& visit) {
  for (const SceneObject* top : scene.RootObjects()) Walk(*top, "", visit);
}

// Two decimals are plenty for design units and keep a dump readable.
double Tidy(float value) { return std::round(static_cast<double>(value) * 100.0) / 100.0; }

}  // namespace

std::string ObjectPath(const SceneObject& object) {
  std::string path = object.Name();
  for (const SceneObject* up = object.Parent(); up != nullptr; up = up->Parent()) path = up->Name() + "/" + path;
  return path;
}

// Returns each match in walk order, inactive objects included, since names need not be unique. An
// empty tail finds nothing.
std::vector<SceneObject*> FindByPathTail(const Engine::Scene& scene, std::string_view tail) {
  std::vector<SceneObject*> found;
  if (tail.empty()) return found;
  WalkScene(scene, [&](const SceneObject& object, const std::string& path) {
    if (object.IsDestroying()) return;
    const bool whole = path == tail;
    // The tail must begin at a path step. For "Root/Panel/okBtn" the tail "okBtn" has a slash
    // before it and matches, while "Btn" has a k before it and does not. The size test comes first
    // because the subtractions would wrap around on a shorter path.
    const bool ends = path.size() > tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0 &&
                      path[path.size() - tail.size() - 1] == '/';
    if (whole || ends) found.push_back(const_cast<SceneObject*>(&object));
  });
  return found;
}

// A widget's corners win over a collider's. An object with neither is a point: its position, with
// width and height 0.
DesignRect ObjectRect(const Engine::Scene& scene, const SceneObject& object) {
  if (const auto* widget = object.GetComponent<UI::UIWidget>()) return Bounds(scene, widget->WorldCorners());
  if (const auto* collider = object.GetComponent<UI::BoxCollider>()) return Bounds(scene, ColliderCorners(*collider));
  const Vector2 p = CentredToTopLeft(scene, WorldToCentred(scene, object.Position()));
  return {p.x, p.y, 0.f, 0.f};
}

// Asks for the collider first, the reverse of ObjectRect, because a touch lands on the collider
// and its centre may differ from the widget's.
Vector2 TouchPoint(const Engine::Scene& scene, const SceneObject& object) {
  if (const auto* collider = object.GetComponent<UI::BoxCollider>()) {
    return Bounds(scene, ColliderCorners(*collider)).Center();
  }
  return ObjectRect(scene, object).Center();
}

// The edges count as inside, so both (0, 0) and the full design size pass.
bool InDesignArea(const Engine::Scene& scene, Vector2 design) {
  const Vector2 size = DesignSize(scene);
  return design.x >= 0.f && design.y >= 0.f && design.x <= size.x && design.y <= size.y;
}

// Undoes CentredToTopLeft before handing over to UIRoot, which works from the centre with y up.
// PixelToDesign is the way back.
Vector2 DesignToPixel(const Engine::Scene& scene, Vector2 design) {
  const Vector2 size = DesignSize(scene);
  return UI::UIRoot::DesignToScreen(scene, {design.x - size.x * 0.5f, size.y * 0.5f - design.y});
}

Vector2 PixelToDesign(const Engine::Scene& scene, Vector2 pixel) {
  return CentredToTopLeft(scene, UI::UIRoot::ScreenToDesign(scene, pixel));
}

std::string ComponentTypeName(const Engine::Component& component) {
  // The typeid of a reference to a polymorphic object gives its actual class, not Component.
  const char* mangled = typeid(component).name();
  int status = 0;
  // __cxa_demangle allocates with malloc, hence free as the deleter. If it fails, the mangled name
  // is used instead.
  std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : mangled;
  // Only the namespaces in front of the class name itself, not those
  // inside template arguments.
  const std::size_t open = name.find('<');
  // Searching backwards from the first < turns "A::Box<B::Item>" into "Box<B::Item>"; searching
  // from the end would cut inside the brackets.
  const std::size_t cut = name.rfind("::", open == std::string::npos ? std::string::npos : open);
  return cut == std::string::npos ? name : name.substr(cut + 2);
}

// Writes the scene as a flat list in walk order, where the hierarchy survives only in each entry's
// path. Several keys appear only when they apply, so a reader must allow for missing ones.
nlohmann::json DumpScene(const Engine::Scene& scene, const GameStateProvider* game) {
  nlohmann::json out;
  out["frame"] = scene.Clock().FrameCount();
  out["time"] = std::round(scene.Clock().Now() * 10000.0) / 10000.0;
  // A missing provider and a provider without a snapshot look the same in the dump: game is null.
  const std::optional<GameSnapshot> snapshot = game ? game->Snapshot() : std::nullopt;
  if (snapshot) {
    const GameSnapshot& s = *snapshot;
    out["game"] = {{"gameState", s.gameState},
                   {"selectedLevel", s.selectedLevel},
                   {"selectedMapIndex", s.selectedMapIndex},
                   {"moveCnt", s.moveCnt}};
  } else {
    out["game"] = nullptr;
  }
  // The keyboard's focus, whether or not its ring shows yet.
  const UI::UIFocus* focus = UI::UIFocus::Of(scene);
  const UI::UIFocusable* focused = focus ? focus->Focused() : nullptr;
  nlohmann::json objects = nlohmann::json::array();
  WalkScene(scene, [&](const SceneObject& object, const std::string& path) {
    // Skips only this object's entry; the walk still goes on to its children.
    if (object.IsDestroying()) return;
    nlohmann::json entry;
    entry["path"] = path;
    entry["active"] = object.ActiveInHierarchy();
    // Written only for the focused object, never as false.
    if (focused && &focused->Object() == &object) entry["focused"] = true;
    const DesignRect r = ObjectRect(scene, object);
    entry["rect"] = {Tidy(r.x), Tidy(r.y), Tidy(r.width), Tidy(r.height)};
    if (const auto* label = object.GetComponent<UI::UILabel>()) {
      entry["label"] = label->Text();
      // How the text fits its box: the size it is drawn at, its widest
      // line and its lines' height, the box; "fits" false is an overflow.
      const UI::UILabel::Fit fit = label->Fitted();
      entry["text"] = {{"size", fit.fontSize},
                       {"lines", fit.lines.size()},
                       {"width", Tidy(fit.width)},
                       {"height", Tidy(fit.height)},
                       {"box", {label->Width(), label->Height()}},
                       {"fits", fit.fits}};
    }
    if (const auto* sprite = object.GetComponent<UI::UISprite>()) entry["sprite"] = sprite->Image();
    // A widget takes precedence over a panel for alpha. Only widgets have a color, and an object
    // that is neither gets a null alpha.
    if (const auto* widget = object.GetComponent<UI::UIWidget>()) {
      entry["alpha"] = Tidy(widget->FinalAlpha());
      // The tint tells lit stars from unlit ones, which share an image.
      const UI::UIColor c = widget->Color();
      entry["color"] = {Tidy(c.r), Tidy(c.g), Tidy(c.b), Tidy(c.a)};
    } else if (const auto* panel = object.GetComponent<UI::UIPanel>()) {
      entry["alpha"] = Tidy(panel->FinalAlpha());
    } else {
      entry["alpha"] = nullptr;
    }
    nlohmann::json components = nlohmann::json::array();
    for (const auto& component : object.Components()) components.push_back(ComponentTypeName(*component));
    entry["components"] = std::move(components);
    objects.push_back(std::move(entry));
  });
  out["objects"] = std::move(objects);
  return out;
}

}  // namespace App
