// Reading a whole text file from disk with a size cap: only a regular file,
// never more than the cap, whatever the path names.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <string_view>

namespace GameData {

enum class TextFileFault {
  None,
  Unreadable,  // missing, or it cannot be opened or read
  NotRegular,  // a folder, a FIFO, a device: something that may never end
  TooLarge,    // more than the cap, on disk or while it was read
};

// The whole text of `path`, at most `maxBytes` of it. On a fault `text` is
// left empty. A FIFO or a device is refused before it is opened, so neither
// can block or feed the read without end.
TextFileFault ReadTextFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& text);

// Writes `text` as the whole of `path`, through a file beside it renamed
// over it, so that a write cut short leaves the old file whole. False with
// the reason in `why` (the system's words).
bool WriteTextFile(const std::filesystem::path& path, std::string_view text, std::string& why);

}  // namespace GameData
