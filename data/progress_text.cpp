// Writing and reading the progress text: the binary form, its checksum and
// its base64url letters.
#include "data/progress_text.h"

#include <array>
#include <limits>

#include "data/level_file.h"
#include "engine/i18n/tr.h"
#include "model/puzzle_code.h"

namespace GameData {
namespace {

// Three bytes make exactly four base64url letters with no bits shared with the next byte, so the
// start of a text can be recognised before the rest is decoded.
constexpr std::string_view kMagic = "GLP";
// A letter's position is its six-bit value, for writing and for reading alike, so the order is
// part of the format.
constexpr std::string_view kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr std::size_t kCrcBytes = 4;
constexpr std::size_t kPuzzleKeyBytes = 6;
constexpr std::size_t kContentIdBytes = 8;
// Bounds well beyond any store of ours: what a text claims cannot make the
// reader build more than these.
constexpr std::uint64_t kMostSlots = 100'000;
constexpr std::size_t kMostCodeLength = 64;

// These numbers are written into the text. Giving one another meaning would make texts already
// copied out read wrongly; a new kind of section needs a new number.
enum Tag : std::uint64_t { kCounters = 1, kPack = 2, kAside = 3, kDaily = 4, kPuzzles = 5, kStats = 6 };

class Writer {
 public:
  // Seven bits a byte, lowest group first, with the high bit set while more follow: 300 goes as
  // 0xAC 0x02, and anything below 128 takes one byte.
  void Varint(std::uint64_t v) {
    while (v >= 0x80) {
      bytes_ += static_cast<char>((v & 0x7f) | 0x80);
      v >>= 7;
    }
    bytes_ += static_cast<char>(v);
  }
  // A count that is never below 0 in a store of ours; one that is goes as 0.
  void Count(int v) { Varint(v < 0 ? 0u : static_cast<std::uint64_t>(v)); }
  // The n lowest bytes, lowest first. Bits above them are dropped, so the value must fit in n
  // bytes.
  void Fixed(std::uint64_t v, std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) bytes_ += static_cast<char>((v >> (8 * i)) & 0xff);
  }
  void Bytes(std::string_view b) { bytes_ += b; }
  // The payload is built in a Writer of its own because its length goes before it. That length is
  // what lets a reader step over a tag it does not know.
  void Section(Tag tag, const Writer& payload) {
    Varint(tag);
    Varint(payload.bytes_.size());
    bytes_ += payload.bytes_;
  }
  const std::string& Text() const { return bytes_; }

 private:
  std::string bytes_;
};

// Takes values off the front of a view it does not own, so the bytes must outlive it. A read that
// does not fit gives none; Fixed and Bytes then consume nothing, while a failed Varint has already
// taken the bytes it looked at.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : rest_(bytes) {}
  bool Done() const { return rest_.empty(); }
  std::optional<std::uint64_t> Varint() {
    std::uint64_t v = 0;
    // Ten bytes at most, at shifts 0 to 63. If the tenth still says that more follow, the value is
    // refused, so a run of high bits cannot keep the loop going.
    for (int shift = 0; shift < 64; shift += 7) {
      if (rest_.empty()) return std::nullopt;
      const auto b = static_cast<unsigned char>(rest_.front());
      rest_.remove_prefix(1);
      v |= std::uint64_t{b & 0x7fu} << shift;
      if ((b & 0x80u) == 0) return v;
    }
    return std::nullopt;
  }
  // A varint no greater than `most`.
  std::optional<int> Int(std::uint64_t most = std::numeric_limits<int>::max()) {
    const auto v = Varint();
    // The bound is checked on the 64-bit value, before the cast. `most` itself must not exceed the
    // largest int, or the cast could change the value.
    if (!v || *v > most) return std::nullopt;
    return static_cast<int>(*v);
  }
  std::optional<std::uint64_t> Fixed(std::size_t n) {
    if (rest_.size() < n) return std::nullopt;
    std::uint64_t v = 0;
    for (std::size_t i = 0; i < n; ++i) v |= std::uint64_t{static_cast<unsigned char>(rest_[i])} << (8 * i);
    rest_.remove_prefix(n);
    return v;
  }
  std::optional<std::string_view> Bytes(std::size_t n) {
    if (rest_.size() < n) return std::nullopt;
    const std::string_view out = rest_.substr(0, n);
    rest_.remove_prefix(n);
    return out;
  }
  std::size_t Left() const { return rest_.size(); }

