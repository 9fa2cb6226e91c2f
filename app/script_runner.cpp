// Reading and running play scripts.
#include "app/script_runner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "app/scene_dump.h"
#include "engine/front_ends.h"
#include "engine/log/log.h"
#include "engine/scene.h"

namespace App {

namespace {

using Kind = ScriptCommand::Kind;

std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    std::size_t j = i;
    while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

bool Number(std::string_view text, double& value) {
  text = Trim(text);
  if (text.empty()) return false;
  if (text.front() == '+') text.remove_prefix(1);
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size() && std::isfinite(value);
}

bool WholeNumber(std::string_view text, int& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

ScriptTarget ParseTarget(std::string_view text) {
  ScriptTarget target;
  const auto comma = text.find(',');
  double x = 0.0, y = 0.0;
  if (comma != std::string_view::npos && Number(text.substr(0, comma), x) && Number(text.substr(comma + 1), y)) {
    target.isPoint = true;
    target.point = {static_cast<float>(x), static_cast<float>(y)};
  } else {
    target.path = std::string(text);
  }
  return target;
}

std::string Describe(const ScriptTarget& target) {
  if (target.isPoint) {
    std::ostringstream s;
    s << target.point.x << ',' << target.point.y;
    return s.str();
  }
  return "\"" + target.path + "\"";
}

const char* CommandName(Kind kind) {
  switch (kind) {
    case Kind::Tap: return "tap";
    case Kind::Press: return "press";
    case Kind::Release: return "release";
    case Kind::Drag: return "drag";
    case Kind::KeyBack: return "key";
    case Kind::Wait: return "wait";
    case Kind::Frames: return "frames";
    case Kind::Screenshot: return "screenshot";
    case Kind::Dump: return "dump";
    case Kind::Quit: return "quit";
  }
  return "?";
}

}  // namespace

bool ParseScript(std::string_view text, std::string_view name, std::vector<ScriptCommand>& out, std::string& error) {
  out.clear();
  int lineNo = 0;
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++lineNo;
    if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
    line = Trim(line);
    if (line.empty()) {
      if (end == text.size()) break;
      continue;
    }
    const auto space = line.find_first_of(" \t");
    const std::string_view word = line.substr(0, space);
    const std::string_view rest = space == std::string_view::npos ? std::string_view{} : Trim(line.substr(space));
    auto bad = [&](const std::string& why) {
      error = std::string(name) + ":" + std::to_string(lineNo) + ": " + why + " (\"" + std::string(line) + "\")";
      out.clear();
      return false;
    };
    ScriptCommand command;
    command.line = lineNo;
    if (word == "tap" || word == "press" || word == "release") {
      command.kind = word == "tap" ? Kind::Tap : word == "press" ? Kind::Press : Kind::Release;
      if (rest.empty()) return bad(std::string(word) + " wants a TARGET: a path, a tail of one, or x,y");
      command.target = ParseTarget(rest);
    } else if (word == "drag") {
      command.kind = Kind::Drag;
      const auto words = Words(rest);
      double dx = 0.0, dy = 0.0, seconds = 0.0;
      if (words.size() < 4 || !Number(words[words.size() - 3], dx) || !Number(words[words.size() - 2], dy) ||
          !Number(words[words.size() - 1], seconds)) {
        return bad("drag wants TARGET DX DY SECONDS");
      }
      if (seconds < 0.0) return bad("drag wants SECONDS of 0 or more");
      // The target is everything before the three numbers, spaces and all.
      const std::string_view dxWord = words[words.size() - 3];
      command.target = ParseTarget(Trim(rest.substr(0, static_cast<std::size_t>(dxWord.data() - rest.data()))));
      command.delta = {static_cast<float>(dx), static_cast<float>(dy)};
      command.seconds = seconds;
    } else if (word == "key") {
      command.kind = Kind::KeyBack;
      if (rest != "back") return bad("key knows only \"back\"");
    } else if (word == "wait") {
      command.kind = Kind::Wait;
      if (!Number(rest, command.seconds) || command.seconds < 0.0) return bad("wait wants SECONDS of 0 or more");
    } else if (word == "frames") {
      command.kind = Kind::Frames;
      if (!WholeNumber(rest, command.frames) || command.frames < 0) return bad("frames wants a whole N of 0 or more");
    } else if (word == "screenshot" || word == "dump") {
      command.kind = word == "screenshot" ? Kind::Screenshot : Kind::Dump;
      if (rest.empty()) return bad(std::string(word) + " wants a FILE");
      command.file = std::string(rest);
    } else if (word == "quit") {
      command.kind = Kind::Quit;
      if (!rest.empty()) return bad("quit takes nothing after it");
    } else {
      return bad("unknown command \"" + std::string(word) +
                 "\"; known: tap, press, release, drag, key back, wait, frames, screenshot, dump, quit");
    }
    out.push_back(std::move(command));
    if (end == text.size()) break;
  }
  return true;
}

ScriptRunner::ScriptRunner(ScriptHost host) : host_(std::move(host)) {}

int ScriptRunner::RunFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error_ = "script: cannot read " + file.string();
    return kBadScript;
  }
  std::stringstream text;
  text << in.rdbuf();
  return RunText(text.str(), file.string());
}

