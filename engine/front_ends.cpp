// The static front ends: each finds the running scene in one way and
// reads or calls the plain per-scene state behind it.
#include "engine/front_ends.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "engine/log/log.h"
#include "engine/scene.h"

namespace Engine {

// The lookup shared by nearly all the front ends here. It logs at each call that finds no scene,
// so a caller only needs to test for null and return its neutral value.
Scene* RunningScene(std::string_view caller) {
  Scene* scene = Scene::Current();
  if (!scene) Log::Error(std::string(caller) + " -> no scene is running");
  return scene;
}

// ---- input ---------------------------------------------------------------

std::span<const Touch> Input::Touches() {
  const Scene* scene = RunningScene("Input");
  // The span is a view and owns no touches, so it should not be kept beyond their lifetime.
  return scene ? scene->Input().Touches() : std::span<const Touch>{};
}
const Touch* Input::GetTouch(int id) {
  const Scene* scene = RunningScene("Input");
  // Callers must test for null, which is also the answer without a scene.
  return scene ? scene->Input().GetTouch(id) : nullptr;
}
bool Input::GetKeyDown(Key key) {
  const Scene* scene = RunningScene("Input");
  // The scene is tested first, so a missing one reads as a key that is not down.
  return scene && scene->Input().GetKeyDown(key);
}
bool Input::BackKeyDown() {
  const Scene* scene = RunningScene("Input");
  return scene && scene->Input().BackKeyDown();
}
int Input::ScreenWidth() {
  const Scene* scene = RunningScene("Input");
  // Zero without a scene, so code that divides by the screen size must allow for it.
  return scene ? scene->Input().ScreenWidth() : 0;
}
int Input::ScreenHeight() {
  const Scene* scene = RunningScene("Input");
  return scene ? scene->Input().ScreenHeight() : 0;
}
std::span<const TextEntry> Input::TextEntries() {
  const Scene* scene = RunningScene("Input");
  return scene ? scene->Input().TextEntries() : std::span<const TextEntry>{};
}
void Input::StartTextInput() {
  // Text input is switched in the backend, not in the input state. Backend::SetTextInput ignores a
  // value it already has, so repeated starts reach the platform once.
  if (Scene* scene = RunningScene("Input: StartTextInput()")) scene->GetBackend().SetTextInput(true);
}
void Input::StopTextInput() {
  if (Scene* scene = RunningScene("Input: StopTextInput()")) scene->GetBackend().SetTextInput(false);
}
bool Input::TextInputActive() {
  Scene* scene = RunningScene("Input");
  return scene && scene->GetBackend().TextInputActive();
}

// ---- time ----------------------------------------------------------------

float Time::Now() {
  const Scene* scene = RunningScene("Time");
  // Narrowing to float costs precision as the clock grows: past 131072 seconds, about 36 hours,
  // neighbouring floats are 1/64 s apart, close to a whole frame at 60 fps. NowPrecise keeps the
  // double.
  return scene ? static_cast<float>(scene->Clock().Now()) : 0.f;
}
double Time::NowPrecise() {
  const Scene* scene = RunningScene("Time");
  return scene ? scene->Clock().Now() : 0.0;
}
float Time::DeltaTime() {
  const Scene* scene = RunningScene("Time");
  return scene ? scene->Clock().DeltaTime() : 0.f;
}
float Time::UnscaledDeltaTime() {
  const Scene* scene = RunningScene("Time");
  return scene ? scene->Clock().UnscaledDeltaTime() : 0.f;
}
float Time::RealDeltaTime() {
  const Scene* scene = RunningScene("Time");
  return scene ? scene->Clock().RealDeltaTime() : 0.f;
}
float Time::TimeScale() {
  const Scene* scene = RunningScene("Time");
  // The fallback is 1 rather than 0, so code multiplying by the scale behaves as at normal speed.
  return scene ? scene->Clock().TimeScale() : 1.f;
}
void Time::SetTimeScale(float scale) {
  // Without a scene the new scale is dropped after the error line; it is not kept for a later
  // scene.
  if (Scene* scene = RunningScene("Time")) scene->Clock().SetTimeScale(scale);
}
std::uint64_t Time::FrameCount() {
  const Scene* scene = RunningScene("Time");
  return scene ? scene->Clock().FrameCount() : 0;
}

// ---- application ---------------------------------------------------------

void Application::Quit() {
  Scene* scene = RunningScene("Application: Quit()");
  if (!scene) return;
  Log::Info("Application: Quit()");
  // The request is only noted in the scene, so this returns and the caller's frame goes on.
  scene->RequestQuit();
}

// Asking is no fault: without a scene nothing is quitting.
bool Application::IsQuitting() {
  // Looks the scene up directly, because RunningScene would log an error.
  const Scene* scene = Scene::Current();
  return scene && scene->QuitRequested();
}

namespace {
// The comparison lowers `text` alone, so a prefix containing capitals would never match.
bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    // tolower needs a value in unsigned char's range; a plain negative char would be undefined
    // behaviour.
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}
}  // namespace

