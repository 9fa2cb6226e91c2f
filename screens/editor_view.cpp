// The editor's drags from the tray and on the board, its selection, keys,
// buttons, verdict lines, and the saving, playing and sharing of a puzzle.
#include "screens/editor_view.h"

#include <algorithm>
#include <cmath>

#include "audio/sound_manager.h"
#include "board/board_controller.h"
#include "board/board_view_builder.h"
#include "data/local_prefs.h"
#include "engine/clipboard.h"
#include "engine/i18n/tr.h"
#include "engine/log/log.h"
#include "engine/main_thread.h"
#include "engine/scene.h"
#include "game/common_popup_dialog.h"
#include "game/game_manager.h"
#include "model/puzzle_code.h"
#include "ui/box_collider.h"
#include "ui/ui_camera.h"
#include "ui/ui_event_listener.h"
#include "ui/ui_focus.h"
#include "ui/ui_inactive_look.h"
#include "ui/ui_label.h"
#include "ui/ui_sliced_sprite.h"
#include "ui/ui_sprite.h"
#include "ui/utility.h"

using UI::OnClick;
using UI::SetLabel;

namespace {

using Data::Block;
using Type = Data::Block::Type;

// The same cell size the board view uses, so CellOrigin and the rounding in PlaceDrag agree with
// where the cars are drawn.
constexpr int kCell = BoardView::kCellSize;
// Depths within the screen's panel: the board 2, cars 4 (5 selected), the
// car being dragged over everything of the screen.
constexpr int kCarDepth = 4;
constexpr int kSelectedDepth = 5;
constexpr int kDragDepth = 12;
// Cars that do not matter are drawn faded.
constexpr float kIdleAlpha = 0.45f;
// The three tints of a dragged car, chosen in PlaceDrag: on the board and allowed, on the board
// but refused, and off the board.
constexpr UI::UIColor kFits{1.f, 1.f, 1.f, 1.f};
constexpr UI::UIColor kRefused{1.f, 0.55f, 0.55f, 0.75f};
constexpr UI::UIColor kOffBoard{1.f, 1.f, 1.f, 0.85f};
// A touch that moves less than this (design units) before it lifts is a tap.
constexpr float kTapJitter = 12.f;
// The selection ring reaches this far beyond the car.
constexpr int kRingMargin = 8;
// Only marked for translation here; Note does the lookup, so it is passed on untranslated. Play
// and Save refuse with it while the board as it stands has no known verdict.
constexpr const char* kStillSolving = N_("Still solving: try again in a moment");

// The block as it is drawn: its colour comes from its place in the list,
// the order a puzzle's code keeps (ToMap and the code's reader number the
// cars so), not from its edit id, which a saved puzzle does not keep. So a
// car has one colour in the editor, on the game screen, on its tile and in
// the next session; a car taken away passes its colour on to the next.
Block Painted(Block block, std::size_t place) {
  // The block is a copy, so the edit keeps its own id: a car with id 7 at place 2 is drawn as 2,
  // while pieces_ still finds it under 7.
  block.id_ = static_cast<int>(place);
  return block;
}

// Sets the look component only. The button actions make their own checks (Turn and Remove for a
// selection, Play for a solvable board) and do not rely on this. A button that is gone or has no
// such component is passed over.
void SetInactive(const Engine::ObjectHandle& button, bool inactive) {
  if (Engine::SceneObject* b = button.Get()) {
    if (auto* look = b->GetComponent<UI::UIInactiveLook>()) look->SetInactive(inactive);
  }
}

void SetButtonText(const Engine::ObjectHandle& button, const std::string& text) {
  if (Engine::SceneObject* b = button.Get()) {
    for (UI::UILabel* label : b->GetComponentsInChildren<UI::UILabel>()) label->SetText(text);
  }
}

// Looks at direct children only and takes the first of that name; null when there is none, which
// callers must check.
Engine::SceneObject* Child(Engine::SceneObject& object, const char* name) {
  for (Engine::SceneObject* child : object.Children()) {
    if (child->Name() == name) return child;
  }
  return nullptr;
}

// The corner of a cell in the local space of cells_: cell (2, 3) lies 2 * kCell along and 3 *
// kCell up. PlaceDrag does the reverse by rounding.
Engine::Vector3 CellOrigin(int x, int y) { return {static_cast<float>(x * kCell), static_cast<float>(y * kCell), 0.f}; }

// A board's cars with their ids, which the verdict's idle list names.
std::string BoardKey(const Data::MapModel& board) {
  // One car is its id, direction, length, x and y: id 3, horizontal, length 2 at (4, 1) gives
  // "3h241 ". The ids belong in the key because a verdict lists idle cars by id, so a cached one
  // fits only a board with the same ids.
  std::string key;
  for (const Block& b : board.lstBlockList_) {
    key += std::to_string(b.id_) + (b.type_ == Type::Horizontal ? 'h' : 'v') + std::to_string(b.len_) +
           std::to_string(b.x()) + std::to_string(b.y()) + ' ';
  }
  return key;
}

}  // namespace

