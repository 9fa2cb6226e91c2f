// Hostile and broken input where text enters the game: each case gives its
// one line (and the tool its exit code), and none crashes, hangs or lies.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "data/config_manager.h"
#include "data/json_data_extension.h"
#include "data/json_util.h"
#include "data/level_file.h"
#include "data/local_prefs.h"
#include "engine/prefs/memory_prefs_store.h"
#include "engine/prefs/prefs_store.h"
#include "tests/support/log_capture.h"
#include "tests/support/temp_dir.h"

namespace {

using namespace GameData;

using TestSupport::LogCapture;
using GameInfo = LocalPrefs::GameInfo;
using Sound = LocalPrefs::Sound;

// Stored texts this deep overflowed the stack when a member was converted.
constexpr int kCrashDepth = 100000;

// {"<key>":{"a":{"a":...1}}}, `depth` objects in all.
std::string DeepObject(const std::string& key, int depth) {
  // The head opens one object and the loop depth - 1 more, so the closing braces come to exactly
  // `depth`. DeepObject("k", 3) gives {"k":{"a":{"a":1}}}: balanced, valid JSON whose only oddity
  // is its depth.
  std::string text = "{\"" + key + "\":";
  for (int i = 1; i < depth; ++i) text += "{\"a\":";
  text += '1';
  text.append(static_cast<std::size_t>(depth), '}');
  return text;
}

// Depth 2 gives [[]], again balanced, so a refusal can only be about the nesting.
std::string DeepArray(int depth) {
  return std::string(static_cast<std::size_t>(depth), '[') +
         std::string(static_cast<std::size_t>(depth), ']');
}

// The same shape as a tree built in code, which no parser limit guards.
JsonValue DeepTree(int depth) {
  // Built from the inside out. Each round moves the tree into a new outer object, so the levels
  // below are not copied again. The result has `depth` objects and the same text form as
  // DeepObject("a", depth), which the last in-process case compares against.
  JsonValue tree = 1;
  for (int i = 0; i < depth; ++i) {
    JsonValue outer = JsonValue::object();
    outer["a"] = std::move(tree);
    tree = std::move(outer);
  }
  return tree;
}

// Keeps everything above plain log level, in the order it was logged. Callers compare the whole
// list, so an extra line fails a case just as a missing one does.
std::vector<std::string> WarningsAndErrors(const LogCapture& log) {
  std::vector<std::string> out;
  for (const auto& line : log.Lines()) {
    if (line.type != Engine::LogType::Log) out.push_back(line.text);
  }
  return out;
}

// Puts an in-memory preferences store in place of the process-wide one, so no test touches stored
// settings on disk. The store goes in before LocalPrefs::Init. Store() looks it up on each call
// because SetUp can run several times in one test and replaces it.
class BadInputTest : public testing::Test {
 protected:
  void SetUp() override {
    Engine::SetPrefsStore(std::make_unique<Engine::MemoryPrefsStore>());
    LocalPrefs::Init();
  }
  void TearDown() override { Engine::SetPrefsStore(nullptr); }
  static Engine::PrefsStore& Store() { return Engine::Prefs(); }
};

// One row of the table: `act` runs first, then the log is compared with `lines`, then `check`
// runs. The lambdas capture the test's locals by reference, which is how `check` sees what `act`
// loaded.
struct InProcessCase {
  const char* label;
  std::function<void()> act;    // feeds the bad input in
  std::vector<std::string> lines;  // every warning and error it must give
  std::function<void()> check;  // what the game is left with
};

TEST_F(BadInputTest, EachBadTextGivesItsLineAndTheGameGoesOn) {
  const std::string tooDeep = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";
  const std::string failedCast = "JsonUtil: TryGetValue() -> 잘못된 캐스팅.";
  std::shared_ptr<GameInfo> info;
  std::shared_ptr<Sound> sound;
  // Shared by several cases. Its two maps stand for a level already loaded, and later cases check
  // that a refused level file leaves both in place.
  Data::LevelData level(0);
  level.lstMapList_.resize(2);
  Data::LevelData records(0);
  ConfigManager manager;
  ConfigManager::GameLevel::LevelInfo layout;
  std::optional<std::string> text;

  const std::vector<InProcessCase> cases = {
      {"stored GameInfo nested at the crashing depth",
       [&] {
         Store().SetText("LocalPrefs/GameInfo", DeepObject("hintCnt", kCrashDepth));
         info = LocalPrefs::GetCategory<GameInfo>();
       },
       {"LocalPrefsContainer: Load() -> LocalPrefs/GameInfo is " + tooDeep +
        "; using the current values."},
       [&] {
         // The first-start values, saved over the bad text, so the next
         // start is clean.
         EXPECT_EQ(info->hintCnt, 5);
         EXPECT_FALSE(info->bFirstInit);
         // With start position 0, rfind can match only at the very beginning, so a result of 0
         // means the stored text starts with these fields.
         EXPECT_EQ(Store().GetText("LocalPrefs/GameInfo")->rfind("{\"bestScore\":0,\"hintCnt\":5,", 0),
                   0u);
       }},
      {"stored Sound nested at the crashing depth",
       [&] {
         // substr(1) drops the opening brace of the deep text, so its member joins the object
         // begun here: {"m_bFXMute":true,"m_fBGMVol":{"a":...}}. The valid member comes first on
         // purpose of the check below: m_bFXMute stays false, since a refused text is dropped
         // whole and not taken up to the bad member.
         Store().SetText("LocalPrefs/Sound",
                         "{\"m_bFXMute\":true," + DeepObject("m_fBGMVol", kCrashDepth).substr(1));
         sound = LocalPrefs::GetCategory<Sound>();
       },
       {"LocalPrefsContainer: Load() -> LocalPrefs/Sound is " + tooDeep +
        "; using the current values."},
       [&] {
         EXPECT_FALSE(sound->m_bFXMute);
         EXPECT_EQ(sound->m_fBGMVol, 0.0);
       }},
      {"stored level records nested at the crashing depth",
       [&] {
         // A value that neither a reset nor the stored text would give, so finding 7 afterwards
         // shows the refused load wrote nothing.
         level.lstMapList_[0].userRecord_ = 7;
         Store().SetText("easy", DeepArray(kCrashDepth));
         LocalPrefs::GetCategory<LocalPrefs::UserRecord>()->LoadUserRecord("easy", level);
       },
       {"UserRecord: LoadUserRecord() -> easy is " + tooDeep + "; records unchanged."},
       [&] { EXPECT_EQ(level.lstMapList_[0].userRecord_, 7); }},
      {"stored level records that no map can have",
       [&] {
         Data::LevelData three(0);
         three.lstMapList_.resize(3);
         // Five records for three maps. The warning counts maps from 0 and names only those the
         // level has: -5 is map 1 and 2147483647 is map 2. The 1000 at index 3 lies beyond the
         // level, so it becomes 0 in the store without being named, while 999 is kept.
         Store().SetText("easy", "[5,-5,2147483647,1000,999]");
         LocalPrefs::GetCategory<LocalPrefs::UserRecord>()->LoadUserRecord("easy", three);
         // `three` ends with this lambda, so the level is moved out for `check` to read.
         records = std::move(three);
       },
       {"UserRecord: LoadUserRecord() -> easy holds records no map can have (map 1: -5, map 2: 2147483647); "
        "those maps have no record now."},
       [&] {
         // An ASSERT inside a lambda returns from that lambda only; the loop still goes on to the
         // next case.
         ASSERT_EQ(records.lstMapList_.size(), 3u);
         EXPECT_EQ(records.lstMapList_[0].userRecord_, 5);
         EXPECT_EQ(records.lstMapList_[1].userRecord_, 0);
         EXPECT_EQ(records.lstMapList_[2].userRecord_, 0);
         // Stored anew at once, so the next start is clean; a valid record
         // beyond the level's maps stays, one that no map can have goes.
         EXPECT_EQ(Store().GetText("easy"), std::optional<std::string>("[5,0,0,0,999]"));
       }},
      {"stored level records at the bounds",
       [&] {
         Data::LevelData two(0);
         two.lstMapList_.resize(2);
         // Both 0 and 999 are valid, so nothing is logged and the stored text stays as it is.
         Store().SetText("easy", "[0,999]");
         LocalPrefs::GetCategory<LocalPrefs::UserRecord>()->LoadUserRecord("easy", two);
         records = std::move(two);
       },
       {},
       [&] {
         EXPECT_EQ(records.lstMapList_[0].userRecord_, 0);
         EXPECT_EQ(records.lstMapList_[1].userRecord_, 999);
         EXPECT_EQ(Store().GetText("easy"), std::optional<std::string>("[0,999]"));
       }},
      {"a value nested too deep for its int field, inside the limit",
       [&] {
         // At about 100 levels the text passes the parser, and it is the conversion to int that
         // fails. Only that field suffers: hintCnt ends at 0 while playCnt is still read as 3.
         Store().SetText("LocalPrefs/GameInfo", "{\"bFirstInit\":false,\"playCnt\":3," +
                                                    DeepObject("hintCnt", 100).substr(1));
         info = LocalPrefs::GetCategory<GameInfo>();
       },
       {failedCast},
       [&] {
         EXPECT_EQ(info->hintCnt, 0);
         EXPECT_EQ(info->playCnt, 3);
       }},
      {"a stored 100000.0 read into an int field",
       [&] {
         // JSON holds this as a floating-point number, but its value is whole, so it goes into the
         // int field without a warning.
         Store().SetText("LocalPrefs/GameInfo", R"({"bFirstInit":false,"hintCnt":100000.0})");
         info = LocalPrefs::GetCategory<GameInfo>();
       },
       {},
       [&] { EXPECT_EQ(info->hintCnt, 100000); }},
      {"configuration nested at the crashing depth",
       [&] {
         // The temporary string lives until the end of this statement, so the view is good for the
         // duration of the call only.
         manager.InitConfigManager(std::optional<std::string_view>(
             DeepObject("level", kCrashDepth)));
       },
       {"ConfigManager: InitConfigManager() -> config is " + tooDeep + "."},
       [&] {
         auto* section = manager.GetSection<ConfigManager::GameLevel>();
         ASSERT_NE(section, nullptr);
         // A refused configuration still leaves a usable section: no levels, but three entries in
         // diffInfoList_.
         EXPECT_TRUE(section->levelInfoList_.empty());
         EXPECT_EQ(section->diffInfoList_.size(), 3u);
       }},
      {"a record text nested at the crashing depth",
       [&] { JsonUtil::JsonToObject(layout, DeepObject("name", kCrashDepth)); },
       {"JsonUtil: JsonToObject() -> the text is " + tooDeep + "."},
       [&] { EXPECT_FALSE(layout.name); }},
      {"a level file nested at the crashing depth",
       [&] {
         EXPECT_FALSE(LoadLevelText(
             "easy_level", "[{\"level\":1,\"map\":" + DeepArray(kCrashDepth) + "}]", level));
       },
       {"LevelFile: easy_level: " + tooDeep},
       [&] { EXPECT_EQ(level.lstMapList_.size(), 2u); }},
      {"a level file of 50 MB of '['",
       [&] {
         // None of the 52,428,800 brackets is closed, yet the line is about depth: the parser
         // stops at the limit and never gets to the missing ends. The size cap plays no part here,
         // since the text does not come through ReadLevelFile.
         EXPECT_FALSE(LoadLevelText("easy_level", std::string(50u << 20, '['), level));
       },
       {"LevelFile: easy_level: " + tooDeep},
       [&] { EXPECT_EQ(level.lstMapList_.size(), 2u); }},
      {"a tree built in code at the crashing depth, into an int field",
       [&] {
         JsonValue holder = JsonValue::object();
         // The same tree is asked for twice: as an int it fails with the one expected line, as
         // text it succeeds silently. The tree is also destroyed when this lambda ends, so its
         // teardown at full depth is covered too.
         holder["hintCnt"] = DeepTree(kCrashDepth);
         JsonFieldValue value = std::int64_t{4};
         EXPECT_FALSE(JsonDataExtension::TryGetValue(holder, "hintCnt", JsonFieldType::Int32,
                                                     value));
         EXPECT_TRUE(JsonDataExtension::TryGetValue(holder, "hintCnt", text));
       },
       {failedCast},
       [&] {
         // Its text form is written out in full without recursion.
         ASSERT_TRUE(text);
         EXPECT_EQ(*text, DeepObject("a", kCrashDepth));
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // The capture starts after this call, so anything logged while the store is set up is not
    // counted against the case.
    SetUp();  // each case starts from an empty store
    LogCapture log;
    c.act();
    EXPECT_EQ(WarningsAndErrors(log), c.lines);
    c.check();
  }
}

// Runs the level tool and hands back its exit code and everything it wrote.
int RunLevelTool(const std::string& arguments, std::string& output) {
  // The arguments reach the shell unquoted, so the paths passed in must hold no spaces or shell
  // characters. Standard error is merged in, so one string shows everything the tool said.
  std::string command = std::string(GRIDLOCK_LEVELS_TOOL) + " " + arguments + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  // -1 also stands for a tool ended by a signal. Real exit codes run from 0 to 255, so a crash can
  // never pass for an expected code.
  if (pipe == nullptr) return -1;
  char buffer[4096];
  output.clear();
  // The output is read to its end before pclose. Closing sooner would lose text and could end the
  // tool with SIGPIPE, changing its status.
  std::size_t read = 0;
  while ((read = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, read);
  int status = pclose(pipe);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(BadLevelFileOnDisk, EachGivesItsLineAndExitCode) {
  TestSupport::TempDir dir("bad_level_files");
  const std::string folder = (dir / "easy_level.json").string();
  std::filesystem::create_directory(folder);
  const std::string missing = (dir / "missing.json").string();
  const std::string fifo = (dir / "fifo.json").string();
  // Nobody opens the other end, so a tool that simply opened this path for reading would hang the
  // test.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  const std::string huge = (dir / "huge.json").string();
  // The temporary stream is closed at the end of the statement, so the file is complete before the
  // tool runs.
  std::ofstream(huge, std::ios::binary) << std::string(50u << 20, '[');
  const std::string deep = (dir / "deep.json").string();
  // Only about 200 KB, well under the size cap, so this file gets as far as the parser and is
  // refused for its depth.
  std::ofstream(deep, std::ios::binary) << "[{\"level\":1,\"map\":" << DeepArray(kCrashDepth)
                                        << "}]";
  const std::string tooDeep = "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels";

  struct Case {
    std::string arguments;
    int exitCode;
    std::string line;
  };
  // Faults in reading name the path as it was given; a fault in the content names only the file,
  // as in "deep.json: ".
  const std::vector<Case> cases = {
      {"verify " + folder, 1, folder + ": cannot be read: a folder, not a file"},
      {"solve " + folder, 1, folder + ": cannot be read: a folder, not a file"},
      {"verify " + missing, 1, missing + ": cannot be read: no such file"},
      {"verify " + fifo, 1, fifo + ": cannot be read: a FIFO, not a file"},  // never waits for a writer
      {"verify /dev/zero", 1, "/dev/zero: cannot be read: a device, not a file"},  // never ends
      {"verify " + huge, 1, huge + ": larger than 8 MiB"},
      {"solve " + huge, 1, huge + ": larger than 8 MiB"},
      {"verify " + deep, 1, "deep.json: " + tooDeep},
      {"solve " + deep, 1, "deep.json: " + tooDeep},
  };
  for (const Case& c : cases) {
    std::string output;
    EXPECT_EQ(RunLevelTool(c.arguments, output), c.exitCode) << c.arguments;
    // Compared whole, so a second line or a stray diagnostic fails the case as well.
    EXPECT_EQ(output, c.line + "\n") << c.arguments;
  }
}

TEST(BadLevelFileOnDisk, ReadLevelFileTakesAFileUpToTheLimit) {
  TestSupport::TempDir dir("level_file_limit");
  const auto file = dir / "easy_level.json";
  // Blanks are enough because ReadLevelFile looks at the size and not at the JSON. A file of
  // exactly the limit is accepted, and the one byte appended below tips it over.
  std::ofstream(file, std::ios::binary) << std::string(kMaxLevelFileBytes, ' ');
  std::string text, fault;
  EXPECT_TRUE(ReadLevelFile(file, text, fault)) << fault;
  EXPECT_EQ(text.size(), kMaxLevelFileBytes);
  std::ofstream(file, std::ios::binary | std::ios::app) << ' ';
  EXPECT_FALSE(ReadLevelFile(file, text, fault));
  EXPECT_EQ(fault, "larger than 8 MiB");
  // `text` still held the first read's bytes; a failed read empties it, so a caller cannot mistake
  // old content for new.
  EXPECT_TRUE(text.empty());
}

}  // namespace
