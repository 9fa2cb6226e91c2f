// The result popup's buttons, stars and back key.
#include "screens/game_result_popup_dialog.h"

#include "data/settings.h"
#include "engine/analytics.h"
#include "engine/front_ends.h"
#include "engine/scene_object.h"
#include "audio/sound_manager.h"
#include "game/game_manager.h"
#include "game/star_row.h"
#include "ui/ui_button.h"
#include "ui/ui_label.h"
#include "ui/ui_sprite.h"

// Turns the result popup on and off and its taps into calls on the game. Start wires the buttons;
// the screen beneath supplies onMainMenu_ and onRetry_, and a tap on Menu or Retry runs its
// callback, then closes the popup. Next moves the session on by one map and reuses the retry
// callback to play it. ShowNext, SetStarImg, SetNewBest and SetDailyLine fill in the popup but do
// not open it.
GameResultPopupDialog& GameResultPopupDialog::Open() {
  Object().SetActive(true);
  return *this;
}

GameResultPopupDialog& GameResultPopupDialog::Close() {
  Object().SetActive(false);
  return *this;
}

void GameResultPopupDialog::Start() {
  // The listeners hold a handle instead of this, so a tap that comes after the dialog is gone
  // finds null and does nothing.
  const Engine::Handle<GameResultPopupDialog> self = Engine::MakeHandle(*this);
  if (UI::UIButton* b = mainMenuBtn_.Get()) b->onClick.Add([self] {
      if (auto* p = self.Get()) p->OnClickMainMenu();
    });
  if (UI::UIButton* b = retryMenuBtn_.Get()) b->onClick.Add([self] {
      if (auto* p = self.Get()) p->OnClickRetry();
    });
  if (UI::UIButton* b = nextStageBtn_.Get()) b->onClick.Add([self] {
      if (auto* p = self.Get()) p->OnClickNextStage();
    });
  if (UI::UIButton* b = promoBannerBtn_.Get()) {
    b->onClick.Clear();
    b->onClick.Add([] {
      const GameSettings::Promotion& promo = GameSettings::Current().resultPromotion;
      Engine::Analytics::CustomEvent(promo.eventName);
      Engine::Application::OpenURL(promo.storePage);
    });
  }
}

void GameResultPopupDialog::ShowNext(bool shown) {
  UI::UIButton* menu = mainMenuBtn_.Get();
  UI::UIButton* retry = retryMenuBtn_.Get();
  UI::UIButton* next = nextStageBtn_.Get();
  if (!menu || !retry || !next) return;
  // Read once, before the first move. With Menu at -200 and Retry at 0, hiding Next puts them at
  // -100 and 100; reading those back on a second call would take 100 as the middle and push the
  // pair to the right.
  if (!rowX_) rowX_ = std::make_pair(menu->Object().LocalPosition().x, retry->Object().LocalPosition().x);
  next->Object().SetActive(shown);
  // Retry stands in the middle of the three; without Next the two close up
  // around that middle, their gap kept.
  const float middle = rowX_->second;
  const float half = (rowX_->second - rowX_->first) * 0.5f;
  auto place = [](UI::UIButton& b, float x) {
    Engine::Vector3 p = b.Object().LocalPosition();
    p.x = x;
    b.Object().SetLocalPosition(p);
  };
  place(*menu, shown ? rowX_->first : middle - half);
  place(*retry, shown ? rowX_->second : middle + half);
}

void GameResultPopupDialog::SetStarImg(int starCnt) { StarRow::Show(imgStarList_, starCnt); }

void GameResultPopupDialog::SetNewBest(bool improved) {
  if (UI::UILabel* label = newBestLabel_.Get()) label->Object().SetActive(improved);
  // Drops a clip still waiting from an earlier call, so two quick calls sound it once and a call
  // with false silences it.
  CancelInvoke(kNewRecordClip);
  if (!improved) return;
  Invoke(kNewRecordClip, 0.35f, [] {
    if (SoundManager* sound = SoundManager::gs_oInstance()) sound->PlaySound(SoundManager::SoundType::FX, kNewRecordClip, false);
  });
}

void GameResultPopupDialog::SetDailyLine(const std::string& line) {
  if (UI::UILabel* label = dailyLineLabel_.Get()) {
    label->SetText(line);
    label->Object().SetActive(!line.empty());
  }
}

void GameResultPopupDialog::OnClickMainMenu() {
  PlayClickFX();
  if (onMainMenu_) onMainMenu_();
  Close();
}

void GameResultPopupDialog::OnClickRetry() {
  PlayClickFX();
  if (onRetry_) onRetry_();
  Close();
}

void GameResultPopupDialog::OnClickNextStage() {
  PlayClickFX();
  GameManager* manager = gameManager_.Get();
  // The step has to come before onRetry_, which would otherwise start the same map again. If there
  // is no map to step to, the popup stays open for another choice.
  if (!manager || !manager->AddSelectedMapIndex(1)) return;
  if (onRetry_) onRetry_();
  Close();
}

void GameResultPopupDialog::OnBackProgress() { OnClickMainMenu(); }