int ScriptRunner::RunText(std::string_view text, std::string_view name) {
  name_ = std::string(name);
  std::vector<ScriptCommand> commands;
  if (!ParseScript(text, name, commands, error_)) return kBadScript;
  return Run(commands);
}

int ScriptRunner::Run(const std::vector<ScriptCommand>& commands) {
  error_.clear();
  if (!host_.scene || !host_.runFrame) {
    error_ = "script: nothing to run it on";
    return kFailed;
  }
  for (const ScriptCommand& command : commands) {
    if (host_.scene->LoopEnded()) {
      Engine::Log::Info(name_ + ":" + std::to_string(command.line) +
                        ": the game has ended; the rest of the script does not run");
      return kOk;
    }
    if (const int code = Execute(command); code != kOk) return code;
  }
  return kOk;
}

int ScriptRunner::Fail(int code, const ScriptCommand& command, const std::string& why) {
  error_ = name_ + ":" + std::to_string(command.line) + ": " + CommandName(command.kind) + ": " + why;
  return code;
}

void ScriptRunner::Frame() {
  host_.runFrame();
  ++framesRun_;
  secondsRun_ += host_.scene->Clock().UnscaledDeltaTime();
}

void ScriptRunner::Inject(Engine::InputEvent::Kind kind, Engine::Vector2 design) {
  const Engine::Vector2 pixel = DesignToPixel(*host_.scene, design);
  host_.scene->Input().Inject({.kind = kind, .id = host_.touchId, .position = pixel});
}

bool ScriptRunner::Resolve(const ScriptCommand& command, Engine::Vector2& design) {
  const ScriptTarget& target = command.target;
  if (target.isPoint) {
    design = target.point;
    return true;
  }
  const auto found = FindByPathTail(*host_.scene, target.path);
  if (found.empty()) {
    Fail(kBadScript, command, Describe(target) + " names no object");
    return false;
  }
  if (found.size() > 1) {
    std::string all;
    for (std::size_t i = 0; i < found.size() && i < 4; ++i) all += (i ? ", " : "") + ObjectPath(*found[i]);
    if (found.size() > 4) all += ", ...";
    Fail(kBadScript, command,
         Describe(target) + " names " + std::to_string(found.size()) + " objects (" + all + "); give more of the path");
    return false;
  }
  const Engine::SceneObject& object = *found.front();
  if (!object.ActiveInHierarchy()) {
    Fail(kBadScript, command, Describe(target) + " (" + ObjectPath(object) + ") is not active, so it cannot be touched");
    return false;
  }
  design = TouchPoint(*host_.scene, object);
  if (!InDesignArea(*host_.scene, design)) {
    Engine::Log::Warning(name_ + ":" + std::to_string(command.line) + ": " + ObjectPath(object) +
                         " lies outside the design area; the touch may hit nothing");
  }
  return true;
}

