// The UI camera: an orthographic view of the design space that turns the
// frame's touches into press, release, click and drag events on the
// front-most box collider under each touch.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "engine/component.h"
#include "engine/input.h"
#include "engine/scene_object.h"
#include "engine/vector.h"
#include "ui/ui_types.h"

namespace UI {

// When a release counts as a click: never, whenever it ends on the pressed
// object, or only if the touch also stayed within the click threshold.
enum class ClickNotification { None, Always, BasedOnDelta };

// What the camera tracks for one touch (or mouse button) from press to
// release. Positions are screen pixels; deltas are design units.
struct UITouch {
  int id = 0;
  Engine::Vector2 pos{};
  Engine::Vector2 lastPos{};
  Engine::Vector2 delta{};
  Engine::Vector2 totalDelta{};  // from the press point
  float farthest = 0.f;          // largest distance from the press point so far
  Engine::ObjectHandle pressed{};
  Engine::ObjectHandle dragged{};
  Engine::ObjectHandle current{};  // under the touch now
  Engine::Vector3 lastHit{};       // world point where it last hit a collider
  ClickNotification clickNotification = ClickNotification::Always;
  bool dragStarted = false;
};

struct UICameraDef {
  // Layers whose colliders receive events (bit n: layer n).
  std::uint32_t eventMask = 0xFFFFFFFFu;
  // Design units. A touch starts dragging once it has moved farther than
  // the drag threshold; the click threshold bounds a BasedOnDelta click.
  float mouseDragThreshold = 4.f;
  float mouseClickThreshold = 10.f;
  float touchDragThreshold = 10.f;
  float touchClickThreshold = 20.f;
};

struct UIHit {
  Engine::SceneObject* object = nullptr;
  Engine::Vector3 point{};  // world space
  int panelDepth = 0;
  int depth = 0;
};

class UICamera : public Engine::Component {
 public:
  explicit UICamera(UICameraDef def = {}) : def_(def) {}
  ~UICamera() override;

  std::uint32_t EventMask() const { return def_.eventMask; }
  void SetEventMask(std::uint32_t mask) { def_.eventMask = mask; }
  bool HandlesLayer(int layer) const;
  float DragThreshold(int touchId) const { return touchId < 0 ? def_.mouseDragThreshold : def_.touchDragThreshold; }
  float ClickThreshold(int touchId) const { return touchId < 0 ? def_.mouseClickThreshold : def_.touchClickThreshold; }

  // The ray through a screen pixel, starting well behind the design plane
  // and looking along +z.
  Ray ScreenPointToRay(Engine::Vector2 pixel) const;
  // The camera's backward direction: its rotation applied to (0, 0, -1).
  Engine::Vector3 BackDirection() const { return {0.f, 0.f, -1.f}; }
  // A movement in design units as the world offset it makes on the design
  // plane (what a ray through the moved point would show).
  Engine::Vector3 DesignToWorldOffset(Engine::Vector2 delta) const;

  // Every collider under the pixel on an active object, front-most first,
  // in the order the draw list paints them: higher panel depth, then the
  // panel later in the tree, then higher widget depth, then later in tree
  // order. Points outside a clipped panel's region hit nothing inside it,
  // and a disabled panel's widgets are never hit.
  std::vector<UIHit> RaycastAll(Engine::Vector2 pixel) const;
  bool Raycast(Engine::Vector2 pixel, UIHit& hit) const;

  // The state of a touch held now, or null.
  const UITouch* GetTouchState(int id) const;
  std::size_t TouchCount() const { return touches_.size(); }

  // The first camera of a scene to become active and enabled (the one that
  // handles its events), or null.
  static UICamera* First(const Engine::Scene& scene);
  // The same for the running scene.
  static UICamera* Main();
  static UICamera* FindCameraForLayer(int layer);
  // The camera sending the event being handled, else Main().
  static UICamera* Current();
  // Views of the event being handled (or the last one handled), for code
  // not handed it: the same record the receivers get, with its touch id
  // (mouse -1, -2, -3; fingers 0, 1, ...), its touch (null between
  // events), the world point it last hit and its screen position.
  static int CurrentTouchID();
  static UITouch* CurrentTouch();
  static Engine::Vector3 LastHitPosition();
  static Engine::Vector2 LastEventPosition();

 protected:
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

 private:
  void Forget();
  void Process(UITouch& state, const Engine::Touch& touch, bool began, bool ended, bool canceled);
  // A wheel turn goes to the scroll view of the front-most hit under it.
  void Wheel(const Engine::ScrollInput& wheel) const;

  UICameraDef def_;
  std::map<int, UITouch> touches_;
};

}  // namespace UI
