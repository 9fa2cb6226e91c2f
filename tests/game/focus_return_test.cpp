// The keyboard's focus comes back to the title's button that led away: a
// pack's list left with the back key lands on that pack's button, a map
// played from the title on the button that started it.
#include <gtest/gtest.h>

#include <string>

#include "tests/game/game_fixture.h"
#include "ui/ui_focus.h"

namespace {

using Engine::Key;

class FocusReturn : public GameTest::GameFixture {
 protected:
  std::string Focused() const {
    const UI::UIFocus* focus = UI::UIFocus::Of(*scene);
    const UI::UIFocusable* f = focus ? focus->Focused() : nullptr;
    return f ? f->Object().Name() : "(none)";
  }
  void Key1(Key key) {
    scene->Input().Inject(Engine::InputEvent::KeyDown(key));
    Frames();
  }
};

TEST_F(FocusReturn, BackFromWhereATitleButtonLedReturnsTheFocusToThatButton) {
  struct Case {
    const char* button;
    GameManager::GameState leadsTo;
  };
  const Case cases[] = {{"normalBtn", GameManager::GameState::LevelSelect},
                        {"hardBtn", GameManager::GameState::LevelSelect},
                        {"randomBtn", GameManager::GameState::InGame},
                        {"easyBtn", GameManager::GameState::LevelSelect}};
  Start();
  Seconds(0.8);
  UI::UIFocus* focus = UI::UIFocus::Of(*scene);
  ASSERT_NE(focus, nullptr);
  Key1(Key::Tab);  // shows the ring
  for (const Case& c : cases) {
    SCOPED_TRACE(c.button);
    Engine::SceneObject* button = Find(c.button);
    ASSERT_NE(button, nullptr);
    focus->SetFocus(button->GetComponent<UI::UIFocusable>());
    Key1(Key::Return);
    Seconds(1.0);
    ASSERT_EQ(manager->gameState_, c.leadsTo);
    // Somewhere else on the new screen, then back.
    Key1(Key::Tab);
    EXPECT_NE(Focused(), c.button);
    BackKey();
    Seconds(0.3);
    // A map left with moves made would ask first; none were made.
    ASSERT_EQ(manager->gameState_, GameManager::GameState::Title);
    Seconds(1.0);
    EXPECT_EQ(Focused(), c.button);
  }
}

}  // namespace
