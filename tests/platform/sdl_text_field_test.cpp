// The text field drawn with the game's art and fonts: the plate, the text,
// and the caret right after the text's last character on a screen of the
// design's size and on a smaller one, where the text is drawn at a rounded
// pixel size whose width is not the design width scaled.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

#include "engine/scene.h"
#include "platform/sdl/sdl_offscreen.h"
#include "platform/sdl/sdl_resources.h"
#include "ui/ui_camera.h"
#include "ui/ui_focus.h"
#include "ui/ui_panel.h"
#include "ui/ui_resources.h"
#include "ui/ui_root.h"
#include "ui/ui_sprite.h"
#include "ui/ui_text_field.h"

namespace {

using Engine::SceneObject;

struct Screen {
  int width;
  int height;
};

class TextFieldDrawTest : public ::testing::TestWithParam<Screen> {
 protected:
  TextFieldDrawTest() {
    const Screen screen = GetParam();
    resources.emplace(std::string(GRIDLOCK_SOURCE_DIR) + "/assets/art");
    offscreen.emplace(
        Platform::SdlOffscreenDef{.width = screen.width, .height = screen.height, .resources = &*resources});
    scene.emplace(Engine::SceneDef{.backend = &*offscreen, .screenWidth = screen.width, .screenHeight = screen.height});
    UI::UIResources::Install(*scene, &*resources);
    SceneObject& root = scene->CreateObject({.name = "UIRoot"});
    root.AddComponent<UI::UIRoot>();
    root.AddChild({.name = "Camera"}).AddComponent<UI::UICamera>();
    root.AddChild({.name = "Focus"}).AddComponent<UI::UIFocus>();
    panel = &root.AddChild({.name = "Panel"});
    panel->AddComponent<UI::UIPanel>();
  }
  void Draw() { scene->RunFrame(1.0 / 60.0); }

  // The brightness of the pixel at a design point (origin at the centre,
  // y up); the design area fills these screens exactly.
  int Grey(float x, float y) const {
    const Screen screen = GetParam();
    const float s = static_cast<float>(screen.width) / 720.f;
    const int px = static_cast<int>(std::floor(static_cast<float>(screen.width) * 0.5f + x * s));
    const int py = static_cast<int>(std::floor(static_cast<float>(screen.height) * 0.5f - y * s));
    const std::uint32_t p = offscreen->PixelAt(px, py);
    return static_cast<int>((p >> 24) + ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF)) / 3;  // RGBA
  }

  std::optional<Platform::SdlResources> resources;
  std::optional<Platform::SdlOffscreen> offscreen;
  std::optional<Engine::Scene> scene;
  SceneObject* panel = nullptr;
};

TEST_P(TextFieldDrawTest, ThePlateTheTextAndTheCaretRightAfterItAreDrawn) {
  ASSERT_TRUE(offscreen->Ok());
  auto& field = panel->AddChild({.name = "Code", .position = {0, -200, 0}})
                    .AddComponent<UI::UITextField>(UI::UITextFieldDef{.width = 660, .fontSize = 32});
  field.SetText("ooooBoooooBoAAooBooooooooooooooooCCo");
  field.Focus();
  Draw();
  // The well is light where no text is, its edge darker.
  EXPECT_GT(Grey(300, -200), 240);
  EXPECT_LT(Grey(0, -200 + 49), 215);
  const Engine::Vector3 caret = field.Caret()->Object().Position();
  EXPECT_LT(Grey(caret.x, caret.y), 90) << "the caret, in the text's ink";
  // The text's last ink stands a few units left of the caret: no ink
  // after it, and no gap of a character or more (an "o" is about 18 units
  // wide here) before it.
  const auto inkAt = [&](float x) {
    for (float dy = -8.f; dy <= 8.f; dy += 2.f) {
      if (Grey(x, caret.y + dy) < 150) return true;
    }
    return false;
  };
  // (up to the plate's inner edge)
  for (float x = caret.x + 4.f; x < std::min(caret.x + 40.f, 300.f); x += 0.5f) {
    ASSERT_FALSE(inkAt(x)) << "ink after the caret at " << x;
  }
  float lastInk = -1000.f;
  for (float x = caret.x - 3.f; x > -330.f && lastInk < -999.f; x -= 0.5f) {
    if (inkAt(x)) lastInk = x;
  }
  EXPECT_GT(lastInk, caret.x - 9.f) << "text ends at " << lastInk << ", caret at " << caret.x;

  field.Blur();
  Draw();
  EXPECT_GT(Grey(caret.x, caret.y), 240) << "no caret without the focus";
}

INSTANTIATE_TEST_SUITE_P(Screens, TextFieldDrawTest, ::testing::Values(Screen{720, 1280}, Screen{540, 960}),
                         [](const auto& screen) {
                           return std::to_string(screen.param.width) + "x" + std::to_string(screen.param.height);
                         });

}  // namespace
