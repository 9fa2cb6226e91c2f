// End-to-end: a store the game cannot keep progress in. A read-only data
// folder is read: its records and puzzles are shown; the player is told
// once, at the start, that nothing is saved and why; and the editor's Save
// never says saved. A data folder that is a file and a store file that is a
// folder say the same with their own reasons.
//
// The folder is made read-only by its mode. These tests often run as root,
// whom the system lets write anything: the game takes a folder or file whose
// write bits are all off as read-only on purpose whoever runs it, so the
// case is the same for every user (and for others the system refuses the
// writes as well). The other two cases are refused to root too.
#include <gtest/gtest.h>

#include "model/puzzle_code.h"
#include "model/puzzle_minimum.h"
#include "tests/e2e/e2e_support.h"

namespace E2E {
namespace {

namespace fs = std::filesystem;

constexpr const char* kOk = "CommonPopupDialog/Buttons/okBtn";
// A car across the red car's way: two moves.
const std::string kFirst = "ooooooooBoooAABooooooooooooooooooooo";
const std::string kSecond = std::string("BBoooo") + "oooooo" + "AAoooC" + "oooooC" + "oooooo" + "oooooo";

int Minimum(const std::string& code) {
  const Data::PuzzleCodeResult read = Data::ParsePuzzleCode(code);
  EXPECT_TRUE(read.map) << read.error;
  return read.map ? Data::MinimumMoves(*read.map) : 0;
}

class UnsavedStore : public GameTest {
 protected:
  // The start, the notice dismissed, My puzzles, a new puzzle saved; then
  // a second start to the easy list.
  void PlayAll() {
    Play("wait 0.8\ndump start\ntap " + std::string(kOk) +
         "\nwait 0.5\ndump title\ntap myPuzzlesBtn\nwait 1.0\ndump mine\n"
         "tap newPuzzleBtn\nwait 1.0\ntap editorSaveBtn\nwait 0.3\ndump saved\nquit\n");
    Play("wait 0.8\ntap " + std::string(kOk) + "\nwait 0.5\ntap easyBtn\nwait 1.0\ndump list\nquit\n");
  }
};

TEST_F(UnsavedStore, TheGameSaysOnceWhyNothingIsSavedAndNoScreenSaysSaved) {
  const Data::LevelData easy = ShippedLevel("easy_level", 0);
  const int easyMinimum = easy.lstMapList_.front().minCompleteCnt_;
  const int first = Minimum(kFirst), second = Minimum(kSecond);
  struct Case {
    const char* what;
    // Made on a data folder that holds the store with its records.
    void (*make)(const fs::path& data);
    bool readable;
    const char* why;
  };
  const Case cases[] = {
      {"a read-only data folder",
       [](const fs::path& data) {
         fs::permissions(data, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                                   fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
       },
       true, "the data folder is read-only"},
      {"a data folder that is a file",
       [](const fs::path& data) {
         fs::remove_all(data);
         std::ofstream(data) << "not a folder";
       },
       false, "the data folder is a file"},
      {"a store file that is a folder",
       [](const fs::path& data) {
         fs::remove_all(data / "prefs.sqlite3");
         fs::create_directories(data / "prefs.sqlite3");
       },
       false, "the save file is a folder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (fs::exists(DataDir())) fs::permissions(DataDir(), fs::perms::owner_all);
    fs::remove_all(DataDir());
    Play("wait 0.8\nquit\n");
    {
      auto store = Engine::OpenPrefsStore(DataDir() / "prefs.sqlite3");
      ASSERT_TRUE(store->SetText("easy", "[" + std::to_string(easyMinimum + 1) + "]"));
      ASSERT_TRUE(store->SetText("LocalPrefs/MyPuzzles",
                                 "{\"puzzles\":[{\"code\":\"" + kFirst + "\",\"minimum\":" + std::to_string(first) +
                                     ",\"record\":" + std::to_string(first + 1) + "},{\"code\":\"" + kSecond +
                                     "\",\"minimum\":" + std::to_string(second) + ",\"record\":0}]}"));
    }
    c.make(DataDir());
    const auto before = fs::is_regular_file(DataDir() / "prefs.sqlite3") ? std::optional(TestSupport::ReadText(DataDir() / "prefs.sqlite3"))
                                                    : std::nullopt;
    PlayAll();

    const json start = Dump("start");
    EXPECT_TRUE(Active(start, "CommonPopupDialog"));
    EXPECT_EQ(Label(start, "CommonPopupDialog/titleLabel"), "Not saved");
    EXPECT_EQ(Label(start, "CommonPopupDialog/mainContentLabel"), "Progress can't be saved: " + std::string(c.why) + ".");
    EXPECT_FALSE(Active(Dump("title"), "CommonPopupDialog")) << "told once: OK puts it away";

    const json mine = Dump("mine");
    EXPECT_EQ(GameValue(mine, "gameState"), 3);
    if (c.readable) {
      EXPECT_FALSE(Active(mine, "myPuzzlesEmptyLabel"));
      EXPECT_EQ(Label(mine, "puzzle1/Face/descLabel"), std::to_string(first + 1) + " / " + std::to_string(first));
      EXPECT_EQ(Label(mine, "puzzle2/Face/descLabel"), "-- / " + std::to_string(second));
      EXPECT_EQ(ItemDesc(Dump("list"), 1), std::to_string(easyMinimum + 1) + " / " + std::to_string(easyMinimum));
    } else {
      EXPECT_TRUE(Active(mine, "myPuzzlesEmptyLabel"));
    }
    EXPECT_EQ(Label(Dump("saved"), "editorNoteLabel"), "Not saved: " + std::string(c.why));
    if (before) {
      EXPECT_EQ(TestSupport::ReadText(DataDir() / "prefs.sqlite3"), *before) << "the store is as it was";
    }
  }
  fs::permissions(DataDir(), fs::perms::owner_all);
}

}  // namespace
}  // namespace E2E
