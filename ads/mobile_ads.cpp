// Initialisation of the offline ad SDK and its per-scene host.
#include "ads/mobile_ads.h"

#include <memory>

#include "ads/ad_types.h"
#include "engine/front_ends.h"
#include "engine/log/log.h"
#include "engine/scene.h"

namespace AdSdk {

namespace {

// The per-scene state of initialisation, kept on the host.
class InitState : public Engine::Component {
 public:
  // Set together with clearing pending when the delayed call runs; from then on Initialize answers
  // its callbacks directly.
  bool initialized = false;
  bool pending = false;
  // Callbacks given before initialisation finished, run in the order they came.
  std::vector<MobileAds::InitCallback> waiting;
};

InitializationStatus ReadyStatus() {
  return InitializationStatus(
      {{"OfflineAds", {AdapterState::Ready, "house ads served on the device"}}});
}

}  // namespace

// Adapters come out in name order, since they sit in a std::map. For example, a ready "A" without
// a description and an unready "B" described as "x" give "A: Ready; B: NotReady (x)".
std::string InitializationStatus::ToString() const {
  std::string out;
  for (const auto& [name, status] : adapters_) {
    if (!out.empty()) out += "; ";
    out += name + ": " + (status.state == AdapterState::Ready ? "Ready" : "NotReady");
    if (!status.description.empty()) out += " (" + status.description + ")";
  }
  return out.empty() ? "no adapters" : out;
}

// A host that is being destroyed, or whose object is, does not count: a new one is made, so timed
// calls are not hung on an object about to go.
MobileAdsHost* MobileAdsHost::For(Engine::Scene& scene) {
  if (auto* host = scene.FindObjectOfType<MobileAdsHost>(true)) {
    if (!host->IsDestroying() && !host->Object().IsDestroying()) return host;
  }
  Engine::SceneObject& object = scene.CreateObject({.name = "MobileAds"});
  object.DontDestroyOnLoad();
  object.AddComponent<InitState>();
  return &object.AddComponent<MobileAdsHost>();
}

MobileAdsHost* MobileAdsHost::ForRunningScene() {
  Engine::Scene* scene = Engine::RunningScene("MobileAds");
  return scene ? For(*scene) : nullptr;
}

bool MobileAds::Initialize(InitCallback onComplete) {
  MobileAdsHost* host = MobileAdsHost::ForRunningScene();
  if (host == nullptr) return false;
  auto* state = host->GetComponent<InitState>();
  if (state == nullptr) state = &host->Object().AddComponent<InitState>();
  if (state->initialized) {
    if (onComplete) onComplete(ReadyStatus());
    return true;
  }
  if (onComplete) state->waiting.push_back(std::move(onComplete));
  // A call made while the first is still pending only queues its callback, so one timer serves
  // them all.
  if (state->pending) return true;
  state->pending = true;
  // The timed call holds a handle, not a pointer, because the state can be destroyed before the
  // delay is over.
  Engine::Handle<InitState> handle = Engine::MakeHandle(*state);
  host->Invoke("MobileAds.Initialize", kInitializeDelaySeconds, [handle] {
    InitState* s = handle.Get();
    if (s == nullptr) return;
    s->pending = false;
    s->initialized = true;
    // The flags are set and the list emptied before a callback runs. A callback that calls
    // Initialize again is then answered at once and cannot change the list being walked.
    auto callbacks = std::move(s->waiting);
    s->waiting.clear();
    const InitializationStatus status = ReadyStatus();
    for (const auto& callback : callbacks) callback(status);
  });
  return true;
}

// Only looks: unlike Initialize, it does not create a host when there is none.
bool MobileAds::IsInitialized() {
  Engine::Scene* scene = Engine::Scene::Current();
  if (scene == nullptr) return false;
  auto* host = scene->FindObjectOfType<MobileAdsHost>(true);
  auto* state = host ? host->GetComponent<InitState>() : nullptr;
  return state != nullptr && state->initialized;
}

}  // namespace AdSdk