// ---- pieces -----------------------------------------------------------------

void EditorPiece::OnPress(const UI::UIEvent& event, bool pressed) {
  if (event.touchId == Engine::kRightMouse || event.touchId == Engine::kMiddleMouse) return;
  EditorView* editor = editor_.Get();
  if (!editor || !IsActiveAndEnabled() || !Object().ActiveInHierarchy()) return;
  if (pressed) {
    editor->BeginDrag(*this, event);
  } else {
    editor->EndDrag(event);
  }
}

void EditorPiece::OnDrag(const UI::UIEvent& event) {
  EditorView* editor = editor_.Get();
  if (!editor || !IsActiveAndEnabled() || !Object().ActiveInHierarchy()) return;
  // A drag is not also a tap.
  if (event.touch) event.touch->clickNotification = UI::ClickNotification::BasedOnDelta;
  editor->DragTo(event);
}

void EditorPiece::OnClick(const UI::UIEvent&) {
  EditorView* editor = editor_.Get();
  if (!editor) return;
  if (IsTray()) {
    // No click sound on this path: PlaceFromTray plays the slide or the bump itself.
    editor->PlaceFromTray(trayType_, trayLen_);
  } else {
    PlayClickFX();
    editor->Select(blockId_);
  }
}

// ---- opening and the routine ------------------------------------------------

void EditorView::OpenNew() {
  edit_ = Data::PuzzleEdit();
  storedCode_.clear();
  number_ = 0;
  selected_ = -1;
  // The drag must be gone before Changed, since SyncPieces skips the car being dragged and
  // AskVerdict would ask about its landing place.
  drag_.reset();
  Changed();
  savedCode_ = Code();
  SetTitle();
  Note(N_("Drag a shape onto the board, or press it"));
}

bool EditorView::OpenPuzzle(const std::string& code, int number) {
  const Data::PuzzleCodeResult parsed = Data::ParsePuzzleCode(code);
  std::string why;
  // Two steps can fail: reading the code, which leaves its cause in parsed.error, and turning the
  // map into an edit, which leaves it in why. The warning below picks the one that applies.
  std::optional<Data::PuzzleEdit> edit =
      parsed.map ? Data::PuzzleEdit::From(*parsed.map, &why) : std::optional<Data::PuzzleEdit>{};
  if (!edit) {
    Engine::Log::Warning("EditorView: OpenPuzzle() -> " + code + ": " + (parsed.map ? why : parsed.error));
    OpenNew();
    return false;
  }
  // Clears the selection, drag, stored code and number of the puzzle before; the lines after put
  // this puzzle's values over the empty ones.
  OpenNew();
  edit_ = std::move(*edit);
  storedCode_ = code;
  number_ = number;
  Changed();
  // Taken from Code(), not from the argument, so it has the form in which Save writes it later.
  savedCode_ = Code();
  SetTitle();
  Note(N_("Tap or Tab to a car to turn or remove it"));
  return true;
}

void EditorView::SetTitle() { SetLabel(titleLabel_, number_ > 0 ? Engine::Fill(Engine::Tr("Puzzle %d"), {std::to_string(number_)}) : Engine::Tr("New puzzle")); }

Engine::Routine EditorView::EditorMainFSM(CoroutineResultRef coResult) {
  const Engine::Handle<EditorView> self = Engine::MakeHandle(*this);
  // Wraps a method as a click action. It holds a handle, not this, so a click that comes after the
  // view is gone does nothing.
  auto act = [self](void (EditorView::*action)()) {
    return [self, action](Engine::SceneObject&) {
      if (EditorView* v = self.Get()) (v->*action)();
    };
  };
  OnClick(backBtn_, act(&EditorView::Back));
  OnClick(turnBtn_, act(&EditorView::Turn));
  OnClick(removeBtn_, act(&EditorView::Remove));
  OnClick(playBtn_, act(&EditorView::Play));
  OnClick(saveBtn_, act(&EditorView::Save));
  OnClick(shareBtn_, act(&EditorView::Share));
  // Null means the screen is running: the loop below waits until Leave sets a result, and Play,
  // Back and BeginDrag do nothing once one is set.
  result_ = nullptr;
  while (!result_) co_await Engine::NextFrame{};
  coResult->result = result_;
  coResult->errorCode = 0;
}