 private:
  std::string_view rest_;
};

std::string Base64Url(std::string_view bytes) {
  std::string out;
  // The letters needed, rounded up: 10 bytes are 80 bits, and (40 + 2) / 3 = 14 letters.
  out.reserve((bytes.size() * 4 + 2) / 3);
  std::uint32_t acc = 0;
  int bits = 0;
  for (const char c : bytes) {
    // acc is never cleared: bits already written move up and fall off the top, and the mask at
    // each use picks out the six that count.
    acc = (acc << 8) | static_cast<unsigned char>(c);
    bits += 8;
    while (bits >= 6) {
      bits -= 6;
      out += kDigits[(acc >> bits) & 63u];
    }
  }
  // Left-over bits are filled up with zeros on the right, and no '=' padding is written: the
  // single byte 0xFF gives "_w". FromBase64Url checks that those filling bits are 0.
  if (bits > 0) out += kDigits[(acc << (6 - bits)) & 63u];
  return out;
}

std::optional<std::string> FromBase64Url(std::string_view text) {
  // A length of 1 more than a multiple of 4 cannot come from whole bytes.
  if (text.size() % 4 == 1) return std::nullopt;
  std::string out;
  out.reserve(text.size() * 3 / 4);
  std::uint32_t acc = 0;
  int bits = 0;
  for (const char c : text) {
    // Any character outside the alphabet refuses the whole text, padding and spaces or line breaks
    // in the middle included.
    const std::size_t d = kDigits.find(c);
    if (d == std::string_view::npos) return std::nullopt;
    acc = (acc << 6) | static_cast<std::uint32_t>(d);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out += static_cast<char>((acc >> bits) & 0xffu);
    }
  }
  // The last letter's bits past the last byte are 0 as written: any other
  // is a changed letter.
  if ((acc & ((1u << bits) - 1u)) != 0) return std::nullopt;
  return out;
}

// A code of empty cells ('o') and capitals, as the editor writes one, goes
// as five bits a cell (0 empty, 1 to 26 the letters); any other code goes as
// its text, so that every code comes back exactly as it was stored.
constexpr std::size_t kCells = 36;
// 36 cells of 5 bits are 180 bits, so 23 bytes; the top four bits of the last byte are unused.
constexpr std::size_t kPackedCodeBytes = (kCells * 5 + 7) / 8;

bool Packable(std::string_view code) {
  return code.size() == kCells &&
         code.find_first_not_of("oABCDEFGHIJKLMNOPQRSTUVWXYZ") == std::string_view::npos;
}

// Only for a code that Packable accepts: it reads exactly kCells characters and takes each one but
// 'o' for a capital.
std::string PackedCode(std::string_view code) {
  std::string out(kPackedCodeBytes, '\0');
  for (std::size_t i = 0; i < kCells; ++i) {
    const unsigned v = code[i] == 'o' ? 0u : static_cast<unsigned>(code[i] - 'A' + 1);
    for (unsigned b = 0; b < 5; ++b) {
      // Bit b of cell i is bit i * 5 + b of the whole, counted from the lowest bit of byte 0, so a
      // cell may straddle two bytes. A 'C' (3) in cell 1 sets bits 5 and 6 of byte 0, which adds
      // 0x60.
      if ((v >> b) & 1u) out[(i * 5 + b) / 8] = static_cast<char>(out[(i * 5 + b) / 8] | (1 << ((i * 5 + b) % 8)));
    }
  }
  return out;
}

// The inverse of PackedCode. `bytes` must hold at least kPackedCodeBytes, which ReadPuzzles
// ensures by taking exactly that many.
std::optional<std::string> UnpackedCode(std::string_view bytes) {
  std::string code(kCells, 'o');
  for (std::size_t i = 0; i < kCells; ++i) {
    unsigned v = 0;
    for (unsigned b = 0; b < 5; ++b) v |= ((static_cast<unsigned char>(bytes[(i * 5 + b) / 8]) >> ((i * 5 + b) % 8)) & 1u) << b;
    // Five bits reach 31, but the letters end at 26; 27 to 31 are refused, as PackedCode never
    // writes them.
    if (v > 26) return std::nullopt;
    if (v != 0) code[i] = static_cast<char>('A' + v - 1);
  }
  return code;
}

