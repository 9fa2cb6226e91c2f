// Tests of scripted play on a small scene of buttons, a label, a sprite and
// a draggable block: taps by path, tail and point, ambiguity, the dump,
// malformed lines and exit codes, a drag's distance and timing, typing,
// pasting and the clipboard, and the same scripts stepped one frame at a
// time by a host that owns the loop.
#include "app/script_runner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/scene_dump.h"
#include "engine/backend.h"
#include "engine/clipboard.h"
#include "engine/front_ends.h"
#include "engine/headless_runner.h"
#include "engine/scene.h"
#include "tests/support/heap_bytes.h"
#include "tests/support/temp_dir.h"
#include "ui/box_collider.h"
#include "ui/ui_button.h"
#include "ui/ui_camera.h"
#include "ui/ui_event_listener.h"
#include "ui/ui_focus.h"
#include "ui/ui_label.h"
#include "ui/ui_panel.h"
#include "ui/ui_root.h"
#include "ui/ui_sprite.h"
#include "ui/ui_text_field.h"

namespace {

using Engine::SceneObject;
using Engine::Vector2;

// Counts the frames in which the back key went down.
class BackKeyWatcher : public Engine::Component {
 public:
  int presses = 0;

 protected:
  void Update() override {
    if (Engine::Input::BackKeyDown()) ++presses;
  }
};

// What the draggable block heard, frame by frame.
struct DragLog {
  // The first frame run is number 1, so 0 means that no press was heard.
  std::uint64_t pressFrame = 0;
  std::uint64_t releaseFrame = 0;
  std::vector<std::uint64_t> dragFrames;
  // Sum of the deltas passed to onDrag, in design units with y up, which is the opposite of the
  // script's y.
  Vector2 dragSum{};
  // The camera's own running total when the touch is let go; it has to agree with dragSum.
  Vector2 totalAtRelease{};
  // In screen pixels, so tests convert it with PixelToDesign before comparing it with script
  // coordinates.
  Vector2 releasePixel{};
  double pressTime = 0.0;
  double lastDragTime = 0.0;
};

// Returns fixed, distinct numbers, so a dump that mixes up two of the fields shows.
class FixedGame : public App::GameStateProvider {
 public:
  std::optional<App::GameSnapshot> Snapshot() const override {
    return App::GameSnapshot{.gameState = 2, .selectedLevel = 1, .selectedMapIndex = 41, .moveCnt = 7};
  }
};

// Screen size in pixels. Scripts keep to design units, so changing it must not change what a
// script hits.
struct SceneSize {
  int width;
  int height;
};

// Writes down, frame by frame, the touches and keys the scene saw.
class InputRecorder : public Engine::Component {
 public:
  std::vector<std::string> seen;

 protected:
  void Update() override {
    // The frame number goes into each line, so the same touch one frame late makes two recordings
    // differ.
    const std::string frame = "frame " + std::to_string(Engine::Time::FrameCount()) + ": ";
    for (const Engine::Touch& touch : Engine::Input::Touches()) {
      std::ostringstream line;
      // The phase is written as its number and the position with the stream's usual six digits,
      // which is enough to tell 360 from 361.
      line << frame << "touch " << touch.id << " phase " << static_cast<int>(touch.phase) << " at "
           << touch.position.x << ',' << touch.position.y;
      seen.push_back(line.str());
    }
    if (Engine::Input::BackKeyDown()) seen.push_back(frame + "back");
  }
};

// Writes down each frame's key presses.
class KeyRecorder : public Engine::Component {
 public:
  std::vector<std::pair<std::uint64_t, Engine::Key>> keys;

 protected:
  void Update() override {
    // Several keys in one frame give several entries with the same number, which is how a test can
    // see that two presses shared a frame.
    for (Engine::Key key : GetScene().Input().KeysDown()) keys.emplace_back(Engine::Time::FrameCount(), key);
  }
};

// Ends the game in the given frame, as a confirmed quit in the game would.
class QuitInFrame : public Engine::Component {
 public:
  // 0 means never; a frame count of 0 does not occur during an update.
  std::uint64_t frame = 0;

 protected:
  void Update() override {
    // Quit is called inside the frame, which still completes and counts: with frame set to 10, ten
    // frames are run.
    if (frame != 0 && Engine::Time::FrameCount() == frame) Engine::Application::Quit();
  }
};

// The small scene the scripts play on, with what its objects heard.
class PlayWorld {
 public:
  // Builds the tree in the order the dump test relies on: Camera first, then Menu, Other and
  // Board. The recorders sit on the root as components, so the pointers kept here are valid as
  // long as the scene is.
  explicit PlayWorld(SceneSize size = {720, 1280})
      : scene_({.screenWidth = size.width, .screenHeight = size.height}), frames_(scene_) {
    SceneObject& root = scene_.CreateObject({.name = "UIRoot"});
    root_ = &root;
    root.AddComponent<UI::UIRoot>();
    root.AddChild({.name = "Camera"}).AddComponent<UI::UICamera>();
    watcher_ = &root.AddComponent<BackKeyWatcher>();
    recorder_ = &root.AddComponent<InputRecorder>();
    quitter_ = &root.AddComponent<QuitInFrame>();
    SceneObject& menu = root.AddChild({.name = "Menu"});
    menu.AddComponent<UI::UIPanel>();
    // Centre-origin, y-up positions; the comments give the top-left,
    // y-down rectangles the script sees.
    Button(menu, "btnPlay", {0.f, 300.f}, 200, 100);             // 260, 290, 200 x 100
    // This name is used twice under different parents: "btnHint" alone is ambiguous, while
    // "Sub/btnHint" and "Other/btnHint" each name one object.
    Button(menu.AddChild({.name = "Sub"}), "btnHint", {-200.f, -300.f}, 120, 80);  // 100, 900
    Button(root.AddChild({.name = "Other"}), "btnHint", {200.f, -300.f}, 120, 80);  // 500, 900
    // Switched off but left in the tree, so its name is still found: a script is told that it is
    // not active, and a dump lists it with active false.
    SceneObject& hidden = Button(menu, "btnHidden", {0.f, 0.f}, 100, 100);
    hidden.SetActive(false);
    menu.AddChild({.name = "title", .position = {0.f, 500.f, 0.f}})
        .AddComponent<UI::UILabel>(UI::UILabelDef{.widget = {.width = 400, .height = 60}, .text = "Hello"});

    SceneObject& board = root.AddChild({.name = "Board"});
    board.AddComponent<UI::UIPanel>(UI::UIPanelDef{.depth = 1});
    SceneObject& block = board.AddChild({.name = "block1", .position = {-100.f, 100.f, 0.f}});
    // The half-transparent colour gives the dump test an alpha other than 1 to look for.
    block.AddComponent<UI::UISprite>(
        UI::UISpriteDef{.widget = {.width = 220, .height = 110, .color = {1.f, 1.f, 1.f, 0.5f}}, .image = "car"});
    block.AddComponent<UI::BoxCollider>().FitToWidget();
    auto& listener = UI::UIEventListener::Get(block);
    // One callback hears both the press and the release. The current touch is read inside it,
    // while the camera is still handling that touch.
    listener.onPress = [this](SceneObject&, bool pressed) {
      const auto& clock = scene_.Clock();
      if (pressed) {
        drag_.pressFrame = clock.FrameCount();
        drag_.pressTime = clock.Now();
      } else {
        drag_.releaseFrame = clock.FrameCount();
        drag_.totalAtRelease = UI::UICamera::CurrentTouch()->totalDelta;
        drag_.releasePixel = UI::UICamera::CurrentTouch()->pos;
      }
    };
    // Adds one entry per call, so the length of dragFrames is the number of moves heard and its
    // ends are the first and last moving frame.
    listener.onDrag = [this](SceneObject&, Vector2 delta) {
      drag_.dragFrames.push_back(scene_.Clock().FrameCount());
      drag_.dragSum = drag_.dragSum + delta;
      drag_.lastDragTime = scene_.Clock().Now();
    };
  }
  // The callbacks above hold a pointer to this object and frames_ is built on scene_, so a copy
  // would refer back to the original.
  PlayWorld(const PlayWorld&) = delete;
  PlayWorld& operator=(const PlayWorld&) = delete;