void EditorView::Leave(const char* result) {
  // A car held while the screen goes is let go where it was.
  if (drag_) {
    // Only a shape from the tray (id below 0) has a ghost of its own. For a car on the board the
    // ghost is its piece, which must stay.
    if (Engine::SceneObject* ghost = drag_->ghost.Get(); ghost && drag_->id < 0) ghost->Destroy();
    drag_.reset();
    SyncPieces();
    AskVerdict();
  }
  result_ = result;
}

void EditorView::OnBackProgress() { Back(); }

// ---- the verdict and the cars on the board ----------------------------------

std::string EditorView::Code() const { return Data::ToPuzzleCode(edit_.ToMap()); }

// Each successful edit and both ways of opening end here. The order matters: the verdict is looked
// up and a lost selection dropped before RefreshLooks reads them, and SyncPieces makes new pieces
// first so that they get their looks. For an unknown board feedback_ keeps its former value, so
// read it only when feedbackKnown_ is true.
void EditorView::Changed() {
  const auto known = known_.find(BoardKey(edit_.Board()));
  feedbackKnown_ = known != known_.end();
  if (feedbackKnown_) feedback_ = known->second;
  if (!edit_.FindBlock(selected_)) selected_ = -1;
  SyncPieces();
  AskVerdict();
  RefreshLooks();
  // The shared code was of the board before.
  SetButtonText(shareBtn_, Engine::Tr("Share"));
}

// Tries the drop on a copy, so the real edit stays untouched while the finger is still down. Empty
// when nothing is dragged, the drag has not moved, or the place is off the board or refused;
// AskVerdict then takes the board as it stands.
std::optional<Data::PuzzleEdit> EditorView::Landing() const {
  if (!drag_ || !drag_->moved || !drag_->onBoard || !drag_->fits) return std::nullopt;
  Data::PuzzleEdit landed = edit_;
  const Data::EditResult done = drag_->id < 0 ? landed.Place(drag_->x, drag_->y, drag_->type, drag_->len)
                                              : landed.MoveTo(drag_->id, drag_->x, drag_->y);
  if (!done) return std::nullopt;
  return landed;
}

void EditorView::AskVerdict() {
  // Kept alive to the end of the method, because board below may refer into it.
  const std::optional<Data::PuzzleEdit> landing = Landing();
  const Data::MapModel& board = landing ? landing->Board() : edit_.Board();
  const std::string key = BoardKey(board);
  if (const auto known = known_.find(key); known != known_.end()) {
    // A search for another board is of no use now; the worker's is given
    // up at the next request.
    stepped_.reset();
    pendingKey_.clear();
    return ShowVerdict(known->second);
  }
  // This board is already being solved. Returning here lets the search go on and keeps
  // pendingFrames_ counting instead of starting both again.
  if (key == pendingKey_) return;
  pendingKey_ = key;
  pendingFrames_ = 0;
  // Back on the board the worker was last asked about: its answer is
  // still to come.
  if (verdictPace_ == VerdictPace::Worker && worker_ && key == workerKey_) return;
  stepped_.reset();
  if (verdictPace_ == VerdictPace::Frames) {
    stepped_.emplace(board);
    // A board of a few cars is known within this frame's share.
    return StepVerdict();
  }
  if (!worker_) {
    const Engine::Handle<EditorView> self = Engine::MakeHandle(*this);
    // Made at the first request that needs it. The verdict goes through MainThread::Post and the
    // handle is resolved only there, so a view that has gone meanwhile is simply skipped.
    worker_ = std::make_unique<Data::VerdictWorker>(
        [self](std::uint64_t ticket, const Data::EditFeedback& verdict) {
          Engine::MainThread::Post([self, ticket, verdict] {
            if (EditorView* v = self.Get()) v->OnWorkerVerdict(ticket, verdict);
          });
        },
        verdictSolve_);
  }
  // Key and ticket belong together: OnWorkerVerdict accepts only the latest ticket and files its
  // verdict under this key.
  workerKey_ = key;
  workerTicket_ = worker_->Request(board);
}

void EditorView::StepVerdict() {
  // One share a frame, however many changes the frame brings.
  const std::uint64_t frame = GetScene().Clock().FrameCount();
  // AskVerdict and Update may both come here in one frame. If a drag event has already used the
  // frame's share, the call from Update returns at once.
  if (!stepped_ || steppedFrame_ == frame) return;
  steppedFrame_ = frame;
  if (!stepped_->Advance(frameBudget_)) return;
  const Data::EditFeedback verdict = stepped_->Result();
  stepped_.reset();
  OnVerdict(pendingKey_, verdict);
}

