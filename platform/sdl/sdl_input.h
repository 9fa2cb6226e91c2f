// SDL's input events in the engine's pixel frame (origin bottom-left, y up):
// mouse buttons become touches -1, -2, -3, fingers touches 0, 1, ... with
// SDL's 64-bit finger ids mapped to the smallest free ids, and the events
// SDL copies between mouse and touch counted once; typed text as text, and
// Ctrl+V (Cmd+V, Shift+Insert) as a paste of the clipboard's text.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/input.h"

namespace Platform {

// SDL's clipboard text: empty when it holds none, null when SDL failed.
std::optional<std::string> ReadSdlClipboard();

class SdlInput {
 public:
  SdlInput();
  ~SdlInput();
  SdlInput(const SdlInput&) = delete;
  SdlInput& operator=(const SdlInput&) = delete;

  // The window in SDL's points (mouse coordinates) and its drawable in
  // pixels; they differ on a high-DPI screen.
  void SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);

  // What a paste reads; by default SDL's clipboard. Null text: nothing to
  // paste.
  void SetClipboardReader(std::function<std::optional<std::string>()> reader);

  // Appends what one SDL event means for the engine; true when it was an
  // input event (handled or deliberately dropped), false for anything else.
  bool Translate(const SDL_Event& event, std::vector<Engine::InputEvent>& out);
  // Ends every held touch and mouse button, as when the window loses them.
  void CancelAll(std::vector<Engine::InputEvent>& out);

  // Fingers down right now.
  int FingersDown() const;
  // The touch id a finger has while it is down; -1000 when it is not down.
  int TouchIdOf(SDL_TouchID touch, SDL_FingerID finger) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace Platform
