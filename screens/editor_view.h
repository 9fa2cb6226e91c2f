// The puzzle editor: the board as the game shows it, a tray of a car and a
// truck in both directions to drag onto it, the placed cars to select, move,
// turn and remove, and the solver's verdict on every change; the puzzle is
// played, saved in My puzzles or shared as its code from here.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/handle.h"
#include "engine/i18n/tr.h"
#include "engine/input.h"
#include "engine/object_template.h"
#include "engine/routine.h"
#include "engine/scene_object.h"
#include "screens/screen_view.h"
#include "model/block.h"
#include "model/puzzle_edit.h"
#include "model/verdict_search.h"
#include "model/verdict_worker.h"
#include "ui/ui_event_receiver.h"
#include "ui/ui_types.h"

namespace UI {
class UILabel;
class UISprite;
}
class EditorView;

// A car of the editor: one placed on its board (the id of the car it shows)
// or one of the tray's four (a shape to place). It hands its touches and
// keys to the editor, which owns every decision.
class EditorPiece : public Engine::Component, public UI::UIEventReceiver {
 public:
  // The placed car's id; -1 for a tray piece.
  int blockId_ = -1;
  // A tray piece's shape.
  Data::Block::Type trayType_ = Data::Block::Type::Horizontal;
  int trayLen_ = 2;
  Engine::Handle<EditorView> editor_{};

  bool IsTray() const { return blockId_ < 0; }
  void OnPress(const UI::UIEvent& event, bool pressed) override;
  void OnDrag(const UI::UIEvent& event) override;
  void OnClick(const UI::UIEvent& event) override;
};

class EditorView : public ScreenView {
 public:
  static constexpr float kSnapSeconds = 0.15f;
  // A tray piece is drawn at this share of its size on the board.
  static constexpr float kTrayScale = 0.27f;
  // What the routine reports in coResult->result.
  static constexpr const char* kBack = "back";
  static constexpr const char* kPlay = "play";
  // What the verdict's lines say while it is being worked out.
  static constexpr const char* kSolving = N_("Solving...");
  // A verdict that comes within this many frames replaces the last one
  // without the lines saying "Solving..." in between.
  static constexpr int kQuietFrames = 2;
  // The Frames pace's share of a frame: configurations expanded at most.
  static constexpr std::size_t kFrameBudget = 2000;

  // How the verdict is worked out without holding a frame.
  enum class VerdictPace {
    // On a thread of its own (Data::VerdictWorker); its result comes in at
    // the frame's step for work posted from other threads. Needs threads:
    // the desktop window.
    Worker,
    // In the editor's frame call, frameBudget_ configurations a frame at
    // most, resumed the next frame: the browser (no threads without
    // headers a static host may not send), and every run whose frames are
    // stepped rather than paced by a clock, so that what they show after a
    // number of frames is always the same.
    Frames,
  };

  // Wired when the scene is built.
  Engine::ObjectHandle backBtn_{};
  Engine::ObjectHandle turnBtn_{};
  Engine::ObjectHandle removeBtn_{};
  Engine::ObjectHandle playBtn_{};
  Engine::ObjectHandle saveBtn_{};
  Engine::ObjectHandle shareBtn_{};
  // "Solvable in 12 moves" / "No way out"; which cars do not matter; the
  // last note (a refusal's reason, a save, the shared code).
  Engine::Handle<UI::UILabel> feedbackLabel_{};
  Engine::Handle<UI::UILabel> idleLabel_{};
  Engine::Handle<UI::UILabel> noteLabel_{};
  Engine::Handle<UI::UILabel> titleLabel_{};
  // The board's cell area: a car at (x, y) stands at (x * 110, y * 110).
  Engine::ObjectHandle cells_{};
  // One placed car: its sprite, collider, focus, lift shadow, selection
  // ring and EditorPiece.
  std::optional<Engine::Template> prefabPiece_{};
  // Wired when the scene is built; set before the first change.
  VerdictPace verdictPace_ = VerdictPace::Frames;
  std::size_t frameBudget_ = kFrameBudget;
  // The Worker pace's search; empty: Data::VerdictWorker::SolveInSlices.
  Data::VerdictWorker::Solve verdictSolve_{};

  // A fresh board, or the puzzle of My puzzles with this code (false, and a
  // fresh board, when the code does not read as one).
  void OpenNew();
  bool OpenPuzzle(const std::string& code, int number);

  Engine::Routine EditorMainFSM(CoroutineResultRef coResult);
  Engine::Routine ScreenRoutine(CoroutineResultRef result, bool) override { return EditorMainFSM(result); }
  void OnBackProgress() override;

