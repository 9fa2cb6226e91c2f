// The game's key-value store on the browser's persistent storage
// (localStorage): every key under one prefix, a set stored before it
// returns, as the desktop's database file does. localStorage has no
// transactions: two tabs may each read a key before either writes it, and
// the later write loses the earlier one's change. Each tab therefore keeps
// its merging changes of a key until another tab's write of that key
// reaches it (the "storage" event), and runs them once more over what that
// tab wrote: a change the other write held changes nothing, a lost one is
// written again.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/prefs_store.h"

namespace Platform {

class WebPrefsStore : public Engine::PrefsStore {
 public:
  static constexpr const char* kPrefix = "gridlock/";

  // The browser's store; when the page may not use it (storage turned off,
  // a private window that refuses it), one error line and an in-memory
  // store for this visit.
  static std::unique_ptr<Engine::PrefsStore> Open(std::string prefix = kPrefix);

  // Merging changes kept per key for another tab's write; older ones go.
  static constexpr std::size_t kKeptChanges = 32;

  ~WebPrefsStore() override;
  WebPrefsStore(const WebPrefsStore&) = delete;
  WebPrefsStore& operator=(const WebPrefsStore&) = delete;

  std::optional<std::string> GetText(std::string_view key) override;
  Engine::WriteResult Update(std::string_view key, const Change& change, ChangeKind kind = ChangeKind::Overwrite) override;

  // Another tab wrote `key` (empty: cleared the storage): the kept changes
  // of the key run again over its value, written when that changes it.
  void ChangedElsewhere(std::string_view key);

 private:
  explicit WebPrefsStore(std::string prefix);
  std::string Key(std::string_view key) const { return prefix_ + std::string(key); }
  Engine::WriteResult Write(std::string_view key, const std::optional<std::string>& value);
  std::string prefix_;
  std::map<std::string, std::vector<Change>, std::less<>> kept_;
};

}  // namespace Platform
