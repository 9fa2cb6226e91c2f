// The clipboard for game code: copying a text for the player to paste
// elsewhere (a puzzle's code), sharing it where a phone has a share sheet,
// and asking for the clipboard's text, which arrives as a paste in the
// input (InputState::TextEntries). Each call goes to the running scene's
// backend; without a scene, one error line and nothing done.
#pragma once

#include <optional>
#include <string>

namespace Engine {

class Clipboard {
 public:
  // False without a scene. The browser may still refuse the copy later (it
  // asks for a recent tap or key); it logs one warning then.
  static bool SetText(std::string text);
  // What the clipboard holds, where the platform lets the game read it at
  // once (the desktop, headless); null in the browser, which hands the
  // clipboard over only in a paste, and without a scene.
  static std::optional<std::string> Text();
  // The clipboard's text as a paste at a coming frame, for a Paste button:
  // the next frame on the desktop and headless; in the browser once the
  // player's browser allows the read (never where it does not).
  static void RequestPaste();
  // Whether Share opens a share sheet rather than copying.
  static bool CanShare();
  // The share sheet where there is one (a phone's browser), else a copy.
  static void Share(std::string text);
  // The page's own address without its fragment, to which a link's
  // "#p=CODE" is added; none outside a browser (and without a scene).
  static std::optional<std::string> PageAddress();
};

}  // namespace Engine
