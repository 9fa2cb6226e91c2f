// Showing and taking back a button's pressed look.
#include "app/button_look.h"

#include "engine/input.h"
#include "ui/ui_sprite.h"

namespace App {

void ButtonLook::OnPress(const UI::UIEvent& event, bool pressed) {
  // The right and middle mouse buttons change nothing, neither when pressed nor when let go.
  if (event.touchId == Engine::kRightMouse || event.touchId == Engine::kMiddleMouse) return;
  Show(pressed);
}

void ButtonLook::Show(bool pressed) {
  // The face moves by an offset, so a repeated press would sink it 8 units instead of 4 and save
  // the pressed plate as the normal one. It also makes the call from OnDisable harmless on a
  // button that is not held.
  if (pressed == pressed_) return;
  pressed_ = pressed;
  if (Engine::SceneObject* f = face.Get()) {
    Engine::Vector3 p = f->LocalPosition();
    p.y += pressed ? -kSink : kSink;
    f->SetLocalPosition(p);
  }
  if (Engine::SceneObject* s = shadow.Get()) s->SetActive(!pressed);
  UI::UISprite* sprite = plate.Get();
  if (!sprite) return;
  if (pressed) {
    // Saved at each press, so a look given to the plate since the last press is the one restored.
    normalImage_ = sprite->Image();
    normalColor_ = sprite->Color();
    if (!pressedImage.empty()) {
      sprite->SetImage(pressedImage);
    } else {
      // Darkens to three quarters and keeps the alpha: a red of 0.8 becomes 0.6.
      sprite->SetColor({normalColor_.r * 0.75f, normalColor_.g * 0.75f, normalColor_.b * 0.75f, normalColor_.a});
    }
  } else {
    sprite->SetImage(normalImage_);
    sprite->SetColor(normalColor_);
  }
}

}  // namespace App
