// The board on the game screen: one block item per block of the play's
// working copy of the map it is given, the drag limits, the one path every
// move takes (a drag's release, an undo, a hint's step) and the hint's
// playback of the solver's moves. It reports through the hooks that the
// screen holding it fills in.
#pragma once

#include <functional>
#include <map>
#include <optional>

#include "board/map_play.h"
#include "engine/component.h"
#include "engine/handle.h"
#include "engine/object_template.h"
#include "engine/routine.h"
#include "model/map_model.h"

class BlockItem;
class ExitCelebration;

class BoardController : public Engine::Component {
 public:
  static constexpr float kHintMoveSeconds = 0.8f;

  // What the board tells the screen around it. Each may be empty.
  struct Hooks {
    // After a move was applied: the counter and the move list are updated.
    // Not called for a move of 0 cells.
    std::function<void(int blockId, int delta, bool isUndo)> onMoved{};
    // The main block has reached the exit and starts to slide out.
    std::function<void()> onExitStarted{};
    // The main block is out of the board: the map is solved in this many
    // moves.
    std::function<void(int moveCnt)> onSolved{};
    // While true the board takes no touches: the screen raises its
    // touch-blocking layer (the exit slide, a hint's playback).
    std::function<void(bool busy)> onBusy{};
    // The solver runs for a hint: shown to the player as a wait.
    std::function<void(bool searching)> onSearching{};
  };

  static inline Engine::Handle<BoardController> gs_inst{};

  // Builds one block item: a sprite widget, a collider and a BlockItem
  // holding the block images.
  std::optional<Engine::Template> prefabBlockItem_{};
  std::map<int, Engine::Handle<BlockItem>> dicBlockItemList_{};
  // The attempt: working copy, move list, counter, solved.
  MapPlay play_{};
  bool bBestPractice_ = false;
  Hooks hooks_{};
  // The car the keys pushed last and the way, while no other move came
  // between (0: none).
  int keyRunBlock_ = -1;
  int keyRunSign_ = 0;
  bool joinKeyRun_ = false;  // while KeyMove runs
  // The burst at the exit before the map counts as solved; none: at once.
  Engine::Handle<ExitCelebration> celebration_{};

  // The effects clips, by the names the sound manager knows them by.
  static constexpr const char* kSlideClip = "carSlide";
  static constexpr const char* kBumpClip = "carBump";
  static constexpr const char* kClearedClip = "mapCleared";

  // Rebuilds the board for a new attempt on a copy of `map` (an empty
  // board when there is none); the map itself is never moved.
  bool InitBoardController(const Data::MapModel* map);
  float GetMoveablePosition(const BlockItem& blockItem, float moveVal) const;
  // The one way a block moves: checked and applied by the play, then
  // animated, sounded and reported. A move the board refuses leaves the
  // block's item back on its cell and returns false.
  bool MoveBlock(int blockId, int moveVal, bool isUndo);
  // A block item's move (a drag's release): refused, the car back on its
  // cell, while a hint plays; else MoveBlock.
  bool RequestMove(int blockId, int moveVal, bool isUndo);
  // A keyboard's push of one car: the same path, and pushes of the same car
  // the same way, one after another, count as the one move a drag of that
  // length would be.
  bool KeyMove(int blockId, int moveVal);
  // Takes the last move back; false when there is none.
  bool Undo();
  // A push against a blocked cell (a drag at its limit, a refused move):
  // the bump sound and a short buzz.
  void Bump() const;
  Engine::Routine ShowBestPractice();

 protected:
  void OnEnable() override { gs_inst = Engine::MakeHandle(*this); }

 private:
  BlockItem* Item(int blockId) const;
  void SetBusy(bool busy) const;
  // Plays an effect and, with the effects on, buzzes for `vibrateMs`.
  static void Feedback(const char* clip, int vibrateMs);
  // After the slide out: the celebration, then the solved report.
  void FinishExit();
};
