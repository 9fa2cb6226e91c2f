// Search node construction and ranking.
#include "model/branch_key.h"

#include <utility>

namespace Data {

BranchKey::BranchKey(int _expectedValue, int _currentValue, std::string _hashValue,
                     MapModel _mapModel, std::vector<Path> _lstpathList)
    : totExpectedValue(_expectedValue + _currentValue),
      expectedValue(_expectedValue),
      currentValue(_currentValue),
      hashValue(std::move(_hashValue)),
      mapModel(std::move(_mapModel)),
      bestPathList_(std::move(_lstpathList)) {}

int BranchKey::CompareTo(const BranchKey* compare) const {
  if (compare == nullptr) return 1;
  if (currentValue != compare->currentValue) return currentValue < compare->currentValue ? -1 : 1;
  // With equal move counts the totals order as the estimates do, because the constructor makes
  // each total their sum: 3 + 2 = 5 ranks before 3 + 4 = 7.
  if (totExpectedValue != compare->totExpectedValue) {
    return totExpectedValue < compare->totExpectedValue ? -1 : 1;
  }
  // Text comparison, so "10" sorts before "9"; equal text gives 0, since InsertionIndex is not
  // consulted here.
  int c = hashValue.compare(compare->hashValue);
  return c < 0 ? -1 : (c > 0 ? 1 : 0);
}

}  // namespace Data
