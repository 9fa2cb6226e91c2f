// End-to-end: two game processes on one data folder, the second started
// before the first saves, each solving a different map: both records and
// both plays are kept, and the second's list shows the first's record.
// The second process waits at two gates (named pipes its script dumps to),
// so the order of the two saves is fixed, not left to the clock.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <string>
#include <thread>

#include "tests/e2e/e2e_support.h"

namespace E2E {
namespace {

namespace fs = std::filesystem;

class TwoWriters : public GameTest {
 protected:
  TwoWriters() : level_(ShippedLevel("easy_level", 0)) {}
  ~TwoWriters() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }

  std::string SolveLines(std::size_t map) {
    const Data::MapModel& m = level_.lstMapList_[map];
    return DragLines(m, Solution(m), 110.0) + "wait 1.2\n";
  }
  int Moves(std::size_t map) { return static_cast<int>(Solution(level_.lstMapList_[map]).size()); }

  fs::path Gate(const std::string& name) {
    const fs::path fifo = dir_ / name;
    EXPECT_EQ(mkfifo(fifo.c_str(), 0600), 0) << fifo;
    return fifo;
  }

  // Starts the game with the script on this test's data folder and returns
  // at once.
  void Spawn(const std::string& script) {
    const fs::path file = dir_ / "second.script";
    std::ofstream(file) << script;
    const std::string command = std::string(GRIDLOCK_BINARY) + " --headless --size 180x320 --log-level off --data-dir " +
                                TestSupport::Quoted(DataDir().string()) + " --script " +
                                TestSupport::Quoted(file.string()) + " >" +
                                TestSupport::Quoted((dir_ / "second.out").string()) + " 2>" +
                                TestSupport::Quoted((dir_ / "second.err").string());
    pid_ = fork();
    if (pid_ == 0) {
      execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    ASSERT_GT(pid_, 0);
  }

  // Lets the second process through a gate: reads the pipe until the
  // process has written its dump there and closed it. False when the
  // process ended (or never came) instead.
  bool PassGate(const fs::path& fifo) {
    const int fd = open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
    if (fd < 0) return false;
    std::size_t got = 0;
    bool passed = false;
    // Only a bound for a broken run; a sound one passes in seconds.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::minutes(3);
    while (!passed && std::chrono::steady_clock::now() < giveUp) {
      pollfd p{.fd = fd, .events = POLLIN, .revents = 0};
      poll(&p, 1, 100);
      char buffer[65536];
      const ssize_t n = read(fd, buffer, sizeof buffer);
      if (n > 0) {
        got += static_cast<std::size_t>(n);
      } else if (n == 0 && got > 0) {
        passed = true;  // written whole and closed
      } else if (n == 0 || errno == EAGAIN) {
        if (Ended()) break;
        if (n == 0) std::this_thread::sleep_for(std::chrono::milliseconds(20));  // no writer yet
      }
    }
    close(fd);
    return passed;
  }

  bool Ended() {
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) != pid_) return false;
    exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    pid_ = -1;
    return true;
  }
  int WaitForEnd() {
    if (pid_ > 0) {
      int status = 0;
      waitpid(pid_, &status, 0);
      exitStatus_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      pid_ = -1;
    }
    return exitStatus_;
  }

  Data::LevelData level_;
  pid_t pid_ = -1;
  int exitStatus_ = -1;
};

TEST_F(TwoWriters, EachSolvingADifferentMapLeavesBothRecordsAndBothPlays) {
  const std::string enterMap2 = EnterEasyMap(2);
  const std::string enterMap1 = EnterEasyMap(1);
  const fs::path loaded = Gate("loaded.gate");
  const fs::path go = Gate("go.gate");
  // The second: on map 2's board with every record loaded, it waits until
  // the first has solved map 1 and quit, then solves map 2.
  Spawn(enterMap2 + "dump " + loaded.string() + "\ndump " + go.string() + "\n" + SolveLines(1) +
        "tap mainMenuBtn\nwait 1.2\ndump " + (dir_ / "second_list.json").string() + "\nquit\n");
  ASSERT_TRUE(PassGate(loaded)) << TestSupport::ReadText(dir_ / "second.err");

  Play(enterMap1 + SolveLines(0) + "tap mainMenuBtn\nwait 1.2\ndump first_list\nquit\n");
  EXPECT_EQ(StoredJson("easy")[0], Moves(0));

  ASSERT_TRUE(PassGate(go)) << TestSupport::ReadText(dir_ / "second.err");
  ASSERT_EQ(WaitForEnd(), 0) << TestSupport::ReadText(dir_ / "second.err");

  const json stored = StoredJson("easy");
  ASSERT_EQ(stored.size(), level_.lstMapList_.size());
  EXPECT_EQ(stored[0], Moves(0)) << "the first process's record";
  EXPECT_EQ(stored[1], Moves(1)) << "the second process's record";
  EXPECT_EQ(StoredJson("LocalPrefs/GameInfo")["playCnt"], 2);

  // The second's list shows both: its save took the first's record in.
  const json list = Dump("second_list");
  EXPECT_EQ(ItemDesc(list, 1), std::to_string(Moves(0)) + " / " + std::to_string(level_.lstMapList_[0].minCompleteCnt_));
  EXPECT_EQ(ItemDesc(list, 2), std::to_string(Moves(1)) + " / " + std::to_string(level_.lstMapList_[1].minCompleteCnt_));
}

}  // namespace
}  // namespace E2E
