// Puzzle codes: writing a map as the genre's 36-character board text and
// reading one back, with one plain line for every code that is refused.
#include "model/puzzle_code.h"

#include <array>
#include <cstddef>
#include <map>
#include <vector>

#include "engine/i18n/tr.h"
#include "model/branch_and_bound.h"

namespace Data {
std::size_t PuzzleCodeCharacterEnd(std::string_view text, std::size_t i) {
  if (i >= text.size()) return text.size();
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t length = 1;
  if (lead >= 0xF0 && lead <= 0xF7) {
    length = 4;
  } else if (lead >= 0xE0) {
    length = lead <= 0xEF ? 3 : 1;
  } else if (lead >= 0xC0) {
    length = 2;
  }
  std::size_t end = i + 1;
  while (end < text.size() && end < i + length && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) ++end;
  return end;
}

namespace {

constexpr int kSide = 6;
constexpr int kExitRow = 2;  // counted from the bottom; in the code, the third row from the top
// Car letters in the order blocks get them: O and X read as empty and wall
// to tools that ignore case, so neither case of them names a car.
constexpr std::string_view kLetters = "ABCDEFGHIJKLMNPQRSTUVWYZabcdefghijklmnpqrstuvwyz";

bool IsSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Counted no further than this: a text of more characters is no code, and
// a pasted page or a stored value of any size costs no more than this.
constexpr std::size_t kCountedCharacters = 1000;

// The characters of `text`, counted up to one past `limit`.
std::size_t CountCharacters(std::string_view text, std::size_t limit) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size() && count <= limit; i = PuzzleCodeCharacterEnd(text, i)) ++count;
  return count;
}

// The code split into characters (see PuzzleCodeCharacterEnd); only called
// on a text of kPuzzleCodeLength characters.
std::vector<std::string_view> Characters(std::string_view text) {
  std::vector<std::string_view> characters;
  characters.reserve(kPuzzleCodeLength);
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t end = PuzzleCodeCharacterEnd(text, i);
    characters.push_back(text.substr(i, end - i));
    i = end;
  }
  return characters;
}

PuzzleCodeResult Refused(std::string error) { return {std::nullopt, std::move(error)}; }

// The fault of one car's cells (indices in reading order), or none.
std::string ShapeFault(char letter, const std::vector<int>& cells) {
  const std::string name(1, letter);
  // One place: every cell reached from the first through neighbours.
  std::vector<bool> reached(cells.size(), false);
  std::vector<std::size_t> todo{0};
  reached[0] = true;
  std::size_t reachedCount = 1;
  while (!todo.empty()) {
    const int cell = cells[todo.back()];
    todo.pop_back();
    for (std::size_t j = 0; j < cells.size(); ++j) {
      const int other = cells[j];
      const bool beside = (other / kSide == cell / kSide && (other % kSide - cell % kSide == 1 ||
                                                            cell % kSide - other % kSide == 1)) ||
                          (other % kSide == cell % kSide && (other - cell == kSide || cell - other == kSide));
      if (!reached[j] && beside) {
        reached[j] = true;
        ++reachedCount;
        todo.push_back(j);
      }
    }
  }
  if (reachedCount != cells.size()) return Engine::Fill(Engine::Tr("Car %s stands in more than one place."), {name});
  bool oneRow = true, oneColumn = true;
  for (const int cell : cells) {
    oneRow = oneRow && cell / kSide == cells.front() / kSide;
    oneColumn = oneColumn && cell % kSide == cells.front() % kSide;
  }
  if (!oneRow && !oneColumn) return Engine::Fill(Engine::Tr("Car %s is not a straight line of cells."), {name});
  if (cells.size() == 1) return Engine::Fill(Engine::Tr("Car %s is one cell long; cars are 2 or 3 cells long."), {name});
  if (cells.size() > 3) {
    return Engine::Fill(Engine::Tr("Car %s is %s cells long; cars are 2 or 3 cells long."),
                        {name, std::to_string(cells.size())});
  }
  return {};
}

// A car of straight, unbroken cells in reading order. The first cell in
// reading order is the top-left one in the code, which the reflection makes
// the lowest-left one on our board: the block's position either way.
Block BlockOf(const std::vector<int>& cells, int id, bool isMain) {
  const bool horizontal = cells.front() / kSide == cells.back() / kSide;
  return Block(cells.front() % kSide, cells.front() / kSide,
               horizontal ? Block::Type::Horizontal : Block::Type::Vertical, static_cast<int>(cells.size()), id,
               isMain);
}

