// The standard form of an ad unit id.
#include "ads/ad_types.h"

#include <algorithm>
#include <cctype>

namespace AdSdk {

namespace {
// Checks a unit id by total length, prefix and digits, and cuts the publisher number out of one
// that passes.
constexpr std::string_view kPrefix = "ca-app-pub-";
constexpr std::size_t kPublisherDigits = 16;
constexpr std::size_t kUnitDigits = 10;

bool AllDigits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}
}  // namespace

bool IsStandardAdUnitId(std::string_view unitId) {
  // 11 + 16 + 1 + 10 = 38 characters. Checking this first means the cuts below stay in range and
  // rest is never empty.
  if (unitId.size() != kPrefix.size() + kPublisherDigits + 1 + kUnitDigits) return false;
  if (!unitId.starts_with(kPrefix)) return false;
  const std::string_view publisher = unitId.substr(kPrefix.size(), kPublisherDigits);
  const std::string_view rest = unitId.substr(kPrefix.size() + kPublisherDigits);
  return AllDigits(publisher) && rest.front() == '/' && AllDigits(rest.substr(1));
}

std::string_view PublisherOf(std::string_view unitId) {
  if (!IsStandardAdUnitId(unitId)) return {};
  // The view points into the caller's text and lives no longer than it.
  return unitId.substr(kPrefix.size(), kPublisherDigits);
}

}  // namespace AdSdk
