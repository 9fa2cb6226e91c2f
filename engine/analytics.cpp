// Analytics events as JSON lines in the data folder.
#include "engine/analytics.h"

#include <chrono>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <system_error>

#include "engine/log/log.h"
#include "engine/paths/data_dir.h"

namespace Engine {
namespace {

// UTC with milliseconds, e.g. 2024-05-01T12:34:56.789Z.
std::string Timestamp() {
  using namespace std::chrono;
  const auto now = system_clock::now();
  // Only the part within the current second is kept: an epoch count of 1714566896789 ms gives 789.
  const auto ms = duration_cast<milliseconds>(now.time_since_epoch()).count() % 1000;
  const std::time_t seconds = system_clock::to_time_t(now);
  std::tm utc{};
  // gmtime_r fills the caller's own struct, where gmtime would return shared static storage.
  gmtime_r(&seconds, &utc);
  char text[40];
  const std::size_t length = std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &utc);
  char out[48];
  // The precision comes from strftime's returned length, and %03d keeps the fraction three digits
  // wide, so 7 ms reads ".007".
  std::snprintf(out, sizeof out, "%.*s.%03dZ", static_cast<int>(length), text, static_cast<int>(ms));
  return out;
}

}  // namespace

bool Analytics::CustomEvent(std::string_view name, const Parameters& parameters) {
  if (name.empty()) {
    Log::Warning("Analytics: CustomEvent() -> empty event name");
    return false;
  }
  // The ordered variant writes keys in insertion order, so a line begins with its time and event.
  nlohmann::ordered_json line;
  line["time"] = Timestamp();
  line["event"] = std::string(name);
  if (!parameters.empty()) line["parameters"] = parameters;
  // Invalid UTF-8 in a name becomes U+FFFD instead of failing the dump.
  const std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);

  std::filesystem::path folder;
  std::error_code error;
  if (!EnsureDataDir(folder, error)) {
    Log::Error("Analytics: CustomEvent() -> no data folder");
    return false;
  }
  // Append mode keeps earlier events, and binary mode keeps the line end a single byte.
  std::ofstream out(folder / kFileName, std::ios::app | std::ios::binary);
  out << text << '\n';
  // Flushing before the test brings out write errors that would otherwise surface only when the
  // stream closes, after the result was returned.
  out.flush();
  // A failed open leaves the stream in a failed state too, so this one test covers both opening
  // and writing.
  if (!out) {
    Log::Error("Analytics: CustomEvent() -> cannot write analytics.jsonl");
    return false;
  }
  Log::Info("Analytics: " + text);
  return true;
}

}  // namespace Engine