  // Makes a sprite of w by h units centred on `at`, y up, and counts its clicks under its full
  // path. On the 720 x 1280 design, btnPlay at 0, 300 with 200 x 100 has its left edge at 360 -
  // 100 = 260 and its top at 640 - 300 - 50 = 290. The sprite has to be added before FitToWidget,
  // which takes the collider's size from it.
  SceneObject& Button(SceneObject& parent, const std::string& name, Vector2 at, int w, int h) {
    SceneObject& object = parent.AddChild({.name = name, .position = {at.x, at.y, 0.f}});
    object.AddComponent<UI::UISprite>(UI::UISpriteDef{.widget = {.width = w, .height = h}, .image = "button"});
    object.AddComponent<UI::BoxCollider>().FitToWidget();
    object.AddComponent<UI::UIButton>().onClick.Add([this, path = App::ObjectPath(object)] { ++clicks_[path]; });
    return object;
  }
  // A path that was not clicked gives 0, as the map's operator[] adds it with that value.
  int Clicks(const std::string& path) { return clicks_[path]; }

  // Declared before frames_, which is constructed from it and must be destroyed first.
  Engine::Scene scene_;
  Engine::HeadlessRunner frames_;
  std::map<std::string, int> clicks_;
  SceneObject* root_ = nullptr;
  BackKeyWatcher* watcher_ = nullptr;
  InputRecorder* recorder_ = nullptr;
  QuitInFrame* quitter_ = nullptr;
  DragLog drag_;
};

// Joins the small scene to gtest. Only ScriptTaps passes its parameter on as the screen size; the
// others run under TEST_F at the default size and must not call GetParam.
class ScriptScene : public ::testing::TestWithParam<SceneSize>, public PlayWorld {
 protected:
  explicit ScriptScene(SceneSize size = {720, 1280}) : PlayWorld(size) {}

  // Makes a new runner for each call but keeps the scene. Error and FramesRun therefore speak of
  // the latest script alone, while clicks, keyboard focus and a touch left down carry over to the
  // next call. The name "test.script" is what error messages begin with.
  int Play(const std::string& text, const App::GameStateProvider* game = nullptr) {
    runner_ = std::make_unique<App::ScriptRunner>(
        App::ScriptHost{.scene = &scene_, .runFrame = [this] { frames_.RunFrames(1); }, .game = game});
    return runner_->RunText(text, "test.script");
  }
  // Valid after the first Play; until then there is no runner to ask.
  const std::string& Error() const { return runner_->Error(); }

