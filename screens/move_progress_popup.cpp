// The "Move progress" card: its buttons, its field, the question before a
// join and its back key.
#include "screens/move_progress_popup.h"

#include <cstdint>

#include "data/progress_text.h"
#include "engine/clipboard.h"
#include "engine/i18n/tr.h"
#include "game/game_manager.h"
#include "ui/ui_accessible.h"
#include "ui/ui_event_listener.h"
#include "ui/ui_focus.h"
#include "ui/ui_label.h"
#include "ui/ui_text_field.h"

using UI::OnClick;

namespace {

constexpr UI::UIColor kNoteInk{0.37f, 0.37f, 0.37f, 1.f};
// A dark red that reads at 4.5 : 1 or more on the card.
constexpr UI::UIColor kProblemInk{0.70f, 0.08f, 0.16f, 1.f};

}  // namespace

// Lets in the printable ASCII characters from '!' to '~'. Spaces, line breaks, control characters,
// DEL and everything beyond ASCII stay out.
bool MoveProgressPopup::LinkCharacter(char32_t c) { return c > U' ' && c < 0x7f; }

void MoveProgressPopup::Start() {
  const Engine::Handle<MoveProgressPopup> self = Engine::MakeHandle(*this);
  OnClick(linkBtn_, [self](Engine::SceneObject&) {
    if (MoveProgressPopup* p = self.Get()) p->SendLink();
  });
  OnClick(fileBtn_, [self](Engine::SceneObject&) {
    if (MoveProgressPopup* p = self.Get()) p->SaveFile();
  });
  OnClick(pasteBtn_, [self](Engine::SceneObject&) {
    PlayClickFX();
    MoveProgressPopup* p = self.Get();
    if (UI::UITextField* field = p ? p->linkField_.Get() : nullptr) {
      // Emptied first, so that the pasted link stands alone instead of being added to what was
      // typed before.
      field->SetText("");
      field->PasteFromClipboard();
    }
  });
  OnClick(takeInBtn_, [self](Engine::SceneObject&) {
    if (MoveProgressPopup* p = self.Get()) p->TakeIn();
  });
  auto close = [self](Engine::SceneObject&) {
    if (MoveProgressPopup* p = self.Get()) p->OnBackProgress();
  };
  OnClick(closeBtn_, close);
  OnClick(backBG_, close);
  if (UI::UITextField* field = linkField_.Get()) {
    field->onSubmit = [self](const std::string&) {
      if (MoveProgressPopup* p = self.Get()) p->TakeIn();
    };
    // A changed text is asked about anew.
    field->onChanged = [self](const std::string&) {
      if (MoveProgressPopup* p = self.Get()) {
        // Without this, a text checked on the first press could be edited and then joined on the
        // second without a new check.
        p->SetAsking(false);
        p->ShowNote(Engine::Tr(kNote), false);
      }
    };
  }
}

// Brings the card back to its first state at every opening: an empty field, no pending question
// and the standard note. Text or a question left from the last visit would otherwise greet the
// player.
MoveProgressPopup& MoveProgressPopup::Open() {
  Object().SetActive(true);
  if (UI::UILabel* link = linkLabel_.Get()) link->SetText(Engine::Clipboard::CanShare() ? Engine::Tr("Share a link") : Engine::Tr("Copy a link"));
  if (UI::UILabel* file = fileLabel_.Get()) file->SetText(Engine::Tr(fileButtonText_.c_str()));
  // An empty saveFile_ converts to false, which hides the button on a platform that supplies no
  // way to save.
  if (Engine::SceneObject* file = fileBtn_.Get()) file->SetActive(static_cast<bool>(saveFile_));
  if (UI::UITextField* field = linkField_.Get()) field->SetText("");
  SetAsking(false);
  ShowNote(Engine::Tr(kNote), false);
  UI::AnnounceShown(Object());
  return *this;
}

// Open has to come first, because it empties the field and drops any pending question. The TakeIn
// that follows then counts as the first press: it checks the text and asks, but joins nothing
// until the player presses again. The fragment prefix gives the text the form it has in a link.
MoveProgressPopup& MoveProgressPopup::OpenWith(const std::string& text) {
  Open();
  if (UI::UITextField* field = linkField_.Get()) field->SetText(std::string(GameData::kProgressFragment) + text);
  TakeIn();
  return *this;
}

