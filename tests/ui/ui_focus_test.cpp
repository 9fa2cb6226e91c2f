// Tests of the keyboard focus: which controls it can reach, Tab order, the
// arrows, the first key that only shows the ring, presses, shortcuts, a
// control's own keys, and where the focus goes when a popup comes and goes.
#include "ui/ui_focus.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ui/ui_fixture.h"
#include "ui/ui_sliced_sprite.h"

namespace {

using ::testing::ElementsAre;
using Engine::Key;
using Engine::SceneObject;
using UITest::Recorder;
using UITest::UIFixture;

class UIFocusTest : public UIFixture {
 protected:
  UIFocusTest() {
    focus = &uiRoot->AddChild({.name = "Focus"}).AddComponent<UI::UIFocus>();
    screen = &Panel("Screen", 0);
    // A row of three above a row of one; Tab reads them as a page.
    a = &Control(screen->Object(), "A", {-200, 200, 0});
    b = &Control(screen->Object(), "B", {0, 200, 0});
    c = &Control(screen->Object(), "C", {200, 200, 0});
    d = &Control(screen->Object(), "D", {0, -200, 0}, {.shortcuts = {Key::R}});
  }
  SceneObject& Control(SceneObject& parent, const std::string& name, Engine::Vector3 at, UI::UIFocusableDef def = {}) {
    SceneObject& o = Touchable(parent, name, at, 100, 100);
    o.AddComponent<UI::UIFocusable>(std::move(def));
    o.AddComponent<Recorder>();
    return o;
  }
  static std::vector<std::string>& Heard(SceneObject* o) { return o->GetComponent<Recorder>()->events; }
  void Keys(std::initializer_list<Key> keys) {
    for (Key k : keys) {
      scene.Input().Inject(Engine::InputEvent::KeyDown(k));
      Frame();
    }
  }
  // The ring is the scene's one nine-sliced sprite.
  const SceneObject* Ring() const { return &uiRoot->GetComponentInChildren<UI::UISlicedSprite>(true)->Object(); }
  std::string Focused() const {
    const UI::UIFocusable* f = focus->Focused();
    return f ? f->Object().Name() : "(none)";
  }

