// Reading the settings: the resource, then an override file, each merged
// key by key after a whole-text check (the shared nesting limit first), with
// one line for each refusal.
#include "data/settings.h"

#include <fstream>
#include <iterator>
#include <optional>
#include <system_error>
#include <utility>

#include "data/json_value.h"
#include "engine/log/log.h"
#include "engine/resources/text_resource.h"

namespace {

using Json = GameData::JsonValue;

// Keys in declaration order of the fields.
constexpr std::array<std::string_view, GameSettings::kKeyCount> kKeys = {
    "ads.bannerUnitId",
    "ads.interstitialUnitId",
    "review.storePage",
    "promotions.title.storePage",
    "promotions.title.event",
    "promotions.result.storePage",
    "promotions.result.event",
    "promotions.moreGamesA.storePage",
    "promotions.moreGamesA.event",
    "promotions.moreGamesB.storePage",
    "promotions.moreGamesB.event",
    "promotions.moreGamesC.storePage",
    "promotions.moreGamesC.event",
};

// The field of key `index`, const with a const `s`.
template <class S>
auto Field(S& s, std::size_t index) -> decltype(&s.bannerAdUnitId) {
  // The order must match kKeys, since the index of a key there picks the member here: index 3 is
  // "promotions.title.storePage" and gives titlePromotion.storePage. An entry too many does not
  // compile, but one too few would leave a null pointer at the end.
  decltype(&s.bannerAdUnitId) fields[GameSettings::kKeyCount] = {
      &s.bannerAdUnitId,
      &s.interstitialAdUnitId,
      &s.reviewStorePage,
      &s.titlePromotion.storePage,
      &s.titlePromotion.eventName,
      &s.resultPromotion.storePage,
      &s.resultPromotion.eventName,
      &s.moreGamesPromotions[0].storePage,
      &s.moreGamesPromotions[0].eventName,
      &s.moreGamesPromotions[1].storePage,
      &s.moreGamesPromotions[1].eventName,
      &s.moreGamesPromotions[2].storePage,
      &s.moreGamesPromotions[2].eventName,
  };
  return fields[index];
}

// The diagnostics keys, which may be left out of the shipped settings:
// switches, the server's address and its port.
enum class Kind { Boolean, Text, Port };
struct TypedKey {
  std::string_view path;
  Kind kind;
};
// A new key needs an entry here and a branch in ApplyTyped. With the entry alone it would pass the
// check and change nothing.
constexpr TypedKey kTypedKeys[] = {
    {"remoteLog.use", Kind::Boolean},
    {"remoteLog.ip", Kind::Text},
    {"remoteLog.port", Kind::Port},
    {"diagnostics.fps", Kind::Boolean},
};

// Has no type check of its own, so CheckTree must have passed the tree first. Each get must agree
// with the Kind the table gives that path.
void ApplyTyped(GameSettings& s, std::string_view path, const Json& value) {
  if (path == "remoteLog.use") s.remoteLog.use = value.get<bool>();
  if (path == "remoteLog.ip") s.remoteLog.ip = value.get<std::string>();
  if (path == "remoteLog.port") s.remoteLog.port = value.get<int>();
  if (path == "diagnostics.fps") s.showFps = value.get<bool>();
}

// Appended piece by piece: GCC 12 at -O3 takes the insert at the front that
// `"\"" + std::string(text)` does for an overlapping copy (-Wrestrict).
std::string Quoted(std::string_view text) {
  std::string out;
  out.reserve(text.size() + 2);
  out += '"';
  out += text;
  out += '"';
  return out;
}

// Gives the reason as text for the refusal line, or none when the value fits its kind.
std::optional<std::string> TypeFault(std::string_view path, Kind kind, const Json& value) {
  const std::string name = Quoted(path);
  switch (kind) {
    case Kind::Boolean:
      if (!value.is_boolean()) return name + " must be true or false";
      break;
    case Kind::Text:
      if (!value.is_string()) return name + " must be a string";
      break;
    case Kind::Port:
      // The integer test comes first, so a text such as "80" is refused before any number is read
      // from it. Reading as long long keeps a value too large for int from being cut down before
      // the range test; 65535 passes, 65536 does not.
      if (!value.is_number_integer() || value.get<long long>() < 0 || value.get<long long>() > 65535)
        return name + " must be a port number from 0 to 65535";
      break;
  }
  return std::nullopt;
}

// Whether `path` (dotted) names a key of the table or an object on the way
// to one.
bool IsKnownPath(const std::string& path, bool& isObject) {
  std::vector<std::string_view> all(kKeys.begin(), kKeys.end());
  for (const TypedKey& typed : kTypedKeys) all.push_back(typed.path);
  for (std::string_view key : all) {
    if (key == path) {
      isObject = false;
      return true;
    }
    // The dot must follow directly: "promotions.title" leads to "promotions.title.storePage" and
    // is an object, while "promotions.tit" is unknown. The size test comes first so that
    // key[path.size()] stays inside the key.
    if (key.size() > path.size() && key.starts_with(path) && key[path.size()] == '.') {
      isObject = true;
      return true;
    }
  }
  return false;
}

// Checks the types of the whole tree before anything is applied: the first
// fault is the one error; unknown members are collected as warnings.
std::optional<std::string> CheckTree(const Json& node, const std::string& prefix,
                                     std::vector<std::string>& unknown) {
  // Recursion enters only objects on the way to a known key, so the tables bound its depth.
  for (const auto& [name, value] : node.items()) {
    const std::string path = prefix.empty() ? name : prefix + "." + name;
    bool wantsObject = false;
    if (!IsKnownPath(path, wantsObject)) {
      // Nothing below an unknown member is looked at: a whole unknown object gives one entry, and
      // its contents cannot cause a fault.
      unknown.push_back(path);
      continue;
    }
    const TypedKey* typed = nullptr;
    for (const TypedKey& key : kTypedKeys) {
      if (key.path == path) typed = &key;
    }
    if (wantsObject) {
      if (!value.is_object()) return Quoted(path) + " must be an object";
      if (auto fault = CheckTree(value, path, unknown)) return fault;
    } else if (typed) {
      if (auto fault = TypeFault(typed->path, typed->kind, value)) return fault;
    } else if (!value.is_string()) {
      return Quoted(path) + " must be a string";
    }
  }
  return std::nullopt;
}

// The result points into `root` and lives no longer than it. Null means the key is absent, which
// callers take as "keep the present value".
const Json* FindPath(const Json& root, std::string_view path) {
  const Json* node = &root;
  while (!path.empty()) {
    const std::size_t dot = path.find('.');
    const std::string part(path.substr(0, dot));
    if (!node->is_object()) return nullptr;
    auto it = node->find(part);
    if (it == node->end()) return nullptr;
    node = &*it;
    // "review.storePage" is looked up as "review", then "storePage"; the empty view then ends the
    // loop. Without the npos case, dot + 1 would wrap to 0 and the last part would be looked up
    // again.
    path = dot == std::string_view::npos ? std::string_view{} : path.substr(dot + 1);
  }
  return node;
}

// The one store behind Load, Current and SetCurrent, empty until one of them fills it.
std::optional<GameSettings>& LoadedSettings() {
  static std::optional<GameSettings> settings;
  return settings;
}

void Refuse(std::string_view source, const std::string& why) {
  Engine::Log::Error("GameSettings: " + std::string(source) + " -> " + why + "; its values are not used.");
}

}  // namespace

