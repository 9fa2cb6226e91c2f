// Naming the cars and their moves for a screen reader.
#include "board/car_speech.h"

#include <array>
#include <cctype>

#include "board/board_controller.h"
#include "board/board_view_builder.h"
#include "board/map_play.h"
#include "engine/scene_object.h"
#include "ui/ui_accessible.h"

namespace CarSpeech {

namespace {

// The drawn colours of the variants, in the art's order (block id 1 the
// first); the main car is red.
constexpr std::array<const char*, BoardView::kVariants> kColours = {"orange", "sky blue", "green",
                                                                     "yellow", "blue",     "grey"};

bool Vertical(const Data::Block& b) { return b.type_ == Data::Block::Type::Vertical; }

// ", row 3" or ", columns 1 to 2".
void Span(std::string& out, const char* what, int from, int to) {
  out += ", ";
  out += what;
  if (from != to) out += 's';
  out += ' ';
  out += std::to_string(from);
  if (from == to) return;
  out += " to ";
  out += std::to_string(to);
}

// Cells the block can slide one way (sign +1: right or up).
int Room(const Data::Block& b, const MapPlay& play, int sign) {
  int k = 0;
  while (k < BoardView::kCells && play.CanMove(b.id_, sign * (k + 1))) ++k;
  return k;
}

const char* Way(const Data::Block& b, int sign) {
  if (Vertical(b)) return sign > 0 ? "up" : "down";
  return sign > 0 ? "right" : "left";
}

}  // namespace

std::string Kind(const Data::Block& block) {
  std::string out = "Red";
  if (!block.isMainObject_) {
    int variant = (block.id_ - 1) % BoardView::kVariants;
    if (variant < 0) variant += BoardView::kVariants;
    out = kColours[static_cast<std::size_t>(variant)];
    out[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(out[0])));
  }
  out += block.len_ >= 3 ? " truck" : " car";
  return out;
}

std::string Describe(const Data::Block& block, const MapPlay& play) {
  std::string out = Kind(block);
  const bool vertical = Vertical(block);
  Span(out, vertical ? "column" : "row", vertical ? block.x() + 1 : block.y() + 1, vertical ? block.x() + 1 : block.y() + 1);
  Span(out, vertical ? "row" : "column", vertical ? block.y() + 1 : block.x() + 1, vertical ? block.top() + 1 : block.right() + 1);
  bool any = false;
  for (int sign : {1, -1}) {
    if (const int cells = Room(block, play, sign)) {
      out += any ? " or " : ", can move ";
      out += Way(block, sign);
      out += ' ';
      out += std::to_string(cells);
      any = true;
    }
  }
  if (!any) out += ", cannot move";
  if (block.isMainObject_) out += ", the exit is at the right end of its row";
  return out;
}

std::string Move(const Data::Block& block, int cells, bool isUndo, bool solved) {
  std::string out = Kind(block);
  if (isUndo) {
    out[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(out[0])));
    out.insert(0, "Undo, ");
  }
  out += ' ';
  out += Way(block, cells);
  out += ' ';
  out += std::to_string(cells < 0 ? -cells : cells);
  if (solved && block.isMainObject_) out += ", out through the exit";
  return out;
}

void Attach(Engine::SceneObject& car, const BoardController& board, int blockId) {
  auto& named = car.AddComponent<UI::UIAccessible>(UI::UIAccessibleDef{.role = UI::AccessRole::Car});
  named.describe = [self = Engine::MakeHandle(board), blockId] {
    const BoardController* b = self.Get();
    const Data::Block* block = b ? b->play_.FindBlock(blockId) : nullptr;
    return block ? Describe(*block, b->play_) : std::string();
  };
}

}  // namespace CarSpeech
