// The services: opening addresses safely, the clipboard and text input,
// analytics lines in the data folder, seeded random numbers, the tick count
// and the headless runner.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "engine/analytics.h"
#include "engine/clipboard.h"
#include "engine/front_ends.h"
#include "engine/headless_backend.h"
#include "engine/headless_runner.h"
#include "engine/paths/data_dir.h"
#include "engine/random.h"
#include "engine/scene.h"
#include "engine/tick_count.h"
#include "tests/support/log_capture.h"

namespace {

// Calls the engine's service functions and checks both what they return and what they log. Opening
// addresses, the clipboard, text input and quitting go through the current scene, whose headless
// backend keeps opened addresses and copied text in memory for the tests to read back. Analytics
// instead writes to the data folder, which its fixture redirects, and random numbers depend on a
// seed shared by all callers. A call that fails returns false or an empty value and says why in
// the log, so most tests capture the log first.
TEST(ApplicationTest, OnlyPlainHttpsAddressesReachTheBackend) {
  struct Case {
    const char* url;
    bool opened;
  };
  // The scheme is matched without regard to case, but something must follow it, and a space or
  // line break anywhere refuses the whole address.
  const Case cases[] = {
      {"https://example.com/store/gridlock", true},
      {"HTTPS://example.com", true},
      {"http://example.com/store/gridlock", false},
      {"HTTP://example.com", false},
      {"https://", false},
      {"", false},
      {"file:///etc/passwd", false},
      {"javascript:alert(1)", false},
      {"https://example.com/a b", false},
      {"https://example.com/\n; rm -rf ~", false},
      {"example.com", false},
  };
  Engine::Scene scene;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.url);
    TestSupport::LogCapture log;
    EXPECT_EQ(Engine::Application::OpenURL(c.url), c.opened);
    if (c.opened) {
      // The backend gets the address unchanged: the upper-case scheme is not rewritten.
      EXPECT_EQ(scene.Headless()->OpenedURLs().back(), c.url);
      EXPECT_TRUE(log.Contains(std::string("OpenURL: ") + c.url));
    } else {
      EXPECT_TRUE(log.Contains("Application: OpenURL() -> refused, not a plain https address"));
    }
  }
  // The count shows that no refused address got through; looking at the last entry in the loop
  // checks only the accepted ones.
  EXPECT_EQ(scene.Headless()->OpenedURLs().size(), 2u);
}

// Headless, the clipboard is the backend's memory: what is copied is read
// back, a paste asked for arrives as input with the next frame, and a share
// (no sheet here) copies.
TEST(ClipboardTest, HeadlessCopiesReadsBackPastesAndSharesInMemory) {
  Engine::Scene scene;
  Engine::HeadlessRunner runner(scene);
  // With a scene running, an empty clipboard is an empty string. nullopt is a different answer,
  // given when there is no scene to ask.
  EXPECT_EQ(Engine::Clipboard::Text(), std::optional<std::string>(""));
  EXPECT_TRUE(Engine::Clipboard::SetText("IBBxooIooLDDJAALooJoKEEMFFKooMGGHHHM"));
  EXPECT_EQ(Engine::Clipboard::Text(), std::optional<std::string>("IBBxooIooLDDJAALooJoKEEMFFKooMGGHHHM"));
  EXPECT_EQ(scene.GetBackend().CopiedText(), "IBBxooIooLDDJAALooJoKEEMFFKooMGGHHHM");

  // The request itself delivers nothing. The text turns up as an entry marked pasted once a frame
  // has run, so callers must read it from the input.
  Engine::Clipboard::RequestPaste();
  EXPECT_TRUE(scene.Input().TextEntries().empty());
  runner.RunFrames(1);
  ASSERT_EQ(scene.Input().TextEntries().size(), 1u);
  EXPECT_TRUE(scene.Input().TextEntries()[0].pasted);
  EXPECT_EQ(scene.Input().TextEntries()[0].text, "IBBxooIooLDDJAALooJoKEEMFFKooMGGHHHM");

  EXPECT_FALSE(Engine::Clipboard::CanShare());
  Engine::Clipboard::Share("shared");
  EXPECT_EQ(Engine::Clipboard::Text(), std::optional<std::string>("shared"));

  EXPECT_FALSE(Engine::Input::TextInputActive());
  Engine::Input::StartTextInput();
  EXPECT_TRUE(scene.GetBackend().TextInputActive());
  Engine::Input::StopTextInput();
  EXPECT_FALSE(Engine::Input::TextInputActive());
}

