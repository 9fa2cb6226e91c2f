// Mapping mouse, finger, wheel, key and text events to engine input events.
#include "platform/sdl/sdl_input.h"

#include <algorithm>

namespace Platform {

namespace {

// SDL names a contact by device and finger together, so both are kept to match later events; id is
// the small number the engine sees.
struct Finger {
  SDL_TouchID touch;
  SDL_FingerID finger;
  int id;
};

// Zero tells Translate to drop the button; it is not passed on as a touch id.
int MouseTouchId(Uint8 button) {
  switch (button) {
    case SDL_BUTTON_LEFT: return Engine::kLeftMouse;
    case SDL_BUTTON_RIGHT: return Engine::kRightMouse;
    case SDL_BUTTON_MIDDLE: return Engine::kMiddleMouse;
    default: return 0;  // other buttons are not touches
  }
}

// Ctrl+V, Cmd+V on a Mac, and Shift+Insert, the older one.
bool IsPaste(SDL_Keycode code, Uint16 mod) {
  const bool command = (mod & (KMOD_CTRL | KMOD_GUI)) != 0;
  // Alt rules the paste out, so Ctrl+Alt+V is left alone.
  if (code == SDLK_v) return command && !(mod & KMOD_ALT);
  return code == SDLK_INSERT && (mod & KMOD_SHIFT) && !command;
}

// Leaves key untouched when it returns false, so the caller may use it only after true.
bool KeyOf(SDL_Keycode code, Uint16 mod, Engine::Key& key) {
  switch (code) {
    case SDLK_TAB: key = (mod & KMOD_SHIFT) ? Engine::Key::BackTab : Engine::Key::Tab; return true;
    case SDLK_z:
      // Only Ctrl makes this an undo; a plain z is no key event and arrives as typed text instead.
      if (!(mod & KMOD_CTRL)) return false;
      key = Engine::Key::Undo;
      return true;
    case SDLK_r:
    case SDLK_h:
      // With Ctrl or Alt these are the desktop's own shortcuts, not the game's.
      if (mod & (KMOD_CTRL | KMOD_ALT | KMOD_GUI)) return false;
      key = code == SDLK_r ? Engine::Key::R : Engine::Key::H;
      return true;
    case SDLK_ESCAPE: key = Engine::Key::Escape; return true;
    case SDLK_AC_BACK: key = Engine::Key::Back; return true;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: key = Engine::Key::Return; return true;
    case SDLK_SPACE: key = Engine::Key::Space; return true;
    case SDLK_BACKSPACE: key = Engine::Key::Backspace; return true;
    case SDLK_LEFT: key = Engine::Key::Left; return true;
    case SDLK_RIGHT: key = Engine::Key::Right; return true;
    case SDLK_UP: key = Engine::Key::Up; return true;
    case SDLK_DOWN: key = Engine::Key::Down; return true;
    default: return false;
  }
}

}  // namespace

std::optional<std::string> ReadSdlClipboard() {
  if (!SDL_HasClipboardText()) return std::string();
  char* text = SDL_GetClipboardText();
  if (!text) return std::nullopt;
  std::string out = text;
  // The string belongs to the caller and SDL allocated it, so it is copied first and then given
  // back through SDL_free.
  SDL_free(text);
  return out;
}

// Sizes for converting coordinates, plus the touches currently held. The sizes start at 1 and
// SetSizes keeps them there or above, so the divisions below never meet a zero. The two held lists
// decide which moves and releases are reported and what CancelAll has to end.
struct SdlInput::State {
  int windowW = 1;
  int windowH = 1;
  int pixelW = 1;
  int pixelH = 1;
  std::vector<Finger> fingers;
  std::vector<int> mouseHeld;  // touch ids of held buttons
  std::function<std::optional<std::string>()> readClipboard = ReadSdlClipboard;

  // Scales points to pixels and flips y. With an 800 x 600 window and a 1600 x 1200 drawable, the
  // point (100, 50) becomes (200, 1200 - 100) = (200, 1100).
  Engine::Vector2 MousePixel(int x, int y) const {
    const float sx = static_cast<float>(pixelW) / static_cast<float>(windowW);
    const float sy = static_cast<float>(pixelH) / static_cast<float>(windowH);
    return {static_cast<float>(x) * sx, static_cast<float>(pixelH) - static_cast<float>(y) * sy};
  }
  // SDL gives finger positions as fractions of the window with y down, so the window size is not
  // needed: (0.25, 0.25) on 1600 x 1200 pixels becomes (400, 900).
  Engine::Vector2 FingerPixel(float x, float y) const {
    return {x * static_cast<float>(pixelW), (1.f - y) * static_cast<float>(pixelH)};
  }
  // Counts up to the first id no finger holds: with 0 and 2 down, the next finger gets 1.
  int NewFingerId() const {
    for (int id = 0;; ++id) {
      if (std::none_of(fingers.begin(), fingers.end(), [id](const Finger& f) { return f.id == id; })) return id;
    }
  }
  std::vector<Finger>::iterator FindFinger(SDL_TouchID touch, SDL_FingerID finger) {
    return std::find_if(fingers.begin(), fingers.end(),
                        [&](const Finger& f) { return f.touch == touch && f.finger == finger; });
  }
};

SdlInput::SdlInput() : state_(std::make_unique<State>()) {}
SdlInput::~SdlInput() = default;

void SdlInput::SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight) {
  state_->windowW = std::max(1, windowWidth);
  state_->windowH = std::max(1, windowHeight);
  state_->pixelW = std::max(1, pixelWidth);
  state_->pixelH = std::max(1, pixelHeight);
}

