// Tests of the text field: what its filter, its maximum length and UTF-8
// let in, Backspace, pastes longer than the room left, the hint and the
// caret, and its place in the keyboard focus (a tap, Tab, a tap elsewhere,
// the platform's text input, the keys it keeps from the screen's shortcuts).
#include "ui/ui_text_field.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "engine/backend.h"
#include "tests/ui/ui_fixture.h"
#include "ui/ui_focus.h"
#include "ui/ui_label.h"
#include "ui/ui_sprite.h"

namespace {

using Engine::InputEvent;
using Engine::Key;
using Engine::SceneObject;
using UITest::Recorder;
using UITest::UIFixture;

// The letters and digits of a code, upper case only, as a caller's filter.
bool CodeCharacter(char32_t c) { return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.'; }

class UITextFieldTest : public UIFixture {
 protected:
  UITextFieldTest() {
    focus = &uiRoot->AddChild({.name = "Focus"}).AddComponent<UI::UIFocus>();
    screen = &Panel("Screen", 0);
    button = &Touchable(screen->Object(), "Restart", {0, -300, 0}, 100, 100);
    button->AddComponent<UI::UIFocusable>(UI::UIFocusableDef{.shortcuts = {Key::R, Key::Space}});
    button->AddComponent<Recorder>();
  }

  UI::UITextField& Field(UI::UITextFieldDef def, Engine::Vector3 at = {0, 200, 0}) {
    SceneObject& o = screen->Object().AddChild({.name = "Code", .position = at});
    UI::UITextField& field = o.AddComponent<UI::UITextField>(std::move(def));
    field.onChanged = [this](const std::string& text) { changes.push_back(text); };
    field.onSubmit = [this](const std::string& text) { submits.push_back(text); };
    return field;
  }
  void Key1(Key key) {
    scene.Input().Inject(InputEvent::KeyDown(key));
    Frame();
  }
  void Type(const std::string& text) {
    scene.Input().Inject(InputEvent::Text(text));
    Frame();
  }
  void Paste(const std::string& text) {
    scene.Input().Inject(InputEvent::Paste(text));
    Frame();
  }
  void Tap(Engine::Vector2 at) { Gesture(0, {at}); }
  bool TextInputOn() { return scene.GetBackend().TextInputActive(); }
  std::vector<std::string>& Pressed() { return button->GetComponent<Recorder>()->events; }

  UI::UIFocus* focus = nullptr;
  UI::UIPanel* screen = nullptr;
  SceneObject* button = nullptr;
  std::vector<std::string> changes;
  std::vector<std::string> submits;
};

// What enters a field from one insertion: the filter, control characters,
// the room left (counted in characters, not bytes) and malformed UTF-8.
TEST_F(UITextFieldTest, InsertTakesWhatTheFilterTheRoomAndUtf8Allow) {
  struct Case {
    const char* what;
    std::function<bool(char32_t)> accept;
    std::size_t maxLength;
    std::string start;
    std::string insert;
    std::string expected;
  };
  const std::string e = "\xC3\xA9";           // é, two bytes
  const std::string car = "\xF0\x9F\x9A\x97";  // a car emoji, four bytes
  const std::vector<Case> cases = {
      {"printable by default", nullptr, 64, "", "Ab 1.", "Ab 1."},
      {"line breaks, tabs and other controls never", nullptr, 64, "", "a\nb\tc\rd\x7F" "e", "abcde"},
      {"the filter drops what it refuses and keeps the rest", CodeCharacter, 64, "", "ab-CD 12.", "CD12."},
      {"a paste longer than the room left is cut to fit", nullptr, 5, "abc", "defgh", "abcde"},
      {"a full field takes nothing", nullptr, 3, "abc", "d", "abc"},
      {"characters, not bytes, count towards the length", nullptr, 3, "", e + e + e + e, e + e + e},
      {"four-byte characters are one each", nullptr, 2, "a", car + "b", "a" + car},
      {"a filter sees whole code points", [](char32_t c) { return c == 0xE9; }, 8, "", "e" + e + "E", e},
      {"a stray continuation byte is skipped", nullptr, 8, "", "a\x80" "b", "ab"},
      {"a cut-off sequence is skipped", nullptr, 8, "", "ab\xE2\x82", "ab"},
      {"overlong forms and surrogates are refused", nullptr, 8, "", "\xC0\xAF" "x\xED\xA0\x80" "y", "xy"},
      {"past U+10FFFF is refused", nullptr, 8, "", "\xF4\x90\x80\x80" "z", "z"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    UI::UITextField field({.maxLength = c.maxLength, .accept = c.accept});
    field.SetText(c.start);
    field.Insert(c.insert);
    EXPECT_EQ(field.Text(), c.expected);
  }
}

TEST_F(UITextFieldTest, SetTextFiltersAndCutsAndDeleteBackRemovesWholeCharacters) {
  UI::UITextField field({.maxLength = 4, .accept = CodeCharacter});
  field.SetText("ab");
  EXPECT_EQ(field.Text(), "");
  field.SetText("ABCDEF");
  EXPECT_EQ(field.Text(), "ABCD");
  EXPECT_EQ(field.Length(), 4u);

  UI::UITextField wide({.maxLength = 8});
  wide.SetText("a\xC3\xA9\xF0\x9F\x9A\x97");
  EXPECT_EQ(wide.Length(), 3u);
  EXPECT_TRUE(wide.DeleteBack());
  EXPECT_EQ(wide.Text(), "a\xC3\xA9");
  EXPECT_TRUE(wide.DeleteBack());
  EXPECT_TRUE(wide.DeleteBack());
  EXPECT_FALSE(wide.DeleteBack()) << "nothing left to delete";
  EXPECT_EQ(wide.Text(), "");
}

TEST_F(UITextFieldTest, ATapFocusesItShowsTheCaretAndStartsTextInputATapElsewhereEndsThem) {
  UI::UITextField& field = Field({.hint = "Paste a code"});
  Frame();
  EXPECT_FALSE(field.Focused());
  EXPECT_FALSE(field.Caret()->Object().ActiveSelf());
  EXPECT_FALSE(TextInputOn());
  // Unfocused text goes nowhere.
  Type("LOST");
  EXPECT_EQ(field.Text(), "");

  Tap({0, 200});
  EXPECT_TRUE(field.Focused());
  EXPECT_TRUE(field.Caret()->Object().ActiveSelf());
  EXPECT_TRUE(TextInputOn());
  EXPECT_FALSE(focus->RingShown()) << "a tap shows no ring; the caret says where typing goes";

  Tap({0, -500});  // empty screen
  EXPECT_FALSE(field.Focused());
  EXPECT_FALSE(field.Caret()->Object().ActiveSelf());
  EXPECT_FALSE(TextInputOn());
  EXPECT_THAT(Pressed(), testing::IsEmpty());
}

TEST_F(UITextFieldTest, TypedTextBackspaceAndReturnEditAndSubmitAndKeepTheScreensShortcutsQuiet) {
  UI::UITextField& field = Field({.maxLength = 6});
  Frame();
  Tap({0, 200});
  ASSERT_TRUE(field.Focused());
  // An "r" typed is the R key and the text "r": it types, it does not
  // press the control whose shortcut R is; nor does the space.
  scene.Input().Inject(InputEvent::KeyDown(Key::R));
  scene.Input().Inject(InputEvent::Text("r"));
  Frame();
  scene.Input().Inject(InputEvent::KeyDown(Key::Space));
  scene.Input().Inject(InputEvent::Text(" "));
  Frame();
  EXPECT_EQ(field.Text(), "r ");
  EXPECT_THAT(Pressed(), testing::IsEmpty());

  // Keys and text in one go keep their order: "ab", Backspace, "c".
  scene.Input().Inject(InputEvent::Text("ab"));
  scene.Input().Inject(InputEvent::KeyDown(Key::Backspace));
  scene.Input().Inject(InputEvent::Text("c"));
  Frame(3);
  EXPECT_EQ(field.Text(), "r ac");
  EXPECT_THAT(changes, testing::ElementsAre("r", "r ", "r ab", "r a", "r ac"));

  Key1(Key::Return);
  EXPECT_THAT(submits, testing::ElementsAre("r ac"));

  // Backspace on an empty field changes nothing and says nothing.
  field.SetText("");
  changes.clear();
  Key1(Key::Backspace);
  EXPECT_EQ(field.Text(), "");
  EXPECT_THAT(changes, testing::IsEmpty());
  EXPECT_THAT(Pressed(), testing::IsEmpty());

  // Once the field has let the focus go, R is the shortcut again.
  field.Blur();
  Key1(Key::R);
  EXPECT_THAT(Pressed(), testing::ElementsAre("press -1", "release -1", "click -1"));
}

TEST_F(UITextFieldTest, APasteFillsTheRoomLeftAndOneChangeIsReported) {
  UI::UITextField& field = Field({.maxLength = 36, .accept = CodeCharacter});
  Frame();
  field.Focus();
  Type("AB");
  changes.clear();
  // A code copied with its line break and a few too many characters.
  Paste("IBBCDDIEELDDJAALFFJGKEEMFFKHHMGGHHHMXYZ\n");
  EXPECT_EQ(field.Length(), 36u);
  EXPECT_EQ(field.Text(), "ABIBBCDDIEELDDJAALFFJGKEEMFFKHHMGGHH");
  EXPECT_THAT(changes, testing::ElementsAre(field.Text()));
  // Full: neither typing nor a paste changes it.
  Type("Q");
  Paste("Q");
  EXPECT_EQ(changes.size(), 1u);
  // A paste of nothing the filter takes is no change either.
  field.SetText("");
  Paste("--- \n");
  EXPECT_EQ(field.Text(), "");
  EXPECT_EQ(changes.size(), 1u);
}

TEST_F(UITextFieldTest, PasteFromClipboardFocusesTheFieldAndTheClipboardsTextArrives) {
  UI::UITextField& field = Field({});
  Frame();
  scene.GetBackend().SetClipboardText("COPIED");
  field.PasteFromClipboard();
  EXPECT_TRUE(field.Focused());
  EXPECT_EQ(field.Text(), "") << "the paste is input: it arrives with the next frame";
  Frame();
  EXPECT_EQ(field.Text(), "COPIED");
}

TEST_F(UITextFieldTest, TabReachesTheFieldAndLeavesItAtOnce) {
  UI::UITextField& field = Field({});
  Frame();
  Key1(Key::Tab);  // shows the ring on the first control: the field, above
  EXPECT_TRUE(field.Focused());
  EXPECT_TRUE(TextInputOn());
  Type("x");
  EXPECT_EQ(field.Text(), "x");
  Key1(Key::Tab);
  EXPECT_EQ(focus->Focused(), button->GetComponent<UI::UIFocusable>());
  EXPECT_FALSE(TextInputOn());
  Key1(Key::BackTab);
  EXPECT_TRUE(field.Focused());
  // Tapped in without a ring, the first Tab still moves on.
  Tap({0, -500});
  Tap({0, 200});
  ASSERT_TRUE(field.Focused());
  Key1(Key::Tab);
  EXPECT_EQ(focus->Focused(), button->GetComponent<UI::UIFocusable>());
}

TEST_F(UITextFieldTest, AFieldThatGoesAwayTakesTheKeyboardAndComesBackWithIt) {
  UI::UITextField& field = Field({});
  Frame();
  field.Focus();
  Frame();
  ASSERT_TRUE(TextInputOn());
  field.Object().SetActive(false);
  EXPECT_FALSE(TextInputOn());
  Type("x");
  EXPECT_EQ(field.Text(), "");
  field.Object().SetActive(true);
  Frame();
  EXPECT_TRUE(field.Focused()) << "still the focus's choice";
  EXPECT_TRUE(TextInputOn());
  Engine::Destroy(field.Object());
  Frame();
  EXPECT_FALSE(TextInputOn());
}

TEST_F(UITextFieldTest, TheHintShowsWhileEmptyAndALongTextShrinksToFitDownToItsLeastThenShowsItsEnd) {
  UI::UITextField& field =
      Field({.width = 400, .hint = "Code", .fontSize = 40, .minFontSize = 20, .padding = 20.f, .maxLength = 80});
  Frame();
  UI::UILabel& label = *field.Label();
  EXPECT_EQ(label.Text(), "Code");
  const UI::UIColor hint = label.Color();
  field.SetText("ABC");
  EXPECT_EQ(label.Text(), "ABC");
  EXPECT_NE(label.Color().r, hint.r) << "the text is drawn darker than the hint";
  EXPECT_EQ(label.FontSize(), 40);
  // 360 units of room; fixed metrics draw a character half its size wide.
  field.SetText(std::string(24, 'A'));  // 480 wide at 40: 30 fits
  EXPECT_EQ(label.FontSize(), 30);
  field.SetText(std::string(50, 'A') + "0123456789");  // would need 12
  EXPECT_EQ(label.FontSize(), 20);
  // Too wide even so: the end shows, where typing goes, after an ellipsis;
  // the text itself is whole.
  EXPECT_EQ(label.Text(), "\u2026" + std::string(25, 'A') + "0123456789");
  EXPECT_EQ(field.Length(), 60u);
  // A hint too wide shows its start.
  UI::UITextField& hinted = Field({.width = 140, .hint = "Paste a code here", .fontSize = 20, .minFontSize = 20,
                                   .padding = 20.f}, {0, -100, 0});
  Frame();
  EXPECT_EQ(hinted.Label()->Text(), "Paste a c\u2026");  // ten characters of ten units in 100

  // The caret follows the text's end.
  field.SetText("AB");
  field.Focus();
  Frame();
  const float afterTwo = field.Caret()->Object().LocalPosition().x;
  Type("CD");
  EXPECT_FLOAT_EQ(field.Caret()->Object().LocalPosition().x - afterTwo, 40.f);  // two characters of 20
}

// Left and Right move the caret by whole characters and stop at the ends;
// typing goes in at the caret and Backspace takes the character before it.
TEST_F(UITextFieldTest, LeftAndRightMoveTheCaretWhereTypingAndBackspaceAct) {
  UI::UITextField& field = Field({.fontSize = 20, .maxLength = 10});
  Frame();
  const std::string e = "\xC3\xA9";  // é, two bytes
  field.SetText("AB" + e + "C");
  Tap({0, 200});
  ASSERT_TRUE(field.Focused());
  EXPECT_EQ(field.CaretIndex(), 4u) << "SetText leaves the caret at the end";
  struct Step {
    std::function<void()> act;
    std::string text;
    std::size_t caret;
  };
  const std::vector<Step> steps = {
      {[&] { Key1(Key::Left); }, "AB" + e + "C", 3},
      {[&] { Key1(Key::Left); }, "AB" + e + "C", 2},  // over é, both bytes
      {[&] { Type("x"); }, "ABx" + e + "C", 3},
      {[&] { Key1(Key::Right); }, "ABx" + e + "C", 4},
      {[&] { Key1(Key::Backspace); }, "ABxC", 3},
      {[&] { Key1(Key::Left); Key1(Key::Left); Key1(Key::Left); Key1(Key::Left); }, "ABxC", 0},
      {[&] { Key1(Key::Backspace); }, "ABxC", 0},  // nothing before it
      {[&] { Paste("12"); }, "12ABxC", 2},
      {[&] { for (int i = 0; i < 6; ++i) Key1(Key::Right); }, "12ABxC", 6},
  };
  for (std::size_t i = 0; i < steps.size(); ++i) {
    steps[i].act();
    EXPECT_EQ(field.Text(), steps[i].text) << "step " << i;
    EXPECT_EQ(field.CaretIndex(), steps[i].caret) << "step " << i;
  }
  // The arrows stay with the field: the focus does not move on.
  EXPECT_TRUE(field.Focused());
  // The caret stands after the characters before it: fixed metrics draw a
  // character half its size wide (10 units at 20).
  Key1(Key::Left);
  Key1(Key::Left);
  const float atFour = field.Caret()->Object().LocalPosition().x;
  Key1(Key::Left);
  EXPECT_FLOAT_EQ(atFour - field.Caret()->Object().LocalPosition().x, 10.f);
}

// Too long to show whole: the part around the caret shows, with an ellipsis
// for each part left out.
TEST_F(UITextFieldTest, ALongTextShowsThePartAroundTheCaret) {
  UI::UITextField& field =
      Field({.width = 140, .fontSize = 20, .minFontSize = 20, .padding = 20.f, .maxLength = 40});
  Frame();
  field.SetText("ABCDEFGHIJKLMNOPQRST");  // 200 units in 100 of room
  field.Focus();
  Frame();
  EXPECT_EQ(field.Label()->Text(), "\u2026LMNOPQRST");
  field.MoveCaret(-20);
  Frame();
  EXPECT_EQ(field.Label()->Text(), "ABCDEFGHI\u2026");
  field.MoveCaret(10);
  Frame();
  // The caret (after J) at the left, just past the ellipsis.
  EXPECT_EQ(field.Label()->Text(), "\u2026KLMNOPQR\u2026");
}

}  // namespace
