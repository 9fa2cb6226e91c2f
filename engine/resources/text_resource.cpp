// Finding and reading named text resources in the assets folder.
#include "engine/resources/text_resource.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <fstream>
#include <iterator>
#include <system_error>
#include <vector>

#include "engine/log/log.h"

namespace Engine {
namespace {

namespace fs = std::filesystem;

// LoadTextResource() checks the name, has FindResource() look for it under AssetsDir() and reads
// the whole file unchanged. The folder is worked out anew on each load, so a new override counts
// from the next one. Each failure logs one error and gives nothing, while an empty file gives an
// empty string.
fs::path& Override() {
  static fs::path folder;
  return folder;
}

fs::path ExecutableDir() {
  std::error_code error;
  fs::path exe = fs::read_symlink("/proc/self/exe", error);
  if (error) return {};
  return exe.parent_path();
}

// A name is a bare file stem: anything that could climb out of the assets
// folder or name a path is refused rather than resolved.
bool IsPlainName(std::string_view name) {
  if (name.empty() || name == "." || name == "..") return false;
  return std::none_of(name.begin(), name.end(),
                      [](char c) { return c == '/' || c == '\\' || c == '\0'; });
}

constexpr std::array<std::string_view, 2> kExtensions = {".json", ".txt"};

std::optional<fs::path> FindResource(const fs::path& root, std::string_view name) {
  std::error_code error;
  for (auto extension : kExtensions) {
    fs::path candidate = root / (std::string(name) + std::string(extension));
    // A file directly in the root ends the search, so menu.txt there wins over levels/menu.json.
    if (fs::is_regular_file(candidate, error)) return candidate;
  }
  std::vector<fs::path> matches;
  // A root that can't be opened sets `error` and skips the loop, which ends as a missing resource.
  fs::recursive_directory_iterator it(root, fs::directory_options::skip_permission_denied, error);
  for (; !error && it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (!it->is_regular_file(error)) continue;
    const fs::path& path = it->path();
    // Only the last extension is cut off: level.old.json answers to "level.old", not to "level".
    if (path.stem() != name) continue;
    auto ext = path.extension().string();
    if (std::find(kExtensions.begin(), kExtensions.end(), ext) == kExtensions.end()) continue;
    matches.push_back(path);
  }
  if (matches.empty()) return std::nullopt;
  auto depth = [](const fs::path& p) { return std::distance(p.begin(), p.end()); };
  // Extension order breaks ties inside one folder, as it does at the top.
  auto extRank = [](const fs::path& p) {
    return std::find(kExtensions.begin(), kExtensions.end(), p.extension().string()) -
           kExtensions.begin();
  };
  // Directory order is unspecified, so ties are broken until one file is left: fewest path
  // components, then folder path, then extension. At equal depth art/n.txt beats levels/n.json;
  // .json beats .txt only within one folder.
  return *std::min_element(matches.begin(), matches.end(), [&](const fs::path& a, const fs::path& b) {
    if (depth(a) != depth(b)) return depth(a) < depth(b);
    if (a.parent_path() != b.parent_path()) return a.parent_path() < b.parent_path();
    return extRank(a) < extRank(b);
  });
}

}  // namespace

void SetAssetsDirOverride(const std::filesystem::path& folder) { Override() = folder; }

std::filesystem::path AssetsDir() {
  if (!Override().empty()) return Override();
  std::error_code error;
  fs::path exeDir = ExecutableDir();
  // An assets folder beside the executable comes before the path fixed at build time, which is
  // returned without a check that it exists.
  if (!exeDir.empty() && fs::is_directory(exeDir / "assets", error)) return exeDir / "assets";
  return fs::path(GRIDLOCK_DEV_ASSETS_DIR);
}

std::optional<std::string> LoadTextResource(std::string_view name) {
  const fs::path root = AssetsDir();
  std::string shown(name);
  if (!IsPlainName(name)) {
    Log::Error("Resources: LoadTextResource() -> invalid resource name \"" + shown + "\"");
    return std::nullopt;
  }
  auto path = FindResource(root, name);
  if (!path) {
    Log::Error("Resources: LoadTextResource() -> missing text resource \"" + shown + "\" in " +
               root.string());
    return std::nullopt;
  }
  std::ifstream in(*path, std::ios::binary);
  std::string text;
  // In blocks: a character at a time through the stream buffer costs a
  // browser's start hundreds of milliseconds on the level files.
  std::array<char, 16384> block;
  while (in.read(block.data(), block.size()) || in.gcount() > 0) {
    text.append(block.data(), static_cast<std::size_t>(in.gcount()));
  }
  if (!in.is_open() || in.bad()) {
    Log::Error("Resources: LoadTextResource() -> can't read text resource \"" + shown +
               "\" from " + path->string());
    return std::nullopt;
  }
  return text;
}

}  // namespace Engine
