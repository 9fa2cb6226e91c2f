// At the board's exit: writes a line for each collider that enters its
// trigger box. It decides nothing; the exit is the main block's column.
#pragma once

#include "engine/component.h"
#include "ui/box_collider.h"

class GoalObjectChecker : public Engine::Component, public UI::UITriggerReceiver {
 public:
  void OnTriggerEnter(UI::BoxCollider& other) override;
};