MoveProgressPopup& MoveProgressPopup::Close() {
  if (UI::UITextField* field = linkField_.Get()) field->Blur();
  Object().SetActive(false);
  return *this;
}

void MoveProgressPopup::SendLink() {
  PlayClickFX();
  GameManager* manager = gameManager_.Get();
  if (!manager) return;
  const std::string text = manager->ProgressText();
  // In a page the link opens the game there; elsewhere the fragment alone
  // is what the other device's card takes in.
  const std::string link = GameData::ProgressLink(Engine::Clipboard::PageAddress().value_or(""), text);
  std::string line;
  // The same test chose the button's caption in Open, so "Share a link" shares and "Copy a link"
  // goes to the clipboard.
  if (Engine::Clipboard::CanShare()) {
    Engine::Clipboard::Share(link);
    line = Engine::Tr("Open the link on your other device.");
  } else if (Engine::Clipboard::SetText(link)) {
    const auto size = static_cast<std::int64_t>(link.size());
    // The size goes in twice: as the number that picks singular or plural, and as text, grouped
    // for reading, that fills the %s.
    line = Engine::Fill(Engine::TrN("The link is on the clipboard (%s character): send it to your other device and open it there.",
                                    "The link is on the clipboard (%s characters): send it to your other device and open it there.",
                                    size),
                        {Engine::NumberText(size)});
  } else {
    line = Engine::Tr("The clipboard cannot be reached.");
  }
  ShowNote(line, false);
  UI::Announce(GetScene(), line);
}

void MoveProgressPopup::SaveFile() {
  PlayClickFX();
  GameManager* manager = gameManager_.Get();
  if (!manager || !saveFile_) return;
  const std::string line = saveFile_(manager->ProgressText());
  ShowNote(line, false);
  UI::Announce(GetScene(), line);
}

// Works in two presses, told apart by asking_. The first only reads the text and, if it makes
// sense, turns the button into "Join"; the second hands the same field text to the manager. Either
// way the outcome ends up in the note and is announced.
void MoveProgressPopup::TakeIn() {
  PlayClickFX();
  const UI::UITextField* field = linkField_.Get();
  const std::string text = field ? field->Text() : std::string();
  GameManager* manager = gameManager_.Get();
  std::string line;
  // Starts as a problem; only a text that reads well or a join that succeeds clears it.
  bool problem = true;
  if (!asking_) {
    // Checked before it is offered: a text that does not read is told at once.
    const GameData::ProgressRead read = GameData::ReadProgressText(text);
    if (read.progress) {
      SetAsking(true);
      line = Engine::Tr(kAsk);
      problem = false;
      // The answer is the next key: Return joins, Tab goes elsewhere.
      Engine::SceneObject* join = takeInBtn_.Get();
      UI::UIFocus* focus = UI::UIFocus::Of(GetScene());
      if (join && focus) focus->SetFocus(join->GetComponent<UI::UIFocusable>());
    } else {
      line = read.error;
    }
  } else if (manager) {
    const GameManager::ProgressImport taken = manager->ImportProgress(text);
    // The question is over whether the join worked or not, so after a refusal the next press
    // checks the text again.
    SetAsking(false);
    line = taken.line;
    problem = !taken.taken;
    if (taken.taken) {
      // Only a successful join empties the field; after a refusal the text stays there to be
      // corrected.
      if (UI::UITextField* f = linkField_.Get()) f->SetText("");
    }
  }
  // Comes after the field is changed, so the result is the last thing written even if that change
  // puts the standard note back through onChanged.
  ShowNote(line, problem);
  UI::Announce(GetScene(), line);
}

void MoveProgressPopup::OnBackProgress() {
  PlayClickFX();
  Close();
}

// Flag and caption change together here, so the button says "Join" while the next press would
// join. Set asking_ through this method only.
void MoveProgressPopup::SetAsking(bool asking) {
  asking_ = asking;
  if (UI::UILabel* label = takeInLabel_.Get()) label->SetText(asking ? Engine::Tr("Join") : Engine::Tr("Take in"));
}

void MoveProgressPopup::ShowNote(const std::string& line, bool problem) {
  if (UI::UILabel* note = noteLabel_.Get()) {
    note->SetText(line);
    note->SetColor(problem ? kProblemInk : kNoteInk);
  }
}
