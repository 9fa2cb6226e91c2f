// The options popup: its switches follow and set the stored mute settings.
#include "game/option_popup_dialog.h"

#include "audio/sound_manager.h"
#include "ui/ui_event_listener.h"
#include "ui/ui_toggle.h"

OptionPopupDialog& OptionPopupDialog::Open() {
  Object().SetActive(true);
  Reset();
  return *this;
}

OptionPopupDialog& OptionPopupDialog::Close() {
  Object().SetActive(false);
  return *this;
}

void OptionPopupDialog::Reset() {
  if (Engine::SceneObject* ok = okBtn_.Get()) ok->SetActive(true);
  SoundManager* sound = SoundManager::gs_oInstance();
  UI::UIToggle* bgm = bgmToggle_.Get();
  UI::UIToggle* sfx = sfxToggle_.Get();
  // Set before the change handlers are replaced: the old ones must not run.
  if (bgm && sound) bgm->Set(!sound->gs_bBGMMute(), false);
  if (sfx && sound) sfx->Set(!sound->gs_bFXMute(), false);
  const Engine::Handle<OptionPopupDialog> self = Engine::MakeHandle(*this);
  auto back = [self](Engine::SceneObject&) {
    if (OptionPopupDialog* p = self.Get()) p->OnBackProgress();
  };
  if (Engine::SceneObject* ok = okBtn_.Get()) UI::UIEventListener::Get(*ok).onClick = back;
  if (Engine::SceneObject* bg = backBG_.Get()) UI::UIEventListener::Get(*bg).onClick = back;
  if (bgm) {
    const Engine::Handle<UI::UIToggle> toggle = Engine::MakeHandle(*bgm);
    bgm->onChange.Set([toggle] {
      SoundManager* s = SoundManager::gs_oInstance();
      UI::UIToggle* t = toggle.Get();
      if (s && t) s->gs_bBGMMute(!t->Value());
      PlayClickFX();
    });
  }
  if (sfx) {
    const Engine::Handle<UI::UIToggle> toggle = Engine::MakeHandle(*sfx);
    sfx->onChange.Set([toggle] {
      SoundManager* s = SoundManager::gs_oInstance();
      UI::UIToggle* t = toggle.Get();
      if (s && t) s->gs_bFXMute(!t->Value());
      PlayClickFX();
    });
  }
}

void OptionPopupDialog::OnBackProgress() {
  PlayClickFX();
  Close();
}