TEST(ClipboardTest, WithoutASceneNothingIsCopiedAndEachCallSaysWhy) {
  TestSupport::LogCapture log;
  // Fatal, because a scene left over from elsewhere would let these calls succeed and make the
  // rest meaningless.
  ASSERT_EQ(Engine::Scene::Current(), nullptr);
  EXPECT_FALSE(Engine::Clipboard::SetText("x"));
  EXPECT_EQ(Engine::Clipboard::Text(), std::nullopt);
  Engine::Clipboard::RequestPaste();
  EXPECT_FALSE(Engine::Clipboard::CanShare());
  Engine::Input::StartTextInput();
  // RequestPaste and StartTextInput return nothing, so their log lines are the only sign that they
  // were refused.
  for (const char* line : {"Clipboard: SetText() -> no scene is running", "Clipboard: Text() -> no scene is running",
                           "Clipboard: RequestPaste() -> no scene is running",
                           "Input: StartTextInput() -> no scene is running"}) {
    EXPECT_TRUE(log.Contains(line)) << line;
  }
}

class AnalyticsTest : public testing::Test {
 protected:
  // The process id keeps test runs at the same time apart. The inner "data" folder is not created
  // here, so the first event has to create it.
  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 ("gridlock_analytics_test_" + std::to_string(getpid())) / "data";
  void SetUp() override {
    std::filesystem::remove_all(folder.parent_path());
    Engine::SetDataDirOverride(folder);
  }
  void TearDown() override {
    Engine::SetDataDirOverride({});
    std::filesystem::remove_all(folder.parent_path());
  }
  // Parsing line by line also checks the format: a line that is not a complete JSON value throws
  // and fails the test. A missing file gives an empty list.
  std::vector<nlohmann::json> ReadLines() {
    std::ifstream in(folder / Engine::Analytics::kFileName);
    std::vector<nlohmann::json> out;
    for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
    return out;
  }
};

TEST_F(AnalyticsTest, EachEventIsAppendedAsOneJsonLineAndLogged) {
  TestSupport::LogCapture log;
  EXPECT_TRUE(Engine::Analytics::CustomEvent("OpenMoreGamePopup"));
  // The quotes and the line break in the name must be escaped when written. A raw line break would
  // split this event over two lines, and neither half would parse.
  EXPECT_TRUE(Engine::Analytics::CustomEvent("Promo \"quoted\"\n", {{"banner", "title"}}));
  auto lines = ReadLines();
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0]["event"], "OpenMoreGamePopup");
  // An event without parameters leaves the key out instead of writing an empty object.
  EXPECT_FALSE(lines[0].contains("parameters"));
  EXPECT_EQ(lines[1]["event"], "Promo \"quoted\"\n");
  EXPECT_EQ(lines[1]["parameters"]["banner"], "title");
  const std::string time = lines[0]["time"];
  // Ten characters of date, the T, twelve of time down to milliseconds and the Z make 24, which
  // puts the T at index 10.
  ASSERT_EQ(time.size(), 24u);  // 2024-05-01T12:34:56.789Z
  EXPECT_EQ(time[10], 'T');
  EXPECT_EQ(time.back(), 'Z');
  ASSERT_EQ(log.Lines().size(), 2u);
  EXPECT_EQ(log.Lines()[0].text.rfind("Analytics: {\"time\":", 0), 0u);
}

