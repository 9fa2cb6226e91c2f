// Reading and running play scripts.
#include "app/script_runner.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>
#include <sstream>

#include "app/scene_dump.h"
#include "data/text_file.h"
#include "engine/front_ends.h"
#include "engine/log/log.h"
#include "engine/backend.h"
#include "engine/numbers/number_text.h"
#include "engine/scene.h"
#include "ui/ui_focus.h"

namespace App {

namespace {

using Kind = ScriptCommand::Kind;

// Cuts spaces, tabs and carriage returns off both ends; text of nothing else gives an empty view.
// Dropping '\r' lets lines that end in CRLF parse the same, since NextLine cuts at '\n' alone. The
// result points into the caller's buffer.
std::string_view Trim(std::string_view s) {
  const auto first = s.find_first_not_of(" \t\r");
  if (first == std::string_view::npos) return {};
  const auto last = s.find_last_not_of(" \t\r");
  return s.substr(first, last - first + 1);
}

// Splits on runs of spaces and tabs, so no word is empty. The words are views into `s`; ParseLine
// relies on that when it turns a word's data pointer back into an offset.
std::vector<std::string_view> Words(std::string_view s) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < s.size()) {
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t')) ++i;
    std::size_t j = i;
    while (j < s.size() && s[j] != ' ' && s[j] != '\t') ++j;
    // Trailing blanks leave j equal to i, and nothing is added.
    if (j > i) out.push_back(s.substr(i, j - i));
    i = j;
  }
  return out;
}

// Trims first, so both halves of "10, 20" read as numbers. One leading '+' is dropped before the
// parse: "+5" is read as "5". Empty text is refused.
bool Number(std::string_view text, double& value) {
  text = Trim(text);
  if (text.empty()) return false;
  if (text.front() == '+') text.remove_prefix(1);
  return Engine::ParseFiniteNumber(text, value);
}

// The number must fill the whole text: "3x", " 3" and "" fail, and so does a value too large for
// an int. A minus sign is accepted, so callers check the range themselves.
bool WholeNumber(std::string_view text, int& value) {
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  return ec == std::errc() && end == text.data() + text.size();
}

// Splits at the first comma and takes a point if both sides are numbers; whatever else is given
// becomes a path. "360,640" is a point, while "a,b" and "1,2,3" are paths, the last because "2,3"
// is not a number. It cannot fail: a wrong path shows up later, in Resolve.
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

// The target as error messages show it: a point as x,y, a path in quotes.
std::string Describe(const ScriptTarget& target) {
  if (target.isPoint) {
    std::ostringstream s;
    s << target.point.x << ',' << target.point.y;
    return s.str();
  }
  return "\"" + target.path + "\"";
}

// The word a script uses for the kind, for the messages Fail builds. KeyBack and Key share "key"
// because both are written that way.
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
    case Kind::Key: return "key";
    case Kind::Clipboard: return "clipboard";
    case Kind::Type: return "type";
    case Kind::Paste: return "paste";
    case Kind::ExpectClipboard: return "expect clipboard";
  }
  return "?";
}

// A key's name in a script and the key it presses.
struct NamedKey {
  std::string_view name;
  Engine::Key key;
};
// Both the lookup and the list of names in the error message read this table, so a key added here
// is known to both.
constexpr NamedKey kScriptKeys[] = {
    {"back", Engine::Key::Escape},  {"tab", Engine::Key::Tab},     {"shift+tab", Engine::Key::BackTab},
    {"left", Engine::Key::Left},    {"right", Engine::Key::Right}, {"up", Engine::Key::Up},
    {"down", Engine::Key::Down},    {"return", Engine::Key::Return}, {"space", Engine::Key::Space},
    {"backspace", Engine::Key::Backspace}, {"ctrl+z", Engine::Key::Undo}, {"r", Engine::Key::R},
    {"h", Engine::Key::H},
};

// The clipboard's text, or where the platform cannot read it at once (the
// page), the text last known to be there.
std::string ClipboardNow(Engine::Backend& backend) {
  // value_or falls back when the platform gives no text at all; an empty clipboard that was read
  // counts as an answer and stays empty.
  return backend.ClipboardText().value_or(backend.KnownClipboardText());
}

