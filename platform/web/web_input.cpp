// Mapping pointer, wheel and key events to engine input events.
#include "platform/web/web_input.h"

#include <algorithm>
#include <array>

namespace Platform {

namespace {

struct Finger {
  int pointerId;
  int id;
};

// The browser's `buttons` bits, in the order of the engine's mouse ids.
constexpr std::array<std::pair<int, int>, 3> kButtons{{
    {1, Engine::kLeftMouse},
    {2, Engine::kRightMouse},
    {4, Engine::kMiddleMouse},
}};

}  // namespace

struct WebInput::State {
  int pixelH = 1;
  std::vector<Finger> fingers;
  int mouseButtons = 0;  // the `buttons` bits held so far

  Engine::Vector2 Pixel(float x, float y) const { return {x, static_cast<float>(pixelH) - y}; }
  int NewFingerId() const {
    for (int id = 0;; ++id) {
      if (std::none_of(fingers.begin(), fingers.end(), [id](const Finger& f) { return f.id == id; })) return id;
    }
  }
  std::vector<Finger>::iterator Find(int pointerId) {
    return std::find_if(fingers.begin(), fingers.end(), [&](const Finger& f) { return f.pointerId == pointerId; });
  }
};

WebInput::WebInput() : state_(std::make_unique<State>()) {}
WebInput::~WebInput() = default;

void WebInput::SetCanvasHeight(int pixelHeight) { state_->pixelH = std::max(1, pixelHeight); }

void WebInput::Pointer(const WebPointer& p, std::vector<Engine::InputEvent>& out) {
  using Engine::InputEvent;
  State& s = *state_;
  const Engine::Vector2 at = s.Pixel(p.x, p.y);
  if (p.mouse) {
    // One mouse pointer carries every button: a second button pressed while
    // the first is held arrives as a move with more bits set.
    const int now = p.phase == WebPointer::Phase::Cancel ? 0 : p.buttons;
    for (const auto& [bit, id] : kButtons) {
      const bool was = (s.mouseButtons & bit) != 0, is = (now & bit) != 0;
      if (was && is && p.phase == WebPointer::Phase::Move) out.push_back(InputEvent::TouchMove(id, at));
      if (!was && is) out.push_back(InputEvent::TouchDown(id, at));
      if (was && !is) {
        out.push_back(p.phase == WebPointer::Phase::Cancel ? InputEvent::TouchCancel(id) : InputEvent::TouchUp(id, at));
      }
    }
    s.mouseButtons = now;
    return;
  }
  auto it = s.Find(p.pointerId);
  switch (p.phase) {
    case WebPointer::Phase::Down:
      if (it == s.fingers.end()) {
        const int id = s.NewFingerId();
        s.fingers.push_back({p.pointerId, id});
        out.push_back(InputEvent::TouchDown(id, at));
      } else {
        out.push_back(InputEvent::TouchMove(it->id, at));
      }
      break;
    case WebPointer::Phase::Move:
      if (it != s.fingers.end()) out.push_back(InputEvent::TouchMove(it->id, at));
      break;
    case WebPointer::Phase::Up:
    case WebPointer::Phase::Cancel:
      if (it != s.fingers.end()) {
        out.push_back(p.phase == WebPointer::Phase::Up ? InputEvent::TouchUp(it->id, at)
                                                       : InputEvent::TouchCancel(it->id));
        s.fingers.erase(it);  // its id is free for the next finger
      }
      break;
  }
}

void WebInput::Wheel(float x, float y, float dx, float dy, std::vector<Engine::InputEvent>& out) const {
  // The engine's positive y scrolls up, the browser's scrolls down.
  out.push_back(Engine::InputEvent::Scroll(state_->Pixel(x, y), {dx, -dy}));
}

void WebInput::CancelAll(std::vector<Engine::InputEvent>& out) {
  State& s = *state_;
  for (const auto& [bit, id] : kButtons) {
    if (s.mouseButtons & bit) out.push_back(Engine::InputEvent::TouchCancel(id));
  }
  for (const Finger& f : s.fingers) out.push_back(Engine::InputEvent::TouchCancel(f.id));
  s.mouseButtons = 0;
  s.fingers.clear();
}

int WebInput::FingersDown() const { return static_cast<int>(state_->fingers.size()); }

int WebInput::TouchIdOf(int pointerId) const {
  for (const Finger& f : state_->fingers) {
    if (f.pointerId == pointerId) return f.id;
  }
  return -1000;
}

}  // namespace Platform
