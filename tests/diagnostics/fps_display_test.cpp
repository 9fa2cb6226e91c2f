// Tests of the frame-time overlay: the moving average, its text and its
// layout in screen pixels.
#include "diagnostics/fps_display.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/scene.h"
#include "ui/ui_overlay.h"

namespace {

// Feeds frames of known length to the overlay component in a real scene and checks the smoothed
// time it keeps. RunFrame() moves deltaTime a tenth of the way towards the new frame time, and
// OnOverlay() turns that value into one label. Text and layout come from static functions, so they
// are also tested without a scene.
class FPSDisplayTest : public ::testing::Test {
 protected:
  Engine::Scene scene_;
  // Declared after scene_ because its initialiser creates the object in that scene, which then
  // owns what this refers to.
  FPSDisplay& display_ = scene_.CreateObject({.name = "FPS"}).AddComponent<FPSDisplay>();
};

TEST(FPSDisplayLayoutTest, AreaAndFontFollowTheScreenHeightInWholePixels) {
  struct Case {
    int w, h, areaHeight, fontSize;
  };
  // The numbers fit 2% of the height for the area and 4% for the font, cut down and not rounded:
  // 1080 gives 21.6 and 43.2, so 21 and 43. At a height of 16 both become 0.
  for (const Case& c : {Case{1920, 1080, 21, 43}, Case{720, 1280, 25, 51}, Case{540, 960, 19, 38},
                        Case{16, 16, 0, 0}}) {
    SCOPED_TRACE(c.h);
    EXPECT_EQ(FPSDisplay::TextRect(c.w, c.h), (UI::UIPixelRect{0, 0, c.w, c.areaHeight}));
    const UI::UIOverlayStyle style = FPSDisplay::TextStyle(c.h);
    EXPECT_EQ(style.fontSize, c.fontSize);
    EXPECT_EQ(style.color, (UI::UIColor{0.f, 0.f, 0.5f, 1.f}));
    EXPECT_EQ(style.alignment, UI::UITextAlign::Left);
  }
}

TEST(FPSDisplayTextTest, MillisecondsWithOneDecimalAndARateWithNone) {
  EXPECT_EQ(FPSDisplay::FormatText(1.f / 60.f), "16.7 ms (60 fps)");
  EXPECT_EQ(FPSDisplay::FormatText(0.0333f), "33.3 ms (30 fps)");
  EXPECT_EQ(FPSDisplay::FormatText(0.25f), "250.0 ms (4 fps)");
}

TEST_F(FPSDisplayTest, TheAverageStartsAtZeroAndConvergesOnASteadyFrameTime) {
  EXPECT_TRUE(display_.Object().KeptOnLoad());
  EXPECT_EQ(display_.deltaTime, 0.f);
  scene_.RunFrame(1.0 / 60.0);
  // From 0: a tenth of the way, so a very high rate at first.
  EXPECT_FLOAT_EQ(display_.deltaTime, 1.f / 600.f);
  EXPECT_EQ(FPSDisplay::FormatText(display_.deltaTime), "1.7 ms (600 fps)");
  for (int i = 0; i < 200; ++i) scene_.RunFrame(1.0 / 60.0);
  EXPECT_EQ(FPSDisplay::FormatText(display_.deltaTime), "16.7 ms (60 fps)");

  // A step to 33.3 ms closes a tenth of the remaining gap each frame.
  float gap = 1.f / 30.f - display_.deltaTime;
  // The gap starts near 16.7 ms, then goes to 15.0, 13.5 and so on.
  for (int i = 0; i < 5; ++i) {
    scene_.RunFrame(1.0 / 30.0);
    const float next = 1.f / 30.f - display_.deltaTime;
    EXPECT_NEAR(next, gap * 0.9f, 1e-6f);
    gap = next;
  }
}

TEST_F(FPSDisplayTest, TheAverageReadsTheRealFrameTimeNotTheCappedStep) {
  // A tenth of the real 0.5 s is 0.05; the capped step of 0.1 s would give 0.01.
  scene_.RunFrame(0.1, 0.5);
  EXPECT_FLOAT_EQ(display_.deltaTime, 0.05f);
}

TEST_F(FPSDisplayTest, ItWritesOneLabelInTheTopLeftCorner) {
  for (int i = 0; i < 300; ++i) scene_.RunFrame(1.0 / 60.0);
  UI::UIOverlay overlay(1920, 1080);
  display_.OnOverlay(overlay);
  ASSERT_EQ(overlay.Items().size(), 1u);
  const UI::UIOverlayItem& item = overlay.Items()[0];
  EXPECT_EQ(item.rect, (UI::UIPixelRect{0, 0, 1920, 21}));
  EXPECT_EQ(item.text, "16.7 ms (60 fps)");
  EXPECT_EQ(item.style.fontSize, 43);
}

}  // namespace
