// The title screen: a button per difficulty level, the options, more-games
// and promotion buttons; its routine waits for a level choice.
#pragma once

#include <vector>

#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "game/view_base.h"
#include "ui/screen_slide.h"

class MoreGamesDialog;
namespace UI {
class UILabel;
}

class TitleView : public ViewBase {
 public:
  static constexpr float kSlideX = -1600.f;
  static constexpr float kSlideDelay = 0.2f;
  static constexpr float kSlideSeconds = 0.3f;
  // What the title's routine reports beyond the packs' levels (0 to 3).
  static constexpr int kDaily = 4;
  static constexpr int kPlayCode = 5;
  static constexpr int kMyPuzzles = 6;
  // A puzzle code arrived by a link while the title waits.
  static constexpr int kLink = 7;

  Engine::ObjectHandle easyBtn_{};
  Engine::ObjectHandle normalBtn_{};
  Engine::ObjectHandle hardBtn_{};
  Engine::ObjectHandle randomBtn_{};
  // The ways to play outside the packs.
  Engine::ObjectHandle dailyBtn_{};
  Engine::ObjectHandle playCodeBtn_{};
  Engine::ObjectHandle myPuzzlesBtn_{};
  // Under "Daily": the day's state and the streak.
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
  // The quit confirmation.
  void OnBackProgress() override;

 private:
  void Choose(int level);
  UI::ScreenSlide slide_{};
};
