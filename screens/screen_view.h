// A screen the game flow walks (app/screen_table.h): set up once when the
// game starts, shown and put away by the flow, its routine run until the
// player leaves it. By default it slides in from the right when the player
// goes deeper into the game and from the left when coming back, and its
// routine waits for the back key.
#pragma once

#include "engine/routine.h"
#include "game/game_manager.h"
#include "game/view_base.h"
#include "ui/screen_slide.h"

class ScreenView : public ViewBase {
 public:
  static constexpr float kSlideX = 1600.f;
  static constexpr float kSlideSeconds = 0.3f;
  // The routine's result (CoroutineResult::result) when the player goes back.
  static constexpr const char* kBack = "back";

  // Once, when the game starts, before the screen is shown or parked.
  virtual void InitScreen() {}
  // `forward`: the player goes deeper (to this screen from a shallower one
  // when shown, from this one to a deeper one when put away).
  virtual void ShowScreen(bool forward) { ShowIn(forward ? kSlideX : -kSlideX); }
  virtual void HideScreen(bool forward) { ShowOut(forward ? -kSlideX : kSlideX); }
  // Runs while the screen is the flow's and writes where the player goes;
  // `forward` as for ShowScreen.
  virtual Engine::Routine ScreenRoutine(CoroutineResultRef result, bool forward);
  // The back key: the routine ends with kBack.
  void OnBackProgress() override;

  // From `fromX` (kSlideX: the right, -kSlideX: the left) to the centre;
  // shown again while it slides out, it turns back.
  void ShowIn(float fromX);
  void ShowOut(float toX);

 protected:
  // The flow's state in which this screen is the one shown.
  virtual GameManager::GameState State() const = 0;
  // Called while the screen is shown whenever the session's records or
  // counters change (a solve, a save, another writer), so what it shows
  // is never out of date. A subclass that overrides Start or OnDestroy
  // calls these.
  virtual void OnSessionChanged() {}
  void Start() override;
  void OnDestroy() override;

 private:
  int sessionListener_ = 0;
  bool backAsked_ = false;
  UI::ScreenSlide screenSlide_{};
};
