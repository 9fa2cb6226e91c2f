// Tests of the remote debug forwarder: its switch, the exception popups,
// the queue, threads, and servers that close, stall or are not there.
#include "remotelog/remote_debug.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "engine/headless_runner.h"
#include "engine/log/log.h"
#include "engine/main_thread.h"
#include "engine/scene.h"
#include "remotelog/connector.h"
#include "tests/remotelog/loopback_server.h"
#include "tests/support/log_capture.h"

namespace {

using Engine::Log;
using TestSupport::Frame;
using TestSupport::LoopbackServer;
using TestSupport::ParseFrames;
using TestSupport::ServerMode;
using TestSupport::WaitUntil;

// One recorded call of the popup opener. The tests run onOk themselves to stand in for a press of
// the button; an empty onOk means that nothing follows.
struct Popup {
  std::string title;
  std::string content;
  std::string okLabel;
  std::function<void()> onOk;
};

// The byte count to wait for before parsing: each frame counts as 18 bytes plus its text. For
// "one", "two", "three" and "four" that is 4 * 18 + 15 = 87.
std::size_t FrameBytes(const std::vector<Frame>& frames) {
  std::size_t n = 0;
  for (const auto& f : frames) n += 18 + f.text.size();
  return n;
}

class RemoteDebugTest : public ::testing::Test {
 protected:
  // Popups are recorded instead of shown. The opener captures this fixture, so TearDown has to
  // take it out again before the fixture is destroyed.
  void SetUp() override {
    RemoteDebug::SetPopupOpener([this](const std::string& title, const std::string& content,
                                       const std::string& okLabel, std::function<void()> onOk) {
      popups_.push_back({title, content, okLabel, std::move(onOk)});
    });
  }
  // The forwarder's state is static and would reach the next test, so it is shut down here, and
  // the opener that points into this fixture is cleared after it.
  void TearDown() override {
    RemoteDebug::Shutdown();
    RemoteDebug::SetPopupOpener(nullptr);
  }

  // A forwarder whose settings are in place before it wakes.
  RemoteDebug& AddForwarder(bool use, std::string ip = "", int port = 0) {
    Engine::SceneObject& object = scene_.CreateObject({.name = "RemoteDebug", .active = false});
    RemoteDebug& forwarder = object.AddComponent<RemoteDebug>();
    forwarder.bUse_ = use;
    forwarder.logServerIP_ = std::move(ip);
    forwarder.logServerPort_ = port;
    // The component wakes inside this call, so a test can look at LogConnector() or
    // IsExceptionHandlingSetup() as soon as AddForwarder returns, with no frame run.
    object.SetActive(true);
    return forwarder;
  }
  // Dereferences the connector, so call it only after a forwarder that is switched on and has a
  // server was added.
  bool WaitConnected() {
    return WaitUntil([] { return RemoteDebug::LogConnector()->IsConnected(); });
  }