// Sixteen lowercase hex digits fill the 64 bits exactly. Another length, a capital or any other
// character gives none.
std::optional<std::uint64_t> IdBits(std::string_view id) {
  if (id.size() != 16) return std::nullopt;
  std::uint64_t v = 0;
  for (const char c : id) {
    const std::size_t d = std::string_view("0123456789abcdef").find(c);
    if (d == std::string_view::npos) return std::nullopt;
    v = (v << 4) | d;
  }
  return v;
}

// Filled from the last digit backwards, so leading zeros stay and the text is always 16 letters,
// as IdBits expects.
std::string IdText(std::uint64_t bits) {
  std::string id(16, '0');
  for (int i = 15; i >= 0; --i, bits >>= 4) id[static_cast<std::size_t>(i)] = "0123456789abcdef"[bits & 15u];
  return id;
}

// Only solved slots are written, as runs, each with its gap from the end of the run before.
// Records {5, 0, 0, 7, 8} go as 5 slots and 2 runs: gap 0, length 1, record 5; then gap 2, length
// 2, records 7 and 8.
void WritePack(Writer& out, const ProgressPack& pack) {
  Writer w;
  w.Varint(pack.pack);
  w.Fixed(IdBits(pack.contentId).value_or(0), kContentIdBytes);
  w.Varint(pack.records.size());
  // Runs of solved slots: a full pack is one run, a pack begun a few.
  std::vector<std::pair<std::size_t, std::size_t>> runs;  // start, length
  for (std::size_t i = 0; i < pack.records.size(); ++i) {
    if (pack.records[i] <= 0) continue;
    // The slot directly after the last run lengthens it; any other begins a new one. Runs
    // therefore ascend and never overlap, which keeps every gap at 0 or more.
    if (!runs.empty() && runs.back().first + runs.back().second == i) {
      ++runs.back().second;
    } else {
      runs.emplace_back(i, 1);
    }
  }
  w.Varint(runs.size());
  std::size_t at = 0;
  for (const auto& [start, length] : runs) {
    w.Varint(start - at);
    w.Varint(length);
    for (std::size_t i = start; i < start + length; ++i) w.Count(pack.records[i]);
    at = start + length;
  }
  out.Section(kPack, w);
}

// Reads the fields in the order WritePack writes them. After a failed read the ones that follow
// may hold nonsense, but the shared check refuses them all before one is used.
std::optional<ProgressPack> ReadPack(Reader& r) {
  ProgressPack pack;
  const auto index = r.Int(kPackCount - 1);
  const auto id = r.Fixed(kContentIdBytes);
  const auto slots = r.Int(kMostSlots);
  const auto runs = r.Int(kMostSlots);
  if (!index || !id || !slots || !runs) return std::nullopt;
  pack.pack = static_cast<std::size_t>(*index);
  pack.contentId = IdText(*id);
  // Every slot begins unsolved; the runs fill in only the solved ones. The bound on slots limits
  // this allocation.
  pack.records.assign(static_cast<std::size_t>(*slots), 0);
  std::size_t at = 0;
  for (int run = 0; run < *runs; ++run) {
    const auto gap = r.Int(kMostSlots);
    const auto length = r.Int(kMostSlots);
    // Checked before any record is stored, so `at` stays inside the vector: with 5 slots and at =
    // 1, gap 2 and length 3 would end at 6 and is refused. An empty run is refused too, so each
    // accepted run moves forward.
    if (!gap || !length || *length == 0 || at + static_cast<std::size_t>(*gap) + static_cast<std::size_t>(*length) > pack.records.size()) {
      return std::nullopt;
    }
    at += static_cast<std::size_t>(*gap);
    for (int i = 0; i < *length; ++i, ++at) {
      const auto record = r.Int(kMaxMoveCount);
      // WritePack puts only records above 0 into a run, so a 0 here means the payload is not what
      // it wrote.
      if (!record || *record == 0) return std::nullopt;
      pack.records[at] = *record;
    }
  }
  return pack;
}

