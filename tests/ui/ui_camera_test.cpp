// Tests of the UI camera: touches injected through the engine's input reach
// the front-most collider's receivers with their touch ids and positions.
#include "ui/ui_camera.h"

#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ui/ui_fixture.h"
#include "ui/ui_button.h"
#include "ui/ui_draw_list.h"
#include "ui/ui_event_listener.h"

namespace {

using ::testing::ElementsAre;
using UITest::Recorder;
using UITest::UIFixture;
using Engine::Vector2;
using Engine::Vector3;

// Injects touches and mouse buttons into the scene's input, runs frames, and checks which objects
// the camera notifies and in what order. An injected event takes effect in the next Frame, and
// each Recorder logs what reaches it as a name and a touch id. The gesture tests share objects A
// and B, set apart so that a touch can leave one for the other or fall between them. The hit-order
// tests mostly skip the gestures and ask the camera's raycasts directly, and the last tests cover
// the ray and plane arithmetic and the separation of two scenes.
class UICameraTest : public UIFixture {
 protected:
  UICameraTest() {
    panel = &Panel("Panel", 0);
    // A covers x from -150 to -50 and B from 50 to 150, both with y from -50 to 50, so x = 0 lies
    // over neither.
    a = &Touchable(panel->Object(), "A", {-100, 0, 0}, 100, 100);
    b = &Touchable(panel->Object(), "B", {100, 0, 0}, 100, 100);
    recA = &a->AddComponent<Recorder>();
    recB = &b->AddComponent<Recorder>();
  }
  UI::UIPanel* panel;
  Engine::SceneObject* a;
  Engine::SceneObject* b;
  Recorder* recA;
  Recorder* recB;
};

TEST_F(UICameraTest, TapPressesReleasesAndClicksWithTouchIdHitPointAndScreenPosition) {
  Down(0, {-90, 10});
  Frame();
  EXPECT_THAT(recA->events, ElementsAre("press 0"));
  EXPECT_EQ(recA->pressHit, (Vector3{-90, 10, 0}));
  // The design area is 720 by 1280 with its origin in the middle, so -90 becomes 360 - 90 = 270
  // and 10 becomes 640 + 10 = 650.
  EXPECT_EQ(recA->pressScreen, (Vector2{270, 650}));
  Up(0, {-90, 10});
  Frame();
  EXPECT_THAT(recA->events, ElementsAre("press 0", "release 0", "click 0"));
  EXPECT_TRUE(recB->events.empty());
  // A released touch must be forgotten, or its entry would linger after the finger has gone.
  EXPECT_EQ(camera->TouchCount(), 0u);
}

TEST_F(UICameraTest, PressedObjectKeepsItsDragsWhereverTheTouchGoes) {
  Gesture(0, {{-100, 0}, {-95, 0}, {-60, 0}, {0, 0}, {100, 0}});
  // The 5-unit move stays under the touch drag threshold; the release over
  // B is no click of either.
  EXPECT_THAT(recA->events, ElementsAre("press 0", "dragstart 0", "drag 0", "dragend 0", "release 0"));
  EXPECT_TRUE(recB->events.empty());
  // Three deltas stand against a single "drag 0" above: the recorder logs a run of drags once but
  // keeps each delta.
  ASSERT_EQ(recA->dragDeltas.size(), 3u);
  // The first delta runs from -95 to -60, so the 5 units moved before the drag began are not made
  // up for.
  EXPECT_EQ(recA->dragDeltas[0], (Vector2{35, 0}));
  EXPECT_EQ(recA->dragDeltas[2], (Vector2{100, 0}));
}

TEST_F(UICameraTest, ClickFollowsTheTouchsClickNotification) {
  struct Case {
    const char* name;
    UI::ClickNotification mode;
    float moveBy;
    bool clicks;
  };
  const Case cases[] = {
      {"always, dragged away and back", UI::ClickNotification::Always, 40.f, true},
      {"movement-based, within the threshold", UI::ClickNotification::BasedOnDelta, 15.f, true},
      // The touch's click threshold is 20: a move of exactly that still clicks.
      {"movement-based, exactly at the threshold", UI::ClickNotification::BasedOnDelta, 20.f, true},
      {"movement-based, just beyond the threshold", UI::ClickNotification::BasedOnDelta, 20.5f, false},
      {"movement-based, beyond the threshold", UI::ClickNotification::BasedOnDelta, 30.f, false},
      {"none", UI::ClickNotification::None, 15.f, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    recA->events.clear();
    // Each distance in the table is beyond the drag threshold of 10, so a drag begins in every
    // case and the mode alone decides about the click.
    recA->onDragSwitch = c.mode;
    // Out and back: how far the touch went counts, not where it ends.
    Gesture(1, {{-100, 0}, {-100 + c.moveBy, 0}, {-100, 0}});
    // A click comes after the release, so it can only be the last event. The empty check comes
    // first because back() on an empty vector is undefined.
    const bool clicked = !recA->events.empty() && recA->events.back() == "click 1";
    EXPECT_EQ(clicked, c.clicks);
  }
}

// A drag starts only beyond the drag threshold (10 for a touch): a touch
// that moves exactly that far is still a press, not a drag.
TEST_F(UICameraTest, ADragStartsOnlyBeyondTheDragThreshold) {
  // Both distances are exact in float, so the first case really lands on the threshold and not a
  // rounding error beside it.
  const struct {
    float moveBy;
    bool drags;
  } cases[] = {{10.f, false}, {10.5f, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.moveBy);
    recA->events.clear();
    Gesture(1, {{-100, 0}, {-100 + c.moveBy, 0}});
    const bool dragged = std::find(recA->events.begin(), recA->events.end(), "dragstart 1") != recA->events.end();
    EXPECT_EQ(dragged, c.drags);
  }
}

TEST_F(UICameraTest, TwoTouchesAreTrackedApart) {
  // Both touches go down in the same frame, and touch 1 lifts while touch 0 is still dragging, so
  // state shared between them would show up in the wrong recorder.
  Down(0, {-100, 0});
  Down(1, {100, 0});
  Frame();
  Move(0, {-100, 50});
  Move(1, {100, -60});
  Frame();
  Up(1, {100, -60});
  Frame();
  EXPECT_EQ(camera->TouchCount(), 1u);
  Move(0, {-100, 80});
  Frame();
  Up(0, {-100, 80});
  Frame();
  // No click follows: touch 0 ends at y = 80 and touch 1 at y = -60, both outside their objects'
  // 50-unit half height.
  EXPECT_THAT(recA->events, ElementsAre("press 0", "dragstart 0", "drag 0", "dragend 0", "release 0"));
  EXPECT_THAT(recB->events, ElementsAre("press 1", "dragstart 1", "drag 1", "dragend 1", "release 1"));
  // Each delta is the step since the previous frame, 0 to 50 and then 50 to 80, not the distance
  // from the press.
  EXPECT_EQ(recA->dragDeltas, (std::vector<Vector2>{{0, 50}, {0, 30}}));
  EXPECT_EQ(recB->dragDeltas, (std::vector<Vector2>{{0, -60}}));
}

TEST_F(UICameraTest, RightMouseButtonReachesListenersButClicksNoButton) {
  auto& button = a->AddComponent<UI::UIButton>();
  int clicks = 0;
  button.onClick.Set([&] { ++clicks; });
  auto& listener = UI::UIEventListener::Get(*a);
  std::vector<int> pressIds;
  listener.onPress = [&](Engine::SceneObject&, bool pressed) {
    // The callback is given only the object and the pressed flag, so the touch id has to be read
    // from the camera while the event is being dispatched.
    if (pressed) pressIds.push_back(UI::UICamera::CurrentTouchID());
  };
  Gesture(Engine::kRightMouse, {{-100, 0}});
  Gesture(Engine::kLeftMouse, {{-100, 0}});
  // Mouse buttons travel the same path as touches under negative ids, -1 for left and -2 for
  // right. The recorder and the listener see both; only the left one counts as a button click.
  EXPECT_THAT(recA->events, ElementsAre("press -2", "release -2", "click -2", "press -1", "release -1", "click -1"));
  EXPECT_THAT(pressIds, ElementsAre(-2, -1));
  EXPECT_EQ(clicks, 1);
}

TEST_F(UICameraTest, CanceledTouchReleasesWithoutClick) {
  Down(0, {-100, 0});
  Frame();
  // The cancel carries no position. The release still has to arrive so that a receiver can drop
  // its pressed state, but no click may follow although the touch never left A.
  scene.Input().Inject(Engine::InputEvent::TouchCancel(0));
  Frame();
  EXPECT_THAT(recA->events, ElementsAre("press 0", "release 0"));
}

TEST_F(UICameraTest, PressOnEmptySpaceReachesNobodyAndReleaseOverAnObjectIsNoClick) {
  // A click needs its press and release on the same object; here the press at y = 300 hits
  // nothing, so the release over A has no partner.
  Gesture(0, {{0, 300}, {-100, 0}});
  EXPECT_TRUE(recA->events.empty());
}

TEST_F(UICameraTest, ScreenPixelsMapOntoTheDesignAreaScaledToFit) {
  // Twice the design size: every pixel is half a unit.
  scene.Input().Inject(Engine::InputEvent::Resize(1440, 2560));
  Frame();
  // The offset from the window's middle (720, 1280) is (-180, 20) pixels; halved, it gives the
  // design point (-90, 10).
  scene.Input().Inject(Engine::InputEvent::TouchDown(0, {720 - 180, 1280 + 20}));
  Frame();
  EXPECT_THAT(recA->events, ElementsAre("press 0"));
  EXPECT_EQ(recA->pressHit, (Vector3{-90, 10, 0}));
  // A wide window letterboxes: the height decides the scale.
  EXPECT_EQ(UI::UIRoot().ScreenToDesign({600, 640}, 1000, 1280), (Vector2{100, 0}));
}

class HitOrderTest : public UIFixture {};

TEST_F(HitOrderTest, FrontMostFirstByPanelDepthThenWidgetDepthThenTreeOrder) {
  auto& back = Panel("Back", 0);
  auto& front = Panel("Front", 5);
  // The last argument is the widget depth. It only orders widgets within one panel, so BackHigh's
  // 100 still loses to FrontLow's 1, because panel depth 5 beats 0.
  Touchable(back.Object(), "BackHigh", {}, 200, 200, 100);
  Touchable(front.Object(), "FrontLow", {}, 200, 200, 1);
  Touchable(front.Object(), "FrontHigh", {}, 200, 200, 3);
  Touchable(front.Object(), "FrontHighLater", {}, 200, 200, 3);
  Touchable(back.Object(), "Elsewhere", {0, 400, 0}, 50, 50, 9);
  Touchable(back.Object(), "Hidden", {}, 200, 200, 50).SetActive(false);
  // The point lies inside all the 200-unit squares but misses Elsewhere, which spans y from 375 to
  // 425. Hidden is left out for being inactive, and of the two at depth 3 the later in the tree
  // comes first.
  auto hits = camera->RaycastAll(UIFixture::Pixel({10, 10}));
  std::vector<std::string> names;
  for (const auto& h : hits) names.push_back(h.object->Name());
  EXPECT_THAT(names, ElementsAre("FrontHighLater", "FrontHigh", "FrontLow", "BackHigh"));
}

TEST_F(HitOrderTest, EqualPanelDepthsHitInDrawOrderAndADisabledPanelTakesNoHits) {
  // A popup added after the page at the same panel depth is drawn over the
  // page's button however high that button's widget depth is.
  auto& page = Panel("Page", 0);
  auto& popup = Panel("Popup", 0);
  Touchable(page.Object(), "PageButton", {}, 200, 100, 9);
  Touchable(popup.Object(), "PopupCard", {}, 400, 400, 0);
  UI::UIDrawList list;
  list.Build(scene);
  ASSERT_FALSE(list.Items().empty());
  EXPECT_EQ(list.Items().back().object->Name(), "PopupCard");  // drawn last: on top
  std::vector<std::string> names;
  for (const auto& h : camera->RaycastAll(Pixel({0, 0}))) names.push_back(h.object->Name());
  // The hit order is the draw order reversed: what is painted last is touched first.
  EXPECT_THAT(names, ElementsAre("PopupCard", "PageButton"));

  popup.SetEnabled(false);  // not drawn, so not hit either
  // The list holds what its last Build collected, so it is built again after the panel is switched
  // off.
  list.Build(scene);
  ASSERT_EQ(list.Items().size(), 1u);
  EXPECT_EQ(list.Items().front().object->Name(), "PageButton");
  names.clear();
  for (const auto& h : camera->RaycastAll(Pixel({0, 0}))) names.push_back(h.object->Name());
  EXPECT_THAT(names, ElementsAre("PageButton"));
}

TEST_F(HitOrderTest, ClippedPanelHidesItsCollidersOutsideTheClipRegion) {
  auto& list = Panel("List", 1);
  list.SetClipping(UI::UIClipping::Clip);
  // The region spans y from -100 to 100: Inside covers 0 to 100 and fits, while ScrolledOut covers
  // 200 to 300 and lies wholly beyond it.
  list.SetBaseClipRegion({0, 0}, {200, 200});
  Touchable(list.Object(), "Inside", {0, 50, 0}, 100, 100);
  Touchable(list.Object(), "ScrolledOut", {0, 250, 0}, 100, 100);
  UI::UIHit hit;
  EXPECT_TRUE(camera->Raycast(Pixel({0, 60}), hit));
  EXPECT_EQ(hit.object->Name(), "Inside");
  // The point is in the middle of ScrolledOut's collider, so only the clip region can turn it
  // away.
  EXPECT_FALSE(camera->Raycast(Pixel({0, 250}), hit));
}

TEST_F(HitOrderTest, CamerasEventMaskSelectsLayers) {
  auto& p = Panel("P", 0);
  auto& o = Touchable(p.Object(), "OnLayer3", {}, 100, 100);
  o.SetLayer(3);
  UI::UIHit hit;
  EXPECT_TRUE(camera->Raycast(Pixel({0, 0}), hit));
  // The mask has one bit for each layer; this one clears bit 3 and leaves the others set. The
  // raycast before it shows that the object was hit until then.
  camera->SetEventMask(~(1u << 3));
  EXPECT_FALSE(camera->Raycast(Pixel({0, 0}), hit));
}

TEST_F(HitOrderTest, BlockingLayerSwallowsEveryTouchWhileActive) {
  auto& game = Panel("Game", 0);
  auto& block = Touchable(game.Object(), "Block", {}, 110, 220);
  auto& rec = block.AddComponent<Recorder>();
  auto& top = Panel("Blocker", 10);
  auto& blocker = Touchable(top.Object(), "Blocker", {}, 720, 1280);
  blocker.SetActive(false);
  EXPECT_EQ(blocker.GetComponent<UI::BoxCollider>()->Size(), (Vector3{720, 1280, 0}));

  Gesture(0, {{0, 0}});
  // Press, release and click.
  EXPECT_EQ(rec.events.size(), 3u);
  rec.events.clear();
  blocker.SetActive(true);
  // Both points lie within Block, which reaches 55 units sideways and 110 up and down, so without
  // the blocker it would receive this gesture, and the left mouse press (id -1) after it.
  Gesture(0, {{0, 0}, {0, 100}});
  Gesture(-1, {{50, 50}});
  EXPECT_TRUE(rec.events.empty());
  blocker.SetActive(false);
  Gesture(0, {{0, 0}});
  EXPECT_EQ(rec.events.size(), 3u);
}

TEST(PlaneRayTest, RayMeetsPlaneFacingIt) {
  const UI::Plane plane({0, 0, -1}, {5, 5, 10});
  const UI::Ray toward{{1, 2, -100}, {0, 0, 1}};
  float d = 0;
  ASSERT_TRUE(plane.Raycast(toward, d));
  // The ray starts at z = -100 and the plane lies at z = 10, so the distance is 110. The plane
  // point's x and y of 5 play no part, as the normal runs along z.
  EXPECT_FLOAT_EQ(d, 110.f);
  EXPECT_EQ(toward.GetPoint(d), (Vector3{1, 2, 10}));
  const UI::Ray away{{1, 2, 100}, {0, 0, 1}};
  // The plane is 90 units behind this ray's start, and a negative distance is no hit.
  EXPECT_FALSE(plane.Raycast(away, d));
  const UI::Ray parallel{{0, 0, 0}, {1, 0, 0}};
  EXPECT_FALSE(plane.Raycast(parallel, d));
}

TEST_F(UIFixture, CameraRayLooksAlongZThroughTheDesignPoint) {
  const UI::Ray ray = camera->ScreenPointToRay(Pixel({30, -40}));
  EXPECT_EQ(ray.direction, (Vector3{0, 0, 1}));
  const UI::Plane plane(camera->BackDirection(), {0, 0, 0});
  float d = 0;
  // Meeting the z = 0 plane must give back the design point, whatever depth the ray starts from.
  ASSERT_TRUE(plane.Raycast(ray, d));
  EXPECT_EQ(ray.GetPoint(d), (Vector3{30, -40, 0}));
}

}  // namespace

namespace {

// A second scene beside the game (an offscreen render) keeps its own
// colliders, cameras and current event: neither scene sees or steals the
// other's touches, and inside each frame the static views show that frame's
// scene.
TEST_F(UICameraTest, SecondSceneNeitherSeesNorStealsTheFirstScenesEvents) {
  Engine::Scene other;
  // Declared after the scene it refers to, so it is destroyed before that scene.
  Engine::HeadlessRunner otherRunner(other);
  Engine::SceneObject& otherRoot = other.CreateObject({.name = "UIRoot"});
  otherRoot.AddComponent<UI::UIRoot>();
  UI::UICamera& otherCamera = otherRoot.AddChild({.name = "Camera"}).AddComponent<UI::UICamera>();
  // The twin lies exactly where A does, so a touch leaking between the scenes would hit it and be
  // recorded.
  Engine::SceneObject& twin = otherRoot.AddChild({.name = "Twin", .position = {-100, 0, 0}});
  twin.AddComponent<UI::UISprite>(UI::UISpriteDef{.widget = {.width = 100, .height = 100}});
  // The sprite goes on before the collider, which takes its size from the widget.
  twin.AddComponent<UI::BoxCollider>().FitToWidget();
  Recorder& twinRecorder = twin.AddComponent<Recorder>();

  EXPECT_EQ(UI::UICamera::First(scene), camera);
  EXPECT_EQ(UI::UICamera::First(other), &otherCamera);
  EXPECT_EQ(UI::BoxCollider::Live(other).size(), 1u);
  for (const UI::BoxCollider* c : UI::BoxCollider::Live(scene)) EXPECT_EQ(&c->GetScene(), &scene);

  // The other scene was made last, yet the game's frames dispatch the
  // game's touches with the game's event record.
  Gesture(3, {{-100, 0}});
  // The other scene runs its frame after the gesture, so a touch left over from the game would
  // surface here.
  otherRunner.RunFrames(1);
  EXPECT_THAT(recA->events, ElementsAre("press 3", "release 3", "click 3"));
  EXPECT_TRUE(twinRecorder.events.empty());

  // Now the other way round: touch 5 goes to the second scene alone, and the game's frame
  // afterwards must add nothing to A's record. It is never lifted, so the twin sees just the
  // press.
  other.Input().Inject(Engine::InputEvent::TouchDown(5, Pixel({-100, 0})));
  otherRunner.RunFrames(1);
  Frame();
  EXPECT_THAT(twinRecorder.events, ElementsAre("press 5"));
  EXPECT_THAT(recA->events, ElementsAre("press 3", "release 3", "click 3"));
}

}  // namespace
