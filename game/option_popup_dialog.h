// The options popup: a music switch and an effects switch over the sound
// manager's stored mute settings, and the motion switch.
#pragma once

#include <functional>

#include "engine/handle.h"
#include "engine/scene_object.h"
#include "game/view_base.h"

namespace UI {
class UIToggle;
}

class OptionPopupDialog : public ViewBase {
 public:
  Engine::Handle<UI::UIToggle> bgmToggle_{};
  Engine::Handle<UI::UIToggle> sfxToggle_{};
  // On: full motion; off: screen changes become short fades. Stored under
  // kMotionKey ("reduced" or "full") once the player changes it; until
  // then it shows the platform's setting.
  Engine::Handle<UI::UIToggle> motionToggle_{};
  static constexpr const char* kMotionKey = "LocalPrefs/Motion";
  // The stored choice, applied (at the game's start).
  static void LoadMotion();
  // Opens the Move progress card (set by whoever builds both).
  Engine::ObjectHandle moveProgressBtn_{};
  std::function<void()> onMoveProgress_{};
  Engine::ObjectHandle okBtn_{};
  Engine::ObjectHandle backBG_{};

  OptionPopupDialog& Open();
  OptionPopupDialog& Close();
  void Reset();
  void OnBackProgress() override;

 protected:
  void Awake() override { Reset(); }

 private:
  // Whether motion was reduced when the popup opened.
  bool openedReduced_ = false;
};
