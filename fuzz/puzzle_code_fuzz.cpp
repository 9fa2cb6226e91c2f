// Fuzz target: pasted text through the puzzle-code reader. A code taken is
// a board of the model that writes back to the same cells; a code refused
// has one line that says why; solving a taken code gives a minimum or "no
// way out", nothing else.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "model/block.h"
#include "model/map_model.h"
#include "model/puzzle_code.h"

namespace {

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

std::vector<int> Packed(const Data::MapModel& map) {
  std::vector<int> packed;
  for (const Data::Block& block : map) packed.push_back(Data::PackBlock(block));
  return packed;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  FuzzSupport::QuietLog();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const Data::PuzzleCodeResult parsed = Data::ParsePuzzleCode(text);
  if (!parsed.map) {
    FUZZ_CHECK(!parsed.error.empty());
    FUZZ_CHECK(parsed.error.find('\n') == std::string::npos && parsed.error.find('\r') == std::string::npos);
    FUZZ_CHECK(Data::ParseAndSolvePuzzleCode(text).error == parsed.error);
    return 0;
  }
  FUZZ_CHECK(parsed.error.empty());
  const Data::MapModel& map = *parsed.map;
  FUZZ_CHECK(!map.lstBlockList_.empty());
  FUZZ_CHECK(map.minCompleteCnt_ == 0 && map.userRecord_ == 0 && map.mapIndex_ == 0);
  const Data::Block& main = map.lstBlockList_.front();
  FUZZ_CHECK(main.isMainObject_ && main.type_ == Data::Block::Type::Horizontal && main.len_ == 2);
  FUZZ_CHECK(main.y() == 2 && main.right() < Data::MapModel::MAX_WIDTH - 1);
  // Every car of a model board: on it, 2 or 3 long, apart, ids in list order.
  Data::MapModel placed;
  for (std::size_t i = 0; i < map.lstBlockList_.size(); ++i) {
    const Data::Block& block = map.lstBlockList_[i];
    FUZZ_CHECK(block.id_ == static_cast<int>(i));
    FUZZ_CHECK(block.isMainObject_ == (i == 0));
    FUZZ_CHECK(block.len_ == 2 || block.len_ == 3);
    FUZZ_CHECK(placed.AddBlock(block));
  }

  // Written back, the code has a car exactly where the text had one, and
  // reads back to the same blocks in the same order.
  const std::string code = Data::ToPuzzleCode(map);
  FUZZ_CHECK(code.size() == static_cast<std::size_t>(Data::kPuzzleCodeLength));
  std::string_view trimmed = text;
  while (!trimmed.empty() && IsSpace(trimmed.front())) trimmed.remove_prefix(1);
  while (!trimmed.empty() && IsSpace(trimmed.back())) trimmed.remove_suffix(1);
  FUZZ_CHECK(trimmed.size() == code.size());
  for (std::size_t i = 0; i < code.size(); ++i) {
    const bool empty = trimmed[i] == 'o' || trimmed[i] == '.';
    FUZZ_CHECK(empty == (code[i] == 'o'));
  }
  const Data::PuzzleCodeResult again = Data::ParsePuzzleCode(code);
  FUZZ_CHECK(again.map.has_value());
  FUZZ_CHECK(Packed(*again.map) == Packed(map));
  FUZZ_CHECK(Data::ToPuzzleCode(*again.map) == code);

  const Data::PuzzleCodeResult solved = Data::ParseAndSolvePuzzleCode(text);
  if (solved.map) {
    FUZZ_CHECK(Packed(*solved.map) == Packed(map));
    FUZZ_CHECK(solved.map->minCompleteCnt_ >= 1);
    // A clear way is one slide; a blocked one is more.
    FUZZ_CHECK((solved.map->minCompleteCnt_ == 1) == (map.GetExpectedMoveCnt() == 1));
  } else {
    FUZZ_CHECK(solved.error == "This puzzle has no way out.");
  }
  return 0;
}
