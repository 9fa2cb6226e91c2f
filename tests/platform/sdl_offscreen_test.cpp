// Tests of offscreen drawing: a known widget tree drawn by the software
// renderer, checked at chosen pixels for colour, alpha, clipping, rotation,
// a cropped bar, a sliced sprite's corners, text and the overlay.
#include "platform/sdl/sdl_offscreen.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "engine/scene.h"
#include "platform/sdl/sdl_draw.h"
#include "platform/sdl/sdl_resources.h"
#include "tests/support/temp_dir.h"
#include "ui/ui_draw_list.h"
#include "ui/ui_label.h"
#include "ui/ui_overlay.h"
#include "ui/ui_panel.h"
#include "ui/ui_resources.h"
#include "ui/ui_root.h"
#include "ui/ui_sliced_sprite.h"
#include "ui/ui_sprite.h"

namespace {

using Engine::SceneObject;
using Engine::Vector3;

struct Rgba {
  int r, g, b, a;
};
Rgba Split(std::uint32_t p) {
  return {static_cast<int>(p >> 24), static_cast<int>((p >> 16) & 0xFF), static_cast<int>((p >> 8) & 0xFF),
          static_cast<int>(p & 0xFF)};
}
::testing::AssertionResult Near(std::uint32_t got, Rgba want, int tolerance = 3) {
  const Rgba g = Split(got);
  if (std::abs(g.r - want.r) <= tolerance && std::abs(g.g - want.g) <= tolerance &&
      std::abs(g.b - want.b) <= tolerance && std::abs(g.a - want.a) <= tolerance) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "pixel rgba(" << g.r << ' ' << g.g << ' ' << g.b << ' ' << g.a
                                       << "), wanted rgba(" << want.r << ' ' << want.g << ' ' << want.b << ' '
                                       << want.a << ")";
}

void Write(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }

constexpr Rgba kBlack{0, 0, 0, 255};

// A 720 x 1280 target at one pixel a design unit on black: design (x, y)
// is pixel (360 + x, 640 - y).
class OffscreenTest : public ::testing::Test {
 protected:
  OffscreenTest() {
    // A strip, green on its left half and blue on its right: a bar that is
    // squashed instead of cropped would show blue.
    Write(art / "strip.svg",
          R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="20">)"
          R"(<rect width="100" height="20" fill="#00FF00"/><rect x="100" width="100" height="20" fill="#0000FF"/></svg>)");
    // A plate whose 30-unit corners are yellow, edges red, centre grey.
    Write(art / "plate.svg",
          R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="120">)"
          R"(<rect width="120" height="120" fill="#FF0000"/><rect x="30" y="30" width="60" height="60" fill="#808080"/>)"
          R"(<rect width="30" height="30" fill="#FFFF00"/><rect x="90" width="30" height="30" fill="#FFFF00"/>)"
          R"(<rect y="90" width="30" height="30" fill="#FFFF00"/><rect x="90" y="90" width="30" height="30" fill="#FFFF00"/></svg>)");
    Write(art / "manifest.json",
          R"({"images": {"plate.svg": {"width": 120, "height": 120, "border": {"left": 30, "top": 30, "right": 30, "bottom": 30}},)"
          R"( "strip.svg": {"width": 200, "height": 20}}})");
    resources.emplace(art.Path());
    offscreen.emplace(Platform::SdlOffscreenDef{
        .width = 720, .height = 1280, .resources = &*resources, .clearColor = {0, 0, 0, 1}});
    scene.emplace(Engine::SceneDef{.backend = &*offscreen, .screenWidth = 720, .screenHeight = 1280});
    UI::UIResources::Install(*scene, &*resources);
    SceneObject& root = scene->CreateObject({.name = "UIRoot"});
    root.AddComponent<UI::UIRoot>();
    panel = &root.AddChild({.name = "Panel"});
    panel->AddComponent<UI::UIPanel>();
  }

