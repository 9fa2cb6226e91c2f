// Fuzz target: play-script text through the parser, and every script that
// parses played on the game's own scene on the null backend: taps, drags,
// keys and waits on the real screens, a bounded number of frames each.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "app/game_scene.h"
#include "app/game_state.h"
#include "app/script_runner.h"
#include "engine/headless_runner.h"
#include "engine/paths/data_dir.h"
#include "engine/prefs/memory_prefs_store.h"
#include "engine/prefs/prefs_store.h"
#include "engine/random.h"
#include "engine/resources/text_resource.h"
#include "engine/scene.h"
#include "fuzz/fuzz_check.h"

namespace {

using App::ScriptCommand;
using App::ScriptRunner;

// Enough for a few taps and the screens' slides; a script that waits
// longer is stopped there.
constexpr int kMaxFrames = 90;
constexpr std::size_t kMaxCommands = 48;

std::filesystem::path Scratch() {
  static const std::filesystem::path folder = [] {
    auto path = std::filesystem::temp_directory_path() / "gridlock_script_fuzz";
    std::filesystem::create_directories(path);
    return path;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzSupport::QuietLog();
  Engine::SetAssetsDirOverride(GRIDLOCK_FUZZ_ASSETS);
  // Saves go to memory; nothing of the player's is touched.
  Engine::SetDataDirOverride(Scratch());
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<ScriptCommand> commands;
  std::string error, checkError;
  const bool parsed = App::ParseScript(text, "fuzz", commands, error);
  // The check that keeps no commands decides the same way, with the same line.
  FUZZ_CHECK(App::CheckScript(text, "fuzz", checkError) == parsed);
  if (!parsed) {
    FUZZ_CHECK(commands.empty());
    FUZZ_CHECK(error.rfind("fuzz:", 0) == 0 && error == checkError);
    return 0;
  }
  for (const ScriptCommand& command : commands) FUZZ_CHECK(command.line >= 1);
  // A script of its own words plays from its text, read a command at a
  // time; one that writes files plays from commands whose files are the
  // scratch one, so that no input writes anywhere else.
  bool writes = false;
  for (ScriptCommand& command : commands) {
    if (command.kind == ScriptCommand::Kind::Dump || command.kind == ScriptCommand::Kind::Screenshot) {
      command.file = (Scratch() / "dump.json").string();
      writes = true;
    }
  }
  const bool fromText = !writes && commands.size() <= kMaxCommands;
  if (commands.size() > kMaxCommands) commands.resize(kMaxCommands);

  Engine::SetPrefsStore(std::make_unique<Engine::MemoryPrefsStore>());
  Engine::Random::Seed(7);
  {
    Engine::Scene scene;
    Engine::HeadlessRunner frames(scene);
    App::BuildGameScene(scene);
    const App::GameManagerState game(scene);
    ScriptRunner runner({.scene = &scene, .game = &game});
    FUZZ_CHECK((fromText ? runner.Begin(text, "fuzz") : runner.Begin(commands)) == ScriptRunner::kOk);
    int ran = 0;
    while (runner.Step()) {
      if (++ran > kMaxFrames) break;
      frames.RunFrames(1);
    }
    if (!runner.Running()) {
      const int result = runner.Result();
      FUZZ_CHECK(result == ScriptRunner::kOk || result == ScriptRunner::kFailed || result == ScriptRunner::kBadScript);
      FUZZ_CHECK((result == ScriptRunner::kOk) == runner.Error().empty());
      FUZZ_CHECK(runner.FramesRun() == ran);
    }
  }
  Engine::SetPrefsStore(nullptr);
  return 0;
}
