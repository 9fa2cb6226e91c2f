// The game's log: every line reaches every registered hook and, at or above
// the chosen level, stderr. The one engine piece every layer may use.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

// What kind of line it is; hooks receive it with every line.
enum class LogType { Error, Assert, Warning, Log, Exception };

// Threshold for stderr. Info lets everything through, Off nothing.
enum class LogLevel { Info, Warning, Error, Off };

// A hook receives the line's text, its stack trace (often empty) and type.
using LogHook =
    std::function<void(std::string_view condition, std::string_view stackTrace, LogType type)>;
using LogHookId = std::uint64_t;

class Log {
 public:
  static void Info(std::string_view message);
  static void Warning(std::string_view message);
  static void Error(std::string_view message);
  static void Exception(std::string_view message, std::string_view stackTrace);
  static void Write(LogType type, std::string_view message, std::string_view stackTrace = {});

  // Registers a hook; the id removes it again. Hooks run on the thread that
  // wrote the line. A line written from inside a hook goes to stderr only,
  // so a hook that logs cannot recurse into itself.
  static LogHookId AddHook(LogHook hook);
  static void RemoveHook(LogHookId id);

  static void SetStderrLevel(LogLevel level);
  static LogLevel StderrLevel();
  // "info", "warning", "error" or "off"; anything else gives none.
  static std::optional<LogLevel> ParseLevel(std::string_view text);
  // Applies GRIDLOCK_LOG_LEVEL from the environment when it is set and valid.
  static void ApplyEnvironmentLevel();

  // What CurrentStackTrace() gives where the platform can't walk the stack.
  static constexpr std::string_view kNoStackTrace = "(no stack trace available)";

  // The calling thread's stack, one frame a line, for exception lines;
  // kNoStackTrace on a platform without a frame walker (the browser).
  static std::string CurrentStackTrace(int skipFrames = 1);

  static std::string_view TypeName(LogType type);
};

}  // namespace Engine