// Joins the names with ", " for the message about an unknown key.
std::string ScriptKeyNames() {
  std::string all;
  for (const NamedKey& k : kScriptKeys) all += (all.empty() ? "" : ", ") + std::string(k.name);
  return all;
}

}  // namespace

// Names match exactly, case included. `key` is left as it was when the name is unknown.
bool ScriptKeyByName(std::string_view name, Engine::Key& key) {
  for (const NamedKey& k : kScriptKeys) {
    if (k.name == name) {
      key = k.key;
      return true;
    }
  }
  return false;
}

namespace {

// The next line of `text` from `at`, without its '\n'; false past the end.
bool NextLine(std::string_view text, std::size_t& at, std::string_view& line) {
  if (at >= text.size()) return false;
  // Without another '\n', find gives npos, and min turns that into the end of the text, so a last
  // line needs no newline.
  const std::size_t end = std::min(text.find('\n', at), text.size());
  line = text.substr(at, end - at);
  // Steps over the '\n'. For "a\nb" `at` goes 0, 2, 4; the 4 lies past the size of 3, which is why
  // the test above is >= and not ==. A newline at the very end adds no extra line.
  at = end + 1;
  return true;
}

// What one line came to. NextCommand also returns Blank for the end of the text, since it skips
// the blank lines themselves.
enum class LineKind { Blank, Command, Bad };

// Parses one line into `command`. The first word picks the kind and the rest of the line is its
// argument. A Bad line sets `error` and may leave `command` half filled; a Blank one touches
// neither.
LineKind ParseLine(std::string_view line, int lineNo, std::string_view name, ScriptCommand& command,
                   std::string& error) {
  // A '#' starts a comment anywhere in the line, so text for type or clipboard cannot contain one.
  if (const auto hash = line.find('#'); hash != std::string_view::npos) line = line.substr(0, hash);
  line = Trim(line);
  if (line.empty()) return LineKind::Blank;
  const auto space = line.find_first_of(" \t");
  const std::string_view word = line.substr(0, space);
  // A line of one word has no separator; the check keeps substr from being called with npos as its
  // start, which would throw.
  const std::string_view rest = space == std::string_view::npos ? std::string_view{} : Trim(line.substr(space));
  // Builds "NAME:LINE: why" with the line quoted as parsed, without its comment and outer blanks.
  auto bad = [&](const std::string& why) {
    error = std::string(name) + ":" + std::to_string(lineNo) + ": " + why + " (\"" + std::string(line) + "\")";
    return LineKind::Bad;
  };
  // Starts from the defaults, so nothing carries over from the line before when the caller reuses
  // one command, even one it has moved from.
  command = ScriptCommand{};
  command.line = lineNo;
  std::string_view args = rest;
  if (word == "tap" || word == "press" || word == "release" || word == "drag") {
    // "finger=N" last: touch N instead of the mouse.
    const auto cut = args.rfind("finger=");
    // Counts as the option only at the start of a word: "myfinger=2" stays part of a path.
    if (cut != std::string_view::npos && (cut == 0 || args[cut - 1] == ' ' || args[cut - 1] == '\t')) {
      int finger = 0;
      // 7 is the length of "finger=". All that follows must be the number, so in "tap finger=1
      // Button" the text "1 Button" is refused: the option has to come last.
      if (!WholeNumber(args.substr(cut + 7), finger) || finger < 0 || finger > 9) {
        return bad("finger= wants a touch number from 0 to 9");
      }
      command.finger = finger;
      // What is left is the target alone, as if the option had not been written.
      args = Trim(args.substr(0, cut));
    }
  }
  if (word == "tap" || word == "press" || word == "release") {
    command.kind = word == "tap" ? Kind::Tap : word == "press" ? Kind::Press : Kind::Release;
    // Only release may go without a target; ContinueRelease then lets go where the touch was
    // pressed.
    if (args.empty() && word == "release") {
      command.hasTarget = false;
    } else {
      if (args.empty()) return bad(std::string(word) + " wants a TARGET: a path, a tail of one, or x,y");
      command.target = ParseTarget(args);
    }
  } else if (word == "drag") {
    command.kind = Kind::Drag;
    const auto words = Words(args);
    double dx = 0.0, dy = 0.0, seconds = 0.0;
    // Reads the numbers from the end, because a path may hold spaces. Four words is the least: one
    // for the target and three numbers.
    if (words.size() < 4 || !Number(words[words.size() - 3], dx) || !Number(words[words.size() - 2], dy) ||
        !Number(words[words.size() - 1], seconds)) {
      return bad("drag wants TARGET DX DY SECONDS");
    }
    if (seconds < 0.0) return bad("drag wants SECONDS of 0 or more");
    // The target is everything before the three numbers, spaces and all.
    const std::string_view dxWord = words[words.size() - 3];
    // Both views lie in the same buffer, so the pointer difference is where DX starts. In "My Pile
    // 10 -5 0.5" DX is at offset 8, and the eight characters before it trim to "My Pile". Joining
    // the words again would lose runs of spaces inside a path.
    command.target = ParseTarget(Trim(args.substr(0, static_cast<std::size_t>(dxWord.data() - args.data()))));
    command.delta = {static_cast<float>(dx), static_cast<float>(dy)};
    command.seconds = seconds;
  } else if (word == "key") {
    command.kind = Kind::KeyBack;
    // "back" keeps its own kind and is not looked up here, though the table has it too; both ways
    // press Escape.
    if (rest != "back") {
      command.kind = Kind::Key;
      if (!ScriptKeyByName(rest, command.key)) return bad("key wants one of " + ScriptKeyNames());
    }
  } else if (word == "wait") {
    command.kind = Kind::Wait;
    // Zero is allowed and lets no frame pass.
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
  } else if (word == "clipboard") {
    // Nothing after it empties the clipboard.
    command.kind = Kind::Clipboard;
    command.text = std::string(rest);
  } else if (word == "type") {
    command.kind = Kind::Type;
    if (rest.empty()) return bad("type wants the TEXT to type");
    command.text = std::string(rest);
  } else if (word == "paste") {
    command.kind = Kind::Paste;
    if (!rest.empty()) return bad("paste takes nothing after it (set the clipboard with clipboard TEXT)");
  } else if (word == "expect") {
    const auto words = Words(rest);
    if (words.empty() || words.front() != "clipboard") return bad("expect wants clipboard TEXT");
    command.kind = Kind::ExpectClipboard;
    // 9 is the length of "clipboard". The word is a view into `rest`, so the difference is its
    // offset, and "clipboard  hi" leaves "hi". With nothing after it the text is empty, and the
    // line then expects an empty clipboard.
    command.text = std::string(Trim(rest.substr(static_cast<std::size_t>(words.front().data() - rest.data()) + 9)));
  } else {
    return bad("unknown command \"" + std::string(word) +
               "\"; known: tap, press, release, drag, key NAME, type, paste, clipboard, wait, frames, screenshot, "
               "dump, expect clipboard, quit");
  }
  return LineKind::Command;
}

// The next command of `text` from `at` (line `lineNo` the last one read).
LineKind NextCommand(std::string_view text, std::string_view name, std::size_t& at, int& lineNo,
                     ScriptCommand& command, std::string& error) {
  std::string_view line;
  while (NextLine(text, at, line)) {
    // Counts before parsing, so the first line is 1 and blank or comment lines count too, which
    // keeps messages in step with the file.
    const LineKind kind = ParseLine(line, ++lineNo, name, command, error);
    if (kind != LineKind::Blank) return kind;
  }
  return LineKind::Blank;
}

}  // namespace

