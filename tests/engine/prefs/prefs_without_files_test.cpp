// The store in a build that keeps none in files (the browser's): what the
// game gets when its platform set one, and when it didn't.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/prefs/memory_prefs_store.h"
#include "engine/prefs/prefs_store.h"
#include "tests/support/log_capture.h"

namespace {

using TestSupport::LogCapture;

class PrefsWithoutFiles : public ::testing::Test {
 protected:
  void TearDown() override { Engine::SetPrefsStore(nullptr); }
};

TEST_F(PrefsWithoutFiles, ThePlatformsStoreIsTheGamesStoreWithoutALine) {
  auto given = std::make_unique<Engine::MemoryPrefsStore>();
  Engine::PrefsStore* raw = given.get();
  ASSERT_TRUE(raw->SetText("hintCnt", "3"));
  LogCapture log;
  Engine::SetPrefsStore(std::move(given));
  EXPECT_EQ(&Engine::Prefs(), raw);
  EXPECT_EQ(Engine::Prefs().GetText("hintCnt"), "3");
  EXPECT_TRUE(log.Lines().empty());
}

TEST_F(PrefsWithoutFiles, WithoutOneTheRunKeepsItsSettingsInMemoryAfterOneErrorLine) {
  LogCapture log;
  Engine::PrefsStore& store = Engine::Prefs();
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].type, Engine::LogType::Error);
  const std::string& line = log.Lines()[0].text;
  EXPECT_NE(line.find(Engine::DefaultPrefsFile().string()), std::string::npos) << line;
  EXPECT_NE(line.find("none was set"), std::string::npos) << line;
  EXPECT_NE(line.find("kept in memory"), std::string::npos) << line;
  // A working store, the same one on every later call, with no more lines.
  EXPECT_TRUE(store.SetText("hintCnt", "5"));
  EXPECT_EQ(Engine::Prefs().GetText("hintCnt"), "5");
  EXPECT_TRUE(Engine::Prefs().DeleteKey("hintCnt"));
  EXPECT_FALSE(Engine::Prefs().HasKey("hintCnt"));
  EXPECT_EQ(&Engine::Prefs(), &store);
  EXPECT_EQ(log.Lines().size(), 1u);
}

}  // namespace
