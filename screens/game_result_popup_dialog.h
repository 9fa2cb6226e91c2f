// The popup of a solved map: its moves, the minimum and the stars earned,
// and the ways on (menu, retry, next map) with a promotion banner.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/handle.h"
#include "game/view_base.h"

namespace UI {
class UIButton;
class UILabel;
class UISprite;
}

class GameResultPopupDialog : public ViewBase {
 public:
  Engine::Handle<UI::UILabel> labelMovecnt_{};
  Engine::Handle<UI::UILabel> labelPerfectMoveCnt_{};
  std::vector<Engine::Handle<UI::UISprite>> imgStarList_{};
  Engine::Handle<UI::UIButton> mainMenuBtn_{};
  Engine::Handle<UI::UIButton> retryMenuBtn_{};
  Engine::Handle<UI::UIButton> nextStageBtn_{};
  Engine::Handle<UI::UIButton> promoBannerBtn_{};
  // "New best!": shown when the map's record improved.
  Engine::Handle<UI::UILabel> newBestLabel_{};
  // After a daily: "Streak 3, a new puzzle tomorrow"; hidden otherwise.
  Engine::Handle<UI::UILabel> dailyLineLabel_{};
  static constexpr const char* kNewRecordClip = "newRecord";
  // What Menu and Retry do to the game screen under the popup; set by that
  // screen. Next steps the session's map, then retries.
  std::function<void()> onMainMenu_{};
  std::function<void()> onRetry_{};

  GameResultPopupDialog& Open();
  GameResultPopupDialog& Close();
  void SetStarImg(int starCnt);
  // With or without Next (a map outside the packs has no next one); Menu
  // and Retry stay centred either way.
  void ShowNext(bool shown);
  // Shows or hides "New best!"; shown, its sparkle sounds after the win's.
  void SetNewBest(bool improved);
  // Shows the daily line (empty: hides it).
  void SetDailyLine(const std::string& line);
  void OnClickMainMenu();
  void OnClickRetry();
  void OnClickNextStage();
  void OnBackProgress() override;

 protected:
  void Start() override;

 private:
  // Menu's and Retry's places with Next beside them, taken when first moved.
  std::optional<std::pair<float, float>> rowX_{};
};
