// The progress text: what is written reads back the same, it stays short
// for a full store, and a text that is not whole, not ours or of a later
// version is refused with its one line.
#include <gtest/gtest.h>

#include <string>

#include "data/progress_text.h"

namespace {

using GameData::Progress;
using GameData::ReadProgressText;

// A code with '.' goes as its text; one of 'o' and capitals as five bits a cell.
constexpr const char* kCode = "BBoCoo..oCDDAAoC.E...F.E.GGF.H...IIH";
constexpr const char* kPackedCode = "ooooBoooooBoAAooBoooooZoooooZooooCCo";

// The sample covers shapes that could be lost on the way: zero records before, between and after
// real ones, a pack with nothing but zeros, packs 1 and 2 missing, one key that fills 48 bits and
// one whose upper bytes are zero, a gap of 828 days between daily records, and a puzzle code of
// each kind.
Progress Sample() {
  Progress p;
  p.counters = GameData::ProgressCounters{.plays = 321, .hints = 4, .bestScore = 0};
  // 999 must read back, while the refusal table below sends 1000 as too high; the last zero must
  // return too, since the vectors are compared at full length.
  p.packs.push_back({.pack = 0, .contentId = "0123456789abcdef", .records = {0, 7, 8, 0, 0, 0, 12, 999, 0}});
  p.packs.push_back({.pack = 3, .contentId = "fedcba9876543210", .records = {0, 0, 0}});
  p.aside = {{0x0000ffffffffffffULL, 9}, {0x123456ULL, 3}};
  p.daily = GameData::ProgressDaily{.solved = 40, .streak = 3, .lastSolvedDay = 20'830,
                                    .records = {{20'000, 5}, {20'828, 9}, {20'829, 11}, {20'830, 7}}};
  p.puzzles.push_back({.code = kCode, .minimum = 14, .record = 0});
  p.puzzles.push_back({.code = kPackedCode, .minimum = 3, .record = 5});
  p.stats = GameData::ProgressStats{.moves = 4'321, .hintSolves = 6, .bestDailyStreak = 12, .hinted = {0x0000ffffffffffffULL, 0x77ULL}};
  return p;
}

// Presence and sizes are asserted before the contents, because b is dereferenced and indexed by
// what a holds. A failed ASSERT leaves only this helper, so the calling test runs on with the
// failure recorded.
void ExpectSame(const Progress& a, const Progress& b) {
  ASSERT_EQ(a.counters.has_value(), b.counters.has_value());
  if (a.counters) {
    EXPECT_EQ(a.counters->plays, b.counters->plays);
    EXPECT_EQ(a.counters->hints, b.counters->hints);
    EXPECT_EQ(a.counters->bestScore, b.counters->bestScore);
  }
  ASSERT_EQ(a.packs.size(), b.packs.size());
  for (std::size_t i = 0; i < a.packs.size(); ++i) {
    EXPECT_EQ(a.packs[i].pack, b.packs[i].pack);
    EXPECT_EQ(a.packs[i].contentId, b.packs[i].contentId);
    EXPECT_EQ(a.packs[i].records, b.packs[i].records);
  }
  EXPECT_EQ(a.aside, b.aside);
  ASSERT_EQ(a.daily.has_value(), b.daily.has_value());
  if (a.daily) {
    EXPECT_EQ(a.daily->solved, b.daily->solved);
    EXPECT_EQ(a.daily->streak, b.daily->streak);
    EXPECT_EQ(a.daily->lastSolvedDay, b.daily->lastSolvedDay);
    EXPECT_EQ(a.daily->records, b.daily->records);
  }
  ASSERT_EQ(a.puzzles.size(), b.puzzles.size());
  for (std::size_t i = 0; i < a.puzzles.size(); ++i) {
    EXPECT_EQ(a.puzzles[i].code, b.puzzles[i].code);
    EXPECT_EQ(a.puzzles[i].minimum, b.puzzles[i].minimum);
    EXPECT_EQ(a.puzzles[i].record, b.puzzles[i].record);
  }
  ASSERT_EQ(a.stats.has_value(), b.stats.has_value());
  if (a.stats) {
    EXPECT_EQ(a.stats->moves, b.stats->moves);
    EXPECT_EQ(a.stats->hintSolves, b.stats->hintSolves);
    EXPECT_EQ(a.stats->bestDailyStreak, b.stats->bestDailyStreak);
    EXPECT_EQ(a.stats->hinted, b.stats->hinted);
  }
}

TEST(ProgressText, ReadsBackWhatWasWrittenBareOrAsALink) {
  const Progress sample = Sample();
  const std::string text = GameData::ProgressText(sample);
  // Only these 64 letters may occur, with no '=' padding, so the text can stand in a link without
  // being escaped.
  EXPECT_EQ(text.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"), std::string::npos);
  // The reader has to find the same progress in the bare text, in one with white space around it
  // as a paste may leave, and behind a link, with or without an address in front.
  for (const std::string& given : {text, "  " + text + "\n", GameData::ProgressLink("https://example.org/play/#p=X", text),
                                   GameData::ProgressLink("", text)}) {
    const auto read = ReadProgressText(given);
    ASSERT_TRUE(read.progress) << given << ": " << read.error;
    ExpectSame(*read.progress, sample);
  }
  // A fragment already in the address gives way to the new one: "#p=X" is dropped, not followed by
  // "#progress=T".
  EXPECT_EQ(GameData::ProgressLink("https://example.org/play/#p=X", "T"), "https://example.org/play/#progress=T");
  // An empty store is a text of its own, and reads as nothing.
  const auto empty = ReadProgressText(GameData::ProgressText({}));
  ASSERT_TRUE(empty.progress);
  EXPECT_TRUE(empty.progress->packs.empty());
  EXPECT_FALSE(empty.progress->daily);
}

// A full store: every map of the four packs solved, a year of dailies, the
// hundred puzzles of My puzzles: 7,916 letters, the figure the README gives.
TEST(ProgressText, AFullStoreFitsAMessage) {
  Progress p;
  p.counters = GameData::ProgressCounters{.plays = 100'000, .hints = 50, .bestScore = 0};
  const int sizes[] = {500, 500, 500, 1000};
  for (std::size_t pack = 0; pack < 4; ++pack) {
    GameData::ProgressPack one{.pack = pack, .contentId = "0123456789abcdef", .records = {}};
    // Records run from 5 to 44 and start over, so no slot is empty and no two neighbours are
    // equal; neither skipped zeros nor repeats can make this text look shorter than a really full
    // one.
    for (int i = 0; i < sizes[pack]; ++i) one.records.push_back(5 + i % 40);
    p.packs.push_back(one);
  }
  p.daily = GameData::ProgressDaily{.solved = 366, .streak = 366, .lastSolvedDay = 21'000, .records = {}};
  // The days are consecutive, from 21,000 back to 20,635, one record for each day of the streak.
  for (int d = 0; d < 366; ++d) p.daily->records[21'000 - d] = 6 + d % 30;
  for (int i = 0; i < 100; ++i) p.puzzles.push_back({.code = kPackedCode, .minimum = 14, .record = 20});
  const std::string text = GameData::ProgressText(p);
  // The bound leaves 84 letters above the 7,916 stated, so a small growth of the format passes and
  // a larger one fails here.
  EXPECT_LE(text.size(), 8'000u);
  const auto read = ReadProgressText(text);
  ASSERT_TRUE(read.progress) << read.error;
  ExpectSame(*read.progress, p);
}

// Every single bit of the text flipped, and every length it can be cut
// to: each is refused, none reads as other progress.
TEST(ProgressText, AnyFlippedBitOrCutIsRefused) {
  const std::string text = GameData::ProgressText(Sample());
  constexpr std::string_view kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  for (std::size_t i = 0; i < text.size(); ++i) {
    const std::size_t digit = kDigits.find(text[i]);
    for (int bit = 0; bit < 6; ++bit) {
      std::string damaged = text;
      // Flipping one of six bits keeps the value within 0 to 63, so the damaged letter is still of
      // the alphabet ('A', 0, with bit 2 flipped is 'E', 4) and can't be refused as a foreign
      // character. In the last letter some low bits may belong to no byte; a checksum over the
      // bytes doesn't see those, yet their flip must be refused as well.
      damaged[i] = kDigits[digit ^ (1u << bit)];
      const auto read = ReadProgressText(damaged);
      EXPECT_FALSE(read.progress) << "letter " << i << " bit " << bit;
      EXPECT_FALSE(read.error.empty());
    }
  }
  // A length of 0 is the empty text, which has a message of its own, so the loop checks only that
  // no progress comes back.
  for (std::size_t n = 0; n < text.size(); ++n) {
    const auto read = ReadProgressText(text.substr(0, n));
    EXPECT_FALSE(read.progress) << n;
  }
  EXPECT_EQ(ReadProgressText(text.substr(0, text.size() - 6)).error,
            "This progress text is damaged or cut short; copy it again, whole.");
}

// A text with a valid checksum over these bytes, in base64url.
std::string Wrapped(std::string bytes) {
  // The checksum is taken before its own four bytes are appended, lowest byte first: 0xcbf43926
  // would go as 26 39 f4 cb.
  const std::uint32_t crc = GameData::Crc32(bytes);
  for (int i = 0; i < 4; ++i) bytes += static_cast<char>((crc >> (8 * i)) & 0xff);
  // Through the reader's own letters: the link form of those bytes.
  static constexpr std::string_view kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  std::string out;
  std::uint32_t acc = 0;
  int bits = 0;
  for (const char c : bytes) {
    // Without the cast a byte from 0x80 up could be sign-extended and overwrite the bits still
    // waiting in acc. Older bits shift out at the top harmlessly, as at most 12 are pending at a
    // time.
    acc = (acc << 8) | static_cast<unsigned char>(c);
    bits += 8;
    while (bits >= 6) out += kDigits[(acc >> (bits -= 6)) & 63u];
  }
  // Leftover bits are filled with zeros on the right: the single byte 0x47 gives 'R' from its
  // first six bits, then 'w' from 11 and four zeros.
  if (bits > 0) out += kDigits[(acc << (6 - bits)) & 63u];
  return out;
}

TEST(ProgressText, RefusesWhatIsNotOursOrNotForThisVersion) {
  // Wrapped uses this same function, so a wrong checksum would agree with itself in the table
  // below; a fixed outside value rules that out.
  EXPECT_EQ(GameData::Crc32("123456789"), 0xcbf43926u);  // the check value of CRC-32/IEEE
  struct Case {
    const char* what;
    std::string text;
    std::string error;
  };
  const std::string foreign = "This is not a Gridlock progress text.";
  const std::string unread = "This progress text does not read as progress; it was not taken in.";
  // The wrapped rows carry a valid checksum, so they get past the damage check and test the parser
  // itself. After "GLP" and a version byte, each section is an id, a length and that many bytes:
  // 01 09 01 announces nine bytes and brings one. Literals with a zero byte need their explicit
  // length, or the string would end at that zero. In the packed row 23 bytes hold 36 cells of five
  // bits, and all ones is 31, beyond the 27 values that 'o' and the capitals need.
  const Case cases[] = {
      {"nothing", "   ", "There is no progress text to take in."},
      {"a puzzle link", "https://example.org/#p=BBoCoo..oCDDAAoC.E...F.E.GGF.H...IIH", foreign},
      {"another game's text", "eyJzYXZlIjoxfQ", foreign},
      {"our magic, version 0", Wrapped(std::string("GLP\x00", 4)), foreign},
      {"a later version", Wrapped("GLP\x02"), "This progress comes from a newer version of Gridlock; update the game to take it in."},
      {"a section longer than the text", Wrapped("GLP\x01\x01\x09\x01"), unread},
      {"a pack index beyond the four", Wrapped(std::string("GLP\x01\x02\x0b\x07", 7) + std::string(8, '\0') + std::string("\x00\x00", 2)), unread},
      {"a run beyond the slots", Wrapped(std::string("GLP\x01\x02\x0f\x00", 7) + std::string(8, '\0') + std::string("\x02\x01\x01\x02\x05\x05", 6)), unread},
      {"a record above the most moves", Wrapped(std::string("GLP\x01\x03\x09\x01", 7) + std::string("\x01\0\0\0\0\0", 6) + "\xe8\x07"), unread},
      {"a puzzle that is no board", Wrapped(std::string("GLP\x01\x05\x07\x01\x03xyz\x01\x00", 13)), unread},
      {"a packed code with a cell of no letter",
       Wrapped(std::string("GLP\x01\x05\x1b\x01\x00", 8) + std::string(23, '\xff') + std::string("\x01\x00", 2)), unread},
      {"counters with a value left over", Wrapped(std::string("GLP\x01\x01\x04\x01\x02\x03\x04", 10)), unread},
  };
  for (const Case& c : cases) {
    const auto read = ReadProgressText(c.text);
    EXPECT_FALSE(read.progress) << c.what;
    EXPECT_EQ(read.error, c.error) << c.what;
  }
}

// A later build's section is stepped over; the rest is read.
TEST(ProgressText, ALaterSectionIsSteppedOver) {
  // Section 9 has length 2, so "zz" is skipped and reading goes on at section 1, whose three bytes
  // are 7 plays, 2 hints and a best score of 0.
  const auto read = ReadProgressText(Wrapped(std::string("GLP\x01\x09\x02zz\x01\x03\x07\x02\x00", 13)));
  ASSERT_TRUE(read.progress) << read.error;
  ASSERT_TRUE(read.progress->counters);
  EXPECT_EQ(read.progress->counters->plays, 7);
  EXPECT_EQ(read.progress->counters->hints, 2);
}

}  // namespace
