// Naming the cars and their moves for a screen reader.
#include "board/car_speech.h"

#include <array>

#include "board/board_controller.h"
#include "board/board_view_builder.h"
#include "board/map_play.h"
#include "engine/i18n/tr.h"
#include "engine/scene_object.h"
#include "ui/ui_accessible.h"

namespace CarSpeech {

namespace {

// The drawn colours of the variants, in the art's order (block id 1 the
// first); the main car is red. Each name is whole (colour and kind), as a
// translation words it, and once more as it stands after "Undo, ".
struct KindNames {
  const char* car;
  const char* truck;
  const char* carAfterUndo;
  const char* truckAfterUndo;
};
// The entries here are source texts; KindOf looks up their translation when it is called, so a
// name is not fixed to one language at start-up.
constexpr KindNames kRed = {N_("Red car"), N_("Red truck"), NC_("after Undo", "red car"), NC_("after Undo", "red truck")};
// The index is the variant number that BoardView::BlockImage puts in the image name, so a change
// in the order here has to go with the images or the spoken colour no longer fits the drawn one.
constexpr std::array<KindNames, BoardView::kVariants> kColours = {{
    {N_("Orange car"), N_("Orange truck"), NC_("after Undo", "orange car"), NC_("after Undo", "orange truck")},
    {N_("Sky blue car"), N_("Sky blue truck"), NC_("after Undo", "sky blue car"), NC_("after Undo", "sky blue truck")},
    {N_("Green car"), N_("Green truck"), NC_("after Undo", "green car"), NC_("after Undo", "green truck")},
    {N_("Yellow car"), N_("Yellow truck"), NC_("after Undo", "yellow car"), NC_("after Undo", "yellow truck")},
    {N_("Blue car"), N_("Blue truck"), NC_("after Undo", "blue car"), NC_("after Undo", "blue truck")},
    {N_("Grey car"), N_("Grey truck"), NC_("after Undo", "grey car"), NC_("after Undo", "grey truck")},
}};

bool Vertical(const Data::Block& b) { return b.type_ == Data::Block::Type::Vertical; }

// This repeats the variant arithmetic of BoardView::BlockImage and must stay equal to it. Ids 1
// and 7 both give variant 0, the orange names. The main block is picked out first, so its id has
// no say in its colour.
const KindNames& NamesOf(const Data::Block& block) {
  if (block.isMainObject_) return kRed;
  int variant = (block.id_ - 1) % BoardView::kVariants;
  if (variant < 0) variant += BoardView::kVariants;
  return kColours[static_cast<std::size_t>(variant)];
}

// The context "after Undo" is part of the lookup and must match the one the table's entries are
// marked with.
std::string KindOf(const Data::Block& block, bool afterUndo) {
  const KindNames& names = NamesOf(block);
  const bool truck = block.len_ >= 3;
  if (afterUndo) return Engine::TrC("after Undo", truck ? names.truckAfterUndo : names.carAfterUndo);
  return Engine::Tr(truck ? names.truck : names.car);
}

// ", row 3" or ", columns 1 to 2".
void Span(std::string& out, bool column, int from, int to) {
  const std::string a = std::to_string(from), b = std::to_string(to);
  // Equal ends take the singular wording, so a caller that wants a single row or column passes the
  // same number twice.
  if (from == to) {
    out += Engine::Fill(column ? Engine::Tr(", column %d") : Engine::Tr(", row %d"), {a});
  } else {
    out += Engine::Fill(column ? Engine::Tr(", columns %d to %d") : Engine::Tr(", rows %d to %d"), {a, b});
  }
}

// Cells the block can slide one way (sign +1: right or up).
int Room(const Data::Block& b, const MapPlay& play, int sign) {
  // CanMove tests the whole path from the block's present place, so the first refused distance
  // ends the search. A car on columns 0 and 1 with column 4 taken is allowed 1 and 2 but refused
  // 3, so its room is 2.
  int k = 0;
  while (k < BoardView::kCells && play.CanMove(b.id_, sign * (k + 1))) ++k;
  return k;
}

// Only the sign counts, so Describe can pass 1 or -1 and Move a whole cell count.
const char* Way(const Data::Block& b, int sign) {
  if (Vertical(b)) return sign > 0 ? Engine::TrC("direction", "up") : Engine::TrC("direction", "down");
  return sign > 0 ? Engine::TrC("direction", "right") : Engine::TrC("direction", "left");
}

}  // namespace

std::string Kind(const Data::Block& block) { return KindOf(block, false); }

std::string Describe(const Data::Block& block, const MapPlay& play) {
  std::string out = Kind(block);
  const bool vertical = Vertical(block);
  // The line the block lies on comes first: the column of a vertical block, the row of a
  // horizontal one. Model coordinates start at 0, hence the + 1.
  Span(out, vertical, vertical ? block.x() + 1 : block.y() + 1, vertical ? block.x() + 1 : block.y() + 1);
  // The second span runs along the block's own axis, from its first cell to its last: a horizontal
  // car at x 0 is told as columns 1 to 2.
  Span(out, !vertical, vertical ? block.y() + 1 : block.x() + 1, vertical ? block.top() + 1 : block.right() + 1);
  bool any = false;
  // Right or up is asked first, and `any` turns the second way found into an "or": ", can move
  // right 1 or left 2".
  for (int sign : {1, -1}) {
    if (const int cells = Room(block, play, sign)) {
      out += Engine::Fill(any ? Engine::Tr(" or %s %d") : Engine::Tr(", can move %s %d"),
                          {Way(block, sign), std::to_string(cells)});
      any = true;
    }
  }
  // This is also said of each block once the map is solved, as CanMove then refuses every distance
  // but 0.
  if (!any) out += Engine::Tr(", cannot move");
  if (block.isMainObject_) out += Engine::Tr(", the exit is at the right end of its row");
  return out;
}

// The sign of `cells` gives the way and its size the number spoken: -2 for the horizontal main
// block with isUndo set gives "Undo, red car left 2". The block supplies only its name and axis,
// so it does not matter whether it has already been moved.
std::string Move(const Data::Block& block, int cells, bool isUndo, bool solved) {
  // TRANSLATORS: a move told to a screen reader: the car, the way, the cells
  // ("Blue car up 2").
  std::string out = Engine::Fill(Engine::Tr("%s %s %d"),
                                 {KindOf(block, isUndo), Way(block, cells), std::to_string(cells < 0 ? -cells : cells)});
  if (isUndo) out = Engine::Fill(Engine::Tr("Undo, %s"), {out});
  if (solved && block.isMainObject_) out += Engine::Tr(", out through the exit");
  return out;
}

void Attach(Engine::SceneObject& car, const BoardController& board, int blockId) {
  auto& named = car.AddComponent<UI::UIAccessible>(UI::UIAccessibleDef{.role = UI::AccessRole::Car});
  // The callback keeps a handle and an id instead of a block pointer, because MapPlay::Reset
  // rebuilds the working copy and would leave such a pointer dangling. If the board is gone or has
  // no block with this id, the text is empty.
  named.describe = [self = Engine::MakeHandle(board), blockId] {
    const BoardController* b = self.Get();
    const Data::Block* block = b ? b->play_.FindBlock(blockId) : nullptr;
    return block ? Describe(*block, b->play_) : std::string();
  };
}

}  // namespace CarSpeech
