// The default back key, the shared click, the quit confirmation and the
// shutdown of the game's components.
#include "game/view_base.h"

#include <vector>

#include "audio/sound_manager.h"
#include "board/board_controller.h"
#include "engine/front_ends.h"
#include "engine/scene.h"
#include "game/common_popup_dialog.h"
#include "game/game_manager.h"

void ViewBase::OnBackProgress() { ShowQuitConfirmation(); }

void PlayClickFX() {
  if (SoundManager* sound = SoundManager::gs_oInstance()) sound->PlaySound(SoundManager::SoundType::FX, "btnClick1", false);
}

void ShowQuitConfirmation() {
  PlayClickFX();
  GameManager* manager = GameManager::Instance();
  CommonPopupDialog* popup = manager ? manager->GetCommonPopupDialog() : nullptr;
  if (!popup) return;
  popup->Open()
      .SetTitle("Quit")
      .SetOKBtn("OK", [] { Engine::Application::Quit(); })
      .SetCancelBtn("Cancel", nullptr)
      .SetMainContent("Exit Game?");
}

void Deactivator::OnApplicationQuit() {
  std::vector<Engine::Component*> found;
  for (auto* c : GetScene().FindObjectsOfType<ViewBase>()) found.push_back(c);
  for (auto* c : GetScene().FindObjectsOfType<BoardController>()) found.push_back(c);
  for (auto* c : GetScene().FindObjectsOfType<GameManager>()) found.push_back(c);
  for (Engine::Component* c : found) {
    c->SetEnabled(false);
    c->StopAllRoutines();
    c->CancelInvoke();
    c->Object().Destroy();
  }
}
