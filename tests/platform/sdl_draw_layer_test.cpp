// Drawing with the layer of unchanged items gives the same bytes as
// drawing every item: a scene of overlapping, moving, fading, turning and
// clipped widgets, and the whole game (every screen, a drag), compared
// frame by frame against a drawer without the layer.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_scene.h"
#include "app/script_runner.h"
#include "engine/headless_runner.h"
#include "engine/paths/data_dir.h"
#include "engine/prefs/memory_prefs_store.h"
#include "engine/prefs/prefs_store.h"
#include "engine/random.h"
#include "engine/resources/text_resource.h"
#include "engine/scene.h"
#include "platform/sdl/sdl_draw.h"
#include "platform/sdl/sdl_offscreen.h"
#include "platform/sdl/sdl_resources.h"
#include "tests/support/temp_dir.h"
#include "ui/ui_label.h"
#include "ui/ui_panel.h"
#include "ui/ui_resources.h"
#include "ui/ui_root.h"
#include "ui/ui_sliced_sprite.h"
#include "ui/ui_sprite.h"

namespace {

using Engine::SceneObject;
using Engine::Vector3;
using Mode = Platform::SdlDrawStats::Mode;

constexpr int kWidth = 540;
constexpr int kHeight = 960;

// Two offscreen targets for one scene: the scene draws on the layered one
// as its backend; after each frame the same scene is drawn on the other,
// which draws every item, and the two must hold the same bytes.
class TwinTargets {
 public:
  TwinTargets(const Platform::SdlResources* resources, std::string backdrop)
      : layered_({.width = kWidth, .height = kHeight, .resources = resources, .backdropImage = backdrop}),
        whole_({.width = kWidth, .height = kHeight, .resources = resources, .backdropImage = backdrop,
                .layer = false}) {}

  Platform::SdlOffscreen& Layered() { return layered_; }

  // Draws the whole list on the other target and compares; counts the
  // layered target's way of drawing the frame.
  ::testing::AssertionResult Same(Engine::Scene& scene) {
    whole_.Draw(scene);
    ++frames_;
    const Platform::SdlDrawStats& stats = layered_.Drawer().Stats();
    ++modes_[static_cast<int>(stats.mode)];
    if (stats.mode == Mode::Reuse && stats.live > 0) ++reusedWithLive_;
    const std::vector<std::uint32_t> a = layered_.Pixels(), b = whole_.Pixels();
    if (a.size() != b.size() || a.empty()) return ::testing::AssertionFailure() << "no pixels";
    std::size_t differ = 0, first = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
      if (a[i] == b[i]) continue;
      if (differ++ == 0) first = i;
    }
    if (differ == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differ << " pixels differ, the first at (" << first % kWidth << ", "
                                         << first / kWidth << "): " << std::hex << a[first] << " layered, " << b[first]
                                         << " whole; frame drawn as mode " << static_cast<int>(stats.mode);
  }
  int Frames() const { return frames_; }
  int Count(Mode mode) const { return modes_[static_cast<int>(mode)]; }
  int ReusedWithLive() const { return reusedWithLive_; }

