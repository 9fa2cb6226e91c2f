// Tests of the browser's input mapping: pointer sequences in, engine touches
// out with small finger ids, the mouse's buttons as -1/-2/-3 from the
// `buttons` bits, y flipped at the canvas height, wheels and cancelling.
#include "platform/web/web_input.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using Engine::InputEvent;
using Kind = Engine::InputEvent::Kind;
using Phase = Platform::WebPointer::Phase;
using Platform::WebPointer;

// One event as a line: kind, id and, for all but cancels, the position.
std::string Describe(const InputEvent& e) {
  std::ostringstream s;
  switch (e.kind) {
    case Kind::TouchDown: s << "down " << e.id; break;
    case Kind::TouchMove: s << "move " << e.id; break;
    case Kind::TouchUp: s << "up " << e.id; break;
    case Kind::TouchCancel: return "cancel " + std::to_string(e.id);
    case Kind::Scroll: s << "scroll (" << e.scroll.x << ' ' << e.scroll.y << ')'; break;
    default: s << "other"; break;
  }
  s << " @" << e.position.x << ',' << e.position.y;
  return s.str();
}

std::vector<std::string> Describe(const std::vector<InputEvent>& events) {
  std::vector<std::string> out;
  for (const InputEvent& e : events) out.push_back(Describe(e));
  return out;
}

WebPointer Finger(Phase phase, int pointerId, float x, float y) {
  return {.phase = phase, .pointerId = pointerId, .mouse = false, .x = x, .y = y};
}
WebPointer Mouse(Phase phase, int buttons, float x, float y) {
  return {.phase = phase, .pointerId = 1, .mouse = true, .buttons = buttons, .x = x, .y = y};
}

struct Step {
  WebPointer pointer;
  std::vector<std::string> events;  // what this one pointer event gives
};

struct Sequence {
  const char* name;
  int canvasHeight;
  std::vector<Step> steps;
};

// Touch and pen pointers look alike here (not the mouse); the browser's
// pointer ids are large and arbitrary.
const std::vector<Sequence> kSequences = {
    {"two fingers get 0 and 1; the first lifted frees 0 for the next", 1000,
     {{Finger(Phase::Down, 7, 10, 100), {"down 0 @10,900"}},
      {Finger(Phase::Down, 91, 20.5f, 200), {"down 1 @20.5,800"}},
      {Finger(Phase::Move, 7, 30, 300), {"move 0 @30,700"}},
      {Finger(Phase::Up, 7, 30, 300), {"up 0 @30,700"}},
      {Finger(Phase::Down, 12345, 40, 400), {"down 0 @40,600"}},
      {Finger(Phase::Move, 91, 50, 500), {"move 1 @50,500"}},
      {Finger(Phase::Up, 91, 50, 500), {"up 1 @50,500"}},
      {Finger(Phase::Down, 3, 0, 0), {"down 1 @0,1000"}}}},
    {"a pen beside a finger is one more finger; a repeated down only moves", 500,
     {{Finger(Phase::Down, 2, 5, 5), {"down 0 @5,495"}},
      {Finger(Phase::Down, 40, 6, 50), {"down 1 @6,450"}},
      {Finger(Phase::Down, 40, 7, 60), {"move 1 @7,440"}},
      {Finger(Phase::Up, 40, 7, 60), {"up 1 @7,440"}}}},
    {"a second button during a drag comes as a move with more bits", 1000,
     {{Mouse(Phase::Down, 1, 100, 100), {"down -1 @100,900"}},
      {Mouse(Phase::Move, 1, 110, 100), {"move -1 @110,900"}},
      {Mouse(Phase::Move, 3, 120, 100), {"move -1 @120,900", "down -2 @120,900"}},
      {Mouse(Phase::Move, 3, 130, 0), {"move -1 @130,1000", "move -2 @130,1000"}},
      // Releasing one of two buttons: the other goes on.
      {Mouse(Phase::Move, 2, 140, 0), {"up -1 @140,1000", "move -2 @140,1000"}},
      {Mouse(Phase::Move, 2, 150, 10), {"move -2 @150,990"}},
      {Mouse(Phase::Move, 6, 150, 10), {"move -2 @150,990", "down -3 @150,990"}},
      {Mouse(Phase::Up, 4, 160, 10), {"up -2 @160,990"}},
      {Mouse(Phase::Up, 0, 170, 10), {"up -3 @170,990"}},
      // Hovering with nothing held is no touch.
      {Mouse(Phase::Move, 0, 180, 10), {}}}},
    {"cancel ends a finger and the held buttons; their later events are dropped", 800,
     {{Finger(Phase::Down, 5, 1, 1), {"down 0 @1,799"}},
      {Mouse(Phase::Down, 5, 2, 2), {"down -1 @2,798", "down -3 @2,798"}},
      {Finger(Phase::Cancel, 5, 1, 1), {"cancel 0"}},
      {Finger(Phase::Up, 5, 1, 1), {}},
      {Mouse(Phase::Cancel, 5, 2, 2), {"cancel -1", "cancel -3"}},
      {Mouse(Phase::Up, 0, 2, 2), {}},
      {Finger(Phase::Down, 6, 3, 3), {"down 0 @3,797"}}}},
    {"moves, lifts and cancels of a pointer never pressed are dropped", 1000,
     {{Finger(Phase::Move, 8, 1, 1), {}},
      {Finger(Phase::Up, 8, 1, 1), {}},
      {Finger(Phase::Cancel, 8, 1, 1), {}},
      {Mouse(Phase::Move, 0, 1, 1), {}},
      {Mouse(Phase::Up, 0, 1, 1), {}},
      {Mouse(Phase::Cancel, 0, 1, 1), {}}}},
};

