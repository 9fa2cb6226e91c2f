// gridlock in the browser: the same game scene on the page's canvas. The
// page has the assets in its file system (/assets), the web font and the
// decoded art before this runs. Quitting brings the title back: a page
// cannot close itself.
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_flow.h"
#include "app/game_scene.h"
#include "app/game_state.h"
#include "app/scene_dump.h"
#include "app/script_runner.h"
#include "data/settings.h"
#include "engine/i18n/tr.h"
#include "engine/log/log.h"
#include "engine/resources/text_resource.h"
#include "engine/prefs/prefs_store.h"
#include "engine/scene.h"
#include "screens/move_progress_popup.h"
#include "game/option_popup_dialog.h"
#include "platform/web/web_page.h"
#include "platform/web/web_prefs_store.h"
#include "platform/web/web_resources.h"
#include "ui/ui_resources.h"

namespace {

// Runs the game in a page by keeping one WebGame for the page's lifetime and swapping the scene
// inside it. main sets up assets, preferences and language, loads the sounds, registers the hooks,
// builds the first scene and hands control to the page's loop. From then on work arrives through
// the hooks: the end of a loop builds a new scene, and scripts, codes and progress text go to the
// current one. Scripts advance one step after each frame and report their result back to the page.
const std::filesystem::path kAssets = "/assets";

// Everything the page's frames use; it lives until the page goes.
struct WebGame {
  // Declared before the page, which keeps a pointer to it: members are built in this order and
  // destroyed in reverse.
  Platform::WebResources resources{kAssets / "art"};
  Platform::WebPage page{{.resources = &resources, .backdropImage = "background"}};
  // Filled once in main and used again for each scene NewScene builds.
  App::GameSceneDef sounds;
  std::unique_ptr<Engine::Scene> scene;
  // Points to the flow that belongs to the current scene, so it is cleared before that scene is
  // destroyed.
  App::GameFlow* flow = nullptr;
  std::unique_ptr<App::GameManagerState> state;
  std::unique_ptr<App::ScriptRunner> script;
  bool announced = false;

  // Tears down users before what they use: the script points to the state and the scene, the state
  // was built on the scene, and the page holds a pointer to it. The page gets the new scene only
  // once it is fully built.
  void NewScene() {
    script.reset();
    state.reset();
    page.SetScene(nullptr);
    flow = nullptr;
    scene.reset();
    scene = std::make_unique<Engine::Scene>(
        Engine::SceneDef{.backend = &page, .screenWidth = page.PixelWidth(), .screenHeight = page.PixelHeight()});
    UI::UIResources::Install(*scene, &resources);
    flow = &App::BuildGameScene(*scene, sounds);
    // The page has no data folder: the file is a download.
    if (MoveProgressPopup* card = flow->moveProgressPopup_.Get()) {
      card->fileButtonText_ = N_("Download a file");
      card->saveFile_ = [](const std::string& text) {
        return Platform::WebPage::Download(App::kProgressFileName, text + "\n")
                   ? Engine::Fill(Engine::Tr("The file is in your downloads: %s."), {App::kProgressFileName})
                   : std::string(Engine::Tr("The page could not offer the file."));
      };
    }
    state = std::make_unique<App::GameManagerState>(*scene);
    page.SetScene(scene.get());
  }

  void RunScript(const std::string& text) {
    // A second script is refused with its own ScriptDone, and the one playing carries on.
    if (script && script->Running()) {
      page.ScriptDone(App::ScriptRunner::kBadScript, "script: another script is still playing");
      return;
    }
    script = std::make_unique<App::ScriptRunner>(App::ScriptHost{
        .scene = scene.get(),
        .screenshot = [this](const std::string& file) { return page.Screenshot(file); },
        .game = state.get()});
    // A script that fails to begin, or ends in its first step, is reported here; a longer one is
    // continued by AfterFrame.
    if (script->Begin(text, "page") != App::ScriptRunner::kOk || !script->Step()) Finish();
  }

  void OpenCode(const std::string& code) {
    if (flow) flow->OpenCodeAtTitle(code);
  }

  void OpenProgress(const std::string& text) {
    if (flow) flow->OpenProgress(text);
  }

  // Needs a script to exist, since it reads the result from it.
  void Finish() {
    page.ScriptDone(script->Result(), script->Error());
  }

  void AfterFrame() {
    if (!announced) {
      announced = true;
      page.AnnounceReady();
    }
    if (script && script->Running() && !script->Step()) Finish();
  }
};

WebGame* g_game = nullptr;

}  // namespace

// The page passes "--lang CODE" (its ?lang=) and "--system-languages
// A,B" (navigator.languages).
int main(int argc, char** argv) {
  Engine::Log::SetStderrLevel(Engine::LogLevel::Warning);
  Engine::SetAssetsDirOverride(kAssets);
  Engine::SetPrefsStore(Platform::WebPrefsStore::Open());
  GameSettings::Load(std::nullopt);
  std::string lang;
  std::vector<std::string> systemLanguages;
  // Arguments are read as name and value pairs; a last name without a value is ignored.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string name = argv[i], value = argv[i + 1];
    if (name == "--lang") lang = value;
    if (name != "--system-languages") continue;
    std::size_t start = 0;
    while (start <= value.size()) {
      // Without a further comma, find gives npos and min cuts it to the length. "en,,de" gives
      // "en" at 0 to 2, skips the empty piece at 3, then takes "de" at 4 to 6; start becomes 7 and
      // the loop ends.
      const std::size_t end = std::min(value.find(',', start), value.size());
      if (end > start) systemLanguages.push_back(value.substr(start, end - start));
      start = end + 1;
    }
  }
  OptionPopupDialog::LoadLanguage(lang, systemLanguages);

  g_game = new WebGame();
  WebGame& game = *g_game;
  game.sounds = App::LoadGameSounds(game.page.Sound(), kAssets);
  // The hooks capture the game by reference, so it must outlive them.
  game.page.SetHooks({
      .afterFrame = [&game] { game.AfterFrame(); },
      .loopEnded = [&game] { game.NewScene(); },
      .runScript = [&game](const std::string& text) { game.RunScript(text); },
      .openCode = [&game](const std::string& code) { game.OpenCode(code); },
      .openProgress = [&game](const std::string& text) { game.OpenProgress(text); },
      .designToPixel = [&game](Engine::Vector2 design) { return App::DesignToPixel(*game.scene, design); },
  });
  game.NewScene();
  game.page.Run();
  return 0;
}
