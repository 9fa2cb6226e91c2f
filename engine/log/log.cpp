// The log's hook list, stderr threshold and stack capture.
#include "engine/log/log.h"

// The C library's frame walker exists on the desktop; a browser's WebAssembly
// build has none, and its exception lines say so instead of a trace.
#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define GRIDLOCK_HAS_BACKTRACE 1
#else
#define GRIDLOCK_HAS_BACKTRACE 0
#endif

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace Engine {
namespace {

// Keeps one process-wide hook list and stderr threshold behind a mutex. Every line goes through
// Write, which copies both under the lock, then prints and calls the hooks after releasing it, so
// a hook may itself log or add and remove hooks without deadlock. The environment's level is read
// at the first written line, unless a level was set before that.
struct LogState {
  std::mutex mutex;
  // Shared ownership keeps a hook alive while Write calls it unlocked, even if RemoveHook erases
  // its entry meanwhile.
  std::vector<std::pair<LogHookId, std::shared_ptr<LogHook>>> hooks;
  LogHookId nextId = 1;
  LogLevel stderrLevel = LogLevel::Warning;
  bool environmentApplied = false;
};

LogState& State() {
  static LogState state;
  return state;
}

// One flag per thread, so a hook busy on one thread does not hide the lines of other threads from
// the hooks.
thread_local bool t_inHook = false;

// Assert and Exception rank as Error, so a threshold of Error still prints them.
LogLevel LevelOf(LogType type) {
  switch (type) {
    case LogType::Log:
      return LogLevel::Info;
    case LogType::Warning:
      return LogLevel::Warning;
    case LogType::Error:
    case LogType::Assert:
    case LogType::Exception:
      return LogLevel::Error;
  }
  return LogLevel::Error;
}

}  // namespace

void Log::Info(std::string_view message) { Write(LogType::Log, message); }
void Log::Warning(std::string_view message) { Write(LogType::Warning, message); }
void Log::Error(std::string_view message) { Write(LogType::Error, message); }
void Log::Exception(std::string_view message, std::string_view stackTrace) {
  Write(LogType::Exception, message, stackTrace);
}

void Log::Write(LogType type, std::string_view message, std::string_view stackTrace) {
  LogState& state = State();
  std::vector<std::shared_ptr<LogHook>> hooks;
  LogLevel threshold;
  {
    std::lock_guard lock(state.mutex);
    if (!state.environmentApplied) {
      // Set before the lookup, so an unset or invalid variable is not looked up again on every
      // line.
      state.environmentApplied = true;
      if (const char* env = std::getenv("GRIDLOCK_LOG_LEVEL")) {
        if (auto level = ParseLevel(env)) state.stderrLevel = *level;
      }
    }
    threshold = state.stderrLevel;
    if (!t_inHook) {
      hooks.reserve(state.hooks.size());
      for (auto& entry : state.hooks) hooks.push_back(entry.second);
    }
  }
  // The threshold governs stderr only: at Warning an Info line is not printed, yet the hooks below
  // still receive it.
  if (threshold != LogLevel::Off && LevelOf(type) >= threshold) {
    std::string line;
    line.reserve(message.size() + 16);
    line.append("[").append(TypeName(type)).append("] ").append(message).append("\n");
    if (!stackTrace.empty()) line.append(stackTrace).append("\n");
    // The whole line goes out in one call, which keeps lines from different threads from mixing.
    std::fwrite(line.data(), 1, line.size(), stderr);
  }
  if (hooks.empty()) return;
  // The destructor clears the flag even when a hook throws; otherwise this thread's later lines
  // would never reach a hook. Plain false is enough, since a nested Write has no hooks and returns
  // before this point.
  struct InHook {
    InHook() { t_inHook = true; }
    ~InHook() { t_inHook = false; }
  } inHook;
  for (auto& hook : hooks) (*hook)(message, stackTrace, type);
}

LogHookId Log::AddHook(LogHook hook) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  LogHookId id = state.nextId++;
  state.hooks.emplace_back(id, std::make_shared<LogHook>(std::move(hook)));
  return id;
}

void Log::RemoveHook(LogHookId id) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  // A Write that has already copied the list can still call this hook after the removal returns.
  std::erase_if(state.hooks, [id](const auto& entry) { return entry.first == id; });
}

void Log::SetStderrLevel(LogLevel level) {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  // Counts as the environment being handled, so the first Write does not replace this level with
  // the variable's.
  state.environmentApplied = true;
  state.stderrLevel = level;
}

LogLevel Log::StderrLevel() {
  LogState& state = State();
  std::lock_guard lock(state.mutex);
  return state.stderrLevel;
}

std::optional<LogLevel> Log::ParseLevel(std::string_view text) {
  if (text == "info") return LogLevel::Info;
  if (text == "warning") return LogLevel::Warning;
  if (text == "error") return LogLevel::Error;
  if (text == "off") return LogLevel::Off;
  return std::nullopt;
}

void Log::ApplyEnvironmentLevel() {
  if (const char* env = std::getenv("GRIDLOCK_LOG_LEVEL")) {
    if (auto level = ParseLevel(env)) SetStderrLevel(*level);
  }
}

std::string Log::CurrentStackTrace(int skipFrames) {
#if !GRIDLOCK_HAS_BACKTRACE
  (void)skipFrames;
  return std::string(kNoStackTrace);
#else
  void* frames[64];
  int count = backtrace(frames, 64);
  // backtrace_symbols returns a single malloc'd block for the pointers and their strings, so one
  // free releases it all.
  std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, count),
                                                       &std::free);
  std::string out;
  if (!symbols) return out;
  // The default skip of 1 drops this function's own frame; a skip of `count` or more gives an
  // empty string.
  for (int i = skipFrames; i < count; ++i) {
    if (!out.empty()) out.push_back('\n');
    out.append(symbols.get()[i]);
  }
  return out;
#endif
}

std::string_view Log::TypeName(LogType type) {
  switch (type) {
    case LogType::Error:
      return "error";
    case LogType::Assert:
      return "assert";
    case LogType::Warning:
      return "warning";
    case LogType::Log:
      return "info";
    case LogType::Exception:
      return "exception";
  }
  return "error";
}

}  // namespace Engine
