// Test helper: records every log line written while it is alive.
#pragma once

#include <string>
#include <vector>

#include "engine/log/log.h"

namespace TestSupport {

// Holds its own copies, because the hook receives only string views.
struct LogLine {
  Engine::LogType type;
  std::string text;
  std::string stackTrace;
};

// The hook captures this object's address, so it cannot be copied and must be unhooked before it
// goes.
class LogCapture {
 public:
  LogCapture()
      : id_(Engine::Log::AddHook([this](std::string_view text, std::string_view trace,
                                        Engine::LogType type) {
          lines_.push_back({type, std::string(text), std::string(trace)});
        })) {}
  ~LogCapture() { Engine::Log::RemoveHook(id_); }
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  const std::vector<LogLine>& Lines() const { return lines_; }
  std::vector<std::string> Texts() const {
    std::vector<std::string> out;
    for (const auto& line : lines_) out.push_back(line.text);
    return out;
  }
  // Matches a whole line, not a part of one.
  bool Contains(std::string_view text) const {
    for (const auto& line : lines_) {
      if (line.text == text) return true;
    }
    return false;
  }
  void Clear() { lines_.clear(); }

 private:
  // Must stay above id_: members are initialised in this order, and initialising id_ registers the
  // hook that writes to lines_.
  std::vector<LogLine> lines_;
  Engine::LogHookId id_;
};

}  // namespace TestSupport
