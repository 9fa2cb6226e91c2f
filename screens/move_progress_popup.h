// The options' "Move progress" card: sends this device's progress as a link
// (copied, or shared where a phone has a share sheet) or as a file, and takes
// in a link or text from another device, asking before it joins them.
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

class MoveProgressPopup : public ViewBase {
 public:
  Engine::Handle<UI::UITextField> linkField_{};
  // What the card last did or found, or what to do next.
  Engine::Handle<UI::UILabel> noteLabel_{};
  Engine::Handle<UI::UILabel> linkLabel_{};
  Engine::Handle<UI::UILabel> fileLabel_{};
  Engine::Handle<UI::UILabel> takeInLabel_{};
  Engine::ObjectHandle linkBtn_{};
  Engine::ObjectHandle fileBtn_{};
  Engine::ObjectHandle pasteBtn_{};
  Engine::ObjectHandle takeInBtn_{};
  Engine::ObjectHandle closeBtn_{};
  Engine::ObjectHandle backBG_{};
  static constexpr const char* kNote = N_("Paste a progress link from your other device.");
  static constexpr const char* kAsk = N_("Join this progress to yours? Records only get better; nothing here is lost.");

  // Keeps the text as a file and says where ("Saved to ..."), or why not;
  // the desktop writes into the data folder, the page downloads it. Empty:
  // the card shows no file button.
  std::function<std::string(const std::string& text)> saveFile_{};
  std::string fileButtonText_ = N_("Save to a file");

  MoveProgressPopup& Open();
  // Opens with a text that came in a link, asking whether to join it.
  MoveProgressPopup& OpenWith(const std::string& text);
  MoveProgressPopup& Close();
  void SendLink();
  void SaveFile();
  // Takes in the field's text: the first press checks it and asks, the
  // second joins it.
  void TakeIn();
  void OnBackProgress() override;

  // What the field lets in: the letters of a link.
  static bool LinkCharacter(char32_t c);

 protected:
  void Start() override;

 private:
  void ShowNote(const std::string& line, bool problem);
  void SetAsking(bool asking);
  bool asking_ = false;
};
