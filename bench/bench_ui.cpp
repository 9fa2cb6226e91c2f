// Cost of the toolkit's per-frame work on a full screen of 500 widgets: hit
// testing a touch, building the draw list, a frame with a held touch, and
// the browser's drawing commands for the screen.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/scene.h"
#include "platform/web/web_draw.h"
#include "ui/box_collider.h"
#include "ui/ui_button.h"
#include "ui/ui_camera.h"
#include "ui/ui_draw_list.h"
#include "ui/ui_label.h"
#include "ui/ui_panel.h"
#include "ui/ui_root.h"
#include "ui/ui_sprite.h"

namespace {

constexpr int kWidgets = 500;

// Five panels (one clipped) of 100 widgets each: a grid of buttons, each a
// sprite with a collider, with every fourth one a label instead.
struct Screen {
  Engine::Scene scene;
  UI::UICamera* camera = nullptr;

  Screen() {
    auto& root = scene.CreateObject({.name = "UIRoot"});
    root.AddComponent<UI::UIRoot>();
    camera = &root.AddChild({.name = "Camera"}).AddComponent<UI::UICamera>();
    for (int p = 0; p < 5; ++p) {
      auto& panelObject = root.AddChild({.name = "Panel" + std::to_string(p)});
      auto& panel = panelObject.AddComponent<UI::UIPanel>(UI::UIPanelDef{.depth = p});
      if (p == 2) {
        panel.SetClipping(UI::UIClipping::Clip);
        panel.SetBaseClipRegion({0, 0}, {600, 800});
      }
      for (int i = 0; i < kWidgets / 5; ++i) {
        const float x = static_cast<float>(i % 10) * 70.f - 315.f;
        const float y = static_cast<float>(i / 10) * 120.f - 540.f;
        auto& o = panelObject.AddChild({.name = "W", .position = {x, y, 0}});
        if (i % 4 == 3) {
          o.AddComponent<UI::UILabel>(UI::UILabelDef{.widget = {.width = 60, .height = 40, .depth = i}, .text = "Label"});
        } else {
          o.AddComponent<UI::UISprite>(UI::UISpriteDef{.widget = {.width = 60, .height = 100, .depth = i}, .image = "car"});
        }
        o.AddComponent<UI::BoxCollider>().FitToWidget();
        o.AddComponent<UI::UIButton>();
      }
    }
    scene.RunFrame(1.0 / 60.0);
  }
};

void BM_HitTest(benchmark::State& state) {
  Screen screen;
  std::size_t hits = 0;
  for (auto _ : state) {
    auto result = screen.camera->RaycastAll({360.f + 35.f, 640.f + 60.f});
    hits += result.size();
    benchmark::DoNotOptimize(result.data());
  }
  state.counters["hits/test"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_HitTest);

void BM_BuildDrawList(benchmark::State& state) {
  Screen screen;
  UI::UIDrawList list;
  for (auto _ : state) {
    list.Build(screen.scene);
    benchmark::DoNotOptimize(list.Items().data());
  }
  state.counters["items"] = static_cast<double>(list.Items().size());
}
BENCHMARK(BM_BuildDrawList);

// The browser's work before the canvas draws: the list built and turned
// into the command buffer (at a phone's 1170 x 2532 pixels).
void BM_WebDrawCommands(benchmark::State& state) {
  Screen screen;
  UI::FixedMetricsResources metrics;
  metrics.SetImageSize("background", {720.f, 1280.f});
  Platform::WebDraw draw({.resources = &metrics, .backdropImage = "background"});
  std::size_t floats = 0;
  for (auto _ : state) {
    draw.Prepare(screen.scene, 1170, 2532);
    const auto& commands = draw.Encode();
    floats = commands.size();
    benchmark::DoNotOptimize(commands.data());
  }
  state.counters["floats"] = static_cast<double>(floats);
}
BENCHMARK(BM_WebDrawCommands);

// A whole frame in which a finger is held and moved: the camera's hit test
// and dispatch plus everything else the loop does.
void BM_FrameWithHeldTouch(benchmark::State& state) {
  Screen screen;
  screen.scene.Input().Inject(Engine::InputEvent::TouchDown(0, {395.f, 700.f}));
  screen.scene.RunFrame(1.0 / 60.0);
  float dx = 1.f;
  for (auto _ : state) {
    dx = -dx;
    screen.scene.Input().Inject(Engine::InputEvent::TouchMove(0, {395.f + dx, 700.f}));
    screen.scene.RunFrame(1.0 / 60.0);
  }
}
BENCHMARK(BM_FrameWithHeldTouch);

}  // namespace