  std::unique_ptr<App::ScriptRunner> runner_;
  TestSupport::TempDir dir_{"script_runner"};
};

// The same script must land on the same buttons whatever the screen's size
// and shape: the script speaks design units, the touches screen pixels.
class ScriptTaps : public ScriptScene {
 protected:
  ScriptTaps() : ScriptScene(GetParam()) {}
};

TEST_P(ScriptTaps, PathsTailsAndPointsHitTheirButtons) {
  // Six taps, four ways of aiming. The point 360,340 is the centre of btnPlay, 260 + 100 and 290 +
  // 50, so that button gets its second click there. The tap at 10,10 hits no button, yet it is no
  // error and takes its two frames like the rest.
  ASSERT_EQ(Play("tap UIRoot/Menu/btnPlay\n"
                 "tap Sub/btnHint   # a tail that names one object\n"
                 "tap Other/btnHint\n"
                 "tap Other/btnHint\n"
                 "tap 360,340       # the centre of btnPlay\n"
                 "tap 10,10         # nothing there\n"),
            App::ScriptRunner::kOk)
      << Error();
  EXPECT_EQ(Clicks("UIRoot/Menu/btnPlay"), 2);
  EXPECT_EQ(Clicks("UIRoot/Menu/Sub/btnHint"), 1);
  EXPECT_EQ(Clicks("UIRoot/Other/btnHint"), 2);
  // A tap is a press frame and a release frame.
  EXPECT_EQ(runner_->FramesRun(), 12);
}

TEST_P(ScriptTaps, TouchPointsRoundTripThroughScreenPixels) {
  // Three corners or centre points of the design area and one inside it; the tolerance covers
  // float rounding when the scale is not a whole number.
  for (const Vector2 design : {Vector2{0.f, 0.f}, Vector2{360.f, 640.f}, Vector2{720.f, 1280.f}, Vector2{100.f, 900.f}}) {
    const Vector2 back = App::PixelToDesign(scene_, App::DesignToPixel(scene_, design));
    EXPECT_NEAR(back.x, design.x, 1e-3f);
    EXPECT_NEAR(back.y, design.y, 1e-3f);
  }
  // The top-left of the design area is at the top of the screen: high y in
  // the engine's bottom-left pixel frame.
  EXPECT_GT(App::DesignToPixel(scene_, {0.f, 0.f}).y, App::DesignToPixel(scene_, {0.f, 1280.f}).y);
}

// The design's own size, half of it, a screen wider in shape and one narrower, so the mapping is
// checked with space left over in either direction.
INSTANTIATE_TEST_SUITE_P(ScreenSizes, ScriptTaps,
                         ::testing::Values(SceneSize{720, 1280}, SceneSize{360, 640}, SceneSize{1000, 1000},
                                           SceneSize{540, 1300}),
                         [](const auto& size) {
                           // gtest allows letters, digits and underscores in these names, hence
                           // "720x1280".
                           return std::to_string(size.param.width) + "x" + std::to_string(size.param.height);
                         });

class ScriptRun : public ScriptScene {};

TEST_F(ScriptRun, TargetsThatNameNoObjectSeveralOrAnInactiveOneStopTheRunWithExitTwo) {
  struct Case {
    std::string script;
    std::vector<std::string> inError;
  };
  // The run stops at the bad line: the tap after it never happens.
  EXPECT_EQ(Play("tap btnPlay\ntap btnHint\ntap btnPlay\n"), App::ScriptRunner::kBadScript);
  // The first tap ran and the third did not. Names are looked up when their line is reached, so
  // what came before a bad target has already happened.
  EXPECT_EQ(Clicks("UIRoot/Menu/btnPlay"), 1);
  // The last case leaves the touch held, so it comes last.
  const std::vector<Case> cases = {
      {"tap btnPlay\ntap btnHint\ntap btnPlay\n",
       {"test.script:2:", "\"btnHint\" names 2 objects", "UIRoot/Menu/Sub/btnHint", "UIRoot/Other/btnHint"}},
      {"frames 1\n\n# comment\ntap btnNothing\n", {"test.script:4:", "\"btnNothing\" names no object"}},
      {"press Menu/btnHidden\n", {"test.script:1:", "is not active"}},
      {"tap nu/btnPlay\n", {"names no object"}},  // a tail is whole names, not parts of one
      {"drag btnHint 10 0 0.1\n", {"names 2 objects"}},
      {"release btnPlay\n", {"test.script:1:", "no touch is down"}},
      {"press btnPlay\ntap btnPlay\n", {"test.script:2:", "still down"}},
      {"release finger=1\n", {"test.script:1:", "no touch is down"}},
      {"press btnPlay\nrelease finger=1\n", {"test.script:2:", "no touch is down"}},
      {"press btnPlay finger=1\ndrag btnPlay 10 0 0.1 finger=1\n", {"test.script:2:", "still down"}},
  };
  // The cases share one scene, so a touch that one of them leaves down is still down for the next.
  for (const Case& c : cases) {
    clicks_.clear();
    EXPECT_EQ(Play(c.script), App::ScriptRunner::kBadScript) << c.script;
    // The parts are searched for one by one, so the test pins the line number, the reason and the
    // candidates without fixing the full wording.
    for (const std::string& part : c.inError) EXPECT_NE(Error().find(part), std::string::npos) << Error();
    EXPECT_EQ(Error().find('\n'), std::string::npos) << "one line: " << Error();
  }
}

TEST_F(ScriptRun, MalformedLinesAreRefusedBeforeAnythingRuns) {
  // Each pair is a bad line and the start of its message. Bounds are tested from outside: finger
  // 10 where 0 to 9 is allowed, negative seconds where 0 is accepted. "press finger=1" fails
  // because a press needs a target, unlike a release.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"tap\n", "tap wants a TARGET"},
      {"press   # only a comment\n", "press wants a TARGET"},
      {"drag block1 10 20\n", "drag wants TARGET DX DY SECONDS"},
      {"drag block1 10 x 0.5\n", "drag wants TARGET DX DY SECONDS"},
      {"drag block1 10 20 -1\n", "drag wants SECONDS of 0 or more"},
      {"key front\n", "key wants one of back, tab, shift+tab, left"},
      {"key Tab\n", "key wants one of"},  // names are lower case, as written
      {"key\n", "key wants one of"},
      {"wait\n", "wait wants SECONDS"},
      {"wait soon\n", "wait wants SECONDS"},
      {"wait -2\n", "wait wants SECONDS"},
      {"frames 2.5\n", "frames wants a whole N"},
      {"frames -1\n", "frames wants a whole N"},
      {"screenshot\n", "screenshot wants a FILE"},
      {"dump  \n", "dump wants a FILE"},
      {"quit now\n", "quit takes nothing"},
      {"jump btnPlay\n", "unknown command \"jump\""},
      {"tap btnPlay finger=x\n", "finger= wants a touch number from 0 to 9"},
      {"press btnPlay finger=10\n", "finger= wants a touch number from 0 to 9"},
      {"press finger=1\n", "press wants a TARGET"},
      {"type\n", "type wants the TEXT to type"},
      {"type   # a comment is no text\n", "type wants the TEXT"},
      {"paste ABC\n", "paste takes nothing after it"},
      {"expect\n", "expect wants clipboard TEXT"},
      {"expect focus btnPlay\n", "expect wants clipboard TEXT"},
      {"expect clipboardABC\n", "expect wants clipboard TEXT"},
  };
  for (const auto& [line, why] : cases) {
    const std::string script = "tap btnPlay\n# fine so far\n" + line;
    clicks_.clear();
    EXPECT_EQ(Play(script), App::ScriptRunner::kBadScript) << line;
    EXPECT_NE(Error().find("test.script:3: " + why), std::string::npos) << Error();
    EXPECT_EQ(Clicks("UIRoot/Menu/btnPlay"), 0) << "nothing runs from a malformed script";
    EXPECT_EQ(runner_->FramesRun(), 0);
  }
}

// A second finger holds while the mouse taps; each is its own touch, and a
// release without a target lets go where its finger pressed.
TEST_F(ScriptRun, FingersAreTouchesOfTheirOwn) {
  EXPECT_EQ(Play("press btnPlay finger=1\ntap btnPlay\nrelease finger=1\ntap btnPlay finger=0\n"),
            App::ScriptRunner::kOk)
      << Error();
  // One click from the mouse tap while finger 1 holds, one when finger 1 lets go over the button,
  // and one from the last tap.
  EXPECT_EQ(Clicks("UIRoot/Menu/btnPlay"), 3);
  std::vector<App::ScriptCommand> commands;
  std::string error;
  ASSERT_TRUE(App::ParseScript("drag block1 10 0 0.5 finger=2\nrelease finger=2\ntap btnPlay\n", "s", commands, error))
      << error;
  EXPECT_EQ(commands[0].finger, std::optional<int>(2));
  EXPECT_EQ(commands[0].target.path, "block1");
  EXPECT_DOUBLE_EQ(commands[0].seconds, 0.5);
  // Without a target the release is marked as such, and the touch is let go where it is.
  EXPECT_FALSE(commands[1].hasTarget);
  // Leaving finger= out is kept apart from finger=0: the field stays empty.
  EXPECT_EQ(commands[2].finger, std::nullopt);
}

TEST_F(ScriptRun, ParsesCommentsSpacesAndEveryCommand) {
  std::vector<App::ScriptCommand> commands;
  std::string error;
  ASSERT_TRUE(App::ParseScript("  tap  Menu/btnPlay  \r\n"
                               "# whole-line comment\n"
                               "drag block1 -110 220.5 0.25 # trailing\n"
                               "drag 100,900 0 -110 0\n"
                               "press 1.5,-2\nrelease btnPlay\nkey back\nwait 0.5\nframes 3\n"
                               "screenshot out dir/shot.png\ndump state.json\nquit",
                               "s", commands, error))
      << error;
  // Twelve lines of text, of which the whole-line comment gives no command.
  ASSERT_EQ(commands.size(), 11u);
  using Kind = App::ScriptCommand::Kind;
  EXPECT_EQ(commands[0].kind, Kind::Tap);
  // The extra spaces, and the carriage return of a Windows line ending, are not part of the name.
  EXPECT_EQ(commands[0].target.path, "Menu/btnPlay");
  EXPECT_EQ(commands[1].line, 3);
  EXPECT_EQ(commands[1].target.path, "block1");
  EXPECT_FLOAT_EQ(commands[1].delta.x, -110.f);
  EXPECT_FLOAT_EQ(commands[1].delta.y, 220.5f);
  EXPECT_DOUBLE_EQ(commands[1].seconds, 0.25);
  // Two numbers joined by a comma are read as a point instead of a name; negative and fractional
  // ones are accepted too.
  EXPECT_TRUE(commands[2].target.isPoint);
  EXPECT_FLOAT_EQ(commands[2].target.point.y, 900.f);
  EXPECT_TRUE(commands[3].target.isPoint);
  EXPECT_FLOAT_EQ(commands[3].target.point.y, -2.f);
  EXPECT_EQ(commands[5].kind, Kind::KeyBack);
  EXPECT_DOUBLE_EQ(commands[6].seconds, 0.5);
  EXPECT_EQ(commands[7].frames, 3);
  // The file name is the rest of the line, so a space inside it is kept.
  EXPECT_EQ(commands[8].file, "out dir/shot.png");
  EXPECT_EQ(commands[9].kind, Kind::Dump);
  EXPECT_EQ(commands[10].kind, Kind::Quit);
  // The last line has no line break after it and is still read.
  EXPECT_EQ(commands[10].line, 12);
}