std::optional<ProgressDaily> ReadDaily(Reader& r) {
  ProgressDaily daily;
  const auto solved = r.Int();
  const auto streak = r.Int();
  const auto last = r.Int();
  const auto count = r.Int(kMostSlots);
  if (!solved || !streak || !last || !count) return std::nullopt;
  daily.solved = *solved;
  daily.streak = *streak;
  daily.lastSolvedDay = *last;
  // Days are stored as steps from the day before, beginning at 0: 19000, 19001 and 19003 come as
  // 19000, 1, 2. The 64-bit sum lets a total too large for int be seen before it is cast.
  std::int64_t day = 0;
  for (int i = 0; i < *count; ++i) {
    const auto step = r.Int();
    const auto record = r.Int(kMaxMoveCount);
    // Days ascend: each after the one before.
    if (!step || !record || *record == 0 || (i > 0 && *step == 0)) return std::nullopt;
    day += *step;
    if (day > std::numeric_limits<int>::max()) return std::nullopt;
    daily.records[static_cast<int>(day)] = *record;
  }
  return daily;
}

std::optional<std::vector<ProgressPuzzle>> ReadPuzzles(Reader& r) {
  std::vector<ProgressPuzzle> puzzles;
  const auto count = r.Int(kMostSlots);
  if (!count) return std::nullopt;
  for (int i = 0; i < *count; ++i) {
    // A length of 0: the packed form.
    const auto length = r.Int(kMostCodeLength);
    // Stays empty when the length, the bytes or the unpacking fails, so the one check below covers
    // all three. Unlike the records of a pack or a day, minimum and record may be 0 here.
    std::optional<std::string> code;
    if (length && *length == 0) {
      if (const auto packed = r.Bytes(kPackedCodeBytes)) code = UnpackedCode(*packed);
    } else if (length) {
      if (const auto text = r.Bytes(static_cast<std::size_t>(*length))) code = std::string(*text);
    }
    const auto minimum = r.Int(kMaxMoveCount);
    const auto record = r.Int(kMaxMoveCount);
    // Only a board of ours is a puzzle to keep.
    if (!code || !minimum || !record || !Data::ParsePuzzleCode(*code).map) return std::nullopt;
    puzzles.push_back({.code = std::move(*code), .minimum = *minimum, .record = *record});
  }
  return puzzles;
}

ProgressRead Refused(std::string line) { return {.progress = std::nullopt, .error = std::move(line)}; }

}  // namespace

// The common reflected CRC-32 (polynomial 0xedb88320, start value and final xor all ones):
// "123456789" gives 0xcbf43926. The table is built once, at the first call.
std::uint32_t Crc32(std::string_view bytes) {
  static const std::array<std::uint32_t, 256> table = [] {
    std::array<std::uint32_t, 256> t{};
    for (std::uint32_t n = 0; n < 256; ++n) {
      std::uint32_t c = n;
      for (int k = 0; k < 8; ++k) c = (c & 1u) ? 0xedb88320u ^ (c >> 1) : c >> 1;
      t[n] = c;
    }
    return t;
  }();
  std::uint32_t crc = 0xffffffffu;
  // The unsigned cast matters: where char is signed, a byte of 0x80 or more would otherwise be
  // widened with ones.
  for (const char b : bytes) crc = table[(crc ^ static_cast<unsigned char>(b)) & 0xffu] ^ (crc >> 8);
  return crc ^ 0xffffffffu;
}

