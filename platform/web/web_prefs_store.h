// The game's key-value store on the browser's persistent storage
// (localStorage): every key under one prefix, a set stored before it
// returns, as the desktop's database file does. localStorage has no
// transactions: two tabs may each read a key before either writes it, and
// the later write loses the earlier one's change. So every write also
// leaves a note beside the key (under the writes prefix): the write's id
// and the id of the write it read. Each tab keeps its merging changes of a
// key; when another tab's note reaches it (the "storage" event), a change
// that the other write was built on carries on, and one it was not built
// on (the other tab read the key before this tab's write landed) runs once
// more over what that tab wrote. A change is run again only where it was
// lost, so counters that add are never counted twice.
#pragma once

#include <deque>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/prefs/prefs_store.h"

namespace Platform {

class WebPrefsStore : public Engine::PrefsStore {
 public:
  static constexpr const char* kPrefix = "gridlock/";

  // The browser's store, its notes of writes beside the prefix ("gridlock/"
  // keeps them under "gridlock~writes/", which the game never reads as one
  // of its keys); when the page may not use it (storage turned off,
  // a private window that refuses it), one error line and an in-memory
  // store for this visit.
  static std::unique_ptr<Engine::PrefsStore> Open(std::string prefix = kPrefix);

  // Merging changes kept per key for another tab's write; older ones go.
  static constexpr std::size_t kKeptChanges = 32;
  // The ids of the last writes remembered per change.
  static constexpr std::size_t kKeptIds = 16;

  ~WebPrefsStore() override;
  WebPrefsStore(const WebPrefsStore&) = delete;
  WebPrefsStore& operator=(const WebPrefsStore&) = delete;

  std::optional<std::string> GetText(std::string_view key) override;
  Engine::WriteResult Update(std::string_view key, const Change& change, ChangeKind kind = ChangeKind::Overwrite) override;
  std::string WhyRefused(Engine::WriteOutcome outcome) const override;

  // Another tab cleared the storage: nothing kept comes back.
  void Cleared();
  // Another tab's note of its write of `key`: "ID BASE", the write's id and
  // the id of the write it read (none: the key had no note). The kept
  // changes that the key's last write (as this tab sees it now) does not
  // hold run again over its value, written when that changes it. True when
  // this tab wrote the key again.
  bool WrittenElsewhere(std::string_view key, std::string_view note);

 private:
  // A merging change as this tab made it, and the writes known to hold it:
  // its own, and each one since that was built on one of those.
  struct Kept {
    Change change;
    std::deque<std::string> holders;
  };
  // A note: the write's id and the id of the write it read.
  struct Note {
    std::string id;
    std::string base;
  };
  static Note ReadNote(std::string_view text);

  WebPrefsStore(std::string prefix, std::string writesPrefix);
  std::string Key(std::string_view key) const { return prefix_ + std::string(key); }
  Engine::WriteResult Write(std::string_view key, const std::optional<std::string>& value);
  // The note of the key's last write as this tab sees it (empty for none).
  Note LastWrite(std::string_view key) const;
  // Notes a write of this tab, made over `base`; its new id.
  std::string NoteWrite(std::string_view key, const std::string& base);

  std::string prefix_;
  std::string writesPrefix_;
  // This tab's writes are "<writer_><n>".
  std::string writer_;
  unsigned long writes_ = 0;
  std::map<std::string, std::vector<Kept>, std::less<>> kept_;
};

}  // namespace Platform
