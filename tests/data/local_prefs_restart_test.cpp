// What one run of the game stores through LocalPrefs, the next run (another
// process on the same data folder) reads back; the first start happens once.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "data/local_prefs.h"
#include "engine/paths/data_dir.h"
#include "engine/prefs/prefs_store.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

const std::string kSaveLine = "LocalPrefsContainer: Save() -> ";

// Calling rfind with position 0 can match only at the start of the text, so this counts lines that
// begin with the prefix and not lines that merely contain it.
int CountSaves(const TestSupport::LogCapture& log) {
  int saves = 0;
  for (const auto& text : log.Texts()) saves += text.rfind(kSaveLine, 0) == 0 ? 1 : 0;
  return saves;
}

Data::LevelData LevelWithMaps(int level, int maps) {
  Data::LevelData data(level);
  data.lstMapList_.resize(static_cast<std::size_t>(maps));
  return data;
}

// The first run, in a child process. Its exit code says what went wrong.
[[noreturn]] void FirstRun(const std::filesystem::path& dataDir) {
  // The folder has to be set before the first GetCategory, since that call already reads and
  // writes the store.
  Engine::SetDataDirOverride(dataDir);
  TestSupport::LogCapture log;
  auto info = LocalPrefs::GetCategory<LocalPrefs::GameInfo>();
  // One save is expected because loading GameInfo for the first time runs the first-start step,
  // which grants 5 hints and stores the record.
  if (!info || info->hintCnt != 5 || CountSaves(log) != 1) _exit(10);
  info->playCnt = 3;
  info->bRating = true;
  info->Save();

  auto sound = LocalPrefs::GetCategory<LocalPrefs::Sound>();
  sound->m_bBGMMute = true;
  sound->m_fFXVol = 0.75;
  sound->Save();

  auto records = LocalPrefs::GetCategory<LocalPrefs::UserRecord>();
  auto easy = LevelWithMaps(0, 4);
  easy.lstMapList_[1].userRecord_ = 14;
  easy.lstMapList_[3].userRecord_ = 9;
  records->SaveUserRecord("easy", easy);
  auto hard = LevelWithMaps(2, 2);
  hard.lstMapList_[0].userRecord_ = 31;
  records->SaveUserRecord("hard", hard);

  for (const auto& line : log.Lines()) {
    if (line.type != Engine::LogType::Log) _exit(11);
  }
  // _exit ends the child without running the exit handlers or flushing the stdio buffers it copied
  // from the test runner. It also runs no destructors, so everything the second run reads must
  // have been stored by the Save calls themselves.
  _exit(0);
}

TEST(LocalPrefsRestart, ASecondProcessReadsBackWhatTheFirstStored) {
  TestSupport::TempDir dir("prefs_restart");
  const auto dataDir = dir / "gridlock";
  Engine::SetPrefsStore(nullptr);  // nothing open to share with the child

  pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) FirstRun(dataDir);
  int status = 0;
  // Waiting here makes the runs strictly one after the other; the parent opens the store only once
  // the child has ended.
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  ASSERT_EQ(WEXITSTATUS(status), 0) << "the first run failed (10: first start, 11: log)";

  Engine::SetDataDirOverride(dataDir);
  TestSupport::LogCapture log;
  auto info = LocalPrefs::GetCategory<LocalPrefs::GameInfo>();
  EXPECT_EQ(CountSaves(log), 0) << "the first start ran again";
  EXPECT_EQ(info->hintCnt, 5);
  EXPECT_FALSE(info->bFirstInit);
  EXPECT_EQ(info->playCnt, 3);
  EXPECT_TRUE(info->bRating);
  EXPECT_GT(info->lastLoginDate, LocalPrefs::Ticks(2020, 1, 1, 0, 0, 0));

  auto sound = LocalPrefs::GetCategory<LocalPrefs::Sound>();
  EXPECT_TRUE(sound->m_bBGMMute);
  EXPECT_FALSE(sound->m_bFXMute);
  EXPECT_EQ(sound->m_fFXVol, 0.75);

  auto records = LocalPrefs::GetCategory<LocalPrefs::UserRecord>();
  auto easy = LevelWithMaps(0, 4);
  records->LoadUserRecord("easy", easy);
  std::vector<int> got;
  for (const auto& map : easy.lstMapList_) got.push_back(map.userRecord_);
  EXPECT_EQ(got, (std::vector<int>{0, 14, 0, 9}));
  // Three maps are loaded from the two records stored for "hard", so the map at index 1 reads the
  // stored 0 and the map at index 2 has no stored value at all.
  auto hard = LevelWithMaps(2, 3);
  records->LoadUserRecord("hard", hard);
  EXPECT_EQ(hard.lstMapList_[0].userRecord_, 31);
  EXPECT_EQ(hard.lstMapList_[1].userRecord_, 0);
  auto normal = LevelWithMaps(1, 2);
  records->LoadUserRecord("normal", normal);
  EXPECT_EQ(normal.lstMapList_[0].userRecord_, 0);

  EXPECT_TRUE(std::filesystem::is_regular_file(dataDir / "prefs.sqlite3"));
  for (const auto& line : log.Lines()) EXPECT_EQ(line.type, Engine::LogType::Log) << line.text;
  // The store is dropped while the temporary folder still exists, since dir is destroyed only at
  // the end of the test. Clearing the override keeps later tests off this folder.
  Engine::SetPrefsStore(nullptr);
  Engine::SetDataDirOverride({});
}

}  // namespace
