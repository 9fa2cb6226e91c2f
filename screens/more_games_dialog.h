// The more-games popup over the title screen: three promoted titles, each
// opening its store page, closed by OK, the background or the back key.
#pragma once

#include "engine/handle.h"
#include "engine/scene_object.h"
#include "game/view_base.h"

namespace UI {
class UIButton;
}

class MoreGamesDialog : public ViewBase {
 public:
  Engine::ObjectHandle okBtn_{};
  Engine::ObjectHandle backBG_{};
  Engine::Handle<UI::UIButton> promoImgBtnA_{};
  Engine::Handle<UI::UIButton> promoImgBtnB_{};
  Engine::Handle<UI::UIButton> promoImgBtnC_{};

  MoreGamesDialog& Open();
  MoreGamesDialog& Close();
  void OnBackProgress() override;
  void Reset();

 protected:
  void Awake() override { Reset(); }
};