// Keeps all commands or none: a bad line empties `out` again, so a caller cannot run the first
// half of a broken script.
bool ParseScript(std::string_view text, std::string_view name, std::vector<ScriptCommand>& out, std::string& error) {
  out.clear();
  std::size_t at = 0;
  int lineNo = 0;
  ScriptCommand command;
  for (LineKind kind; (kind = NextCommand(text, name, at, lineNo, command, error)) != LineKind::Blank;) {
    if (kind == LineKind::Bad) {
      out.clear();
      return false;
    }
    out.push_back(std::move(command));
  }
  return true;
}

// Walks the text as ParseScript does but reuses one command, so checking a long script does not
// store it.
bool CheckScript(std::string_view text, std::string_view name, std::string& error) {
  std::size_t at = 0;
  int lineNo = 0;
  ScriptCommand command;
  for (LineKind kind; (kind = NextCommand(text, name, at, lineNo, command, error)) != LineKind::Blank;) {
    if (kind == LineKind::Bad) return false;
  }
  return true;
}

ScriptRunner::ScriptRunner(ScriptHost host) : host_(std::move(host)) {}

// Every read fault gives kBadScript with its own message, and the script does not begin. The text
// is moved on to BeginText, so a large file is not copied again.
int ScriptRunner::RunFile(const std::filesystem::path& file) {
  std::string text;
  const std::string name = file.string();
  switch (GameData::ReadTextFile(file, kMaxScriptBytes, text)) {
    case GameData::TextFileFault::None:
      break;
    case GameData::TextFileFault::Unreadable:
      error_ = "script: cannot read " + name;
      return kBadScript;
    case GameData::TextFileFault::NotRegular:
      error_ = "script: cannot read " + name + ": not a regular file";
      return kBadScript;
    case GameData::TextFileFault::TooLarge:
      error_ = "script: " + name + " is larger than " + std::to_string(kMaxScriptBytes / (1024 * 1024)) + " MiB";
      return kBadScript;
  }
  if (const int code = BeginText(std::move(text), name); code != kOk) return code;
  return Drive();
}

