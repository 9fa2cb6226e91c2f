// The text field drawn with the game's art and fonts: the plate, the text
// and the hint, and the caret after the text's last character.
#include <gtest/gtest.h>

#include <cstdint>
#include <algorithm>
#include <optional>
#include <string>

#include "engine/scene.h"
#include "platform/sdl/sdl_offscreen.h"
#include "platform/sdl/sdl_resources.h"
#include "ui/ui_focus.h"
#include "ui/ui_camera.h"
#include "ui/ui_panel.h"
#include "ui/ui_resources.h"
#include "ui/ui_root.h"
#include "ui/ui_sprite.h"
#include "ui/ui_text_field.h"

namespace {

using Engine::SceneObject;

class TextFieldDrawTest : public ::testing::Test {
 protected:
  TextFieldDrawTest() {
    resources.emplace(std::string(GRIDLOCK_SOURCE_DIR) + "/assets/art");
    offscreen.emplace(Platform::SdlOffscreenDef{.width = 720, .height = 1280, .resources = &*resources});
    scene.emplace(Engine::SceneDef{.backend = &*offscreen, .screenWidth = 720, .screenHeight = 1280});
    UI::UIResources::Install(*scene, &*resources);
    SceneObject& root = scene->CreateObject({.name = "UIRoot"});
    root.AddComponent<UI::UIRoot>();
    root.AddChild({.name = "Camera"}).AddComponent<UI::UICamera>();
    root.AddChild({.name = "Focus"}).AddComponent<UI::UIFocus>();
    panel = &root.AddChild({.name = "Panel"});
    panel->AddComponent<UI::UIPanel>();
  }
  void Draw() { scene->RunFrame(1.0 / 60.0); }

  std::optional<Platform::SdlResources> resources;
  std::optional<Platform::SdlOffscreen> offscreen;
  std::optional<Engine::Scene> scene;
  SceneObject* panel = nullptr;
};

// Brightness of a pixel at a design point (one pixel a unit, y up from
// the centre).
int Grey(const Platform::SdlOffscreen& target, float x, float y) {
  const std::uint32_t p = target.PixelAt(static_cast<int>(360.f + x), static_cast<int>(640.f - y));
  return static_cast<int>(((p >> 24) + ((p >> 16) & 0xFF) + ((p >> 8) & 0xFF)) / 3);
}

TEST_F(TextFieldDrawTest, ThePlateTheTextAndTheCaretAfterItAreDrawn) {
  ASSERT_TRUE(offscreen->Ok());
  auto& field = panel->AddChild({.name = "Code", .position = {0, -200, 0}})
                    .AddComponent<UI::UITextField>(UI::UITextFieldDef{.width = 620, .height = 100});
  field.SetText("IBBxooIooLDD");
  Draw();
  // The well is light where no text is, its edge darker than the card's
  // background behind it is light.
  EXPECT_GT(Grey(*offscreen, 250, -200), 240);
  EXPECT_LT(Grey(*offscreen, 0, -200 + 49), 200);
  field.Focus();
  Draw();
  const Engine::Vector3 caret = field.Caret()->Object().Position();
  EXPECT_LT(Grey(*offscreen, caret.x, caret.y), 80) << "the caret, in the text's ink";
  EXPECT_GT(Grey(*offscreen, caret.x + 8, caret.y), 240) << "nothing after it";
  // Some ink lies between the plate's left edge and the caret: the text.
  int darkest = 255;
  for (float x = -280; x < caret.x - 4; x += 1) darkest = std::min(darkest, Grey(*offscreen, x, caret.y));
  EXPECT_LT(darkest, 100);

  field.Blur();
  Draw();
  EXPECT_GT(Grey(*offscreen, caret.x, caret.y), 240) << "no caret without the focus";
}

}  // namespace
