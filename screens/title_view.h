// The title screen: a button per pack with its progress, the other ways to
// play (Daily with its line, Play a code, My puzzles), the options,
// more-games and promotion buttons; its routine waits for a choice.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "screens/screen_view.h"
#include "ui/screen_slide.h"

class MoreGamesDialog;
namespace UI {
class UILabel;
}

class TitleView : public ScreenView {
 public:
  static constexpr float kSlideX = -1600.f;
  static constexpr float kSlideDelay = 0.2f;
  static constexpr float kSlideSeconds = 0.3f;
  // What the title's routine reports beyond the packs' levels (0 to 3).
  static constexpr int kDaily = 4;
  static constexpr int kPlayCode = 5;
  // A puzzle code arrived by a link while the title waits.
  static constexpr int kLink = 7;
  // A screen of the flow's table chosen (ChooseScreen): this in
  // CoroutineResult::result, the screen's state in errorCode.
  static constexpr const char* kOpenScreen = "screen";

  Engine::ObjectHandle easyBtn_{};
  Engine::ObjectHandle normalBtn_{};
  Engine::ObjectHandle hardBtn_{};
  Engine::ObjectHandle randomBtn_{};
  // The ways to play outside the packs.
  Engine::ObjectHandle dailyBtn_{};
  Engine::ObjectHandle playCodeBtn_{};
  Engine::ObjectHandle myPuzzlesBtn_{};
  // Under "Daily": the day's state and the streak, as the session says
  // whenever the title shows.
  Engine::Handle<UI::UILabel> dailyLineLabel_{};
  Engine::ObjectHandle optionBtn_{};
  Engine::ObjectHandle moreGamesBtn_{};
  Engine::ObjectHandle promoLinkBtn_{};
  // The popup behind moreGamesBtn_, wired when the scene is built.
  Engine::Handle<MoreGamesDialog> moreGamesDialog_{};
  // On each pack's button, by level: "solved / all" and the stars earned.
  std::vector<Engine::Handle<UI::UILabel>> packSolvedLabels_{};
  std::vector<Engine::Handle<UI::UILabel>> packStarLabels_{};
  void RefreshProgress();
  bool bPress_ = false;
  int pressResult_ = 0;

  bool InitTitleView();
  void ShowIn();
  void ShowOut();
  Engine::Routine WaitUntilPressStart(CoroutineResultRef coResult);
  // Ends the waiting routine with kLink.
  void ChooseLink();
  // Ends the waiting routine with kOpenScreen and the screen's state;
  // `button` (the one pressed) gets the keyboard focus back on return.
  void ChooseScreen(GameManager::GameState state, Engine::SceneObject* button = nullptr);

  void InitScreen() override { InitTitleView(); }
  void ShowScreen(bool forward) override;
  void HideScreen(bool) override { ShowOut(); }
  Engine::Routine ScreenRoutine(CoroutineResultRef result, bool) override {
    return WaitUntilPressStart(std::move(result));
  }
  // The quit confirmation.
  void OnBackProgress() override;

 protected:
  void OnSessionChanged() override { RefreshProgress(); }
  GameManager::GameState State() const override { return GameManager::GameState::Title; }

 private:
  void Choose(int level);
  UI::ScreenSlide slide_{};
  // A screen chosen with ChooseScreen; -1 for none.
  int chosenScreen_ = -1;
  // The button that led away from the title: the keyboard's focus comes
  // back to it (a pack's list's back key lands on that pack).
  Engine::ObjectHandle chosenBtn_{};
};