TEST_F(AnalyticsTest, EmptyNameOrUnwritableFolderIsReportedNotThrown) {
  TestSupport::LogCapture log;
  EXPECT_FALSE(Engine::Analytics::CustomEvent(""));
  EXPECT_TRUE(log.Contains("Analytics: CustomEvent() -> empty event name"));
  // A file where the folder should be.
  std::filesystem::create_directories(folder.parent_path());
  // A plain file at the folder's path makes it impossible to create the folder, which gives the
  // failure without changing any permissions.
  std::ofstream(folder) << "not a folder";
  EXPECT_FALSE(Engine::Analytics::CustomEvent("x"));
  EXPECT_TRUE(log.Contains("Analytics: CustomEvent() -> no data folder"));
}

TEST(RandomTest, SeededSequencesRepeatAndStayInRange) {
  auto draw = [] {
    std::vector<float> out;
    for (int i = 0; i < 50; ++i) {
      out.push_back(static_cast<float>(Engine::Random::Range(3, 7)));
      // The bounds are given in reverse on purpose: the float form must still stay between -1 and
      // 2. The whole numbers share the list as floats, which hold such small values exactly.
      out.push_back(Engine::Random::Range(2.f, -1.f));
    }
    return out;
  };
  Engine::Random::Seed(42);
  const auto first = draw();
  Engine::Random::Seed(42);
  EXPECT_EQ(draw(), first);
  // Draws alternate, so even places hold whole numbers from 3 to 6, the upper bound 7 being left
  // out, and the odd places hold the floats.
  for (std::size_t i = 0; i < first.size(); i += 2) {
    EXPECT_GE(first[i], 3.f);
    EXPECT_LT(first[i], 7.f);
    EXPECT_GE(first[i + 1], -1.f);
    EXPECT_LT(first[i + 1], 2.f);
  }
  // When the upper bound is not above the lower one there is nothing to choose from, and the
  // whole-number form returns its first argument.
  EXPECT_EQ(Engine::Random::Range(5, 5), 5);
  EXPECT_EQ(Engine::Random::Range(5, 1), 5);
}

TEST(TickCountTest, NeverGoesBack) {
  const auto first = Engine::TickCountMs();
  EXPECT_GT(first, 0);
  // Equal is allowed, since two calls can fall within the same millisecond.
  EXPECT_GE(Engine::TickCountMs(), first);
}

TEST(HeadlessRunnerTest, FramesSecondsAndConditionsWithALimit) {
  Engine::Scene scene;
  Engine::HeadlessRunner runner(scene);
  // At 60 frames a second, 0.5 s is 30 frames, and 0.51 s is 30.6, which becomes 31. Together they
  // make the 61 frames counted and drawn.
  EXPECT_EQ(runner.RunSeconds(0.5), 30);
  EXPECT_EQ(runner.RunSeconds(0.51), 31);
  EXPECT_EQ(scene.Clock().FrameCount(), 61u);
  EXPECT_EQ(scene.Headless()->FramesDrawn(), 61);

  EXPECT_TRUE(runner.RunUntil([&] { return scene.Clock().FrameCount() >= 70; }, 100));
  EXPECT_EQ(scene.Clock().FrameCount(), 70u);
  TestSupport::LogCapture log;
  // A condition that never holds stops at the limit of 10, taking the count from 70 to 80, and the
  // false result comes with a log line.
  EXPECT_FALSE(runner.RunUntil([] { return false; }, 10));
  EXPECT_EQ(scene.Clock().FrameCount(), 80u);
  EXPECT_TRUE(log.Contains("HeadlessRunner: RunUntil() -> frame limit reached"));

  // A second runner on the same scene with its own step: at 0.1 s a frame, one second is 10
  // frames.
  Engine::HeadlessRunner slow(scene, 0.1);
  EXPECT_EQ(slow.RunSeconds(1.0), 10);
  Engine::Application::Quit();
  // Quitting lets one more frame run and then stops the loop, so 1 of the 5 is run. After that no
  // frame runs at all.
  EXPECT_EQ(slow.RunFrames(5), 1);
  EXPECT_EQ(slow.RunFrames(5), 0);
}

}  // namespace
