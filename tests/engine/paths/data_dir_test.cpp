// The data folder: the override wins, then XDG_DATA_HOME, then HOME.
#include "engine/paths/data_dir.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

class DataDirTest : public testing::Test {
 protected:
  // The override holds for the whole process. Dropping it after each test lets the environment
  // decide again in the next one.
  void TearDown() override { Engine::SetDataDirOverride({}); }
};

TEST_F(DataDirTest, OverrideWinsOverEnvironment) {
  // Set so that the override has a rival to win against. The override is used as given, without
  // the "gridlock" that is added to XDG_DATA_HOME.
  setenv("XDG_DATA_HOME", "/xdg", 1);
  Engine::SetDataDirOverride("/given/folder");
  EXPECT_EQ(Engine::DataDir(), std::filesystem::path("/given/folder"));
}

TEST_F(DataDirTest, XdgDataHomeThenHome) {
  setenv("XDG_DATA_HOME", "/xdg", 1);
  setenv("HOME", "/home/player", 1);
  EXPECT_EQ(Engine::DataDir(), std::filesystem::path("/xdg/gridlock"));
  // A relative XDG_DATA_HOME counts as if it were unset, so the folder comes from HOME.
  setenv("XDG_DATA_HOME", "relative/ignored", 1);
  EXPECT_EQ(Engine::DataDir(), std::filesystem::path("/home/player/.local/share/gridlock"));
  unsetenv("XDG_DATA_HOME");
  EXPECT_EQ(Engine::DataDir(), std::filesystem::path("/home/player/.local/share/gridlock"));
}

TEST_F(DataDirTest, EnsureCreatesTheFolderWithParents) {
  // The process id keeps test runs going on at the same time out of each other's folder.
  auto root = std::filesystem::temp_directory_path() /
              ("gridlock_data_dir_test_" + std::to_string(getpid()));
  // Clears what an earlier run with the same process id may have left, so that the folder and its
  // parent really have to be created.
  std::filesystem::remove_all(root);
  Engine::SetDataDirOverride(root / "a" / "b");
  std::filesystem::path folder;
  std::error_code error;
  ASSERT_TRUE(Engine::EnsureDataDir(folder, error)) << error.message();
  EXPECT_TRUE(std::filesystem::is_directory(root / "a" / "b"));
  std::filesystem::remove_all(root);
}

}  // namespace