void EditorView::Update() {
  if (pendingKey_.empty()) return;
  ++pendingFrames_;
  StepVerdict();
  // Tests for equality, so the waiting line appears once, and only for a search that lasts
  // kQuietFrames frames. A quicker answer replaces the old lines without a flicker.
  if (!pendingKey_.empty() && pendingFrames_ == kQuietFrames) ShowPending();
}

// The ticket can be the latest although the player has gone back to a board already known.
// OnVerdict then keeps the answer for later but leaves the lines alone, as pendingKey_ no longer
// matches.
void EditorView::OnWorkerVerdict(std::uint64_t ticket, const Data::EditFeedback& verdict) {
  // A verdict on a board asked for before the last request is stale.
  if (ticket == workerTicket_) OnVerdict(workerKey_, verdict);
}

void EditorView::OnVerdict(const std::string& key, const Data::EditFeedback& verdict) {
  // At the limit the whole cache is dropped before the new entry goes in, so it never holds more
  // than kKnownBoards. Dropped boards are solved again when next needed.
  if (known_.size() >= kKnownBoards) known_.clear();
  known_[key] = verdict;
  // During a drag the verdict may be for the landing place instead. Only one for the real board
  // may reach feedback_, which Play and Save use.
  if (key == BoardKey(edit_.Board())) {
    feedback_ = verdict;
    feedbackKnown_ = true;
  }
  if (key != pendingKey_) return;
  // StepVerdict passes pendingKey_ itself as key, so key may be empty from here on and must not be
  // read again.
  pendingKey_.clear();
  ShowVerdict(verdict);
}

void EditorView::ShowVerdict(const Data::EditFeedback& verdict) {
  // shown_ may describe a drop not yet made; it drives the faded cars and the lines, while
  // feedback_ stays with the real board and drives the play button.
  shown_ = verdict;
  RefreshLooks();
  SetLabel(feedbackLabel_, verdict.MinimumLine());
  SetLabel(idleLabel_, verdict.Solvable() ? verdict.IdleLine() : Engine::Tr("Clear the red car's row to the exit"));
}

void EditorView::ShowPending() {
  // shown_ is left as it was, so the cars faded by the last verdict stay faded until the next one
  // arrives.
  SetLabel(feedbackLabel_, Engine::Tr(kSolving));
  SetLabel(idleLabel_, "");
  RefreshLooks();
}

void EditorView::SyncPieces() {
  Engine::SceneObject* cells = cells_.Get();
  if (!cells) return;
  const Engine::Handle<EditorView> self = Engine::MakeHandle(*this);
  // First drops the pieces whose car has left the edit or whose object has gone. The erase hands
  // back the next iterator, so the loop steps forward only when it keeps an entry.
  for (auto it = pieces_.begin(); it != pieces_.end();) {
    EditorPiece* piece = it->second.Get();
    if (!piece || !edit_.FindBlock(it->first)) {
      if (piece && !piece->Object().IsDestroying()) piece->Object().Destroy();
      it = pieces_.erase(it);
    } else {
      ++it;
    }
  }
  if (!prefabPiece_) return;
  const std::vector<Block>& blocks = edit_.Board().lstBlockList_;
  for (std::size_t place = 0; place < blocks.size(); ++place) {
    const Block& block = blocks[place];
    EditorPiece* piece = nullptr;
    if (auto it = pieces_.find(block.id_); it != pieces_.end()) piece = it->second.Get();
    if (!piece) {
      Engine::SceneObject& object = GetScene().Instantiate(*prefabPiece_, cells);
      piece = object.GetComponent<EditorPiece>();
      if (!piece) continue;
      piece->blockId_ = block.id_;
      piece->editor_ = self;
      pieces_[block.id_] = Engine::MakeHandle(*piece);
      if (auto* focus = object.GetComponent<UI::UIFocusable>()) {
        // The callbacks outlive this loop, so they capture the id by value; block refers into the
        // edit's list, which changes with later edits.
        const int id = block.id_;
        focus->SetPreferred(block.id_ == edit_.MainId());
        focus->onKey = [self, id](Engine::Key key) {
          EditorView* v = self.Get();
          return v && v->KeyMove(id, key);
        };
        focus->onFocusChanged = [self, id](bool focused) {
          EditorView* v = self.Get();
          if (v && focused) v->Select(id);
        };
      }
    }
    Engine::SceneObject& object = piece->Object();
    object.SetName("car" + std::to_string(block.id_));
    // A car being dragged stays where the finger has it.
    if (drag_ && drag_->id == block.id_) continue;
    // Drawn by place and not by id, so removing a car repaints the ones after it: with the car at
    // place 1 gone, the one at place 2 is now drawn as 1.
    if (auto* sprite = object.GetComponent<UI::UISprite>()) BoardView::LayoutBlock(*sprite, Painted(block, place));
    if (auto* collider = object.GetComponent<UI::BoxCollider>()) collider->FitToWidget();
    const Engine::Vector2 size = BoardView::BlockSize(block);
    if (Engine::SceneObject* lift = Child(object, "Lift")) {
      if (auto* shadow = lift->GetComponent<UI::UISprite>()) shadow->SetDimensions(static_cast<int>(size.x), static_cast<int>(size.y));
    }
    if (Engine::SceneObject* ring = Child(object, "Selected")) {
      if (auto* frame = ring->GetComponent<UI::UISprite>()) {
        // The margin counts twice because it lies on both sides: a margin of 8 makes the ring 16
        // wider and 16 higher than the car.
        frame->SetDimensions(static_cast<int>(size.x) + 2 * kRingMargin, static_cast<int>(size.y) + 2 * kRingMargin);
      }
    }
  }
}

