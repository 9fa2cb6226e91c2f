// Reading the .mo layout: a header of seven 32-bit words, then two tables
// of (length, offset) pairs, the originals sorted and the translations in
// the same order. A plural entry's original is "singular\0plural", its
// translation the forms joined by NULs; a context is "context\4msgid".
#include "engine/i18n/catalogue.h"

#include <cstring>

namespace Engine {
namespace {

// The magic number is read in the host's byte order: it matches the first value when the file
// shares that order and the second when its bytes are reversed. That one test decides whether each
// later word is swapped.
constexpr std::uint32_t kMagic = 0x950412de;
constexpr std::uint32_t kSwappedMagic = 0xde120495;
constexpr char kContextGlue = '\4';

std::uint32_t Swap(std::uint32_t v) {
  return (v >> 24) | ((v >> 8) & 0xff00u) | ((v << 8) & 0xff0000u) | (v << 24);
}

std::string Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t' || text.back() == '\r')) text.remove_suffix(1);
  return std::string(text);
}

}  // namespace

std::optional<Catalogue> Catalogue::FromMo(std::string bytes, std::string* error) {
  auto fail = [&](std::string reason) -> std::optional<Catalogue> {
    if (error) *error = std::move(reason);
    return std::nullopt;
  };
  Catalogue out;
  // The keys and texts stored below are views into this heap string, so it must be in place before
  // the first is taken and must not change afterwards.
  out.bytes_ = std::make_unique<std::string>(std::move(bytes));
  const std::string& data = *out.bytes_;
  // Seven words of 4 bytes make 28, so the header reads below, the last at offset 16, stay inside
  // the data.
  if (data.size() < 28) return fail("too short for a .mo file");
  auto raw = [&](std::size_t at) {
    std::uint32_t v;
    std::memcpy(&v, data.data() + at, 4);
    return v;
  };
  const std::uint32_t magic = raw(0);
  if (magic != kMagic && magic != kSwappedMagic) return fail("not a .mo file (wrong magic number)");
  const bool swapped = magic == kSwappedMagic;
  auto word = [&](std::size_t at) { return swapped ? Swap(raw(at)) : raw(at); };
  // The major revision is the upper half of the word: 0 and 1 pass, and the minor half is ignored.
  if ((word(4) >> 16) > 1) return fail("a .mo revision this reader does not know");
  // Held in 64 bits so that the sums below cannot wrap: a count near the 32-bit limit times 8
  // would otherwise come out small and pass the size check.
  const std::uint64_t count = word(8), originals = word(12), translations = word(16);
  if (originals + count * 8 > data.size() || translations + count * 8 > data.size()) {
    return fail("its string tables run past the end of the file");
  }
  // A string's (length, offset) pair; its NUL must be inside the file too.
  auto string = [&](std::uint64_t table, std::uint64_t i, const char*& text, std::uint32_t& length) {
    length = word(static_cast<std::size_t>(table + i * 8));
    const std::uint64_t offset = word(static_cast<std::size_t>(table + i * 8 + 4));
    // The >= keeps room for the NUL: in a 100-byte file, offset 96 with length 4 is refused
    // because its NUL would sit at 100. FindPlural's strlen relies on that NUL.
    if (offset + length >= data.size() || data[static_cast<std::size_t>(offset + length)] != '\0') return false;
    text = data.data() + offset;
    return true;
  };
  for (std::uint64_t i = 0; i < count; ++i) {
    const char* key = nullptr;
    std::uint32_t keyLength = 0;
    Entry entry;
    if (!string(originals, i, key, keyLength) || !string(translations, i, entry.text, entry.length)) {
      return fail("string " + std::to_string(i) + " runs past the end of the file");
    }
    // The key of a plural entry is its singular alone.
    const std::string_view whole(key, keyLength);
    const std::string_view id = whole.substr(0, std::min(whole.find('\0'), whole.size()));
    // The entry with the empty key holds the header fields, so it is kept apart and never answers
    // a lookup.
    if (id.empty()) {
      out.header_.assign(entry.text, entry.length);
      continue;
    }
    // An untranslated entry is left out, which makes its lookup return null and the caller fall
    // back to English. For a repeated key the first entry stays.
    if (entry.length > 0) out.entries_.emplace(id, entry);
  }
  // A file without this field keeps the English rule the default constructor set; one with an
  // unreadable rule is refused whole.
  if (const std::string forms = out.Header("Plural-Forms"); !forms.empty()) {
    std::string why;
    auto rule = PluralRule::Parse(forms, &why);
    if (!rule) return fail("its Plural-Forms header: " + why);
    out.plurals_ = std::move(*rule);
  }
  return out;
}

const Catalogue::Entry* Catalogue::Lookup(std::string_view msgid, std::string_view context) const {
  if (context.empty()) {
    auto it = entries_.find(msgid);
    return it == entries_.end() ? nullptr : &it->second;
  }
  // Builds the key as the file stores it, context first, then the glue byte, then the msgid.
  std::string key;
  key.reserve(context.size() + 1 + msgid.size());
  key.append(context).push_back(kContextGlue);
  key.append(msgid);
  auto it = entries_.find(key);
  return it == entries_.end() ? nullptr : &it->second;
}

const char* Catalogue::Find(std::string_view msgid, std::string_view context) const {
  const Entry* entry = Lookup(msgid, context);
  return entry ? entry->text : nullptr;
}

const char* Catalogue::FindPlural(std::string_view msgid, std::uint64_t n, std::string_view context) const {
  const Entry* entry = Lookup(msgid, context);
  if (!entry) return nullptr;
  int form = plurals_.FormFor(n);
  const char* text = entry->text;
  const char* end = entry->text + entry->length;
  // Steps over one NUL-ended form at a time. With "a\0b" the length is 3, so form 1 lands on "b"
  // and a further step would pass the end and stop there.
  while (form > 0) {
    const char* next = text + std::strlen(text) + 1;
    // Fewer forms than the rule counts: the last one there is stands in.
    if (next > end) break;
    text = next;
    --form;
  }
  // An empty form counts as untranslated, so the caller gets null.
  return *text ? text : nullptr;
}

std::string Catalogue::Header(std::string_view field) const {
  std::string_view rest = header_;
  while (!rest.empty()) {
    const std::size_t end = std::min(rest.find('\n'), rest.size());
    const std::string_view line = rest.substr(0, end);
    // The colon must follow the name directly, so "Language" does not match a "Language-Team"
    // line. The comparison is case-sensitive.
    if (line.size() > field.size() && line.substr(0, field.size()) == field && line[field.size()] == ':') {
      return Trim(line.substr(field.size() + 1));
    }
    // Drops the line with its newline; the last line may have none, hence the limit.
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return {};
}

}  // namespace Engine
