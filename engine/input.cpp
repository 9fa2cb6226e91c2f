// Turning queued input events into one frame's touches, keys and text.
#include "engine/input.h"

#include <algorithm>


namespace Engine {

void InputState::BeginFrame() {
  keysDown_.clear();
  scrolls_.clear();
  texts_.clear();
  std::erase_if(touches_, [](const Touch& t) {
    return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled;
  });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = {};
  }
  // An event that cannot apply this frame holds back the later events of
  // its own touch only, so their order is kept; everything else applies.
  waiting_.clear();
  std::deque<InputEvent> later;
  bool typed = false;       // text applied this frame
  bool keysWaiting = false;  // a key or text of this frame waits
  for (InputEvent& event : queue_) {
    const bool isText = event.kind == InputEvent::Kind::Text || event.kind == InputEvent::Kind::Paste;
    if (isText || event.kind == InputEvent::Kind::KeyDown) {
      if (keysWaiting || (!isText && typed)) {
        keysWaiting = true;
        later.push_back(std::move(event));
      } else {
        typed = typed || isText;
        Apply(event);
      }
      continue;
    }
    const bool touch = event.kind == InputEvent::Kind::TouchDown || event.kind == InputEvent::Kind::TouchMove ||
                       event.kind == InputEvent::Kind::TouchUp || event.kind == InputEvent::Kind::TouchCancel;
    const bool held = touch && std::find(waiting_.begin(), waiting_.end(), event.id) != waiting_.end();
    if (held || !Apply(event)) {
      later.push_back(event);
      if (!held) waiting_.push_back(event.id);
    }
  }
  queue_.swap(later);
}

bool InputState::Apply(const InputEvent& event) {
  using Kind = InputEvent::Kind;
  switch (event.kind) {
    case Kind::KeyDown:
      keysDown_.push_back(event.key);
      return true;
    case Kind::Resize:
      if (event.width > 0 && event.height > 0) {
        width_ = event.width;
        height_ = event.height;
      }
      return true;
    case Kind::Scroll:
      scrolls_.push_back({event.position, event.scroll});
      return true;
    case Kind::Text:
    case Kind::Paste:
      if (!event.text.empty()) texts_.push_back({.text = event.text, .pasted = event.kind == Kind::Paste});
      return true;
    default:
      break;
  }
  auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == event.id; });
  // A touch that began or ended this frame keeps that phase for the frame;
  // whatever follows for it (and after it) waits a frame.
  if (it != touches_.end() && it->phase != TouchPhase::Moved && it->phase != TouchPhase::Stationary) {
    return false;
  }
  switch (event.kind) {
    case Kind::TouchDown:
      if (it == touches_.end()) {
        touches_.push_back({.id = event.id, .position = event.position, .phase = TouchPhase::Began});
        return true;
      }
      [[fallthrough]];  // a second press of a held touch is a move
    case Kind::TouchMove:
      if (it != touches_.end()) {
        it->deltaPosition = it->deltaPosition + (event.position - it->position);
        it->position = event.position;
        it->phase = TouchPhase::Moved;
      }
      return true;
    case Kind::TouchUp:
      if (it != touches_.end()) {
        it->deltaPosition = it->deltaPosition + (event.position - it->position);
        it->position = event.position;
        it->phase = TouchPhase::Ended;
      }
      return true;
    case Kind::TouchCancel:
      if (it != touches_.end()) it->phase = TouchPhase::Canceled;
      return true;
    default:
      return true;
  }
}

const Touch* InputState::GetTouch(int id) const {
  auto it = std::find_if(touches_.begin(), touches_.end(), [&](const Touch& t) { return t.id == id; });
  return it == touches_.end() ? nullptr : &*it;
}

bool InputState::GetKeyDown(Key key) const {
  return std::find(keysDown_.begin(), keysDown_.end(), key) != keysDown_.end();
}

}  // namespace Engine
