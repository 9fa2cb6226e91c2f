// What drawing a frame costs while a block is dragged: the game scene at
// 540 x 960 drawn by SDL's software renderer, every item each frame
// ("whole") and with the unchanged items kept in a layer ("layered").
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <unistd.h>

#include "app/game_scene.h"
#include "app/scene_dump.h"
#include "app/script_runner.h"
#include "engine/headless_runner.h"
#include "engine/input.h"
#include "engine/log/log.h"
#include "engine/paths/data_dir.h"
#include "engine/prefs/memory_prefs_store.h"
#include "engine/prefs/prefs_store.h"
#include "engine/random.h"
#include "engine/resources/text_resource.h"
#include "engine/scene.h"
#include "platform/sdl/sdl_draw.h"
#include "platform/sdl/sdl_offscreen.h"
#include "platform/sdl/sdl_resources.h"
#include "ui/ui_resources.h"

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

// The game on easy map 1 with the yellow car (block1, two cells upright
// in the fifth column, free two cells up and two down) held by the mouse.
// The scene runs without a backend of its own, so only the timed call
// draws.
class DragScene {
 public:
  explicit DragScene(bool layer)
      : dataDir_(std::filesystem::temp_directory_path() / ("gridlock_bench_draw_" + std::to_string(getpid()))),
        resources_(std::filesystem::path(GRIDLOCK_SOURCE_DIR) / "assets" / "art"),
        offscreen_({.width = kWidth, .height = kHeight, .resources = &resources_, .backdropImage = "background",
                    .layer = layer}) {
    Engine::Log::SetStderrLevel(Engine::LogLevel::Off);
    std::filesystem::create_directories(dataDir_);
    Engine::SetAssetsDirOverride(std::filesystem::path(GRIDLOCK_SOURCE_DIR) / "assets");
    Engine::SetDataDirOverride(dataDir_);
    Engine::SetPrefsStore(std::make_unique<Engine::MemoryPrefsStore>());
    Engine::Random::Seed(7);
    scene_ = std::make_unique<Engine::Scene>(Engine::SceneDef{.screenWidth = kWidth, .screenHeight = kHeight});
    UI::UIResources::Install(*scene_, &resources_);
    App::BuildGameScene(*scene_);
    runner_ = std::make_unique<Engine::HeadlessRunner>(*scene_);
    App::ScriptRunner script({.scene = scene_.get(), .runFrame = [this] { runner_->RunFrames(1); }});
    ok_ = script.RunText("wait 0.8\ntap easyBtn\nwait 1.0\ntap map1\nwait 1.0\npress block1\nframes 2\n") ==
          App::ScriptRunner::kOk;
    // Where the press went down: the car's middle.
    grip_ = {525.f, 650.f};
  }
  ~DragScene() {
    runner_.reset();
    scene_.reset();
    Engine::SetPrefsStore(nullptr);
    Engine::SetAssetsDirOverride({});
    Engine::SetDataDirOverride({});
    std::error_code ignored;
    std::filesystem::remove_all(dataDir_, ignored);
  }

  bool Ok() const { return ok_ && offscreen_.Ok(); }

  // Moves the held car to the frame's place on a slow swing up and down
  // (a cell and a half each way, 1.5 s a swing) and runs the frame.
  void Step(long frame) {
    const float offset = 165.f * std::sin(static_cast<float>(frame) * 0.07f);
    const Engine::Vector2 at = App::DesignToPixel(*scene_, {grip_.x, grip_.y + offset});
    scene_->Input().Inject(Engine::InputEvent::TouchMove(Engine::kLeftMouse, at));
    runner_->RunFrames(1);
  }
  void Draw() { offscreen_.Draw(*scene_); }
  std::size_t Items() { return offscreen_.Drawer().LastList().Items().size(); }
  const Platform::SdlDrawStats& Stats() { return offscreen_.Drawer().Stats(); }

 private:
  std::filesystem::path dataDir_;
  Platform::SdlResources resources_;
  Platform::SdlOffscreen offscreen_;
  std::unique_ptr<Engine::Scene> scene_;
  std::unique_ptr<Engine::HeadlessRunner> runner_;
  Engine::Vector2 grip_{};
  bool ok_ = false;
};

// One iteration: a frame of the drag (untimed), then its drawing: the
// draw list built and drawn, as a window does on every frame that moved.
void BM_DragFrameDrawing(benchmark::State& state) {
  const bool layer = state.range(0) != 0;
  DragScene game(layer);
  if (!game.Ok()) {
    state.SkipWithError("the game scene did not reach a held car");
    return;
  }
  long frame = 0;
  // The first frames of a drag build the layer; the figure is the drag's.
  for (; frame < 10; ++frame) {
    game.Step(frame);
    game.Draw();
  }
  const long reusesBefore = game.Stats().reuses;
  double live = 0.0, layered = 0.0, items = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    game.Step(frame++);
    state.ResumeTiming();
    game.Draw();
    live += static_cast<double>(game.Stats().live);
    layered += static_cast<double>(game.Stats().layered);
    items += static_cast<double>(game.Items());
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["items"] = items / n;
  state.counters["live_items"] = live / n;
  state.counters["layered_items"] = layered / n;
  state.counters["reused_frames"] = static_cast<double>(game.Stats().reuses - reusesBefore) / n;
  state.SetLabel(layer ? "layered" : "whole");
}

// Side by side, alternating, so both see the same machine; each over the
// same 10 s of a drag (600 frames), so both draw the same frames.
BENCHMARK(BM_DragFrameDrawing)
    ->ArgName("layer")
    ->Arg(0)
    ->Arg(1)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(600)
    ->Unit(benchmark::kMillisecond);

}  // namespace