const std::array<std::string_view, GameSettings::kKeyCount>& GameSettings::Keys() { return kKeys; }

// Searches the text keys only, so "remoteLog.port" gives null just as an unknown key does. The
// pointer is into this object and shows later changes to it.
const std::string* GameSettings::Find(std::string_view key) const {
  for (std::size_t i = 0; i < kKeyCount; ++i) {
    if (kKeys[i] == key) return Field(*this, i);
  }
  return nullptr;
}

// Works in two phases: everything that can refuse the text runs before the first write to
// `settings`, so a refusal never leaves it half changed. A new check belongs before the loops that
// apply values.
bool GameSettings::ApplyText(GameSettings& settings, std::string_view text, std::string_view source) {
  GameData::JsonFault fault = GameData::JsonFault::NotJson;
  const std::optional<Json> parsed = GameData::ParseJson(text, &fault);
  if (!parsed) {
    Refuse(source, GameData::JsonFaultText(fault));
    return false;
  }
  const Json& root = *parsed;
  if (!root.is_object()) {
    Refuse(source, "not a JSON object");
    return false;
  }
  std::vector<std::string> unknown;
  if (auto typeFault = CheckTree(root, "", unknown)) {
    Refuse(source, *typeFault);
    return false;
  }
  // Logged only once the whole text has passed, so a refused text gives its error line without
  // warnings.
  for (const std::string& path : unknown) {
    Engine::Log::Warning("GameSettings: " + std::string(source) + " -> unknown key " + Quoted(path) +
                         " skipped.");
  }
  for (std::size_t i = 0; i < kKeyCount; ++i) {
    // A key present with an empty string still overwrites; only an absent key keeps the earlier
    // value.
    if (const Json* value = FindPath(root, kKeys[i])) *Field(settings, i) = value->get<std::string>();
  }
  for (const TypedKey& typed : kTypedKeys) {
    if (const Json* value = FindPath(root, typed.path)) ApplyTyped(settings, typed.path, *value);
  }
  return true;
}

bool GameSettings::ApplyFile(GameSettings& settings, const std::filesystem::path& file) {
  const std::string source = file.string();
  std::error_code error;
  // A folder or device ends here too, before anything is opened.
  if (!std::filesystem::is_regular_file(file, error)) {
    Refuse(source, "no such file");
    return false;
  }
  const auto size = std::filesystem::file_size(file, error);
  // The error is tested first because the size means nothing after a failure. A file of exactly
  // kMaxFileBytes is accepted.
  if (error || size > kMaxFileBytes) {
    Refuse(source, error ? "cannot be read" : "larger than " + std::to_string(kMaxFileBytes) + " bytes");
    return false;
  }
  std::ifstream in(file, std::ios::binary);
  // The extra parentheses around the first iterator keep this from being read as a function
  // declaration.
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A failed open sets the fail state without end-of-file and is caught here, after a read that
  // gave nothing.
  if (!in && !in.eof()) {
    Refuse(source, "cannot be read");
    return false;
  }
  return ApplyText(settings, text, source);
}

// Starts from default values, not the current settings, so nothing from an earlier load remains.
// The result becomes current even when this returns false, with whatever was accepted.
bool GameSettings::Load(const std::optional<std::filesystem::path>& overrideFile) {
  GameSettings settings;
  bool ok = true;
  if (auto text = Engine::LoadTextResource("settings")) {
    ok = ApplyText(settings, *text, "settings resource");
  } else {
    ok = false;  // the resource loader has said why
  }
  // ApplyFile stands left of && so that the override is applied even when the resource failed.
  if (overrideFile) ok = ApplyFile(settings, *overrideFile) && ok;
  LoadedSettings() = std::move(settings);
  return ok;
}

// Load fills the store whatever it returns, so the dereference holds a value. The reference stays
// valid across later Load and SetCurrent calls, which assign into the same object.
const GameSettings& GameSettings::Current() {
  if (!LoadedSettings()) Load();
  return *LoadedSettings();
}

void GameSettings::SetCurrent(const GameSettings& settings) { LoadedSettings() = settings; }
