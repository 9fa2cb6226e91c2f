// Tests of the input mapping: SDL mouse, finger, wheel and key events in,
// engine touches out with the right ids and pixel positions (origin
// bottom-left, high-DPI scaled), SDL's mouse/touch copies counted once, and
// typed text and the paste keys.
#include "platform/sdl/sdl_input.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "engine/headless_runner.h"
#include "engine/scene.h"
#include "platform/sdl/sdl_synthetic_events.h"

namespace {

using Engine::InputEvent;
using Engine::TouchPhase;
using Engine::Vector2;
using Kind = Engine::InputEvent::Kind;

using namespace Platform::SyntheticEvents;

// A 540 x 960 point window with a 1080 x 1920 pixel drawable (high DPI).
class SdlInputTest : public ::testing::Test {
 protected:
  SdlInputTest() { input.SetSizes(540, 960, 1080, 1920); }
  std::vector<InputEvent> Feed(std::initializer_list<SDL_Event> events) {
    std::vector<InputEvent> out;
    for (const SDL_Event& e : events) EXPECT_TRUE(input.Translate(e, out));
    return out;
  }
  Platform::SdlInput input;
};

void ExpectEvent(const InputEvent& e, Kind kind, int id, Vector2 at) {
  EXPECT_EQ(e.kind, kind);
  EXPECT_EQ(e.id, id);
  EXPECT_EQ(e.position, at);
}

TEST_F(SdlInputTest, MouseButtonsAreTouchesMinusOneToThreeInDrawablePixelsFromTheBottom) {
  auto out = Feed({Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 100, 200), Motion(110, 200),
                   Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT, 110, 200), Motion(120, 900),
                   Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 120, 900),
                   Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_MIDDLE, 0, 0), Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_X1, 5, 5),
                   Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT, 0, 960)});
  ASSERT_EQ(out.size(), 8u);
  ExpectEvent(out[0], Kind::TouchDown, -1, {200, 1520});
  ExpectEvent(out[1], Kind::TouchMove, -1, {220, 1520});
  ExpectEvent(out[2], Kind::TouchDown, -2, {220, 1520});
  // A motion moves every held button.
  ExpectEvent(out[3], Kind::TouchMove, -1, {240, 120});
  ExpectEvent(out[4], Kind::TouchMove, -2, {240, 120});
  ExpectEvent(out[5], Kind::TouchUp, -1, {240, 120});
  ExpectEvent(out[6], Kind::TouchDown, -3, {0, 1920});
  ExpectEvent(out[7], Kind::TouchUp, -2, {0, 0});
  // Hovering with nothing held is no touch; a release of a button never
  // pressed here is dropped.
  EXPECT_EQ(Feed({Motion(1, 1)}).size(), 1u);  // the middle button is still held
  EXPECT_EQ(Feed({Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_MIDDLE, 1, 1)}).size(), 1u);
  EXPECT_TRUE(Feed({Motion(2, 2)}).empty());
  EXPECT_TRUE(Feed({Button(SDL_MOUSEBUTTONUP, SDL_BUTTON_LEFT, 1, 1)}).empty());
}

