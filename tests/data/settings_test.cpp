// The settings: the shipped resource, key-by-key overrides, and texts and
// files that are refused with one line and leave the values as they were.
#include "data/settings.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "data/json_value.h"
#include "engine/front_ends.h"
#include "engine/log/log.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using Engine::LogType;
using TestSupport::LogCapture;
using TestSupport::TempDir;

// Checks the two ways settings get their values: ApplyText() changes an object the caller passes
// in, while Load() fills the process-wide Current(). Shipped() loads without a file and hands back
// a copy, which the tests use as the baseline for whole-object comparisons, so a change to an
// unrelated field is noticed too. Current() outlives a test, so a test that needs the shipped
// values calls Shipped() first instead of relying on what an earlier one left there.
GameSettings Shipped() {
  GameSettings settings;
  // EXPECT and not ASSERT: a failed ASSERT returns without a value, which does not compile in a
  // function that has a result.
  EXPECT_TRUE(GameSettings::Load());
  // Current() gives a reference to shared state, so the copy is what keeps the baseline fixed when
  // a later Load() changes it.
  settings = GameSettings::Current();
  return settings;
}

// The two numbers of an id of the form ca-app-pub-<16 digits>/<10 digits>.
bool SplitUnitId(const std::string& id, std::string& publisher, std::string& unit) {
  const std::string prefix = "ca-app-pub-";
  // An empty text has no character that is not a digit either, so it is ruled out on its own.
  auto digits = [](std::string_view t) {
    return !t.empty() && t.find_first_not_of("0123456789") == std::string_view::npos;
  };
  // The prefix has 11 characters and 16 digits, a slash and 10 digits make 27 more, so an id is 38
  // long with its slash at index 27. The length is tested first because the index is only in range
  // once it holds.
  if (id.size() != prefix.size() + 27 || !id.starts_with(prefix) || id[prefix.size() + 16] != '/') return false;
  publisher = id.substr(prefix.size(), 16);
  unit = id.substr(prefix.size() + 17);
  // The two outputs are already filled here, so after a false result they may hold text that is
  // not a number.
  return digits(publisher) && digits(unit);
}

void Write(const std::filesystem::path& file, const std::string& text) {
  // Binary mode writes the bytes as given on all platforms, and the stream closes at the end of
  // the function, so a following Load() finds the whole file.
  std::ofstream out(file, std::ios::binary);
  out << text;
}

TEST(GameSettingsTest, TheShippedSettingsAreCompleteAndOfTheirForms) {
  LogCapture log;
  const GameSettings s = Shipped();
  for (const auto& line : log.Lines()) EXPECT_EQ(line.type, LogType::Log) << line.text;
  for (std::string_view key : GameSettings::Keys()) {
    SCOPED_TRACE(std::string(key));
    const std::string* value = s.Find(key);
    ASSERT_NE(value, nullptr);
    EXPECT_FALSE(value->empty());
    if (key.ends_with("storePage")) {
      EXPECT_TRUE(value->starts_with("https://"));
      EXPECT_TRUE(Engine::Application::IsOpenableURL(*value));
    }
  }
  // The network's standard form; one publisher, two units.
  std::string bannerPublisher, bannerUnit, interstitialPublisher, interstitialUnit;
  ASSERT_TRUE(SplitUnitId(s.bannerAdUnitId, bannerPublisher, bannerUnit));
  ASSERT_TRUE(SplitUnitId(s.interstitialAdUnitId, interstitialPublisher, interstitialUnit));
  EXPECT_EQ(bannerPublisher, interstitialPublisher);
  EXPECT_NE(bannerUnit, interstitialUnit);
  // The more-games popup's third title is the title screen's, under its
  // own event name.
  EXPECT_EQ(s.moreGamesPromotions[2].storePage, s.titlePromotion.storePage);
  EXPECT_NE(s.moreGamesPromotions[2].eventName, s.titlePromotion.eventName);
  // Two calls give the same address: readers share one object and do not get copies.
  EXPECT_EQ(&GameSettings::Current(), &GameSettings::Current());
}

TEST(GameSettingsTest, AnOverrideChangesOnlyTheKeysItHolds) {
  const GameSettings shipped = Shipped();
  GameSettings s = shipped;
  LogCapture log;
  // The merge goes down to single fields: moreGamesB gets a new event name and keeps its store
  // page, and the interstitial id beside the banner id stays.
  EXPECT_TRUE(GameSettings::ApplyText(
      s,
      R"({"ads": {"bannerUnitId": "ca-app-pub-0000000000000001/0000000001"},
          "promotions": {"moreGamesB": {"event": "Promo_B2"}}})",
      "override.json"));
  EXPECT_TRUE(log.Lines().empty());
  EXPECT_EQ(s.bannerAdUnitId, "ca-app-pub-0000000000000001/0000000001");
  EXPECT_EQ(s.moreGamesPromotions[1].eventName, "Promo_B2");
  GameSettings expected = shipped;
  expected.bannerAdUnitId = s.bannerAdUnitId;
  expected.moreGamesPromotions[1].eventName = "Promo_B2";
  EXPECT_EQ(s, expected);
  // An empty object changes nothing.
  EXPECT_TRUE(GameSettings::ApplyText(s, "{}", "empty.json"));
  EXPECT_EQ(s, expected);
}

