// Frame cost of the engine loop: an empty scene, and 1,000 objects each with
// a component and a running routine.
#include <benchmark/benchmark.h>

#include "engine/routine.h"
#include "engine/scene.h"

namespace {

class Spinner : public Engine::Component {
 public:
  int frames = 0;
  float angle = 0.f;
  Engine::Routine Spin() {
    for (;;) {
      ++frames;
      co_await Engine::NextFrame();
    }
  }

 protected:
  void Start() override { StartRoutine(Spin()); }
  void Update() override {
    angle += 1.f;
    Object().SetLocalRotation(angle);
  }
};

void BM_EmptyFrame(benchmark::State& state) {
  Engine::Scene scene;
  for (auto _ : state) scene.RunFrame(1.0 / 60.0);
}
BENCHMARK(BM_EmptyFrame);

void BM_FrameOfObjectsWithComponentAndRoutine(benchmark::State& state) {
  Engine::Scene scene;
  const auto count = static_cast<int>(state.range(0));
  Engine::SceneObject& root = scene.CreateObject({.name = "root"});
  for (int i = 0; i < count; ++i) {
    root.AddChild({.name = std::to_string(i)}).AddComponent<Spinner>();
  }
  scene.RunFrame(1.0 / 60.0);  // the starts, and the routines begin
  if (scene.RoutineCount() != static_cast<std::size_t>(count)) state.SkipWithError("routines did not start");
  for (auto _ : state) scene.RunFrame(1.0 / 60.0);
  state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_FrameOfObjectsWithComponentAndRoutine)->Arg(1000)->Unit(benchmark::kMicrosecond);

}  // namespace