TEST_F(SdlInputTest, FingersGetSmallIdsThatAreReusedOnceLifted) {
  const SDL_TouchID screen = 7;
  auto out = Feed({Finger(SDL_FINGERDOWN, screen, 0x123456789ABCLL, 0.25f, 0.75f),
                   Finger(SDL_FINGERDOWN, screen, 0x7FFFFFFF00000001LL, 0.5f, 0.5f),
                   Finger(SDL_FINGERMOTION, screen, 0x123456789ABCLL, 0.5f, 1.f),
                   Finger(SDL_FINGERUP, screen, 0x123456789ABCLL, 0.5f, 1.f),
                   Finger(SDL_FINGERDOWN, screen, 42, 1.f, 0.f)});
  ASSERT_EQ(out.size(), 5u);
  ExpectEvent(out[0], Kind::TouchDown, 0, {270, 480});
  ExpectEvent(out[1], Kind::TouchDown, 1, {540, 960});
  ExpectEvent(out[2], Kind::TouchMove, 0, {540, 0});
  ExpectEvent(out[3], Kind::TouchUp, 0, {540, 0});
  ExpectEvent(out[4], Kind::TouchDown, 0, {1080, 1920});  // the lifted finger's id is free again
  EXPECT_EQ(input.FingersDown(), 2);
  EXPECT_EQ(input.TouchIdOf(screen, 0x7FFFFFFF00000001LL), 1);
  EXPECT_EQ(input.TouchIdOf(screen, 0x123456789ABCLL), -1000);
  // Motion or lift of a finger never seen going down is dropped.
  EXPECT_TRUE(Feed({Finger(SDL_FINGERUP, screen, 999, 0.f, 0.f)}).empty());

  std::vector<InputEvent> cancel;
  input.CancelAll(cancel);
  ASSERT_EQ(cancel.size(), 2u);
  EXPECT_EQ(cancel[0].kind, Kind::TouchCancel);
  EXPECT_EQ(input.FingersDown(), 0);
}

TEST_F(SdlInputTest, CopiesBetweenMouseAndTouchAreCountedOnce) {
  // A finger on a touch screen, with the mouse events SDL makes from it,
  // and a mouse click with the finger events SDL makes from that.
  Engine::Scene scene({.screenWidth = 1080, .screenHeight = 1920});
  Engine::HeadlessRunner runner(scene);
  auto out = Feed({Finger(SDL_FINGERDOWN, 3, 11, 0.5f, 0.5f),
                   Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 270, 480, SDL_TOUCH_MOUSEID),
                   Motion(280, 480, SDL_TOUCH_MOUSEID), Button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, 10, 10),
                   Finger(SDL_FINGERDOWN, SDL_MOUSE_TOUCHID, 0, 10.f / 540.f, 10.f / 960.f)});
  for (const InputEvent& e : out) scene.Input().Inject(e);
  runner.RunFrames(1);
  const auto touches = scene.Input().Touches();
  ASSERT_EQ(touches.size(), 2u);
  const Engine::Touch* finger = scene.Input().GetTouch(0);
  const Engine::Touch* mouse = scene.Input().GetTouch(Engine::kLeftMouse);
  ASSERT_NE(finger, nullptr);
  ASSERT_NE(mouse, nullptr);
  EXPECT_EQ(finger->position, (Vector2{540, 960}));
  EXPECT_EQ(finger->phase, TouchPhase::Began);
  EXPECT_EQ(mouse->position, (Vector2{20, 1900}));
}