TEST(GameSettingsTest, ARefusedTextIsOneErrorLineAndChangesNothing) {
  const struct {
    const char* text;
    const char* why;
  } cases[] = {
      {"not json at all", "not JSON"},
      {R"({"ads": {"bannerUnitId": "x",)", "not JSON"},
      {"[1, 2]", "not a JSON object"},
      {"\"https://example.com\"", "not a JSON object"},
      {R"({"ads": {"bannerUnitId": 42}})", "\"ads.bannerUnitId\" must be a string"},
      {R"({"review": {"storePage": null}})", "\"review.storePage\" must be a string"},
      {R"({"ads": "ca-app-pub-1/2"})", "\"ads\" must be an object"},
      {R"({"promotions": {"title": ["https://a"]}})", "\"promotions.title\" must be an object"},
      // A wrong type anywhere refuses the whole text, even after good keys.
      {R"({"ads": {"bannerUnitId": "ca-app-pub-0000000000000001/0000000001"}, "review": {"storePage": true}})",
       "\"review.storePage\" must be a string"},
  };
  const GameSettings shipped = Shipped();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A fresh copy for each text. In the last case the banner id is valid and comes before the
    // wrong type, so equality with the baseline shows that nothing is applied until the whole text
    // has passed.
    GameSettings s = shipped;
    LogCapture log;
    EXPECT_FALSE(GameSettings::ApplyText(s, c.text, "bad.json"));
    EXPECT_EQ(s, shipped);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].type, LogType::Error);
    EXPECT_EQ(log.Lines()[0].text, std::string("GameSettings: bad.json -> ") + c.why + "; its values are not used.");
  }
}

TEST(GameSettingsTest, NestingBeyondTheLimitIsRefusedUnreadButBracesInStringsDoNotCount) {
  const GameSettings shipped = Shipped();
  GameSettings s = shipped;
  LogCapture log;
  // The brackets balance, so the depth is what refuses this text. Reading it by recursion would go
  // 100000 calls deep, which is why the limit has to act before the parser does.
  const std::string deep = std::string(100000, '[') + std::string(100000, ']');
  EXPECT_FALSE(GameSettings::ApplyText(s, deep, "deep.json"));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].text, "GameSettings: deep.json -> nested deeper than " +
                                     std::to_string(GameData::kMaxJsonDepth) + " levels; its values are not used.");
  // Exactly at the limit the text is read: an unknown key, skipped.
  log.Clear();
  // The outer object is a level of its own, so the arrays get one less: with a limit of 5 there
  // would be 4 of them.
  const int inner = GameData::kMaxJsonDepth - 1;
  const std::string atLimit = "{\"x\":" + std::string(inner, '[') + std::string(inner, ']') + "}";
  EXPECT_TRUE(GameSettings::ApplyText(s, atLimit, "limit.json"));
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_EQ(log.Lines()[0].type, LogType::Warning);

  log.Clear();
  // The middle part is a backslash and a quote, a quote escaped in JSON, so the string goes on
  // after it. A depth count that took it for the end of the string would count the 40 brackets
  // behind it.
  const std::string braces = std::string(40, '{') + "\\\"" + std::string(40, '[');
  EXPECT_TRUE(GameSettings::ApplyText(s, R"({"promotions": {"title": {"event": ")" + braces + R"("}}})", "s.json"));
  EXPECT_EQ(s.titlePromotion.eventName, std::string(40, '{') + "\"" + std::string(40, '['));
  EXPECT_TRUE(log.Lines().empty());
}

TEST(GameSettingsTest, AnUnknownKeyIsAWarningAndTheRestApplies) {
  GameSettings s = Shipped();
  LogCapture log;
  // bannerUnitID differs from the real key only in the case of its last letter. Being unknown, it
  // is skipped before its type matters, so the number 7 does not refuse the text.
  EXPECT_TRUE(GameSettings::ApplyText(
      s, R"({"ads": {"bannerUnitID": 7, "interstitialUnitId": "ca-app-pub-0000000000000001/0000000002"}, "extra": {}})",
      "typo.json"));
  EXPECT_EQ(s.interstitialAdUnitId, "ca-app-pub-0000000000000001/0000000002");
  EXPECT_EQ(log.Texts(), (std::vector<std::string>{"GameSettings: typo.json -> unknown key \"ads.bannerUnitID\" skipped.",
                                                   "GameSettings: typo.json -> unknown key \"extra\" skipped."}));
  for (const auto& line : log.Lines()) EXPECT_EQ(line.type, LogType::Warning);
}

