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
class UISprite;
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
  // A third choice between Cancel and OK (hidden unless set): the three
  // then stand smaller, side by side.
  Engine::ObjectHandle middleBtn_{};
  Engine::Handle<UI::UILabel> middleLabel_{};
  static constexpr Engine::Vector3 kThreeOkPosition{100.f, -65.f, 0.f};
  static constexpr Engine::Vector3 kThreeCancelPosition{-100.f, -65.f, 0.f};
  static constexpr Engine::Vector3 kThreeMiddlePosition{0.f, -65.f, 0.f};
  static constexpr float kThreeScale = 0.75f;
  static constexpr int kTextSize = 40;
  static constexpr int kThreeTextSize = 28;
  Engine::Handle<UI::UILabel> okLabel_{};
  Engine::Handle<UI::UILabel> cancelLabel_{};
  Action onClickedCancel_{};
  Action onClickedOK_{};
  // The buttons' plates: OK wears the strong one, Cancel the plain one,
  // until SetDestructiveOK swaps them for one showing.
  Engine::Handle<UI::UISprite> okPlate_{};
  Engine::Handle<UI::UISprite> cancelPlate_{};

  CommonPopupDialog& Open();
  CommonPopupDialog& Close();
  void Reset();
  // Each text is shown in the player's language when the catalogue has it
  // (scripts/po-update extracts the literals passed here).
  CommonPopupDialog& SetTitle(const std::string& _title);
  CommonPopupDialog& SetMainContent(const std::string& _content);
  CommonPopupDialog& SetOKBtn(const std::string& _okLabel, Action _onClickedOK);
  CommonPopupDialog& SetCancelBtn(const std::string& _cancelLabel, Action _onClickedCancel);
  CommonPopupDialog& SetMiddleBtn(const std::string& _label, Action _onClicked);
  // OK does what cannot be undone (a delete): for this showing Cancel
  // wears the strong plate and takes the focus first, OK the plain one.
  CommonPopupDialog& SetDestructiveOK();
  bool DestructiveOK() const { return destructive_; }
  void ResetPositionBtn();
  // The back key answers as Cancel does; a notice with OK alone closes as
  // its OK does. A popup without buttons (a search under way) stays: what
  // opened it closes it.
  void OnBackProgress() override;
  // The quit's last word: "Thanks for playing" without buttons, then the
  // application ends (in a page, a fresh title follows: the page cannot
  // close itself, and so the player sees the quit happen).
  static constexpr float kFarewellSeconds = 1.f;
  static constexpr const char* kFarewell = "farewell";
  void SayFarewell();

 private:
  void ShowDestructive(bool destructive);
  bool destructive_ = false;
};

// The quit confirmation on the common popup: "Quit", "Exit Game?", OK says
// farewell and ends the application, Cancel does nothing. Without a popup, only the click.
void ShowQuitConfirmation(CommonPopupDialog* popup);
