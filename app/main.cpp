// gridlock: the game's executable. Reads the command line, picks the
// backend (a window, or offscreen drawing for --headless) and runs the loop.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/game_flow.h"
#include "app/game_scene.h"
#include "app/game_state.h"
#include "app/script_runner.h"
#include "data/settings.h"
#include "data/text_file.h"
#include "engine/cli/command_line.h"
#include "engine/front_ends.h"
#include "engine/headless_runner.h"
#include "engine/i18n/tr.h"
#include "engine/log/log.h"
#include "engine/paths/assets_dir.h"
#include "engine/paths/data_dir.h"
#include "engine/resources/text_resource.h"
#include "engine/scene.h"
#include "game/daily_puzzle.h"
#include "game/game_manager.h"
#include "game/option_popup_dialog.h"
#include "platform/sdl/sdl_offscreen.h"
#include "platform/sdl/sdl_resources.h"
#include "platform/sdl/sdl_window.h"
#include "remotelog/remote_debug.h"
#include "ui/ui_resources.h"
#include "widgets/example_scroll_view.h"

namespace {

// The command line as typed, filled by CLI11 in main and then passed on by const reference. An
// empty string means the option was not given, and so does -1 in frames, since the check on
// --frames lets nothing below 0 through. Only size has a working default. The raw texts of size,
// remoteLog and date are parsed in main, before the scene is built.
struct Options {
  std::string dataDir;
  std::string assets;
  std::string logLevel;
  bool headless = false;
  int frames = -1;
  std::string screenshot;
  std::string script;
  std::string size = "540x960";
  std::string settings;
  std::string remoteLog;
  std::string date;
  std::string pageAddress;
  std::string lang;
  bool fps = false;
  bool exampleList = false;
  std::string exportProgress;
  std::string importProgress;
};

// Splits at the first 'x' and demands that each side be a whole number: "540x960" gives 540 and
// 960, while "540x960px" is refused because stoi stops after 3 of the 5 characters "960px". Both
// sides must lie from 16 to 16384. On false, w and h may already have been overwritten, so callers
// must not use them.
bool ParseSize(const std::string& text, int& w, int& h) {
  const auto x = text.find('x');
  if (x == std::string::npos) return false;
  try {
    std::size_t used = 0;
    w = std::stoi(text.substr(0, x), &used);
    if (used != x) return false;
    const std::string rest = text.substr(x + 1);
    h = std::stoi(rest, &used);
    if (used != rest.size()) return false;
  } catch (const std::exception&) {
    // stoi throws on an empty side, as in "x960", on a side with no digits and on a number too
    // large for int; all of these count as a malformed size.
    return false;
  }
  return w >= 16 && h >= 16 && w <= 16384 && h <= 16384;
}

// "HOST:PORT" with a numeric IPv4 host and a port from 1 to 65535.
bool ParseRemoteLog(const std::string& text, std::string& host, int& port) {
  // The last colon splits host from port, so an extra colon stays in the host and fails the digit
  // check there.
  const auto colon = text.rfind(':');
  if (colon == std::string::npos) return false;
  host = text.substr(0, colon);
  int parts = 0;
  std::size_t at = 0;
  while (at <= host.size()) {
    const std::size_t dot = std::min(host.find('.', at), host.size());
    const std::string part = host.substr(at, dot - at);
    // Length and digits are checked before stoi runs, so it can neither throw nor take a sign or a
    // space.
    if (part.empty() || part.size() > 3 || part.find_first_not_of("0123456789") != std::string::npos ||
        std::stoi(part) > 255)
      return false;
    ++parts;
    at = dot + 1;
  }
  const std::string portText = text.substr(colon + 1);
  // Five digits at most keep stoi within int; 99999 gets past this line and is refused by the
  // range check below.
  if (parts != 4 || portText.empty() || portText.size() > 5 ||
      portText.find_first_not_of("0123456789") != std::string::npos)
    return false;
  port = std::stoi(portText);
  return port >= 1 && port <= 65535;
}

// --assets, else the assets installed beside the binary, else (run from its
// build tree) the source tree's; without any the game would start with no
// art and no maps, so it does not start.
std::optional<std::filesystem::path> AssetsFolder(const std::string& given) {
  std::string why;
  auto found = Engine::FindAssets({.given = given,
                                   .executable = Engine::ExecutablePath(),
                                   .buildTree = GRIDLOCK_BUILD_TREE,
                                   .sourceAssets = GRIDLOCK_SOURCE_ASSETS},
                                  why);
  // The search's own reason is printed here, so main only has to return 1 when the result is
  // empty.
  if (!found) std::cerr << "gridlock: " << why << "\n";
  return found;
}

// Plays the script on the scene; the error line, if any, goes to stderr.
int PlayScript(const Options& options, App::ScriptHost host) {
  // The runner takes over the host, but the host's pointers and lambdas still refer to the
  // caller's scene, backend and game state, which must outlive this call.
  App::ScriptRunner runner(std::move(host));
  const int status = runner.RunFile(options.script);
  if (status != App::ScriptRunner::kOk) std::cerr << "gridlock: " << runner.Error() << "\n";
  return status;
}

// Asks the scene to quit and runs the frames its quit calls need.
void Finish(Engine::Scene& scene, const std::function<void()>& frame) {
  // Quit is only a request; the scene acts on it as frames run. The caller supplies the frame
  // because a window and an offscreen run step differently. The limit of 10 keeps a scene that
  // does not end its loop from hanging the program.
  Engine::Application::Quit();
  for (int i = 0; i < 10 && !scene.LoopEnded(); ++i) frame();
}

// Draws without a window and returns the exit status. The order of the locals matters: the backend
// and the scene hold pointers to what is declared before them, and destruction runs in reverse, so
// the scene goes first and the resources last.
int RunHeadless(const Options& options, const std::filesystem::path& assets, int w, int h) {
  Platform::SdlResources resources(assets / "art");
  Platform::SdlOffscreen offscreen({.width = w, .height = h, .resources = &resources, .backdropImage = "background"});
  if (!offscreen.Ok()) return 1;
  if (!options.pageAddress.empty()) offscreen.SetPageAddress(options.pageAddress);
  Engine::Scene scene({.backend = &offscreen, .screenWidth = w, .screenHeight = h});
  // Installed before the build, because building ends by waking the components.
  UI::UIResources::Install(scene, &resources);
  if (options.exampleList) {
    Widgets::BuildExampleListScene(scene);
  } else {
    // The offscreen backend's mixer records what would be heard and knows
    // the clips from their headers: a missing or bad one is the same line
    // as in a window, and nothing is decoded.
    App::BuildGameScene(scene, App::LoadGameSounds(offscreen.AudioMixer(), assets));
  }
  Engine::HeadlessRunner runner(scene);
  int status = 0;
  if (!options.script.empty()) {
    // Looks the game manager up at each dump, so it also works with the example list, where there
    // is none and the snapshot is empty.
    const App::GameManagerState game(scene);
    status = PlayScript(options, {.scene = &scene,
                                  .runFrame = [&] { runner.RunFrames(1); },
                                  .screenshot = [&](const std::string& file) { return offscreen.SavePng(file); },
                                  .game = &game});
  } else {
    // Without --frames one frame is drawn, so that a screenshot has something to show; an explicit
    // 0 is kept and draws none.
    runner.RunFrames(options.frames < 0 ? 1 : options.frames);
  }
  // Saved before Finish, so the picture shows the last requested frame and not the quitting ones.
  // The file is written even after a failed script, but a failed save does not replace the
  // script's own status.
  if (!options.screenshot.empty() && !offscreen.SavePng(options.screenshot) && status == 0) status = 1;
  Finish(scene, [&] { runner.RunFrames(1); });
  return status;
}

int RunWindow(const Options& options, const std::filesystem::path& assets, int w, int h) {
  Platform::SdlResources resources(assets / "art");
  Platform::SdlWindow window({.width = w, .height = h, .resources = &resources, .backdropImage = "background"});
  if (!window.Ok()) return 1;
  if (!options.pageAddress.empty()) window.SetPageAddress(options.pageAddress);
  // Sized by the pixels the window reports, which can differ from the size asked for, for example
  // on a high-density display.
  Engine::Scene scene({.backend = &window, .screenWidth = window.PixelWidth(), .screenHeight = window.PixelHeight()});
  UI::UIResources::Install(scene, &resources);
  if (options.exampleList) {
    Widgets::BuildExampleListScene(scene);
  } else {
    // Only the windowed game moves the editor's verdict to a worker thread; headless runs leave it
    // spread over the frames.
    App::WorkVerdictsBesideTheLoop(App::BuildGameScene(scene, App::LoadGameSounds(window.Sound(), assets)));
  }
  int status = 0;
  if (!options.script.empty()) {
    const App::GameManagerState game(scene);
    status = PlayScript(options, {.scene = &scene,
                                  .runFrame = [&] { window.Run(scene, 1); },
                                  .screenshot = [&](const std::string& file) { return window.SaveScreenshot(file); },
                                  .game = &game});
  } else {
    // Here -1 is passed on as it is, not turned into one frame as in the headless run.
    window.Run(scene, options.frames);
  }
  if (!options.screenshot.empty() && !window.SaveScreenshot(options.screenshot) && status == 0) status = 1;
  // The loop may already have ended during the run, and then there is nothing left to quit.
  if (!scene.LoopEnded()) Finish(scene, [&] { window.Run(scene, 1); });
  return status;
}

// Declared ahead because main calls it; the definition follows main in the reopened unnamed
// namespace.
int Run(const Options& options, const std::filesystem::path& assets, int w, int h);

// --export-progress and --import-progress: the session on the data folder's
// store, without a window; the text goes through it as through the
// options' Move progress card.
int MoveProgress(const Options& options) {
  // No backend and no sounds are given, so the build falls back to clips known by name alone.
  Engine::Scene scene;
  Engine::HeadlessRunner runner(scene);
  App::GameFlow& flow = App::BuildGameScene(scene);
  // The build wakes the components; these frames let their start-up work run before the manager is
  // asked for progress.
  runner.RunFrames(2);
  GameManager* manager = flow.gameManager_.Get();
  if (!manager) {
    std::cerr << "gridlock: the game could not start\n";
    return 1;
  }
  int status = 0;
  // The parser refuses both options together, so the else branch always has an import file.
  if (!options.exportProgress.empty()) {
    const std::string text = manager->ProgressText();
    std::string why;
    if (!GameData::WriteTextFile(options.exportProgress, text + "\n", why)) {
      std::cerr << "gridlock: " << options.exportProgress << " could not be written: " << why << "\n";
      status = 1;
    } else {
      // The count is that of the text itself, without the newline added to the file.
      std::cout << "gridlock: progress written to " << options.exportProgress << " (" << text.size() << " characters)\n";
    }
  } else {
    std::string text;
    // A progress file is a few kilobytes; a larger one is no file of ours.
    switch (GameData::ReadTextFile(options.importProgress, 1 << 20, text)) {
      case GameData::TextFileFault::None: {
        // The manager's line serves both outcomes: the success message on stdout, or the reason
        // for refusal on stderr with status 1.
        const GameManager::ProgressImport taken = manager->ImportProgress(text);
        if (taken.taken) {
          std::cout << "gridlock: " << taken.line << "\n";
        } else {
          std::cerr << "gridlock: " << options.importProgress << ": " << taken.line << "\n";
          status = 1;
        }
        break;
      }
      case GameData::TextFileFault::TooLarge:
        std::cerr << "gridlock: " << options.importProgress << ": This is not a Gridlock progress text.\n";
        status = 1;
        break;
      default:
        std::cerr << "gridlock: " << options.importProgress << " could not be read\n";
        status = 1;
    }
  }
  // Reached after a failed read or write too, so the scene still gets its quit calls before it is
  // destroyed.
  Finish(scene, [&] { runner.RunFrames(1); });
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"gridlock: a 6 x 6 sliding-block car puzzle"};
  Engine::CommandLine::AddVersion(app, "gridlock");
  Options options;
  app.add_option("--data-dir", options.dataDir, "folder for saves (default: $XDG_DATA_HOME/gridlock)");
  app.add_option("--assets", options.assets, "the assets folder (levels, art, audio)");
  app.add_option("--log-level", options.logLevel, "stderr log level: info, warning, error or off")
      ->check(CLI::IsMember({"info", "warning", "error", "off"}));
  app.add_flag("--headless", options.headless, "no window: draw offscreen (for screenshots)");
  // The option is kept so that --script can exclude it: a script decides for itself how many
  // frames run.
  auto* frames = app.add_option("--frames", options.frames, "run this many frames, then quit")
                     ->check(Engine::CommandLine::AtLeast(0));
  app.add_option("--script", options.script,
                 "play the commands of FILE (tap, press, release, drag, key NAME, type, paste, clipboard, "
                 "expect clipboard, wait, frames, screenshot, dump, quit), then quit")
      ->excludes(frames);
  app.add_option("--screenshot", options.screenshot, "write the screen as PNG after the last frame");
  app.add_flag("--example-list", options.exampleList, "show the sample list screen (3,000 entries) instead of the game");
  app.add_option("--size", options.size, "window or offscreen size in pixels, WxH")->capture_default_str();
  app.add_option("--settings", options.settings, "a settings file whose keys override the shipped settings");
  app.add_option("--remote-log", options.remoteLog, "forward the log to gridlock-logserver at HOST:PORT (numeric IPv4)");
  app.add_flag("--fps", options.fps, "show the frame time and rate in the top-left corner");
  app.add_option("--page-address", options.pageAddress,
                 "run as if in a page at this address (the share popup then offers a #p= link)");
  app.add_option("--lang", options.lang,
                 "show the game in this language (de, fr, es, pt_BR, it, ru, en) over the stored choice and the locale");
  app.add_option("--date", options.date, "take this date (YYYY-MM-DD) for today: the daily puzzle's day")
      ->check(Engine::CommandLine::Date());
  auto* exportOption = app.add_option("--export-progress", options.exportProgress,
                                      "write all progress to FILE as a short text, then quit");
  app.add_option("--import-progress", options.importProgress,
                 "join the progress in FILE (a text or link from Move progress) to this one, then quit; "
                 "exit status 1 when the file is refused")
      ->excludes(exportOption);
  // A value here means the run is over, with that exit status; otherwise the options are filled
  // and start-up goes on.
  if (auto status = Engine::CommandLine::Parse(app, argc, argv, "gridlock")) return *status;