int ScriptRunner::RunText(std::string_view text, std::string_view name) {
  if (const int code = Begin(text, name); code != kOk) return code;
  return Drive();
}

int ScriptRunner::Run(const std::vector<ScriptCommand>& commands) {
  if (const int code = Begin(commands); code != kOk) return code;
  return Drive();
}

// The loop behind the three Run calls. It needs runFrame, which a host that steps by itself may
// leave out; without it the script just begun is dropped.
int ScriptRunner::Drive() {
  if (!host_.runFrame) {
    error_ = "script: nothing to run it on";
    Finish(kFailed);
    return kFailed;
  }
  while (Step()) host_.runFrame();
  return result_;
}

int ScriptRunner::Begin(std::string_view text, std::string_view name) {
  return BeginText(std::string(text), name);
}

// The text is checked whole before anything runs, then kept and read one
// command at a time: a long script costs its own text and no more.
int ScriptRunner::BeginText(std::string text, std::string_view name) {
  name_ = std::string(name);
  // A malformed script also ends one still running. Finish leaves error_ alone, so the message
  // CheckScript wrote survives.
  if (!CheckScript(text, name, error_)) {
    Finish(kBadScript);
    return kBadScript;
  }
  if (const int code = Start(); code != kOk) return code;
  // Must come after Start, whose Finish empties text_ and resets fromText_.
  text_ = std::move(text);
  fromText_ = true;
  return kOk;
}

int ScriptRunner::Begin(std::vector<ScriptCommand> commands) {
  if (const int code = Start(); code != kOk) return code;
  commands_ = std::move(commands);
  return kOk;
}

// Finish runs first to drop a script still in progress and to reset the position and phase. held_
// and the frame and second counts are kept, so a touch pressed in one script can be released in
// the next.
int ScriptRunner::Start() {
  Finish(kOk);
  error_.clear();
  if (!host_.scene) {
    error_ = "script: nothing to run it on";
    Finish(kFailed);
    return kFailed;
  }
  running_ = true;
  result_ = kOk;
  return kOk;
}

// Returns at once while a command is under way, so a command that waits over several frames is not
// replaced by the next one.
bool ScriptRunner::NextCommand() {
  if (haveCurrent_) return true;
  if (fromText_) {
    std::string unused;
    // The text passed CheckScript before it was stored, so no error is expected and the message is
    // dropped. App:: is needed because this method's own name hides the free function.
    haveCurrent_ = App::NextCommand(text_, name_, textAt_, textLine_, current_, unused) == LineKind::Command;
  } else if (next_ < commands_.size()) {
    current_ = commands_[next_++];
    haveCurrent_ = true;
  }
  return haveCurrent_;
}

