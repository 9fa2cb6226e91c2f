// Where the game keeps what it writes: saves, analytics. One folder per user,
// or the folder given on the command line.
#pragma once

#include <filesystem>
#include <system_error>

namespace Engine {

// A folder given with --data-dir wins over the environment; empty clears it.
void SetDataDirOverride(const std::filesystem::path& folder);

// The override, else $XDG_DATA_HOME/gridlock, else $HOME/.local/share/gridlock
// (a relative folder when neither variable is set). Does not create it.
std::filesystem::path DataDir();

// DataDir(), created with its parents when missing. False, with the reason
// in `error`, when it can't be made.
bool EnsureDataDir(std::filesystem::path& folder, std::error_code& error);

}  // namespace Engine
