// The title's "Play a code": a card with a field for a puzzle code, pasted
// or typed, the one line that says what is wrong with it, and Play, Paste
// and Cancel. Play hands the code to whoever opened the card; a code that
// cannot be played keeps the card open with its line.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "engine/handle.h"
#include "engine/i18n/tr.h"
#include "engine/scene_object.h"
#include "game/view_base.h"

namespace UI {
class UILabel;
class UITextField;
}

class PlayCodePopup : public ViewBase {
 public:
  Engine::Handle<UI::UITextField> codeField_{};
  // Under the field: how to enter a code, or what is wrong with this one.
  Engine::Handle<UI::UILabel> noteLabel_{};
  Engine::ObjectHandle playBtn_{};
  Engine::ObjectHandle pasteBtn_{};
  Engine::ObjectHandle cancelBtn_{};
  Engine::ObjectHandle backBG_{};
  static constexpr const char* kNote = N_("Paste or type the 36 letters of a puzzle code.");

  // Takes a code to play: true when it plays (the card closes), false with
  // the line that says why not.
  std::function<bool(std::string_view code, std::string& why)> onPlay_{};

  // Opens empty, the field focused, with the clipboard's text in it when
  // that is a code.
  PlayCodePopup& Open();
  PlayCodePopup& Close();
  void Play();
  void OnBackProgress() override;

  // What a code's field lets in: letters, o and . (spaces and the rest of
  // a pasted line are left out).
  static bool CodeCharacter(char32_t c);

 protected:
  void Start() override;

 private:
  void ShowNote(const std::string& line, bool problem);
};
