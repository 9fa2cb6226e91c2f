// SDL events made by hand: what a mouse, a finger, a key or typing would send, for
// driving the input mapping without a device (tests, tools).
#pragma once

#include <SDL.h>

namespace Platform::SyntheticEvents {

inline SDL_Event Button(Uint32 type, Uint8 button, int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  e.button.button = button;
  e.button.x = x;
  e.button.y = y;
  e.button.which = which;
  return e;
}

inline SDL_Event Motion(int x, int y, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEMOTION;
  e.motion.x = x;
  e.motion.y = y;
  e.motion.which = which;
  return e;
}

inline SDL_Event Finger(Uint32 type, SDL_TouchID touch, SDL_FingerID finger, float x, float y) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = touch;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

inline SDL_Event KeyDown(SDL_Keycode key, bool repeat = false, Uint16 mod = KMOD_NONE) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = key;
  e.key.keysym.mod = mod;
  e.key.repeat = repeat ? 1 : 0;
  return e;
}

inline SDL_Event Wheel(float preciseY, int mouseX, int mouseY, bool flipped = false) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.preciseY = preciseY;
  e.wheel.mouseX = mouseX;
  e.wheel.mouseY = mouseY;
  if (flipped) e.wheel.direction = SDL_MOUSEWHEEL_FLIPPED;
  return e;
}

// Text as SDL_TEXTINPUT brings it (cut to SDL's 32 bytes).
inline SDL_Event TextInput(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, text, sizeof(e.text.text));
  return e;
}

// An event that carries nothing but its type (quit, window focus, ...).
inline SDL_Event OfType(Uint32 type) {
  SDL_Event e{};
  e.type = type;
  return e;
}

}  // namespace Platform::SyntheticEvents
