// Placing, moving, turning and removing blocks under the editing rules, and
// the solver's verdict in the words the editor shows.
#include "model/puzzle_edit.h"

#include <algorithm>

#include "engine/i18n/tr.h"
#include "model/puzzle_minimum.h"

namespace Data {

namespace {

EditResult Refused(std::string reason) { return {.ok = false, .reason = std::move(reason), .id = -1}; }
EditResult Done(int id) { return {.ok = true, .reason = {}, .id = id}; }

// The refusals are English here and marked; the editor's note shows them in
// the player's language.
constexpr const char* kOffBoard = N_("It would stick out of the board");
constexpr const char* kCovers = N_("It would cover another car");

}  // namespace

std::string EditFeedback::MinimumLine() const {
  if (minimum <= 0) return Engine::Tr("No way out");
  return Engine::Fill(Engine::TrN("Solvable in %d move", "Solvable in %d moves", minimum), {Engine::NumberText(minimum)});
}

// Empty for an unsolvable board. Without that first test, a board with no way out and no idle ids
// would read "Every car matters".
std::string EditFeedback::IdleLine() const {
  if (minimum <= 0) return {};
  if (idleIds.empty()) return Engine::Tr("Every car matters");
  const auto idle = static_cast<std::int64_t>(idleIds.size());
  return Engine::Fill(Engine::TrN("%d car does not matter", "%d cars do not matter", idle), {Engine::NumberText(idle)});
}

// The main car goes in first with id 0, so the list is never empty and index 0 is the main car,
// which MoveTo, Turn and Remove test for.
PuzzleEdit::PuzzleEdit() {
  board_.lstBlockList_.emplace_back(0, kExitRow, Block::Type::Horizontal, kCarLength, 0, true);
}

// Rebuilds the board car by car through Place, so a loaded map passes the same tests as an edit by
// hand. The blocks get fresh ids; those in `map` are not read. `why` may be null and is written
// only on refusal.
std::optional<PuzzleEdit> PuzzleEdit::From(const MapModel& map, std::string* why) {
  auto refuse = [why](std::string reason) -> std::optional<PuzzleEdit> {
    if (why) *why = std::move(reason);
    return std::nullopt;
  };
  const auto& blocks = map.lstBlockList_;
  if (blocks.empty()) return refuse("the board has no main car");
  if (static_cast<int>(blocks.size()) > kMaxBlocks) {
    return refuse("the board has " + std::to_string(blocks.size()) + " blocks, more than " +
                  std::to_string(kMaxBlocks));
  }
  const Block& main = blocks.front();
  if (main.type_ != Block::Type::Horizontal || main.len_ != kCarLength || main.y() != kExitRow ||
      main.x() < 0 || main.x() > kLastMainColumn) {
    return refuse("the main car is not a car on the exit row left of the exit");
  }
  PuzzleEdit edit;
  // Place adds only ordinary cars, so the main car is shifted directly; the check above leaves its
  // column as the only thing that can differ. This comes before the loop so that the other cars
  // are tested against its real position.
  edit.board_.lstBlockList_.front().pos_.x = main.x();
  for (std::size_t i = 1; i < blocks.size(); ++i) {
    const Block& b = blocks[i];
    // CanPlace checks the length but not the type, so an unknown type has to be stopped here.
    const bool known = b.type_ == Block::Type::Horizontal || b.type_ == Block::Type::Vertical;
    if (!known) return refuse("block " + std::to_string(i) + " lies neither across nor along");
    const EditResult placed = edit.Place(b.x(), b.y(), b.type_, b.len_);
    if (!placed) return refuse("block " + std::to_string(i) + ": " + placed.reason);
  }
  return edit;
}

// Ids become list positions again, closing the gaps left by Remove: 0, 1, 3 turns into 0, 1, 2.
// The board copy leaves the counters at 0, so the minimum is set afterwards.
MapModel PuzzleEdit::ToMap(int minimum) const {
  MapModel map(board_);
  for (std::size_t i = 0; i < map.lstBlockList_.size(); ++i) {
    map.lstBlockList_[i].SetId(static_cast<int>(i));
    map.lstBlockList_[i].isMainObject_ = i == 0;
  }
  map.minCompleteCnt_ = minimum;
  return map;
}

int PuzzleEdit::IndexOf(int id) const {
  const auto& blocks = board_.lstBlockList_;
  const auto it = std::find_if(blocks.begin(), blocks.end(), [id](const Block& b) { return b.id_ == id; });
  return it == blocks.end() ? -1 : static_cast<int>(it - blocks.begin());
}

// The pointer goes into the block list, so a later Place or Remove can leave it dangling.
const Block* PuzzleEdit::FindBlock(int id) const {
  const int i = IndexOf(id);
  return i < 0 ? nullptr : &board_.lstBlockList_[static_cast<std::size_t>(i)];
}

EditResult PuzzleEdit::CanPlace(int x, int y, Block::Type type, int len, int ignoreId) const {
  if (len != kCarLength && len != kTruckLength) return Refused(N_("Cars are 2 long and trucks 3"));
  // The probe takes the id of the car it stands for, so that car is passed
  // over; a new one takes an id no car has.
  const Block probe(x, y, type, len, ignoreId >= 0 ? ignoreId : nextId_, false);
  if (!board_.CheckBoundary(probe)) return Refused(kOffBoard);
  if (!board_.IsAbleLocateBlock(probe)) return Refused(kCovers);
  return Done(ignoreId);
}

EditResult PuzzleEdit::Place(int x, int y, Block::Type type, int len) {
  if (static_cast<int>(board_.lstBlockList_.size()) >= kMaxBlocks) return Refused(N_("The board holds no more cars"));
  EditResult fits = CanPlace(x, y, type, len);
  if (!fits) return fits;
  // The id is taken only once the car fits, so a refused placement uses none up.
  const int id = nextId_++;
  board_.lstBlockList_.emplace_back(x, y, type, len, id, false);
  return Done(id);
}

// Only the destination is tested, not the cells on the way, so a car can be put down beyond
// another one.
EditResult PuzzleEdit::MoveTo(int id, int x, int y) {
  const int i = IndexOf(id);
  if (i < 0) return Refused(N_("No such car"));
  Block& block = board_.lstBlockList_[static_cast<std::size_t>(i)];
  if (i == 0) {
    if (y != kExitRow) return Refused(N_("The red car stays on the exit row"));
    if (x > kLastMainColumn) return Refused(N_("The red car would be out already"));
  }
  EditResult fits = CanPlace(x, y, block.type_, block.len_, id);
  if (!fits) return fits;
  block.pos_ = {x, y};
  return Done(id);
}

EditResult PuzzleEdit::Shift(int id, int dx, int dy) {
  const Block* block = FindBlock(id);
  if (!block) return Refused(N_("No such car"));
  return MoveTo(id, block->x() + dx, block->y() + dy);
}

// The car turns about its position, its lowest-left cell: a horizontal truck at (3, 1) covering
// columns 3 to 5 would then cover rows 1 to 3 of column 3.
EditResult PuzzleEdit::Turn(int id) {
  const int i = IndexOf(id);
  if (i < 0) return Refused(N_("No such car"));
  if (i == 0) return Refused(N_("The red car stays on the exit row"));
  Block& block = board_.lstBlockList_[static_cast<std::size_t>(i)];
  const Block::Type turned = block.type_ == Block::Type::Horizontal ? Block::Type::Vertical : Block::Type::Horizontal;
  EditResult fits = CanPlace(block.x(), block.y(), turned, block.len_, id);
  // The reasons are compared as text, which works because CanPlace returns the untranslated
  // constants.
  if (!fits) {
    // Each reason has its own line, so that a translation words it whole.
    if (fits.reason == kOffBoard) return Refused(N_("No room to turn it: it would stick out of the board"));
    if (fits.reason == kCovers) return Refused(N_("No room to turn it: it would cover another car"));
    return fits;
  }
  block.type_ = turned;
  return Done(id);
}

// Later cars move down one index but keep their ids, so callers should hold ids rather than
// indices.
EditResult PuzzleEdit::Remove(int id) {
  const int i = IndexOf(id);
  if (i < 0) return Refused(N_("No such car"));
  if (i == 0) return Refused(N_("Every puzzle needs the red car"));
  board_.lstBlockList_.erase(board_.lstBlockList_.begin() + i);
  return Done(id);
}

EditFeedback PuzzleEdit::Feedback() const {
  EditFeedback out;
  out.minimum = MinimumMoves(board_);
  // The solver side answers in list indices; they are turned into ids, which stay valid when other
  // cars are removed.
  for (int index : BlocksThatDoNotMatter(board_, out.minimum)) {
    out.idleIds.push_back(board_.lstBlockList_[static_cast<std::size_t>(index)].id_);
  }
  return out;
}

}  // namespace Data
