// Input for one frame: touches and mouse buttons with ids and phases, the
// keys that went down, the text typed or pasted, the screen size; fed by the
// backend or a test through one injection call. Game code reads it through
// Input (front_ends.h).
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <string>
#include <vector>

#include "engine/vector.h"

namespace Engine {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };

// Mouse buttons use negative ids; fingers count from 0.
inline constexpr int kLeftMouse = -1;
inline constexpr int kRightMouse = -2;
inline constexpr int kMiddleMouse = -3;

struct Touch {
  int id = 0;
  Vector2 position{};       // screen pixels, origin bottom-left, y up
  Vector2 deltaPosition{};  // movement since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

// Tab with Shift is BackTab and Ctrl+Z is Undo, as the platforms report
// them: the game never sees modifiers on their own.
enum class Key { Escape, Back, Return, Space, Backspace, Left, Right, Up, Down, Tab, BackTab, Undo, R, H };

// One turn of a mouse wheel (or a touchpad's two-finger scroll) over a
// screen point: positive y scrolls up (content moves down), positive x right.
struct ScrollInput {
  Vector2 position{};  // screen pixels, origin bottom-left, y up
  Vector2 delta{};     // wheel notches
};

// Text that came in one piece: what the keyboard (or a phone's, or an input
// method) typed, or what a paste (Ctrl+V, Cmd+V, the browser's paste) put
// in. UTF-8 as the platform gave it; a text field checks it.
struct TextEntry {
  std::string text{};
  bool pasted = false;
};

struct InputEvent {
  enum class Kind { TouchDown, TouchMove, TouchUp, TouchCancel, KeyDown, Resize, Scroll, Text, Paste };
  Kind kind = Kind::TouchDown;
  int id = 0;
  Vector2 position{};
  Key key = Key::Escape;
  int width = 0;
  int height = 0;
  Vector2 scroll{};  // Scroll: wheel notches
  std::string text{};  // Text, Paste

  static InputEvent TouchDown(int id, Vector2 at) { return {.kind = Kind::TouchDown, .id = id, .position = at}; }
  static InputEvent TouchMove(int id, Vector2 at) { return {.kind = Kind::TouchMove, .id = id, .position = at}; }
  static InputEvent TouchUp(int id, Vector2 at) { return {.kind = Kind::TouchUp, .id = id, .position = at}; }
  static InputEvent TouchCancel(int id) { return {.kind = Kind::TouchCancel, .id = id}; }
  static InputEvent KeyDown(Key key) { return {.kind = Kind::KeyDown, .key = key}; }
  static InputEvent Resize(int width, int height) {
    return {.kind = Kind::Resize, .width = width, .height = height};
  }
  static InputEvent Scroll(Vector2 at, Vector2 notches) {
    return {.kind = Kind::Scroll, .position = at, .scroll = notches};
  }
  static InputEvent Text(std::string typed) { return {.kind = Kind::Text, .text = std::move(typed)}; }
  static InputEvent Paste(std::string pasted) { return {.kind = Kind::Paste, .text = std::move(pasted)}; }
};

class InputState {
 public:
  InputState(int screenWidth, int screenHeight) : width_(screenWidth), height_(screenHeight) {}

  // The one way in. Events queue up and take effect at the input step of
  // the next frame, in order. A touch changes phase at most once a frame:
  // a press and release within one frame show as Began, then Ended on the
  // following frame, so a quick tap is never lost. Only that touch's later
  // events wait with it; other touches, keys and wheels go on. Keys and
  // text keep their order across frames: a frame holds its keys first and
  // its text after them, so a key that follows text waits a frame (and
  // the keys and text after it with it), and a field that hears keys
  // before text sees "ab", Backspace, "c" as the player typed it.
  void Inject(const InputEvent& event) { queue_.push_back(event); }

  // The input step of the frame loop.
  void BeginFrame();

  std::span<const Touch> Touches() const { return touches_; }
  const Touch* GetTouch(int id) const;
  bool GetKeyDown(Key key) const;
  // This frame's key presses, in order.
  std::span<const Key> KeysDown() const { return keysDown_; }
  // This frame's wheel turns, in order.
  std::span<const ScrollInput> Scrolls() const { return scrolls_; }
  // This frame's typed and pasted text, in order, after its keys.
  std::span<const TextEntry> TextEntries() const { return texts_; }
  // Escape on a desktop, the system back button on a phone.
  bool BackKeyDown() const { return GetKeyDown(Key::Escape) || GetKeyDown(Key::Back); }
  int ScreenWidth() const { return width_; }
  int ScreenHeight() const { return height_; }

 private:
  bool Apply(const InputEvent& event);

  int width_;
  int height_;
  std::deque<InputEvent> queue_;
  std::vector<Touch> touches_;
  std::vector<Key> keysDown_;
  std::vector<ScrollInput> scrolls_;
  std::vector<TextEntry> texts_;
  std::vector<int> waiting_;  // touches whose events wait this frame
};

}  // namespace Engine
