// The log delivers every line to every hook, with its type and trace.
#include "engine/log/log.h"

#include <gtest/gtest.h>

#include <vector>

#include "tests/support/log_capture.h"

namespace {

using Engine::Log;
using Engine::LogLevel;
using Engine::LogType;

// Writes lines through the static log and watches them arrive at hooks, in a capture or on stderr.
// Hooks and the stderr level belong to the whole process, so each test removes its hooks and puts
// the level back, or later tests would be affected. A hook may itself write to the log or remove
// itself during delivery, and both must leave the log working.
TEST(Log, EveryLineReachesEveryHookWithItsType) {
  TestSupport::LogCapture first;
  TestSupport::LogCapture second;
  Log::Info("one");
  Log::Warning("two");
  Log::Error("three");
  Log::Exception("four", "at Frame()");
  for (const auto* capture : {&first, &second}) {
    ASSERT_EQ(capture->Lines().size(), 4u);
    EXPECT_EQ(capture->Lines()[0].type, LogType::Log);
    EXPECT_EQ(capture->Lines()[1].type, LogType::Warning);
    EXPECT_EQ(capture->Lines()[2].type, LogType::Error);
    EXPECT_EQ(capture->Lines()[3].type, LogType::Exception);
    EXPECT_EQ(capture->Lines()[3].text, "four");
    EXPECT_EQ(capture->Lines()[3].stackTrace, "at Frame()");
  }
}

TEST(Log, RemovedHookHearsNothingMore) {
  std::vector<std::string> heard;
  auto id = Log::AddHook([&](std::string_view text, std::string_view, LogType) {
    heard.emplace_back(text);
  });
  Log::Info("before");
  Log::RemoveHook(id);
  Log::Info("after");
  EXPECT_EQ(heard, std::vector<std::string>{"before"});
}

TEST(Log, LineWrittenInsideHookDoesNotRecurse) {
  int calls = 0;
  // The line written here would call this same hook again without end. The count of 1 shows that
  // it is not delivered back to it.
  auto id = Log::AddHook([&](std::string_view, std::string_view, LogType) {
    ++calls;
    Log::Error("from inside the hook");
  });
  Log::Info("outer");
  Log::RemoveHook(id);
  EXPECT_EQ(calls, 1);
}

TEST(Log, HookMayRemoveItselfWhileCalled) {
  // Declared ahead of the hook and captured by reference, because AddHook returns the id only
  // after the lambda has been made. By the first call it holds the real id.
  Engine::LogHookId id = 0;
  int calls = 0;
  id = Log::AddHook([&](std::string_view, std::string_view, LogType) {
    ++calls;
    Log::RemoveHook(id);
  });
  Log::Info("a");
  Log::Info("b");
  EXPECT_EQ(calls, 1);
}

TEST(Log, ParsesLevelNames) {
  EXPECT_EQ(Log::ParseLevel("info"), LogLevel::Info);
  EXPECT_EQ(Log::ParseLevel("warning"), LogLevel::Warning);
  EXPECT_EQ(Log::ParseLevel("error"), LogLevel::Error);
  EXPECT_EQ(Log::ParseLevel("off"), LogLevel::Off);
  // An unknown name and an empty one give no value rather than a default level, so the caller can
  // tell a typing error from a choice.
  EXPECT_FALSE(Log::ParseLevel("loud").has_value());
  EXPECT_FALSE(Log::ParseLevel("").has_value());
}

TEST(Log, StderrGetsLinesAtOrAboveTheLevel) {
  LogLevel saved = Log::StderrLevel();
  Log::SetStderrLevel(LogLevel::Warning);
  // Capturing starts after the level is set and ends before it is restored, so only the two lines
  // between are judged.
  testing::internal::CaptureStderr();
  Log::Info("quiet line");
  Log::Warning("loud line");
  std::string err = testing::internal::GetCapturedStderr();
  Log::SetStderrLevel(saved);
  EXPECT_EQ(err.find("quiet line"), std::string::npos);
  EXPECT_NE(err.find("loud line"), std::string::npos);
}

TEST(Log, CurrentStackTraceNamesFrames) {
  std::string trace = Log::CurrentStackTrace();
  EXPECT_FALSE(trace.empty());
  EXPECT_NE(trace.find('\n'), std::string::npos);
}

}  // namespace
