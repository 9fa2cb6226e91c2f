// The capped whole-file read shared by the level files and play scripts.
#include "data/text_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <system_error>

namespace GameData {

TextFileFault ReadTextFile(const std::filesystem::path& path, std::size_t maxBytes, std::string& text) {
  namespace fs = std::filesystem;
  text.clear();
  std::error_code error;
  const fs::file_status status = fs::status(path, error);
  if (error || !fs::exists(status)) return TextFileFault::Unreadable;
  // A folder opens as a stream that reads nothing, a FIFO blocks on open
  // and a device may never end.
  if (!fs::is_regular_file(status)) return TextFileFault::NotRegular;
  const auto size = fs::file_size(path, error);
  if (!error && size > maxBytes) return TextFileFault::TooLarge;
  std::ifstream in(path, std::ios::binary);
  if (!in) return TextFileFault::Unreadable;
  if (!error) text.reserve(static_cast<std::size_t>(size));
  // The file may grow after its size was taken; never read past the cap.
  char chunk[64 * 1024];
  while (in.read(chunk, sizeof chunk) || in.gcount() > 0) {
    text.append(chunk, static_cast<std::size_t>(in.gcount()));
    if (text.size() > maxBytes) {
      text.clear();
      text.shrink_to_fit();
      return TextFileFault::TooLarge;
    }
  }
  if (in.bad()) {
    text.clear();
    return TextFileFault::Unreadable;
  }
  return TextFileFault::None;
}

bool WriteTextFile(const std::filesystem::path& path, std::string_view text, std::string& why) {
  std::filesystem::path part = path;
  part += ".part";
  {
    std::ofstream out(part, std::ios::binary | std::ios::trunc);
    if (out) out.write(text.data(), static_cast<std::streamsize>(text.size()));
    out.close();
    if (!out) {
      why = std::strerror(errno);
      std::error_code ignored;
      std::filesystem::remove(part, ignored);
      return false;
    }
  }
  std::error_code error;
  std::filesystem::rename(part, path, error);
  if (error) {
    why = error.message();
    std::filesystem::remove(part, error);
    return false;
  }
  return true;
}

}  // namespace GameData