void EditorView::RefreshLooks() {
  for (const auto& [id, handle] : pieces_) {
    EditorPiece* piece = handle.Get();
    if (!piece) continue;
    const bool selected = id == selected_;
    const bool dragged = drag_ && drag_->id == id;
    const bool idle = std::find(shown_.idleIds.begin(), shown_.idleIds.end(), id) != shown_.idleIds.end();
    Engine::SceneObject& object = piece->Object();
    if (auto* sprite = object.GetComponent<UI::UISprite>()) {
      sprite->SetDepth(dragged ? kDragDepth : selected ? kSelectedDepth : kCarDepth);
      // The dragged car's colour belongs to PlaceDrag, which tints it by whether it fits; setting
      // it here would wipe that out.
      if (!dragged) sprite->SetColor({1.f, 1.f, 1.f, idle ? kIdleAlpha : 1.f});
    }
    if (Engine::SceneObject* lift = Child(object, "Lift")) lift->SetActive(dragged);
    if (Engine::SceneObject* ring = Child(object, "Selected")) ring->SetActive(selected && !dragged);
  }
  // The main car can be selected, but the buttons for turning and removing stay inactive for it.
  const bool movable = selected_ >= 0 && selected_ != edit_.MainId();
  SetInactive(turnBtn_, !movable);
  SetInactive(removeBtn_, !movable);
  SetInactive(playBtn_, !feedbackKnown_ || !feedback_.Solvable());
}

// The note speaks the player's language: a marked text is looked up here.
void EditorView::Note(const std::string& text) { SetLabel(noteLabel_, Engine::Tr(text.c_str())); }

void EditorView::Effect(const char* clip) const {
  if (SoundManager* sound = SoundManager::gs_oInstance()) sound->PlaySound(SoundManager::SoundType::FX, clip, false);
}

void EditorView::Refuse(const std::string& reason) {
  Effect(BoardController::kBumpClip);
  Note(reason);
}

// ---- the player's edits ----------------------------------------------------

void EditorView::Select(int id) {
  // An id the edit does not know clears the selection, so selected_ is either -1 or a car that
  // exists.
  selected_ = edit_.FindBlock(id) ? id : -1;
  RefreshLooks();
}

void EditorView::Turn() {
  PlayClickFX();
  if (selected_ < 0) return Refuse(N_("Choose a car first (tap or Tab), then turn it"));
  const Data::EditResult turned = edit_.Turn(selected_);
  if (!turned) return Refuse(turned.reason);
  Effect(BoardController::kSlideClip);
  Changed();
  Note(N_("Turned"));
}

void EditorView::Remove() {
  PlayClickFX();
  if (selected_ < 0) return Refuse(N_("Choose a car first (tap or Tab), then remove it"));
  const Data::EditResult removed = edit_.Remove(selected_);
  if (!removed) return Refuse(removed.reason);
  selected_ = -1;
  Changed();
  Note(N_("Removed"));
}

void EditorView::PlaceFromTray(Type type, int len) {
  // Rows count upwards, so this searches from the top row down and each row from the left, and
  // takes the first cell that is allowed.
  for (int y = Data::MapModel::MAX_HEIGHT - 1; y >= 0; --y) {
    for (int x = 0; x < Data::MapModel::MAX_WIDTH; ++x) {
      if (!edit_.CanPlace(x, y, type, len)) continue;
      const Data::EditResult placed = edit_.Place(x, y, type, len);
      if (!placed) return Refuse(placed.reason);
      Effect(BoardController::kSlideClip);
      selected_ = placed.id;
      Changed();
      Note(N_("Placed: drag it, or arrows to move it"));
      return;
    }
  }
  Refuse(N_("No room for it on the board"));
}

