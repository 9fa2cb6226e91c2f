// What a platform backend does for the engine: mix audio, open web pages,
// draw the frame, keep the clipboard, show a phone's keyboard. The SDL
// window, the SDL offscreen render, the browser page and the headless
// runner each provide one.
#pragma once

#include <optional>
#include <string>
#include <utility>

#include "engine/input.h"
#include "engine/mixer.h"

namespace Engine {

class Scene;

class Backend {
 public:
  virtual ~Backend() = default;
  virtual Mixer& AudioMixer() = 0;
  // Hands an already checked https address to the platform's opener,
  // never to a shell.
  virtual void OpenURL(const std::string& url) = 0;
  // The last step of every frame.
  virtual void Draw(Scene& scene) = 0;
  // A short buzz of the device, where it has a motor; most have none.
  virtual void Vibrate(int /*milliseconds*/) {}

  // The clipboard. The text is kept here too, which is all a backend
  // without a desktop (headless, offscreen, tests) has; the window and the
  // page also hand it to the system's (WriteClipboard).
  void SetClipboardText(const std::string& text) {
    copied_ = text;
    WriteClipboard(text);
  }
  // The clipboard's text as far as the game knows it: what was last set
  // above (by the game, or a script acting as the player), or last came in
  // a paste the page saw. What a script checks where the system's
  // clipboard cannot be read at once.
  const std::string& KnownClipboardText() const { return copied_; }
  // What the clipboard holds, where the game may read it at once; null
  // where the platform hands its text over only in a paste (the browser).
  virtual std::optional<std::string> ClipboardText() { return copied_; }
  // Asks for the clipboard's text as a Paste event in `input` (at once
  // here; the page answers once the browser lets it, or never).
  virtual void RequestPaste(InputState& input) {
    if (const std::optional<std::string> text = ClipboardText()) input.Inject(InputEvent::Paste(*text));
  }
  // Whether ShareText opens the system's share sheet (a phone's browser).
  virtual bool CanShare() const { return false; }
  // The share sheet where there is one; elsewhere the text is copied.
  virtual void ShareText(const std::string& text) { SetClipboardText(text); }
  // The address of the page the game runs in, without its fragment: what a
  // link to a puzzle is made from. None outside a browser, unless a run
  // was given one to act as a page (SetPageAddress: headless runs, tests).
  virtual std::optional<std::string> PageAddress() const { return pageAddress_; }
  void SetPageAddress(std::optional<std::string> address) { pageAddress_ = std::move(address); }

  // A text field has the keyboard (true) or none has (false): a phone
  // shows its keyboard, a desktop its input method.
  void SetTextInput(bool active) {
    if (active == textInput_) return;
    textInput_ = active;
    TextInputChanged(active);
  }
  bool TextInputActive() const { return textInput_; }

 protected:
  // A paste showed what the clipboard holds.
  void NoteClipboardText(const std::string& text) { copied_ = text; }
  virtual void WriteClipboard(const std::string& /*text*/) {}
  virtual void TextInputChanged(bool /*active*/) {}

 private:
  std::string copied_;
  std::optional<std::string> pageAddress_{};
  bool textInput_ = false;
};

}  // namespace Engine
