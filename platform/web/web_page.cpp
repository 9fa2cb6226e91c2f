// The page's loop, canvas, events and the functions the page calls.
#include "platform/web/web_page.h"

#include <emscripten.h>

#include <algorithm>
#include <cstdlib>
#include <optional>
#include <vector>

#include "engine/front_ends.h"
#include "engine/input.h"
#include "engine/log/log.h"
#include "engine/scene.h"
#include "platform/web/web_draw.h"
#include "platform/web/web_input.h"
#include "platform/web/web_js.h"
#include "ui/ui_accessible.h"
#include "ui/ui_focus.h"
#include "ui/utility.h"

namespace Platform {

namespace {

// The exported C functions at the end carry no object pointer, so they find their page through
// this one. The constructor sets it and the destructor clears it; while it is null, calls that
// need a page do nothing.
WebPage* g_page = nullptr;

// Past this many numbered strings, the table starts over.
constexpr std::size_t kMaxStrings = 4096;

// The page's key numbers (web_page.js) index this table.
constexpr Engine::Key kKeys[] = {Engine::Key::Escape, Engine::Key::Back,   Engine::Key::Return, Engine::Key::Space,
                                 Engine::Key::Backspace, Engine::Key::Left, Engine::Key::Right, Engine::Key::Up,
                                 Engine::Key::Down,   Engine::Key::Tab,    Engine::Key::BackTab, Engine::Key::Undo,
                                 Engine::Key::R,      Engine::Key::H};

}  // namespace

// Browser callbacks put input into `events` or set flags here, and Frame later drains the queue
// into the scene. Nearly everything the scene sees of the browser's input therefore arrives at one
// point per frame, in the order it was queued.
struct WebPage::State {
  WebPageDef def;
  WebPageHooks hooks;
  Engine::Scene* scene = nullptr;
  // Empty until the constructor's body fills them, which lets WebDraw be built after
  // gridlock_web_draw_init has run. Later code dereferences both without a check.
  std::optional<WebDraw> draw;
  std::optional<WebMixer> mixer;
  WebInput input;
  // Events wait here until the next frame hands them to the scene.
  std::vector<Engine::InputEvent> events;
  int pixelW = 1;
  int pixelH = 1;
  bool hidden = false;
  // Forces the next Draw to present even if the fingerprint matches. It starts true so that the
  // first frame is drawn whatever its fingerprint is.
  bool redraw = true;
  std::uint64_t lastFingerprint = 0;
  long frames = 0;
  long skipped = 0;
  double last = 0.0;  // the real clock at the previous frame, ms
  std::string lastAccess;  // the controls last told to the page's mirror

  // Tells the page's mirror the screen's controls when they changed, and
  // the lines to say.
  void TellAccess(const Engine::Scene& shown) {
    const UI::AccessFrame frame = UI::TakeAccessFrame(shown);
    const std::string json = UI::AccessFrameJson(frame);
    // Cuts the text before its last "spoken" member, so only the controls are compared with the
    // previous frame. If the marker is absent, rfind gives npos and the whole text is kept.
    std::string controls = json.substr(0, json.rfind(",\"spoken\":"));
    // Lines to say are sent even when the controls are the same, so a repeated announcement is not
    // swallowed by the comparison.
    if (controls == lastAccess && frame.spoken.empty()) return;
    lastAccess = std::move(controls);
    gridlock_web_access(json.c_str());
  }