bool ScriptRunner::Step() {
  if (!running_) return false;
  // Set only when the last Step asked for a frame. The first Step after a Begin therefore counts
  // none.
  if (framePending_) {
    framePending_ = false;
    ++framesRun_;
    secondsRun_ += host_.scene->Clock().UnscaledDeltaTime();
  }
  // Commands that need no frame run one after another within a single Step: "clipboard hi" and a
  // "paste" after it both act before the next frame.
  while (NextCommand()) {
    const ScriptCommand& command = current_;
    // Checked between commands only. One already under way is carried on and decides for itself
    // what an ended game means.
    if (phase_ == 0 && host_.scene->LoopEnded()) {
      Engine::Log::Info(name_ + ":" + std::to_string(command.line) +
                        ": the game has ended; the rest of the script does not run");
      return Finish(kOk);
    }
    const int code = Continue(command);
    if (code == kNextFrame) {
      framePending_ = true;
      return true;
    }
    if (code != kOk) return Finish(code);
    // Done: lets NextCommand fetch the next one, which has to start at phase 0.
    haveCurrent_ = false;
    phase_ = 0;
  }
  return Finish(kOk);
}

// Ends the script and resets all that belongs to it. Returns false so that Step can hand it
// straight back as its own answer.
bool ScriptRunner::Finish(int code) {
  result_ = code;
  running_ = false;
  framePending_ = false;
  // Gives the memory back: a finished script may have been a long one.
  std::vector<ScriptCommand>().swap(commands_);
  std::string().swap(text_);
  next_ = 0;
  textAt_ = 0;
  textLine_ = 0;
  fromText_ = false;
  haveCurrent_ = false;
  phase_ = 0;
  return false;
}

// kNextFrame is -1, apart from the exit codes 0 to 3, so Step can tell waiting from an outcome.
int ScriptRunner::Await(int phase) {
  phase_ = phase;
  return kNextFrame;
}

// Sets the error line and hands `code` back, so that a command can fail in one return statement.
// It does not stop the script; Step does that when it sees the code.
int ScriptRunner::Fail(int code, const ScriptCommand& command, const std::string& why) {
  error_ = name_ + ":" + std::to_string(command.line) + ": " + CommandName(command.kind) + ": " + why;
  return code;
}

// Scripts speak in design units and input events in pixels, so the point is converted here, at the
// time of the event.
void ScriptRunner::Inject(Engine::InputEvent::Kind kind, Engine::Vector2 design, int touchId) {
  const Engine::Vector2 pixel = DesignToPixel(*host_.scene, design);
  host_.scene->Input().Inject({.kind = kind, .id = touchId, .position = pixel});
}

// Turns a target into a point in design units. A point is taken as given, without a check; a path
// must match exactly one object, and that one must be active. Objects are looked up when the
// command starts, so a script can name ones that appeared while it ran.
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
    // Lists at most four matches to keep the message to a readable line.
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
  // Only a warning: the touch is still sent.
  if (!InDesignArea(*host_.scene, design)) {
    Engine::Log::Warning(name_ + ":" + std::to_string(command.line) + ": " + ObjectPath(object) +
                         " lies outside the design area; the touch may hit nothing");
  }
  return true;
}

