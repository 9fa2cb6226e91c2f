// The title screen's buttons, its waiting routine and its slides.
#include "screens/title_view.h"

#include "ads/google_ad_manager.h"
#include "engine/i18n/tr.h"
#include "ui/ui_label.h"
#include "ui/utility.h"
#include "data/settings.h"
#include "engine/analytics.h"
#include "engine/front_ends.h"
#include "game/common_popup_dialog.h"
#include "game/game_manager.h"
#include "game/option_popup_dialog.h"
#include "screens/more_games_dialog.h"
#include "ui/ui_event_listener.h"
#include "ui/ui_focus.h"
#include "ui/ui_inactive_look.h"

using UI::OnClick;

// Leaves the choice in fields for WaitUntilPressStart, which sees bPress_ on a later frame.
// chosenScreen_ goes back to -1 because the routine tests it first, and a screen left there would
// win over the level.
void TitleView::Choose(int level) {
  PlayClickFX();
  bPress_ = true;
  pressResult_ = level;
  chosenScreen_ = -1;
  const Engine::ObjectHandle* buttons[] = {&easyBtn_, &normalBtn_, &hardBtn_, &randomBtn_};
  // Levels 0 to 3 index the array, so 2 keeps hardBtn_; the range check stops other choices from
  // reading outside it.
  if (level >= 0 && level < 4) chosenBtn_ = *buttons[level];
  if (level == kDaily) chosenBtn_ = dailyBtn_;
  if (level == kPlayCode) chosenBtn_ = playCodeBtn_;
}

// No title button stands for a link, so the handle is emptied and ShowScreen moves no focus on the
// way back.
void TitleView::ChooseLink() {
  bPress_ = true;
  pressResult_ = kLink;
  chosenScreen_ = -1;
  chosenBtn_ = {};
}

// pressResult_ keeps its old value here; the routine returns before reading it once chosenScreen_
// is 0 or more. A null button leaves an empty handle.
void TitleView::ChooseScreen(GameManager::GameState state, Engine::SceneObject* button) {
  PlayClickFX();
  bPress_ = true;
  chosenScreen_ = static_cast<int>(state);
  chosenBtn_ = button ? button->GetHandle() : Engine::ObjectHandle{};
}

void TitleView::ShowScreen(bool forward) {
  ShowIn();
  // Only a return to the title puts the focus back, on the button that led away from it.
  if (forward) return;
  Engine::SceneObject* button = chosenBtn_.Get();
  UI::UIFocus* focus = UI::UIFocus::Of(GetScene());
  if (!button || !focus) return;
  if (auto* focusable = button->GetComponent<UI::UIFocusable>()) focus->ReturnTo(focusable);
}


// Level, daily and code buttons go through Choose and so end the waiting routine. The options,
// more games and promotion buttons leave bPress_ alone, so the title goes on waiting behind what
// they open. The handlers hold a handle, not this, and do nothing to a view that is gone.
bool TitleView::InitTitleView() {
  const Engine::Handle<TitleView> self = Engine::MakeHandle(*this);
  const Engine::ObjectHandle* levels[] = {&easyBtn_, &normalBtn_, &hardBtn_, &randomBtn_};
  for (int level = 0; level < 4; ++level) {
    OnClick(*levels[level], [self, level](Engine::SceneObject&) {
      if (TitleView* v = self.Get()) v->Choose(level);
    });
  }
  const std::pair<const Engine::ObjectHandle*, int> others[] = {{&dailyBtn_, kDaily}, {&playCodeBtn_, kPlayCode}};
  for (const auto& other : others) {
    const int choice = other.second;
    OnClick(*other.first, [self, choice](Engine::SceneObject&) {
      if (TitleView* v = self.Get()) v->Choose(choice);
    });
  }
  OnClick(optionBtn_, [self](Engine::SceneObject&) {
    PlayClickFX();
    TitleView* v = self.Get();
    GameManager* manager = v ? v->gameManager_.Get() : nullptr;
    if (OptionPopupDialog* popup = manager ? manager->optionPopupDialog_.Get() : nullptr) popup->Open();
  });
  OnClick(moreGamesBtn_, [self](Engine::SceneObject&) {
    PlayClickFX();
    TitleView* v = self.Get();
    if (MoreGamesDialog* popup = v ? v->moreGamesDialog_.Get() : nullptr) popup->Open();
    Engine::Analytics::CustomEvent("OpenMoreGamePopup");
  });
  OnClick(promoLinkBtn_, [](Engine::SceneObject&) {
    // Read at the tap, so the event and the page come from the settings current at that moment.
    const GameSettings::Promotion& promo = GameSettings::Current().titlePromotion;
    Engine::Analytics::CustomEvent(promo.eventName);
    Engine::Application::OpenURL(promo.storePage);
  });
  return true;
}