std::string MainFault(const Block& main) {
  if (main.type_ != Block::Type::Horizontal) return Engine::Tr("The main car (A) is vertical; it must be horizontal.");
  if (main.len_ != 2) {
    return Engine::Fill(Engine::Tr("The main car (A) is %d cells long; it must be 2."), {std::to_string(main.len_)});
  }
  if (main.y() != kExitRow) {
    return Engine::Fill(Engine::Tr("The main car (A) is on row %d; it must be on row %d, the exit's row."),
                        {std::to_string(main.y() + 1), std::to_string(kExitRow + 1)});
  }
  if (main.right() == kSide - 1) return Engine::Tr("The main car (A) is already at the exit.");
  return {};
}

}  // namespace

std::string ToPuzzleCode(const MapModel& map) {
  std::string code(kPuzzleCodeLength, 'o');
  for (std::size_t i = 0; i < map.lstBlockList_.size() && i < kLetters.size(); ++i) {
    const Block& block = map.lstBlockList_[i];
    for (int step = 0; step < block.len_; ++step) {
      const int x = block.x() + (block.type_ == Block::Type::Horizontal ? step : 0);
      const int y = block.y() + (block.type_ == Block::Type::Horizontal ? 0 : step);
      if (x < 0 || x >= kSide || y < 0 || y >= kSide) continue;
      // Our row y is the code's row y from the top (see the header).
      code[static_cast<std::size_t>(y * kSide + x)] = kLetters[i];
    }
  }
  return code;
}

PuzzleCodeResult ParsePuzzleCode(std::string_view code) {
  const std::string_view text = Trimmed(code);
  if (text.empty()) return Refused(Engine::Tr("The puzzle code is empty."));
  const std::size_t count = CountCharacters(text, kCountedCharacters);
  if (count > kCountedCharacters) {
    return Refused(Engine::Fill(Engine::Tr("A puzzle code has 36 cells; this one has more than %d."),
                                {std::to_string(kCountedCharacters)}));
  }
  if (count != kPuzzleCodeLength) {
    return Refused(Engine::Fill(Engine::Tr("A puzzle code has 36 cells; this one has %d."), {std::to_string(count)}));
  }
  const std::vector<std::string_view> characters = Characters(text);
  std::map<char, std::vector<int>> cars;  // letter order: capitals first
  for (int i = 0; i < kPuzzleCodeLength; ++i) {
    const std::string_view character = characters[static_cast<std::size_t>(i)];
    const char c = character.front();
    const std::string place = std::to_string(i + 1);
    if (character.size() != 1 || c < ' ' || c > '~') {
      return Refused(
          Engine::Fill(Engine::Tr("Character %s of the code is not a letter: only letters, o and . may appear."), {place}));
    }
    if (c == 'o' || c == '.') continue;
    if (c == 'x') return Refused(Engine::Tr("The code has a wall (x), and Gridlock boards have none."));
    if (!IsLetter(c)) {
      return Refused(Engine::Fill(Engine::Tr("Character %s of the code is \"%s\": only letters, o and . may appear."),
                                  {place, std::string(1, c)}));
    }
    cars[c].push_back(i);
  }
  if (!cars.contains('A')) return Refused(Engine::Tr("The code has no main car (A)."));
  MapModel map;
  int nextId = 1;
  // 'A' sorts first among the letters, so the main car is checked and
  // placed first and stands at list index 0.
  for (const auto& [letter, cells] : cars) {
    if (std::string fault = ShapeFault(letter, cells); !fault.empty()) return Refused(std::move(fault));
    const bool isMain = letter == 'A';
    Block block = BlockOf(cells, isMain ? 0 : nextId++, isMain);
    if (isMain) {
      if (std::string fault = MainFault(block); !fault.empty()) return Refused(std::move(fault));
    }
    // Each cell holds one letter, so the cars cannot overlap: no AddBlock test.
    map.lstBlockList_.push_back(block);
  }
  return {std::move(map), {}};
}

PuzzleCodeResult ParseAndSolvePuzzleCode(std::string_view code) {
  PuzzleCodeResult parsed = ParsePuzzleCode(code);
  if (!parsed.map) return parsed;
  BranchAndBound solver;
  if (!solver.FindPath(*parsed.map)) return Refused(Engine::Tr("This puzzle has no way out."));
  // The solver counts the moves that clear the way; the main car's own
  // slide out is one more.
  parsed.map->minCompleteCnt_ = solver.result_->currentValue + 1;
  return parsed;
}

}  // namespace Data
