// The session's common popup for every view, and the shared click.
#include "game/view_base.h"

#include "audio/sound_manager.h"
#include "game/game_manager.h"

CommonPopupDialog* ViewBase::CommonPopup() const {
  const GameManager* manager = gameManager_.Get();
  return manager ? manager->GetCommonPopupDialog() : nullptr;
}

void PlayClickFX() {
  if (SoundManager* sound = SoundManager::gs_oInstance()) sound->PlaySound(SoundManager::SoundType::FX, "btnClick1", false);
}
