// The search for the assets folder.
#include "engine/paths/assets_dir.h"

#include <system_error>
#include <vector>

namespace Engine {

namespace fs = std::filesystem;

// Picks the assets folder by testing candidates with IsAssetsFolder(), which wants both
// subfolders. A given folder is accepted or refused alone; otherwise FindAssets() tries a place
// derived from the executable, then the source tree's if Inside() finds the executable under the
// build tree.
fs::path ExecutablePath() {
  std::error_code error;
  fs::path self = fs::read_symlink("/proc/self/exe", error);
  return error ? fs::path() : self;
}

bool IsAssetsFolder(const fs::path& folder) {
  std::error_code error;
  return fs::is_directory(folder / "levels", error) && fs::is_directory(folder / "art", error);
}

namespace {

// Whether `path` lies inside `folder`, both taken as they are on disk.
bool Inside(const fs::path& path, const fs::path& folder) {
  std::error_code error;
  const fs::path p = fs::weakly_canonical(path, error);
  if (error) return false;
  const fs::path f = fs::weakly_canonical(folder, error);
  if (error || f.empty()) return false;
  // Compared by whole components: /b/bin/game against /b gives bin/game, inside, while /b2/game
  // gives ../b2/game, outside, though the text begins alike. A path equal to the folder gives "."
  // and counts as inside.
  const fs::path relative = p.lexically_relative(f);
  return !relative.empty() && *relative.begin() != "..";
}

}  // namespace

std::optional<fs::path> FindAssets(const AssetsSearch& search, std::string& why) {
  why.clear();
  if (!search.given.empty()) {
    if (IsAssetsFolder(search.given)) return search.given;
    why = "no assets in " + search.given.string() + " (it has no levels/ and art/ folders)";
    return std::nullopt;
  }
  std::vector<fs::path> places;
  if (!search.executable.empty()) {
    // Normalizing drops the "..": /usr/bin/game leads to /usr/share/gridlock.
    places.push_back((search.executable.parent_path() / ".." / "share" / "gridlock").lexically_normal());
  }
  if (!search.sourceAssets.empty() && !search.buildTree.empty() && Inside(search.executable, search.buildTree)) {
    places.push_back(search.sourceAssets);
  }
  std::string tried;
  for (const fs::path& place : places) {
    if (IsAssetsFolder(place)) return place;
    tried += (tried.empty() ? "" : " and ") + place.string();
  }
  why = "no assets found (looked in " + (tried.empty() ? std::string("no place") : tried) +
        "); give the folder with --assets FOLDER";
  return std::nullopt;
}

}  // namespace Engine
