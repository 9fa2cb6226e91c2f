// The options popup: a music switch and an effects switch over the sound
// manager's stored mute settings, the motion switch and the language.
#pragma once

#include <functional>
#include <string>
#include <vector>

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
  // The language: a button naming the one in use; a press moves to the
  // next the game speaks, relabels what is built and stores the choice
  // under kLanguageKey (a code, "de").
  Engine::ObjectHandle languageBtn_{};
  static constexpr const char* kLanguageKey = "LocalPrefs/Language";
  // The language at start: `requested` (--lang, ?lang=) when given, else
  // the stored choice, else the first of `systemTags` (the locale, the
  // browser's languages) the game speaks, else English.
  static void LoadLanguage(const std::string& requested, const std::vector<std::string>& systemTags);
  // Every label of the scene again in the language now in use, which
  // replaced `previousCode`.
  static void Relabel(Engine::Scene& scene, const std::string& previousCode);
  Engine::ObjectHandle okBtn_{};
  Engine::ObjectHandle backBG_{};

  OptionPopupDialog& Open();
  OptionPopupDialog& Close();
  void Reset();
  void OnBackProgress() override;

 protected:
  void Awake() override { Reset(); }

 private:
  void ShowLanguage();
  void NextLanguage();
  // Whether motion was reduced when the popup opened.
  bool openedReduced_ = false;
};
