// Test helper: a fresh folder under the system's temporary folder, unique to
// this process and test, removed again when the helper goes.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace TestSupport {

class TempDir {
 public:
  explicit TempDir(std::string_view tag)
      : path_(std::filesystem::temp_directory_path() /
              ("gridlock_" + std::string(tag) + "_" + std::to_string(getpid()) + "_" +
               std::to_string(Counter()++))) {
    std::filesystem::remove_all(path_);
    std::filesystem::create_directories(path_);
  }
  ~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::filesystem::path& Path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& child) const {
    return path_ / child;
  }

 private:
  static int& Counter() {
    static int counter = 0;
    return counter;
  }
  std::filesystem::path path_;
};

}  // namespace TestSupport