// After the press frame (phase 1) each move is placed where the finger is
// at the time of the frame that will see it: that frame's step is taken to
// be the last one (exact with fixed steps, close on the real clock). Phase
// 2: a move's frame has run; 3: the release's.
int ScriptRunner::ContinueDrag(const ScriptCommand& command) {
  using EventKind = Engine::InputEvent::Kind;
  if (phase_ == 3) return kOk;
  if (phase_ == 2) {
    // Step has just added the move's frame to secondsRun_, so the difference is how long that
    // frame really took, whatever was guessed for it.
    elapsed_ += secondsRun_ - before_;
    // The last move has reached the end, and the touch lets go there one frame later.
    if (fraction_ >= 1.0) {
      Inject(EventKind::TouchUp, at_ + command.delta, TouchOf(command));
      return Await(3);
    }
  }
  if (host_.scene->LoopEnded()) return kOk;
  double step = host_.scene->Clock().UnscaledDeltaTime();
  // A clock that gives no step would leave the drag where it is; a sixtieth of a second stands in.
  if (step <= 0.0) step = 1.0 / 60.0;
  // Dragging for 0.05 s in steps of 1/60 s places moves at 1/3, 2/3 and 1 of the way; with the
  // press and the release that makes five frames. With 0 seconds a single move goes straight to
  // the end, and nothing is divided by zero.
  fraction_ = command.seconds <= 0.0 ? 1.0 : (elapsed_ + step) / command.seconds;
  // Rounding may leave the sum just short of 1, which would cost an extra move; this close counts
  // as there.
  if (fraction_ > 1.0 - 1e-6) fraction_ = 1.0;
  Inject(EventKind::TouchMove, at_ + command.delta * static_cast<float>(fraction_), TouchOf(command));
  before_ = secondsRun_;
  return Await(2);
}

// Called again after each frame with the same command; phase_ tells the handler where to go on.
// Clipboard acts at once and needs no frame.
int ScriptRunner::Continue(const ScriptCommand& command) {
  switch (command.kind) {
    case Kind::Tap:
    case Kind::Press:
    case Kind::Drag:
      return ContinueTouch(command);
    case Kind::Release:
      return ContinueRelease(command);
    case Kind::KeyBack:
      return ContinueKey(Engine::Key::Escape);
    case Kind::Key:
      return ContinueKey(command.key);
    case Kind::Clipboard:
      host_.scene->GetBackend().SetClipboardText(command.text);
      return kOk;
    case Kind::Type:
      return ContinueType(command);
    case Kind::Paste:
      return ContinuePaste();
    case Kind::ExpectClipboard:
      return ContinueExpectClipboard(command);
    case Kind::Wait:
      return ContinueWait(command);
    case Kind::Frames:
      return ContinueFrames(command);
    case Kind::Screenshot:
      return ContinueScreenshot(command);
    case Kind::Dump:
      return ContinueDump(command);
    case Kind::Quit:
      return ContinueQuit();
  }
  return kOk;
}

// A tap, a press or a drag: the touch goes down on the first frame; a tap
// lets go on the next, a press stays held, a drag moves on.
int ScriptRunner::ContinueTouch(const ScriptCommand& command) {
  using EventKind = Engine::InputEvent::Kind;
  if (phase_ == 0) {
    // One touch id can be down once, so a tap or a drag is refused too while a press holds it.
    // Another finger=N may still be used.
    if (held_.contains(TouchOf(command))) {
      return Fail(kBadScript, command, "the touch is still down from a press; release it first");
    }
    if (!Resolve(command, at_)) return kBadScript;
    elapsed_ = 0.0;
    Inject(EventKind::TouchDown, at_, TouchOf(command));
    return Await(1);
  }
  if (command.kind == Kind::Drag) return ContinueDrag(command);
  if (command.kind == Kind::Press) {
    // Recorded after the press frame has run. ContinueRelease starts from this point.
    held_[TouchOf(command)] = at_;
    return kOk;
  }
  if (phase_ == 1) {
    Inject(EventKind::TouchUp, at_, TouchOf(command));
    return Await(2);
  }
  return kOk;
}

int ScriptRunner::ContinueRelease(const ScriptCommand& command) {
  using EventKind = Engine::InputEvent::Kind;
  // Looked up on every call, since the iterator does not outlive the frame between two calls.
  const auto held = held_.find(TouchOf(command));
  if (phase_ == 0) {
    if (held == held_.end()) return Fail(kBadScript, command, "no touch is down; press first");
    at_ = held->second;
    if (command.hasTarget && !Resolve(command, at_)) return kBadScript;
    // With a new target the touch moves first, has a frame there, and goes up on the next.
    // Otherwise the code falls through and lets go in this same step.
    if (at_.x != held->second.x || at_.y != held->second.y) {
      // A touch moves to where it lets go.
      Inject(EventKind::TouchMove, at_, TouchOf(command));
      return Await(1);
    }
  }
  if (phase_ <= 1) {
    Inject(EventKind::TouchUp, at_, TouchOf(command));
    return Await(2);
  }
  // Forgotten after the frame of the release, so the touch id is free for the next command.
  if (held != held_.end()) held_.erase(held);
  return kOk;
}