TEST_F(ScriptRun, ClipboardTypeAndExpectTakeTheRestOfTheLine) {
  std::vector<App::ScriptCommand> commands;
  std::string error;
  ASSERT_TRUE(App::ParseScript("clipboard  IBB xoo  # copied elsewhere\nclipboard\ntype a b\npaste\n"
                               "expect clipboard   A B \nexpect  clipboard\n",
                               "s", commands, error))
      << error;
  using Kind = App::ScriptCommand::Kind;
  ASSERT_EQ(commands.size(), 6u);
  EXPECT_EQ(commands[0].kind, Kind::Clipboard);
  // Blanks around the text and the trailing comment are cut off; the single space inside it stays.
  EXPECT_EQ(commands[0].text, "IBB xoo");
  EXPECT_EQ(commands[1].text, "") << "clipboard alone empties it";
  EXPECT_EQ(commands[2].kind, Kind::Type);
  EXPECT_EQ(commands[2].text, "a b");
  EXPECT_EQ(commands[3].kind, Kind::Paste);
  EXPECT_EQ(commands[4].kind, Kind::ExpectClipboard);
  EXPECT_EQ(commands[4].text, "A B");
  // With no text after it, the command expects the clipboard to be empty.
  EXPECT_EQ(commands[5].text, "");
}

// The scene with a code field and a focus keeper; Return in the field
// copies its text, as a Share button would.
class ScriptTyping : public ScriptScene {
 protected:
  ScriptTyping() {
    root_->AddChild({.name = "Focus"}).AddComponent<UI::UIFocus>();
    const auto& tops = root_->Children();
    // The result is dereferenced without a check, which holds because PlayWorld's constructor adds
    // Menu directly under the root.
    SceneObject& menu = **std::find_if(tops.begin(), tops.end(), [](const SceneObject* o) { return o->Name() == "Menu"; });
    field_ = &menu.AddChild({.name = "codeField", .position = {0.f, -500.f, 0.f}})  // 60, 1090, 600 x 100
                  .AddComponent<UI::UITextField>(UI::UITextFieldDef{.maxLength = 8});
    // Goes through the engine's clipboard as game code would, so a script can read the field's
    // content back with "expect clipboard".
    field_->onSubmit = [](const std::string& text) { Engine::Clipboard::SetText(text); };
  }
  UI::UITextField* field_ = nullptr;
};

TEST_F(ScriptTyping, TypePasteAndTheClipboardReachTheFocusedField) {
  EXPECT_EQ(Play("tap codeField\ntype IBB\nkey backspace\ntype x y\n"), App::ScriptRunner::kOk) << Error();
  // "IBB" loses its last letter to backspace and "x y" is typed after it, with its space.
  EXPECT_EQ(field_->Text(), "IBx y");
  // Copied elsewhere, pasted here: the field takes what fits.
  EXPECT_EQ(Play("clipboard ABCDEFGH\npaste\nexpect clipboard ABCDEFGH\n"), App::ScriptRunner::kOk) << Error();
  // The field holds five characters and takes at most eight, so three of the pasted eight go in.
  // The focus came from the tap in the previous script, since the scene is kept between calls.
  EXPECT_EQ(field_->Text(), "IBx yABC");
  // The paste was cut short in the field alone; the clipboard still holds the whole text.
  EXPECT_EQ(scene_.GetBackend().ClipboardText(), std::optional<std::string>("ABCDEFGH"));
  // What the game copies is what the clipboard holds.
  field_->SetText("");
  EXPECT_EQ(Play("type CODE\nkey return\nexpect clipboard CODE\n"), App::ScriptRunner::kOk) << Error();
}

TEST_F(ScriptTyping, AnUnmetExpectationAndTypingWithoutAFieldFailTheScript) {
  // An expectation that does not hold has its own result, distinct from a bad script, and ends the
  // run just as early.
  EXPECT_EQ(Play("clipboard ABC\nexpect clipboard ABD\ntap btnPlay\n"), App::ScriptRunner::kUnmet);
  EXPECT_EQ(Error(), "test.script:2: expect clipboard: the clipboard holds \"ABC\", not \"ABD\"");
  EXPECT_EQ(Clicks("UIRoot/Menu/btnPlay"), 0) << "the rest does not run";

  // The line itself is well formed. Whether a field has the focus is known when it runs, so this
  // error depends on the scene and not on the parser.
  EXPECT_EQ(Play("type IBB\n"), App::ScriptRunner::kBadScript);
  EXPECT_EQ(Error(), "test.script:1: type: no text field has the keyboard focus; tap one first");
  // A tap elsewhere took the field's focus away.
  EXPECT_EQ(Play("tap codeField\ntap btnPlay\ntype IBB\n"), App::ScriptRunner::kBadScript);
  // The typed letters did not reach the field that had the focus before the second tap.
  EXPECT_EQ(field_->Text(), "");
}

TEST_F(ScriptRun, DragMovesTheWholeDistanceFrameByFrameOverItsSeconds) {
  ASSERT_EQ(Play("frames 2\ndrag Board/block1 220 -110 0.5\n"), App::ScriptRunner::kOk) << Error();
  // Press at frame 3, 30 frames of 1/60 s of movement, release on the next.
  EXPECT_EQ(drag_.pressFrame, 3u);
  // Half a second at 60 frames a second makes 30 moves. The press has a frame of its own before
  // them, so they run from frame 4 to frame 33.
  ASSERT_EQ(drag_.dragFrames.size(), 30u);
  EXPECT_EQ(drag_.dragFrames.front(), 4u);
  EXPECT_EQ(drag_.dragFrames.back(), 33u);
  EXPECT_EQ(drag_.releaseFrame, 34u);
  // From the press in frame 3 to the last move in frame 33 are 30 frames; the release adds one
  // more that is not part of the drag's time.
  EXPECT_NEAR(drag_.lastDragTime - drag_.pressTime, 0.5, 1e-6);
  // Script y runs down, the design plane's up: -110 (up the screen) is
  // +110 there.
  EXPECT_NEAR(drag_.dragSum.x, 220.f, 1e-2f);
  EXPECT_NEAR(drag_.dragSum.y, 110.f, 1e-2f);
  // The camera's total must match the summed deltas, so no part of the movement is lost between
  // frames or added at the release.
  EXPECT_NEAR(drag_.totalAtRelease.x, 220.f, 1e-2f);
  EXPECT_NEAR(drag_.totalAtRelease.y, 110.f, 1e-2f);
  // The block's centre was at 260, 540 (top-left frame): the touch let go
  // 220 right of it and 110 higher up.
  const Vector2 end = App::PixelToDesign(scene_, drag_.releasePixel);
  EXPECT_NEAR(end.x, 480.f, 1e-2f);
  EXPECT_NEAR(end.y, 430.f, 1e-2f);
  EXPECT_EQ(Clicks("UIRoot/Menu/btnPlay"), 0);
}

