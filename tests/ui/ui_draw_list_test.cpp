// Tests of the draw list: a small widget tree gives exactly the expected
// items, in order, with rectangles, clip and alpha in design units.
#include "ui/ui_draw_list.h"

#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ui/ui_fixture.h"
#include "ui/ui_label.h"
#include "ui/ui_resources.h"

namespace {

using ::testing::ElementsAre;
using Engine::Vector2;
using UITest::UIFixture;

std::string Describe(const UI::DrawItem& item) {
  std::ostringstream s;
  static const char* kinds[] = {"solid", "image", "text"};
  s << kinds[static_cast<int>(item.kind)] << ' ' << item.object->Name() << " [" << item.rect.x << ' ' << item.rect.y
    << ' ' << item.rect.width << ' ' << item.rect.height << "] rgba(" << item.color.r << ' ' << item.color.g << ' '
    << item.color.b << ' ' << item.color.a << ')';
  if (item.kind == UI::DrawKind::Image) s << " img=" << item.image;
  if (item.kind == UI::DrawKind::Text) s << " '" << item.text << "' size=" << item.fontSize << " align=" << static_cast<int>(item.align);
  if (item.clipped) s << " clip[" << item.clip.x << ' ' << item.clip.y << ' ' << item.clip.width << ' ' << item.clip.height << ']';
  return s.str();
}

class DrawListTest : public UIFixture {
 protected:
  UI::UISprite& Sprite(UI::UIPanel& panel, const std::string& name, Engine::Vector3 at, UI::UISpriteDef def) {
    return panel.Object().AddChild({.name = name, .position = at}).AddComponent<UI::UISprite>(std::move(def));
  }
  std::vector<std::string> Build() {
    UI::UIDrawList list;
    list.Build(scene);
    std::vector<std::string> out;
    for (const auto& item : list.Items()) out.push_back(Describe(item));
    return out;
  }
};

TEST_F(DrawListTest, SmallTreeGivesItsItemsInPanelThenWidgetDepthOrder) {
  auto& front = Panel("Front", 2);
  front.SetAlpha(0.5f);
  auto& back = Panel("Back", 0);
  auto& list = Panel("List", 1);
  list.SetClipping(UI::UIClipping::Clip);
  list.SetBaseClipRegion({0, -200}, {300, 200});

  Sprite(front, "Car", {0, 0, 0}, {.widget = {.width = 220, .height = 110, .depth = 5, .pivot = UI::UIPivot::BottomLeft}, .image = "car_main"});
  front.Object().AddChild({.name = "Moves", .position = {0, 300, 0}}).AddComponent<UI::UILabel>(UI::UILabelDef{
      .widget = {.width = 200, .height = 50, .depth = 1, .color = {1, 1, 0, 1}}, .text = "12", .fontSize = 40});
  Sprite(front, "Closed", {}, {}).Object().SetActive(false);
  Sprite(back, "Bg", {}, {.widget = {.width = 720, .height = 1280, .color = {0.25f, 0.5f, 0.75f, 1}}});
  Sprite(back, "Invisible", {}, {.widget = {.depth = 3, .color = {1, 1, 1, 0}}});
  Sprite(back, "Off", {}, {}).SetEnabled(false);
  Sprite(list, "Row0", {0, -150, 0}, {.widget = {.width = 300, .height = 100}});
  Sprite(list, "Row1", {0, -250, 0}, {.widget = {.width = 300, .height = 100}});
  Sprite(list, "Row2", {0, -350, 0}, {.widget = {.width = 300, .height = 100}});  // just below the clip
  Sprite(list, "Row3", {0, -320, 0}, {.widget = {.width = 300, .height = 100, .depth = -1}});

  EXPECT_THAT(Build(), ElementsAre("solid Bg [-360 -640 720 1280] rgba(0.25 0.5 0.75 1)",
                                   "solid Row3 [-150 -370 300 100] rgba(1 1 1 1) clip[-150 -300 300 200]",
                                   "solid Row0 [-150 -200 300 100] rgba(1 1 1 1) clip[-150 -300 300 200]",
                                   "solid Row1 [-150 -300 300 100] rgba(1 1 1 1) clip[-150 -300 300 200]",
                                   "text Moves [-20 285 40 40] rgba(1 1 0 0.5) '12' size=40 align=1",
                                   "image Car [0 0 220 110] rgba(1 1 1 0.5) img=car_main"));

  // Scrolling the list's clip region moves the clip and what it lets through.
  list.SetClipOffset({0, -100});
  const auto scrolled = Build();
  ASSERT_EQ(scrolled.size(), 6u);
  EXPECT_EQ(scrolled[1], "solid Row3 [-150 -370 300 100] rgba(1 1 1 1) clip[-150 -400 300 200]");
  EXPECT_EQ(scrolled[2], "solid Row1 [-150 -300 300 100] rgba(1 1 1 1) clip[-150 -400 300 200]");
  EXPECT_EQ(scrolled[3], "solid Row2 [-150 -400 300 100] rgba(1 1 1 1) clip[-150 -400 300 200]");
}

TEST_F(DrawListTest, NestedClippedPanelsIntersectAndAlphasMultiply) {
  auto& outer = Panel("Outer", 0);
  outer.SetClipping(UI::UIClipping::Clip);
  outer.SetBaseClipRegion({0, 0}, {200, 200});
  outer.SetAlpha(0.5f);
  auto& inner = Panel("Inner", 1, &outer.Object());
  inner.SetClipping(UI::UIClipping::Clip);
  inner.SetBaseClipRegion({100, 0}, {200, 100});
  inner.SetAlpha(0.5f);
  Sprite(inner, "S", {}, {.widget = {.width = 400, .height = 400, .color = {1, 1, 1, 0.5f}}});
  EXPECT_THAT(Build(), ElementsAre("solid S [-200 -200 400 400] rgba(1 1 1 0.125) clip[0 -50 100 100]"));
}

TEST_F(DrawListTest, ProgressBarForegroundDrawsOnlyItsShare) {
  auto& p = Panel("P", 0);
  auto& fg = Sprite(p, "Fg", {}, {.widget = {.width = 200, .height = 20, .pivot = UI::UIPivot::Left}});
  fg.SetDrawRegion(0.f, 0.f, 0.25f, 1.f);
  EXPECT_THAT(Build(), ElementsAre("solid Fg [0 -10 50 20] rgba(1 1 1 1)"));
}

TEST_F(DrawListTest, DesignUnitsAreTheCamerasViewAndWidgetsWithoutAPanelAreNotDrawn) {
  auto& p = Panel("P", 0);
  Sprite(p, "S", {50, 0, 0}, {.widget = {.width = 10, .height = 10}});
  uiRoot->AddChild({.name = "Loose"}).AddComponent<UI::UISprite>();
  camera->Object().SetLocalPosition({100, 0, 0});
  EXPECT_THAT(Build(), ElementsAre("solid S [-55 -5 10 10] rgba(1 1 1 1)"));
}

TEST_F(DrawListTest, LabelWrapsAlignsAndTakesMetricsFromTheInstalledProvider) {
  auto& p = Panel("P", 0);
  auto& label = p.Object().AddChild({.name = "L"}).AddComponent<UI::UILabel>(UI::UILabelDef{
      .widget = {.width = 100, .height = 100}, .text = "one two three\nfour", .fontSize = 20,
      .alignment = UI::UITextAlign::Right, .wrap = true});
  EXPECT_THAT(label.Lines(), ElementsAre("one two", "three", "four"));
  EXPECT_THAT(Build(), ElementsAre("text L [-20 30 70 20] rgba(1 1 1 1) 'one two' size=20 align=2",
                                   "text L [0 10 50 20] rgba(1 1 1 1) 'three' size=20 align=2",
                                   "text L [10 -10 40 20] rgba(1 1 1 1) 'four' size=20 align=2"));

  class Wide : public UI::FixedMetricsResources {
   public:
    float TextWidth(std::string_view text, int) const override { return 30.f * static_cast<float>(text.size()); }
  } wide;
  wide.SetImageSize("car", {220, 110});
  UI::UIResources::Install(&wide);
  EXPECT_THAT(label.Lines(), ElementsAre("one", "two", "three", "four"));
  auto& sprite = p.Object().AddChild({.name = "Car"}).AddComponent<UI::UISprite>(UI::UISpriteDef{.image = "car"});
  sprite.MakePixelPerfect();
  EXPECT_EQ(sprite.Width(), 220);
  EXPECT_EQ(sprite.Height(), 110);
  UI::UIResources::Install(nullptr);
  EXPECT_THAT(label.Lines(), ElementsAre("one two", "three", "four"));
}

}  // namespace
