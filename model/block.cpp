// Block geometry, the packed level-file value both ways, ordering and overlap.
#include "model/block.h"

namespace Data {

Block::Block(int x, int y, Type type, int len, int id, bool isMain) {
  SetInfo(x, y, type, len, id, isMain);
}

Block::Block(int value, bool isMain, int id) {
  // Length takes every digit above the hundreds, while x, y and orientation get one each: 2130
  // gives length 2, x 1, y 3, horizontal.
  SetInfo((value / 100) % 10, (value / 10) % 10, static_cast<Type>(value % 10), value / 1000, id,
          isMain);
}

int PackBlock(const Block& block) {
  // Unpacks to the same block only while x, y and orientation stay within 0 to 9; x = 10 would
  // carry into the length.
  return block.len_ * 1000 + block.x() * 100 + block.y() * 10 + static_cast<int>(block.type_);
}

void Block::SetInfo(int x, int y, Type type, int len, int id, bool isMain) {
  pos_.x = x;
  pos_.y = y;
  type_ = type;
  len_ = len;
  id_ = id;
  isMainObject_ = isMain;
}

void Block::Move(int addValue) {
  if (type_ != Type::Horizontal) {
    pos_.y += addValue;
  } else {
    pos_.x += addValue;
  }
}

std::string Block::GetHashString() const { return std::to_string(x()) + std::to_string(y()); }

int Block::CompareTo(const Block* compareBlock) const {
  if (compareBlock == nullptr) return 1;
  if (isMainObject_) return -1;
  if (compareBlock->isMainObject_) return 1;
  int c = GetHashString().compare(compareBlock->GetHashString());
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

bool Block::IsIntersection(const Block& lhs, const Block& rhs) {
  // Equal ids count as one block, so two blocks left at the default id 0 never report an overlap.
  if (&lhs == &rhs || lhs.id_ == rhs.id_) return false;
  // Ends are inclusive: columns 1 to 2 meet 2 to 4, but not 3 to 4.
  bool columns = (lhs.x() <= rhs.x() && rhs.x() <= lhs.right()) ||
                 (rhs.x() <= lhs.x() && lhs.x() <= rhs.right());
  bool rows =
      (lhs.y() <= rhs.y() && rhs.y() <= lhs.top()) || (rhs.y() <= lhs.y() && lhs.y() <= rhs.top());
  return columns && rows;
}

}  // namespace Data