int ScriptRunner::Drag(const ScriptCommand& command, Engine::Vector2 from) {
  using EventKind = Engine::InputEvent::Kind;
  Inject(EventKind::TouchDown, from);
  Frame();
  // Each move is placed where the finger is at the time of the frame that
  // will see it: that frame's step is taken to be the last one (exact with
  // fixed steps, close on the real clock).
  double elapsed = 0.0;
  while (true) {
    if (host_.scene->LoopEnded()) return kOk;
    double step = host_.scene->Clock().UnscaledDeltaTime();
    if (step <= 0.0) step = 1.0 / 60.0;
    double fraction = command.seconds <= 0.0 ? 1.0 : (elapsed + step) / command.seconds;
    if (fraction > 1.0 - 1e-6) fraction = 1.0;
    Inject(EventKind::TouchMove, from + command.delta * static_cast<float>(fraction));
    const double before = secondsRun_;
    Frame();
    elapsed += secondsRun_ - before;
    if (fraction >= 1.0) break;
  }
  Inject(EventKind::TouchUp, from + command.delta);
  Frame();
  return kOk;
}

int ScriptRunner::Execute(const ScriptCommand& command) {
  using EventKind = Engine::InputEvent::Kind;
  Engine::Scene& scene = *host_.scene;
  Engine::Vector2 at{};
  switch (command.kind) {
    case Kind::Tap:
    case Kind::Press:
    case Kind::Drag:
      if (touchDown_) return Fail(kBadScript, command, "the touch is still down from a press; release it first");
      if (!Resolve(command, at)) return kBadScript;
      if (command.kind == Kind::Drag) return Drag(command, at);
      Inject(EventKind::TouchDown, at);
      Frame();
      if (command.kind == Kind::Press) {
        touchDown_ = true;
        held_ = at;
        return kOk;
      }
      Inject(EventKind::TouchUp, at);
      Frame();
      return kOk;
    case Kind::Release:
      if (!touchDown_) return Fail(kBadScript, command, "no touch is down; press first");
      if (!Resolve(command, at)) return kBadScript;
      if (at.x != held_.x || at.y != held_.y) {
        // A mouse moves to where it lets go.
        Inject(EventKind::TouchMove, at);
        Frame();
      }
      Inject(EventKind::TouchUp, at);
      Frame();
      touchDown_ = false;
      return kOk;
    case Kind::KeyBack:
      scene.Input().Inject(Engine::InputEvent::KeyDown(Engine::Key::Escape));
      Frame();
      return kOk;
    case Kind::Wait: {
      const double until = secondsRun_ + command.seconds - 1e-6;
      while (secondsRun_ < until && !scene.LoopEnded()) Frame();
      return kOk;
    }
    case Kind::Frames:
      for (int i = 0; i < command.frames && !scene.LoopEnded(); ++i) Frame();
      return kOk;
    case Kind::Screenshot:
      if (!host_.screenshot) return Fail(kFailed, command, "this backend draws nothing to take a screenshot of");
      // Before the first frame nothing has been drawn yet.
      if (framesRun_ == 0) Frame();
      if (!host_.screenshot(command.file)) return Fail(kFailed, command, "cannot write " + command.file);
      return kOk;
    case Kind::Dump: {
      std::ofstream out(command.file, std::ios::binary | std::ios::trunc);
      out << DumpScene(scene, host_.game).dump(1) << '\n';
      if (!out) return Fail(kFailed, command, "cannot write " + command.file);
      return kOk;
    }
    case Kind::Quit:
      Engine::Application::Quit();
      // The quit calls run at the end of a frame; a few frames is plenty.
      for (int i = 0; i < 10 && !scene.LoopEnded(); ++i) Frame();
      return kOk;
  }
  return kOk;
}

}  // namespace App
