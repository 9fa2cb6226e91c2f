// The command-line conventions shared by the game and its tools.
#include "engine/cli/command_line.h"

#include <charconv>
#include <climits>
#include <iostream>

namespace Engine::CommandLine {

std::string_view Version() { return GRIDLOCK_VERSION; }

void AddVersion(CLI::App& app, std::string_view program) {
  app.set_version_flag("--version", std::string(program) + " " + std::string(Version()),
                       "print the version and exit");
}

namespace {

// "unknown option --x" or "unknown subcommand x (one of: ...)" for the
// first word of the command line that no option, subcommand or argument
// took; none when every word found its place.
std::optional<std::string> UnplacedWord(const CLI::App& app) {
  const std::vector<std::string> left = app.remaining(true);
  if (left.empty()) return std::nullopt;
  const std::string& word = left.front();
  if (word.size() > 1 && word.front() == '-') return "unknown option \"" + word + "\"";
  const std::vector<const CLI::App*> subcommands = app.get_subcommands([](const CLI::App*) { return true; });
  if (subcommands.empty() || !app.get_subcommands().empty()) return std::nullopt;
  std::string names;
  for (const CLI::App* sub : subcommands) names += (names.empty() ? "" : ", ") + sub->get_name();
  return "unknown subcommand \"" + word + "\" (one of: " + names + ")";
}

}  // namespace

std::optional<int> Parse(CLI::App& app, int argc, char** argv, std::string_view program) {
  try {
    app.parse(argc, argv);
    return std::nullopt;
  } catch (const CLI::CallForHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForAllHelp& e) {
    return app.exit(e);
  } catch (const CLI::CallForVersion& e) {
    return app.exit(e);
  } catch (const CLI::ParseError& e) {
    // CLI11's own codes (105 and up) would say nothing a script can use;
    // every usage error is one line and status 2, as the programs' own
    // checks of their values are. A word it could not place is the fault
    // to name: CLI11 would first miss a required option or subcommand
    // ("--port is required" after a mistyped --prot).
    std::string what = UnplacedWord(app).value_or(e.what());
    for (char& c : what) {
      if (c == '\n' || c == '\r') c = ' ';
    }
    while (!what.empty() && what.back() == ' ') what.pop_back();
    std::cerr << program << ": " << what << " (see --help)\n";
    return kUsageError;
  }
}

namespace {

// An upper bound of INT_MAX or more is worded as open-ended: (0, INT_MAX) gives "0 or more", while
// (1, 10) gives "from 1 to 10".
std::string RangeText(long long lo, long long hi) {
  if (hi >= INT_MAX) return std::to_string(lo) + " or more";
  return "from " + std::to_string(lo) + " to " + std::to_string(hi);
}

}  // namespace

// The lambda captures the bounds and the wording by value, since the validator outlives this call.
// It follows CLI11's convention that an empty string accepts the value and any other text is the
// error.
CLI::Validator Range(long long lo, long long hi) {
  const std::string range = RangeText(lo, hi);
  return CLI::Validator(
      [lo, hi, range](std::string& text) -> std::string {
        long long value = 0;
        const char* end = text.data() + text.size();
        const auto [at, error] = std::from_chars(text.data(), end, value);
        // A number too large even for long long is reported as outside the range, not as
        // malformed; a parsed value is compared only when the whole text was consumed.
        if (error == std::errc::result_out_of_range || (error == std::errc() && at == end && (value < lo || value > hi)))
          return text + " is not " + range;
        // Catches empty text, "abc", "+5" (from_chars takes no plus sign) and "12x", where parsing
        // stops at the x before the end.
        if (error != std::errc() || at != end) return "\"" + text + "\" is not a whole number (want " + range + ")";
        return {};
      },
      range, "RANGE");
}

CLI::Validator AtLeast(long long lo) { return Range(lo, INT_MAX); }

std::optional<std::chrono::year_month_day> ParseDate(std::string_view text) {
  // The length is tested first, so the fixed positions read here and below all exist.
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  auto number = [text](std::size_t at, std::size_t length, int& value) {
    const char* begin = text.data() + at;
    const char* end = begin + length;
    // from_chars alone would accept a minus sign or stop early at a letter, so each character must
    // be a digit first.
    for (const char* c = begin; c != end; ++c) {
      if (*c < '0' || *c > '9') return false;
    }
    return std::from_chars(begin, end, value).ec == std::errc();
  };
  int y = 0, m = 0, d = 0;
  if (!number(0, 4, y) || !number(5, 2, m) || !number(8, 2, d)) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(m)},
                                         std::chrono::day{static_cast<unsigned>(d)}};
  // The constructor accepts any numbers; ok() checks them against the calendar, so month 13 and
  // 2026-02-30 fail here while 2028-02-29 passes.
  if (!date.ok()) return std::nullopt;
  return date;
}

CLI::Validator Date() {
  return CLI::Validator(
      [](std::string& text) -> std::string {
        if (ParseDate(text)) return {};
        return "\"" + text + "\" is not a date (want YYYY-MM-DD)";
      },
      "YYYY-MM-DD", "DATE");
}

}  // namespace Engine::CommandLine
