// My puzzles: the stored puzzles read into the list, the choices, the slides.
#include "screens/my_puzzles_view.h"

#include "board/board_view_builder.h"
#include "engine/i18n/tr.h"
#include "game/common_popup_dialog.h"
#include "game/game_manager.h"
#include "screens/level_select_view.h"
#include "ui/ui_event_listener.h"
#include "ui/ui_label.h"

using UI::SetLabel;

// Builds on the level list's item: SetData fills number, record and stars, then the parts peculiar
// to own puzzles are added. The delete mark and the picture are looked up by child name under
// "Face", so renaming those objects in the item would make them silently stop updating.
void MyPuzzleList::onRefreshItem(Engine::SceneObject& item, Data::MapModel*& data) {
  MapScrollViewItem* shown = item.GetComponent<MapScrollViewItem>();
  if (!shown || !data) return;
  shown->onSelect_ = onSelect_;
  shown->SetData(*data);
  // A puzzle saved while it had no way out has no minimum to show.
  if (data->minCompleteCnt_ == 0) {
    if (UI::UILabel* desc = shown->descLabel_.Get()) desc->SetText("no way out");
  }
  item.SetName("puzzle" + std::to_string(data->mapIndex_ + 1));
  Engine::SceneObject* face = nullptr;
  for (Engine::SceneObject* child : item.Children()) {
    if (child->Name() == "Face") face = child;
  }
  if (!face) return;
  for (Engine::SceneObject* child : face->Children()) {
    // Set to either state on each refresh, since a reused item may still show the mark from an
    // earlier mode.
    if (child->Name() == "DeleteMark") child->SetActive(deleting_);
    if (child->Name() != "Thumb") continue;
    // An item shows one puzzle after another as the list scrolls: its
    // picture is drawn anew for each.
    for (Engine::SceneObject* old : child->Children()) {
      // A picture already on its way out can still be among the children; it is not destroyed a
      // second time.
      if (!old->IsDestroying()) old->Destroy();
    }
    BoardView::BuildMap(*child, *data, {.depth = 2});
  }
}

// Reads the stored puzzles anew and rebuilds the list from them. maps_ and codes_ are filled side
// by side, so one index finds both a puzzle's map and its code; change them only together.
void MyPuzzlesView::Refresh() {
  maps_.clear();
  codes_.clear();
  if (GameManager* manager = gameManager_.Get()) {
    for (OwnPuzzles::Puzzle& puzzle : manager->OwnPuzzleList().List()) {
      maps_.push_back(std::move(puzzle.map));
      codes_.push_back(std::move(puzzle.code));
    }
  }
  if (MyPuzzleList* list = list_.Get()) {
    list->clearScrollView();
    // The list takes pointers into maps_, so they are added only once the vector is complete: a
    // later push_back could move the maps and leave the pointers dangling.
    for (Data::MapModel& map : maps_) list->addListItem(&map);
    list->refreshItems();
  }
  // With the last puzzle deleted there is nothing left to choose, so the mode ends by itself.
  if (maps_.empty()) deleting_ = false;
  if (MyPuzzleList* list = list_.Get()) list->deleting_ = deleting_;
  RefreshCount();
  if (UI::UILabel* empty = emptyLabel_.Get()) empty->Object().SetActive(maps_.empty());
  if (UI::UILabel* legend = legendLabel_.Get()) legend->Object().SetActive(!maps_.empty());
}

void MyPuzzlesView::RefreshCount() {
  int solved = 0;
  for (const Data::MapModel& map : maps_) solved += map.userRecord_ != 0 ? 1 : 0;
  // The delete prompt goes before the count, and no puzzles means no text. With 3 of 12 solved the
  // line reads "3 / 12 solved".
  SetLabel(countLabel_, deleting_        ? Engine::Tr("Tap a puzzle to delete it")
                        : maps_.empty() ? ""
                                        : Engine::Fill(Engine::Tr("%s / %s solved"), {Engine::NumberText(solved), Engine::NumberText(static_cast<std::int64_t>(maps_.size()))}));
  if (Engine::SceneObject* button = deleteBtn_.Get()) {
    button->SetActive(!maps_.empty());
    for (UI::UILabel* label : button->GetComponentsInChildren<UI::UILabel>()) label->SetText(Engine::Tr(deleting_ ? N_("Done") : N_("Delete")));
  }
}

