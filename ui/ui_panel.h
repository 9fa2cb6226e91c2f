// A panel: the depth that orders its widgets against other panels, the alpha
// it hands to them, and optional clipping to a rectangle that scroll views
// move through the clip offset.
#pragma once

#include <array>
#include <functional>
#include <vector>

#include "engine/component.h"
#include "engine/vector.h"
#include "ui/ui_types.h"

namespace Engine {
class Scene;
}

namespace UI {

enum class UIClipping { None, Clip };

struct UIPanelDef {
  int depth = 0;
  float alpha = 1.f;
  UIClipping clipping = UIClipping::None;
  // The clip region in the panel's local space, before the clip offset.
  Engine::Vector2 clipCenter{};
  Engine::Vector2 clipSize{};
  Engine::Vector2 clipOffset{};
};

class UIPanel : public Engine::Component {
 public:
  explicit UIPanel(UIPanelDef def = {}) : def_(def) {}

  int Depth() const { return def_.depth; }
  void SetDepth(int depth) { def_.depth = depth; }

  float Alpha() const { return def_.alpha; }
  void SetAlpha(float alpha);
  // Own alpha times that of every enclosing panel.
  float FinalAlpha() const;

  UIClipping Clipping() const { return def_.clipping; }
  void SetClipping(UIClipping clipping) { def_.clipping = clipping; }
  bool IsClipped() const { return def_.clipping != UIClipping::None; }

  Engine::Vector2 BaseClipCenter() const { return def_.clipCenter; }
  Engine::Vector2 BaseClipSize() const { return def_.clipSize; }
  void SetBaseClipRegion(Engine::Vector2 center, Engine::Vector2 size);
  Engine::Vector2 ClipOffset() const { return def_.clipOffset; }
  // A change tells the clip-move listener.
  void SetClipOffset(Engine::Vector2 offset);
  // Moves the panel's object, and with it the content, by a local offset
  // while the clip offset moves the other way, so the visible region stays
  // put: how scroll views and springs move content.
  void MoveContent(Engine::Vector3 delta);
  // Centre of the visible region in local space: base centre plus offset.
  Engine::Vector2 FinalClipCenter() const { return def_.clipCenter + def_.clipOffset; }

  // Corners of the visible region: bottom-left, top-left, top-right,
  // bottom-right. An unclipped panel sees the whole design area.
  std::array<Engine::Vector3, 4> LocalCorners() const;
  std::array<Engine::Vector3, 4> WorldCorners() const;

  // Whether a world point lies inside this panel's clip region and those
  // of the clipped panels around it.
  bool IsVisible(Engine::Vector3 world) const;

  // The local offset that keeps content with local bounds [min, max] in the
  // visible region: content larger than the region must cover it; content
  // that fits is aligned to the region's top-left.
  Engine::Vector2 CalculateConstrainOffset(Engine::Vector2 min, Engine::Vector2 max) const;

  // One listener; setting replaces it.
  void SetOnClipMove(std::function<void(UIPanel&)> listener) { onClipMove_ = std::move(listener); }
  bool HasClipMoveListener() const { return static_cast<bool>(onClipMove_); }

  // The nearest panel on an enclosing object, or null.
  UIPanel* ParentPanel() const;

  // Active and enabled panels of the scene, back to front: by depth, equal
  // depths in tree order.
  static std::vector<UIPanel*> ActivePanels(const Engine::Scene& scene);
  // The same for the running scene (empty without one).
  static std::vector<UIPanel*> ActivePanels();

 private:
  UIPanelDef def_;
  std::function<void(UIPanel&)> onClipMove_;
};

}  // namespace UI