  // Runs at the start of a frame. Pointer events already queued were flipped with the old height
  // and stand ahead of the Resize, so the scene reads them against the size they were made for.
  void Fit() {
    int w = 0, h = 0;
    gridlock_web_canvas_fit(&w, &h);
    if (w == pixelW && h == pixelH) return;
    pixelW = w;
    pixelH = h;
    input.SetCanvasHeight(h);
    events.push_back(Engine::InputEvent::Resize(w, h));
    redraw = true;
  }
};

// The order matters: g_page is set before the input handlers are installed, so that their events
// find a page, and the mixer exists before OnVisibility, which pauses it. No Resize is queued
// here; SetScene gives each scene the size.
WebPage::WebPage(WebPageDef def) : state_(std::make_unique<State>()) {
  State& s = *state_;
  s.def = def;
  g_page = this;
  gridlock_web_draw_init();
  s.draw.emplace(WebDrawDef{.resources = def.resources, .clearColor = def.clearColor, .backdropImage = def.backdropImage});
  s.mixer.emplace();
  int w = 0, h = 0;
  gridlock_web_canvas_fit(&w, &h);
  s.pixelW = w;
  s.pixelH = h;
  s.input.SetCanvasHeight(h);
  gridlock_web_input_install();
  if (gridlock_web_hidden() != 0) OnVisibility(true);
}

WebPage::~WebPage() {
  // A page constructed later has already taken over g_page, and destroying the older one must not
  // disconnect it.
  if (g_page == this) g_page = nullptr;
}

int WebPage::PixelWidth() const { return state_->pixelW; }
int WebPage::PixelHeight() const { return state_->pixelH; }
void WebPage::SetHooks(WebPageHooks hooks) { state_->hooks = std::move(hooks); }

void WebPage::SetScene(Engine::Scene* scene) {
  state_->scene = scene;
  state_->redraw = true;
  state_->lastAccess.clear();
  // A new scene starts with no touches held; its screen is the canvas now.
  state_->events.clear();
  // The cancels are collected only to be dropped, since the new scene never saw those touches
  // begin. The call is made for its side effect: a finger still on the glass is forgotten, and its
  // later Move and Up produce nothing.
  std::vector<Engine::InputEvent> cancelled;
  state_->input.CancelAll(cancelled);
  // Injected directly because Fit reports only changes: with an unchanged canvas the new scene
  // would never be told its size.
  if (scene) scene->Input().Inject(Engine::InputEvent::Resize(state_->pixelW, state_->pixelH));
}

Engine::Mixer& WebPage::AudioMixer() { return *state_->mixer; }
WebMixer& WebPage::Sound() { return *state_->mixer; }
long WebPage::FramesRun() const { return state_->frames; }
long WebPage::FramesSkipped() const { return state_->skipped; }

void WebPage::OpenURL(const std::string& url) { gridlock_web_open_url(url.c_str()); }
void WebPage::WriteClipboard(const std::string& text) { gridlock_web_copy(text.c_str()); }
// Nothing is returned here. Pasted text enters through OnText, which queues it as a Paste event
// for a later frame.
void WebPage::RequestPaste(Engine::InputState& /*input*/) { gridlock_web_read_clipboard(); }
bool WebPage::CanShare() const { return gridlock_web_can_share() != 0; }
void WebPage::ShareText(const std::string& text) { gridlock_web_share(text.c_str()); }
std::optional<std::string> WebPage::PageAddress() const {
  char* address = gridlock_web_page_address();
  if (!address) return std::nullopt;
  std::string out(address);
  // The page hands over a heap copy, so it is freed once `out` holds the text.
  std::free(address);
  return out;
}
void WebPage::TextInputChanged(bool active) { gridlock_web_text_input(active ? 1 : 0); }
void WebPage::Vibrate(int milliseconds) { gridlock_web_vibrate(milliseconds); }

void WebPage::Draw(Engine::Scene& scene) {
  State& s = *state_;
  if (s.hidden) return;
  s.draw->Prepare(scene, s.pixelW, s.pixelH);
  const std::uint64_t fingerprint = s.draw->FrameFingerprint();
  // Equal fingerprints mean the canvas already shows this picture, so neither encoding nor drawing
  // is needed. The list still has to be prepared each time to get the fingerprint.
  if (!s.redraw && fingerprint == s.lastFingerprint) {
    ++s.skipped;
    return;
  }
  s.redraw = false;
  s.lastFingerprint = fingerprint;
  // Both tables must be emptied together and before Encode, because the commands refer to strings
  // by number. A table of 4096 strings is kept; one of 4097 starts over, and Encode numbers this
  // frame's strings afresh.
  if (s.draw->Strings().size() > kMaxStrings) {
    s.draw->ForgetStrings();
    gridlock_web_forget_strings();
  }
  const std::vector<float>& commands = s.draw->Encode();
  const auto& strings = s.draw->Strings();
  // TakeNewStrings runs once, as the loop's start, after Encode has added its strings. With 10
  // strings already sent and 2 added, the loop sends numbers 10 and 11, before the draw that uses
  // them.
  for (std::size_t i = s.draw->TakeNewStrings(); i < strings.size(); ++i) {
    gridlock_web_string(static_cast<int>(i), strings[i].c_str());
  }
  gridlock_web_draw(commands.data(), static_cast<int>(commands.size()));
}

bool WebPage::Screenshot(const std::string& name) {
  if (state_->scene) {
    // What the canvas shows is the last frame drawn; draw it again so the
    // picture is the scene as it stands.
    state_->redraw = true;
    Draw(*state_->scene);
  }
  return gridlock_web_screenshot(name.c_str()) != 0;
}

void WebPage::Run() {
  // Without this the first frame would measure its step from 0 instead of from the start of the
  // loop.
  state_->last = emscripten_get_now();
  // 0 frames a second: the browser's animation frames; no simulated
  // infinite loop, so the caller's objects must outlive this call.
  emscripten_set_main_loop_arg(&WebPage::FrameThunk, this, 0, 0);
}

void WebPage::FrameThunk(void* page) { static_cast<WebPage*>(page)->Frame(); }

void WebPage::Frame() {
  State& s = *state_;
  const double start = emscripten_get_now();
  const double real = std::max(0.0, (start - s.last) / 1000.0);
  // Updated before the early returns, so callbacks that run no frame still move the clock on and
  // their time does not pile up into the next step.
  s.last = start;
  if (!s.scene) return;
  Engine::Scene& scene = *s.scene;
  // A hidden page keeps its state: no frames until it is back, unless the
  // game is on its way out.
  if (s.hidden && !scene.QuitRequested()) return;
  s.Fit();
  for (const Engine::InputEvent& e : s.events) scene.Input().Inject(e);
  s.events.clear();
  // The scene gets the capped step and the true elapsed time, both in seconds: 16 ms gives 0.016
  // for both, while after a long stall only the first is held to kMaxStep.
  scene.RunFrame(std::min(kMaxStep, real), real);
  ++s.frames;
  s.TellAccess(scene);
  if (s.hooks.afterFrame) s.hooks.afterFrame();
  // The afterFrame hook may have switched scenes through SetScene. The pointer comparison comes
  // first so that `scene` is not touched once it has been replaced.
  if (s.scene == &scene && scene.LoopEnded() && s.hooks.loopEnded) s.hooks.loopEnded();
  gridlock_web_frame_time(emscripten_get_now() - start);
}

void WebPage::AnnounceReady() { gridlock_web_ready(); }

void WebPage::ScriptDone(int status, const std::string& error) { gridlock_web_script_done(status, error.c_str()); }

void WebPage::OnPointer(int phase, int pointerId, bool mouse, int buttons, float x, float y) {
  // The page's numbers follow the order of WebPointer::Phase: 0 Down, 1 Move, 2 Up, 3 Cancel.
  // Others are pulled into range, so 7 becomes Cancel. Reordering the enum would change what the
  // page's numbers mean.
  const WebPointer p{.phase = static_cast<WebPointer::Phase>(std::clamp(phase, 0, 3)),
                     .pointerId = pointerId,
                     .mouse = mouse,
                     .buttons = buttons,
                     .x = x,
                     .y = y};
  state_->input.Pointer(p, state_->events);
}

void WebPage::OnWheel(float x, float y, float dx, float dy) { state_->input.Wheel(x, y, dx, dy, state_->events); }

void WebPage::OnKey(int key) {
  // The table has 14 entries, so 0 to 13 are accepted: 2 is Return, and 14 is dropped.
  if (key < 0 || key >= static_cast<int>(std::size(kKeys))) return;
  state_->events.push_back(Engine::InputEvent::KeyDown(kKeys[key]));
}

void WebPage::OnText(const std::string& text, bool pasted) {
  if (text.empty()) return;
  if (pasted) NoteClipboardText(text);
  state_->events.push_back(pasted ? Engine::InputEvent::Paste(text) : Engine::InputEvent::Text(text));
}

// The cancels queued on hiding reach the scene when Frame next injects events, which is normally
// after the page is shown again. Draw leaves `redraw` set while hidden, so the first visible frame
// is presented.
void WebPage::OnVisibility(bool hidden) {
  State& s = *state_;
  if (hidden == s.hidden) return;
  s.hidden = hidden;
  s.mixer->SetPaused(hidden);
  if (hidden) s.input.CancelAll(s.events);
  s.redraw = true;
}

void WebPage::OnScript(const std::string& text) {
  if (state_->hooks.runScript) {
    state_->hooks.runScript(text);
  } else {
    // The page is answered even without a hook, so a script request still ends with a status.
    ScriptDone(2, "script: this page plays no scripts");
  }
}

void WebPage::OnOpenCode(const std::string& code) {
  if (state_->hooks.openCode) state_->hooks.openCode(code);
}

void WebPage::OnOpenProgress(const std::string& text) {
  if (state_->hooks.openProgress) state_->hooks.openProgress(text);
}

bool WebPage::Download(const std::string& name, const std::string& text) {
  return gridlock_web_download(name.c_str(), text.c_str()) != 0;
}

// Returns false and leaves `pixel` untouched when no hook is set. On a canvas 800 pixels high, a
// hook result with y 700 comes out as 100.
bool WebPage::DesignToClient(Engine::Vector2 design, Engine::Vector2& pixel) const {
  if (!state_->hooks.designToPixel) return false;
  pixel = state_->hooks.designToPixel(design);
  // The engine counts pixels from the bottom; the page from the top.
  pixel.y = static_cast<float>(state_->pixelH) - pixel.y;
  return true;
}

// The id is looked up at the time of the call, so one that no longer names a control is ignored.
// Focus moves at once, while a press waits in the queue as a Return key.
void WebPage::OnAccessFocus(int id, bool press) {
  State& s = *state_;
  if (!s.scene) return;
  UI::UIFocus* focus = UI::UIFocus::Of(*s.scene);
  UI::UIFocusable* target = UI::AccessTarget(*s.scene, id);
  if (!focus || !target) return;
  focus->Choose(*target);
  // Pressed through the keys' own path at the next frame; a text field
  // pressed is only chosen, as its Return would play what it holds.
  if (press && !target->TakesText()) s.events.push_back(Engine::InputEvent::KeyDown(Engine::Key::Return));
}

}  // namespace Platform

