// The base of every screen and popup (what the back key reaches), the result
// record of a screen routine, and the click sound every button shares.
#pragma once

#include <memory>
#include <string>

#include "engine/component.h"

// A screen routine's outcome: the routine writes errorCode (the chosen
// level, the chosen map or -1, or 0 at the end of play).
struct CoroutineResult {
  std::string result;
  int errorCode = 0;
};
// Shared between the game manager, which reads it, and the routine that
// writes it, which may outlive the manager's step that made it.
using CoroutineResultRef = std::shared_ptr<CoroutineResult>;

class ViewBase : public Engine::Component {
 public:
  // What the back key does while this view is the front-most; unless a
  // view says otherwise, the quit confirmation.
  virtual void OnBackProgress();
};

// Plays the one-shot effect "btnClick1" (nothing without a sound manager).
void PlayClickFX();

// The quit confirmation on the common popup: "Quit", "Exit Game?", OK ends
// the application, Cancel does nothing.
void ShowQuitConfirmation();

// Shuts the game's own components down when the application quits, so no
// game code runs while the scene is torn down.
class Deactivator : public Engine::Component {
 protected:
  void OnApplicationQuit() override;
};