TEST_F(SdlInputTest, KeysWheelAndOtherEvents) {
  auto out = Feed({KeyDown(SDLK_ESCAPE), KeyDown(SDLK_AC_BACK), KeyDown(SDLK_ESCAPE, true), KeyDown(SDLK_a),
                   KeyDown(SDLK_RETURN), Wheel(-1.5f, 270, 480), Wheel(-1.5f, 270, 480, true)});
  ASSERT_EQ(out.size(), 5u);
  EXPECT_EQ(out[0].key, Engine::Key::Escape);
  EXPECT_EQ(out[1].key, Engine::Key::Back);
  EXPECT_EQ(out[2].key, Engine::Key::Return);
  EXPECT_EQ(out[3].kind, Kind::Scroll);
  EXPECT_EQ(out[3].position, (Vector2{540, 960}));
  EXPECT_EQ(out[3].scroll, (Vector2{0, -1.5f}));
  EXPECT_EQ(out[4].scroll, (Vector2{0, 1.5f}));

  // The keyboard's play keys, with the modifiers that make them: Shift
  // turns Tab round, Ctrl makes z the undo, and r or h with Ctrl belong to
  // the desktop (no key at all, like z alone).
  struct Case {
    SDL_Keycode code;
    Uint16 mod;
    bool known;
    Engine::Key key = Engine::Key::Escape;
  };
  const Case cases[] = {
      {SDLK_TAB, KMOD_NONE, true, Engine::Key::Tab},      {SDLK_TAB, KMOD_LSHIFT, true, Engine::Key::BackTab},
      {SDLK_z, KMOD_LCTRL, true, Engine::Key::Undo},      {SDLK_z, KMOD_NONE, false, {}},
      {SDLK_r, KMOD_NONE, true, Engine::Key::R},          {SDLK_r, KMOD_RCTRL, false, {}},
      {SDLK_h, KMOD_NONE, true, Engine::Key::H},          {SDLK_h, KMOD_LALT, false, {}},
      {SDLK_BACKSPACE, KMOD_NONE, true, Engine::Key::Backspace}, {SDLK_UP, KMOD_NONE, true, Engine::Key::Up},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GetKeyName(c.code) + std::string(" mod ") + std::to_string(c.mod));
    std::vector<InputEvent> keys;
    EXPECT_TRUE(input.Translate(KeyDown(c.code, false, c.mod), keys));
    ASSERT_EQ(keys.size(), c.known ? 1u : 0u);
    if (c.known) {
      EXPECT_EQ(keys[0].key, c.key);
    }
  }

  std::vector<InputEvent> none;
  EXPECT_FALSE(input.Translate(OfType(SDL_QUIT), none));
  EXPECT_TRUE(none.empty());
}

}  // namespace

namespace {

// Typed text comes as text; Ctrl+V, Cmd+V and Shift+Insert paste what the
// clipboard holds (here a stand-in reader, never the desktop's).
TEST_F(SdlInputTest, TypedTextIsTextAndThePasteKeysPasteTheClipboard) {
  std::optional<std::string> clipboard = "IBBxooIooLDDJAALooJoKEEMFFKooMGGHHHM";
  input.SetClipboardReader([&clipboard] { return clipboard; });
  std::vector<InputEvent> typed = Feed({TextInput("r"), TextInput("\xC3\xA9"), OfType(SDL_TEXTEDITING)});
  ASSERT_EQ(typed.size(), 2u) << "text still being composed is not typed";
  EXPECT_EQ(typed[0].kind, Kind::Text);
  EXPECT_EQ(typed[0].text, "r");
  EXPECT_EQ(typed[1].text, "\xC3\xA9");

  struct Case {
    SDL_Keycode code;
    Uint16 mod;
    bool repeat;
    bool pastes;
  };
  const Case cases[] = {
      {SDLK_v, KMOD_LCTRL, false, true},  {SDLK_v, KMOD_RGUI, false, true},
      {SDLK_v, KMOD_LCTRL | KMOD_LSHIFT, false, true}, {SDLK_INSERT, KMOD_LSHIFT, false, true},
      {SDLK_v, KMOD_LCTRL, true, false},  // held down: one paste, not a stream
      {SDLK_v, KMOD_NONE, false, false},  {SDLK_v, KMOD_LCTRL | KMOD_LALT, false, false},
      {SDLK_INSERT, KMOD_NONE, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(SDL_GetKeyName(c.code) + std::string(" mod ") + std::to_string(c.mod));
    std::vector<InputEvent> out = Feed({KeyDown(c.code, c.repeat, c.mod)});
    ASSERT_EQ(out.size(), c.pastes ? 1u : 0u);
    if (c.pastes) {
      EXPECT_EQ(out[0].kind, Kind::Paste);
      EXPECT_EQ(out[0].text, *clipboard);
    }
  }
  // An empty clipboard, or one SDL cannot read, pastes nothing.
  for (const std::optional<std::string>& held : {std::optional<std::string>(""), std::optional<std::string>()}) {
    clipboard = held;
    EXPECT_TRUE(Feed({KeyDown(SDLK_v, false, KMOD_LCTRL)}).empty());
  }
}

}  // namespace
