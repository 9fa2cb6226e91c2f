// A plain start-up leaves every stored text it can read as it is: members
// it has no field for (another build's), members in another order or
// missing, values read through their text form; it reads them and writes
// nothing.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "data/local_prefs.h"
#include "engine/prefs/memory_prefs_store.h"
#include "engine/prefs/prefs_store.h"
#include "tests/support/log_capture.h"

namespace {

// Runs each stored text through the same steps: a fresh in-memory store is installed, LocalPrefs
// is initialised on it, the text is put under its key, and the category is read twice through its
// getter. The value read, the text left in the store and the types of the logged lines are then
// checked.
struct Case {
  const char* what;
  // Has to be the key of the category that `load` reads, or the planted text is never looked at.
  const char* key;
  std::string text;
  std::function<int()> load;  // a start-up's look at the category: a value read from the text
  // Flags and lists are brought to an int too: a muted BGM gives 1, a list of one puzzle gives 1.
  int value;
};

int DailySolved() { return LocalPrefs::GetCategory<LocalPrefs::Daily>()->solvedCnt; }

TEST(StoredTextKept, APlainStartUpReadsAReadableTextAndWritesNothingOverIt) {
  const std::vector<Case> cases = {
      {"daily, a member of another build", "LocalPrefs/Daily",
       R"({"solvedCnt":2,"streakCnt":1,"lastSolvedDay":20812,"recordDays":[20812],"recordMoves":[9],"freezes":3})",
       DailySolved, 2},
      {"daily, another order and spacing", "LocalPrefs/Daily",
       R"({ "streakCnt": 1, "lastSolvedDay": 20812, "solvedCnt": 4, "recordMoves": [9], "recordDays": [20812] })",
       DailySolved, 4},
      {"daily, members missing", "LocalPrefs/Daily", R"({"solvedCnt":3})", DailySolved, 3},
      {"daily, a number as text", "LocalPrefs/Daily", R"({"solvedCnt":"5","streakCnt":1,"lastSolvedDay":20812})",
       DailySolved, 5},
      {"daily, no days yet", "LocalPrefs/Daily", R"({"solvedCnt":0,"recordDays":[],"recordMoves":[],"note":{"a":1}})",
       DailySolved, 0},
      {"game info, a member of another build", "LocalPrefs/GameInfo",
       R"({"bestScore":1,"hintCnt":6,"bFirstInit":false,"lastLoginDate":2,"bRating":true,"playCnt":7,"coins":300})",
       [] { return LocalPrefs::GetCategory<LocalPrefs::GameInfo>()->playCnt; }, 7},
      {"sound, a member of another build", "LocalPrefs/Sound",
       R"({"m_fBGMVol":0.5,"m_fFXVol":0.0,"m_bBGMMute":true,"m_bFXMute":false,"m_fVoiceVol":1.0})",
       [] { return LocalPrefs::GetCategory<LocalPrefs::Sound>()->m_bBGMMute ? 1 : 0; }, 1},
      {"my puzzles, a member of another build", "LocalPrefs/MyPuzzles",
       R"({"puzzles":[{"code":"ooooooooooooAAooooooooooooooooooooo.","minimum":3,"record":0,"stars":2}],"sort":"name"})",
       [] { return static_cast<int>(LocalPrefs::GetCategory<LocalPrefs::MyPuzzles>()->List().size()); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Five cases share the key LocalPrefs/Daily and expect 2, 4, 3, 5 and 0, so nothing may carry
    // over from one case to the next.
    Engine::SetPrefsStore(std::make_unique<Engine::MemoryPrefsStore>());
    LocalPrefs::Init();
    Engine::Prefs().SetText(c.key, c.text);
    // Starts after the set-up, so only lines logged from the loads on are judged.
    TestSupport::LogCapture log;
    EXPECT_EQ(c.load(), c.value);
    EXPECT_EQ(c.load(), c.value) << "a second look, as the title takes";
    // Compared as text, not as parsed JSON: the same values written back in another order or
    // spacing fail too.
    EXPECT_EQ(Engine::Prefs().GetText(c.key), c.text);
    // A line of another type, such as a warning about a repair, fails the case; no lines at all
    // pass.
    for (const auto& line : log.Lines()) EXPECT_EQ(line.type, Engine::LogType::Log) << line.text;
  }
  Engine::SetPrefsStore(nullptr);
}

}  // namespace