  const Data::PuzzleEdit& Edit() const { return edit_; }
  // The verdict on the board as it stands, once known (VerdictKnown()).
  const Data::EditFeedback& Feedback() const { return feedback_; }
  bool VerdictKnown() const { return feedbackKnown_; }
  // The verdict the lines show: the board's, or while a car is dragged,
  // the board's with the car where it would land; pending while that one
  // is still worked out.
  const Data::EditFeedback& ShownVerdict() const { return shown_; }
  bool VerdictPending() const { return !pendingKey_.empty(); }
  // The Worker pace's worker, once made (tests wait on it).
  Data::VerdictWorker* Worker() const { return worker_.get(); }
  int Selected() const { return selected_; }
  // The code of the board as it stands.
  std::string Code() const;
  // Changes since the puzzle was opened or saved.
  bool Dirty() const { return Code() != savedCode_; }

  // The controls' actions.
  void Select(int id);
  void Turn();
  void Remove();
  void Play();
  void Save();
  void Share();
  void Back();
  // A tray piece pressed without a drag (a tap, the keyboard): the shape
  // goes to the first cell it fits, from the top left.
  void PlaceFromTray(Data::Block::Type type, int len);
  // An arrow on a focused car: one cell that way (the main car only along
  // its row). True when it took the key.
  bool KeyMove(int id, Engine::Key key);

  // The drag of a piece, as its touches report it.
  void BeginDrag(EditorPiece& piece, const UI::UIEvent& event);
  void DragTo(const UI::UIEvent& event);
  void EndDrag(const UI::UIEvent& event);

  void Update() override;

 protected:
  GameManager::GameState State() const override { return GameManager::GameState::Editor; }

 private:
  // After every change: the verdict, the cars on the board, the labels.
  void Changed();
  // Asks for the verdict of the board the lines should speak of (see
  // ShownVerdict): at once when it is known, else from the search.
  void AskVerdict();
  // A search's verdict on the board of key `key`.
  void OnVerdict(const std::string& key, const Data::EditFeedback& verdict);
  void OnWorkerVerdict(std::uint64_t ticket, const Data::EditFeedback& verdict);
  void ShowVerdict(const Data::EditFeedback& verdict);
  void ShowPending();
  // The Frames pace's share of this frame, once a frame.
  void StepVerdict();
  // The board the dragged car would make where it is now; none while no
  // drag would change the board.
  std::optional<Data::PuzzleEdit> Landing() const;
  void SyncPieces();
  void SetTitle();
  void RefreshLooks();
  void Note(const std::string& text);
  void Refuse(const std::string& reason);
  void Effect(const char* clip) const;
  void Leave(const char* result);
  // Where a touch meets the board, in the cell area's frame.
  std::optional<Engine::Vector3> BoardPoint(const UI::UIEvent& event) const;
  // The drag's block at its cell, and whether it is wholly on the board.
  void PlaceDrag(Engine::Vector3 corner);

  Data::PuzzleEdit edit_{};
  Data::EditFeedback feedback_{};
  bool feedbackKnown_ = false;
  Data::EditFeedback shown_{};
  // Verdicts already worked out, by board (a drag back over a cell, an
  // undone change, the drop after a drag): kept up to kKnownBoards.
  static constexpr std::size_t kKnownBoards = 256;
  std::map<std::string, Data::EditFeedback> known_{};
  // The board whose verdict is awaited (empty: none) and for how many frames.
  std::string pendingKey_{};
  int pendingFrames_ = 0;
  std::optional<Data::VerdictSearch> stepped_{};
  std::uint64_t steppedFrame_ = ~std::uint64_t{0};
  std::unique_ptr<Data::VerdictWorker> worker_{};
  std::uint64_t workerTicket_ = 0;
  std::string workerKey_{};
  std::map<int, Engine::Handle<EditorPiece>> pieces_{};
  int selected_ = -1;
  // The code the board had when opened or last saved (unsaved changes are
  // a different code), and the code of its entry in My puzzles (empty for
  // one not saved yet). Records are the session's, by code.
  std::string savedCode_{};
  std::string storedCode_{};
  // The puzzle's number in My puzzles; 0 for one not saved yet.
  int number_ = 0;
  const char* result_ = nullptr;

  struct DragState {
    int touchId = 0;
    int id = -1;  // the placed car, -1 for a shape from the tray
    Data::Block::Type type = Data::Block::Type::Horizontal;
    int len = 2;
    Engine::ObjectHandle ghost{};
    Engine::Vector3 trayAt{};  // where a tray shape came from, in the cell frame
    UI::Plane plane{};
    Engine::Vector3 grab{};  // the touch's point on the block, from its corner
    int x = 0, y = 0;        // the cell it would go to
    bool onBoard = false;
    bool fits = false;
    Engine::Vector3 start{};  // where the touch went down, in the cell frame
    bool moved = false;       // it went further than a tap's jitter
    bool landed = false;      // x and y have been worked out from the touch
  };
  std::optional<DragState> drag_{};
};