TEST(WebInputTest, PointerSequencesGiveTheirEngineEvents) {
  for (const Sequence& seq : kSequences) {
    SCOPED_TRACE(seq.name);
    Platform::WebInput input;
    input.SetCanvasHeight(seq.canvasHeight);
    for (std::size_t i = 0; i < seq.steps.size(); ++i) {
      SCOPED_TRACE("step " + std::to_string(i));
      std::vector<InputEvent> out;
      input.Pointer(seq.steps[i].pointer, out);
      EXPECT_EQ(Describe(out), seq.steps[i].events);
    }
  }
}

TEST(WebInputTest, FingersAreCountedAndKnownByTheirPointerIds) {
  Platform::WebInput input;
  input.SetCanvasHeight(100);
  std::vector<InputEvent> out;
  input.Pointer(Finger(Phase::Down, 70, 0, 0), out);
  input.Pointer(Finger(Phase::Down, 71, 0, 0), out);
  input.Pointer(Mouse(Phase::Down, 1, 0, 0), out);  // the mouse is no finger
  EXPECT_EQ(input.FingersDown(), 2);
  EXPECT_EQ(input.TouchIdOf(70), 0);
  EXPECT_EQ(input.TouchIdOf(71), 1);
  input.Pointer(Finger(Phase::Up, 70, 0, 0), out);
  EXPECT_EQ(input.FingersDown(), 1);
  EXPECT_EQ(input.TouchIdOf(70), -1000);
  EXPECT_EQ(input.TouchIdOf(1), -1000);
}

TEST(WebInputTest, WheelScrollsUpForTheBrowsersNegativeDeltaAtTheFlippedPoint) {
  Platform::WebInput input;
  input.SetCanvasHeight(600);
  std::vector<InputEvent> out;
  input.Wheel(100, 50, 0, -2, out);    // away from the reader: the engine's up
  input.Wheel(10, 600, 1.5f, 3, out);  // towards the reader, and to the right
  EXPECT_THAT(Describe(out), ::testing::ElementsAre("scroll (0 2) @100,550", "scroll (1.5 -3) @10,0"));
  // A canvas not yet measured flips at one pixel, never at zero or below.
  input.SetCanvasHeight(0);
  out.clear();
  input.Wheel(4, 0, 0, 1, out);
  EXPECT_THAT(Describe(out), ::testing::ElementsAre("scroll (0 -1) @4,1"));
}

TEST(WebInputTest, CancelAllEndsEverythingHeldExactlyOnce) {
  Platform::WebInput input;
  input.SetCanvasHeight(1000);
  std::vector<InputEvent> out;
  input.Pointer(Finger(Phase::Down, 30, 1, 1), out);
  input.Pointer(Finger(Phase::Down, 31, 2, 2), out);
  input.Pointer(Finger(Phase::Down, 32, 3, 3), out);
  input.Pointer(Finger(Phase::Up, 31, 2, 2), out);
  input.Pointer(Mouse(Phase::Down, 1, 4, 4), out);
  input.Pointer(Mouse(Phase::Move, 3, 4, 4), out);
  out.clear();

  input.CancelAll(out);
  EXPECT_THAT(Describe(out), ::testing::UnorderedElementsAre("cancel -1", "cancel -2", "cancel 0", "cancel 2"));
  EXPECT_EQ(input.FingersDown(), 0);
  out.clear();
  input.CancelAll(out);
  EXPECT_TRUE(out.empty());

  // What the browser says next about the cancelled pointers starts anew:
  // a finger's moves and lifts are dropped, buttons still held go down again.
  input.Pointer(Finger(Phase::Move, 30, 5, 5), out);
  input.Pointer(Finger(Phase::Up, 32, 5, 5), out);
  EXPECT_TRUE(out.empty());
  input.Pointer(Finger(Phase::Down, 33, 6, 6), out);
  input.Pointer(Mouse(Phase::Move, 1, 7, 7), out);
  EXPECT_THAT(Describe(out), ::testing::ElementsAre("down 0 @6,994", "down -1 @7,993"));
}

}  // namespace
