// A screen's default slides and routine.
#include "screens/screen_view.h"

#include "engine/scene_object.h"

// Gives a screen its default run. The routine clears backAsked_, then checks it once a frame until
// OnBackProgress sets it, and reports kBack; a press made before the routine starts is dropped by
// that clearing. Start and OnDestroy pair the session listener through sessionListener_. ShowIn
// and ShowOut share screenSlide_, which tells each whether the screen is already on its way out.
Engine::Routine ScreenView::ScreenRoutine(CoroutineResultRef result, bool) {
  backAsked_ = false;
  while (!backAsked_) co_await Engine::NextFrame{};
  result->result = kBack;
}

void ScreenView::Start() {
  GameManager* manager = gameManager_.Get();
  if (!manager) return;
  const Engine::Handle<ScreenView> self = Engine::MakeHandle(*this);
  sessionListener_ = manager->AddChangeListener([self] {
    ScreenView* v = self.Get();
    if (v && v->Object().ActiveInHierarchy()) v->OnSessionChanged();
  });
}

void ScreenView::OnDestroy() {
  if (GameManager* manager = gameManager_.Get()) manager->RemoveChangeListener(sessionListener_);
}

void ScreenView::OnBackProgress() {
  PlayClickFX();
  backAsked_ = true;
}

void ScreenView::ShowIn(float fromX) {
  if (Object().ActiveInHierarchy() && !screenSlide_.SlidingOut()) return;
  Object().SetActive(true);
  screenSlide_.In(Object(), {fromX, 0.f, 0.f}, {0.f, 0.f, 0.f}, 0.f, kSlideSeconds);
}

void ScreenView::ShowOut(float toX) {
  if (!Object().ActiveInHierarchy() || screenSlide_.SlidingOut()) return;
  const Engine::ObjectHandle self = Object().GetHandle();
  const Engine::Handle<GameManager> session = gameManager_;
  const GameManager::GameState mine = State();
  screenSlide_.Out(Object(), {0.f, 0.f, 0.f}, {toX, 0.f, 0.f}, 0.f, kSlideSeconds, [self, session, mine] {
    GameManager* manager = session.Get();
    Engine::SceneObject* o = self.Get();
    // The state is read when the slide ends, not when it began: if the flow is back on this screen
    // by then, it stays active.
    if (o && manager && manager->gameState_ != mine) o->SetActive(false);
  });
}
