// The catalogue in use and the lookups. Catalogues once read are kept until
// exit, so a text handed out stays valid after a change of language, and the
// one in use is an atomic pointer that a worker thread may read.
#include "engine/i18n/tr.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <system_error>
#include <unordered_map>

#include "engine/i18n/catalogue.h"
#include "engine/log/log.h"
#include "engine/resources/text_resource.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;

// The mutex guards only the loaded map. The code and the override are used without it, so
// switching the language or folder belongs on one thread; other threads reach the catalogue
// through the atomic pointer.
struct State {
  std::mutex mutex;
  // By file: a catalogue read from one folder is not another folder's.
  std::map<fs::path, std::unique_ptr<Catalogue>> loaded;
  std::atomic<const Catalogue*> current{nullptr};
  std::string code = "en";
  fs::path localeOverride;
};

State& S() {
  static State state;
  return state;
}

// The acquire pairs with the release in UseLanguage, so a thread that sees the new pointer also
// sees the finished catalogue behind it. Null means English.
const Catalogue* Current() { return S().current.load(std::memory_order_acquire); }

// Reads Linux's link to the running program. Where that fails the path is empty, and LocaleDir
// skips this place.
fs::path ExecutableDir() {
  std::error_code error;
  fs::path exe = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : exe.parent_path();
}

std::string Lower(std::string_view text) {
  std::string out(text);
  // The cast to unsigned char is needed because tolower is undefined for negative values, which
  // bytes above 127 can be in a plain char.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// A folder that is missing or cannot be read ends the loop through the error code and not an
// exception. The names are sorted because directory order is unspecified and MatchLanguage's
// choice depends on the order.
std::vector<std::string> CatalogueCodes() {
  std::vector<std::string> codes;
  std::error_code error;
  const fs::path dir = LocaleDir();
  for (fs::directory_iterator it(dir, error), end; !error && it != end; it.increment(error)) {
    if (it->path().extension() == ".mo") codes.push_back(it->path().stem().string());
  }
  std::sort(codes.begin(), codes.end());
  return codes;
}

std::optional<std::string> ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return std::nullopt;
  return bytes;
}

// Returns the cached catalogue or reads and keeps a new one. A failure is not remembered, so the
// next call tries the file again, and the reason is set only on failure. The lock is held during
// the read, so two threads cannot load the same file twice.
const Catalogue* Load(const std::string& code, std::string& why) {
  State& s = S();
  const fs::path file = LocaleDir() / (code + ".mo");
  std::lock_guard lock(s.mutex);
  if (auto it = s.loaded.find(file); it != s.loaded.end()) return it->second.get();
  auto bytes = ReadFile(file);
  if (!bytes) {
    why = "cannot read " + file.string();
    return nullptr;
  }
  auto catalogue = Catalogue::FromMo(std::move(*bytes), &why);
  if (!catalogue) {
    why = file.string() + ": " + why;
    return nullptr;
  }
  auto& slot = s.loaded[file];
  // Held by pointer so its address stays fixed as the map grows; the current pointer and texts
  // already handed out depend on that.
  slot = std::make_unique<Catalogue>(std::move(*catalogue));
  return slot.get();
}

}  // namespace

// Falls back to the argument itself, so the result may be the caller's own pointer and then lives
// only as long as that text does.
const char* Tr(const char* msgid) {
  const Catalogue* c = Current();
  const char* text = c ? c->Find(msgid) : nullptr;
  return text ? text : msgid;
}

const char* TrC(const char* context, const char* msgid) {
  const Catalogue* c = Current();
  const char* text = c ? c->Find(msgid, context) : nullptr;
  return text ? text : msgid;
}

const char* TrN(const char* singular, const char* plural, std::int64_t n) {
  // The magnitude, worked out without overflow: negating the smallest 64-bit number directly is
  // undefined, but adding 1 first keeps it in range. For -1 this is 0 + 1 = 1, so it takes the
  // singular.
  const std::uint64_t count = n < 0 ? static_cast<std::uint64_t>(-(n + 1)) + 1 : static_cast<std::uint64_t>(n);
  const Catalogue* c = Current();
  const char* text = c ? c->FindPlural(singular, count) : nullptr;
  if (text) return text;
  return count == 1 ? singular : plural;
}

