// The rule table of the layers (see ARCHITECTURE.md). Folders listed before
// they exist keep the table stable while the game and the backends arrive.
#include "tests/layers/layer_rules.h"

#include <algorithm>
#include <array>
#include <set>

namespace LayerRules {

namespace {

struct Rule {
  std::string_view folder;
  // Folders whose headers it may include; "*" is any.
  std::vector<std::string_view> may;
  // Whether outside headers beyond the standard library are allowed.
  bool libraries = true;
  // Whether it may include the headers one platform folder owns (SDL,
  // emscripten) without being that folder: tests and benchmarks only.
  bool platformHeaders = false;
};

const std::vector<Rule>& Table() {
  static const std::vector<Rule> table = [] {
    std::vector<Rule> t = {
        {"app/", {"*"}},
        {"engine/log/", {"engine/log/"}},
        {"engine/", {"engine/"}},
        // The catalogue too: the rules' refusals and verdicts are player texts.
        {"model/", {"model/", "engine/log/", "engine/i18n/"}, false},
        {"ui/", {"ui/", "engine/"}},
        {"platform/sdl/", {"platform/sdl/", "engine/", "ui/"}},
        {"platform/web/", {"platform/web/", "platform/sdl/", "engine/", "ui/"}},
        // The map render builds a map through the game's board builder.
        {"tools/", {"tools/", "model/", "data/", "engine/", "platform/sdl/", "board/"}},
        // Two targets reach higher: play scripts on the game's scene, and
        // the log server's frame reader.
        {"fuzz/", {"fuzz/", "model/", "data/", "engine/", "app/", "tools/"}},
        {"bench/", {"*"}, true, true},
        {"tests/", {"*"}, true, true},
        // The game's own folders, from the screens down. Nothing calls up:
        // the board reports to the game screen through hooks, the session
        // knows no screen, and the flow that drives the screens is app/.
        {"screens/", {"screens/", "board/", "game/", "widgets/", "audio/", "ads/", "data/", "ui/", "engine/", "model/"}},
        {"board/", {"board/", "audio/", "data/", "ui/", "engine/", "model/"}},
        {"game/", {"game/", "audio/", "ads/", "data/", "ui/", "engine/", "model/"}},
        {"audio/", {"audio/", "data/", "ui/", "engine/"}},
        {"ads/", {"ads/", "data/", "ui/", "engine/"}},
        {"remotelog/", {"remotelog/", "data/", "ui/", "engine/"}},
        {"widgets/", {"widgets/", "data/", "ui/", "engine/"}},
        {"diagnostics/", {"diagnostics/", "data/", "ui/", "engine/"}},
        // The engine's small targets only: the paths, the store, the
        // resources, the number text and the catalogue.
        {"data/", {"data/", "model/", "engine/paths/", "engine/prefs/", "engine/resources/", "engine/numbers/", "engine/i18n/"}},
    };
    return t;
  }();
  return table;
}

const Rule* RuleFor(std::string_view file) {
  const Rule* best = nullptr;
  for (const Rule& rule : Table()) {
    if (file.starts_with(rule.folder) && (!best || rule.folder.size() > best->folder.size())) best = &rule;
  }
  return best;
}

bool IsStandardHeader(std::string_view h) {
  static const std::set<std::string_view> headers = {
      "algorithm", "any", "array", "atomic", "barrier", "bit", "bitset", "cassert", "cctype", "cerrno",
      "cfenv", "cfloat", "charconv", "chrono", "cinttypes", "climits", "clocale", "cmath", "codecvt",
      "compare", "complex", "concepts", "condition_variable", "coroutine", "csetjmp", "csignal",
      "cstdarg", "cstddef", "cstdint", "cstdio", "cstdlib", "cstring", "ctime", "cuchar", "cwchar",
      "cwctype", "deque", "exception", "execution", "expected", "filesystem", "format", "forward_list",
      "fstream", "functional", "future", "initializer_list", "iomanip", "ios", "iosfwd", "iostream",
      "istream", "iterator", "latch", "limits", "list", "locale", "map", "memory", "memory_resource",
      "mutex", "new", "numbers", "numeric", "optional", "ostream", "queue", "random", "ranges", "ratio",
      "regex", "scoped_allocator", "semaphore", "set", "shared_mutex", "source_location", "span",
      "sstream", "stack", "stdexcept", "stop_token", "streambuf", "string", "string_view", "syncstream",
      "system_error", "thread", "tuple", "type_traits", "typeindex", "typeinfo", "unordered_map",
      "unordered_set", "utility", "valarray", "variant", "vector", "version"};
  return headers.contains(h);
}

// Outside headers that belong to one folder alone.
struct Owned {
  std::string_view owner;
  std::string_view what;
};
std::optional<Owned> OwnerOf(std::string_view h) {
  if (h.starts_with("SDL") || h.starts_with("SDL2/")) return Owned{"platform/sdl/", "SDL headers"};
  if (h.starts_with("librsvg") || h.starts_with("cairo")) return Owned{"platform/sdl/", "librsvg and cairo headers"};
  if (h.starts_with("emscripten")) return Owned{"platform/web/", "emscripten headers"};
  return std::nullopt;
}

// `folder` is the rule folder the included file falls under; an arrow may
// also name a part of a folder (an engine target of its own) by its path.
bool Allows(const Rule& rule, std::string_view folder, std::string_view path) {
  // The log is the one piece of the engine every layer may use.
  if (folder == "engine/log/") return true;
  return std::any_of(rule.may.begin(), rule.may.end(), [&](std::string_view m) {
    return m == "*" || folder.starts_with(m) || path.starts_with(m);
  });
}

}  // namespace

std::string FolderOf(std::string_view file) {
  const Rule* rule = RuleFor(file);
  return rule ? std::string(rule->folder) : std::string();
}

std::optional<std::string> Check(std::string_view file, const Include& include) {
  const Rule* rule = RuleFor(file);
  if (!rule) return "no layer rule covers this folder; add it to the table in tests/layers/layer_rules.cpp";
  if (include.angled) {
    if (auto owned = OwnerOf(include.path);
        owned && !rule->platformHeaders && !std::string_view(file).starts_with(owned->owner)) {
      return std::string(owned->what) + " belong in " + std::string(owned->owner) + " only";
    }
    if (!rule->libraries && !IsStandardHeader(include.path)) {
      return std::string(rule->folder) + " may include only the standard library and engine/log";
    }
    return std::nullopt;
  }
  const std::string target = FolderOf(include.path);
  if (target.empty()) return "\"" + include.path + "\" is in no folder the layer rule knows";
  if (Allows(*rule, target, include.path)) return std::nullopt;
  std::string allowed;
  for (std::string_view m : rule->may) {
    if (m == "engine/log/") continue;
    allowed += std::string(m) + ", ";
  }
  return std::string(rule->folder) + " may include only " + allowed + "engine/log/ (" + target + " is none of them)";
}

std::vector<std::pair<int, Include>> ScanIncludes(std::string_view text) {
  std::vector<std::pair<int, Include>> out;
  int lineNo = 0;
  std::size_t pos = 0;
  while (pos <= text.size()) {
    const std::size_t end = std::min(text.find('\n', pos), text.size());
    std::string_view line = text.substr(pos, end - pos);
    ++lineNo;
    pos = end + 1;
    std::size_t i = line.find_first_not_of(" \t");
    if (i == std::string_view::npos || line[i] != '#') continue;
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string_view::npos || line.substr(i, 7) != "include") continue;
    i = line.find_first_not_of(" \t", i + 7);
    if (i == std::string_view::npos) continue;
    const char open = line[i];
    const char close = open == '<' ? '>' : open == '"' ? '"' : '\0';
    if (close == '\0') continue;
    const std::size_t stop = line.find(close, i + 1);
    if (stop == std::string_view::npos) continue;
    out.push_back({lineNo, Include{std::string(line.substr(i + 1, stop - i - 1)), open == '<'}});
  }
  return out;
}

}  // namespace LayerRules
