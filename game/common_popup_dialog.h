// The one shared message popup: title, content, OK and Cancel, used by every
// confirmation, prompt and notice of the game.
#pragma once

#include <functional>
#include <string>

#include "engine/handle.h"
#include "engine/scene_object.h"
#include "engine/vector.h"
#include "game/view_base.h"

namespace UI {
class UILabel;
}

class CommonPopupDialog : public ViewBase {
 public:
  using Action = std::function<void()>;
  // Where the buttons sit in the popup: OK right and Cancel left with both,
  // a single one centred.
  static constexpr Engine::Vector3 kOkPosition{77.f, -65.f, 0.f};
  static constexpr Engine::Vector3 kCancelPosition{-77.f, -65.f, 0.f};
  static constexpr Engine::Vector3 kSinglePosition{0.f, -65.f, 0.f};

  Engine::Handle<UI::UILabel> titleLabel_{};
  Engine::Handle<UI::UILabel> mainContentLabel_{};
  Engine::ObjectHandle okBtn_{};
  Engine::ObjectHandle cancelBtn_{};
  Engine::Handle<UI::UILabel> okLabel_{};
  Engine::Handle<UI::UILabel> cancelLabel_{};
  Action onClickedCancel_{};

  CommonPopupDialog& Open();
  CommonPopupDialog& Close();
  void Reset();
  CommonPopupDialog& SetTitle(const std::string& _title);
  CommonPopupDialog& SetMainContent(const std::string& _content);
  CommonPopupDialog& SetOKBtn(const std::string& _okLabel, Action _onClickedOK);
  CommonPopupDialog& SetCancelBtn(const std::string& _cancelLabel, Action _onClickedCancel);
  void ResetPositionBtn();
  void OnBackProgress() override;
};

// The quit confirmation on the common popup: "Quit", "Exit Game?", OK ends
// the application, Cancel does nothing. Without a popup, only the click.
void ShowQuitConfirmation(CommonPopupDialog* popup);
