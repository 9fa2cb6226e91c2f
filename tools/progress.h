// Progress of long work (verify, generate): the hook the work calls as it
// goes, and the line a terminal shows from it.
#pragma once

#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

namespace LevelTools {

// Called from any thread as jobs finish: `done` of `total` in `stage`.
using ProgressHook = std::function<void(std::string_view stage, int done, int total)>;

// "verify: maps 120/480, 40.5 a second, 9 s left", rewritten in place on
// stderr a few times a second, and cleared when it is destroyed. Off, it
// writes nothing: a log or a pipe gets only the results.
class ProgressLine {
 public:
  ProgressLine(std::string program, bool enabled);
  ~ProgressLine();  // Done()
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  // Nothing when the line is off, so the work need not count at all.
  ProgressHook Hook();
  // Clears the line; later calls of the hook write nothing.
  void Done();
  // The text of one line; `seconds` is the time since the stage began.
  static std::string Text(std::string_view program, std::string_view stage, int done, int total, double seconds);
  static bool StderrIsTerminal();

 private:
  void Update(std::string_view stage, int done, int total);

  std::string program_;
  bool enabled_;
  std::mutex mutex_;
  std::string stage_;
  std::chrono::steady_clock::time_point stageStart_{};
  std::chrono::steady_clock::time_point lastShown_{};
  bool shown_ = false;
};

}  // namespace LevelTools
