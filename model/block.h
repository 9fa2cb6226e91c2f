// One block of a board: where it stands, how long it is, which way it lies.
#pragma once

#include <cstdint>
#include <string>

namespace Data {

struct Position {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

class Block {
 public:
  // Stored as the level file's orientation digit; only 0 and 1 occur in
  // valid maps, and any other digit is kept as it was read.
  enum class Type : std::int32_t { Horizontal = 0, Vertical = 1 };

  Position pos_;
  int len_ = 0;
  Type type_ = Type::Horizontal;
  int id_ = 0;
  bool isMainObject_ = false;

  Block() = default;
  Block(int x, int y, Type type, int len, int id, bool isMain);
  // From the packed level-file value len*1000 + x*100 + y*10 + orientation.
  Block(int value, bool isMain, int id);

  void SetInfo(int x, int y, Type type, int len, int id, bool isMain);
  void SetId(int id) { id_ = id; }
  // Slides along the block's axis without any test; callers check legality.
  void Move(int addValue);

  int x() const { return pos_.x; }
  int y() const { return pos_.y; }
  int width() const { return type_ == Type::Vertical ? 1 : len_; }
  int height() const { return type_ != Type::Horizontal ? len_ : 1; }
  int top() const { return y() + height() - 1; }
  int right() const { return x() + width() - 1; }

  // Decimal x immediately followed by decimal y: (1, 2) gives "12".
  std::string GetHashString() const;
  std::string ToString() const { return GetHashString(); }

  // Main block first, then by hash string; a missing block orders last.
  int CompareTo(const Block* compareBlock) const;

  // Whether two different blocks (by object and by id) share a cell.
  static bool IsIntersection(const Block& lhs, const Block& rhs);
};

// The packed level-file value of a block, the inverse of the packed
// constructor: len*1000 + x*100 + y*10 + orientation.
int PackBlock(const Block& block);

}  // namespace Data
