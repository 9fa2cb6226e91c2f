// The exit's trigger log line.
#include "board/goal_object_checker.h"

#include "engine/log/log.h"
#include "engine/scene_object.h"

void GoalObjectChecker::OnTriggerEnter(UI::BoxCollider& other) {
  Engine::Log::Info("collisionEnter " + other.Object().Name());
}
