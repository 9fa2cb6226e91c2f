// What the puzzle code reader allocates for a text far longer than a code
// (a pasted page, a stored value gone wrong): counted by this program's own
// operator new, so the bound is exact and the same at every run.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdlib>
#include <new>
#include <string>

#include "model/puzzle_code.h"

namespace {
bool counting = false;
std::size_t allocated = 0;
}  // namespace

void* operator new(std::size_t size) {
  if (counting) allocated += size;
  if (void* p = std::malloc(size != 0 ? size : 1)) return p;
  throw std::bad_alloc();
}
// These replace the standard pair, so the memory they free is what the
// operator new above took from malloc.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
#pragma GCC diagnostic pop

namespace {

// Bytes allocated while `code` is read.
std::size_t AllocatedReading(const std::string& code, std::string& error) {
  allocated = 0;
  counting = true;
  Data::PuzzleCodeResult read = Data::ParsePuzzleCode(code);
  counting = false;
  error = read.error;
  EXPECT_FALSE(read.map);
  return allocated;
}

TEST(PuzzleCodeMemory, AHugeTextIsRefusedWithoutAListOfItsCharacters) {
  struct Case {
    const char* what;
    std::string text;
    const char* error;
  };
  constexpr std::size_t kSeven = 7u << 20;
  const Case cases[] = {
      {"7 MiB of cells", std::string(kSeven, 'o'), "A puzzle code has 36 cells; this one has more than 1000."},
      {"7 MiB of two-byte characters", [&] {
         std::string t;
         for (std::size_t i = 0; i < kSeven / 2; ++i) t += "\xc3\xa9";
         return t;
       }(),
       "A puzzle code has 36 cells; this one has more than 1000."},
      {"a code in 7 MiB of spaces", std::string(kSeven, ' ') + std::string(36, 'o') + std::string(kSeven, ' '),
       "The code has no main car (A)."},
      {"1000 cells, the most counted", std::string(1000, 'o'), "A puzzle code has 36 cells; this one has 1000."},
      {"1001 cells", std::string(1001, 'o'), "A puzzle code has 36 cells; this one has more than 1000."},
  };
  for (const Case& c : cases) {
    std::string error;
    // A list of every character was 16 bytes a character: 112 MiB here.
    EXPECT_LT(AllocatedReading(c.text, error), 4096u) << c.what;
    EXPECT_EQ(error, c.error) << c.what;
  }
}

}  // namespace