  // Declared before runner_, which is built from it; members are destroyed in reverse order, so
  // the scene also outlives the runner.
  Engine::Scene scene_;
  Engine::HeadlessRunner runner_{scene_};
  std::vector<Popup> popups_;
};

TEST_F(RemoteDebugTest, SwitchedOffItInstallsNothingAndShowsNoPopup) {
  LoopbackServer server;
  // The address and port are those of a listening server, so the switch alone keeps the forwarder
  // from connecting.
  AddForwarder(false, "127.0.0.1", server.Port());
  EXPECT_FALSE(RemoteDebug::IsExceptionHandlingSetup());
  EXPECT_EQ(RemoteDebug::LogConnector(), nullptr);
  Log::Exception("boom", "at somewhere");
  EXPECT_TRUE(popups_.empty());
  // Gives an unwanted connection time to arrive before the check that there was none.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(server.Accepted());
}

TEST_F(RemoteDebugTest, WithoutAServerAnExceptionOpensTheMessageThenTheStackTrace) {
  RemoteDebug& forwarder = AddForwarder(true);
  EXPECT_TRUE(RemoteDebug::IsExceptionHandlingSetup());
  EXPECT_TRUE(forwarder.Object().KeptOnLoad());
  EXPECT_EQ(RemoteDebug::LogConnector(), nullptr);
  Log::Info("an ordinary line");
  EXPECT_TRUE(popups_.empty());
  Log::Exception("NullReference in Board", "Board.Move\nGame.Update");
  ASSERT_EQ(popups_.size(), 1u);
  EXPECT_EQ(popups_[0].title, "Exception");
  EXPECT_EQ(popups_[0].content, "NullReference in Board");
  EXPECT_EQ(popups_[0].okLabel, "OK");
  ASSERT_TRUE(popups_[0].onOk);
  popups_[0].onOk();
  ASSERT_EQ(popups_.size(), 2u);
  EXPECT_EQ(popups_[1].title, "Exception");
  EXPECT_EQ(popups_[1].content, "Board.Move\nGame.Update");
  EXPECT_EQ(popups_[1].okLabel, "OK");
  EXPECT_FALSE(popups_[1].onOk);
  // With no connector there is nothing to wait for: neither the ordinary line nor the exception
  // was queued.
  EXPECT_EQ(RemoteDebug::QueuedCount(), 0u);
}

TEST_F(RemoteDebugTest, LinesLoggedWhileConnectingGoFirstInYellowThenTheLiveLineInWhite) {
  // The server holds the connection back until Release(), which keeps the forwarder in its
  // connecting state for as long as the test needs.
  LoopbackServer server(ServerMode::HoldConnects);
  AddForwarder(true, "127.0.0.1", server.Port());
  ASSERT_NE(RemoteDebug::LogConnector(), nullptr);
  Log::Info("one");
  Log::Warning("two");
  Log::Error("three");
  ASSERT_FALSE(RemoteDebug::LogConnector()->IsConnected());
  EXPECT_EQ(RemoteDebug::QueuedCount(), 3u);
  server.Release();
  ASSERT_TRUE(WaitConnected());
  Log::Info("four");
  // The colour depends on whether a line waited, not on its type: an info, a warning and an error
  // all come out in the same yellow.
  const std::vector<Frame> expected = {
      {0xFFFF00, "one"}, {0xFFFF00, "two"}, {0xFFFF00, "three"}, {0xFFFFFF, "four"}};
  EXPECT_EQ(ParseFrames(server.WaitForBytes(FrameBytes(expected))), expected);
  EXPECT_EQ(RemoteDebug::QueuedCount(), 0u);
}

TEST_F(RemoteDebugTest, TheQueueKeepsTheNewestLinesAndSaysHowManyWentFirst) {
  LoopbackServer server(ServerMode::HoldConnects);
  AddForwarder(true, "127.0.0.1", server.Port());
  const std::size_t logged = RemoteDebug::kMaxQueuedLines + 3;
  for (std::size_t i = 0; i < logged; ++i) Log::Info("line " + std::to_string(i));
  EXPECT_EQ(RemoteDebug::QueuedCount(), RemoteDebug::kMaxQueuedLines);
  server.Release();
  ASSERT_TRUE(WaitConnected());
  Log::Info("live");
  // The notice comes on top of a full queue and takes no line's place, so kMaxQueuedLines + 2
  // frames are expected: the notice, the kept lines and the live one.
  std::vector<Frame> expected = {{0xFFFF00, "RemoteDebug: 3 earlier log lines were dropped while not connected."}};
  for (std::size_t i = 3; i < logged; ++i) expected.push_back({0xFFFF00, "line " + std::to_string(i)});
  expected.push_back({0xFFFFFF, "live"});
  EXPECT_EQ(ParseFrames(server.WaitForBytes(FrameBytes(expected))), expected);
}

TEST_F(RemoteDebugTest, AnExceptionOnALiveConnectionSendsItsTextThenItsStackTrace) {
  LoopbackServer server;
  AddForwarder(true, "127.0.0.1", server.Port());
  ASSERT_TRUE(WaitConnected());
  Log::Exception("Division by zero", "Solver.Run\nHint.Start");
  const std::vector<Frame> expected = {{0xFFFFFF, "Division by zero"}, {0xFFFFFF, "Solver.Run\nHint.Start"}};
  EXPECT_EQ(ParseFrames(server.WaitForBytes(FrameBytes(expected))), expected);
  // A live connection does not replace the popup: the exception is sent and also shown locally.
  ASSERT_EQ(popups_.size(), 1u);
  EXPECT_EQ(popups_[0].content, "Division by zero");
}

TEST_F(RemoteDebugTest, ALineFromAnotherThreadIsHandedToTheMainThread) {
  LoopbackServer server;
  AddForwarder(true, "127.0.0.1", server.Port());
  ASSERT_TRUE(WaitConnected());
  std::thread worker([] { Log::Exception("from a worker", "Worker.Run"); });
  // After the join the worker's log call has returned, so whatever it handed over is already
  // pending when the checks below run.
  worker.join();
  // Nothing is sent and no popup opens off the main thread.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(server.Bytes().empty());
  EXPECT_TRUE(popups_.empty());
  // The exception is handed over as one piece of work; running it yields both frames and the
  // popup.
  EXPECT_EQ(Engine::MainThread::PendingCount(), 1u);
  runner_.RunFrames(1);
  const std::vector<Frame> expected = {{0xFFFFFF, "from a worker"}, {0xFFFFFF, "Worker.Run"}};
  EXPECT_EQ(ParseFrames(server.WaitForBytes(FrameBytes(expected))), expected);
  EXPECT_EQ(popups_.size(), 1u);
}

TEST_F(RemoteDebugTest, ASecondForwarderInstallsNothingAndConnectsNowhere) {
  LoopbackServer server;
  LoopbackServer second;
  AddForwarder(true, "127.0.0.1", server.Port());
  BaseConnector::Connector* first = RemoteDebug::LogConnector();
  ASSERT_TRUE(WaitConnected());
  AddForwarder(true, "127.0.0.1", second.Port());
  // The same pointer as before: the second forwarder neither replaced nor rebuilt the connector.
  EXPECT_EQ(RemoteDebug::LogConnector(), first);
  Log::Exception("once", "trace");
  const std::vector<Frame> expected = {{0xFFFFFF, "once"}, {0xFFFFFF, "trace"}};
  // The two frames are waited for as long as they take; only the check that
  // no third follows them has a short window.
  EXPECT_EQ(ParseFrames(server.WaitForBytes(FrameBytes(expected))), expected);
  // Asks for one byte more than the two frames hold, 46 instead of 22 + 23 = 45, so the wait runs
  // to its time limit. Getting exactly 45 back shows that nothing was sent twice.
  EXPECT_EQ(server.WaitForBytes(FrameBytes(expected) + 1, std::chrono::milliseconds(300)).size(), FrameBytes(expected));
  EXPECT_EQ(popups_.size(), 1u);
  EXPECT_FALSE(second.Accepted());
}

TEST_F(RemoteDebugTest, RefusedOrClosedConnectionsQueueAndNeverRetry) {
  // Read only labels the refused case here: no server is created for it and the port is one that
  // refuses.
  for (ServerMode mode : {ServerMode::Read, ServerMode::CloseAtOnce}) {
    SCOPED_TRACE(static_cast<int>(mode));
    // Without this the second pass would add a second forwarder beside a live first one, and that
    // installs nothing.
    RemoteDebug::Shutdown();
    std::optional<LoopbackServer> server;
    int port = LoopbackServer::RefusingPort();
    if (mode == ServerMode::CloseAtOnce) {
      server.emplace(mode);
      port = server->Port();
    }
    AddForwarder(true, "127.0.0.1", port);
    BaseConnector::Connector* connector = RemoteDebug::LogConnector();
    ASSERT_NE(connector, nullptr);
    // Connecting, then lost or refused: every line waits in the queue.
    if (mode == ServerMode::CloseAtOnce) {
      // Lines logged while the connection is up would go out live: wait
      // until the connector has seen it come and go.
      ASSERT_TRUE(WaitUntil([&] { return connector->IsConnectedComplete() && !connector->IsConnected(); }));
    } else {
      // A refusal looks like connecting from outside, and lines queue in
      // both; the pause only lets the refusal come first most of the time.
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    Log::Info("a");
    Log::Info("b");
    EXPECT_FALSE(RemoteDebug::LogConnector()->IsConnected());
    // Two on both passes: lines left over from the first pass would make it four on the second.
    EXPECT_EQ(RemoteDebug::QueuedCount(), 2u);
  }
}

// Whoever asked for the remote log hears once that it does not reach the
// server: nobody listens there, or the server closes the connection (full,
// or making room for another game). The warning stays local.
TEST_F(RemoteDebugTest, AnUnreachableOrClosingServerIsOneLocalWarning) {
  for (ServerMode mode : {ServerMode::Read, ServerMode::CloseAtOnce}) {
    SCOPED_TRACE(static_cast<int>(mode));
    RemoteDebug::Shutdown();
    std::optional<LoopbackServer> server;
    int port = LoopbackServer::RefusingPort();
    std::string says = " cannot be reached; log lines are not sent to it.";
    if (mode == ServerMode::CloseAtOnce) {
      server.emplace(mode);
      port = server->Port();
      says = " closed the connection; log lines are no longer sent to it.";
    }
    TestSupport::LogCapture log;
    AddForwarder(true, "127.0.0.1", port);
    const auto warnings = [&] {
      int n = 0;
      for (const auto& line : log.Lines()) {
        if (line.text.starts_with("RemoteDebug: the log server at 127.0.0.1:" + std::to_string(port))) {
          EXPECT_EQ(line.type, Engine::LogType::Warning);
          EXPECT_TRUE(line.text.ends_with(says)) << line.text;
          ++n;
        }
      }
      return n;
    };
    ASSERT_TRUE(WaitUntil([&] {
      runner_.RunFrames(1);
      return warnings() > 0;
    }));
    Log::Info("a");
    runner_.RunFrames(3);
    EXPECT_EQ(warnings(), 1);
    // Only the line logged after it waits for the server.
    EXPECT_EQ(RemoteDebug::QueuedCount(), 1u);
  }
}

TEST_F(RemoteDebugTest, AServerThatStopsReadingDoesNotStopTheFrames) {
  LoopbackServer server(ServerMode::StopReading);
  AddForwarder(true, "127.0.0.1", server.Port());
  ASSERT_TRUE(WaitConnected());
  // Short, so that the send that gets stuck fails early in the run.
  RemoteDebug::LogConnector()->SetSendTimeout(std::chrono::milliseconds(100));
  // A component that logs a long line every frame.
  struct Chatty : Engine::Component {
    void Update() override { Log::Info(std::string(30000, 'z')); }
  };
  scene_.CreateObject().AddComponent<Chatty>();
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(runner_.RunFrames(600), 600);
  // If every frame waited out the 100 ms send timeout, 600 frames would take 60 seconds. The limit
  // of 30 therefore holds only if sending is given up after a failure.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
  EXPECT_TRUE(RemoteDebug::SendingStopped());
  EXPECT_FALSE(RemoteDebug::LogConnector()->IsConnected());
  EXPECT_GT(RemoteDebug::QueuedCount(), 0u);
  // Lines logged after the failure go to the queue, and its limit holds there as it does while
  // connecting.
  EXPECT_LE(RemoteDebug::QueuedCount(), RemoteDebug::kMaxQueuedLines);
}

TEST_F(RemoteDebugTest, AFailedSendIsOneLocalWarningAndNeverForwarded) {
  LoopbackServer server(ServerMode::StopReading);
  AddForwarder(true, "127.0.0.1", server.Port());
  ASSERT_TRUE(WaitConnected());
  RemoteDebug::LogConnector()->SetSendTimeout(std::chrono::milliseconds(100));
  // Lines from another thread are sent from the frame's drain, outside any
  // log hook, so the warning reaches the other hooks: this capture sees it.
  std::thread worker([] {
    for (int i = 0; i < 300; ++i) Log::Info(std::string(30000, 'w'));
  });
  worker.join();
  // Created after the worker has finished, so its 300 long lines are not captured, only what is
  // logged from the drain onwards.
  TestSupport::LogCapture log;
  runner_.RunFrames(2);
  ASSERT_TRUE(RemoteDebug::SendingStopped());
  int warnings = 0;
  for (const auto& line : log.Lines()) {
    // Only the start and the end of the warning are fixed; the part between them is left open and
    // printed if the end does not match.
    if (line.text.starts_with("RemoteDebug: SendLog() -> ")) {
      ++warnings;
      EXPECT_EQ(line.type, Engine::LogType::Warning);
      EXPECT_TRUE(line.text.ends_with("; log lines are no longer sent to the log server.")) << line.text;
    }
  }
  EXPECT_EQ(warnings, 1);
  // Every line after the failure waits in the queue; the warning is not one of them.
  const std::size_t queued = RemoteDebug::QueuedCount();
  Log::Info("later");
  // One more line adds exactly one entry, unless the queue is full already, when the oldest makes
  // room and the count stays.
  EXPECT_EQ(RemoteDebug::QueuedCount(), std::min(queued + 1, RemoteDebug::kMaxQueuedLines));
}

}  // namespace
