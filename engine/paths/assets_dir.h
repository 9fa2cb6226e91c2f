// Where a program finds the game's assets (levels, art, audio): the folder
// given on the command line, else the one installed beside the program,
// else, for a program run from its build tree, the source tree's.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace Engine {

struct AssetsSearch {
  std::filesystem::path given = {};       // --assets; when set, the only place looked at
  std::filesystem::path executable = {};  // the running program, see ExecutablePath()
  // A developer build's own: used only while `executable` lies under
  // `buildTree`, so that an installed copy never reads a source checkout.
  std::filesystem::path buildTree = {};
  std::filesystem::path sourceAssets = {};
};

// The running program's file (from /proc/self/exe); empty when unknown.
std::filesystem::path ExecutablePath();

// True when `folder` holds the levels/ and art/ folders of the assets.
bool IsAssetsFolder(const std::filesystem::path& folder);

// The first assets folder of the search. None: empty, with one sentence in
// `why` naming every place looked at.
std::optional<std::filesystem::path> FindAssets(const AssetsSearch& search, std::string& why);

}  // namespace Engine