// Replaces %s and %d alike with the next argument and %% with one percent sign; the arguments are
// already text. Fill("%2$s: %1$s", {"a", "b"}) gives "b: a".
std::string Fill(std::string_view pattern, std::initializer_list<std::string_view> args) {
  std::string out;
  out.reserve(pattern.size() + 16);
  std::size_t next = 0;
  for (std::size_t i = 0; i < pattern.size(); ++i) {
    const char c = pattern[i];
    if (c != '%' || i + 1 >= pattern.size()) {
      out.push_back(c);
      continue;
    }
    if (pattern[i + 1] == '%') {
      out.push_back('%');
      ++i;
      continue;
    }
    // "%N$s": an argument by its place, as a translation may reorder them.
    std::size_t j = i + 1;
    std::size_t index = next;
    std::size_t digits = 0, number = 0;
    while (j < pattern.size() && std::isdigit(static_cast<unsigned char>(pattern[j]))) {
      number = number * 10 + static_cast<std::size_t>(pattern[j] - '0');
      ++j;
      ++digits;
    }
    // Places count from 1, so "%0$s" is not taken as one. A numbered placeholder leaves the
    // running position for plain ones alone.
    if (digits > 0 && j < pattern.size() && pattern[j] == '$' && number > 0) {
      index = number - 1;
      ++j;
    } else {
      // The digits were no place number, so reading goes back to just after the percent sign.
      j = i + 1;
      ++next;
    }
    if (j < pattern.size() && (pattern[j] == 's' || pattern[j] == 'd')) {
      // A placeholder without a matching argument vanishes from the result.
      if (index < args.size()) out.append(*(args.begin() + static_cast<std::ptrdiff_t>(index)));
      i = j;
      continue;
    }
    out.push_back(c);
  }
  return out;
}

// Groups digits in threes with the catalogue's separator; English, or a catalogue without that
// field, gets plain digits. As Header trims its value, an ordinary space counts as no separator.
std::string NumberText(std::int64_t n) {
  std::string digits = std::to_string(n);
  const Catalogue* c = Current();
  if (!c) return digits;
  const std::string separator = c->Header("X-Digit-Grouping");
  const bool negative = n < 0;
  // The sign is kept out of the count; otherwise -123 would pass for four digits and come out with
  // a separator after the minus.
  const std::size_t first = negative ? 1 : 0;
  if (separator.empty() || digits.size() - first <= 3) return digits;
  std::string out = digits.substr(0, first);
  const std::size_t length = digits.size() - first;
  for (std::size_t i = 0; i < length; ++i) {
    // Counts the digits still to come: for 1234567 separators go in before i = 1 and i = 4, with 6
    // and 3 digits left, giving 1.234.567 with a dot.
    if (i > 0 && (length - i) % 3 == 0) out += separator;
    out.push_back(digits[first + i]);
  }
  return out;
}

// Refers to the live value, which the next UseLanguage changes. Copy it before switching if it is
// to serve as Retranslate's previous code.
const std::string& CurrentLanguage() { return S().code; }

// English needs no catalogue and comes first. Each other file is loaded to read its display name,
// so the first call reads them all and they stay cached; a file that cannot be loaded is left out.
std::vector<LanguageInfo> AvailableLanguages() {
  std::vector<LanguageInfo> out = {{"en", "English"}};
  for (const std::string& code : CatalogueCodes()) {
    std::string why;
    const Catalogue* c = Load(code, why);
    if (!c) continue;
    std::string name = c->Header("X-Language-Name");
    out.push_back({code, name.empty() ? code : name});
  }
  return out;
}

// Prefers the exact region, then a catalogue without a region, then the first regional one in
// sorted order. With "pt" and "pt_BR" present, "pt-BR" gives "pt_BR" and "pt_PT" gives "pt"; with
// "pt_BR" alone both give "pt_BR". Empty when the language has no catalogue.
std::string MatchLanguage(std::string_view tag) {
  // "de_DE.UTF-8@euro" and "de-DE" alike: the language and the region.
  std::string_view t = tag.substr(0, std::min(tag.find_first_of(".@"), tag.size()));
  const std::size_t cut = t.find_first_of("_-");
  const std::string language = Lower(t.substr(0, cut));
  std::string region = cut == std::string_view::npos ? std::string() : Lower(t.substr(cut + 1));
  if (language.empty()) return {};
  // The C and POSIX locales ask for untranslated text, which here is the built-in English.
  if (language == "c" || language == "posix" || language == "en") return "en";
  const std::vector<std::string> codes = CatalogueCodes();
  std::string prefix;
  for (const std::string& code : codes) {
    const std::size_t sep = code.find('_');
    const std::string codeLanguage = Lower(code.substr(0, sep));
    if (codeLanguage != language) continue;
    if (sep != std::string::npos && Lower(code.substr(sep + 1)) == region) return code;
    // A code without a region replaces a regional one found earlier, but a regional one only fills
    // an empty place.
    if (sep == std::string::npos || prefix.empty()) prefix = code;
  }
  return prefix;
}