// Lays out the magic, one version byte, the sections, and last the checksum of everything before
// it, then turns the whole into letters. Parts that are unset or empty get no section, so they are
// also unset or empty when read back.
std::string ProgressText(const Progress& progress) {
  Writer out;
  out.Bytes(kMagic);
  out.Fixed(kProgressVersion, 1);
  if (progress.counters) {
    Writer w;
    w.Count(progress.counters->plays);
    w.Count(progress.counters->hints);
    w.Count(progress.counters->bestScore);
    out.Section(kCounters, w);
  }
  // One section for each pack; ReadProgressText refuses a text that has the same pack index twice.
  for (const ProgressPack& pack : progress.packs) WritePack(out, pack);
  if (!progress.aside.empty()) {
    Writer w;
    w.Varint(progress.aside.size());
    for (const auto& [puzzle, record] : progress.aside) {
      w.Fixed(puzzle, kPuzzleKeyBytes);
      w.Count(record);
    }
    out.Section(kAside, w);
  }
  if (progress.daily) {
    Writer w;
    w.Count(progress.daily->solved);
    w.Count(progress.daily->streak);
    w.Count(progress.daily->lastSolvedDay);
    // Days before 1970 are no days of the calendar.
    std::vector<std::pair<int, int>> days;
    for (const auto& [day, record] : progress.daily->records) {
      if (day >= 0 && record > 0) days.emplace_back(day, record);
    }
    // The count is of the days kept by the filter, not of all records; the reader would otherwise
    // look for entries that were never written.
    w.Varint(days.size());
    int before = 0;
    for (const auto& [day, record] : days) {
      // Needs the days in ascending order: a negative difference would turn into a huge unsigned
      // step, which ReadDaily refuses.
      w.Varint(static_cast<std::uint64_t>(day - before));
      w.Count(record);
      before = day;
    }
    out.Section(kDaily, w);
  }
  if (!progress.puzzles.empty()) {
    Writer w;
    w.Varint(progress.puzzles.size());
    for (const ProgressPuzzle& puzzle : progress.puzzles) {
      // Cut to the longest length that ReadPuzzles accepts.
      const std::string_view code = std::string_view(puzzle.code).substr(0, kMostCodeLength);
      if (Packable(code)) {
        // A length of 0 announces the packed form, which needs no length of its own since it
        // always takes kPackedCodeBytes.
        w.Varint(0);
        w.Bytes(PackedCode(code));
      } else {
        w.Varint(code.size());
        w.Bytes(code);
      }
      w.Count(puzzle.minimum);
      w.Count(puzzle.record);
    }
    out.Section(kPuzzles, w);
  }
  if (progress.stats) {
    Writer w;
    w.Count(progress.stats->moves);
    w.Count(progress.stats->hintSolves);
    w.Count(progress.stats->bestDailyStreak);
    w.Varint(progress.stats->hinted.size());
    for (const PuzzleKey puzzle : progress.stats->hinted) w.Fixed(puzzle, kPuzzleKeyBytes);
    out.Section(kStats, w);
  }
  std::string bytes = out.Text();
  Writer crc;
  crc.Fixed(Crc32(bytes), kCrcBytes);
  return Base64Url(bytes + crc.Text());
}

std::string ProgressLink(std::string_view page, std::string_view text) {
  // A fragment the page already has is replaced. Without a '#', find gives npos and substr keeps
  // the whole page.
  return std::string(page.substr(0, page.find('#'))) + std::string(kProgressFragment) + std::string(text);
}

