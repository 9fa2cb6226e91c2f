// Resolution of the user's data folder.
#include "engine/paths/data_dir.h"

#include <cstdlib>

namespace Engine {
namespace {
std::filesystem::path& Override() {
  static std::filesystem::path folder;
  return folder;
}
}  // namespace

void SetDataDirOverride(const std::filesystem::path& folder) { Override() = folder; }

std::filesystem::path DataDir() {
  if (!Override().empty()) return Override();
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // The XDG rules say a relative XDG_DATA_HOME is invalid and must be ignored.
  if (xdg != nullptr && *xdg != '\0' && std::filesystem::path(xdg).is_absolute()) {
    return std::filesystem::path(xdg) / "gridlock";
  }
  const char* home = std::getenv("HOME");
  if (home != nullptr && *home != '\0') {
    return std::filesystem::path(home) / ".local" / "share" / "gridlock";
  }
  return std::filesystem::path(".gridlock");
}

bool EnsureDataDir(std::filesystem::path& folder, std::error_code& error) {
  folder = DataDir();
  error.clear();
  std::filesystem::create_directories(folder, error);
  return !error;
}

}  // namespace Engine