TEST_F(ScriptRun, AnInstantDragMovesInOneFrame) {
  // With 0 seconds the press, the single move and the release still get a frame each, so the
  // release comes two frames after the press.
  ASSERT_EQ(Play("drag block1 -30 0 0\n"), App::ScriptRunner::kOk) << Error();
  ASSERT_EQ(drag_.dragFrames.size(), 1u);
  EXPECT_NEAR(drag_.dragSum.x, -30.f, 1e-2f);
  EXPECT_EQ(drag_.releaseFrame, drag_.pressFrame + 2);
}

TEST_F(ScriptRun, PressAndReleaseSplitATapAndKeysWaitsAndFramesAdvanceTheClock) {
  // Holding the button for five frames does not spoil the click: it counts when the touch is
  // released over the same object.
  ASSERT_EQ(Play("press btnPlay\nframes 5\nrelease btnPlay\n"), App::ScriptRunner::kOk) << Error();
  EXPECT_EQ(Clicks("UIRoot/Menu/btnPlay"), 1);
  // Released elsewhere: the mouse moves there first, and no click.
  ASSERT_EQ(Play("press btnPlay\nrelease 10,10\n"), App::ScriptRunner::kOk) << Error();
  // Still the one click from the first script; letting go away from the button adds none.
  EXPECT_EQ(Clicks("UIRoot/Menu/btnPlay"), 1);

  // Taken here because the scene's clock already counts the frames of the two scripts above.
  const std::uint64_t before = scene_.Clock().FrameCount();
  ASSERT_EQ(Play("key back\nwait 0.5\nkey back\nframes 7\nwait 0\n"), App::ScriptRunner::kOk) << Error();
  EXPECT_EQ(watcher_->presses, 2);
  // One frame per key, 0.5 s as 30 frames, the seven asked for and none for "wait 0", 39 together.
  EXPECT_EQ(scene_.Clock().FrameCount() - before, 1u + 30u + 1u + 7u);
  // Counts this script alone, as Play made a new runner for it: 39 frames of 1/60 s.
  EXPECT_NEAR(runner_->SecondsRun(), 39.0 / 60.0, 1e-6);
}

TEST_F(ScriptRun, EveryKeyNamePressesItsKeyInAFrameOfItsOwn) {
  using Engine::Key;
  // The names as a script writes them and the keys they must press; "back" arrives as Escape.
  const std::vector<std::pair<std::string, Key>> names = {
      {"back", Key::Escape}, {"tab", Key::Tab},         {"shift+tab", Key::BackTab}, {"left", Key::Left},
      {"right", Key::Right}, {"up", Key::Up},           {"down", Key::Down},         {"return", Key::Return},
      {"space", Key::Space}, {"backspace", Key::Backspace}, {"ctrl+z", Key::Undo},  {"r", Key::R},
      {"h", Key::H}};
  auto& recorder = scene_.CreateObject({.name = "Keys"}).AddComponent<KeyRecorder>();
  std::string script;
  for (const auto& [name, key] : names) script += "key " + name + "\n";
  ASSERT_EQ(Play(script), App::ScriptRunner::kOk) << Error();
  // Equal lengths rule out a key that is missed or reported twice, and make the lookups by index
  // below valid.
  ASSERT_EQ(recorder.keys.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    EXPECT_EQ(recorder.keys[i].second, names[i].second) << names[i].first;
    if (i > 0) {
      // Consecutive frame numbers show that two keys do not share a frame and that none is spent
      // between them.
      EXPECT_EQ(recorder.keys[i].first, recorder.keys[i - 1].first + 1) << names[i].first;
    }
  }
}

TEST_F(ScriptRun, QuitEndsTheLoopAndTheRestIsSkipped) {
  // A quit is a normal ending, so the result is kOk. The later tap and dump are there to show that
  // nothing after it runs.
  ASSERT_EQ(Play("tap btnPlay\nquit\ntap btnPlay\ndump " + (dir_ / "late.json").string() + "\n"),
            App::ScriptRunner::kOk)
      << Error();
  EXPECT_TRUE(scene_.LoopEnded());
  EXPECT_EQ(Clicks("UIRoot/Menu/btnPlay"), 1);
  // The file would exist if the dump had run.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "late.json"));
}

// The parser throws on a missing or malformed file, which fails the calling test.
nlohmann::json ReadJson(const std::filesystem::path& file) {
  std::ifstream in(file);
  return nlohmann::json::parse(in);
}

// Returns a pointer into `dump`, which must outlive its use, or null when no object has that path;
// callers assert on that before they read it.
const nlohmann::json* Entry(const nlohmann::json& dump, const std::string& path) {
  for (const auto& o : dump["objects"]) {
    if (o["path"] == path) return &o;
  }
  return nullptr;
}

TEST_F(ScriptRun, DumpWritesFrameTimeGameAndEveryObject) {
  const auto file = dir_ / "scene.json";
  FixedGame game;
  // The game is handed over by pointer and lives in the test, past the end of the run.
  ASSERT_EQ(Play("frames 3\ndump " + file.string() + "\n", &game), App::ScriptRunner::kOk) << Error();
  const nlohmann::json dump = ReadJson(file);
  EXPECT_EQ(dump["frame"], 3);
  EXPECT_NEAR(dump["time"].get<double>(), 3.0 / 60.0, 1e-4);
  EXPECT_EQ(dump["game"], (nlohmann::json{{"gameState", 2}, {"selectedLevel", 1}, {"selectedMapIndex", 41},
                                          {"moveCnt", 7}}));

  const nlohmann::json* play = Entry(dump, "UIRoot/Menu/btnPlay");
  ASSERT_NE(play, nullptr);
  EXPECT_EQ((*play)["active"], true);
  // Left, top, width and height in design units with y down: the frame a script's points use, not
  // the centred one the scene was built in.
  EXPECT_EQ((*play)["rect"], (nlohmann::json{260, 290, 200, 100}));
  EXPECT_EQ((*play)["sprite"], "button");
  // A key that does not apply is left out, here and for the title's sprite, not written with an
  // empty value.
  EXPECT_FALSE(play->contains("label"));
  EXPECT_EQ((*play)["alpha"], 1.0);
  EXPECT_EQ((*play)["components"], (nlohmann::json{"UISprite", "BoxCollider", "UIButton"}));

  const nlohmann::json* title = Entry(dump, "UIRoot/Menu/title");
  ASSERT_NE(title, nullptr);
  EXPECT_EQ((*title)["label"], "Hello");
  // Centred at 0, 500 and 400 x 60 in size: 360 - 200 = 160 from the left, 640 - 500 - 30 = 110
  // from the top.
  EXPECT_EQ((*title)["rect"], (nlohmann::json{160, 110, 400, 60}));
  EXPECT_FALSE(title->contains("sprite"));

  const nlohmann::json* block = Entry(dump, "UIRoot/Board/block1");
  ASSERT_NE(block, nullptr);
  // 360 - 100 - 110 = 150 from the left and 640 - 100 - 55 = 485 from the top.
  EXPECT_EQ((*block)["rect"], (nlohmann::json{150, 485, 220, 110}));
  EXPECT_EQ((*block)["alpha"], 0.5);
  EXPECT_EQ((*block)["color"], (nlohmann::json{1.0, 1.0, 1.0, 0.5}));

  const nlohmann::json* hidden = Entry(dump, "UIRoot/Menu/btnHidden");
  ASSERT_NE(hidden, nullptr);
  // Inactive objects are listed as well, so a reader of the dump has to look at this flag.
  EXPECT_EQ((*hidden)["active"], false);

  // An object without widget or panel: a point rectangle and no alpha.
  const nlohmann::json* camera = Entry(dump, "UIRoot/Camera");
  ASSERT_NE(camera, nullptr);
  // The camera sits at the origin, the middle of the 720 x 1280 design, and has no size.
  EXPECT_EQ((*camera)["rect"], (nlohmann::json{360, 640, 0, 0}));
  EXPECT_TRUE((*camera)["alpha"].is_null());
  // The braces make an array with one element, not a plain string.
  EXPECT_EQ((*camera)["components"], nlohmann::json{"UICamera"});

  // Tree order, every object once.
  std::vector<std::string> paths;
  for (const auto& o : dump["objects"]) paths.push_back(o["path"]);
  ASSERT_GE(paths.size(), 10u);
  EXPECT_EQ(paths[0], "UIRoot");
  EXPECT_EQ(paths[1], "UIRoot/Camera");
  EXPECT_EQ(paths[2], "UIRoot/Menu");
}

