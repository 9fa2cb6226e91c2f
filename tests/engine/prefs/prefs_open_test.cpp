// Opening the store where it cannot be written: a store that can be read is
// read, without a file made beside it, and each way the store fails to last
// says why in a player's words.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/prefs/memory_prefs_store.h"
#include "engine/prefs/prefs_store.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

namespace fs = std::filesystem;
using TestSupport::LogCapture;
using TestSupport::TempDir;

constexpr auto kReadOnly = fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                           fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec;

std::vector<std::string> Names(const fs::path& folder) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// A store with one value in `folder`, closed (no log left beside it).
void MakeStore(const fs::path& folder) {
  fs::create_directories(folder);
  auto store = Engine::OpenPrefsStore(folder / "prefs.sqlite3");
  ASSERT_TRUE(store->SetText("easy", "[5,7,0]"));
  ASSERT_EQ(store->WhyNotKept(), "");
}

// The modes count even for a user the system lets write anything (root, as
// these tests often run): a folder or file whose write bits are all off is
// not written to, so each case means the same for every user.
TEST(PrefsOpen, AStoreThatCannotBeWrittenIsReadAndSaysWhy) {
  struct Case {
    const char* what;
    std::function<void(const fs::path& data)> make;  // `data`: the data folder
    bool readable;                                   // the stored value is read back
    const char* why;
  };
  const std::vector<Case> cases = {
      {"a writable store", MakeStore, true, ""},
      {"a read-only data folder",
       [](const fs::path& data) {
         MakeStore(data);
         fs::permissions(data, kReadOnly);
       },
       true, "the data folder is read-only"},
      {"a read-only store file",
       [](const fs::path& data) {
         MakeStore(data);
         fs::permissions(data / "prefs.sqlite3", fs::perms::owner_read | fs::perms::group_read);
       },
       true, "the save file is read-only"},
      {"both read-only",
       [](const fs::path& data) {
         MakeStore(data);
         fs::permissions(data / "prefs.sqlite3", fs::perms::owner_read);
         fs::permissions(data, kReadOnly);
       },
       true, "the save file is read-only"},
      {"an empty read-only data folder",
       [](const fs::path& data) {
         fs::create_directories(data);
         fs::permissions(data, kReadOnly);
       },
       false, "the data folder is read-only"},
      {"a data folder that is a file", [](const fs::path& data) { std::ofstream(data) << "x"; }, false,
       "the data folder is a file"},
      {"a store file that is a folder", [](const fs::path& data) { fs::create_directories(data / "prefs.sqlite3"); },
       false, "the save file is a folder"},
      {"a store file that is no database",
       [](const fs::path& data) {
         fs::create_directories(data);
         std::ofstream(data / "prefs.sqlite3") << "not a database, and long enough to be read as a header of one";
       },
       false, "the save file can't be read"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir("prefs_open");
    const fs::path data = dir / "data";
    c.make(data);
    const bool folder = fs::is_directory(data);
    const auto before = folder ? Names(data) : std::vector<std::string>{};
    LogCapture log;
    auto store = Engine::OpenPrefsStore(data / "prefs.sqlite3");
    ASSERT_TRUE(store);
    EXPECT_EQ(store->WhyNotKept(), c.why);
    EXPECT_EQ(store->GetText("easy"), c.readable ? std::optional<std::string>("[5,7,0]") : std::nullopt);
    if (std::string(c.why).empty()) {
      EXPECT_TRUE(log.Lines().empty());
    } else {
      EXPECT_EQ(log.Lines().size(), 1u) << "one line at the start";
      // Nothing set lasts: a read store refuses it, a memory one has no file.
      EXPECT_EQ(store->SetText("easy", "[1,1,1]").outcome,
                c.readable ? Engine::WriteOutcome::ReadOnly : Engine::WriteOutcome::Stored);
    }
    store.reset();
    // A folder that can't be written gets no journal's side files.
    if (folder && (fs::status(data).permissions() & fs::perms::owner_write) == fs::perms::none) {
      EXPECT_EQ(Names(data), before) << "no file made beside the store";
    }
    if (folder && c.readable && !std::string(c.why).empty()) {
      auto again = Engine::OpenPrefsStore(data / "prefs.sqlite3");
      EXPECT_EQ(again->GetText("easy"), "[5,7,0]");
    }
    if (folder) fs::permissions(data, fs::perms::owner_all);
  }
}

}  // namespace