 private:
  Platform::SdlOffscreen layered_;
  Platform::SdlOffscreen whole_;
  int frames_ = 0;
  int modes_[3] = {};
  int reusedWithLive_ = 0;
};

void Write(const std::filesystem::path& file, const std::string& text) { std::ofstream(file) << text; }

class LayerScene : public ::testing::Test {
 protected:
  LayerScene() {
    Write(art / "plate.svg",
          R"(<svg xmlns="http://www.w3.org/2000/svg" width="120" height="120">)"
          R"(<rect width="120" height="120" rx="20" fill="#C08040"/><rect x="30" y="30" width="60" height="60" fill="#806040" fill-opacity="0.6"/></svg>)");
    Write(art / "car.svg",
          R"(<svg xmlns="http://www.w3.org/2000/svg" width="220" height="110">)"
          R"(<rect x="4" y="4" width="212" height="102" rx="24" fill="#D03040"/><rect x="60" y="20" width="90" height="70" fill="#FFFFFF" fill-opacity="0.5"/></svg>)");
    Write(art / "sky.svg",
          R"(<svg xmlns="http://www.w3.org/2000/svg" width="720" height="1280">)"
          R"(<rect width="720" height="1280" fill="#30506A"/><circle cx="360" cy="640" r="300" fill="#4A7090"/></svg>)");
    Write(art / "manifest.json",
          R"({"images": {"plate.svg": {"width": 120, "height": 120, "border": {"left": 30, "top": 30, "right": 30, "bottom": 30}},)"
          R"( "car.svg": {"width": 220, "height": 110}, "sky.svg": {"width": 720, "height": 1280}}})");
    resources.emplace(art.Path());
    twins.emplace(&*resources, "sky");
    scene.emplace(Engine::SceneDef{.backend = &twins->Layered(), .screenWidth = kWidth, .screenHeight = kHeight});
    UI::UIResources::Install(*scene, &*resources);
    SceneObject& root = scene->CreateObject({.name = "UIRoot"});
    root.AddComponent<UI::UIRoot>();
    panel = &root.AddChild({.name = "Panel"});
    panel->AddComponent<UI::UIPanel>();
  }

  template <class T, class Def>
  T& Add(SceneObject& parent, const std::string& name, Vector3 at, Def def, float rotation = 0.f) {
    return parent.AddChild({.name = name, .position = at, .rotation = rotation}).AddComponent<T>(std::move(def));
  }

  TestSupport::TempDir art{"layer_art"};
  std::optional<Platform::SdlResources> resources;
  std::optional<TwinTargets> twins;
  std::optional<Engine::Scene> scene;
  SceneObject* panel = nullptr;
};

TEST_F(LayerScene, MovingFadingTurningAndClippedWidgetsDrawTheSameBytesFrameByFrame) {
  ASSERT_TRUE(twins->Layered().Ok());
  using UI::UIPivot;
  Add<UI::UISlicedSprite>(*panel, "Board", {0, 0, 0},
                          UI::UISlicedSpriteDef{.sprite = {.widget = {.width = 660, .height = 900}, .image = "plate"}});
  // Translucent squares in a row that the car crosses, and one on top.
  std::vector<UI::UISprite*> squares;
  for (int i = 0; i < 6; ++i) {
    const float x = -300.f + 100.f * static_cast<float>(i) + 0.3f;
    squares.push_back(&Add<UI::UISprite>(*panel, "Square" + std::to_string(i), {x, 100.5f, 0},
                      UI::UISpriteDef{.widget = {.width = 110, .height = 110, .depth = 1, .pivot = UIPivot::BottomLeft,
                                                 .color = {0.2f * static_cast<float>(i), 0.8f, 0.4f, 0.55f}}}));
  }
  UI::UISprite& square5 = *squares[5];
  auto& car = Add<UI::UISprite>(*panel, "Car", {-330, 90, 0},
                                UI::UISpriteDef{.widget = {.width = 220, .height = 110, .depth = 2,
                                                           .pivot = UIPivot::BottomLeft}, .image = "car"});
  auto& cover = Add<UI::UISprite>(*panel, "Cover", {60, 120, 0},
                                  UI::UISpriteDef{.widget = {.width = 90, .height = 200, .depth = 3,
                                                             .color = {1, 1, 1, 0.4f}}});
  auto& turning = Add<UI::UISprite>(*panel, "Turning", {-150, -250, 0},
                                    UI::UISpriteDef{.widget = {.width = 120, .height = 120, .depth = 4,
                                                               .color = {0.9f, 0.7f, 0.1f, 0.8f}}}, 10.f);
  // A clipped list whose content scrolls and whose label changes.
  SceneObject& listObject = panel->AddChild({.name = "List"});
  auto& list = listObject.AddComponent<UI::UIPanel>(UI::UIPanelDef{.depth = 1});
  list.SetClipping(UI::UIClipping::Clip);
  list.SetBaseClipRegion({150, -300}, {260, 200});
  SceneObject& content = listObject.AddChild({.name = "Content"});
  Add<UI::UISprite>(content, "Row", {150, -300, 0},
                    UI::UISpriteDef{.widget = {.width = 240, .height = 400, .color = {0.1f, 0.2f, 0.9f, 0.7f}}});
  auto& label = Add<UI::UILabel>(content, "Count", {150, -300, 0},
                                 UI::UILabelDef{.widget = {.width = 240, .height = 60, .depth = 1, .color = {1, 1, 1, 1}},
                                                .text = "MOVES 0", .fontSize = 44});
  Add<UI::UILabel>(*panel, "Title", {0, 500, 0},
                   UI::UILabelDef{.widget = {.width = 600, .height = 80, .depth = 5, .color = {1, 0.9f, 0.3f, 1}},
                                  .text = "Gridlock", .fontSize = 72, .fontStyle = UI::UIFontStyle::Bold});

  for (int frame = 0; frame < 160; ++frame) {
    // The car slides along the row for a while, rests, then slides back.
    if (frame < 60) car.Object().SetLocalPosition({-330.f + 7.3f * static_cast<float>(frame), 90.f, 0.f});
    if (frame >= 90 && frame < 120) car.Object().SetLocalPosition({108.f - 9.1f * static_cast<float>(frame - 90), 90.f, 0.f});
    // Fades and tints alone, with nothing moving over them.
    if (frame >= 125 && frame < 140) cover.SetAlpha(0.4f + 0.03f * static_cast<float>(frame - 125));
    if (frame >= 140) square5.SetColor({0.5f, 0.1f * static_cast<float>(frame - 140), 0.4f, 0.55f});
    if (frame >= 70 && frame < 100) turning.Object().SetLocalRotation(10.f + 3.f * static_cast<float>(frame - 70));
    if (frame >= 40 && frame < 80) content.SetLocalPosition({0.f, 2.5f * static_cast<float>(frame - 40), 0.f});
    if (frame % 25 == 0) label.SetText("MOVES " + std::to_string(frame / 25));
    if (frame == 45) twins->Layered().Drawer().TexturesLost(false);
    if (frame == 105) twins->Layered().Drawer().TexturesLost(true);
    scene->RunFrame(1.0 / 60.0);
    ASSERT_TRUE(twins->Same(*scene)) << "frame " << frame;
    if (frame == 45 || frame == 105) {
      EXPECT_NE(twins->Layered().Drawer().Stats().mode, Mode::Reuse) << "a lost layer is not used, frame " << frame;
    }
  }
  // The layer was built and used, over a moving car too, not only on
  // still frames.
  EXPECT_GE(twins->Count(Mode::Rebuild), 4);
  EXPECT_GE(twins->Count(Mode::Reuse), 80);
  EXPECT_GE(twins->ReusedWithLive(), 40);
}

// The game itself: a tour of every screen and popup (a car dragged from
// the editor's tray, the list scrolled), then a car dragged up and down
// and the map solved, each frame compared.
class LayerGame : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto assets = std::filesystem::path(GRIDLOCK_SOURCE_DIR) / "assets";
    Engine::SetAssetsDirOverride(assets);
    Engine::SetDataDirOverride(dataDir.Path());
    Engine::SetPrefsStore(std::make_unique<Engine::MemoryPrefsStore>());
    Engine::Random::Seed(7);
    resources.emplace(assets / "art");
    twins.emplace(&*resources, "background");
    scene.emplace(Engine::SceneDef{.backend = &twins->Layered(), .screenWidth = kWidth, .screenHeight = kHeight});
    UI::UIResources::Install(*scene, &*resources);
    App::BuildGameScene(*scene);
    runner.emplace(*scene);
  }
  void TearDown() override {
    runner.reset();
    scene.reset();
    Engine::SetPrefsStore(nullptr);
    Engine::SetAssetsDirOverride({});
    Engine::SetDataDirOverride({});
  }

  // Plays the script, comparing every frame; the first difference stops it.
  void Play(const std::string& script) {
    bool same = true;
    App::ScriptRunner player({.scene = &*scene,
                              .runFrame =
                                  [&] {
                                    if (!same) return;
                                    runner->RunFrames(1);
                                    const auto result = twins->Same(*scene);
                                    if (!result) {
                                      same = false;
                                      ADD_FAILURE() << result.message() << " at frame " << twins->Frames();
                                    }
                                  }});
    EXPECT_EQ(player.RunText(script), App::ScriptRunner::kOk) << player.Error();
  }

  TestSupport::TempDir dataDir{"layer_game_data"};
  std::optional<Platform::SdlResources> resources;
  std::optional<TwinTargets> twins;
  std::optional<Engine::Scene> scene;
  std::optional<Engine::HeadlessRunner> runner;
};

TEST_F(LayerGame, EveryScreenAndADragDrawTheSameBytesFrameByFrame) {
  ASSERT_TRUE(twins->Layered().Ok());
  Play("wait 0.8\n"
       // The title's popups.
       "tap optionBtn\nwait 0.4\ntap OptionPopupDialog/okBtn\nwait 0.4\n"
       "tap moreGamesBtn\nwait 0.4\nkey back\nwait 0.4\n"
       "key back\nwait 0.3\nkey back\nwait 0.3\n"
       "tap playCodeBtn\nwait 0.4\nkey back\nwait 0.4\n"
       // My puzzles and the editor.
       "tap myPuzzlesBtn\nwait 1.0\ntap newPuzzleBtn\nwait 1.0\ndrag trayCarV 0 -420 0.6\nwait 0.4\n"
       "tap editorBackBtn\nwait 0.4\ntap CommonPopupDialog/Buttons/okBtn\nwait 1.0\nkey back\nwait 1.0\n"
       // The daily map, and back.
       "tap dailyBtn\nwait 1.0\ntap btnGoToMainMenu\nwait 1.0\n"
       // A pack's list, its second map: a car in the way (the first holds
       // the main car alone).
       "tap easyBtn\nwait 1.0\ndrag 360,900 0 -300 0.5\nwait 0.5\ndrag 360,600 0 300 0.5\nwait 0.8\n"
       "tap map2\nwait 1.0\n");
  const int beforeDrag = twins->Count(Mode::Reuse);
  // The yellow car up and down, held, then let go where it started: a
  // drag's frames reuse a layer, with the car drawn over it.
  Play("press block1\nframes 2\nrelease\n"
       "drag block1 0 -180 0.8\nwait 0.3\ndrag block1 0 180 0.8\nwait 0.5\n");
  EXPECT_GE(twins->Count(Mode::Reuse) - beforeDrag, 60) << "a drag reuses the layer";
  EXPECT_GE(twins->ReusedWithLive(), 60);
  // The car to the exit's column and out: the win and the result popup.
  Play("drag block1 0 220 0.5\nwait 0.5\ndrag block0 400 0 0.6\nwait 2.0\n");
  EXPECT_GE(twins->Count(Mode::Rebuild), 5);
}

}  // namespace
