// The common popup's show, hide, buttons and back key.
#include "game/common_popup_dialog.h"

#include "engine/front_ends.h"
#include "engine/i18n/tr.h"
#include "ui/ui_accessible.h"
#include "ui/ui_event_listener.h"
#include "ui/ui_focus.h"
#include "ui/ui_label.h"
#include "ui/ui_sprite.h"

namespace {

// Pairs with Reset, which hides both text labels: a label becomes visible only when this showing
// sets its text, so one left unset never shows the words of an earlier popup. A handle that gives
// null is skipped.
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

// Call this before the setters: its Reset hides labels and buttons and puts the plates back, so
// anything set earlier is lost. After it, the setters can be chained in any order.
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

// Leaves onClickedOK_ and onClickedCancel_ as they are. The Cancel handler reads its action after
// Close and relies on that.
void CommonPopupDialog::Reset() {
  if (UI::UILabel* l = titleLabel_.Get()) Hide(&l->Object());
  if (UI::UILabel* l = mainContentLabel_.Get()) Hide(&l->Object());
  Hide(okBtn_.Get());
  Hide(cancelBtn_.Get());
  Hide(middleBtn_.Get());
  ShowDestructive(false);
}

CommonPopupDialog& CommonPopupDialog::SetDestructiveOK() {
  ShowDestructive(true);
  return *this;
}

void CommonPopupDialog::ShowDestructive(bool destructive) {
  // The image exchange below is its own inverse, so it must run only on a real change. After a
  // destructive showing, the next Reset passes false and swaps the plates back; a further false
  // does nothing.
  if (destructive == destructive_) return;
  destructive_ = destructive;
  UI::UISprite* ok = okPlate_.Get();
  UI::UISprite* cancel = cancelPlate_.Get();
  if (ok && cancel) {
    // Held by value because the next line overwrites OK's image before Cancel takes it.
    const std::string okImage = ok->Image();
    ok->SetImage(cancel->Image());
    cancel->SetImage(okImage);
  }
  auto prefer = [](const Engine::ObjectHandle& button, bool preferred) {
    Engine::SceneObject* o = button.Get();
    if (auto* focus = o ? o->GetComponent<UI::UIFocusable>() : nullptr) focus->SetPreferred(preferred);
  };
  prefer(okBtn_, !destructive);
  prefer(cancelBtn_, destructive);
}

CommonPopupDialog& CommonPopupDialog::SetTitle(const std::string& _title) {
  ShowLabel(titleLabel_, Engine::Tr(_title.c_str()));
  return *this;
}

CommonPopupDialog& CommonPopupDialog::SetMainContent(const std::string& _content) {
  ShowLabel(mainContentLabel_, Engine::Tr(_content.c_str()));
  return *this;
}

// The action is kept in a member, not only in the listener, so that OnBackProgress can run the
// same one. An empty action is allowed: the button then just closes the popup.
CommonPopupDialog& CommonPopupDialog::SetOKBtn(const std::string& _okLabel, Action _onClickedOK) {
  Engine::SceneObject* button = okBtn_.Get();
  if (!button) return *this;
  button->SetActive(true);
  if (UI::UILabel* l = okLabel_.Get()) l->SetText(Engine::Tr(_okLabel.c_str()));
  onClickedOK_ = std::move(_onClickedOK);
  // The listener keeps a handle and looks the popup up at each click, so a click that finds it
  // gone does nothing.
  const Engine::Handle<CommonPopupDialog> self = Engine::MakeHandle(*this);
  UI::UIEventListener::Get(*button).onClick = [self](Engine::SceneObject&) {
    CommonPopupDialog* popup = self.Get();
    if (!popup) return;
    // A copy: the action may open the popup again with a new one.
    const Action action = popup->onClickedOK_;
    // Closing comes before the action. The quit confirmation's OK reopens this popup for the
    // farewell, and a Close afterwards would hide it at once.
    popup->Close();
    if (action) action();
  };
  ResetPositionBtn();
  return *this;
}

CommonPopupDialog& CommonPopupDialog::SetCancelBtn(const std::string& _cancelLabel, Action _onClickedCancel) {
  Engine::SceneObject* button = cancelBtn_.Get();
  if (!button) return *this;
  button->SetActive(true);
  if (UI::UILabel* l = cancelLabel_.Get()) l->SetText(Engine::Tr(_cancelLabel.c_str()));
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

CommonPopupDialog& CommonPopupDialog::SetMiddleBtn(const std::string& _label, Action _onClicked) {
  Engine::SceneObject* button = middleBtn_.Get();
  if (!button) return *this;
  button->SetActive(true);
  if (UI::UILabel* l = middleLabel_.Get()) l->SetText(Engine::Tr(_label.c_str()));
  const Engine::Handle<CommonPopupDialog> self = Engine::MakeHandle(*this);
  UI::UIEventListener::Get(*button).onClick = [self, action = std::move(_onClicked)](Engine::SceneObject&) {
    // A copy first: the action may open the popup again.
    const Action run = action;
    // Unlike OK and Cancel, the action still runs when the popup is gone.
    if (CommonPopupDialog* popup = self.Get()) popup->Close();
    if (run) run();
  };
  ResetPositionBtn();
  return *this;
}

// Each button setter calls this again, so the layout follows what is showing so far. OK alone sits
// at x 0; adding Cancel moves them to 77 and -77; adding the middle one moves them to 100 and
// -100, at scale 0.75 and font size 28.
void CommonPopupDialog::ResetPositionBtn() {
  Engine::SceneObject* ok = okBtn_.Get();
  Engine::SceneObject* cancel = cancelBtn_.Get();
  Engine::SceneObject* middle = middleBtn_.Get();
  const bool both = ok && cancel && ok->ActiveInHierarchy() && cancel->ActiveInHierarchy();
  const bool three = both && middle && middle->ActiveInHierarchy();
  const Engine::Vector3 scale = three ? Engine::Vector3{kThreeScale, kThreeScale, 1.f} : Engine::Vector3{1.f, 1.f, 1.f};
  if (ok) {
    ok->SetLocalPosition(three ? kThreeOkPosition : both ? kOkPosition : kSinglePosition);
    ok->SetLocalScale(scale);
  }
  if (cancel) {
    cancel->SetLocalPosition(three ? kThreeCancelPosition : both ? kCancelPosition : kSinglePosition);
    cancel->SetLocalScale(scale);
  }
  if (middle) {
    middle->SetLocalPosition(kThreeMiddlePosition);
    middle->SetLocalScale(scale);
  }
  // Text is drawn at its font's size whatever the scale: three buttons
  // take a smaller one.
  for (const Engine::Handle<UI::UILabel>* label : {&okLabel_, &cancelLabel_, &middleLabel_}) {
    if (UI::UILabel* l = label->Get()) l->SetFontSize(three ? kThreeTextSize : kTextSize);
  }
}

void CommonPopupDialog::OnBackProgress() {
  Engine::SceneObject* cancel = cancelBtn_.Get();
  Engine::SceneObject* ok = okBtn_.Get();
  // Visibility decides, not whether an action is stored: Reset keeps old actions, so an OK-only
  // notice could otherwise run the Cancel action of an earlier popup.
  const bool withCancel = cancel && cancel->ActiveInHierarchy();
  if (!withCancel && !(ok && ok->ActiveInHierarchy())) return;
  PlayClickFX();
  const Action action = withCancel ? onClickedCancel_ : onClickedOK_;
  Close();
  if (action) action();
}

// Open leaves no button showing, so the back key returns early in OnBackProgress and the message
// stays up until the delayed quit.
void CommonPopupDialog::SayFarewell() {
  Open().SetTitle("Thanks for playing").SetMainContent("See you soon!");
  Invoke(kFarewell, kFarewellSeconds, [] { Engine::Application::Quit(); });
}

void ShowQuitConfirmation(CommonPopupDialog* popup) {
  PlayClickFX();
  if (!popup) return;
  popup->Open()
      .SetTitle("Quit")
      .SetOKBtn("OK", [popup = Engine::MakeHandle(*popup)] {
        // The popup has already closed itself by the time this runs; SayFarewell opens it again.
        if (CommonPopupDialog* p = popup.Get()) {
          p->SayFarewell();
        } else {
          Engine::Application::Quit();
        }
      })
      .SetCancelBtn("Cancel", nullptr)
      .SetMainContent("Exit Game?");
}
