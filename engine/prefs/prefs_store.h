// The persistent key-value store of text values, and the game's one store.
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

// What became of a write, named by its cause so that a caller can say the
// right words.
enum class WriteOutcome {
  Stored,    // in the store for good (or nothing needed writing)
  Waiting,   // another program holds the store's lock: the value is kept,
             // read back as written, and written once the lock frees (the
             // store tries again every frame, and when it closes)
  ReadOnly,  // the store may not be written
  Full,      // its disk (or the browser's quota) has no room left
  Failed,    // any other fault; its error line says which
};

// "locked by another program", "read-only", ...: the end of a line.
std::string_view WriteOutcomeText(WriteOutcome outcome);

struct WriteResult {
  WriteOutcome outcome = WriteOutcome::Stored;
  // True once the value is in the store for good.
  explicit operator bool() const { return outcome == WriteOutcome::Stored; }
  // True when the value is stored or will be (waiting for a lock).
  bool Kept() const { return outcome == WriteOutcome::Stored || outcome == WriteOutcome::Waiting; }
};

class PrefsStore {
 public:
  // Turns the stored value (none: the key is not there) into the one to
  // store (none: delete the key). It may run more than once, each time on
  // the value stored at that moment (a write that waited is made later, on
  // what is stored then), so it must depend on nothing else that changes
  // and have no effect besides `value`.
  using Change = std::function<void(std::optional<std::string>& value)>;
  // Whether a change merges (running it again on a value that already has
  // it changes nothing, and on one that lost it puts it back) or overwrites.
  // A store without transactions (the browser's) runs a merging change again
  // when another writer may have written over it.
  enum class ChangeKind { Overwrite, Merge };

  virtual ~PrefsStore() = default;
  virtual bool HasKey(std::string_view key) { return GetText(key).has_value(); }
  // None when the key is not there (or can't be read, with an error line).
  // A write that waits for a lock is read back as written.
  virtual std::optional<std::string> GetText(std::string_view key) = 0;
  // Reads the key, runs `change` on its value and writes the result, as one
  // transaction: no other writer's write comes between the read and the
  // write. Nothing is written when the value stays as it was. A failure
  // other than a lock comes with one error line and leaves the store as it
  // was.
  virtual WriteResult Update(std::string_view key, const Change& change,
                             ChangeKind kind = ChangeKind::Overwrite) = 0;
  // Writes what waits for a lock, when the lock has freed; the store calls
  // it itself on later frames, tests call it to step.
  virtual WriteResult Flush() { return {}; }

  WriteResult SetText(std::string_view key, std::string_view value);
  // Stored also when the key was never there.
  WriteResult DeleteKey(std::string_view key);
  // Empty while what is set here lasts beyond the run. Otherwise why it
  // does not, in a few words a player can read ("the data folder is
  // read-only"): the store's file is read as it is and takes no value, or
  // it could not be used at all and the values live in memory.
  virtual std::string WhyNotKept() const { return {}; }
  // Why a write that came to `outcome` was not kept, in a player's words
  // for where this store keeps its values ("the disk is full").
  virtual std::string WhyRefused(WriteOutcome outcome) const;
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
