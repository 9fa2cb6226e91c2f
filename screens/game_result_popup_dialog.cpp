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

GameResultPopupDialog& GameResultPopupDialog::Open() {
  Object().SetActive(true);
  return *this;
}

GameResultPopupDialog& GameResultPopupDialog::Close() {
  Object().SetActive(false);
  return *this;
}

void GameResultPopupDialog::Start() {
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

void GameResultPopupDialog::SetStarImg(int starCnt) { StarRow::Show(imgStarList_, starCnt); }

void GameResultPopupDialog::SetNewBest(bool improved) {
  if (UI::UILabel* label = newBestLabel_.Get()) label->Object().SetActive(improved);
  CancelInvoke(kNewRecordClip);
  if (!improved) return;
  Invoke(kNewRecordClip, 0.35f, [] {
    if (SoundManager* sound = SoundManager::gs_oInstance()) sound->PlaySound(SoundManager::SoundType::FX, kNewRecordClip, false);
  });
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
  if (!manager || !manager->AddSelectedMapIndex(1)) return;
  if (onRetry_) onRetry_();
  Close();
}

void GameResultPopupDialog::OnBackProgress() { OnClickMainMenu(); }
