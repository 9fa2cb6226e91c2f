// The shared command-line conventions: the range checks' messages name the
// range, and a parse ends in 0 for --help and --version, in 2 with one line
// on stderr for anything the program cannot use.
#include "engine/cli/command_line.h"

#include <gtest/gtest.h>

#include <iostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Engine::CommandLine::AtLeast;
using Engine::CommandLine::Range;

// Calls the range and date checks directly on text, then runs whole command lines through a small
// app with a single option. A check answers with an empty string when it accepts and with the
// message for the user when it refuses. Parse answers with no status when the program should go
// on, and with an exit status when it should end. ParseArgs catches both output streams, so the
// tests can tell help, version and usage errors apart by where they print.
TEST(CommandLineRange, AcceptsTheRangeAndNamesItWhenRefusing) {
  struct Case {
    CLI::Validator check;
    std::string text;
    std::string error;  // empty: accepted
  };
  // The upper edge is the largest 32-bit int: 2147483647 passes, and one more is refused in the
  // same words as -1. A number of any length still counts as a number; only text that is not a
  // whole number is quoted and gets the other message.
  const std::vector<Case> cases = {
      {AtLeast(0), "0", ""},
      {AtLeast(0), "2147483647", ""},
      {AtLeast(0), "-1", "-1 is not 0 or more"},
      {AtLeast(0), "2147483648", "2147483648 is not 0 or more"},
      {AtLeast(0), "99999999999999999999999", "99999999999999999999999 is not 0 or more"},
      {AtLeast(1), "0", "0 is not 1 or more"},
      {AtLeast(0), "abc", "\"abc\" is not a whole number (want 0 or more)"},
      {AtLeast(0), "3.5", "\"3.5\" is not a whole number (want 0 or more)"},
      {AtLeast(0), "", "\"\" is not a whole number (want 0 or more)"},
      {Range(16, 8192), "16", ""},
      {Range(16, 8192), "8192", ""},
      {Range(16, 8192), "15", "15 is not from 16 to 8192"},
      {Range(16, 8192), "8193", "8193 is not from 16 to 8192"},
      {Range(0, 65535), "70000", "70000 is not from 0 to 65535"},
  };
  for (Case c : cases) {
    // A validator may rewrite the string it is given, so it gets a copy and c.text stays as
    // written for the failure message.
    std::string text = c.text;
    EXPECT_EQ(c.check(text), c.error) << c.text;
  }
  // The same words serve the messages above and the help text, where the parse test looks for
  // them.
  EXPECT_EQ(AtLeast(0).get_description(), "0 or more");
  EXPECT_EQ(Range(16, 8192).get_description(), "from 16 to 8192");
}

TEST(CommandLineDate, TakesCalendarDatesWrittenYearMonthDayOnly) {
  using namespace std::chrono;
  struct Case {
    std::string text;
    std::optional<year_month_day> date;  // none: refused
  };
  // The form is fixed at four, two and two digits with dashes. "+026-12-25" and "2026-12-2 " have
  // the right length of ten, so a check of length alone would let them through; the sign and the
  // space must be refused too.
  const std::vector<Case> cases = {
      {"2026-12-25", year{2026} / December / 25},
      {"2028-02-29", year{2028} / February / 29},  // a leap day
      {"0001-01-01", year{1} / January / 1},
      {"2027-02-29", std::nullopt},  // not a leap year
      {"2026-02-30", std::nullopt},
      {"2026-13-01", std::nullopt},
      {"2026-00-10", std::nullopt},
      {"2026-12-00", std::nullopt},
      {"2026-1-05", std::nullopt},
      {"2026/12/25", std::nullopt},
      {"2026-12-25x", std::nullopt},
      {"+026-12-25", std::nullopt},
      {"2026-12-2 ", std::nullopt},
      {"", std::nullopt},
      {"tomorrow", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Engine::CommandLine::ParseDate(c.text), c.date) << c.text;
    std::string text = c.text;
    // The validator must agree with ParseDate on every case: empty where that gives a date, the
    // quoted text where it gives none.
    EXPECT_EQ(Engine::CommandLine::Date()(text), c.date ? "" : "\"" + c.text + "\" is not a date (want YYYY-MM-DD)")
        << c.text;
  }
}

// Runs Parse on `args` with stdout and stderr caught.
struct Parsed {
  // No value means the arguments were fine and the program should run.
  std::optional<int> status;
  std::string out, err;
  // Starts at a value the option's own check refuses, so it cannot be mistaken for a parsed one.
  int frames = -1;
};
Parsed ParseArgs(std::vector<std::string> args) {
  CLI::App app{"tool: a test"};
  Engine::CommandLine::AddVersion(app, "tool");
  Parsed result;
  app.add_option("--frames", result.frames, "frames")->check(AtLeast(0));
  // The pointers lead into name and args, which own the characters and must stay unchanged until
  // Parse returns. The program's name comes first, as in main.
  std::vector<char*> argv;
  std::string name = "tool";
  argv.push_back(name.data());
  for (std::string& a : args) argv.push_back(a.data());
  std::ostringstream out, err;
  auto* oldOut = std::cout.rdbuf(out.rdbuf());
  auto* oldErr = std::cerr.rdbuf(err.rdbuf());
  result.status = Engine::CommandLine::Parse(app, static_cast<int>(argv.size()), argv.data(), "tool");
  // The old buffers go back before out and err are destroyed; otherwise the global streams would
  // keep pointing at dead buffers.
  std::cout.rdbuf(oldOut);
  std::cerr.rdbuf(oldErr);
  result.out = out.str();
  result.err = err.str();
  return result;
}

TEST(CommandLineParse, HelpAndVersionEndWellUsageErrorsInOneLineAndTwo) {
  const Parsed fine = ParseArgs({"--frames", "7"});
  EXPECT_FALSE(fine.status.has_value());
  EXPECT_EQ(fine.frames, 7);
  EXPECT_TRUE(fine.err.empty());

  const Parsed version = ParseArgs({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out, "tool " + std::string(Engine::CommandLine::Version()) + "\n");
  EXPECT_TRUE(version.err.empty());

  const Parsed help = ParseArgs({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--frames"), std::string::npos);
  EXPECT_NE(help.out.find("0 or more"), std::string::npos) << help.out;

  struct Bad {
    std::vector<std::string> args;
    // Left empty where the exact wording is not compared, only its shape.
    std::string line;
  };
  const Bad bad[] = {
      {{"--frames", "-1"}, "tool: --frames: -1 is not 0 or more (see --help)\n"},
      {{"--frames"}, ""},
      {{"--nothing"}, ""},
      {{"stray"}, ""},
  };
  for (const Bad& b : bad) {
    const Parsed run = ParseArgs(b.args);
    EXPECT_EQ(run.status, Engine::CommandLine::kUsageError) << b.args.front();
    EXPECT_TRUE(run.out.empty()) << run.out;
    ASSERT_FALSE(run.err.empty()) << b.args.front();
    // The first line break is also the last character, so the message is exactly one line.
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << run.err;
    EXPECT_EQ(run.err.rfind("tool: ", 0), 0u) << run.err;
    if (!b.line.empty()) {
      EXPECT_EQ(run.err, b.line);
    }
  }
}

}  // namespace
