// Tests of what a screen reader is told: the controls a finger could reach
// with their roles, names, states and places, the names taken from what a
// player reads, stable ids, the focus, a reader's choice, and the queue of
// lines (texts set after an AnnounceShown count; a queue nobody takes stays
// bounded).
#include "ui/ui_accessible.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/ui/ui_fixture.h"
#include "ui/ui_focus.h"
#include "ui/ui_label.h"
#include "ui/ui_text_field.h"
#include "ui/ui_toggle.h"

namespace {

using ::testing::ElementsAre;
using Engine::SceneObject;
using UITest::UIFixture;

class UIAccessibleTest : public UIFixture {
 protected:
  UIAccessibleTest() {
    focus = &uiRoot->AddChild({.name = "Focus"}).AddComponent<UI::UIFocus>();
    screen = &Panel("Screen", 0);
  }
  SceneObject& Control(const std::string& name, Engine::Vector3 at) {
    SceneObject& o = Touchable(screen->Object(), name, at, 100, 80);
    o.AddComponent<UI::UIFocusable>();
    return o;
  }
  static void Text(SceneObject& parent, const std::string& name, const std::string& text) {
    parent.AddChild({.name = name}).AddComponent<UI::UILabel>(UI::UILabelDef{.text = text});
  }
  UI::UIFocus* focus;
  UI::UIPanel* screen;
};

TEST_F(UIAccessibleTest, ControlsAreNamedByWhatAPlayerReadsOnThemAndSayTheirRoleAndState) {
  SceneObject& play = Control("playBtn", {-200, 300, 0});
  Text(play, "Text", "Play");
  Text(play, "Caption", "Map 1");
  SceneObject& sound = Control("soundBtn", {0, 300, 0});  // named by the caption beside it
  Text(screen->Object(), "soundBtnCaption", "Sound");
  sound.AddComponent<UI::UIToggle>(UI::UIToggleDef{.value = true});
  SceneObject& back = Control("backBtn", {200, 300, 0});  // by its icon
  back.AddChild({.name = "Icon"}).AddComponent<UI::UISprite>(UI::UISpriteDef{.image = "icon_back"});
  SceneObject& bare = Control("firstUnsolvedBtn", {-200, 0, 0});  // by its object's name, last
  SceneObject& car = Control("block3", {0, 0, 0});
  auto& named = car.AddComponent<UI::UIAccessible>(UI::UIAccessibleDef{.role = UI::AccessRole::Car});
  std::string place = "row 1";
  named.describe = [&place] { return "Blue car, " + place; };
  SceneObject& field = screen->Object().AddChild({.name = "codeField", .position = {200, 0, 0}});
  auto& text = field.AddComponent<UI::UITextField>(UI::UITextFieldDef{.width = 200, .height = 80, .hint = "code..."});
  field.AddComponent<UI::UIAccessible>(UI::UIAccessibleDef{.role = UI::AccessRole::TextField, .name = "Puzzle code"});
  Frame();
  text.SetText("AB");
  focus->SetFocus(sound.GetComponent<UI::UIFocusable>());

  const UI::AccessFrame frame = UI::TakeAccessFrame(scene);
  ASSERT_EQ(frame.nodes.size(), 6u);
  const struct {
    UI::AccessRole role;
    const char* name;
    int pressed;
    bool focused;
  } want[] = {
      {UI::AccessRole::Button, "Play, Map 1", -1, false}, {UI::AccessRole::Toggle, "Sound", 1, true},
      {UI::AccessRole::Button, "Back", -1, false},        {UI::AccessRole::Button, "First unsolved", -1, false},
      {UI::AccessRole::Car, "Blue car, row 1", -1, false}, {UI::AccessRole::TextField, "Puzzle code", -1, false},
  };
  for (std::size_t i = 0; i < std::size(want); ++i) {
    const UI::AccessNode& n = frame.nodes[i];
    EXPECT_EQ(n.role, want[i].role) << i;
    EXPECT_EQ(n.name, want[i].name) << i;
    EXPECT_EQ(n.pressed, want[i].pressed) << i;
    EXPECT_EQ(n.focused, want[i].focused) << i;
  }
  EXPECT_EQ(frame.nodes[5].value, "AB");
  // The fixture's screen is 720 x 1280 pixels at one pixel a unit, the
  // design's centre at its middle: "Play" spans x 110..210, y 300 up to 340.
  EXPECT_FLOAT_EQ(frame.nodes[0].x, 110.f);
  EXPECT_FLOAT_EQ(frame.nodes[0].y, 300.f);
  EXPECT_FLOAT_EQ(frame.nodes[0].width, 100.f);
  EXPECT_FLOAT_EQ(frame.nodes[0].height, 80.f);

  // A name follows the play; ids stay with their controls, and a reader's
  // id reaches the control. A control gone takes its id along.
  place = "row 2";
  const int carId = frame.nodes[4].id;
  const UI::AccessFrame later = UI::TakeAccessFrame(scene);
  EXPECT_EQ(later.nodes[4].name, "Blue car, row 2");
  EXPECT_EQ(later.nodes[4].id, carId);
  EXPECT_EQ(UI::AccessTarget(scene, carId), car.GetComponent<UI::UIFocusable>());
  bare.Destroy();
  Frame();
  const int bareId = frame.nodes[3].id;
  EXPECT_EQ(UI::TakeAccessFrame(scene).nodes.size(), 5u);
  EXPECT_EQ(UI::AccessTarget(scene, bareId), nullptr);
}

TEST_F(UIAccessibleTest, AReadersChoiceMovesTheFocusAndTheNextKeyActsOnIt) {
  SceneObject& a = Control("A", {-200, 0, 0});
  SceneObject& b = Control("B", {200, 0, 0});
  int pressed = 0;
  b.GetComponent<UI::UIFocusable>()->onKey = [&pressed](Engine::Key key) { return key == Engine::Key::Return && ++pressed; };
  Frame();
  focus->Choose(*b.GetComponent<UI::UIFocusable>());
  EXPECT_TRUE(focus->RingShown());
  scene.Input().Inject(Engine::InputEvent::KeyDown(Engine::Key::Return));
  Frame();
  EXPECT_EQ(pressed, 1);  // no first key spent on showing the ring
  EXPECT_EQ(focus->Focused(), b.GetComponent<UI::UIFocusable>());
  (void)a;
}

TEST_F(UIAccessibleTest, LinesAreSaidOnceInOrderAndAShownPopupIsReadAsTheFrameEnds) {
  SceneObject& popup = screen->Object().AddChild({.name = "Popup"});
  Text(popup, "Title", "Cleared!");
  SceneObject& body = popup.AddChild({.name = "Body"});
  Text(body, "Moves", "Moves");
  SceneObject& ok = Control("okBtn", {0, -300, 0});
  ok.SetParent(&popup);
  Text(ok, "Text", "OK");  // a control's own text is its name, not the popup's
  Frame();
  UI::Announce(scene, "Red car right 1");
  UI::AnnounceShown(popup, "Stars: 3 of 3");
  // Set after the call, as a popup's texts are filled once it is open.
  popup.GetComponentInChildren<UI::UILabel>()->SetText("New best!\nCleared!");
  UI::Announce(scene, "");  // nothing to say
  EXPECT_THAT(UI::TakeAccessFrame(scene).spoken,
              ElementsAre("Red car right 1", "New best! Cleared! Moves, Stars: 3 of 3"));
  EXPECT_TRUE(UI::TakeAccessFrame(scene).spoken.empty());

  for (int i = 0; i < 100; ++i) UI::Announce(scene, std::to_string(i));
  const std::vector<std::string> kept = UI::TakeAccessFrame(scene).spoken;
  ASSERT_EQ(kept.size(), UI::kMaxSpoken);
  EXPECT_EQ(kept.back(), "99");
}

TEST_F(UIAccessibleTest, TheJsonCarriesEveryFieldAndEscapesTexts) {
  UI::AccessFrame frame;
  frame.nodes.push_back({.id = 4, .role = UI::AccessRole::Toggle, .name = "Say \"hi\"", .value = "a\\b\tc",
                         .description = "Holds \"x\"", .pressed = 0, .disabled = false, .x = 1.26f, .y = 2.f, .width = 3.f, .height = 4.f,
                         .focused = true});
  frame.spoken = {"Blocked"};
  EXPECT_EQ(UI::AccessFrameJson(frame),
            R"({"nodes":[{"id":4,"role":"toggle","name":"Say \"hi\"","value":"a\\b c","description":"Holds \"x\"","pressed":0,)"
            R"("disabled":false,"rect":[1,2,3,4],"focused":true}],"spoken":["Blocked"]})");
  EXPECT_EQ(UI::AccessFrameJson({}), R"({"nodes":[],"spoken":[]})");
}

}  // namespace