void TitleView::RefreshProgress() {
  GameManager* manager = gameManager_.Get();
  if (!manager) return;
  if (UI::UILabel* l = dailyLineLabel_.Get()) l->SetText(manager->DailyTitleLine());
  // A day without a map: Daily looks inactive; a tap still says why.
  if (Engine::SceneObject* daily = dailyBtn_.Get()) {
    if (auto* look = daily->GetComponent<UI::UIInactiveLook>()) look->SetInactive(!manager->HasDailyToday());
  }
  for (std::size_t i = 0; i < packSolvedLabels_.size(); ++i) {
    const GameManager::PackProgress progress = manager->GetPackProgress(static_cast<int>(i));
    if (UI::UILabel* l = packSolvedLabels_[i].Get()) l->SetText(GameManager::SolvedLine(progress));
    // The star labels may be fewer than the solved labels; packs beyond them show only their
    // solved line.
    if (i < packStarLabels_.size()) {
      if (UI::UILabel* l = packStarLabels_[i].Get()) l->SetText(Engine::NumberText(progress.stars));
    }
  }
}

void TitleView::ShowIn() {
  if (GoogleADManager* ads = GoogleADManager::gs_oInstance()) ads->PopupShow(true);
  RefreshProgress();
  Object().SetActive(true);
  slide_.In(Object(), {kSlideX, 0.f, 0.f}, {0.f, 0.f, 0.f}, kSlideDelay, kSlideSeconds);
}

void TitleView::ShowOut() {
  if (!Object().ActiveInHierarchy() || slide_.SlidingOut()) return;
  const Engine::ObjectHandle self = Object().GetHandle();
  const Engine::Handle<GameManager> session = gameManager_;
  slide_.Out(Object(), {0.f, 0.f, 0.f}, {kSlideX, 0.f, 0.f}, kSlideDelay, kSlideSeconds, [self, session] {
    GameManager* manager = session.Get();
    Engine::SceneObject* o = self.Get();
    // A title the flow has come back to during the slide must stay active, so the state is checked
    // at the end.
    if (o && manager && manager->gameState_ != GameManager::GameState::Title) o->SetActive(false);
  });
}

// Clearing bPress_ first means only a press made during this wait counts. A chosen screen comes
// back as kOpenScreen with its state in errorCode; a level or other choice comes back in errorCode
// alone, with result left untouched.
Engine::Routine TitleView::WaitUntilPressStart(CoroutineResultRef coResult) {
  bPress_ = false;
  chosenScreen_ = -1;
  // The levels are loaded by now (not yet when the title first slides in).
  RefreshProgress();
  while (!bPress_) co_await Engine::NextFrame{};
  if (chosenScreen_ >= 0) {
    coResult->result = kOpenScreen;
    coResult->errorCode = chosenScreen_;
    co_return;
  }
  coResult->errorCode = pressResult_;
}

// Back does not end the routine here as it does on other screens: it asks about quitting, and
// bPress_ stays as it was.
void TitleView::OnBackProgress() { ShowQuitConfirmation(CommonPopup()); }