ProgressRead ReadProgressText(std::string_view text) {
  constexpr std::string_view kSpace = " \t\r\n";
  const std::size_t fragment = text.find(kProgressFragment);
  // A whole link is accepted as well as the bare text: everything up to and including the
  // fragment's name is dropped.
  if (fragment != std::string_view::npos) text.remove_prefix(fragment + kProgressFragment.size());
  const std::size_t first = text.find_first_not_of(kSpace);
  // Spaces and line breaks picked up in copying are trimmed at both ends. Once `first` is found, a
  // last such character exists too, so the length is at least 1.
  text = first == std::string_view::npos ? std::string_view() : text.substr(first, text.find_last_not_of(kSpace) - first + 1);
  const std::string_view kForeign = Engine::Tr("This is not a Gridlock progress text.");
  const std::string_view kDamaged = Engine::Tr("This progress text is damaged or cut short; copy it again, whole.");
  if (text.empty()) return Refused(Engine::Tr("There is no progress text to take in."));
  // The magic is whole after four letters: anything else is not ours.
  if (text.size() < 4 || text.substr(0, 4) != Base64Url(kMagic)) return Refused(std::string(kForeign));
  const std::optional<std::string> bytes = FromBase64Url(text);
  // At least 3 + 1 + 4 = 8 bytes: the subtraction below cannot wrap, and the version byte is there
  // to read.
  if (!bytes || bytes->size() < kMagic.size() + 1 + kCrcBytes) return Refused(std::string(kDamaged));
  const std::string_view body = std::string_view(*bytes).substr(0, bytes->size() - kCrcBytes);
  Reader crcReader(std::string_view(*bytes).substr(body.size()));
  // The checksum comes before the version and the sections, so a changed letter is reported as
  // damage and not as a newer version or an unreadable section.
  if (crcReader.Fixed(kCrcBytes) != std::uint64_t{Crc32(body)}) return Refused(std::string(kDamaged));
  const auto version = static_cast<unsigned char>(body[kMagic.size()]);
  if (version > kProgressVersion) {
    return Refused(Engine::Tr("This progress comes from a newer version of Gridlock; update the game to take it in."));
  }
  if (version == 0) return Refused(std::string(kForeign));

  Progress progress;
  Reader r(body.substr(kMagic.size() + 1));
  // Indexed by pack number, which ReadPack keeps below kPackCount.
  bool packSeen[kPackCount] = {};
  const std::string kUnread = Engine::Tr("This progress text does not read as progress; it was not taken in.");
  while (!r.Done()) {
    const auto tag = r.Varint();
    const auto length = r.Varint();
    if (!tag || !length || *length > r.Left()) return Refused(kUnread);
    // s sees this section alone, so a wrong count inside cannot read into the next one. r is
    // already past the section, whatever becomes of s. The length check above ensures that Bytes
    // gives a value.
    Reader s(*r.Bytes(static_cast<std::size_t>(*length)));
    bool ok = true;
    switch (*tag) {
      case kCounters: {
        // Declarators are evaluated from left to right, so the three reads follow the order in
        // which ProgressText wrote them.
        const auto plays = s.Int(), hints = s.Int(), best = s.Int();
        ok = plays && hints && best;
        if (ok) progress.counters = ProgressCounters{.plays = *plays, .hints = *hints, .bestScore = *best};
        break;
      }
      case kPack: {
        auto pack = ReadPack(s);
        // The index is looked up only when a pack was read; a second section for the same pack
        // makes the text unreadable.
        ok = pack && !packSeen[pack->pack];
        if (ok) {
          packSeen[pack->pack] = true;
          progress.packs.push_back(std::move(*pack));
        }
        break;
      }
      case kAside: {
        const auto count = s.Int(kMostSlots);
        ok = count.has_value();
        // The first bad entry clears ok and ends the loop, so a large claimed count costs no more
        // than the entries that are there.
        for (int i = 0; ok && i < *count; ++i) {
          const auto puzzle = s.Fixed(kPuzzleKeyBytes);
          const auto record = s.Int(kMaxMoveCount);
          ok = puzzle && *puzzle != 0 && record && *record != 0;
          if (ok) progress.aside[*puzzle] = *record;
        }
        break;
      }
      case kDaily: {
        auto daily = ReadDaily(s);
        ok = daily.has_value();
        if (ok) progress.daily = std::move(*daily);
        break;
      }
      case kPuzzles: {
        auto puzzles = ReadPuzzles(s);
        ok = puzzles.has_value();
        if (ok) progress.puzzles = std::move(*puzzles);
        break;
      }
      case kStats: {
        const auto moves = s.Int(), hintSolves = s.Int(), best = s.Int();
        const auto count = s.Int(kMostSlots);
        ok = moves && hintSolves && best && count;
        ProgressStats stats;
        if (ok) stats = {.moves = *moves, .hintSolves = *hintSolves, .bestDailyStreak = *best, .hinted = {}};
        // Gathered in a local first: progress.stats is set only once every key has been read and
        // none was 0.
        for (int i = 0; ok && i < *count; ++i) {
          const auto puzzle = s.Fixed(kPuzzleKeyBytes);
          ok = puzzle && *puzzle != 0;
          if (ok) stats.hinted.insert(*puzzle);
        }
        if (ok) progress.stats = std::move(stats);
        break;
      }
      // The continue goes on with the while loop, past the check below, which would refuse a
      // section whose bytes were left unread.
      default:
        // A later build's section: stepped over.
        continue;
    }
    // A known section holds exactly its values.
    if (!ok || !s.Done()) return Refused(kUnread);
  }
  // Progress is given only when every known section was read in full; a refusal anywhere above
  // returns none of it. A text with no sections is accepted and gives an empty Progress.
  return {.progress = std::move(progress), .error = {}};
}

}  // namespace GameData