TEST_F(ScriptRun, DumpWithoutAGameWritesNullAndUnwritableFilesFailWithOne) {
  const auto file = dir_ / "plain.json";
  ASSERT_EQ(Play("dump " + file.string() + "\n"), App::ScriptRunner::kOk) << Error();
  EXPECT_TRUE(ReadJson(file)["game"].is_null());

  // The folder does not exist, so the file cannot be created. The script is well formed, which is
  // why this is kFailed and not kBadScript.
  EXPECT_EQ(Play("dump " + (dir_ / "no" / "such" / "dir.json").string() + "\n"), App::ScriptRunner::kFailed);
  EXPECT_NE(Error().find("test.script:1: dump: cannot write"), std::string::npos) << Error();
  // The scene's own headless backend draws nothing.
  EXPECT_EQ(Play("screenshot " + (dir_ / "s.png").string() + "\n"), App::ScriptRunner::kFailed);
  EXPECT_NE(Error().find("screenshot"), std::string::npos) << Error();
}

TEST_F(ScriptRun, AScriptFileThatCannotBeReadIsABadScript) {
  // Built by hand because Play goes through RunText, while this is about reading from a file.
  runner_ = std::make_unique<App::ScriptRunner>(
      App::ScriptHost{.scene = &scene_, .runFrame = [this] { frames_.RunFrames(1); }});
  EXPECT_EQ(runner_->RunFile(dir_ / "missing.script"), App::ScriptRunner::kBadScript);
  EXPECT_NE(runner_->Error().find("missing.script"), std::string::npos);
  std::ofstream(dir_ / "ok.script") << "tap btnPlay\n";
  // The same runner takes another file after the failed one, so an error does not stay with it.
  EXPECT_EQ(runner_->RunFile(dir_ / "ok.script"), App::ScriptRunner::kOk);
  EXPECT_EQ(Clicks("UIRoot/Menu/btnPlay"), 1);
}

using TestSupport::HeapBytes;

// A script near the size cap, read whole into parsed commands, held some
// twenty times its size; read a command at a time it costs its own text.
// The heap is sampled at every frame the script runs, from its first
// command to its last.
TEST_F(ScriptRun, AHugeValidScriptCostsItsTextAndNoMore) {
  const auto file = dir_ / "huge.script";
  int frameLines = 0;
  {
    std::ofstream out(file, std::ios::binary);
    // "frames 0" is a valid command that runs no frame, so the file can be almost all text and
    // still finish quickly.
    const std::string zero = "frames 0\n", one = "frames 1\n";
    std::size_t written = 0;
    // Stops at the last whole line that fits under the cap. Lines are nine bytes, so the file ends
    // less than nine bytes short of it, within the 16 checked below.
    for (int line = 0; written + one.size() <= App::ScriptRunner::kMaxScriptBytes; ++line) {
      // Each 4096th line, the first included, runs a frame. The heap is sampled in frames alone,
      // so they have to be spread over the whole file.
      const std::string& text = line % 4096 == 0 ? one : zero;
      out << text;
      written += text.size();
      // Compares addresses, which works because `text` refers to one of the two strings instead of
      // copying it.
      if (&text == &one) ++frameLines;
    }
  }
  const std::size_t fileBytes = std::filesystem::file_size(file);
  ASSERT_GT(fileBytes, App::ScriptRunner::kMaxScriptBytes - 16);
  // Taken after the file is written and its stream closed, so the buffers used for writing do not
  // count.
  const std::size_t before = HeapBytes();
  std::size_t peak = before;
  runner_ = std::make_unique<App::ScriptRunner>(App::ScriptHost{.scene = &scene_, .runFrame = [&] {
                                                                  // Sampled before the frame runs, while the runner
                                                                  // holds whatever it needs for the script at that
                                                                  // point.
                                                                  peak = std::max(peak, HeapBytes());
                                                                  frames_.RunFrames(1);
                                                                }});
  ASSERT_EQ(runner_->RunFile(file), App::ScriptRunner::kOk) << runner_->Error();
  // Shows that the whole file was executed, not just its first part, and so that the samples reach
  // its end.
  EXPECT_EQ(runner_->FramesRun(), frameLines);
  // The text and a margin for the frames themselves; parsed whole, the
  // commands alone would take over 100 MB.
  EXPECT_LE(peak - before, fileBytes + 1024 * 1024) << "held " << (peak - before) << " bytes";
  // The runner object still exists here, so it must have let go of the text itself when the script
  // ended.
  EXPECT_LE(HeapBytes(), before + 1024 * 1024) << "a finished script gives its memory back";
}

// All a run leaves behind that the two ways of driving a script must agree on.
struct Outcome {
  // A value to be overwritten; both branches of PlayCase set it.
  int code = -1;
  std::string error;
  int framesRun = 0;
  double secondsRun = 0.0;
  // Read from the scene's clock, so it can be held against framesRun, the runner's own count.
  std::uint64_t sceneFrames = 0;
  bool ended = false;
  std::vector<std::string> seen;  // touches, keys and screenshots, by frame
  std::map<std::string, int> clicks;
  std::vector<std::uint64_t> dragFrames;
  Vector2 dragSum{};
  std::string dump;  // what the script's dump wrote, if it ran
};

// A script with the outcome it must have under either drive. The defaults describe a run that
// succeeds, runs no frame and clicks nothing, so a case names just what differs.
struct BothWaysCase {
  std::string name{};
  std::string script{};  // "@" stands for the dump file
  std::uint64_t quitInFrame = 0;  // the game ends itself in this frame; 0: never
  int code = App::ScriptRunner::kOk;
  std::string inError{};  // empty: no error
  int frames = 0;
  bool ended = false;
  int playClicks = 0;
};

