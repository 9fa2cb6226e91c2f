// Named text resources ("easy_level", "config", ...) read from the assets folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Engine {

// A folder given with --assets wins over every other place; empty clears it.
void SetAssetsDirOverride(const std::filesystem::path& folder);

// The override, else the folder "assets" next to the executable when it
// exists, else the source tree's assets folder of a development build.
std::filesystem::path AssetsDir();

// The whole text of the resource `name`: the file `name`.json or `name`.txt
// in the assets folder or, failing that, in one of its subfolders (the
// shallowest, then the first by path, wins). None, with one error line that
// names the resource, when there is no such file or it can't be read.
std::optional<std::string> LoadTextResource(std::string_view name);

}  // namespace Engine
