// Puzzle keys, content ids, the compact slot form and the history table.
#include "data/content_history.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>

#include "data/json_value.h"

namespace GameData {
namespace {

// The standard 64-bit FNV-1a parameters. Keys and content ids are stored and compared later, so a
// change to them, or to the order in which values are mixed, would cut stored records off from
// their puzzles.
constexpr std::uint64_t kFnvOffset = 14695981039346656037ull;
constexpr std::uint64_t kFnvPrime = 1099511628211ull;
// 48 bits fill exactly twelve hex digits, or eight base64 characters of six bits each.
constexpr std::uint64_t kKeyMask = (std::uint64_t{1} << 48) - 1;

// Shifting bytes out of the value, instead of reading its memory, gives the same hash whatever the
// machine's byte order.
void Mix(std::uint64_t& hash, std::int64_t value) {
  // Four bytes, low first, as the values are 32-bit in every file.
  const auto v = static_cast<std::uint32_t>(value);
  for (int b = 0; b < 4; ++b) {
    // Xor first and multiply second is what makes this FNV-1a; swapping the two lines changes
    // every key and id.
    hash ^= (v >> (8 * b)) & 0xFFu;
    hash *= kFnvPrime;
  }
}

// A character's position is its value, so this order is part of the stored format.
constexpr std::string_view kDigits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
constexpr std::size_t kSlotChars = 10;

int DigitValue(char c) {
  const std::size_t at = kDigits.find(c);
  return at == std::string_view::npos ? -1 : static_cast<int>(at);
}

}  // namespace

// The first block keeps its place and only a copy of the rest is sorted: {9, 5, 3} and {9, 3, 5}
// share a key, while {5, 9, 3} is mixed in another order. An empty list gives 0, no puzzle.
PuzzleKey PuzzleKeyOf(const std::vector<int>& packedBlocks) {
  if (packedBlocks.empty()) return 0;
  std::vector<int> others(packedBlocks.begin() + 1, packedBlocks.end());
  std::sort(others.begin(), others.end());
  std::uint64_t hash = kFnvOffset;
  Mix(hash, packedBlocks.front());
  for (int block : others) Mix(hash, block);
  const PuzzleKey key = hash & kKeyMask;
  // A real puzzle whose masked hash happens to be 0 gets 1, as 0 is reserved.
  return key == 0 ? 1 : key;
}

std::string PuzzleKeyText(PuzzleKey key) { return fmt::format("{:012x}", key & kKeyMask); }

std::optional<PuzzleKey> PuzzleKeyFromText(std::string_view text) {
  if (text.size() != 12) return std::nullopt;
  PuzzleKey key = 0;
  for (char c : text) {
    int digit = -1;
    // Only lowercase digits are taken, the form PuzzleKeyText writes; an uppercase letter leaves
    // digit at -1 and the text is refused.
    if (c >= '0' && c <= '9') digit = c - '0';
    if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    if (digit < 0) return std::nullopt;
    key = key * 16 + static_cast<PuzzleKey>(digit);
  }
  // Twelve zeros are well formed but stand for no puzzle, so they are refused too.
  if (key == 0) return std::nullopt;
  return key;
}

PackContent ContentOf(const std::vector<LevelFileMap>& maps) {
  PackContent content;
  std::uint64_t hash = kFnvOffset;
  // The number of maps, and below it each map's length, go into the hash so that boundaries count:
  // blocks split as {1, 2} and {3} are mixed differently from {1} and {2, 3}.
  Mix(hash, static_cast<std::int64_t>(maps.size()));
  content.slots.reserve(maps.size());
  for (const LevelFileMap& map : maps) {
    Mix(hash, map.level);
    Mix(hash, static_cast<std::int64_t>(map.map.size()));
    for (int block : map.map) Mix(hash, block);
    if (map.leftOut) {
      // An empty slot holds the place, so slot indexes keep matching the file's entries.
      content.slots.push_back({});
    } else {
      content.slots.push_back({.puzzle = PuzzleKeyOf(map.map), .minimum = map.level});
    }
  }
  // All 64 bits are kept here, padded to the 16 characters ParseContentHistory demands of an id.
  content.id = fmt::format("{:016x}", hash);
  return content;
}

std::string SlotsText(const std::vector<ContentSlot>& slots) {
  std::string text;
  text.reserve(slots.size() * kSlotChars);
  for (const ContentSlot& slot : slots) {
    const PuzzleKey key = slot.puzzle & kKeyMask;
    // The highest six bits come first, with shifts from 42 down to 0; SlotsFromText rebuilds the
    // key in the same order.
    for (int d = 7; d >= 0; --d) text += kDigits[(key >> (6 * d)) & 63u];
    // Two characters hold 12 bits, so a minimum outside 0 to 4095 is clamped and does not read
    // back as it was. 130 splits into 2 and 2, written "CC".
    const int minimum = std::clamp(slot.minimum, 0, 4095);
    text += kDigits[static_cast<std::size_t>(minimum >> 6)];
    text += kDigits[static_cast<std::size_t>(minimum & 63)];
  }
  return text;
}

std::optional<std::vector<ContentSlot>> SlotsFromText(std::string_view text) {
  // An empty text passes and yields an empty list, which is not the same as none.
  if (text.size() % kSlotChars != 0) return std::nullopt;
  std::vector<ContentSlot> slots;
  slots.reserve(text.size() / kSlotChars);
  for (std::size_t at = 0; at < text.size(); at += kSlotChars) {
    std::array<int, kSlotChars> digits{};
    for (std::size_t i = 0; i < kSlotChars; ++i) {
      digits[i] = DigitValue(text[at + i]);
      if (digits[i] < 0) return std::nullopt;
    }
    ContentSlot slot;
    for (std::size_t i = 0; i < 8; ++i) slot.puzzle = (slot.puzzle << 6) | static_cast<PuzzleKey>(digits[i]);
    slot.minimum = digits[8] * 64 + digits[9];
    slots.push_back(slot);
  }
  return slots;
}

const std::vector<ContentSlot>* ContentHistory::SlotsOf(std::size_t pack, std::string_view id) const {
  if (pack >= kPackCount) return nullptr;
  for (const HistoryEntry& entry : entries) {
    // A matching entry without slots is passed over, so another entry with the same id can still
    // answer. The pointer leads into `entries` and lasts only until that vector or its slots
    // change.
    if (entry.packs[pack].id == id && !entry.packs[pack].slots.empty()) return &entry.packs[pack].slots;
  }
  return nullptr;
}

bool ParseContentHistory(std::string_view text, ContentHistory& history, std::string& fault) {
  history.entries.clear();
  const std::optional<JsonValue> root = ParseJson(text);
  // Each failure goes through here, so entries read before the faulty one are dropped and the
  // caller never gets half a table.
  auto refuse = [&](std::string what) {
    history.entries.clear();
    fault = std::move(what);
    return false;
  };
  if (!root || !root->is_object()) return refuse("not a JSON object");
  const auto contents = root->find("contents");
  if (contents == root->end() || !contents->is_array()) return refuse("no \"contents\" array");
  for (std::size_t e = 0; e < contents->size(); ++e) {
    const JsonValue& item = (*contents)[e];
    const std::string where = fmt::format("entry {}", e);
    if (!item.is_object()) return refuse(where + ": not an object");
    HistoryEntry entry;
    // A missing or non-string build is tolerated and leaves the name empty, whereas a "keyless" of
    // the wrong type refuses the table.
    if (const auto build = item.find("build"); build != item.end() && build->is_string()) entry.build = build->get<std::string>();
    if (const auto keyless = item.find("keyless"); keyless != item.end()) {
      if (!keyless->is_boolean()) return refuse(where + ": \"keyless\" is not true or false");
      entry.keyless = keyless->get<bool>();
    }
    const auto packs = item.find("packs");
    if (packs == item.end() || !packs->is_object()) return refuse(where + ": no \"packs\" object");
    for (std::size_t p = 0; p < kPackCount; ++p) {
      const auto pack = packs->find(kPackNames[p]);
      if (pack == packs->end() || !pack->is_object()) return refuse(fmt::format("{}: no pack \"{}\"", where, kPackNames[p]));
      const auto id = pack->find("id");
      if (id == pack->end() || !id->is_string() || id->get_ref<const std::string&>().size() != 16) {
        return refuse(fmt::format("{} {}: no content id of 16 hex digits", where, kPackNames[p]));
      }
      entry.packs[p].id = id->get<std::string>();
      // Slots may be absent, which leaves the list empty: only the id is known.
      if (const auto slots = pack->find("slots"); slots != pack->end()) {
        // A value that is not a string becomes none, and so meets the same refusal as a malformed
        // text.
        std::optional<std::vector<ContentSlot>> read =
            slots->is_string() ? SlotsFromText(slots->get_ref<const std::string&>()) : std::nullopt;
        if (!read) return refuse(fmt::format("{} {}: \"slots\" is not ten characters a slot", where, kPackNames[p]));
        entry.packs[p].slots = std::move(*read);
      }
    }
    history.entries.push_back(std::move(entry));
  }
  return true;
}

std::string HistoryEntryJson(const HistoryEntry& entry, bool withSlots) {
  // Doubled braces are fmt's escape for a single literal one.
  std::string text = fmt::format(R"({{"build": "{}", "keyless": {}, "packs": {{)", entry.build, entry.keyless ? "true" : "false");
  for (std::size_t p = 0; p < kPackCount; ++p) {
    text += fmt::format(R"({}"{}": {{"id": "{}")", p == 0 ? "" : ", ", kPackNames[p], entry.packs[p].id);
    if (withSlots) text += fmt::format(R"(, "slots": "{}")", SlotsText(entry.packs[p].slots));
    text += "}";
  }
  // Plain text, not a format string, so these two braces are both written: they close "packs" and
  // the entry.
  return text + "}}";
}

}  // namespace GameData