enum class Drive { Run, Step };

// Plays the case on a fresh scene: with Run (the runner calls runFrame), or
// with Begin and Step while the host runs each frame itself (no runFrame).
Outcome PlayCase(Drive drive, const BothWaysCase& c, const std::filesystem::path& dumpFile) {
  // A new world for each drive, so neither sees clicks, a held touch or a frame count left by the
  // other.
  PlayWorld world;
  world.quitter_->frame = c.quitInFrame;
  world.Button(*world.root_, "btnQuit", {200.f, 300.f}, 100, 80)  // 510, 300, 100 x 80
      .GetComponent<UI::UIButton>()
      ->onClick.Add([] { Engine::Application::Quit(); });
  std::string script = c.script;
  // Replaces the first "@" alone, so a case may have one dump.
  if (const auto at = script.find('@'); at != std::string::npos) script.replace(at, 1, dumpFile.string());

  // Stands in for drawing: it notes the frame and the file among the recorded input, so the timing
  // of a screenshot is compared too, and it refuses one name to play a failed write.
  App::ScriptHost host{.scene = &world.scene_, .screenshot = [&world](const std::string& file) {
                         world.recorder_->seen.push_back("frame " + std::to_string(world.scene_.Clock().FrameCount()) +
                                                         ": screenshot " + file);
                         return file != "unwritable.png";
                       }};
  Outcome out;
  // Left unset when stepping, so frames can then come from the loop below and from nowhere else.
  if (drive == Drive::Run) host.runFrame = [&world] { world.frames_.RunFrames(1); };
  App::ScriptRunner runner(host);
  if (drive == Drive::Run) {
    out.code = runner.RunText(script, "test.script");
  } else {
    // Begin already refuses a malformed script. In that case the loop is skipped and its code is
    // the outcome.
    out.code = runner.Begin(script, "test.script");
    int hostFrames = 0;
    if (out.code == App::ScriptRunner::kOk) {
      // True means that the runner wants a frame: the host has to run one before it calls Step
      // again. False means that the script is over, for whatever reason, and Result says which.
      while (runner.Step()) {
        EXPECT_TRUE(runner.Running());
        hostFrames += world.frames_.RunFrames(1);
      }
      out.code = runner.Result();
    }
    EXPECT_FALSE(runner.Running()) << c.name;
    EXPECT_EQ(runner.Result(), out.code) << c.name;
    // Done stays done: no more frames asked for, none counted.
    EXPECT_FALSE(runner.Step()) << c.name;
    EXPECT_FALSE(runner.Step()) << c.name;
    // The frames the host ran and those the runner counted must agree, in failed and cut-short
    // scripts as well.
    EXPECT_EQ(runner.FramesRun(), hostFrames) << c.name;
  }
  out.error = runner.Error();
  out.framesRun = runner.FramesRun();
  out.secondsRun = runner.SecondsRun();
  out.sceneFrames = world.scene_.Clock().FrameCount();
  out.ended = world.scene_.LoopEnded();
  out.seen = world.recorder_->seen;
  out.clicks = world.clicks_;
  out.dragFrames = world.drag_.dragFrames;
  out.dragSum = world.drag_.dragSum;
  // The file is missing when the script has no dump or stopped before it; the text then stays
  // empty.
  if (std::ifstream in(dumpFile); in) {
    std::stringstream text;
    text << in.rdbuf();
    out.dump = text.str();
  }
  // The second drive uses the same path, so a file left here could pass for its own dump.
  std::filesystem::remove(dumpFile);
  return out;
}

TEST(ScriptStepping, DrivenFromOutsideAScriptDoesExactlyWhatRunDoes) {
  using Runner = App::ScriptRunner;
  const std::vector<BothWaysCase> cases = {
      {.name = "every command",
       .script = "frames 2\ntap btnPlay\ndrag Board/block1 220 -110 0.5\npress btnPlay\nwait 0.25\n"
                 "release 10,10\nkey back\nwait 0\nframes 3\ndump @\n",
       // 2, a tap's 2, the drag's press, 30 moves and release, a press,
       // 15 waiting, a move and release, the key, 3.
       .frames = 58,
       .playClicks = 1},
      {.name = "a bad target midway",
       .script = "tap btnPlay\nframes 3\ntap btnHint\ntap btnPlay\n",
       .code = Runner::kBadScript,
       .inError = "test.script:3: tap: \"btnHint\" names 2 objects",
       .frames = 5,
       .playClicks = 1},
      {.name = "the touch still down",
       .script = "press btnPlay\nframes 2\ntap btnPlay\n",
       .code = Runner::kBadScript,
       .inError = "test.script:3: tap: the touch is still down",
       .frames = 3},
      {.name = "a malformed line",
       .script = "tap btnPlay\nwait soon\n",
       .code = Runner::kBadScript,
       .inError = "test.script:2: wait wants SECONDS"},
      {.name = "the script quits",
       .script = "tap btnPlay\nquit\ntap btnPlay\ndump @\n",
       .frames = 3,
       .ended = true,
       .playClicks = 1},
      {.name = "a quit in the game",
       .script = "frames 1\ntap btnQuit\ntap btnPlay\n",
       .frames = 3,
       .ended = true},
      {.name = "the game ends mid-drag",
       .script = "drag block1 100 0 1\ntap btnPlay\n",
       .quitInFrame = 10,
       .frames = 10,
       .ended = true},
      {.name = "the game ends mid-wait",
       .script = "wait 1\ntap btnPlay\n",
       .quitInFrame = 5,
       .frames = 5,
       .ended = true},
      {.name = "screenshots, the first after one frame",
       .script = "screenshot first.png\nframes 2\nscreenshot unwritable.png\ntap btnPlay\n",
       .code = Runner::kFailed,
       .inError = "test.script:3: screenshot: cannot write unwritable.png",
       .frames = 3},
  };
  const TestSupport::TempDir dir{"script_stepping"};
  for (const BothWaysCase& c : cases) {
    SCOPED_TRACE(c.name);
    const Outcome looped = PlayCase(Drive::Run, c, dir / "dump.json");
    const Outcome stepped = PlayCase(Drive::Step, c, dir / "dump.json");

    EXPECT_EQ(looped.code, c.code);
    if (c.inError.empty()) {
      EXPECT_EQ(looped.error, "");
    } else {
      EXPECT_NE(looped.error.find(c.inError), std::string::npos) << looped.error;
    }
    EXPECT_EQ(looped.framesRun, c.frames);
    // The scene is new, so its clock counts this script's frames alone: one run without being
    // counted, or counted without being run, shows here.
    EXPECT_EQ(looped.sceneFrames, static_cast<std::uint64_t>(c.frames));
    EXPECT_EQ(looped.ended, c.ended);
    // Looked up with find because the outcome is const, and a button that was not clicked has no
    // entry.
    const auto play = looped.clicks.find("UIRoot/Menu/btnPlay");
    EXPECT_EQ(play == looped.clicks.end() ? 0 : play->second, c.playClicks);
    // A malformed script must not have sent a touch, not even for the valid line before the bad
    // one.
    if (c.frames == 0) {
      EXPECT_TRUE(looped.seen.empty());
    }

    EXPECT_EQ(stepped.code, looped.code);
    EXPECT_EQ(stepped.error, looped.error);
    EXPECT_EQ(stepped.framesRun, looped.framesRun);
    // Compared exactly, not within a tolerance: both ways must add up the same frame times in the
    // same order.
    EXPECT_EQ(stepped.secondsRun, looped.secondsRun);
    EXPECT_EQ(stepped.sceneFrames, looped.sceneFrames);
    EXPECT_EQ(stepped.ended, looped.ended);
    EXPECT_EQ(stepped.seen, looped.seen);
    EXPECT_EQ(stepped.clicks, looped.clicks);
    EXPECT_EQ(stepped.dragFrames, looped.dragFrames);
    EXPECT_EQ(stepped.dragSum.x, looped.dragSum.x);
    EXPECT_EQ(stepped.dragSum.y, looped.dragSum.y);
    // Identical text, so the whole scene has to be in the same state at the dump, not just the
    // parts recorded here.
    EXPECT_EQ(stepped.dump, looped.dump);
  }
}