extern "C" {

// EMSCRIPTEN_KEEPALIVE stops the linker from dropping functions that only JavaScript calls, and
// extern "C" keeps their names unmangled for it.
EMSCRIPTEN_KEEPALIVE void gridlock_web_pointer(int phase, int pointerId, int mouse, int buttons, float x, float y) {
  if (Platform::g_page) Platform::g_page->OnPointer(phase, pointerId, mouse != 0, buttons, x, y);
}

EMSCRIPTEN_KEEPALIVE void gridlock_web_wheel(float x, float y, float dx, float dy) {
  if (Platform::g_page) Platform::g_page->OnWheel(x, y, dx, dy);
}

// Needs no page: the setting goes to Utility, so it also takes effect while g_page is null.
EMSCRIPTEN_KEEPALIVE void gridlock_web_reduced_motion(int reduced) { Utility::SetPlatformReducedMotion(reduced != 0); }

EMSCRIPTEN_KEEPALIVE void gridlock_web_key(int key) {
  if (Platform::g_page) Platform::g_page->OnKey(key);
}

EMSCRIPTEN_KEEPALIVE void gridlock_web_text(char* text, int pasted) {
  if (text && Platform::g_page) Platform::g_page->OnText(text, pasted != 0);
  // Outside the condition, because the buffer belongs to this function even when no page takes the
  // text. OnText receives a std::string copy, and freeing null does nothing.
  std::free(text);
}

EMSCRIPTEN_KEEPALIVE void gridlock_web_visibility(int hidden) {
  if (Platform::g_page) Platform::g_page->OnVisibility(hidden != 0);
}

EMSCRIPTEN_KEEPALIVE void gridlock_web_run_script(const char* text) {
  // A null pointer becomes an empty string, since a std::string must not be built from null.
  if (Platform::g_page) Platform::g_page->OnScript(text ? text : "");
}

EMSCRIPTEN_KEEPALIVE void gridlock_web_open_code(const char* code) {
  if (Platform::g_page) Platform::g_page->OnOpenCode(code ? code : "");
}

EMSCRIPTEN_KEEPALIVE void gridlock_web_open_progress(const char* text) {
  if (Platform::g_page) Platform::g_page->OnOpenProgress(text ? text : "");
}

// Writes the canvas pixel (origin top-left) of a design point to out[0..1].
EMSCRIPTEN_KEEPALIVE int gridlock_web_design_to_client(float x, float y, float* out) {
  Engine::Vector2 pixel{};
  // On 0 nothing is written to `out`; on 1 it must have room for two floats.
  if (!Platform::g_page || !Platform::g_page->DesignToClient({x, y}, pixel)) return 0;
  out[0] = pixel.x;
  out[1] = pixel.y;
  return 1;
}

EMSCRIPTEN_KEEPALIVE void gridlock_web_access_focus(int id) {
  if (Platform::g_page) Platform::g_page->OnAccessFocus(id, false);
}

EMSCRIPTEN_KEEPALIVE void gridlock_web_access_press(int id) {
  if (Platform::g_page) Platform::g_page->OnAccessFocus(id, true);
}
}
