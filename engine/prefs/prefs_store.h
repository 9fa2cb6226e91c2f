// The persistent key-value store of text values, and the game's one store.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

class PrefsStore {
 public:
  virtual ~PrefsStore() = default;
  virtual bool HasKey(std::string_view key) = 0;
  // None when the key is not there (or can't be read, with an error line).
  virtual std::optional<std::string> GetText(std::string_view key) = 0;
  // True once the value is stored for good; false with one error line.
  virtual bool SetText(std::string_view key, std::string_view value) = 0;
  // True when the key is gone afterwards, also when it was never there.
  virtual bool DeleteKey(std::string_view key) = 0;
  // Empty while what is set here lasts beyond the run. Otherwise why it
  // does not, in a few words a player can read ("the data folder is
  // read-only"): the store's file is read as it is and takes no value, or
  // it could not be used at all and the values live in memory.
  virtual std::string WhyNotKept() const { return {}; }
};

// The file the game keeps its store in: prefs.sqlite3 in DataDir().
std::filesystem::path DefaultPrefsFile();

// The store in `file`, created with its folder when missing. A file that
// can be read but not written (its folder or itself read-only, a full disk)
// is read as it is, and its WhyNotKept() says why nothing is saved. When
// the file can't be opened or is not a database, an in-memory store and one
// error line naming the file and the reason; the file itself is left
// untouched, and the store's WhyNotKept() says it in a player's words.
// A build without SQLite (the browser) always gives that in-memory store and
// line: its platform sets the game's store with SetPrefsStore() instead.
std::unique_ptr<PrefsStore> OpenPrefsStore(const std::filesystem::path& file);

// The game's store, opened from DefaultPrefsFile() on first use.
PrefsStore& Prefs();

// Another writer of the same store (the page open in a second tab) has
// changed `key`; the platform reports it when it learns of it, on the main
// thread between frames. An empty key: the whole store was cleared.
using PrefsChangeListener = std::function<void(std::string_view key)>;
// Returns the id that RemovePrefsChangeListener() takes.
int AddPrefsChangeListener(PrefsChangeListener listener);
void RemovePrefsChangeListener(int id);
// Runs every listener (a listener may add or remove listeners).
void ReportPrefsChangedElsewhere(std::string_view key);

// Replaces the game's store (headless runs and tests pass an in-memory one).
// Null closes the current one; the next Prefs() opens the file again.
void SetPrefsStore(std::unique_ptr<PrefsStore> store);

}  // namespace Engine
