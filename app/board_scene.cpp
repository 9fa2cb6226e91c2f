// Laying out the temporary board scene in design units.
#include "app/board_scene.h"

#include <fstream>
#include <sstream>

#include "board/board_view_builder.h"
#include "data/level_file.h"
#include "engine/audio_source.h"
#include "engine/design_size.h"
#include "engine/log/log.h"
#include "engine/scene.h"
#include "ui/ui_camera.h"
#include "ui/ui_label.h"
#include "ui/ui_panel.h"
#include "ui/ui_root.h"
#include "ui/ui_sprite.h"

namespace App {

namespace {

// True only when the file was read, parsed and holds at least one map, so the caller may take the
// first map without another check. A file that did not open leaves the stream failed and is never
// parsed.
bool FirstEasyMap(const std::filesystem::path& assets, Data::LevelData& level) {
  const std::filesystem::path file = assets / "levels" / "easy_level.json";
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in || !GameData::LoadLevelText("easy_level", text.str(), level) || level.lstMapList_.empty()) {
    Engine::Log::Error("BoardScene: cannot read " + file.string());
    return false;
  }
  return true;
}

}  // namespace

bool BuildBoardScene(Engine::Scene& scene, const BoardSceneDef& def) {
  Engine::SceneObject& root = scene.CreateObject({.name = "UIRoot"});
  root.AddComponent<UI::UIRoot>();
  root.AddChild({.name = "Camera"}).AddComponent<UI::UICamera>();
  Engine::SceneObject& screen = root.AddChild({.name = "GameScreen"});
  screen.AddComponent<UI::UIPanel>();

  // The negative depth keeps the full-size picture behind the logo, the board and the caption.
  screen.AddChild({.name = "Background"})
      .AddComponent<UI::UISprite>(UI::UISpriteDef{.widget = {.width = Engine::kDesignWidth, .height = Engine::kDesignHeight, .depth = -10},
                                                  .image = "background"});
  // The header band (design y 530 to 340 with the origin at the centre).
  screen.AddChild({.name = "Logo", .position = {0.f, 470.f, 0.f}})
      .AddComponent<UI::UISprite>(UI::UISpriteDef{.widget = {.width = 480, .height = 165}, .image = "logo"});

  // Must outlive the calls below: on success the map reference points into this object's list.
  Data::LevelData level(0);
  const bool ok = FirstEasyMap(def.assets, level);
  // Stands in when no level was read, so the board is built in both cases and only the caption and
  // the return value differ.
  const Data::MapModel empty;
  const Data::MapModel& map = ok ? level.lstMapList_.front() : empty;
  // The board band runs from design y 340 to -350: its centre is at -5.
  BoardView::BuildMap(screen, map, {.position = {0.f, -5.f, 0.f}});

  // Map indices count from 0 and the caption from 1, so index 0 reads "Easy 1".
  const std::string caption =
      ok ? "Easy " + std::to_string(map.mapIndex_ + 1) + "  \xC2\xB7  minimum " + std::to_string(map.minCompleteCnt_) +
               " moves"
         : "no map";
  screen.AddChild({.name = "Caption", .position = {0.f, -420.f, 0.f}})
      .AddComponent<UI::UILabel>(UI::UILabelDef{.widget = {.width = 660, .height = 50}, .text = caption, .fontSize = 34});

  // Without a clip no audio source is made at all. The source hangs on the root, beside the screen
  // and not under it.
  if (def.music) {
    auto& source = root.AddChild({.name = "Music"}).AddComponent<Engine::AudioSource>();
    source.SetClip(def.music);
    source.SetLoop(true);
    source.SetVolume(0.6f);
    source.Play();
  }
  // False still leaves a complete scene behind, with an empty board and the caption "no map".
  return ok;
}

}  // namespace App