bool EditorView::KeyMove(int id, Engine::Key key) {
  int dx = 0, dy = 0;
  if (key == Engine::Key::Left) dx = -1;
  if (key == Engine::Key::Right) dx = 1;
  if (key == Engine::Key::Up) dy = 1;  // rows count up the board
  if (key == Engine::Key::Down) dy = -1;
  if (dx == 0 && dy == 0) return false;
  // The main car moves along its row only: up and down move the focus on.
  if (id == edit_.MainId() && dy != 0) return false;
  // The key counts as used, but the board must not change under a car that is being held.
  if (drag_) return true;
  const Data::EditResult moved = edit_.Shift(id, dx, dy);
  if (!moved) {
    Refuse(moved.reason);
    // A refused move still uses up the key, so pressing against a neighbour gives the bump and its
    // reason.
    return true;
  }
  Effect(BoardController::kSlideClip);
  selected_ = id;
  Changed();
  return true;
}

// ---- drags -----------------------------------------------------------------

std::optional<Engine::Vector3> EditorView::BoardPoint(const UI::UIEvent& event) const {
  Engine::SceneObject* cells = cells_.Get();
  UI::UICamera* camera = event.camera ? event.camera : UI::UICamera::Current();
  if (!cells || !camera || !drag_) return std::nullopt;
  // The touch becomes a ray, the ray a point on the drag's plane, and that a point in the local
  // space of cells_, where the cars have their positions. The plane is in drag_, so this needs a
  // drag under way.
  const UI::Ray ray = camera->ScreenPointToRay(event.screenPosition);
  float enter = 0.f;
  if (!drag_->plane.Raycast(ray, enter)) return std::nullopt;
  return cells->InverseTransformPoint(ray.GetPoint(enter));
}

void EditorView::BeginDrag(EditorPiece& piece, const UI::UIEvent& event) {
  Engine::SceneObject* cells = cells_.Get();
  UI::UICamera* camera = event.camera ? event.camera : UI::UICamera::Current();
  // One drag at a time: a second finger's press is ignored until the first is done.
  if (drag_ || !cells || !camera || result_) return;
  DragState drag;
  drag.touchId = event.touchId;
  // The plane passes through the touched point and is kept for the whole drag, so later points are
  // measured on the same surface.
  drag.plane = UI::Plane(camera->BackDirection(), event.point);
  if (piece.IsTray()) {
    drag.type = piece.trayType_;
    drag.len = piece.trayLen_;
    // The shape in the colour the car it becomes will have: the next place.
    const Block shape = Painted(Block(0, 0, drag.type, drag.len, edit_.NextId(), false), edit_.Board().lstBlockList_.size());
    const Engine::Vector2 size = BoardView::BlockSize(shape);
    Engine::SceneObject& ghost = cells->AddChild({.name = "dragGhost"});
    auto& sprite = ghost.AddComponent<UI::UISprite>(UI::UISpriteDef{.widget = {.depth = kDragDepth}});
    BoardView::LayoutBlock(sprite, shape);
    sprite.SetDepth(kDragDepth);
    drag.ghost = ghost.GetHandle();
    // A shape from the tray is held by its centre, a car on the board by the point touched (see
    // the end of this method).
    drag.grab = {size.x * 0.5f, size.y * 0.5f, 0.f};
    drag.trayAt = cells->InverseTransformPoint(piece.Object().Position()) - drag.grab;
    ghost.SetLocalPosition(drag.trayAt);
  } else {
    const Block* block = edit_.FindBlock(piece.blockId_);
    if (!block) return;
    drag.id = block->id_;
    drag.type = block->type_;
    drag.len = block->len_;
    drag.x = block->x();
    drag.y = block->y();
    drag.ghost = piece.Object().GetHandle();
  }
  // Stored before BoardPoint is called, which gives nothing without a drag. Until the touch has
  // moved far enough, drag_->moved stays false.
  drag_ = drag;
  if (const std::optional<Engine::Vector3> at = BoardPoint(event)) {
    drag_->start = *at;
    if (Engine::SceneObject* ghost = drag_->ghost.Get(); ghost && drag_->id >= 0) drag_->grab = *at - ghost->LocalPosition();
  }
  RefreshLooks();
}