TEST(ScriptStepping, TheRecordedInputTellsApartTouchesOnePixelApart) {
  // The comparison above is only worth something if what is recorded
  // differs when the input does, even where the clicks agree.
  const TestSupport::TempDir dir{"script_stepping"};
  // The tap by name lands on the button's centre at 360,340 and the other one unit beside it. Both
  // hit the button, so frames and clicks agree while the recorded positions do not.
  const Outcome a = PlayCase(Drive::Run, {.name = "a", .script = "tap btnPlay\n"}, dir / "dump.json");
  const Outcome b = PlayCase(Drive::Step, {.name = "b", .script = "tap 361,340\n"}, dir / "dump.json");
  EXPECT_EQ(a.framesRun, b.framesRun);
  EXPECT_EQ(a.clicks, b.clicks);
  EXPECT_NE(a.seen, b.seen);
}

TEST(ScriptStepping, StepCountsTheHostsFramesTakesItsOwnCommandsAndBeginStartsAfresh) {
  using Runner = App::ScriptRunner;
  PlayWorld world;
  // Without runFrame: this test owns the loop, which Begin and Step allow.
  Runner runner({.scene = &world.scene_});
  // Runs the script that has begun to its end, one host frame for each Step that asks for one.
  auto finish = [&] {
    while (runner.Step()) world.frames_.RunFrames(1);
    return runner.Result();
  };

  // The first step comes before any frame and counts none.
  ASSERT_EQ(runner.Begin("frames 2\n"), Runner::kOk);
  EXPECT_TRUE(runner.Running());
  EXPECT_TRUE(runner.Step());
  EXPECT_EQ(runner.FramesRun(), 0);
  world.frames_.RunFrames(1);
  EXPECT_TRUE(runner.Step());
  // A frame is counted by the Step after it, since the runner learns then that the host has run
  // it.
  EXPECT_EQ(runner.FramesRun(), 1);
  EXPECT_NEAR(runner.SecondsRun(), 1.0 / 60.0, 1e-9);
  world.frames_.RunFrames(1);
  // The third call counts the second frame, finds nothing left to do and asks for no more.
  EXPECT_FALSE(runner.Step());
  EXPECT_EQ(runner.FramesRun(), 2);
  EXPECT_EQ(runner.Result(), Runner::kOk);

  // Commands handed over are the runner's own: the caller's may go.
  {
    std::vector<App::ScriptCommand> commands;
    std::string error;
    ASSERT_TRUE(App::ParseScript("tap btnPlay\ntap Other/btnHint\n", "mine", commands, error)) << error;
    // The vector goes out of scope right after this, before the first Step, so the runner must
    // have its own copy by then.
    ASSERT_EQ(runner.Begin(commands), Runner::kOk);
  }
  EXPECT_EQ(finish(), Runner::kOk);
  EXPECT_EQ(world.Clicks("UIRoot/Menu/btnPlay"), 1);
  EXPECT_EQ(world.Clicks("UIRoot/Other/btnHint"), 1);
  // The counter goes on across scripts: 2 from the first and 2 for each of the two taps.
  EXPECT_EQ(runner.FramesRun(), 6);

  // A new Begin drops the unfinished script, and the frame the host ran for
  // it goes uncounted; a malformed one leaves nothing running.
  ASSERT_EQ(runner.Begin("frames 50\n"), Runner::kOk);
  EXPECT_TRUE(runner.Step());
  world.frames_.RunFrames(1);
  ASSERT_EQ(runner.Begin("tap btnPlay\n"), Runner::kOk);
  EXPECT_EQ(finish(), Runner::kOk);
  EXPECT_EQ(world.Clicks("UIRoot/Menu/btnPlay"), 2);
  // 6 and the tap's 2. The frame run for the dropped script is in the scene's clock but not in
  // this count.
  EXPECT_EQ(runner.FramesRun(), 8);
  ASSERT_EQ(runner.Begin("frames 50\n"), Runner::kOk);
  // Replaces a script that was still running; its first line is valid, yet nothing of either
  // script goes on.
  EXPECT_EQ(runner.Begin("frames 1\njump\n", "bad.script"), Runner::kBadScript);
  EXPECT_FALSE(runner.Running());
  EXPECT_FALSE(runner.Step());
  EXPECT_EQ(runner.Result(), Runner::kBadScript);
  EXPECT_NE(runner.Error().find("bad.script:2: unknown command \"jump\""), std::string::npos) << runner.Error();
  EXPECT_EQ(runner.FramesRun(), 8);

  // Stepping needs a scene; Run needs runFrame as well.
  Runner nowhere({});
  // Without a scene the failure comes from Begin itself, so a host need not step to find out.
  EXPECT_EQ(nowhere.Begin("frames 1\n"), Runner::kFailed);
  EXPECT_NE(nowhere.Error().find("nothing to run it on"), std::string::npos);
  EXPECT_FALSE(nowhere.Step());
  const std::uint64_t before = world.scene_.Clock().FrameCount();
  Runner noFrames({.scene = &world.scene_});
  // The scene alone is not enough here, as RunText drives the loop itself and has no way to run a
  // frame.
  EXPECT_EQ(noFrames.RunText("frames 1\n"), Runner::kFailed);
  EXPECT_NE(noFrames.Error().find("nothing to run it on"), std::string::npos);
  EXPECT_FALSE(noFrames.Running());
  // The refusal came before anything touched the scene.
  EXPECT_EQ(world.scene_.Clock().FrameCount(), before);
}

TEST(ComponentTypeName, DropsNamespacesOfTheClassOnly) {
  Engine::Scene scene;
  SceneObject& object = scene.CreateObject({.name = "o"});
  EXPECT_EQ(App::ComponentTypeName(object.AddComponent<UI::UIButton>()), "UIButton");
  // This class lives in an unnamed namespace, whose part of the type's name must go just as "UI::"
  // does.
  EXPECT_EQ(App::ComponentTypeName(object.AddComponent<BackKeyWatcher>()), "BackKeyWatcher");
}

}  // namespace
