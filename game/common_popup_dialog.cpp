// The common popup's show, hide, buttons and back key.
#include "game/common_popup_dialog.h"

#include "engine/front_ends.h"
#include "ui/ui_accessible.h"
#include "ui/ui_event_listener.h"
#include "ui/ui_label.h"

namespace {

void ShowLabel(const Engine::Handle<UI::UILabel>& label, const std::string& text) {
  if (UI::UILabel* l = label.Get()) {
    l->SetText(text);
    l->Object().SetActive(true);
  }
}

void Hide(Engine::SceneObject* object) {
  if (object) object->SetActive(false);
}

}  // namespace

CommonPopupDialog& CommonPopupDialog::Open() {
  Object().SetActive(true);
  Reset();
  UI::AnnounceShown(Object());
  return *this;
}

CommonPopupDialog& CommonPopupDialog::Close() {
  Object().SetActive(false);
  Reset();
  return *this;
}

void CommonPopupDialog::Reset() {
  if (UI::UILabel* l = titleLabel_.Get()) Hide(&l->Object());
  if (UI::UILabel* l = mainContentLabel_.Get()) Hide(&l->Object());
  Hide(okBtn_.Get());
  Hide(cancelBtn_.Get());
}

CommonPopupDialog& CommonPopupDialog::SetTitle(const std::string& _title) {
  ShowLabel(titleLabel_, _title);
  return *this;
}

CommonPopupDialog& CommonPopupDialog::SetMainContent(const std::string& _content) {
  ShowLabel(mainContentLabel_, _content);
  return *this;
}

CommonPopupDialog& CommonPopupDialog::SetOKBtn(const std::string& _okLabel, Action _onClickedOK) {
  Engine::SceneObject* button = okBtn_.Get();
  if (!button) return *this;
  button->SetActive(true);
  if (UI::UILabel* l = okLabel_.Get()) l->SetText(_okLabel);
  const Engine::Handle<CommonPopupDialog> self = Engine::MakeHandle(*this);
  UI::UIEventListener::Get(*button).onClick = [self, action = std::move(_onClickedOK)](Engine::SceneObject&) {
    if (CommonPopupDialog* popup = self.Get()) popup->Close();
    if (action) action();
  };
  ResetPositionBtn();
  return *this;
}

CommonPopupDialog& CommonPopupDialog::SetCancelBtn(const std::string& _cancelLabel, Action _onClickedCancel) {
  Engine::SceneObject* button = cancelBtn_.Get();
  if (!button) return *this;
  button->SetActive(true);
  if (UI::UILabel* l = cancelLabel_.Get()) l->SetText(_cancelLabel);
  onClickedCancel_ = std::move(_onClickedCancel);
  const Engine::Handle<CommonPopupDialog> self = Engine::MakeHandle(*this);
  UI::UIEventListener::Get(*button).onClick = [self](Engine::SceneObject&) {
    CommonPopupDialog* popup = self.Get();
    if (!popup) return;
    popup->Close();
    // A copy: the action may open the popup again with a new one.
    const Action action = popup->onClickedCancel_;
    if (action) action();
  };
  ResetPositionBtn();
  return *this;
}

void CommonPopupDialog::ResetPositionBtn() {
  Engine::SceneObject* ok = okBtn_.Get();
  Engine::SceneObject* cancel = cancelBtn_.Get();
  const bool both = ok && cancel && ok->ActiveInHierarchy() && cancel->ActiveInHierarchy();
  if (ok) ok->SetLocalPosition(both ? kOkPosition : kSinglePosition);
  if (cancel) cancel->SetLocalPosition(both ? kCancelPosition : kSinglePosition);
}

void CommonPopupDialog::OnBackProgress() {
  Engine::SceneObject* cancel = cancelBtn_.Get();
  if (!cancel || !cancel->ActiveInHierarchy()) return;
  PlayClickFX();
  Close();
  const Action action = onClickedCancel_;
  if (action) action();
}

void ShowQuitConfirmation(CommonPopupDialog* popup) {
  PlayClickFX();
  if (!popup) return;
  popup->Open()
      .SetTitle("Quit")
      .SetOKBtn("OK", [] { Engine::Application::Quit(); })
      .SetCancelBtn("Cancel", nullptr)
      .SetMainContent("Exit Game?");
}
