// Test helper: the whole game scene, headless, on an in-memory store and the
// shipped assets (or a folder of one's own), driven by touches through the
// UI camera and by the back key.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "app/game_flow.h"
#include "app/game_scene.h"
#include "app/screen_layouts.h"
#include "board/block_item.h"
#include "board/board_controller.h"
#include "board/board_view_builder.h"
#include "engine/headless_runner.h"
#include "engine/headless_backend.h"
#include "engine/input.h"
#include "engine/paths/data_dir.h"
#include "tests/support/temp_dir.h"
#include "engine/prefs/memory_prefs_store.h"
#include "engine/prefs/prefs_store.h"
#include "engine/random.h"
#include "engine/resources/text_resource.h"
#include "engine/scene.h"
#include "game/common_popup_dialog.h"
#include "game/option_popup_dialog.h"
#include "screens/game_main_view.h"
#include "audio/sound_manager.h"
#include "screens/level_select_view.h"
#include "ui/ui_toggle.h"
#include "ui/ui_sprite.h"
#include "screens/title_view.h"
#include "game/game_manager.h"
#include "ui/box_collider.h"
#include "ui/ui_label.h"

namespace GameTest {

using Engine::SceneObject;
using Engine::Vector2;

class GameFixture : public ::testing::Test {
 protected:
  // Builds the scene and runs the start-up frames.
  void Start(const std::filesystem::path& assets = std::filesystem::path(GRIDLOCK_SOURCE_DIR) / "assets") {
    Engine::SetAssetsDirOverride(assets);
    // Analytics and anything else that writes files stay in the test's folder.
    Engine::SetDataDirOverride(dataDir.Path());
    auto store = std::make_unique<Engine::MemoryPrefsStore>();
    prefs = store.get();
    Engine::SetPrefsStore(std::move(store));
    Engine::Random::Seed(7);
    scene = std::make_unique<Engine::Scene>();
    runner = std::make_unique<Engine::HeadlessRunner>(*scene);
    flow = &App::BuildGameScene(*scene);
    manager = flow->gameManager_.Get();
    Frames(3);
  }
  void TearDown() override {
    runner.reset();
    scene.reset();
    Engine::SetPrefsStore(nullptr);
    Engine::SetAssetsDirOverride({});
    Engine::SetDataDirOverride({});
  }

  void Frames(int n = 1) { runner->RunFrames(n); }
  void Seconds(double s) { runner->RunSeconds(s); }

  // The one active object of this name (or path tail "A/B").
  SceneObject* Find(const std::string& tail) {
    std::vector<SceneObject*> found;
    for (SceneObject* top : scene->RootObjects()) Collect(*top, "", tail, found);
    EXPECT_EQ(found.size(), 1u) << tail;
    return found.size() == 1 ? found.front() : nullptr;
  }
  // Whether an active object of this name (or path tail) exists.
  bool Exists(const std::string& tail) {
    std::vector<SceneObject*> found;
    for (SceneObject* top : scene->RootObjects()) Collect(*top, "", tail, found);
    return !found.empty();
  }
  std::string LabelText(const std::string& tail) {
    SceneObject* o = Find(tail);
    const UI::UILabel* label = o ? o->GetComponent<UI::UILabel>() : nullptr;
    return label ? label->Text() : "<none>";
  }

