// The forwarder and the frame-time overlay in the whole game scene, set up
// by the settings: an exception's popups and frames, the overlay's label.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "data/settings.h"
#include "diagnostics/fps_display.h"
#include "engine/log/log.h"
#include "remotelog/connector.h"
#include "remotelog/remote_debug.h"
#include "tests/game/game_fixture.h"
#include "tests/remotelog/loopback_server.h"
#include "ui/ui_label.h"

namespace {

using TestSupport::Frame;
using TestSupport::LoopbackServer;
using TestSupport::ParseFrames;

// Runs the whole game scene with remote logging and the frame-time overlay switched by settings.
// StartWith changes a copy of the saved settings and makes it current before Start, since the
// scene is set up from them. TearDown takes the game down first, then shuts the forwarder down and
// puts the saved settings back, so that the next test starts from the same state.
class RemoteDebugGameTest : public GameTest::GameFixture {
 protected:
  void StartWith(bool use, int port, bool fps) {
    GameSettings settings = saved_;
    settings.remoteLog = {.use = use, .ip = "127.0.0.1", .port = port};
    settings.showFps = fps;
    GameSettings::SetCurrent(settings);
    Start();
  }
  void TearDown() override {
    GameFixture::TearDown();
    RemoteDebug::Shutdown();
    GameSettings::SetCurrent(saved_);
  }
  GameSettings saved_ = GameSettings::Current();
};

TEST_F(RemoteDebugGameTest, AnExceptionOpensTheCommonPopupTwiceAndSendsTwoFrames) {
  LoopbackServer server;
  StartWith(true, server.Port(), false);
  ASSERT_TRUE(RemoteDebug::IsExceptionHandlingSetup());
  // The connection is made in the background, so the scene can be up before it is ready.
  ASSERT_TRUE(TestSupport::WaitUntil([] { return RemoteDebug::LogConnector()->IsConnected(); }));
  EXPECT_FALSE(Exists("FPSDisplay"));
  // The start-up lines are on their way; the next line flushes any that
  // were queued.
  Engine::Log::Exception("Index out of range", "MapModel.Move\nBoardController.Drop");
  Frames();
  EXPECT_TRUE(Common().Object().ActiveInHierarchy());
  EXPECT_EQ(Common().titleLabel_->Text(), "Exception");
  EXPECT_EQ(Common().mainContentLabel_->Text(), "Index out of range");
  EXPECT_EQ(Common().okLabel_->Text(), "OK");
  EXPECT_FALSE(Common().cancelBtn_->ActiveSelf());
  // The first OK doesn't close the popup for good: it stays active and now shows the stack trace.
  // The second OK closes it.
  Tap("okBtn");
  EXPECT_TRUE(Common().Object().ActiveInHierarchy());
  EXPECT_EQ(Common().mainContentLabel_->Text(), "MapModel.Move\nBoardController.Drop");
  Tap("okBtn");
  EXPECT_FALSE(Common().Object().ActiveInHierarchy());

  const std::vector<Frame> exception = {{0xFFFFFF, "Index out of range"},
                                        {0xFFFFFF, "MapModel.Move\nBoardController.Drop"}};
  std::vector<Frame> frames;
  // Parses all bytes received so far on each poll; ParseFrames leaves out a frame that is still
  // incomplete. The search wants both frames next to each other and in this order, wherever the
  // start-up lines end. The result is checked below, so a timeout fails there.
  TestSupport::WaitUntil([&] {
    frames = ParseFrames(server.Bytes());
    return std::search(frames.begin(), frames.end(), exception.begin(), exception.end()) != frames.end();
  });
  EXPECT_NE(std::search(frames.begin(), frames.end(), exception.begin(), exception.end()), frames.end());
  // The game's start-up lines came first, the screen size among them.
  ASSERT_GT(frames.size(), exception.size());
}

TEST_F(RemoteDebugGameTest, SwitchedOffByDefaultAndTheOverlayOnlyWhenAskedFor) {
  // Remote logging is off and the overlay on, which shows that the two settings work
  // independently.
  StartWith(false, 0, true);
  EXPECT_FALSE(RemoteDebug::IsExceptionHandlingSetup());
  Engine::Log::Exception("quiet", "trace");
  Frames();
  // Without the forwarder's exception handling, a logged exception opens no popup.
  EXPECT_FALSE(Common().Object().ActiveInHierarchy());
  Engine::SceneObject* fps = Find("FPSDisplay");
  ASSERT_NE(fps, nullptr);
  // A value above zero shows that the overlay has measured frame time, not merely been created.
  EXPECT_GT(fps->GetComponent<FPSDisplay>()->deltaTime, 0.f);
}

}  // namespace
