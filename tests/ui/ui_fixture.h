// Test helper: a headless scene with a UI root and camera, builders for
// panels and touchable widgets, and touches given in design units.
#pragma once

#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/headless_runner.h"
#include "engine/scene.h"
#include "ui/box_collider.h"
#include "ui/ui_camera.h"
#include "ui/ui_event_receiver.h"
#include "ui/ui_panel.h"
#include "ui/ui_root.h"
#include "ui/ui_sprite.h"

namespace UITest {

using Engine::SceneObject;
using Engine::Vector2;
using Engine::Vector3;

// Writes every event it hears as one line, with the touch id.
class Recorder : public Engine::Component, public UI::UIEventReceiver {
 public:
  std::vector<std::string> events;
  Vector3 pressHit{};
  Vector2 pressScreen{};
  // Holds the delta of each OnDrag call, while events keeps one line for a run of them.
  std::vector<Vector2> dragDeltas;
  // Always means leave the touch alone. A different value is written to the touch on each drag,
  // which lets a test change its setting in the middle of a gesture.
  UI::ClickNotification onDragSwitch = UI::ClickNotification::Always;

  void OnPress(const UI::UIEvent& e, bool pressed) override {
    Seen(e);
    events.push_back((pressed ? "press " : "release ") + std::to_string(e.touchId));
    if (pressed) {
      pressHit = e.point;
      pressScreen = e.screenPosition;
    }
  }
  void OnClick(const UI::UIEvent& e) override {
    Seen(e);
    events.push_back("click " + std::to_string(e.touchId));
  }
  void OnDragStart(const UI::UIEvent& e) override {
    Seen(e);
    events.push_back("dragstart " + std::to_string(e.touchId));
  }
  void OnDrag(const UI::UIEvent& e) override {
    Seen(e);
    if (onDragSwitch != UI::ClickNotification::Always) e.touch->clickNotification = onDragSwitch;
    // rfind at position 0 is a prefix test, and the space in "drag " keeps "dragstart" and
    // "dragend" from matching. Drags in a row become one line, whichever touch they belong to: 0
    // then 1 gives just "drag 0".
    if (events.empty() || events.back().rfind("drag ", 0) != 0) {
      events.push_back("drag " + std::to_string(e.touchId));
    }
    dragDeltas.push_back(e.delta);
  }
  void OnDragEnd(const UI::UIEvent& e) override {
    Seen(e);
    events.push_back("dragend " + std::to_string(e.touchId));
  }

 private:
  // The static views must show the very event being handled.
  static void Seen(const UI::UIEvent& e) {
    EXPECT_EQ(UI::UICamera::CurrentTouchID(), e.touchId);
    EXPECT_EQ(UI::UICamera::CurrentTouch(), e.touch);
    EXPECT_EQ(UI::UICamera::Current(), e.camera);
    EXPECT_EQ(UI::UICamera::LastHitPosition(), e.point);
    EXPECT_EQ(UI::UICamera::LastEventPosition(), e.screenPosition);
  }
};

// Base class of the UI tests. Down, Move and Up only inject a touch; a frame has to run for it to
// be handled, which Gesture does after each step.
class UIFixture : public ::testing::Test {
 protected:
  UIFixture() : runner(scene) {
    SceneObject& root = scene.CreateObject({.name = "UIRoot"});
    root.AddComponent<UI::UIRoot>();
    uiRoot = &root;
    camera = &root.AddChild({.name = "Camera"}).AddComponent<UI::UICamera>();
  }

  UI::UIPanel& Panel(const std::string& name, int depth, SceneObject* parent = nullptr) {
    SceneObject& o = (parent ? *parent : *uiRoot).AddChild({.name = name});
    return o.AddComponent<UI::UIPanel>(UI::UIPanelDef{.depth = depth});
  }

  // A sprite with a collider the size of the sprite, centred at `at`.
  SceneObject& Touchable(SceneObject& parent, const std::string& name, Vector3 at, int width, int height,
                         int depth = 0) {
    SceneObject& o = parent.AddChild({.name = name, .position = at});
    o.AddComponent<UI::UISprite>(UI::UISpriteDef{.widget = {.width = width, .height = height, .depth = depth}});
    // Takes its size from the sprite, which therefore has to be added first.
    o.AddComponent<UI::BoxCollider>().FitToWidget();
    return o;
  }

  // Moves the origin from the middle of a 720 by 1280 screen to its corner, so (10, 10) becomes
  // (370, 650). Nothing is scaled, and after a resize or a camera move touches would land
  // elsewhere.
  static Vector2 Pixel(Vector2 design) { return {design.x + 360.f, design.y + 640.f}; }
  void Down(int id, Vector2 at) { scene.Input().Inject(Engine::InputEvent::TouchDown(id, Pixel(at))); }
  void Move(int id, Vector2 at) { scene.Input().Inject(Engine::InputEvent::TouchMove(id, Pixel(at))); }
  void Up(int id, Vector2 at) { scene.Input().Inject(Engine::InputEvent::TouchUp(id, Pixel(at))); }
  void Frame(int n = 1) { runner.RunFrames(n); }
  // Press, then the moves (one a frame), then release at the last point.
  void Gesture(int id, std::vector<Vector2> points) {
    // Needs at least one point, since front() of an empty vector is undefined. One point is a tap
    // of two frames; n points take n + 1.
    Down(id, points.front());
    Frame();
    for (std::size_t i = 1; i < points.size(); ++i) {
      Move(id, points[i]);
      Frame();
    }
    Up(id, points.back());
    Frame();
  }

  // Declared before runner, which is built on it: the scene is constructed first and outlives the
  // runner.
  Engine::Scene scene;
  Engine::HeadlessRunner runner;
  SceneObject* uiRoot = nullptr;
  UI::UICamera* camera = nullptr;
};

}  // namespace UITest
