// Usage analytics kept on the device: each event is one JSON line in
// analytics.jsonl in the data folder and a log line; nothing is sent.
#pragma once

#include <map>
#include <string>
#include <string_view>

namespace Engine {

class Analytics {
 public:
  using Parameters = std::map<std::string, std::string>;
  // False, with an error line, when the file cannot be written.
  static bool CustomEvent(std::string_view name, const Parameters& parameters = {});
  static constexpr const char* kFileName = "analytics.jsonl";
};

}  // namespace Engine