TEST(GameSettingsTest, AFileOverridesTheResourceAndABadFileLeavesItsValues) {
  TempDir dir("settings");
  const GameSettings shipped = Shipped();

  Write(dir / "good.json", R"({"review": {"storePage": "https://example.com/review"}})");
  EXPECT_TRUE(GameSettings::Load(dir / "good.json"));
  EXPECT_EQ(GameSettings::Current().reviewStorePage, "https://example.com/review");
  EXPECT_EQ(GameSettings::Current().bannerAdUnitId, shipped.bannerAdUnitId);

  std::filesystem::create_directories(dir / "folder.json");
  Write(dir / "broken.json", "{\"review\": ");
  // The text around the filler adds 9 bytes, so the file is just over the limit and is otherwise
  // valid JSON.
  Write(dir / "huge.json", "{\"x\": \"" + std::string(GameSettings::kMaxFileBytes, 'a') + "\"}");
  const struct {
    const char* name;
    const char* why;
  } cases[] = {
      {"missing.json", "no such file"},
      {"folder.json", "no such file"},
      {"broken.json", "not JSON"},
      {"huge.json", "larger than 1048576 bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    EXPECT_FALSE(GameSettings::Load(dir / c.name));
    // Before the first of these calls Current() still held the review page of good.json. A failed
    // Load() therefore goes back to the shipped values and does not keep the previous ones.
    EXPECT_EQ(GameSettings::Current(), shipped);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_EQ(log.Lines()[0].text,
              "GameSettings: " + (dir / c.name).string() + " -> " + c.why + "; its values are not used.");
  }
}

TEST(GameSettingsTest, SetCurrentReplacesWhatTheGameReads) {
  GameSettings mine;
  mine.bannerAdUnitId = "ca-app-pub-0000000000000009/0000000009";
  GameSettings::SetCurrent(mine);
  EXPECT_EQ(GameSettings::Current(), mine);
  // The object is replaced and not merged: a field left unset in the new one reads as empty, even
  // if a shipped value was loaded before.
  EXPECT_EQ(GameSettings::Current().reviewStorePage, "");
  EXPECT_EQ(GameSettings().Find("no.such.key"), nullptr);
}

TEST(GameSettingsTest, TheRemoteLogAndTheOverlayAreOffUnlessSwitchedOn) {
  const GameSettings shipped = Shipped();
  EXPECT_FALSE(shipped.remoteLog.use);
  EXPECT_EQ(shipped.remoteLog.ip, "");
  EXPECT_EQ(shipped.remoteLog.port, 0);
  EXPECT_FALSE(shipped.showFps);

  GameSettings s;
  EXPECT_TRUE(GameSettings::ApplyText(
      s, R"({"remoteLog": {"use": true, "ip": "192.168.1.20", "port": 9000}, "diagnostics": {"fps": true}})", "test"));
  EXPECT_EQ(s.remoteLog, (GameSettings::RemoteLog{.use = true, .ip = "192.168.1.20", .port = 9000}));
  EXPECT_TRUE(s.showFps);

  struct Case {
    const char* text;
    const char* why;
  };
  // s now holds values other than the defaults, so a refused text that reset a field would be
  // noticed. Ports end at 65535, which rules out 70000, and nothing is converted: the text "9000"
  // is no port and the number 1 is not true.
  for (const Case& c : {Case{R"({"remoteLog": {"port": 70000}})", "\"remoteLog.port\" must be a port number"},
                        Case{R"({"remoteLog": {"port": -1}})", "\"remoteLog.port\" must be a port number"},
                        Case{R"({"remoteLog": {"port": "9000"}})", "\"remoteLog.port\" must be a port number"},
                        Case{R"({"remoteLog": {"use": "yes"}})", "\"remoteLog.use\" must be true or false"},
                        Case{R"({"remoteLog": {"ip": 10}})", "\"remoteLog.ip\" must be a string"},
                        Case{R"({"diagnostics": {"fps": 1}})", "\"diagnostics.fps\" must be true or false"}}) {
    SCOPED_TRACE(c.text);
    GameSettings before = s;
    LogCapture log;
    EXPECT_FALSE(GameSettings::ApplyText(s, c.text, "test"));
    EXPECT_EQ(s, before);
    ASSERT_EQ(log.Lines().size(), 1u);
    EXPECT_NE(log.Lines()[0].text.find(c.why), std::string::npos) << log.Lines()[0].text;
  }
}

}  // namespace