int ScriptRunner::ContinueKey(Engine::Key key) {
  if (phase_ == 0) {
    host_.scene->Input().Inject(Engine::InputEvent::KeyDown(key));
    return Await(1);
  }
  return kOk;
}

int ScriptRunner::ContinueType(const ScriptCommand& command) {
  Engine::Scene& scene = *host_.scene;
  if (phase_ == 0) {
    // Checked when the command starts, so a script that types into nothing stops with a message.
    // The whole text goes in as one event.
    const UI::UIFocus* focus = UI::UIFocus::Of(scene);
    const UI::UIFocusable* focused = focus ? focus->Focused() : nullptr;
    if (!focused || !focused->TakesText() || !focused->IsActiveAndEnabled()) {
      return Fail(kBadScript, command, "no text field has the keyboard focus; tap one first");
    }
    scene.Input().Inject(Engine::InputEvent::Text(command.text));
    return Await(1);
  }
  return kOk;
}

// As Ctrl+V.
int ScriptRunner::ContinuePaste() {
  Engine::Scene& scene = *host_.scene;
  if (phase_ == 0) {
    scene.Input().Inject(Engine::InputEvent::Paste(ClipboardNow(scene.GetBackend())));
    return Await(1);
  }
  return kOk;
}

int ScriptRunner::ContinueExpectClipboard(const ScriptCommand& command) {
  const std::string now = ClipboardNow(host_.scene->GetBackend());
  if (now != command.text) {
    return Fail(kUnmet, command, "the clipboard holds \"" + now + "\", not \"" + command.text + "\"");
  }
  return kOk;
}

int ScriptRunner::ContinueWait(const ScriptCommand& command) {
  // Works out the end once, in phase 0; later calls compare with it. The small margin keeps
  // rounding from adding a frame: 0.05 s at 1/60 s a frame is three frames, even if their sum
  // falls slightly short.
  if (phase_ == 0) until_ = secondsRun_ + command.seconds - 1e-6;
  if (secondsRun_ < until_ && !host_.scene->LoopEnded()) return Await(1);
  return kOk;
}

int ScriptRunner::ContinueFrames(const ScriptCommand& command) {
  // Reset in phase 0 only; Await(1) makes the later calls keep counting. "frames 3" waits three
  // times and ends on the fourth call, and "frames 0" ends on the first.
  if (phase_ == 0) count_ = 0;
  if (count_ < command.frames && !host_.scene->LoopEnded()) {
    ++count_;
    return Await(1);
  }
  return kOk;
}

int ScriptRunner::ContinueScreenshot(const ScriptCommand& command) {
  if (phase_ == 0) {
    if (!host_.screenshot) return Fail(kFailed, command, "this backend draws nothing to take a screenshot of");
    // Before the first frame nothing has been drawn yet.
    if (framesRun_ == 0) return Await(1);
  }
  if (!host_.screenshot(command.file)) return Fail(kFailed, command, "cannot write " + command.file);
  return kOk;
}

int ScriptRunner::ContinueDump(const ScriptCommand& command) {
  std::ofstream out(command.file, std::ios::binary | std::ios::trunc);
  out << DumpScene(*host_.scene, host_.game).dump(1) << '\n';
  if (!out) return Fail(kFailed, command, "cannot write " + command.file);
  return kOk;
}

int ScriptRunner::ContinueQuit() {
  // Asks for the quit once, then lets up to ten frames pass until the loop has ended. If it has
  // not by then, the command still counts as done and the script goes on.
  if (phase_ == 0) {
    Engine::Application::Quit();
    count_ = 0;
  }
  // The quit calls run at the end of a frame; a few frames is plenty.
  if (count_ < 10 && !host_.scene->LoopEnded()) {
    ++count_;
    return Await(1);
  }
  return kOk;
}

}  // namespace App
