// The typed getters of JsonUtil.
#include "data/json_util.h"

using GameData::JsonKind;
using GameData::JsonValue;
using GameData::KindOf;

namespace {

// Null stands for an absent key, so the lookup's bool can be dropped. The result points into
// `object` and is good only while that tree lives unchanged.
const JsonValue* Member(const JsonValue& object, std::string_view key) {
  const JsonValue* member = nullptr;
  JsonDataExtension::TryGetValue(object, key, member);
  return member;
}

}  // namespace

bool JsonUtil::GetInt(const JsonValue& jsonData, std::string_view key, std::int32_t& value) {
  const JsonValue* member = Member(jsonData, key);
  if (member == nullptr || KindOf(*member) != JsonKind::Int) return false;
  // The cast can't lose digits: KindOf gives Int only to values that fit 32 bits, so 2147483647
  // gets here and 2147483648, a Long, was refused above.
  value = static_cast<std::int32_t>(member->get<std::int64_t>());
  return true;
}

bool JsonUtil::GetLong(const JsonValue& jsonData, std::string_view key, std::int64_t& value) {
  const JsonValue* member = Member(jsonData, key);
  if (member == nullptr) return false;
  JsonKind kind = KindOf(*member);
  if (kind != JsonKind::Int && kind != JsonKind::Long) return false;
  value = member->get<std::int64_t>();
  return true;
}

// An integer too large for int64, such as 9223372036854775808, counts as a double here, since
// ParseJson stores it as one; GetLong refuses it.
bool JsonUtil::GetDouble(const JsonValue& jsonData, std::string_view key, double& value) {
  const JsonValue* member = Member(jsonData, key);
  if (member == nullptr || KindOf(*member) != JsonKind::Double) return false;
  value = member->get<double>();
  return true;
}

bool JsonUtil::GetString(const JsonValue& jsonData, std::string_view key, std::string& value) {
  const JsonValue* member = Member(jsonData, key);
  // No text form is made: 5, true or null is refused, unlike in the record mapping, where a text
  // field takes 5 as "5".
  if (member == nullptr || !member->is_string()) return false;
  value = member->get<std::string>();
  return true;
}

bool JsonUtil::GetObject(const JsonValue& jsonData, std::string_view key, JsonValue& value) {
  const JsonValue* member = Member(jsonData, key);
  if (member == nullptr || !member->is_object()) return false;
  // A deep copy, so `value` stays usable after `jsonData` is gone, at a cost that grows with the
  // subtree.
  value = *member;
  return true;
}
