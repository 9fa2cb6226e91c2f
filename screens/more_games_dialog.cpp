// The more-games popup's buttons and back key.
#include "screens/more_games_dialog.h"

#include <array>

#include "data/settings.h"
#include "engine/analytics.h"
#include "engine/front_ends.h"
#include "ui/ui_accessible.h"
#include "ui/ui_button.h"
#include "ui/ui_event_listener.h"

// Shows the popup, announces it and wires its buttons so that each banner logs its promotion's
// event and opens its store page, while OK and the background close it. Reset does the wiring from
// both Awake and Open, so it has to be repeatable.
MoreGamesDialog& MoreGamesDialog::Open() {
  Object().SetActive(true);
  UI::AnnounceShown(Object());
  Reset();
  return *this;
}

MoreGamesDialog& MoreGamesDialog::Close() {
  Object().SetActive(false);
  return *this;
}

void MoreGamesDialog::OnBackProgress() {
  PlayClickFX();
  Close();
}

void MoreGamesDialog::Reset() {
  if (Engine::SceneObject* ok = okBtn_.Get()) ok->SetActive(true);
  const Engine::Handle<MoreGamesDialog> self = Engine::MakeHandle(*this);
  auto back = [self](Engine::SceneObject&) {
    if (MoreGamesDialog* p = self.Get()) p->OnBackProgress();
  };
  if (Engine::SceneObject* ok = okBtn_.Get()) UI::UIEventListener::Get(*ok).onClick = back;
  if (Engine::SceneObject* bg = backBG_.Get()) UI::UIEventListener::Get(*bg).onClick = back;
  const std::array<UI::UIButton*, 3> buttons{promoImgBtnA_.Get(), promoImgBtnB_.Get(), promoImgBtnC_.Get()};
  for (std::size_t i = 0; i < buttons.size(); ++i) {
    if (!buttons[i]) continue;
    // Without the Clear, each Reset would add one more listener, and a single tap would log the
    // event and open the page several times.
    buttons[i]->onClick.Clear();
    buttons[i]->onClick.Add([i] {
      // Buttons A, B and C take promotions 0, 1 and 2, looked up at the tap.
      const GameSettings::Promotion& promo = GameSettings::Current().moreGamesPromotions[i];
      Engine::Analytics::CustomEvent(promo.eventName);
      Engine::Application::OpenURL(promo.storePage);
    });
  }
}
