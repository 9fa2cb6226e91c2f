// "My puzzles": the player's own puzzles, each with its minimum, record and
// stars as a pack's list shows its maps, a button for a new one, and back.
// A tapped puzzle opens in the editor; the game flow does the opening.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/handle.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "screens/screen_view.h"
#include "model/map_model.h"
#include "widgets/ui_better_scroll_view.h"

namespace UI {
class UILabel;
}

// The list of the puzzles, four to a row, with the level select list's
// items; the entries are the screen's own maps.
class MyPuzzleList : public Widgets::UIBetterScrollView<Data::MapModel*> {
 public:
  using Widgets::UIBetterScrollView<Data::MapModel*>::UIBetterScrollView;
  // The board's picture on an item: the board drawn at this scale (96
  // units for its 720) in the item's "Face/Thumb".
  static constexpr float kThumbScale = 96.f / 720.f;
  // Told the puzzle's index when its item is tapped.
  std::function<void(int)> onSelect_{};
  // In delete mode every item wears its mark ("Face/DeleteMark").
  bool deleting_ = false;
  void onRefreshItem(Engine::SceneObject& item, Data::MapModel*& data) override;
};

class MyPuzzlesView : public ScreenView {
 public:
  // What the routine reports in coResult->result; "edit" with the puzzle's
  // index in errorCode.
  static constexpr const char* kBack = "back";
  static constexpr const char* kNew = "new";
  static constexpr const char* kEdit = "edit";

  Engine::ObjectHandle backBtn_{};
  Engine::ObjectHandle newBtn_{};
  // Switches the delete mode: while it is on, a tapped puzzle is offered
  // for deleting instead of opened.
  Engine::ObjectHandle deleteBtn_{};
  Engine::Handle<UI::UILabel> countLabel_{};
  // Shown while there is no puzzle yet.
  Engine::Handle<UI::UILabel> emptyLabel_{};
  // What an item's line "8 / 4" says: shown with the first puzzle.
  Engine::Handle<UI::UILabel> legendLabel_{};
  Engine::Handle<MyPuzzleList> list_{};

  // Reads the stored puzzles again and shows them.
  void Refresh();
  // The shown puzzle `index`'s code; empty when there is none.
  std::string CodeAt(int index) const;
  int Count() const { return static_cast<int>(codes_.size()); }
  bool Deleting() const { return deleting_; }
  void SetDeleting(bool deleting);
  // Asks, then deletes the shown puzzle `index` with its record.
  void OfferDelete(int index);

  Engine::Routine MyPuzzlesMainFSM(CoroutineResultRef coResult);
  Engine::Routine ScreenRoutine(CoroutineResultRef result, bool) override { return MyPuzzlesMainFSM(result); }
  void OnBackProgress() override;

 protected:
  // The list follows the session: a solve, a save or another writer.
  void OnSessionChanged() override { Refresh(); }
  GameManager::GameState State() const override { return GameManager::GameState::MyPuzzles; }

 private:
  void Choose(const char* result, int index);
  // One map per shown puzzle (its number in mapIndex_, its minimum and
  // record), and the codes they were read from, in the stored order.
  std::vector<Data::MapModel> maps_{};
  std::vector<std::string> codes_{};
  const char* result_ = nullptr;
  int chosen_ = -1;
  bool deleting_ = false;
  void RefreshCount();
};