  // --log-level wins over the environment, which is consulted only when no level was given.
  if (auto level = Engine::Log::ParseLevel(options.logLevel)) {
    Engine::Log::SetStderrLevel(*level);
  } else {
    Engine::Log::ApplyEnvironmentLevel();
  }
  int w = 0, h = 0;
  if (!ParseSize(options.size, w, h)) {
    std::cerr << "gridlock: --size wants WxH in pixels, for example 540x960\n";
    return Engine::CommandLine::kUsageError;
  }
  // Set before settings, language and scene, so that whatever looks up the data folder later gets
  // this one.
  if (!options.dataDir.empty()) Engine::SetDataDirOverride(options.dataDir);
  if (const auto date = Engine::CommandLine::ParseDate(options.date)) DailyPuzzle::SetDateOverride(DailyCalendar::DayOf(*date));
  const auto found = AssetsFolder(options.assets);
  if (!found) return 1;
  const std::filesystem::path assets = *found;
  Engine::SetAssetsDirOverride(assets);
  // A refused settings text is one line; the game goes on with the rest.
  GameSettings::Load(options.settings.empty() ? std::nullopt
                                              : std::optional<std::filesystem::path>(options.settings));
  // Before the scene is built: its texts are looked up as it is.
  OptionPopupDialog::LoadLanguage(options.lang, Engine::EnvironmentLanguageTags());

