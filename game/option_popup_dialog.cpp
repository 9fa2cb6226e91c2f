// The options popup: its switches follow and set the stored mute settings.
#include "game/option_popup_dialog.h"

#include "audio/sound_manager.h"
#include "ui/ui_accessible.h"
#include "ui/ui_event_listener.h"
#include "engine/prefs/prefs_store.h"
#include "ui/ui_toggle.h"
#include "ui/utility.h"

namespace {

// The stored choice; none before the player has made one.
std::optional<bool> StoredReducedMotion() {
  const std::optional<std::string> stored = Engine::Prefs().GetText(OptionPopupDialog::kMotionKey);
  if (stored == std::optional<std::string>("reduced")) return true;
  if (stored == std::optional<std::string>("full")) return false;
  return std::nullopt;
}

}  // namespace

void OptionPopupDialog::LoadMotion() { Utility::SetReducedMotion(StoredReducedMotion()); }

OptionPopupDialog& OptionPopupDialog::Open() {
  Object().SetActive(true);
  Reset();
  UI::AnnounceShown(Object());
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
  UI::UIToggle* motion = motionToggle_.Get();
  // Before the player chooses, the switch shows the platform's setting.
  openedReduced_ = Utility::ReducedMotion();
  if (motion) motion->Set(!openedReduced_, false);
  const Engine::Handle<OptionPopupDialog> self = Engine::MakeHandle(*this);
  auto back = [self](Engine::SceneObject&) {
    if (OptionPopupDialog* p = self.Get()) p->OnBackProgress();
  };
  if (Engine::SceneObject* ok = okBtn_.Get()) UI::UIEventListener::Get(*ok).onClick = back;
  if (Engine::SceneObject* bg = backBG_.Get()) UI::UIEventListener::Get(*bg).onClick = back;
  if (Engine::SceneObject* move = moveProgressBtn_.Get()) {
    UI::UIEventListener::Get(*move).onClick = [self](Engine::SceneObject&) {
      OptionPopupDialog* p = self.Get();
      if (!p || !p->onMoveProgress_) return;
      PlayClickFX();
      p->onMoveProgress_();
    };
  }
  if (bgm) {
    const Engine::Handle<UI::UIToggle> toggle = Engine::MakeHandle(*bgm);
    bgm->onChange.Set([toggle] {
      SoundManager* s = SoundManager::gs_oInstance();
      UI::UIToggle* t = toggle.Get();
      if (s && t) s->gs_bBGMMute(!t->Value());
      PlayClickFX();
    });
  }
  if (motion) {
    const Engine::Handle<UI::UIToggle> toggle = Engine::MakeHandle(*motion);
    motion->onChange.Set([toggle] {
      if (UI::UIToggle* t = toggle.Get()) Utility::SetReducedMotion(!t->Value());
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
  if (UI::UIToggle* motion = motionToggle_.Get()) {
    // Stored when the popup closes, as a whole choice; a switch left as
    // it opened stores nothing, so the platform's setting keeps ruling
    // until the player has chosen.
    const bool reduced = !motion->Value();
    if (reduced != openedReduced_) {
      Engine::Prefs().SetText(kMotionKey, reduced ? "reduced" : "full");
      Utility::SetReducedMotion(reduced);
    } else {
      Utility::SetReducedMotion(StoredReducedMotion());
    }
  }
  PlayClickFX();
  Close();
}
