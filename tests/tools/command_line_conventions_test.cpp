// What the game and its two tools share on the command line: --version, a
// command line they cannot use is one line on stderr and status 2, ranges
// are named in their messages, and a normal run writes nothing.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/run_command.h"
#include "tests/support/temp_dir.h"

namespace {

using TestSupport::Quoted;

struct Program {
  const char* name;
  const char* path;
};
constexpr Program kGame{"gridlock", GRIDLOCK_BINARY};
constexpr Program kLevels{"gridlock-levels", GRIDLOCK_LEVELS_TOOL};
constexpr Program kLogserver{"gridlock-logserver", GRIDLOCK_LOGSERVER_TOOL};

class CommandLineConventions : public ::testing::Test {
 protected:
  TestSupport::CommandOutcome Run(const Program& program, const std::string& args) {
    return TestSupport::RunCommand(Quoted(program.path) + " " + args, dir.Path());
  }
  TestSupport::TempDir dir{"cli_conventions"};
};

TEST_F(CommandLineConventions, EachProgramTellsItsVersion) {
  for (const Program& program : {kGame, kLevels, kLogserver}) {
    const auto run = Run(program, "--version");
    EXPECT_EQ(run.status, 0) << program.name;
    EXPECT_EQ(run.out, std::string(program.name) + " " + GRIDLOCK_VERSION + "\n");
    EXPECT_TRUE(run.err.empty()) << run.err;
  }
}

TEST_F(CommandLineConventions, AnUnusableCommandLineIsOneLineOnStderrAndStatusTwo) {
  const std::string level = (dir / "f.json").string();
  struct Case {
    Program program;
    std::string args;
    std::string says;  // a part of the line
  };
  const Case cases[] = {
      {kGame, "--frames -1", "--frames: -1 is not 0 or more"},
      {kGame, "--frames many", "--frames: \"many\" is not a whole number (want 0 or more)"},
      {kGame, "--no-such-option", "--no-such-option"},
      {kGame, "--size 12by7", "--size wants WxH"},
      {kGame, "--log-level loud", "--log-level"},
      {kGame, "--headless --remote-log localhost:9", "--remote-log wants HOST:PORT"},
      {kLevels, "", "A subcommand is required"},
      {kLevels, "solve", "FILE is required"},
      {kLevels, "solve " + Quoted(level) + " --index -1", "--index: -1 is not 0 or more"},
      {kLevels, "render " + Quoted(level) + " --out x.png --size 9", "--size: 9 is not from 16 to 8192"},
      {kLevels, "generate --seed 1 --out o --layouts 0", "--layouts: 0 is not 1 or more"},
      {kLevels, "export", "FILE is required"},
      {kLevels, "import", "CODES is required"},
      {kLevels, "import a.txt b.txt", "b.txt"},
      // A word nothing takes is named, before any required one is missed.
      {kLevels, "frob", "unknown subcommand \"frob\" (one of: verify, solve, generate, daily, curve, render, export, import, content)"},
      {kLevels, "--bogus", "unknown option \"--bogus\""},
      {kLevels, "verify --bogus", "unknown option \"--bogus\""},
      {kLevels, "solve " + Quoted(level) + " --jsno", "unknown option \"--jsno\""},
      {kGame, "--bogus --frames 1", "unknown option \"--bogus\""},
      {kLogserver, "--bogus", "unknown option \"--bogus\""},
      {kLogserver, "--port 0 --prot 9", "unknown option \"--prot\""},
      {kLogserver, "", "--port is required"},
      {kLogserver, "--port 70000", "--port: 70000 is not from 0 to 65535"},
      {kLogserver, "--port 0 --address here", "--address wants a numeric IPv4 address"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.program.name) + " " + c.args);
    const auto run = Run(c.program, c.args);
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(run.out.empty()) << run.out;
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_EQ(run.err.rfind(std::string(c.program.name) + ": ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
}

// The default log level lets only warnings and errors through; a game that
// starts, shows its title and quits has neither. (The leak checker of a
// sanitizer build is told not to list the suppressions it used.)
TEST_F(CommandLineConventions, ANormalRunWritesNothing) {
  const auto run = TestSupport::RunCommand("env -u GRIDLOCK_LOG_LEVEL LSAN_OPTIONS=\"${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0\" " +
                                               Quoted(kGame.path) +
                                               " --headless --frames 30 --size 270x480 --data-dir " +
                                               Quoted((dir / "data").string()),
                                           dir.Path());
  EXPECT_EQ(run.status, 0);
  EXPECT_TRUE(run.out.empty()) << run.out;
  EXPECT_TRUE(run.err.empty()) << run.err;
}

}  // namespace
