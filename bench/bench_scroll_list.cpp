// Cost of a frame of continuous scrolling over the sample list's 3,000
// entries, and how many heap allocations such a frame makes: by finger
// (the whole frame, touches through the UI camera), coasting on momentum
// (no touch: the scroll view and the list), and the list's own step alone
// (recycling, refills and the scroll bar for one panel move).
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/scene.h"
#include "ui/ui_panel.h"
#include "ui/ui_scroll_view.h"
#include "widgets/example_scroll_view.h"

namespace {
std::atomic<long long> g_allocations{0};
}  // namespace

// Every heap allocation of the process passes here, so a benchmark can
// count those made inside its timed loop. The replacement pair is malloc
// and free underneath, which the compiler cannot see matches.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

constexpr double kStep = 1.0 / 60.0;

struct SampleScreen {
  Engine::Scene scene;
  Widgets::ExampleScrollView& list;
  UI::UIScrollView& view;

  SampleScreen()
      : list(Widgets::BuildExampleListScene(scene)), view(*list.Object().GetComponent<UI::UIScrollView>()) {
    scene.RunFrame(kStep);
    scene.RunFrame(kStep);
  }
  // +1 scrolls towards the end; turns round near either end so the
  // scrolling never stops at a spring.
  int Heading(int heading) const {
    const float pos = list.getScrollPos();
    if (heading > 0 && pos > static_cast<float>(list.ScrollBottomPos()) - 3000.f) return -1;
    if (heading < 0 && pos < 3000.f) return 1;
    return heading;
  }
};

void Report(benchmark::State& state, long long allocations) {
  state.counters["allocs/frame"] =
      benchmark::Counter(static_cast<double>(allocations) / static_cast<double>(state.iterations()));
}

// A finger dragging the list 45 units a frame, lifted and put down again
// every 16 frames (a press, 15 moves), as a player pages through a list.
void BM_ScrollListFrameByFinger(benchmark::State& state) {
  SampleScreen s;
  int heading = 1;
  int frame = 0;
  float y = 0.f;
  long long allocations = 0;
  for (auto _ : state) {
    const int phase = frame++ % 16;
    const long long before = g_allocations.load(std::memory_order_relaxed);
    if (phase == 0) {
      heading = s.Heading(heading);
      y = 640.f - 40.f - 340.f * static_cast<float>(heading);
      s.scene.Input().Inject(Engine::InputEvent::TouchDown(0, {360.f, y}));
    } else if (phase == 15) {
      s.scene.Input().Inject(Engine::InputEvent::TouchUp(0, {360.f, y}));
    } else {
      y += 45.f * static_cast<float>(heading);
      s.scene.Input().Inject(Engine::InputEvent::TouchMove(0, {360.f, y}));
    }
    s.scene.RunFrame(kStep);
    allocations += g_allocations.load(std::memory_order_relaxed) - before;
  }
  Report(state, allocations);
  state.counters["scrollPos"] = s.list.getScrollPos();
}
BENCHMARK(BM_ScrollListFrameByFinger);

// Released content coasting at 3,000 units a second, kept up each frame.
void BM_ScrollListFrameCoasting(benchmark::State& state) {
  SampleScreen s;
  int heading = 1;
  long long allocations = 0;
  for (auto _ : state) {
    heading = s.Heading(heading);
    s.view.SetCurrentMomentum({0.f, 3000.f * static_cast<float>(heading), 0.f});
    const long long before = g_allocations.load(std::memory_order_relaxed);
    s.scene.RunFrame(kStep);
    allocations += g_allocations.load(std::memory_order_relaxed) - before;
  }
  Report(state, allocations);
}
BENCHMARK(BM_ScrollListFrameCoasting);

// The list's own step for one panel move of 50 units: recycling, the
// refills of the baskets that come into view, and the scroll bar.
void BM_ScrollListOwnStep(benchmark::State& state) {
  SampleScreen s;
  int heading = 1;
  long long allocations = 0;
  for (auto _ : state) {
    heading = s.Heading(heading);
    const long long before = g_allocations.load(std::memory_order_relaxed);
    s.view.MoveRelative({0.f, 50.f * static_cast<float>(heading), 0.f});
    allocations += g_allocations.load(std::memory_order_relaxed) - before;
  }
  Report(state, allocations);
}
BENCHMARK(BM_ScrollListOwnStep);

// A relayout of the whole pool, which a data change costs once a frame.
void BM_ScrollListRelayout(benchmark::State& state) {
  SampleScreen s;
  for (auto _ : state) {
    s.list.refreshItems();
    s.scene.RunFrame(kStep);
  }
}
BENCHMARK(BM_ScrollListRelayout);

}  // namespace
