// A solution move and a search node of the solver.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/map_model.h"

namespace Data {

struct Path {
  int blockId_ = 0;
  int moveVal_ = 0;  // signed cells: negative is left or down
  Path() = default;
  Path(int _blockId, int _moveVal) : blockId_(_blockId), moveVal_(_moveVal) {}
  bool operator==(const Path&) const = default;
};

class BranchKey {
 public:
  int totExpectedValue = 0;  // currentValue + expectedValue
  int expectedValue = 0;     // GetExpectedMoveCnt() of mapModel; 1: the way is clear
  int currentValue = 0;      // moves made from the start
  std::string hashValue;
  MapModel mapModel;
  std::vector<Path> bestPathList_;  // oldest first
  std::int64_t InsertionIndex = 0;  // written by the queue
  std::int32_t QueueIndex = 0;      // written by the queue

  BranchKey(int _expectedValue, int _currentValue, std::string _hashValue, MapModel _mapModel,
            std::vector<Path> _lstpathList);

  // Fewer moves first, then the smaller estimate, then the smaller key.
  int CompareTo(const BranchKey* compare) const;
};

}  // namespace Data
