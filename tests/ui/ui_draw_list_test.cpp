// Tests of the draw list: a small widget tree gives exactly the expected
// items, in order, with rectangles, clip and alpha in design units.
#include "ui/ui_draw_list.h"

#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ui/ui_fixture.h"
#include "ui/ui_label.h"
#include "ui/ui_overlay.h"
#include "ui/ui_resources.h"
#include "ui/ui_sliced_sprite.h"

namespace {

using ::testing::ElementsAre;
using Engine::Vector2;
using UITest::UIFixture;

// Turns draw items into text lines, so that a test can state an expected draw list, in order, as
// strings. A test builds a small widget tree under panels; Build() then runs UIDrawList over the
// scene and passes the items through Describe. Tests about parts of images run the list themselves
// and use UV, which prints the source rectangle and image size in place of colour and clip.
// Numbers go through a stream's default format, so 0.3f reads as 0.3.
std::string Describe(const UI::DrawItem& item) {
  std::ostringstream s;
  // Indexed by the numeric value of DrawKind, so the order of the names has to follow the enum.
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
  // The panels are created with depths 2, 0, 1, so the expected back-to-front order cannot come
  // from the order of creation.
  auto& front = Panel("Front", 2);
  front.SetAlpha(0.5f);
  auto& back = Panel("Back", 0);
  auto& list = Panel("List", 1);
  list.SetClipping(UI::UIClipping::Clip);
  // A centre and a size: the region spans x -150 to 150 and y -300 to -100.
  list.SetBaseClipRegion({0, -200}, {300, 200});

  Sprite(front, "Car", {0, 0, 0}, {.widget = {.width = 220, .height = 110, .depth = 5, .pivot = UI::UIPivot::BottomLeft}, .image = "car_main"});
  // Two characters, each half the font size wide, make 40 units centred on x 0. The line hangs
  // from the top of the 50-unit label, at y 325, and so starts at 285.
  front.Object().AddChild({.name = "Moves", .position = {0, 300, 0}}).AddComponent<UI::UILabel>(UI::UILabelDef{
      .widget = {.width = 200, .height = 50, .depth = 1, .color = {1, 1, 0, 1}}, .text = "12", .fontSize = 40});
  Sprite(front, "Closed", {}, {}).Object().SetActive(false);
  Sprite(back, "Bg", {}, {.widget = {.width = 720, .height = 1280, .color = {0.25f, 0.5f, 0.75f, 1}}});
  Sprite(back, "Invisible", {}, {.widget = {.depth = 3, .color = {1, 1, 1, 0}}});
  Sprite(back, "Off", {}, {}).SetEnabled(false);
  Sprite(list, "Row0", {0, -150, 0}, {.widget = {.width = 300, .height = 100}});
  Sprite(list, "Row1", {0, -250, 0}, {.widget = {.width = 300, .height = 100}});
  Sprite(list, "Row2", {0, -350, 0}, {.widget = {.width = 300, .height = 100}});  // just below the clip
  // Spans y -370 to -270, so 30 units reach into the clip. It is kept with its full rectangle, and
  // depth -1 puts it ahead of the other rows.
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
  // The clip now spans y -400 to -200. Row0 merely touches its upper edge and drops out while Row2
  // comes in, so the count is again six.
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
  // The inner region is x 0 to 200, y -50 to 50 and the outer one -100 to 100 both ways, which
  // leaves x 0 to 100, y -50 to 50. Alpha is 0.5 * 0.5 * 0.5 = 0.125 with the sprite's own.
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
  // The view moves right by 100, so the sprite centred at 50 is at -50 in the view, with its left
  // edge at -55.
  camera->Object().SetLocalPosition({100, 0, 0});
  EXPECT_THAT(Build(), ElementsAre("solid S [-55 -5 10 10] rgba(1 1 1 1)"));
}

TEST_F(DrawListTest, LabelWrapsAlignsAndTakesMetricsFromTheInstalledProvider) {
  auto& p = Panel("P", 0);
  auto& label = p.Object().AddChild({.name = "L"}).AddComponent<UI::UILabel>(UI::UILabelDef{
      .widget = {.width = 100, .height = 100}, .text = "one two three\nfour", .fontSize = 20,
      .alignment = UI::UITextAlign::Right, .wrap = true});
  // With the default metrics a character is half the font size wide, here 10. "one two" takes 70
  // of the 100 units, adding " three" would take 130, and the newline forces a break.
  EXPECT_THAT(label.Lines(), ElementsAre("one two", "three", "four"));
  EXPECT_THAT(Build(), ElementsAre("text L [-20 30 70 20] rgba(1 1 1 1) 'one two' size=20 align=2",
                                   "text L [0 10 50 20] rgba(1 1 1 1) 'three' size=20 align=2",
                                   "text L [10 -10 40 20] rgba(1 1 1 1) 'four' size=20 align=2"));

  class Wide : public UI::FixedMetricsResources {
   public:
    // Ignores the font size: 30 a character makes "one two" 210 wide. "three" is 150, more than
    // the label's width, but a single word is not split.
    float TextWidth(std::string_view text, int) const override { return 30.f * static_cast<float>(text.size()); }
  } wide;
  wide.SetImageSize("car", {220, 110});
  UI::UIResources::Install(&wide);
  EXPECT_THAT(label.Lines(), ElementsAre("one", "two", "three", "four"));
  auto& sprite = p.Object().AddChild({.name = "Car"}).AddComponent<UI::UISprite>(UI::UISpriteDef{.image = "car"});
  sprite.MakePixelPerfect();
  EXPECT_EQ(sprite.Width(), 220);
  EXPECT_EQ(sprite.Height(), 110);
  // A bold label measures (and wraps) with the provider's bold widths and
  // says so in its items.
  class Bold : public UI::FixedMetricsResources {
   public:
    // Doubles bold text alone: "one two" grows from 70 to 140 and breaks, while "three" is exactly
    // 100 and still fits.
    float StyledTextWidth(std::string_view text, int size, UI::UIFontStyle style) const override {
      return TextWidth(text, size) * (style == UI::UIFontStyle::Bold ? 2.f : 1.f);
    }
  } bold;
  UI::UIResources::Install(&bold);
  EXPECT_THAT(label.Lines(), ElementsAre("one two", "three", "four"));
  label.SetFontStyle(UI::UIFontStyle::Bold);
  EXPECT_THAT(label.Lines(), ElementsAre("one", "two", "three", "four"));
  label.SetText("12");
  UI::UIDrawList boldList;
  boldList.Build(scene);
  ASSERT_FALSE(boldList.Items().empty());
  EXPECT_EQ(boldList.Items().front().fontStyle, UI::UIFontStyle::Bold);
  EXPECT_EQ(boldList.Items().front().rect.width, 40.f);
  // Puts the default metrics back while wide and bold still exist, as both are locals that were
  // installed by address. The first wrapping must then return.
  UI::UIResources::Install(nullptr);
  label.SetFontStyle(UI::UIFontStyle::Regular);
  label.SetText("one two three\nfour");
  EXPECT_THAT(label.Lines(), ElementsAre("one two", "three", "four"));
}

std::string UV(const UI::DrawItem& item) {
  std::ostringstream s;
  s << item.object->Name() << " [" << item.rect.x << ' ' << item.rect.y << ' ' << item.rect.width << ' '
    << item.rect.height << "] uv[" << item.uv.x << ' ' << item.uv.y << ' ' << item.uv.width << ' ' << item.uv.height
    << "] at " << item.imageSize.x << 'x' << item.imageSize.y;
  return s.str();
}

TEST_F(DrawListTest, SourceRectanglesShowPartOfTheImageAndABarCropsItsImage) {
  auto& p = Panel("P", 0);
  // The right half of a strip of two icons.
  Sprite(p, "Half", {}, {.widget = {.width = 100, .height = 100, .pivot = UI::UIPivot::BottomLeft},
                         .image = "icons", .uvRect = {0.5f, 0.f, 0.5f, 1.f}});
  // A bar's foreground at 30 %: the image is cut, not squashed.
  auto& bar = Sprite(p, "Bar", {0, -100, 0}, {.widget = {.width = 200, .height = 20, .pivot = UI::UIPivot::BottomLeft},
                                               .image = "bar"});
  // The rectangle shrinks to 0.3 * 200 = 60 and the source width to 0.3, so the whole image still
  // measures 60 / 0.3 = 200.
  bar.SetDrawRegion(0.f, 0.f, 0.3f, 1.f);
  UI::UIDrawList list;
  list.Build(scene);
  std::vector<std::string> got;
  for (const auto& item : list.Items()) got.push_back(UV(item));
  // The size after "at" is that of the whole image at this drawing scale: Half shows 0.5 of it on
  // 100 units, so the whole is 200 wide.
  EXPECT_THAT(got, ElementsAre("Half [0 0 100 100] uv[0.5 0 0.5 1] at 200x100",
                               "Bar [0 -100 60 20] uv[0 0 0.3 1] at 200x20"));
  // A scaled object draws (and so rasterises) its image at the scaled size.
  bar.Object().SetLocalScale({2, 0.5f, 1});
  list.Build(scene);
  ASSERT_EQ(list.Items().size(), 2u);
  EXPECT_EQ(UV(list.Items()[1]), "Bar [0 -100 120 10] uv[0 0 0.3 1] at 400x10");
}

TEST_F(DrawListTest, SlicedSpriteKeepsItsCornersAndStretchesItsMiddle) {
  UI::FixedMetricsResources art;
  art.SetImageSize("plate", {120, 120});
  // The borders cut the image at 30 and 90 across and at 36 and 90 up, which gives source edges at
  // 0.25 and 0.75, and at 0.3 and 0.75. On the plate the corners keep their size and the middle
  // takes the rest: 300 - 60 = 240 by 200 - 66 = 134.
  art.SetImageBorder("plate", {.left = 30, .top = 30, .right = 30, .bottom = 36});
  UI::UIResources::Install(scene, &art);
  auto& p = Panel("P", 0);
  auto& plate = p.Object().AddChild({.name = "Plate"}).AddComponent<UI::UISlicedSprite>(UI::UISlicedSpriteDef{
      .sprite = {.widget = {.width = 300, .height = 200, .pivot = UI::UIPivot::BottomLeft}, .image = "plate"}});
  UI::UIDrawList list;
  list.Build(scene);
  std::vector<std::string> got;
  for (const auto& item : list.Items()) got.push_back(UV(item));
  // Rows from the bottom; every piece samples the image drawn at 120 x 120.
  EXPECT_THAT(got, ElementsAre("Plate [0 0 30 36] uv[0 0 0.25 0.3] at 120x120",
                               "Plate [30 0 240 36] uv[0.25 0 0.5 0.3] at 120x120",
                               "Plate [270 0 30 36] uv[0.75 0 0.25 0.3] at 120x120",
                               "Plate [0 36 30 134] uv[0 0.3 0.25 0.45] at 120x120",
                               "Plate [30 36 240 134] uv[0.25 0.3 0.5 0.45] at 120x120",
                               "Plate [270 36 30 134] uv[0.75 0.3 0.25 0.45] at 120x120",
                               "Plate [0 170 30 30] uv[0 0.75 0.25 0.25] at 120x120",
                               "Plate [30 170 240 30] uv[0.25 0.75 0.5 0.25] at 120x120",
                               "Plate [270 170 30 30] uv[0.75 0.75 0.25 0.25] at 120x120"));

  // Narrower than its borders: they shrink to meet, leaving no middle
  // column; without a centre, the six pieces of the two sides remain.
  plate.SetDimensions(40, 200);
  // The side borders want 30 + 30 = 60 of 40 units, so each shrinks to 20 but still shows its full
  // 0.25 of the image. Two columns by three rows are the six pieces.
  plate.SetFillCenter(false);
  list.Build(scene);
  ASSERT_EQ(list.Items().size(), 6u);
  EXPECT_EQ(UV(list.Items()[0]), "Plate [0 0 20 36] uv[0 0 0.25 0.3] at 120x120");
  EXPECT_EQ(UV(list.Items()[1]), "Plate [20 0 20 36] uv[0.75 0 0.25 0.3] at 120x120");
  // An image without borders draws as one plain quad.
  plate.SetImage("icon");
  list.Build(scene);
  ASSERT_EQ(list.Items().size(), 1u);
  // art is a local and is destroyed before the fixture's scene, so the scene has to let go of it
  // here.
  UI::UIResources::Install(scene, nullptr);
}

TEST_F(DrawListTest, OverlayTextComesFromActiveDrawersInScreenPixelsAndIsNeverHit) {
  class Fps : public Engine::Component, public UI::UIOverlayDrawer {
   public:
    void OnOverlay(UI::UIOverlay& overlay) override {
      const int h = overlay.ScreenHeight();
      // Integer steps: with h at 1080 the height is 2160 / 100 = 21 and the font 2160 / 50 = 43.
      // Multiplying first matters, since 2 / 100 alone is 0.
      overlay.Label({0, 0, overlay.ScreenWidth(), h * 2 / 100}, "16.7 ms (60 fps)",
                    {.fontSize = h * 2 / 50, .color = {0, 0, 0.5f, 1}});
    }
  };
  auto& p = Panel("P", 0);
  auto& fps = p.Object().AddChild({.name = "Fps"}).AddComponent<Fps>();
  scene.Input().Inject(Engine::InputEvent::Resize(1920, 1080));
  // The injected resize is handled in a frame, so one has to run before the drawer reads the
  // screen size.
  Frame();
  UI::UIDrawList list;
  list.Build(scene);
  EXPECT_TRUE(list.Items().empty());
  ASSERT_EQ(list.Overlay().Items().size(), 1u);
  const UI::UIOverlayItem& item = list.Overlay().Items()[0];
  EXPECT_EQ(item.rect, (UI::UIPixelRect{0, 0, 1920, 21}));
  EXPECT_EQ(item.style.fontSize, 43);
  EXPECT_EQ(item.text, "16.7 ms (60 fps)");
  UI::UIHit hit;
  EXPECT_FALSE(camera->Raycast({5, 1075}, hit));

  fps.SetEnabled(false);
  // The overlay is rebuilt along with the items, so text from the earlier build does not linger.
  list.Build(scene);
  EXPECT_TRUE(list.Overlay().Items().empty());
}

}  // namespace