bool Application::IsOpenableURL(std::string_view url) {
  constexpr std::size_t kMaxLength = 2048;
  // The limit counts bytes and is inclusive: 2048 pass, 2049 are refused.
  if (url.empty() || url.size() > kMaxLength) return false;
  // Store pages and every other address the game opens are https; a plain
  // http page could be swapped on the way.
  constexpr std::size_t schemeLength = 8;
  if (!StartsWithNoCase(url, "https://")) return false;
  // The scheme by itself names no page.
  if (url.size() == schemeLength) return false;
  for (char ch : url) {
    const auto byte = static_cast<unsigned char>(ch);
    // Refuses the control bytes, the space and DEL. Bytes from 0x80 up pass, which depends on the
    // unsigned conversion above.
    if (byte <= 0x20 || byte == 0x7f) return false;
  }
  return true;
}

// The address is checked before the scene is looked up, so a bad one gets the warning even when no
// scene runs. True means only that the backend received it, not that a page opened.
bool Application::OpenURL(std::string_view url) {
  if (!IsOpenableURL(url)) {
    Log::Warning("Application: OpenURL() -> refused, not a plain https address");
    return false;
  }
  Scene* scene = RunningScene("Application: OpenURL()");
  if (!scene) return false;
  // The backend takes a std::string, so the view is copied into one for the call.
  scene->GetBackend().OpenURL(std::string(url));
  return true;
}

void Application::Vibrate(int milliseconds) {
  // Zero and negative lengths return before the scene lookup and so log nothing.
  if (milliseconds <= 0) return;
  Scene* scene = RunningScene("Application: Vibrate()");
  if (!scene) return;
  // Longer requests are shortened rather than refused: 500 becomes 200, while 50 stays 50.
  scene->GetBackend().Vibrate(std::min(milliseconds, 200));
}

// ---- objects and tweens ----------------------------------------------------

void Destroy(SceneObject& object) { object.GetScene().Destroy(object); }
// Uses the component's own scene, not the current one, so the component must already be attached
// to a scene.
void Destroy(Component& component) { component.GetScene().Destroy(component); }

SceneObject* Instantiate(const Template& tmpl, SceneObject* parent) {
  // A parent decides the scene, so parent and copy share one even if another scene is current;
  // only a call without a parent needs a running scene.
  Scene* scene = parent ? &parent->GetScene() : RunningScene("Instantiate()");
  // The scene returns a reference, so null here comes only from a missing scene.
  return scene ? &scene->Instantiate(tmpl, parent) : nullptr;
}

// One overload per value type, each moving the definition into the scene. Without a scene the
// definition is discarded and the handle is a default one.
TweenHandle StartTween(TweenDef<float> def) {
  Scene* scene = RunningScene("Tween: StartTween()");
  return scene ? scene->StartTween(std::move(def)) : TweenHandle{};
}
TweenHandle StartTween(TweenDef<Vector2> def) {
  Scene* scene = RunningScene("Tween: StartTween()");
  return scene ? scene->StartTween(std::move(def)) : TweenHandle{};
}
TweenHandle StartTween(TweenDef<Vector3> def) {
  Scene* scene = RunningScene("Tween: StartTween()");
  // The move saves copying whatever the definition holds; `def` is this function's own parameter
  // and is not used again.
  return scene ? scene->StartTween(std::move(def)) : TweenHandle{};
}

}  // namespace Engine
