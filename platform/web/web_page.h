// The browser backend: the game on the page's canvas, stepped on the
// browser's animation frames with the real clock (clamped as on the
// desktop), drawn at the device pixel ratio, fed by pointer, wheel, key,
// text, paste and history events, with WebAudio sound and the browser's
// clipboard and share sheet. A page cannot close itself: when the
// game's loop ends, the page's owner is told and builds the game anew.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/backend.h"
#include "engine/vector.h"
#include "platform/web/web_audio.h"
#include "platform/web/web_resources.h"
#include "ui/ui_types.h"

namespace Engine {
class Scene;
}

namespace Platform {

struct WebPageDef {
  const WebResources* resources = nullptr;
  UI::UIColor clearColor{0.18f, 0.25f, 0.33f, 1.f};
  std::string backdropImage{};  // see WebDrawDef
};

// What the page's owner does at the page's request.
struct WebPageHooks {
  // After every frame the scene ran (scripted play steps here).
  std::function<void()> afterFrame{};
  // The scene's loop ended (the player quit): the owner sets a new scene.
  std::function<void()> loopEnded{};
  // The page asked to play a script.
  std::function<void(const std::string& text)> runScript{};
  // The page's address named a puzzle code to open (`#p=CODE`), at start
  // or later.
  std::function<void(const std::string& code)> openCode{};
  // The page's address carried progress from another device
  // (`#progress=TEXT`), at start or later.
  std::function<void(const std::string& text)> openProgress{};
  // A design point (top-left origin, y down) in the engine's pixels.
  std::function<Engine::Vector2(Engine::Vector2 design)> designToPixel{};
};

class WebPage : public Engine::Backend {
 public:
  static constexpr double kMaxStep = 0.1;

  // One page per program: the page's events reach this one.
  explicit WebPage(WebPageDef def);
  ~WebPage() override;
  WebPage(const WebPage&) = delete;
  WebPage& operator=(const WebPage&) = delete;

  // The canvas in pixels now.
  int PixelWidth() const;
  int PixelHeight() const;

  void SetHooks(WebPageHooks hooks);
  // The scene the frames step and draw; not owned.
  void SetScene(Engine::Scene* scene);

  Engine::Mixer& AudioMixer() override;
  WebMixer& Sound();
  // A new tab (the game's own page stays).
  void OpenURL(const std::string& url) override;
  void Vibrate(int milliseconds) override;
  // The page cannot read the clipboard at once: its text comes in pastes.
  std::optional<std::string> ClipboardText() override { return std::nullopt; }
  void RequestPaste(Engine::InputState& input) override;
  bool CanShare() const override;
  void ShareText(const std::string& text) override;
  std::optional<std::string> PageAddress() const override;
  // Draws the frame unless it would look exactly like the one on the canvas.
  void Draw(Engine::Scene& scene) override;
  // Keeps what the canvas shows under `name` for the page to read back.
  bool Screenshot(const std::string& name);

  // Hands the loop to the browser; returns at once, the frames follow.
  void Run();
  // Tells the page the game is up (its first frame drawn).
  void AnnounceReady();
  // Ends a script the page asked for.
  void ScriptDone(int status, const std::string& error);

  // Frames run and frames whose drawing was skipped as unchanged.
  long FramesRun() const;
  long FramesSkipped() const;

  // Entry points of the page's events (web_js.h).
  void OnPointer(int phase, int pointerId, bool mouse, int buttons, float x, float y);
  void OnWheel(float x, float y, float dx, float dy);
  void OnKey(int key);
  void OnText(const std::string& text, bool pasted);
  // The page was hidden or shown: sound pauses, held touches end, and no
  // frames run until it is back.
  void OnVisibility(bool hidden);
  void OnScript(const std::string& text);
  void OnOpenCode(const std::string& code);
  void OnOpenProgress(const std::string& text);
  // Offers `text` as a download named `name`; false when the page refused.
  static bool Download(const std::string& name, const std::string& text);
  bool DesignToClient(Engine::Vector2 design, Engine::Vector2& pixel) const;
  // A screen reader's choice of the control with this id (web_access.js):
  // the game's focus moves there, and a press presses it as Return does.
  void OnAccessFocus(int id, bool press);

 protected:
  void WriteClipboard(const std::string& text) override;
  void TextInputChanged(bool active) override;

 private:
  static void FrameThunk(void* page);
  void Frame();
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace Platform
