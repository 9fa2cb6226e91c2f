// The game's key-value store on the browser's persistent storage
// (localStorage): every key under one prefix, a set stored before it
// returns, as the desktop's database file does.
#pragma once

#include <memory>
#include <string>

#include "engine/prefs/prefs_store.h"

namespace Platform {

class WebPrefsStore : public Engine::PrefsStore {
 public:
  static constexpr const char* kPrefix = "gridlock/";

  // The browser's store; when the page may not use it (storage turned off,
  // a private window that refuses it), one error line and an in-memory
  // store for this visit.
  static std::unique_ptr<Engine::PrefsStore> Open(std::string prefix = kPrefix);

  bool HasKey(std::string_view key) override;
  std::optional<std::string> GetText(std::string_view key) override;
  bool SetText(std::string_view key, std::string_view value) override;
  bool DeleteKey(std::string_view key) override;

 private:
  explicit WebPrefsStore(std::string prefix) : prefix_(std::move(prefix)) {}
  std::string Key(std::string_view key) const { return prefix_ + std::string(key); }
  std::string prefix_;
};

}  // namespace Platform