  UI::UIFocus* focus;
  UI::UIPanel* screen;
  SceneObject* a;
  SceneObject* b;
  SceneObject* c;
  SceneObject* d;
};

TEST_F(UIFocusTest, TheFirstKeyShowsTheRingThenTabAndShiftTabWalkThePageInReadingOrder) {
  Frame();
  EXPECT_FALSE(focus->RingShown());
  Keys({Key::Tab});
  // Shown on the first control, nothing pressed or moved.
  EXPECT_TRUE(focus->RingShown());
  EXPECT_EQ(Focused(), "A");
  const SceneObject* ring = Ring();
  ASSERT_NE(ring, nullptr);
  EXPECT_TRUE(ring->ActiveSelf());
  EXPECT_EQ(ring->Position(), a->Position());
  const std::vector<std::pair<Key, const char*>> walk = {
      {Key::Tab, "B"}, {Key::Tab, "C"}, {Key::Tab, "D"}, {Key::Tab, "A"}, {Key::BackTab, "D"}, {Key::BackTab, "C"}};
  for (const auto& [key, name] : walk) {
    Keys({key});
    EXPECT_EQ(Focused(), name);
  }
  EXPECT_EQ(ring->Position(), c->Position());
  // A touch hides the ring; the focus stays.
  Gesture(0, {{600, 600}});
  EXPECT_FALSE(focus->RingShown());
  EXPECT_FALSE(ring->ActiveSelf());
  EXPECT_EQ(Focused(), "C");
  for (SceneObject* o : {a, b, c, d}) EXPECT_TRUE(Heard(o).empty()) << o->Name();
}

TEST_F(UIFocusTest, ArrowsGoToTheNearestControlThatWay) {
  Keys({Key::Tab});
  const std::vector<std::pair<Key, const char*>> moves = {{Key::Right, "B"}, {Key::Right, "C"}, {Key::Right, "C"},
                                                          {Key::Down, "D"},  {Key::Up, "B"},    {Key::Left, "A"},
                                                          {Key::Left, "A"},  {Key::Down, "D"}};
  for (const auto& [key, name] : moves) {
    Keys({key});
    EXPECT_EQ(Focused(), name);
  }
}

TEST_F(UIFocusTest, ReturnAndSpacePressTheFocusedControlAsATapWouldAndShortcutsPressFromAnywhere) {
  Keys({Key::Return});  // only shows the ring
  EXPECT_TRUE(Heard(a).empty());
  Keys({Key::Return, Key::Tab, Key::Space});
  EXPECT_THAT(Heard(a), ElementsAre("press -1", "release -1", "click -1"));
  EXPECT_THAT(Heard(b), ElementsAre("press -1", "release -1", "click -1"));
  Keys({Key::R});
  EXPECT_THAT(Heard(d), ElementsAre("press -1", "release -1", "click -1"));
  EXPECT_EQ(Focused(), "B");
  // Keys nobody takes, and the back key, press nothing.
  Keys({Key::H, Key::Escape, Key::Back});
  for (SceneObject* o : {a, b, d}) EXPECT_EQ(Heard(o).size(), 3u) << o->Name();
  EXPECT_TRUE(Heard(c).empty());
}

TEST_F(UIFocusTest, AControlsOwnKeysComeFirst) {
  std::vector<Key> taken;
  a->GetComponent<UI::UIFocusable>()->onKey = [&taken](Key key) {
    if (key != Key::Left && key != Key::Right) return false;
    taken.push_back(key);
    return true;
  };
  Keys({Key::Tab, Key::Right, Key::Left, Key::Down});
  EXPECT_THAT(taken, ElementsAre(Key::Right, Key::Left));
  // What it does not take moves the focus.
  EXPECT_EQ(Focused(), "D");
}

TEST_F(UIFocusTest, APopupInFrontTakesTheFocusAndGivesItBackWhenItCloses) {
  Keys({Key::Tab, Key::Tab});
  EXPECT_EQ(Focused(), "B");
  UI::UIPanel& popup = Panel("Popup", 10);
  // A dim over the whole screen, a button on it that the focus prefers.
  Touchable(popup.Object(), "Dim", {0, 0, 0}, 2000, 2000);
  SceneObject& cancel = Control(popup.Object(), "Cancel", {-150, 0, 0});
  SceneObject& ok = Control(popup.Object(), "Ok", {150, 0, 0}, {.preferred = true});
  Frame();
  EXPECT_EQ(Focused(), "Ok");
  auto reachable = focus->Reachable();
  ASSERT_EQ(reachable.size(), 2u);
  EXPECT_EQ(reachable[0]->Object().Name(), "Cancel");
  // Tab stays in the popup; a shortcut behind the dim cannot be reached.
  Keys({Key::Tab, Key::Tab, Key::R});
  EXPECT_EQ(Focused(), "Ok");
  EXPECT_TRUE(Heard(d).empty());
  EXPECT_TRUE(Heard(&cancel).empty());
  EXPECT_TRUE(Heard(&ok).empty());
  popup.Object().SetActive(false);
  Frame();
  EXPECT_EQ(Focused(), "B");
}

TEST_F(UIFocusTest, AControlThatCannotBeReachedKeepsTheFocusUntilAnotherCan) {
  Keys({Key::Tab});
  EXPECT_EQ(Focused(), "A");
  // A control off the screen, a disabled one and one under a blocker are
  // not reachable; with nothing reachable the focus stays put.
  c->SetLocalPosition({2000, 200, 0});
  b->GetComponent<UI::UIFocusable>()->SetEnabled(false);
  Frame();
  auto reachable = focus->Reachable();
  ASSERT_EQ(reachable.size(), 2u);
  EXPECT_EQ(reachable[0], a->GetComponent<UI::UIFocusable>());
  EXPECT_EQ(reachable[1], d->GetComponent<UI::UIFocusable>());
  UI::UIPanel& blocker = Panel("Blocker", 5);
  Touchable(blocker.Object(), "Layer", {0, 0, 0}, 2000, 2000);
  Frame();
  EXPECT_TRUE(focus->Reachable().empty());
  EXPECT_EQ(Focused(), "A");
  const SceneObject* ring = Ring();
  EXPECT_FALSE(ring->ActiveSelf());
  blocker.Object().SetActive(false);
  Frame();
  EXPECT_EQ(Focused(), "A");
  EXPECT_TRUE(ring->ActiveSelf());
}

// A page like the game screen: a header control above a block of three
// cars and a control below. The cars, 100 wide a cell, as (name, cells
// left, bottom, wide, high) from the block's bottom-left at (-150, -150).
class UIFocusBlockTest : public UIFocusTest {
 protected:
  UIFocusBlockTest() {
    for (SceneObject* o : {a, b, c, d}) o->SetActive(false);
    header = &Control(screen->Object(), "Header", {50, 300, 0});
    below = &Control(screen->Object(), "Below", {100, -300, 0});
    Car("Tall", 0, 0, 1, 3);    // the left column, all three rows
    Car("Top", 1, 2, 2, 1);     // the top row, right of Tall
    Car("Low", 2, 0, 1, 1);     // the bottom row, far right
  }
  SceneObject& Car(const std::string& name, int x, int y, int w, int h) {
    const Engine::Vector3 at{-150.f + 100.f * (static_cast<float>(x) + static_cast<float>(w) * 0.5f),
                             -150.f + 100.f * (static_cast<float>(y) + static_cast<float>(h) * 0.5f), 0.f};
    SceneObject& o = Touchable(screen->Object(), name, at, 100 * w, 100 * h);
    o.AddComponent<UI::UIFocusable>(UI::UIFocusableDef{.group = 1});
    return o;
  }
  SceneObject* header;
  SceneObject* below;
};

TEST_F(UIFocusBlockTest, TabReadsTheBlockWholeWhereItStandsOnThePage) {
  focus->SetFocus(header->GetComponent<UI::UIFocusable>());
  Keys({Key::Tab});  // shows the ring
  std::vector<std::string> walk;
  for (int i = 0; i < 5; ++i) {
    Keys({Key::Tab});
    walk.push_back(Focused());
  }
  // Tall and Top start in the top row: left to right; then the rest.
  EXPECT_THAT(walk, ElementsAre("Tall", "Top", "Low", "Below", "Header"));
  walk.clear();
  for (int i = 0; i < 5; ++i) {
    Keys({Key::BackTab});
    walk.push_back(Focused());
  }
  EXPECT_THAT(walk, ElementsAre("Below", "Low", "Top", "Tall", "Header"));
}

TEST_F(UIFocusBlockTest, ArrowsFromAMemberGoToTheNearestMemberThatWayAndNeverLeaveTheBlock) {
  focus->SetFocus(header->GetComponent<UI::UIFocusable>());
  Keys({Key::Tab});
  // From a control on its own the block is as near as any control: Top
  // stands in line under the header.
  Keys({Key::Down});
  EXPECT_EQ(Focused(), "Top");
  // Top's box shares the top row with Tall's; Low is below and aside.
  const std::vector<std::pair<Key, const char*>> moves = {
      {Key::Up, "Top"},      // nothing that way inside the block: it stays
      {Key::Left, "Tall"},   // in line, next to it
      {Key::Right, "Top"},   // in line beats Low, which only touches a corner
      {Key::Down, "Low"},    // the one below; Below, nearer in line, is not a car
      {Key::Down, "Low"},    // the board's edge: it stays
      {Key::Right, "Low"},   // nothing right of it
      {Key::Left, "Tall"},   // in line along the bottom row
      {Key::Left, "Tall"},
  };
  for (const auto& [key, name] : moves) {
    Keys({key});
    EXPECT_EQ(Focused(), name);
  }
}

TEST_F(UIFocusTest, AControlToReturnToIsWaitedForWhileItComesIntoViewAndAKeyDropsTheWait) {
  Keys({Key::Tab, Key::Tab});
  EXPECT_EQ(Focused(), "B");
  // The screen goes and comes back with C still off to the side.
  c->SetLocalPosition({2000, 200, 0});
  focus->ReturnTo(c->GetComponent<UI::UIFocusable>());
  b->SetActive(false);
  Frame();
  EXPECT_EQ(Focused(), "B") << "waits for C rather than landing on what is in view";
  c->SetLocalPosition({200, 200, 0});
  Frame();
  EXPECT_EQ(Focused(), "C");
  b->SetActive(true);
  Frame();
  EXPECT_EQ(Focused(), "C") << "the wish is spent once met";
  // One that never comes: the next key settles the focus on what is there.
  focus->SetFocus(b->GetComponent<UI::UIFocusable>());
  d->SetLocalPosition({0, -2000, 0});
  focus->ReturnTo(d->GetComponent<UI::UIFocusable>());
  b->SetActive(false);
  Frame();
  Keys({Key::Tab});
  EXPECT_NE(Focused(), "B");
  EXPECT_NE(Focused(), "D");
}

}  // namespace
