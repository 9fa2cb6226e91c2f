// The "Play a code" card: its field, its buttons and its back key.
#include "screens/play_code_popup.h"

#include <cstddef>

#include "engine/clipboard.h"
#include "engine/i18n/tr.h"
#include "model/puzzle_code.h"
#include "ui/ui_accessible.h"
#include "ui/ui_event_listener.h"
#include "ui/ui_label.h"
#include "ui/ui_text_field.h"

using UI::OnClick;

namespace {

// A copied code with some space around it is a few dozen bytes; a longer
// clipboard (a page, a file) is not read at all when the card opens.
constexpr std::size_t kMostCopiedBytes = 1024;

constexpr UI::UIColor kNoteInk{0.37f, 0.37f, 0.37f, 1.f};
// A dark red that reads at 4.5 : 1 or more on the card.
constexpr UI::UIColor kProblemInk{0.70f, 0.08f, 0.16f, 1.f};

}  // namespace

bool PlayCodePopup::CodeCharacter(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || c == U'.';
}

void PlayCodePopup::Start() {
  const Engine::Handle<PlayCodePopup> self = Engine::MakeHandle(*this);
  OnClick(playBtn_, [self](Engine::SceneObject&) {
    if (PlayCodePopup* p = self.Get()) p->Play();
  });
  OnClick(pasteBtn_, [self](Engine::SceneObject&) {
    PlayClickFX();
    PlayCodePopup* p = self.Get();
    if (UI::UITextField* field = p ? p->codeField_.Get() : nullptr) {
      field->SetText("");
      field->PasteFromClipboard();
    }
  });
  auto cancel = [self](Engine::SceneObject&) {
    if (PlayCodePopup* p = self.Get()) p->OnBackProgress();
  };
  OnClick(cancelBtn_, cancel);
  OnClick(backBG_, cancel);
  if (UI::UITextField* field = codeField_.Get()) {
    field->onSubmit = [self](const std::string&) {
      if (PlayCodePopup* p = self.Get()) p->Play();
    };
    // Editing the code takes back what was said of the last one.
    field->onChanged = [self](const std::string&) {
      if (PlayCodePopup* p = self.Get()) p->ShowNote(kNote, false);
    };
  }
}

PlayCodePopup& PlayCodePopup::Open() {
  Object().SetActive(true);
  UI::AnnounceShown(Object());
  ShowNote(kNote, false);
  if (UI::UITextField* field = codeField_.Get()) {
    field->SetText("");
    // A code the player has just copied is there already.
    const std::optional<std::string> copied = Engine::Clipboard::Text();
    if (copied && copied->size() <= kMostCopiedBytes && Data::ParsePuzzleCode(*copied).map) field->SetText(*copied);
    field->Focus();
  }
  return *this;
}

PlayCodePopup& PlayCodePopup::Close() {
  if (UI::UITextField* field = codeField_.Get()) field->Blur();
  Object().SetActive(false);
  return *this;
}

void PlayCodePopup::Play() {
  PlayClickFX();
  const UI::UITextField* field = codeField_.Get();
  const std::string code = field ? field->Text() : std::string();
  std::string why;
  if (!code.empty() && onPlay_ && onPlay_(code, why)) {
    Close();
    return;
  }
  ShowNote(code.empty() ? kNote : why, true);
  UI::Announce(GetScene(), code.empty() ? Engine::Tr(kNote) : why);
  // Back in the field, to mend the code at once.
  if (UI::UITextField* f = codeField_.Get()) f->Focus();
}

void PlayCodePopup::OnBackProgress() {
  PlayClickFX();
  Close();
}

void PlayCodePopup::ShowNote(const std::string& line, bool problem) {
  if (UI::UILabel* note = noteLabel_.Get()) {
    note->SetText(Engine::Tr(line.c_str()));
    note->SetColor(problem ? kProblemInk : kNoteInk);
  }
}