  template <class T, class Def>
  T& Add(SceneObject& parent, const std::string& name, Vector3 at, Def def, float rotation = 0.f) {
    return parent.AddChild({.name = name, .position = at, .rotation = rotation}).AddComponent<T>(std::move(def));
  }
  std::uint32_t At(float x, float y) const {
    return offscreen->PixelAt(static_cast<int>(360.f + x), static_cast<int>(640.f - y));
  }
  void Draw() { scene->RunFrame(1.0 / 60.0); }

  TestSupport::TempDir art{"offscreen_art"};
  std::optional<Platform::SdlResources> resources;
  std::optional<Platform::SdlOffscreen> offscreen;
  std::optional<Engine::Scene> scene;
  SceneObject* panel = nullptr;
};

TEST_F(OffscreenTest, SolidsAlphaClippingAndRotationLandOnTheirPixels) {
  ASSERT_TRUE(offscreen->Ok());
  using UI::UIPivot;
  Add<UI::UISprite>(*panel, "Blue", {-300, 500, 0},
                    UI::UISpriteDef{.widget = {.width = 100, .height = 100, .pivot = UIPivot::BottomLeft,
                                               .color = {0, 0, 1, 1}}});
  Add<UI::UISprite>(*panel, "HalfWhite", {-100, 500, 0},
                    UI::UISpriteDef{.widget = {.width = 100, .height = 100, .pivot = UIPivot::BottomLeft,
                                               .color = {1, 1, 1, 0.5f}}});
  // A panel clipped to x in [100, 200]: its 300-wide red sprite shows only there.
  SceneObject& clipped = panel->AddChild({.name = "Clipped"});
  auto& clip = clipped.AddComponent<UI::UIPanel>(UI::UIPanelDef{.depth = 1});
  clip.SetClipping(UI::UIClipping::Clip);
  clip.SetBaseClipRegion({150, 550}, {100, 100});
  Add<UI::UISprite>(clipped, "Red", {50, 500, 0},
                    UI::UISpriteDef{.widget = {.width = 300, .height = 100, .pivot = UIPivot::BottomLeft,
                                               .color = {1, 0, 0, 1}}});
  // A square turned 45 degrees: a diamond reaching 70 units from its centre.
  Add<UI::UISprite>(*panel, "Diamond", {0, 200, 0},
                    UI::UISpriteDef{.widget = {.width = 100, .height = 100, .color = {0, 1, 0, 1}}}, 45.f);
  Draw();

  EXPECT_TRUE(Near(At(-250, 550), {0, 0, 255, 255}));
  EXPECT_TRUE(Near(At(-50, 550), {128, 128, 128, 255}, 2));  // half white over black
  EXPECT_TRUE(Near(At(150, 550), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(At(75, 550), kBlack));   // left of the clip
  EXPECT_TRUE(Near(At(300, 550), kBlack));  // right of it
  EXPECT_TRUE(Near(At(0, 200 + 62), {0, 255, 0, 255}));  // a tip, beyond the unturned square's edge
  EXPECT_TRUE(Near(At(45, 200 + 45), kBlack));            // a corner of the unturned square
  EXPECT_TRUE(Near(At(-350, 0), kBlack));
}

TEST_F(OffscreenTest, ABarCropsItsImageAndASlicedSpriteKeepsItsCorners) {
  using UI::UIPivot;
  auto& bar = Add<UI::UISprite>(*panel, "Bar", {-300, 300, 0},
                                UI::UISpriteDef{.widget = {.width = 200, .height = 20, .pivot = UIPivot::BottomLeft},
                                                .image = "strip"});
  bar.SetDrawRegion(0.f, 0.f, 0.4f, 1.f);
  // 300 x 200 from a 120 x 120 image: corners stay 30 x 30.
  Add<UI::UISlicedSprite>(*panel, "Plate", {0, -300, 0},
                          UI::UISlicedSpriteDef{.sprite = {.widget = {.width = 300, .height = 200,
                                                                      .pivot = UIPivot::BottomLeft},
                                                           .image = "plate"}});
  Draw();

  EXPECT_TRUE(Near(At(-300 + 10, 310), {0, 255, 0, 255}));
  EXPECT_TRUE(Near(At(-300 + 70, 310), {0, 255, 0, 255}));  // squashed, this would be blue
  EXPECT_TRUE(Near(At(-300 + 90, 310), kBlack));            // past the bar's value

  // Plate spans x 0..300, y -300..-100.
  EXPECT_TRUE(Near(At(5, -105), {255, 255, 0, 255}));    // top-left corner
  EXPECT_TRUE(Near(At(25, -125), {255, 255, 0, 255}));   // still inside the 30-unit corner
  EXPECT_TRUE(Near(At(40, -110), {255, 0, 0, 255}));     // top edge just beyond it
  EXPECT_TRUE(Near(At(295, -295), {255, 255, 0, 255}));  // bottom-right corner
  EXPECT_TRUE(Near(At(265, -295), {255, 0, 0, 255}));    // bottom edge
  EXPECT_TRUE(Near(At(150, -200), {128, 128, 128, 255}));
  EXPECT_TRUE(Near(At(60, -150), {128, 128, 128, 255}));  // the centre stretched to the borders
}

// A plate's nine pieces meet on whole pixels at any scale: no row or column
// of the background shows between them.
TEST_F(OffscreenTest, ASlicedSpriteShowsNoSeamsBetweenItsPiecesWhenScaled) {
  for (float scale : {0.75f, 0.62f, 1.37f}) {
    SCOPED_TRACE(scale);
    SceneObject& holder = panel->AddChild({.name = "Holder", .position = {-200.3f, -100.45f, 0.f}, .scale = {scale, scale, 1.f}});
    Add<UI::UISlicedSprite>(holder, "Plate", {0, 0, 0},
                            UI::UISlicedSpriteDef{.sprite = {.widget = {.width = 250, .height = 110,
                                                                        .pivot = UI::UIPivot::BottomLeft},
                                                             .image = "plate"}});
    Draw();
    const float x0 = -200.3f, y0 = -100.45f, w = 250.f * scale, h = 110.f * scale;
    for (float x = x0 + 2.f; x < x0 + w - 2.f; x += 1.f) EXPECT_FALSE(Near(At(x, y0 + h * 0.5f), kBlack)) << x;
    for (float y = y0 + 2.f; y < y0 + h - 2.f; y += 1.f) EXPECT_FALSE(Near(At(x0 + w * 0.5f, y), kBlack)) << y;
    holder.Destroy();
    Draw();
  }
}

// An image exactly as large as the target reaches every edge pixel: the
// software renderer once read past the texture here and crashed.
TEST_F(OffscreenTest, AnImageAsLargeAsTheTargetReachesItsEdgePixels) {
  Write(art / "full.svg",
        R"(<svg xmlns="http://www.w3.org/2000/svg" width="720" height="1280">)"
        R"(<rect width="720" height="1280" fill="#0000FF"/><rect width="360" height="640" fill="#FF0000"/>)"
        R"(<rect x="360" y="640" width="360" height="640" fill="#00FF00"/></svg>)");
  Add<UI::UISprite>(*panel, "Full", {0, 0, 0},
                    UI::UISpriteDef{.widget = {.width = 720, .height = 1280}, .image = "full"});
  Draw();

  EXPECT_TRUE(Near(offscreen->PixelAt(0, 0), {255, 0, 0, 255}));
  EXPECT_TRUE(Near(offscreen->PixelAt(719, 1279), {0, 255, 0, 255}));
  EXPECT_TRUE(Near(offscreen->PixelAt(719, 0), {0, 0, 255, 255}));
  EXPECT_TRUE(Near(offscreen->PixelAt(0, 1279), {0, 0, 255, 255}));
}

TEST_F(OffscreenTest, TextIsDrawnInsideItsLabelAndTheOverlayInScreenPixels) {
  class Corner : public Engine::Component, public UI::UIOverlayDrawer {
   public:
    void OnOverlay(UI::UIOverlay& overlay) override {
      overlay.Label({0, 0, overlay.ScreenWidth(), 20}, "16.7 ms (60 fps)", {.fontSize = 40, .color = {1, 1, 1, 1}});
    }
  };
  ASSERT_TRUE(resources->Fonts().Ok());
  Add<UI::UILabel>(*panel, "Moves", {0, 0, 0},
                   UI::UILabelDef{.widget = {.width = 400, .height = 100, .color = {1, 1, 1, 1}},
                                  .text = "MOVES 12", .fontSize = 64});
  Add<UI::UILabel>(*panel, "BoldMoves", {0, -200, 0},
                   UI::UILabelDef{.widget = {.width = 400, .height = 100, .color = {1, 1, 1, 1}},
                                  .text = "MOVES 12", .fontSize = 64, .fontStyle = UI::UIFontStyle::Bold});
  panel->AddChild({.name = "Fps"}).AddComponent<Corner>();
  Draw();
  auto lit = [&](int x0, int y0, int x1, int y1) {
    int n = 0;
    for (int y = y0; y < y1; ++y) {
      for (int x = x0; x < x1; ++x) n += Split(offscreen->PixelAt(x, y)).r > 128 ? 1 : 0;
    }
    return n;
  };
  // The label's line is centred on its widget (400 x 100 about the centre).
  EXPECT_GT(lit(160, 590, 560, 690), 1500);
  EXPECT_EQ(lit(0, 400, 150, 580), 0);
  const float width = resources->TextWidth("MOVES 12", 64);
  EXPECT_GT(width, 150.f);
  EXPECT_LT(width, 400.f);
  // The text's ink stays within its measured width about the centre.
  EXPECT_EQ(lit(0, 590, 360 - static_cast<int>(width / 2) - 2, 690), 0);
  EXPECT_EQ(lit(360 + static_cast<int>(width / 2) + 2, 590, 720, 690), 0);
  // Bold: wider by the metrics, more ink on the screen.
  EXPECT_GT(resources->StyledTextWidth("MOVES 12", 64, UI::UIFontStyle::Bold), width * 1.05f);
  EXPECT_EQ(resources->StyledTextWidth("MOVES 12", 64, UI::UIFontStyle::Regular), width);
  EXPECT_GT(lit(100, 790, 620, 890), lit(100, 590, 620, 690) * 11 / 10);
  // The overlay's line starts at the top-left corner of the screen.
  EXPECT_GT(lit(0, 0, 360, 50), 300);
  EXPECT_EQ(lit(400, 0, 720, 50), 0);
}

TEST_F(OffscreenTest, TheFingerprintChangesExactlyWhenTheFrameWould) {
  auto& sprite = Add<UI::UISprite>(*panel, "S", {}, UI::UISpriteDef{.widget = {.width = 100, .height = 100}, .image = "strip"});
  auto fingerprint = [&] {
    UI::UIDrawList list;
    list.Build(*scene);
    return Platform::SdlDraw::Fingerprint(list);
  };
  const auto still = fingerprint();
  EXPECT_EQ(fingerprint(), still);
  sprite.SetAlpha(0.9f);
  const auto faded = fingerprint();
  EXPECT_NE(faded, still);
  sprite.Object().SetLocalPosition({1, 0, 0});
  EXPECT_NE(fingerprint(), faded);
  sprite.Object().SetLocalPosition({});
  EXPECT_EQ(fingerprint(), faded);
  sprite.SetUVRect({0, 0, 0.5f, 1});
  EXPECT_NE(fingerprint(), faded);
}

TEST_F(OffscreenTest, TheSurfaceIsWrittenAsAPngAndAMissingImageDrawsNothing) {
  Add<UI::UISprite>(*panel, "Nowhere", {}, UI::UISpriteDef{.widget = {.width = 100, .height = 100}, .image = "none"});
  Draw();
  EXPECT_TRUE(Near(At(0, 0), kBlack));
  const auto file = art / "shot.png";
  ASSERT_TRUE(offscreen->SavePng(file.string()));
  std::ifstream in(file, std::ios::binary);
  char header[8] = {};
  in.read(header, 8);
  EXPECT_EQ(std::string(header + 1, 3), "PNG");
  EXPECT_GT(std::filesystem::file_size(file), 100u);
  EXPECT_FALSE(offscreen->SavePng((art / "no_such_dir" / "x.png").string()));
}

}  // namespace
