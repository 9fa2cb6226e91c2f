// The static front ends for game code that has no scene at hand: input,
// time and the application's services of the running scene. Each finds
// that scene through RunningScene(), which logs one error line when there
// is none; the per-scene state behind them (InputState, TimeState) knows
// nothing of scenes.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/input.h"

namespace Engine {

class Scene;

// The running scene (Scene::Current()), or null after one error line
// "<caller> -> no scene is running".
Scene* RunningScene(std::string_view caller);

// The running scene's input. Without a scene: nothing held.
class Input {
 public:
  static std::span<const Touch> Touches();
  static const Touch* GetTouch(int id);
  static bool GetKeyDown(Key key);
  static bool BackKeyDown();
  static int ScreenWidth();
  static int ScreenHeight();
  // This frame's typed and pasted text, after its keys. Without a scene:
  // none.
  static std::span<const TextEntry> TextEntries();
  // A text field took the keyboard (Start) or let it go (Stop): a phone
  // shows or hides its keyboard, a desktop starts or ends its input
  // method. Text comes only while started.
  static void StartTextInput();
  static void StopTextInput();
  static bool TextInputActive();
};

// The running scene's clock. Without a scene: zeros (a time scale of 1).
class Time {
 public:
  static float Now();
  static double NowPrecise();
  static float DeltaTime();
  static float UnscaledDeltaTime();
  // The frame's real duration, not capped by the loop.
  static float RealDeltaTime();
  static float TimeScale();
  static void SetTimeScale(float scale);
  static std::uint64_t FrameCount();
};

// Quitting and opening a web page.
class Application {
 public:
  // The quit calls run at the end of this frame, then the loop ends.
  static void Quit();
  static bool IsQuitting();
  // Only https addresses without spaces or control characters go to the
  // backend; anything else is refused with a warning. True when
  // handed over.
  static bool OpenURL(std::string_view url);
  static bool IsOpenableURL(std::string_view url);
  // A short buzz where the device can (a phone's browser); nothing
  // elsewhere. Capped at a fifth of a second: a nudge, never an alarm.
  static void Vibrate(int milliseconds);
};

}  // namespace Engine
