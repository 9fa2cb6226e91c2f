// Tests of panels: the ordered list of active panels, alpha, clip region
// corners, the clip-move notification and the constraint of content.
#include "ui/ui_panel.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ui/ui_fixture.h"

namespace {

using ::testing::ElementsAre;
using Engine::Vector2;
using Engine::Vector3;
using UITest::UIFixture;

using PanelTest = UIFixture;

TEST_F(PanelTest, ActivePanelsComeBackToFrontSkippingInactiveAndDisabled) {
  // Popup is made first yet listed last, so the numbers set the order and not the creation. Screen
  // and Title tie at 0 and keep the order they were made in.
  Panel("Popup", 10);
  Panel("Screen", 0);
  Panel("Title", 0);
  // With 20 and 30 these two would end the list. One is left out because its object is inactive,
  // the other because the panel component itself is disabled.
  Panel("Closed", 20).Object().SetActive(false);
  Panel("Off", 30).SetEnabled(false);
  std::vector<std::string> names;
  for (auto* p : UI::UIPanel::ActivePanels()) names.push_back(p->Object().Name());
  EXPECT_THAT(names, ElementsAre("Screen", "Title", "Popup"));
}

TEST_F(PanelTest, AlphaMultipliesThroughEnclosingPanels) {
  auto& outer = Panel("Outer", 0);
  outer.SetAlpha(0.5f);
  auto& inner = Panel("Inner", 1, &outer.Object());
  inner.SetAlpha(0.5f);
  auto& sprite = inner.Object().AddChild({.name = "S"}).AddComponent<UI::UISprite>();
  sprite.SetAlpha(0.8f);
  // The panels give 0.5 × 0.5 = 0.25, and the sprite's own 0.8 brings that to 0.2.
  EXPECT_FLOAT_EQ(inner.FinalAlpha(), 0.25f);
  EXPECT_FLOAT_EQ(sprite.FinalAlpha(), 0.2f);
  // An alpha above 1 is clamped when it is set.
  outer.SetAlpha(3.f);
  EXPECT_EQ(outer.Alpha(), 1.f);
}

TEST_F(PanelTest, ClipCornersFollowTheOffsetInLocalAndWorldSpace) {
  auto& list = Panel("List", 1);
  list.Object().SetLocalPosition({100, 200, 0});
  list.SetClipping(UI::UIClipping::Clip);
  list.SetBaseClipRegion({0, 10}, {300, 400});
  list.SetClipOffset({0, -50});
  // The centre is the base centre plus the offset: 10 - 50 = -40. With half the size, 150 by 200,
  // around it, y runs from -240 to 160. Corners go bottom left, top left, top right, bottom right.
  EXPECT_EQ(list.FinalClipCenter(), (Vector2{0, -40}));
  EXPECT_THAT(list.LocalCorners(), ElementsAre(Vector3{-150, -240, 0}, Vector3{-150, 160, 0}, Vector3{150, 160, 0},
                                               Vector3{150, -240, 0}));
  // World corners add the panel's position (100, 200), so x runs from -50 to 250 and y from -40 to
  // 360.
  EXPECT_THAT(list.WorldCorners(), ElementsAre(Vector3{-50, -40, 0}, Vector3{-50, 360, 0}, Vector3{250, 360, 0},
                                               Vector3{250, -40, 0}));
  EXPECT_TRUE(list.IsVisible({0, 0, 0}));
  // The point is in world space: 400 lies above the top edge at 360.
  EXPECT_FALSE(list.IsVisible({0, 400, 0}));
}

TEST_F(PanelTest, UnclippedPanelSeesTheWholeDesignArea) {
  auto& p = Panel("P", 0);
  EXPECT_THAT(p.WorldCorners(), ElementsAre(Vector3{-360, -640, 0}, Vector3{-360, 640, 0}, Vector3{360, 640, 0},
                                            Vector3{360, -640, 0}));
}

TEST_F(PanelTest, ClipMoveListenerHearsEachChangeAndSettingReplacesIt) {
  auto& list = Panel("List", 1);
  list.SetClipping(UI::UIClipping::Clip);
  std::vector<Vector2> first, second;
  // No frame runs in this test, so the listener must be called from within SetClipOffset, when
  // ClipOffset() already returns the new value.
  list.SetOnClipMove([&](UI::UIPanel& p) { first.push_back(p.ClipOffset()); });
  list.SetClipOffset({0, 10});
  list.SetClipOffset({0, 10});  // unchanged: no call
  list.SetOnClipMove([&](UI::UIPanel& p) { second.push_back(p.ClipOffset()); });
  list.SetClipOffset({0, 20});
  EXPECT_THAT(first, ElementsAre(Vector2{0, 10}));
  EXPECT_THAT(second, ElementsAre(Vector2{0, 20}));
}

TEST_F(PanelTest, ConstrainOffsetKeepsContentCoveringOrAlignedToTheTopLeft) {
  auto& view = Panel("View", 0);
  view.SetClipping(UI::UIClipping::Clip);
  view.SetBaseClipRegion({0, 0}, {200, 400});  // x -100..100, y -200..200
  struct Case {
    const char* name;
    Vector2 min, max, expected;
  };
  // The expected value is the shift that the content needs. Content from -700 to 100 leaves a gap
  // below the view's top at 200, hence +100; short content from -300 to -100 has its top brought
  // to 200, hence +300.
  const Case cases[] = {
      {"tall content inside the range", {-100, -500}, {100, 300}, {0, 0}},
      {"tall content pulled down past its top", {-100, -700}, {100, 100}, {0, 100}},
      {"tall content pushed up past its bottom", {-100, -100}, {100, 700}, {0, -100}},
      {"short content sits at the top", {-100, -300}, {100, -100}, {0, 300}},
      {"narrow content sits at the left", {0, -200}, {50, 200}, {-100, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(view.CalculateConstrainOffset(c.min, c.max), c.expected);
  }
}

}  // namespace
