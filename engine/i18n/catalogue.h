// One language's compiled gettext catalogue (a .mo file, as msgfmt writes
// it): the translations keyed by their English text, the plural forms and
// the header's fields.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "engine/i18n/plural_rule.h"

namespace Engine {

class Catalogue {
 public:
  // Reads the bytes of a .mo file of either byte order. Nothing, with the
  // reason in `error`, for a file that is not one (wrong magic, a table or a
  // string that runs past the end, an unknown major revision) or whose
  // Plural-Forms header cannot be read.
  static std::optional<Catalogue> FromMo(std::string bytes, std::string* error = nullptr);

  // The translation of `msgid` (with its context, when given), or nullptr
  // when the catalogue has none (or an empty one). The text lives as long
  // as the catalogue.
  const char* Find(std::string_view msgid, std::string_view context = {}) const;
  // The form of a plural entry (keyed by its singular) for the count `n`.
  const char* FindPlural(std::string_view msgid, std::uint64_t n, std::string_view context = {}) const;

  // A field of the header ("Language", "X-Language-Name"), trimmed; empty
  // when absent.
  std::string Header(std::string_view field) const;
  const PluralRule& Plurals() const { return plurals_; }
  std::size_t Size() const { return entries_.size(); }
  // Each entry's key ("msgid", or "context\4msgid") and first form.
  template <class F>
  void ForEach(F&& f) const {
    for (const auto& [key, entry] : entries_) f(key, std::string_view(entry.text));
  }

 private:
  struct Entry {
    const char* text = nullptr;  // the forms, each ended by a NUL
    std::uint32_t length = 0;    // all forms, without the last NUL
  };
  const Entry* Lookup(std::string_view msgid, std::string_view context) const;

  // The file's bytes, on the heap so the keys and texts keep their place
  // when the catalogue moves.
  std::unique_ptr<std::string> bytes_;
  std::unordered_map<std::string_view, Entry> entries_;
  std::string header_;
  PluralRule plurals_;
};

}  // namespace Engine
