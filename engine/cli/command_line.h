// What every Gridlock program does alike on its command line: --version,
// usage errors as one line on stderr with exit status 2, and range checks
// whose message names the range the option takes.
#pragma once

#include <CLI/CLI.hpp>

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace Engine::CommandLine {

// The exit status of a command line the program cannot use.
constexpr int kUsageError = 2;

// The project's version, as in "gridlock 0.1".
std::string_view Version();

// Adds --version to `app`; it prints "<program> <version>" on stdout.
void AddVersion(CLI::App& app, std::string_view program);

// Parses the command line. Empty when the program should go on; otherwise
// the status to exit with: 0 after --help or --version (written to
// stdout), kUsageError after one line "<program>: <what is wrong> (see
// --help)" on stderr.
std::optional<int> Parse(CLI::App& app, int argc, char** argv, std::string_view program);

// A whole number from `lo` to `hi`; anything else is refused with the
// range in the message ("--frames: -1 is not 0 or more").
CLI::Validator Range(long long lo, long long hi);
// A whole number of `lo` or more, at most what an int holds.
CLI::Validator AtLeast(long long lo);

// A calendar date written YYYY-MM-DD ("2026-12-25"); none for any other
// text or a day the month does not have ("2026-02-30").
std::optional<std::chrono::year_month_day> ParseDate(std::string_view text);
// Such a date; anything else is refused ("--date: 2026-02-30 is not a
// date (want YYYY-MM-DD)").
CLI::Validator Date();

}  // namespace Engine::CommandLine
