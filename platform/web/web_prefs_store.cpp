// The store's calls on localStorage, with their error lines.
#include "platform/web/web_prefs_store.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <random>

#include "engine/i18n/tr.h"
#include "engine/log/log.h"
#include "engine/prefs/memory_prefs_store.h"
#include "platform/web/web_js.h"

namespace Platform {

namespace {

// Takes a text the page allocated; empty for none.
std::string Take(char* text) {
  if (!text) return {};
  // Copied before the free, and only up to the first zero byte.
  std::string out(text);
  std::free(text);
  return out;
}

Engine::WriteOutcome CauseOf(std::string_view error) {
  if (error.starts_with("QuotaExceededError")) return Engine::WriteOutcome::Full;
  if (error.starts_with("SecurityError")) return Engine::WriteOutcome::ReadOnly;
  return Engine::WriteOutcome::Failed;
}

template <class T>
void PushCapped(std::deque<T>& list, T value, std::size_t cap) {
  list.push_back(std::move(value));
  if (list.size() > cap) list.pop_front();
}

bool Holds(const std::deque<std::string>& list, std::string_view id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

// A tab's own mark for its writes' ids, unlike any other tab's.
std::string NewWriter() {
  std::random_device random;
  const std::string digits = "0123456789abcdef";
  std::string out = "t";
  for (int i = 0; i < 4; ++i) {
    const unsigned word = random();
    for (int k = 0; k < 8; ++k) out += digits[(word >> (4 * k)) & 15u];
  }
  return out + ".";
}

WebPrefsStore*& Current() {
  static WebPrefsStore* store = nullptr;
  return store;
}

}  // namespace

std::unique_ptr<Engine::PrefsStore> WebPrefsStore::Open(std::string prefix) {
  if (char* error = gridlock_web_store_probe()) {
    Engine::Log::Error("Prefs: Open() -> can't use the browser's storage (" + Take(error) +
                       "); settings are kept in memory for this visit");
    return std::make_unique<Engine::MemoryPrefsStore>("the browser keeps no data for this page");
  }
  // The notes sit beside the prefix: "gridlock/" keeps them in "gridlock~writes/".
  std::string writes = prefix.ends_with('/') ? prefix.substr(0, prefix.size() - 1) : prefix;
  writes += "~writes/";
  gridlock_web_store_watch(prefix.c_str(), writes.c_str());
  return std::unique_ptr<Engine::PrefsStore>(new WebPrefsStore(std::move(prefix), std::move(writes)));
}

WebPrefsStore::WebPrefsStore(std::string prefix, std::string writesPrefix)
    : prefix_(std::move(prefix)), writesPrefix_(std::move(writesPrefix)), writer_(NewWriter()) {
  Current() = this;
}

WebPrefsStore::~WebPrefsStore() {
  if (Current() == this) Current() = nullptr;
}

std::optional<std::string> WebPrefsStore::GetText(std::string_view key) {
  char* error = nullptr;
  char* value = gridlock_web_store_get(Key(key).c_str(), &error);
  if (error) {
    Engine::Log::Error("Prefs: GetText() -> " + std::string(key) + ": " + Take(error));
    return std::nullopt;
  }
  if (!value) return std::nullopt;
  return Take(value);
}

Engine::WriteResult WebPrefsStore::Write(std::string_view key, const std::optional<std::string>& value) {
  char* error = value ? gridlock_web_store_set(Key(key).c_str(), value->c_str(), value->size())
                      : gridlock_web_store_delete(Key(key).c_str());
  if (!error) return {};
  const std::string why = Take(error);
  const Engine::WriteOutcome cause = CauseOf(why);
  Engine::Log::Error("Prefs: Update() -> " + std::string(key) + ": the browser's storage is " +
                     std::string(Engine::WriteOutcomeText(cause)) + " (" + why + "); not saved");
  return {cause};
}

WebPrefsStore::Note WebPrefsStore::ReadNote(std::string_view text) {
  const std::size_t space = text.find(' ');
  if (space == std::string_view::npos) return {std::string(text), {}};
  return {std::string(text.substr(0, space)), std::string(text.substr(space + 1))};
}

WebPrefsStore::Note WebPrefsStore::LastWrite(std::string_view key) const {
  char* error = nullptr;
  const std::string note = Take(gridlock_web_store_get((writesPrefix_ + std::string(key)).c_str(), &error));
  if (error) {
    Take(error);
    return {};
  }
  return ReadNote(note);
}

std::string WebPrefsStore::NoteWrite(std::string_view key, const std::string& base) {
  std::string id = writer_ + std::to_string(++writes_);
  const std::string note = id + " " + base;
  // A note that does not fit costs only the repair of a lost change.
  if (char* error = gridlock_web_store_set((writesPrefix_ + std::string(key)).c_str(), note.c_str(), note.size())) {
    Take(error);
  }
  return id;
}

Engine::WriteResult WebPrefsStore::Update(std::string_view key, const Change& change, ChangeKind kind) {
  char* error = nullptr;
  char* text = gridlock_web_store_get(Key(key).c_str(), &error);
  if (error) {
    // Written over a value it could not read, the change would lose that value.
    Engine::Log::Error("Prefs: Update() -> " + std::string(key) + ": " + Take(error) + "; not saved");
    return {Engine::WriteOutcome::Failed};
  }
  std::optional<std::string> before;
  if (text) before = Take(text);
  std::optional<std::string> after = before;
  change(after);
  if (after == before) return {};
  const std::string base = LastWrite(key).id;
  const Engine::WriteResult result = Write(key, after);
  if (!result) return result;
  const std::string id = NoteWrite(key, base);
  std::vector<Kept>& kept = kept_[std::string(key)];
  // The kept changes the value read held, this write holds too.
  for (Kept& k : kept) {
    if (Holds(k.holders, base)) PushCapped(k.holders, id, kKeptIds);
  }
  if (kind == ChangeKind::Merge) {
    kept.push_back({.change = change, .holders = {id}});
    if (kept.size() > kKeptChanges) kept.erase(kept.begin());
  }
  return result;
}

std::string WebPrefsStore::WhyRefused(Engine::WriteOutcome outcome) const {
  switch (outcome) {
    case Engine::WriteOutcome::ReadOnly: return N_("the browser refuses this page's storage");
    case Engine::WriteOutcome::Full: return N_("the browser's storage for this page is full");
    default: return N_("the browser's storage did not take it");
  }
}

void WebPrefsStore::Cleared() {
  // The storage was cleared on purpose: nothing comes back.
  kept_.clear();
}

bool WebPrefsStore::WrittenElsewhere(std::string_view key, std::string_view noteText) {
  const auto it = kept_.find(key);
  if (it == kept_.end() || it->second.empty()) return false;
  std::vector<Kept>& kept = it->second;
  // The write told of, and the last one this tab sees now: a write of this
  // tab that landed after the other's is still the last, and holds what it
  // held; the note of a later write may have come in before its event.
  const Note told = ReadNote(noteText);
  const Note last = LastWrite(key);
  std::vector<const Kept*> lost;
  for (Kept& k : kept) {
    for (const Note* n : {&told, &last}) {
      if (!n->id.empty() && !Holds(k.holders, n->id) && Holds(k.holders, n->base)) {
        PushCapped(k.holders, n->id, kKeptIds);
      }
    }
    if (!Holds(k.holders, last.id)) lost.push_back(&k);
  }
  if (lost.empty()) return false;
  const std::optional<std::string> before = GetText(key);
  std::optional<std::string> after = before;
  for (const Kept* k : lost) k->change(after);
  if (after == before) {
    // The last write holds them after all (a change that merges to nothing).
    for (Kept& k : kept) PushCapped(k.holders, last.id, kKeptIds);
    return false;
  }
  if (!Write(key, after)) return false;
  const std::string id = NoteWrite(key, last.id);
  for (Kept& k : kept) PushCapped(k.holders, id, kKeptIds);
  Engine::Log::Info("Prefs: WrittenElsewhere() -> " + std::string(key) +
                    ": another tab wrote over this tab's save; merged again");
  return true;
}

}  // namespace Platform

extern "C" {

// A key another tab changed, without the store's prefix; empty: the whole
// storage was cleared.
EMSCRIPTEN_KEEPALIVE void gridlock_web_store_changed(char* key) {
  const std::string changed = Platform::Take(key);
  if (changed.empty()) {
    if (Platform::WebPrefsStore* store = Platform::Current()) store->Cleared();
  }
  Engine::ReportPrefsChangedElsewhere(changed);
}

// Another tab's note of its write of a key (the key without the writes
// prefix). It comes after that write's value: a change merged again is
// told to the game as one more change of the key.
EMSCRIPTEN_KEEPALIVE void gridlock_web_store_written(char* key, char* note) {
  const std::string written = Platform::Take(key);
  const std::string text = Platform::Take(note);
  Platform::WebPrefsStore* store = Platform::Current();
  if (store && store->WrittenElsewhere(written, text)) Engine::ReportPrefsChangedElsewhere(written);
}
}