void EditorView::DragTo(const UI::UIEvent& event) {
  if (!drag_ || event.touchId != drag_->touchId) return;
  const std::optional<Engine::Vector3> at = BoardPoint(event);
  if (!at) return;
  // Within a tap's jitter nothing moves: the release is a tap then.
  const Engine::Vector3 d = *at - drag_->start;
  // Compares squares, 12 * 12 = 144: a move of (9, 7) gives 130 and is still a tap, (9, 8) gives
  // 145 and starts the drag. Once moved, coming back near the start does not make it a tap again.
  if (!drag_->moved && d.x * d.x + d.y * d.y < kTapJitter * kTapJitter) return;
  drag_->moved = true;
  PlaceDrag(*at - drag_->grab);
}

void EditorView::PlaceDrag(Engine::Vector3 corner) {
  DragState& d = *drag_;
  Engine::SceneObject* ghost = d.ghost.Get();
  if (!ghost) return;
  // Rounds to the nearest cell: a corner at 2.4 cells goes to 2, at 2.6 to 3. At -0.6 it gives -1,
  // which is off the board, where a plain cast would give 0.
  int x = static_cast<int>(std::lround(corner.x / static_cast<float>(kCell)));
  int y = static_cast<int>(std::lround(corner.y / static_cast<float>(kCell)));
  const bool main = d.id >= 0 && d.id == edit_.MainId();
  if (main) {
    // Along its row, left of the exit.
    y = Data::PuzzleEdit::kExitRow;
    x = std::clamp(x, 0, Data::PuzzleEdit::kLastMainColumn);
  }
  const Block probe(x, y, d.type, d.len, d.id, false);
  // Compared before x and y are overwritten. The first call counts as crossed even on the car's
  // own cell, because landed is still false.
  const bool crossed = d.x != x || d.y != y || !d.landed;
  d.x = x;
  d.y = y;
  d.landed = true;
  d.onBoard = main || Data::MapModel().CheckBoundary(probe);
  // Landing reads x, y, onBoard and fits, so all four must be set before AskVerdict is called.
  d.fits = d.onBoard && edit_.CanPlace(x, y, d.type, d.len, d.id).ok;
  // The lines speak of the board as it would be after a drop here.
  if (crossed) AskVerdict();
  auto* sprite = ghost->GetComponent<UI::UISprite>();
  if (d.onBoard) {
    ghost->SetLocalPosition(CellOrigin(x, y));
    if (sprite) sprite->SetColor(d.fits ? kFits : kRefused);
  } else {
    ghost->SetLocalPosition(corner);
    if (sprite) sprite->SetColor(kOffBoard);
  }
}

void EditorView::EndDrag(const UI::UIEvent& event) {
  if (!drag_ || event.touchId != drag_->touchId) return;
  // Works on a copy with drag_ already empty, so that the calls below see no drag: AskVerdict goes
  // back to the real board and SyncPieces lays out this car too.
  const DragState d = *drag_;
  drag_.reset();
  Engine::SceneObject* ghost = d.ghost.Get();
  if (d.id < 0) {
    if (d.moved && d.onBoard && d.fits) {
      // The ghost was only a picture; Changed makes the real piece for the new car through
      // SyncPieces.
      if (ghost) ghost->Destroy();
      const Data::EditResult placed = edit_.Place(d.x, d.y, d.type, d.len);
      if (!placed) return Refuse(placed.reason);
      Effect(BoardController::kSlideClip);
      selected_ = placed.id;
      Changed();
      Note(N_("Placed"));
      return;
    }
    // Back to the tray, and gone.
    AskVerdict();
    if (ghost && d.moved) {
      const Engine::ObjectHandle handle = d.ghost;
      // The glide ends later, when the ghost may already be gone, so the end action goes through a
      // handle.
      Utility::MoveTo(*ghost, ghost->LocalPosition(), d.trayAt, 0.f, kSnapSeconds, [handle] {
        if (Engine::SceneObject* o = handle.Get()) o->Destroy();
      });
      Refuse(d.onBoard ? edit_.CanPlace(d.x, d.y, d.type, d.len).reason : N_("Drop it on the board"));
    } else if (ghost) {
      // The touch never moved, so it was a tap: the ghost goes without a sound or a refusal, and
      // placing is left to OnClick.
      ghost->Destroy();
    }
    return;
  }
  const Block* block = edit_.FindBlock(d.id);
  AskVerdict();
  if (!block) return SyncPieces();
  // Letting a car go on its own cell is neither an edit nor a refusal; it only settles back.
  const bool elsewhere = d.x != block->x() || d.y != block->y();
  if (d.moved && d.onBoard && d.fits && elsewhere) {
    const Data::EditResult moved = edit_.MoveTo(d.id, d.x, d.y);
    // If the edit refuses after all, control falls through to the glide back to the old cell.
    if (moved) {
      Effect(BoardController::kSlideClip);
      selected_ = d.id;
      if (ghost) Utility::MoveTo(*ghost, ghost->LocalPosition(), CellOrigin(d.x, d.y), 0.f, kSnapSeconds);
      Changed();
      return;
    }
  }
  // Back to its cell.
  if (ghost) Utility::MoveTo(*ghost, ghost->LocalPosition(), CellOrigin(block->x(), block->y()), 0.f, kSnapSeconds);
  if (d.moved && elsewhere) Refuse(d.onBoard ? edit_.CanPlace(d.x, d.y, d.type, d.len, d.id).reason : N_("Drop it on the board"));
  SyncPieces();
  RefreshLooks();
}

