// Scripted play: a text of commands, one per line, that taps, drags, types,
// pastes, waits, takes screenshots, dumps the scene and checks the
// clipboard, driving the game through the same input a person's mouse and
// keyboard would make.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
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
  enum class Kind {
    Tap, Press, Release, Drag, KeyBack, Wait, Frames, Screenshot, Dump, Quit, Key,
    Clipboard, Type, Paste, ExpectClipboard
  };
  Kind kind = Kind::Quit;
  int line = 0;
  ScriptTarget target{};
  Engine::Vector2 delta{};  // drag, design units, y down
  double seconds = 0.0;     // drag, wait
  int frames = 0;
  std::string file{};  // screenshot, dump
  // clipboard, type, expect clipboard: the rest of the line, trimmed
  std::string text{};
  Engine::Key key = Engine::Key::Escape;  // key
  // tap, press, release, drag: "finger=N" is touch N (0, 1, ...); without
  // one, the host's touch (the left mouse button).
  std::optional<int> finger{};
  // release: without a target, where the finger was pressed.
  bool hasTarget = true;
};

// The names `key` takes ("tab", "shift+tab", "ctrl+z", ...) and the keys
// they press; "back" is the back key.
bool ScriptKeyByName(std::string_view name, Engine::Key& key);

// Reads the whole text; on the first malformed line returns false with
// `error` saying which line and why ("NAME:LINE: ...").
bool ParseScript(std::string_view text, std::string_view name, std::vector<ScriptCommand>& out, std::string& error);
// The same check without keeping the commands.
bool CheckScript(std::string_view text, std::string_view name, std::string& error);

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
  static constexpr int kUnmet = 3;       // an expect line did not hold
  // The largest script file taken in: hand-written and generated scripts
  // are a few KB; a mistaken path to some huge file is refused unread.
  static constexpr std::size_t kMaxScriptBytes = 8 * 1024 * 1024;

  explicit ScriptRunner(ScriptHost host);

  // Runs the commands in order, calling the host's runFrame whenever a
  // frame must pass. When the game ends on its own (a quit confirmed in the
  // game) the rest is skipped and the run counts as done.
  int Run(const std::vector<ScriptCommand>& commands);
  // Parses and runs; nothing runs when a line is malformed.
  int RunText(std::string_view text, std::string_view name = "script");
  // Only a regular file of at most kMaxScriptBytes: a folder, a FIFO or a
  // device is refused unopened (kBadScript, one line in Error()).
  int RunFile(const std::filesystem::path& file);

  // Stepping, for a host that owns the loop (one callback a frame that must
  // return): Begin, then Step once before the first frame and once after
  // every frame the host ran, until Step says false. The host's runFrame is
  // not used and may be null. Run is this same loop with runFrame between
  // the steps, so both ways inject the same events at the same frames.
  //
  // Parses and takes the commands; kOk, or kBadScript with Error() set and
  // nothing to run. A script not yet done is dropped, and a frame it asked
  // for goes uncounted.
  int Begin(std::string_view text, std::string_view name = "script");
  // The same for commands already parsed (the runner keeps its own copy);
  // kFailed when the host has no scene.
  int Begin(std::vector<ScriptCommand> commands);
  // Counts the frame the host just ran (none on the first call), then runs
  // the script on until it needs another frame: true, run exactly one frame
  // and call again. False once the script is done, and on every call after;
  // Result() then holds the exit code and Error() the line.
  bool Step();
  // Between a Begin that took a script and the Step that finished it.
  bool Running() const { return running_; }
  // The exit code of the last script, once it is no longer running.
  int Result() const { return result_; }

  // The one line that says why the run failed; empty after a good run.
  const std::string& Error() const { return error_; }
  // Frames run so far, and the unscaled seconds they covered.
  int FramesRun() const { return framesRun_; }
  double SecondsRun() const { return secondsRun_; }

 private:
  // What Continue returns while the command waits for the next frame.
  static constexpr int kNextFrame = -1;

  // Carries the current command on from where its last frame left it: kOk
  // once it is done, kNextFrame when it needs a frame, else the failure.
  int Continue(const ScriptCommand& command);
  // One for each kind of command (tap, press and drag share the first).
  int ContinueTouch(const ScriptCommand& command);
  int ContinueDrag(const ScriptCommand& command);
  int ContinueRelease(const ScriptCommand& command);
  int ContinueKey(Engine::Key key);
  int ContinueType(const ScriptCommand& command);
  int ContinuePaste();
  int ContinueExpectClipboard(const ScriptCommand& command);
  int ContinueWait(const ScriptCommand& command);
  int ContinueFrames(const ScriptCommand& command);
  int ContinueScreenshot(const ScriptCommand& command);
  int ContinueDump(const ScriptCommand& command);
  int ContinueQuit();
  // The command resumes at `phase` after the next frame.
  int Await(int phase);
  bool Finish(int code);
  // Drives a begun script with the host's runFrame.
  int Drive();
  int BeginText(std::string text, std::string_view name);
  // Clears what a last script left and checks the host.
  int Start();
  // Makes current_ the command to carry on; false when none is left.
  bool NextCommand();
  int Fail(int code, const ScriptCommand& command, const std::string& why);
  // False (with the error set) when the target names no object, several,
  // or one that is not active.
  bool Resolve(const ScriptCommand& command, Engine::Vector2& design);
  void Inject(Engine::InputEvent::Kind kind, Engine::Vector2 design, int touchId);
  int TouchOf(const ScriptCommand& command) const { return command.finger.value_or(host_.touchId); }

  ScriptHost host_;
  std::string name_ = "script";
  std::string error_;
  // The touches pressed and not yet released, by touch id, and where.
  std::map<int, Engine::Vector2> held_{};
  int framesRun_ = 0;
  double secondsRun_ = 0.0;

  // The script being stepped, given as commands or as checked text read a
  // command at a time, and where in it the runner is.
  std::vector<ScriptCommand> commands_;
  std::size_t next_ = 0;
  std::string text_;
  std::size_t textAt_ = 0;
  int textLine_ = 0;
  bool fromText_ = false;
  ScriptCommand current_{};
  bool haveCurrent_ = false;
  bool running_ = false;
  bool framePending_ = false;
  int result_ = kOk;
  // Where the current command is: 0 before it starts, then a point after
  // one of its frames; and what it carries from frame to frame.
  int phase_ = 0;
  Engine::Vector2 at_{};
  double elapsed_ = 0.0;   // drag: seconds since the press frame
  double fraction_ = 0.0;  // drag: of the distance, at the last move
  double before_ = 0.0;    // drag: seconds run before the last move's frame
  double until_ = 0.0;     // wait: seconds run at which it is over
  int count_ = 0;          // frames, quit: frames run so far
};

}  // namespace App
