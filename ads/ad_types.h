// Shared types of the offline ad SDK: sizes, positions, event arguments,
// the events themselves and the panel depths its views draw at.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/design_size.h"

namespace AdSdk {

// The panel depths of the ad views. Screens and popups of the game stay
// below kBannerPanelDepth, so the banner is in front of them all and the
// interstitial in front of the banner.
inline constexpr int kBannerPanelDepth = 900;
inline constexpr int kInterstitialPanelDepth = 1000;

// Seconds of game time from a load request to its outcome, and from
// initialisation to its completion callback.
inline constexpr float kLoadDelaySeconds = 0.5f;
inline constexpr float kInitializeDelaySeconds = 0.1f;

// A banner's size in design units. The standard banner is the full-width
// strip of the 720-unit design area.
struct AdSize {
  int width = Engine::kDesignWidth;
  int height = 110;
  static AdSize Banner() { return {Engine::kDesignWidth, 110}; }
  friend constexpr bool operator==(const AdSize&, const AdSize&) = default;
};

enum class AdPosition { Top, Bottom };

// Whether a unit id has the network's standard form:
// "ca-app-pub-" + 16 digits + "/" + 10 digits.
bool IsStandardAdUnitId(std::string_view unitId);
// The publisher number of a standard id ("" for any other text).
std::string_view PublisherOf(std::string_view unitId);

struct AdEventArgs {};

struct AdFailedToLoadEventArgs {
  std::string Message;
};

// Banner views and interstitials, as the sender of their events.
class AdObject {
 public:
  virtual ~AdObject() = default;
  virtual const std::string& AdUnitId() const = 0;
};

// One event of an ad object: handlers run in the order they were added,
// each with the sender and the arguments.
template <class Args>
class AdEvent {
 public:
  using Handler = std::function<void(AdObject& sender, const Args& args)>;
  void Add(Handler handler) {
    if (handler) handlers_.push_back(std::move(handler));
  }
  void Clear() { handlers_.clear(); }
  std::size_t Count() const { return handlers_.size(); }
  // Runs a copy, so a handler may add or clear handlers.
  void Raise(AdObject& sender, const Args& args) const {
    const std::vector<Handler> snapshot = handlers_;
    for (const Handler& handler : snapshot) handler(sender, args);
  }

 private:
  std::vector<Handler> handlers_;
};

}  // namespace AdSdk