// ---- play, save, share, back ------------------------------------------------

void EditorView::Play() {
  PlayClickFX();
  GameManager* manager = gameManager_.Get();
  if (!manager || result_) return;
  if (!feedbackKnown_) return Refuse(kStillSolving);
  if (!feedback_.Solvable()) return Refuse(N_("No way out: there is nothing to play yet"));
  // Uses feedback_, the verdict on the board as it stands, for the minimum; the checks above make
  // sure that it is known and solvable.
  manager->PlayOwnPuzzle(edit_.ToMap(feedback_.minimum), Code(), number_ > 0 ? std::to_string(number_) : N_("New"));
  Leave(kPlay);
}

void EditorView::Save() {
  PlayClickFX();
  GameManager* manager = gameManager_.Get();
  if (!manager) return;
  // The entry keeps the puzzle's minimum.
  if (!feedbackKnown_) return Refuse(kStillSolving);
  const std::string code = Code();
  // storedCode_ is the code this puzzle was last kept or opened under, empty for a new one. A
  // board with no way out can be kept too: only an unknown verdict stops the save.
  const LocalPrefs::MyPuzzles::Kept kept = manager->OwnPuzzleList().Keep(storedCode_, code, feedback_.minimum);
  using Outcome = LocalPrefs::MyPuzzles::KeepOutcome;
  if (kept.outcome == Outcome::Full) {
    return Refuse(Engine::Fill(Engine::Tr("My puzzles is full: %d are kept"), {Engine::NumberText(LocalPrefs::MyPuzzles::kMaxPuzzles)}));
  }
  if (kept.outcome == Outcome::StoreRefused) {
    // A store that keeps nothing says why itself; otherwise the write's
    // cause does.
    if (const std::string why = manager->WhyProgressNotKept(); !why.empty()) return Refuse(Engine::Fill(Engine::Tr("Not saved: %s"), {why}));
    return Refuse(Engine::Fill(Engine::Tr("Not saved: %s"), {manager->WhyNotSaved(kept.store)}));
  }
  // Set only once the entry is kept, so after a refusal the puzzle still has its former stored
  // code, number and title.
  storedCode_ = code;
  savedCode_ = code;
  // The index counts from 0 and titles from 1: index 2 becomes puzzle 3. 0 stays free to mean not
  // yet kept.
  number_ = kept.index + 1;
  SetTitle();
  // A store another program holds is written once it lets go.
  Note(kept.store == Engine::WriteOutcome::Waiting ? N_("Kept: saved once another program frees the store")
                                                   : N_("Saved in My puzzles"));
}

void EditorView::Share() {
  PlayClickFX();
  const std::string code = Code();
  // The code is on the screen whatever the platform does with it.
  Note(code);
  // Sharing is preferred where the platform offers it, and copying comes second. The button says
  // so only when the copy worked, and Changed sets it back at the next edit.
  if (Engine::Clipboard::CanShare()) return Engine::Clipboard::Share(code);
  if (Engine::Clipboard::SetText(code)) SetButtonText(shareBtn_, Engine::Tr("Copied"));
}

void EditorView::Back() {
  PlayClickFX();
  if (result_) return;
  CommonPopupDialog* popup = CommonPopup();
  // With nothing unsaved, or no popup to ask with, the screen closes at once.
  if (!Dirty() || !popup) return Leave(kBack);
  const Engine::Handle<EditorView> self = Engine::MakeHandle(*this);
  popup->Open()
      .SetTitle("Leave?")
      .SetOKBtn("Leave", [self] {
        if (EditorView* v = self.Get()) v->Leave(kBack);
      })
      .SetCancelBtn("Stay", nullptr)
      .SetMainContent("The changes to this puzzle are not saved.");
}
