// Scripted play: a text of commands, one per line, that taps, drags, waits,
// takes screenshots and dumps the scene, driving the game through the same
// input a person's mouse would make.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/input.h"
#include "engine/vector.h"

namespace Engine {
class Scene;
}

namespace App {

class GameStateProvider;

// An object named by its path (or a tail of it), or a point in design
// units (origin top-left of the design area, y down).
struct ScriptTarget {
  bool isPoint = false;
  Engine::Vector2 point{};
  std::string path{};
};

struct ScriptCommand {
  enum class Kind { Tap, Press, Release, Drag, KeyBack, Wait, Frames, Screenshot, Dump, Quit };
  Kind kind = Kind::Quit;
  int line = 0;
  ScriptTarget target{};
  Engine::Vector2 delta{};  // drag, design units, y down
  double seconds = 0.0;     // drag, wait
  int frames = 0;
  std::string file{};  // screenshot, dump
};

// Reads the whole text; on the first malformed line returns false with
// `error` saying which line and why ("NAME:LINE: ...").
bool ParseScript(std::string_view text, std::string_view name, std::vector<ScriptCommand>& out, std::string& error);

// What the runner drives.
struct ScriptHost {
  Engine::Scene* scene = nullptr;
  // Runs one frame on the backend's clock (fixed steps headless, the real
  // clock in a window).
  std::function<void()> runFrame{};
  // Writes what the screen shows as PNG; false when it could not. Null: the
  // backend draws nothing, so `screenshot` fails.
  std::function<bool(const std::string&)> screenshot{};
  // Null: dumps write "game": null.
  const GameStateProvider* game = nullptr;
  // The touch the script's finger is: the left mouse button, as the window
  // reports it.
  int touchId = Engine::kLeftMouse;
};

class ScriptRunner {
 public:
  // Exit codes of a run.
  static constexpr int kOk = 0;
  static constexpr int kFailed = 1;      // a screenshot or dump could not be written
  static constexpr int kBadScript = 2;   // unreadable, malformed, or a target that names no object or several

  explicit ScriptRunner(ScriptHost host);

  // Runs the commands in order. When the game ends on its own (a quit
  // confirmed in the game) the rest is skipped and the run counts as done.
  int Run(const std::vector<ScriptCommand>& commands);
  // Parses and runs; nothing runs when a line is malformed.
  int RunText(std::string_view text, std::string_view name = "script");
  int RunFile(const std::filesystem::path& file);

  // The one line that says why the run failed; empty after a good run.
  const std::string& Error() const { return error_; }
  // Frames run so far, and the unscaled seconds they covered.
  int FramesRun() const { return framesRun_; }
  double SecondsRun() const { return secondsRun_; }

 private:
  int Execute(const ScriptCommand& command);
  int Fail(int code, const ScriptCommand& command, const std::string& why);
  // False (with the error set) when the target names no object, several,
  // or one that is not active.
  bool Resolve(const ScriptCommand& command, Engine::Vector2& design);
  void Frame();
  void Inject(Engine::InputEvent::Kind kind, Engine::Vector2 design);
  int Drag(const ScriptCommand& command, Engine::Vector2 from);

  ScriptHost host_;
  std::string name_ = "script";
  std::string error_;
  bool touchDown_ = false;
  Engine::Vector2 held_{};
  int framesRun_ = 0;
  double secondsRun_ = 0.0;
};

}  // namespace App
