// The base of every screen and popup (what the back key reaches), the result
// record of a screen routine, and the click sound every button shares.
#pragma once

#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/handle.h"

class GameManager;
class CommonPopupDialog;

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
  // The session this view shows, handed down when the scene is built.
  Engine::Handle<GameManager> gameManager_{};

  // What the back key does while this view is the front-most. Each view
  // says: the title asks to quit, a popup closes, a screen goes back.
  virtual void OnBackProgress() = 0;

 protected:
  // The session's common popup; null without a session.
  CommonPopupDialog* CommonPopup() const;
};

// Plays the one-shot effect "btnClick1" (nothing without a sound manager).
void PlayClickFX();

