// The tools at the edges of what they are given: special files and bad
// settings named in one line, the threads they start following the CPU
// affinity, a memory limit ending a command in one line (status 1, no
// abort), and a line of megabytes read without copies of it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"
#include "tools/cores.h"
#include "tools/level_generator.h"

namespace {

namespace fs = std::filesystem;
using TestSupport::Quoted;

const std::string kTool = Quoted(GRIDLOCK_LEVELS_TOOL);

class ToolLimits : public ::testing::Test {
 protected:
  TestSupport::CommandOutcome Run(const std::string& command) { return TestSupport::RunCommand(command, dir.Path()); }
  std::string Write(const std::string& name, const std::string& text) {
    std::ofstream(dir / name, std::ios::binary) << text;
    return (dir / name).string();
  }
  TestSupport::TempDir dir{"tool_limits"};
};

void ExpectOneLine(const TestSupport::CommandOutcome& run, int status, const std::string& line) {
  EXPECT_EQ(run.status, status) << run.err;
  EXPECT_EQ(run.err, line + "\n");
}

// Each kind of path that is not a readable file says which kind it is.
TEST_F(ToolLimits, APathThatCannotBeReadSaysWhatItIs) {
  const std::string folder = (dir / "folder.json").string();
  fs::create_directory(folder);
  const std::string fifo = (dir / "fifo.txt").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string dangling = (dir / "dangling.json").string();
  fs::create_symlink(dir / "gone.json", dangling);
  const std::string missing = (dir / "missing.txt").string();
  struct Case {
    std::string arguments;
    std::string line;
  };
  const Case cases[] = {
      {"import " + Quoted(missing), missing + ": cannot be read: no such file"},
      {"import " + Quoted(folder), folder + ": cannot be read: a folder, not a file"},
      {"import " + Quoted(fifo), fifo + ": cannot be read: a FIFO, not a file"},
      {"import /dev/zero", "/dev/zero: cannot be read: a device, not a file"},
      {"export " + Quoted(dangling), dangling + ": cannot be read: a link to nothing"},
      {"solve " + Quoted(fifo), fifo + ": cannot be read: a FIFO, not a file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments);
    const auto run = Run(kTool + " " + c.arguments);
    ExpectOneLine(run, 1, c.line);
    EXPECT_TRUE(run.out.empty()) << run.out;
  }
}

TEST_F(ToolLimits, ABadJobsSettingIsAUsageErrorAndAGoodOneIsTaken) {
  const std::string level = Write("one.json", R"([{"level": 2, "map": [2020, 3211]}])");
  for (const char* value : {"0", "-3", "many", "4x", "257"}) {
    SCOPED_TRACE(value);
    ExpectOneLine(Run("GRIDLOCK_JOBS=" + Quoted(value) + " " + kTool + " verify " + Quoted(level)), 2,
                  "gridlock-levels: GRIDLOCK_JOBS=\"" + std::string(value) +
                      "\" is not a whole number from 1 to 256");
  }
  const auto run = Run("GRIDLOCK_JOBS=3 " + kTool + " verify " + Quoted(level));
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "one.json: 1 maps ok\n");
}

// The thread count comes from the CPUs this thread may run on, not the
// machine's; GRIDLOCK_JOBS overrides it.
TEST(UsableCores, FollowTheAffinityMaskAndTheSetting) {
  ASSERT_EQ(unsetenv("GRIDLOCK_JOBS"), 0);
  cpu_set_t all;
  ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
  int first = 0;
  while (!CPU_ISSET(first, &all)) ++first;
  int alone = 0, workers = 0, set = 0;
  // A thread of its own, so the test's other threads keep their mask.
  std::thread([&] {
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    alone = LevelTools::UsableCores();
    workers = LevelTools::WorkerCount(0, 1000);
    setenv("GRIDLOCK_JOBS", "3", 1);
    set = LevelTools::UsableCores();
    unsetenv("GRIDLOCK_JOBS");
  }).join();
  EXPECT_EQ(alone, 1);
  EXPECT_EQ(workers, 1);
  EXPECT_EQ(set, 3);
  EXPECT_EQ(LevelTools::UsableCores(), CPU_COUNT(&all));
}

// The peak resident memory of one run of the tool, in KiB.
long PeakKiB(const std::vector<std::string>& arguments, const fs::path& output) {
  const pid_t child = fork();
  if (child == 0) {
    const int out = open(output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(out, 1);
    dup2(out, 2);
    std::vector<char*> argv{const_cast<char*>(GRIDLOCK_LEVELS_TOOL)};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    execv(GRIDLOCK_LEVELS_TOOL, argv.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  if (wait4(child, &status, 0, &usage) != child || !WIFEXITED(status)) return -1;
  return usage.ru_maxrss;
}

// A line of 8 MiB (the most a file may hold) costs import about the
// file's own size, not a copy per word and a list of its characters.
TEST_F(ToolLimits, ImportReadsAHugeLineWithoutCopiesOfIt) {
  const std::string small = Write("small.txt", "x\n");
  const std::string huge = Write("huge.txt", std::string((8u << 20) - 1, 'o') + "\n");
  const long base = PeakKiB({"import", small}, dir / "small.out");
  const long peak = PeakKiB({"import", huge}, dir / "huge.out");
  ASSERT_GT(base, 0);
  ASSERT_GT(peak, 0);
  EXPECT_EQ(TestSupport::ReadText(dir / "huge.out"),
            "huge.txt line 1: A puzzle code has 36 cells; this one has 8388607.\n");
  // Two copies of the file at most (its text, and the reader's buffer).
  EXPECT_LT(peak - base, 2 * 8 * 1024 + 4 * 1024) << "base " << base << " KiB, peak " << peak << " KiB";
}

// Under a limit on the address space (ulimit -v) a command that needs more
// ends with one line and status 1. The sanitizers' shadow memory cannot
// live under such a limit: this runs in the release tree (scripts/test).
TEST_F(ToolLimits, OutOfMemoryIsOneLineAndStatusOne) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "an address-space limit and the address sanitizer exclude each other; scripts/test runs this "
                  "in build-release";
#else
  const std::string hard = std::string(GRIDLOCK_SOURCE_DIR) + "/assets/levels/hard_level.json";
  const std::string huge = Write("huge.txt", std::string((8u << 20) - 1, 'o') + "\n");
  // What the tool needs to start and answer --version, found by halving:
  // import is given a little more than that, too little for the file.
  long lo = 1024, hi = 1 << 22;
  while (hi - lo > 1024) {
    const long mid = (lo + hi) / 2;
    (Run("ulimit -v " + std::to_string(mid) + " && " + kTool + " --version").status == 0 ? hi : lo) = mid;
  }
  struct Case {
    std::string arguments;
    long kib;  // the limit
  };
  // verify searches the hard maps' whole state spaces; on one thread what
  // it needs is the same on every run and more than 16 MiB beyond the
  // start's (on several, the peak depends on how the threads meet, and near
  // the start's need glibc itself aborts a thread it cannot start).
  const Case cases[] = {
      {"import " + Quoted(huge), hi + 4 * 1024},
      {"verify " + Quoted(hard), hi + 4 * 1024},
      {"verify " + Quoted(hard), hi + 16 * 1024},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments + " under ulimit -v " + std::to_string(c.kib));
    const auto run =
        Run("ulimit -v " + std::to_string(c.kib) + " && GRIDLOCK_JOBS=1 " + kTool + " " + c.arguments);
    ExpectOneLine(run, 1, "gridlock-levels: out of memory");
  }
#endif
}

}  // namespace