  std::string remoteHost;
  int remotePort = 0;
  if (!options.remoteLog.empty() && !ParseRemoteLog(options.remoteLog, remoteHost, remotePort)) {
    std::cerr << "gridlock: --remote-log wants HOST:PORT with a numeric IPv4 host, for example 127.0.0.1:9000\n";
    return Engine::CommandLine::kUsageError;
  }
  if (!options.remoteLog.empty() || options.fps) {
    // Changes a copy of the loaded settings and puts it back, so these options win over the
    // settings file. This must come after Load and before the scene is built, since the build
    // reads the current settings for the forwarder and the frame display.
    GameSettings settings = GameSettings::Current();
    if (!options.remoteLog.empty()) settings.remoteLog = {.use = true, .ip = remoteHost, .port = remotePort};
    if (options.fps) settings.showFps = true;
    GameSettings::SetCurrent(settings);
  }
  // Moving progress takes precedence over --headless, --script and the other run options. The
  // checks above still apply, so even an export needs an assets folder.
  const bool moving = !options.exportProgress.empty() || !options.importProgress.empty();
  const int status = moving ? MoveProgress(options) : Run(options, assets, w, h);
  // The forwarder's connection ends before the program's statics do.
  RemoteDebug::Shutdown();
  return status;
}

namespace {

int Run(const Options& options, const std::filesystem::path& assets, int w, int h) {
  // Decided before the display check, so a headless run works on a machine without a display.
  if (options.headless) return RunHeadless(options, assets, w, h);
  std::string why;
  if (!Platform::SdlWindow::DisplayAvailable(&why)) {
    std::cerr << "gridlock: no display (" << why
              << "); run it in a desktop session, under xvfb-run (xvfb-run gridlock), or with --headless --screenshot FILE\n";
    return 1;
  }
  return RunWindow(options, assets, w, h);
}

}  // namespace
