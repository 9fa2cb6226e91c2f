// The browser's pointer, wheel and key events in the engine's pixel frame
// (origin bottom-left, y up): the mouse's buttons become touches -1, -2, -3,
// touch and pen pointers touches 0, 1, ... with the browser's pointer ids
// mapped to the smallest free ids. Pointer events carry no copies of a
// touch as a mouse, so nothing is counted twice.
#pragma once

#include <memory>
#include <vector>

#include "engine/input.h"

namespace Platform {

// What a pointer event says, positions in canvas pixels from the top-left.
struct WebPointer {
  enum class Phase { Down, Move, Up, Cancel };
  Phase phase = Phase::Down;
  int pointerId = 0;
  bool mouse = false;  // pointerType "mouse"; touch and pen are fingers
  // Mouse: the buttons held after the event (bit 0 left, 1 right, 2 middle,
  // as the browser's `buttons`).
  int buttons = 0;
  float x = 0.f;
  float y = 0.f;
};

class WebInput {
 public:
  WebInput();
  ~WebInput();
  WebInput(const WebInput&) = delete;
  WebInput& operator=(const WebInput&) = delete;

  // The canvas in pixels: where y flips.
  void SetCanvasHeight(int pixelHeight);

  void Pointer(const WebPointer& pointer, std::vector<Engine::InputEvent>& out);
  // A wheel turn at a canvas point; `dx`, `dy` in notches, positive dy
  // towards the reader (the browser's sign).
  void Wheel(float x, float y, float dx, float dy, std::vector<Engine::InputEvent>& out) const;
  // Ends every held touch and button (the page hidden, the pointer lost).
  void CancelAll(std::vector<Engine::InputEvent>& out);

  int FingersDown() const;
  // The touch id of a pointer while it is down as a finger; -1000 otherwise.
  int TouchIdOf(int pointerId) const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace Platform
