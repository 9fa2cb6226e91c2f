// Test helper: runs a shell command line with its output caught in files of
// a folder, and gives back the exit status and both streams.
#pragma once

#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace TestSupport {

struct CommandOutcome {
  int status = -1;  // -1: killed by a signal
  std::string out;
  std::string err;
};

inline std::string ReadText(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Single-quotes a word for the shell.
inline std::string Quoted(const std::string& word) {
  std::string out = "'";
  for (char c : word) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return out + "'";
}

inline CommandOutcome RunCommand(const std::string& command, const std::filesystem::path& scratch) {
  const auto out = scratch / "command.out";
  const auto err = scratch / "command.err";
  const std::string line = command + " >" + Quoted(out.string()) + " 2>" + Quoted(err.string());
  const int raw = std::system(line.c_str());
  CommandOutcome run;
  run.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  run.out = ReadText(out);
  run.err = ReadText(err);
  return run;
}

}  // namespace TestSupport
