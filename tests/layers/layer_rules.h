// The layer rule as data: which folders each folder may include, and which
// outside headers only one folder may include, checked one #include at a time.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace LayerRules {

// One #include as written: the path between the quotes or angle brackets.
struct Include {
  std::string path;
  bool angled = false;
};

// The folder of the source tree a file belongs to (the longest entry of the
// rule table its path starts with, e.g. "engine/log/"), or empty when no
// rule covers it.
std::string FolderOf(std::string_view file);

// Why the include breaks the layer rule, or nothing when it keeps it.
// `file` and a quoted include are paths from the top of the source tree.
std::optional<std::string> Check(std::string_view file, const Include& include);

// The #include lines of a source text: (line number, include).
std::vector<std::pair<int, Include>> ScanIncludes(std::string_view text);

}  // namespace LayerRules
