// Trigger boxes: they hear colliders of their layer enter, once per entry,
// and touches pass through them to what lies beneath.
#include <string>
#include <vector>

#include "tests/ui/ui_fixture.h"

namespace UITest {
namespace {

// Sits on the trigger's own object and records the name of each collider reported to it, in order.
class Sensor : public Engine::Component, public UI::UITriggerReceiver {
 public:
  std::vector<std::string> entered;
  void OnTriggerEnter(UI::BoxCollider& other) override { entered.push_back(other.Object().Name()); }
};

class TriggerTest : public UIFixture {
 protected:
  TriggerTest() {
    auto& panel = Panel("Board", 0);
    // The trigger spans x from 150 to 250. The car, 100 wide, starts at -50 to 50, well clear of
    // it.
    SceneObject& trigger = panel.Object().AddChild({.name = "Goal", .position = {200.f, 0.f, 0.f}});
    trigger.AddComponent<UI::BoxCollider>(UI::BoxColliderDef{.size = {100.f, 100.f, 0.f}, .isTrigger = true});
    sensor = &trigger.AddComponent<Sensor>();
    car = &Touchable(panel.Object(), "Car", {0.f, 0.f, 0.f}, 100, 100);
    car->AddComponent<Recorder>();
    other = &Touchable(panel.Object(), "Blocker", {-300.f, 0.f, 0.f}, 100, 100);
    // Layer 3 sets the blocker apart from the trigger, which keeps its own layer.
    other->SetLayer(3);
  }
  Sensor* sensor = nullptr;
  SceneObject* car = nullptr;
  SceneObject* other = nullptr;
};

TEST_F(TriggerTest, ACarEnteringIsHeardOncePerEntryAndOtherLayersPassUnheard) {
  Frame();
  EXPECT_TRUE(sensor->entered.empty());
  // The car now spans 100 to 200. Three frames of overlap must still give one entry.
  car->SetLocalPosition({150.f, 0.f, 0.f});  // overlaps now
  Frame(3);
  EXPECT_EQ(sensor->entered, (std::vector<std::string>{"Car"}));
  // The car spans 50 to 150 and shares only the edge at 150. That counts as having left, so the
  // next overlap is a new entry.
  car->SetLocalPosition({100.f, 0.f, 0.f});  // touching edges only: out
  Frame();
  car->SetLocalPosition({180.f, 0.f, 0.f});
  Frame();
  EXPECT_EQ(sensor->entered, (std::vector<std::string>{"Car", "Car"}));
  // The blocker lands right on the trigger, yet the count stays at 2.
  other->SetLocalPosition({200.f, 0.f, 0.f});
  Frame(2);
  EXPECT_EQ(sensor->entered.size(), 2u);
  // Deactivating ends the overlap, so coming back at the same place counts as a third entry.
  car->SetActive(false);
  Frame();
  car->SetActive(true);
  Frame();
  EXPECT_EQ(sensor->entered.size(), 3u);
}

TEST_F(TriggerTest, TouchesPassThroughATriggerToTheWidgetBeneath) {
  // Car and trigger now share a centre, so the tap at 200 falls on both.
  car->SetLocalPosition({200.f, 0.f, 0.f});
  Frame();
  Gesture(0, {{200.f, 0.f}});
  EXPECT_EQ(car->GetComponent<Recorder>()->events, (std::vector<std::string>{"press 0", "release 0", "click 0"}));
  std::vector<UI::UIHit> hits = camera->RaycastAll(Pixel({200.f, 0.f}));
  for (const UI::UIHit& hit : hits) EXPECT_NE(hit.object->Name(), "Goal");
}

}  // namespace
}  // namespace UITest