  static Vector2 Pixel(Vector2 design) { return {design.x + 360.f, design.y + 640.f}; }
  static Vector2 Centre(const SceneObject& o) {
    const UI::BoxCollider* c = o.GetComponent<UI::BoxCollider>();
    const UI::UIRect r = c ? c->WorldRect() : UI::UIRect{o.Position().x, o.Position().y, 0.f, 0.f};
    return {r.x + r.width * 0.5f, r.y + r.height * 0.5f};
  }
  void Tap(Vector2 at) {
    scene->Input().Inject(Engine::InputEvent::TouchDown(0, Pixel(at)));
    Frames();
    scene->Input().Inject(Engine::InputEvent::TouchUp(0, Pixel(at)));
    Frames();
  }
  void Tap(const std::string& tail) {
    SceneObject* o = Find(tail);
    ASSERT_NE(o, nullptr);
    Tap(Centre(*o));
  }
  // Presses a point, moves by `delta` design units in `steps` frames and
  // releases there.
  void Drag(Vector2 from, Vector2 delta, int steps = 6) {
    scene->Input().Inject(Engine::InputEvent::TouchDown(0, Pixel(from)));
    Frames();
    for (int i = 1; i <= steps; ++i) {
      const float f = static_cast<float>(i) / static_cast<float>(steps);
      scene->Input().Inject(Engine::InputEvent::TouchMove(0, Pixel({from.x + delta.x * f, from.y + delta.y * f})));
      Frames();
    }
    scene->Input().Inject(Engine::InputEvent::TouchUp(0, Pixel({from.x + delta.x, from.y + delta.y})));
    Frames();
  }
  // Drags block `id` by `cells` along its axis, from the middle of its
  // first cell, in cells as the game screen draws them.
  void DragBlock(int id, float cells) {
    BlockItem* item = Item(id);
    ASSERT_NE(item, nullptr);
    const Data::Block& b = *item->blockData_;
    const Engine::Vector3 corner = item->Object().Position();
    const float cell = static_cast<float>(BoardView::kCellSize) * App::kGameBoardScale;
    const Vector2 from{corner.x + cell * 0.5f, corner.y + cell * 0.5f};
    const float d = cells * cell;
    Drag(from, b.type_ == Data::Block::Type::Vertical ? Vector2{0.f, d} : Vector2{d, 0.f});
    Seconds(0.2);
  }
  void BackKey() {
    scene->Input().Inject(Engine::InputEvent::KeyDown(Engine::Key::Escape));
    Frames();
  }
  BlockItem* Item(int id) {
    BoardController* board = BoardController::gs_inst.Get();
    if (!board) return nullptr;
    auto it = board->dicBlockItemList_.find(id);
    return it == board->dicBlockItemList_.end() ? nullptr : it->second.Get();
  }
  GameMainView& Main() { return *flow->gameMainScene_.Get(); }
  // The play of the map on the board: counter, move list, working copy.
  MapPlay& Play() { return BoardController::gs_inst->play_; }
  CommonPopupDialog& Common() { return *manager->commonPopupDialog_.Get(); }
  // Title -> level -> the list -> map `index` (shown in the list's first
  // rows), waiting out the slides.
  void OpenMap(const std::string& levelButton, int index) {
    Tap(levelButton);
    Seconds(0.8);
    Tap("map" + std::to_string(index + 1));
    Seconds(0.8);
  }

  const std::vector<std::string>& OpenedURLs() { return scene->Headless()->OpenedURLs(); }

  TestSupport::TempDir dataDir{"game_fixture_data"};
  Engine::MemoryPrefsStore* prefs = nullptr;
  std::unique_ptr<Engine::Scene> scene;
  std::unique_ptr<Engine::HeadlessRunner> runner;
  App::GameFlow* flow = nullptr;
  GameManager* manager = nullptr;

 private:
  static void Collect(SceneObject& o, const std::string& prefix, const std::string& tail,
                      std::vector<SceneObject*>& out) {
    if (!o.ActiveInHierarchy()) return;
    const std::string path = prefix.empty() ? o.Name() : prefix + "/" + o.Name();
    if (path == tail || (path.size() > tail.size() && path.compare(path.size() - tail.size(), tail.size(), tail) == 0 &&
                         path[path.size() - tail.size() - 1] == '/')) {
      out.push_back(&o);
    }
    for (SceneObject* child : o.Children()) Collect(*child, path, tail, out);
  }
};

}  // namespace GameTest
