// The game's settings: the ad unit identifiers, the store pages, the
// analytics event names and the diagnostics switches, read from the "settings" resource and overridden
// key by key by a file given on the command line.
#pragma once

#include <array>
#include <cstddef>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

class GameSettings {
 public:
  // A promoted title: its store page and the analytics event of its button.
  struct Promotion {
    std::string storePage;
    std::string eventName;
    friend bool operator==(const Promotion&, const Promotion&) = default;
  };

  // Keys, as dotted paths into the settings object.
  std::string bannerAdUnitId;        // "ads.bannerUnitId"
  std::string interstitialAdUnitId;  // "ads.interstitialUnitId"
  std::string reviewStorePage;       // "review.storePage"
  Promotion titlePromotion;          // "promotions.title.{storePage,event}"
  Promotion resultPromotion;         // "promotions.result.{storePage,event}"
  // The more-games popup's buttons A, B, C ("promotions.moreGamesA" ...).
  std::array<Promotion, 3> moreGamesPromotions;

  // Forwarding the log to a developer's log server; off unless switched on.
  struct RemoteLog {
    bool use = false;  // "remoteLog.use"
    std::string ip;    // "remoteLog.ip", a numeric IPv4 address
    int port = 0;      // "remoteLog.port", 0 to 65535
    friend bool operator==(const RemoteLog&, const RemoteLog&) = default;
  };
  RemoteLog remoteLog;
  bool showFps = false;  // "diagnostics.fps": the frame-time overlay

  friend bool operator==(const GameSettings&, const GameSettings&) = default;

  // A settings file larger than this is refused unread.
  static constexpr std::size_t kMaxFileBytes = 1 << 20;

  // The settings in effect: those of the last Load, or, before any, the
  // "settings" resource alone (read on the first call).
  static const GameSettings& Current();
  static void SetCurrent(const GameSettings& settings);

  // Reads the "settings" resource, then `overrideFile` over it, and makes
  // the result current. False when a text was refused; each refusal is one
  // line and leaves the values it would have changed as they were.
  static bool Load(const std::optional<std::filesystem::path>& overrideFile = std::nullopt);

  // Applies one settings text over `settings`, key by key: only the keys
  // the text holds change. A text that is not JSON, nests too deep, is not
  // an object or gives a key a value of the wrong type changes nothing and
  // is one error line naming `source`; a key the game does not know is a
  // warning and is skipped.
  static bool ApplyText(GameSettings& settings, std::string_view text, std::string_view source);
  // The same for a file; a missing, unreadable or oversized file is one
  // error line.
  static bool ApplyFile(GameSettings& settings, const std::filesystem::path& file);

  // Every text key, for tools and tests: the dotted path and its value.
  // The switches and the port are not texts and are not listed here.
  static constexpr std::size_t kKeyCount = 13;
  static const std::array<std::string_view, kKeyCount>& Keys();
  const std::string* Find(std::string_view key) const;
};