// The tags are in order of preference. English always matches, so an "en" tag ends the search
// before any later one.
std::string FirstSupported(const std::vector<std::string>& tags) {
  for (const std::string& tag : tags) {
    if (std::string code = MatchLanguage(tag); !code.empty()) return code;
  }
  return "en";
}

std::vector<std::string> EnvironmentLanguageTags() {
  std::vector<std::string> tags;
  auto get = [](const char* name) {
    const char* v = std::getenv(name);
    return v ? std::string(v) : std::string();
  };
  std::string locale;
  // The first variable that is set and not empty wins, in the order POSIX gives them.
  for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    if (locale = get(name); !locale.empty()) break;
  }
  // gettext reads LANGUAGE's list only where a locale is set at all.
  if (const std::string list = get("LANGUAGE"); !list.empty() && !locale.empty() && locale != "C" &&
                                                 locale != "POSIX") {
    // Splits at colons and skips empty parts. LANGUAGE "de::fr" with LANG "en_US.UTF-8" gives de,
    // fr and en_US.UTF-8, the locale itself last.
    std::size_t start = 0;
    while (start <= list.size()) {
      const std::size_t end = std::min(list.find(':', start), list.size());
      if (end > start) tags.push_back(list.substr(start, end - start));
      start = end + 1;
    }
  }
  if (!locale.empty()) tags.push_back(locale);
  return tags;
}

// Finds the key behind a text on screen and looks it up in the language now in use, so it is
// called after UseLanguage with the code used before. A text it cannot trace back, such as one
// with its arguments already filled in, is returned unchanged.
std::string Retranslate(std::string_view shown, const std::string& previousCode) {
  std::string key(shown);
  if (previousCode != "en") {
    State& s = S();
    const Catalogue* before = nullptr;
    {
      // The lock covers only the map search; catalogues are never removed, so the pointer stays
      // good after it.
      std::lock_guard lock(s.mutex);
      auto it = s.loaded.find(LocaleDir() / (previousCode + ".mo"));
      if (it != s.loaded.end()) before = it->second.get();
    }
    if (!before) return key;
    // Built once for each catalogue left: its texts back to their keys.
    static std::map<const Catalogue*, std::unordered_map<std::string, std::string>> reverse;
    auto& back = reverse[before];
    // Only the first form of each entry is listed, so other plural forms are not found. When
    // several keys share a translation, the first one met is kept.
    if (back.empty()) before->ForEach([&](std::string_view k, std::string_view text) { back.emplace(text, k); });
    auto found = back.find(key);
    if (found == back.end()) return key;
    key = found->second;
  }
  const std::size_t glue = key.find('\4');
  // The result may point into the local key, but it is copied into the returned string before the
  // key is destroyed.
  if (glue != std::string::npos) return TrC(key.substr(0, glue).c_str(), key.c_str() + glue + 1);
  return Tr(key.c_str());
}

// The pointer and the code are set together on each path, so the reported language fits the texts.
// A failed request does not keep the previous language but goes to English.
bool UseLanguage(std::string_view requested) {
  State& s = S();
  const std::string code = MatchLanguage(requested);
  if (code == "en") {
    s.current.store(nullptr, std::memory_order_release);
    s.code = "en";
    return true;
  }
  // This reason stands when no catalogue matches the tag; Load overwrites it when a file matched
  // but could not be used.
  std::string why = "no catalogue for it in " + LocaleDir().string();
  const Catalogue* catalogue = code.empty() ? nullptr : Load(code, why);
  if (!catalogue) {
    Log::Warning("language \"" + std::string(requested) + "\" is not available (" + why + "); the game is in English");
    s.current.store(nullptr, std::memory_order_release);
    s.code = "en";
    return false;
  }
  s.current.store(catalogue, std::memory_order_release);
  s.code = code;
  return true;
}

// Tries the override, the assets folder, then the folder beside the program. The last path is
// returned untested; if it does not exist, no catalogues are listed and English remains.
fs::path LocaleDir() {
  if (!S().localeOverride.empty()) return S().localeOverride;
  std::error_code error;
  if (fs::path dir = AssetsDir() / "locale"; fs::is_directory(dir, error)) return dir;
  if (fs::path exe = ExecutableDir(); !exe.empty() && fs::is_directory(exe / "locale", error)) return exe / "locale";
  return GRIDLOCK_BUILD_LOCALE_DIR;
}

// An empty path removes the override. The language in use does not change until the next
// UseLanguage, and loaded catalogues stay cached under their old paths.
void SetLocaleDirOverride(const fs::path& folder) { S().localeOverride = folder; }

}  // namespace Engine
