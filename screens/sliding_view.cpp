// The slides of a screen of its own state.
#include "screens/sliding_view.h"

#include "engine/scene_object.h"

void SlidingView::ShowIn(float fromX) {
  // A screen in place or still sliding in is left alone; one sliding out falls through and turns
  // back.
  if (Object().ActiveInHierarchy() && !slide_.SlidingOut()) return;
  Object().SetActive(true);
  slide_.In(Object(), {fromX, 0.f, 0.f}, {0.f, 0.f, 0.f}, 0.f, kSlideSeconds);
}

void SlidingView::ShowOut(float toX) {
  if (!Object().ActiveInHierarchy() || slide_.SlidingOut()) return;
  const Engine::ObjectHandle self = Object().GetHandle();
  const Engine::Handle<GameManager> session = gameManager_;
  const GameManager::GameState mine = State();
  slide_.Out(Object(), {0.f, 0.f, 0.f}, {toX, 0.f, 0.f}, 0.f, kSlideSeconds, [self, session, mine] {
    // Handles, because either object may be gone when the slide ends; the state is read then, so a
    // return meanwhile keeps it active.
    GameManager* manager = session.Get();
    Engine::SceneObject* o = self.Get();
    if (o && manager && manager->gameState_ != mine) o->SetActive(false);
  });
}