// An empty function is allowed; Translate then swallows the paste key without an event.
void SdlInput::SetClipboardReader(std::function<std::optional<std::string>()> reader) {
  state_->readClipboard = std::move(reader);
}

// Turns one event into zero or more engine events. It relies on the held lists from earlier calls,
// so events must be passed in the order SDL delivered them. A true result does not mean that
// something was appended.
bool SdlInput::Translate(const SDL_Event& e, std::vector<Engine::InputEvent>& out) {
  using Engine::InputEvent;
  State& s = *state_;
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      // A touch screen's copy of a finger: the finger event already counts.
      if (e.button.which == SDL_TOUCH_MOUSEID) return true;
      const int id = MouseTouchId(e.button.button);
      if (id == 0) return true;
      const Engine::Vector2 at = s.MousePixel(e.button.x, e.button.y);
      auto held = std::find(s.mouseHeld.begin(), s.mouseHeld.end(), id);
      if (e.type == SDL_MOUSEBUTTONDOWN) {
        // A second press without a release still sends TouchDown but is listed once, so one
        // release clears it.
        if (held == s.mouseHeld.end()) s.mouseHeld.push_back(id);
        out.push_back(InputEvent::TouchDown(id, at));
      } else if (held != s.mouseHeld.end()) {
        // Only a held button is released, so an up arriving after CancelAll produces nothing.
        s.mouseHeld.erase(held);
        out.push_back(InputEvent::TouchUp(id, at));
      }
      return true;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      const Engine::Vector2 at = s.MousePixel(e.motion.x, e.motion.y);
      // Motion with no button held yields no event; with two held, each touch gets its own move.
      for (int id : s.mouseHeld) out.push_back(InputEvent::TouchMove(id, at));
      return true;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return true;
      float dy = e.wheel.preciseY;
      // A flipped wheel reports its values negated, so both axes are turned back to give one sign
      // convention whatever the system's scroll setting.
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dy = -dy;
      float dx = e.wheel.preciseX;
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) dx = -dx;
      out.push_back(InputEvent::Scroll(s.MousePixel(e.wheel.mouseX, e.wheel.mouseY), {dx, dy}));
      return true;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // A mouse's copy as a finger: the mouse event already counts.
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
      const Engine::Vector2 at = s.FingerPixel(e.tfinger.x, e.tfinger.y);
      auto it = s.FindFinger(e.tfinger.touchId, e.tfinger.fingerId);
      if (e.type == SDL_FINGERDOWN) {
        // A finger already listed keeps its id and its repeated down becomes a move, so the engine
        // does not see two downs for one touch.
        if (it == s.fingers.end()) {
          const int id = s.NewFingerId();
          s.fingers.push_back({e.tfinger.touchId, e.tfinger.fingerId, id});
          out.push_back(InputEvent::TouchDown(id, at));
        } else {
          out.push_back(InputEvent::TouchMove(it->id, at));
        }
      } else if (it != s.fingers.end()) {
        if (e.type == SDL_FINGERMOTION) {
          out.push_back(InputEvent::TouchMove(it->id, at));
        } else {
          // The id has to be read before the erase, which invalidates the iterator.
          out.push_back(InputEvent::TouchUp(it->id, at));
          s.fingers.erase(it);  // its id is free for the next finger
        }
      }
      return true;
    }
    case SDL_KEYDOWN: {
      Engine::Key key{};
      if (IsPaste(e.key.keysym.sym, e.key.keysym.mod)) {
        // Holding the paste keys down pastes once. Repeats still count as handled, and a null or
        // empty clipboard text adds no event.
        if (e.key.repeat || !s.readClipboard) return true;
        if (const std::optional<std::string> text = s.readClipboard(); text && !text->empty()) {
          out.push_back(InputEvent::Paste(*text));
        }
        return true;
      }
      // Repeats are dropped here too, so holding Backspace or an arrow gives a single KeyDown.
      if (!e.key.repeat && KeyOf(e.key.keysym.sym, e.key.keysym.mod, key)) out.push_back(InputEvent::KeyDown(key));
      return true;
    }
    case SDL_TEXTINPUT:
      out.push_back(InputEvent::Text(e.text.text));
      return true;
    case SDL_TEXTEDITING:
      // An input method's text still being composed: only what it commits
      // (SDL_TEXTINPUT) is typed.
      return true;
    // Releases are consumed without an event: the engine hears of key presses only.
    case SDL_KEYUP:
      return true;
    default:
      return false;
  }
}

// Cancels are appended before the lists are cleared, since the lists supply the ids. Afterwards a
// late move or release of the same finger finds no entry and is ignored, and its id can be given
// out again.
void SdlInput::CancelAll(std::vector<Engine::InputEvent>& out) {
  for (int id : state_->mouseHeld) out.push_back(Engine::InputEvent::TouchCancel(id));
  for (const Finger& f : state_->fingers) out.push_back(Engine::InputEvent::TouchCancel(f.id));
  state_->mouseHeld.clear();
  state_->fingers.clear();
}

int SdlInput::FingersDown() const { return static_cast<int>(state_->fingers.size()); }

// The value for a finger that is not down lies apart from both the finger ids, which start at 0,
// and the small negative mouse ids.
int SdlInput::TouchIdOf(SDL_TouchID touch, SDL_FingerID finger) const {
  for (const Finger& f : state_->fingers) {
    if (f.touch == touch && f.finger == finger) return f.id;
  }
  return -1000;
}

}  // namespace Platform
