// The offline ad SDK's entry point: initialisation with a completion
// callback, and the host component whose timed calls complete its loads on
// the main thread. Nothing goes to the network.
#pragma once

#include <functional>
#include <map>
#include <string>

#include "engine/component.h"

namespace Engine {
class Scene;
}

namespace AdSdk {

enum class AdapterState { NotReady, Ready };

struct AdapterStatus {
  AdapterState state = AdapterState::NotReady;
  std::string description;
};

class InitializationStatus {
 public:
  explicit InitializationStatus(std::map<std::string, AdapterStatus> adapters)
      : adapters_(std::move(adapters)) {}
  const std::map<std::string, AdapterStatus>& AdapterStatusMap() const { return adapters_; }
  // "OfflineAds: Ready (house ads served on the device)"
  std::string ToString() const;

 private:
  std::map<std::string, AdapterStatus> adapters_;
};

// Owns the SDK's timed calls in a scene; lives on the "MobileAds" object.
class MobileAdsHost : public Engine::Component {
 public:
  // The scene's host, made (on a new object kept across scene changes) when
  // there is none. Null, with an error line, without a running scene.
  static MobileAdsHost* ForRunningScene();
  static MobileAdsHost* For(Engine::Scene& scene);
};

class MobileAds {
 public:
  using InitCallback = std::function<void(const InitializationStatus&)>;
  // Completes after kInitializeDelaySeconds on the running scene's main
  // thread; ads may be requested before that. A second call completes at
  // once with the same status. False, with an error line, without a scene.
  static bool Initialize(InitCallback onComplete);
  static bool IsInitialized();
};

}  // namespace AdSdk