void MyPuzzlesView::SetDeleting(bool deleting) {
  // The mode cannot start on an empty list; asking for it then leaves it off.
  deleting_ = deleting && !maps_.empty();
  RefreshCount();
  if (MyPuzzleList* list = list_.Get()) {
    list->deleting_ = deleting_;
    list->refreshItems();
  }
}

void MyPuzzlesView::OfferDelete(int index) {
  // The code is copied now and carried into the answer. Unlike the index, it still names the same
  // puzzle if the list is rebuilt while the question is open.
  const std::string code = CodeAt(index);
  CommonPopupDialog* popup = CommonPopup();
  if (code.empty() || !popup) return;
  const Engine::Handle<MyPuzzlesView> self = Engine::MakeHandle(*this);
  popup->Open()
      .SetTitle("Delete?")
      .SetOKBtn("Delete", [self, code] {
        MyPuzzlesView* v = self.Get();
        GameManager* manager = v ? v->gameManager_.Get() : nullptr;
        if (manager) manager->OwnPuzzleList().Remove(code);
        // Removal changes the store only; Refresh then drops the old entries and renumbers those
        // that remain.
        if (v) v->Refresh();
      })
      .SetCancelBtn("Keep", nullptr)
      .SetDestructiveOK()
      .SetMainContent(Engine::Fill(Engine::Tr("Puzzle %d and its record go for good."), {std::to_string(index + 1)}));
}

// An index out of range, such as the -1 of no choice, gives an empty code, which OfferDelete takes
// as nothing to delete.
std::string MyPuzzlesView::CodeAt(int index) const {
  return index >= 0 && index < Count() ? codes_[static_cast<std::size_t>(index)] : std::string();
}

void MyPuzzlesView::Choose(const char* result, int index) {
  // The first choice stands: a second tap before the routine wakes changes neither the result nor
  // the index. result_ keeps the pointer itself, so pass only strings that outlive the routine, as
  // the constants do.
  if (result_) return;
  result_ = result;
  chosen_ = index;
}

// Wires the buttons, clears the last visit's choice, reads the puzzles and then waits until Choose
// sets result_. The result says which way the player went, and errorCode carries the puzzle's
// index for an edit or -1 for new and back.
Engine::Routine MyPuzzlesView::MyPuzzlesMainFSM(CoroutineResultRef coResult) {
  const Engine::Handle<MyPuzzlesView> self = Engine::MakeHandle(*this);
  if (Engine::SceneObject* back = backBtn_.Get()) {
    UI::UIEventListener::Get(*back).onClick = [self](Engine::SceneObject&) {
      if (MyPuzzlesView* v = self.Get()) v->OnBackProgress();
    };
  }
  if (Engine::SceneObject* add = newBtn_.Get()) {
    UI::UIEventListener::Get(*add).onClick = [self](Engine::SceneObject&) {
      PlayClickFX();
      if (MyPuzzlesView* v = self.Get()) v->Choose(kNew, -1);
    };
  }
  if (Engine::SceneObject* remove = deleteBtn_.Get()) {
    UI::UIEventListener::Get(*remove).onClick = [self](Engine::SceneObject&) {
      PlayClickFX();
      if (MyPuzzlesView* v = self.Get()) v->SetDeleting(!v->Deleting());
    };
  }
  if (MyPuzzleList* list = list_.Get()) {
    list->onSelect_ = [self](int index) {
      MyPuzzlesView* v = self.Get();
      // The mode is checked at the tap, so the same handler serves both: a tap offers deletion in
      // delete mode and opens the puzzle otherwise.
      if (v && v->Deleting()) {
        v->OfferDelete(index);
      } else if (v) {
        v->Choose(kEdit, index);
      }
    };
  }
  result_ = nullptr;
  chosen_ = -1;
  // Cleared before Refresh, which reads it for the count line and the button's caption.
  deleting_ = false;
  Refresh();
  while (!result_) co_await Engine::NextFrame{};
  coResult->result = result_;
  coResult->errorCode = chosen_;
}

void MyPuzzlesView::OnBackProgress() {
  PlayClickFX();
  // The back key first ends the delete mode.
  if (deleting_) return SetDeleting(false);
  Choose(kBack, -1);
}
