// The move of stored records to the slots that hold their puzzles now, and
// the key that says which content the record arrays were written for.
#include "data/record_migration.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <unordered_map>
#include <vector>

#include "data/json_value.h"
#include "data/local_prefs.h"
#include "engine/log/log.h"
#include "engine/prefs/prefs_store.h"

namespace GameData {
namespace {

using UserRecord = LocalPrefs::UserRecord;

// The added key as read.
struct StoredKey {
  bool present = false;
  std::optional<std::string> contents[kPackCount];
  std::map<PuzzleKey, int> aside;
  JsonValue refused = JsonValue::array();
  std::set<std::string> moving;
};

std::optional<std::size_t> PackIndex(std::string_view name) {
  for (std::size_t p = 0; p < kPackCount; ++p) {
    if (name == kPackNames[p]) return p;
  }
  return std::nullopt;
}

StoredKey ReadKeyFrom(const std::optional<std::string>& text) {
  StoredKey key;
  if (!text) return key;
  const std::optional<JsonValue> root = ParseJson(*text);
  if (!root || !root->is_object()) {
    Engine::Log::Warning(fmt::format("RecordMigration: {} does not hold a JSON object; the records are taken as "
                                     "written by a build before it.",
                                     kRecordContentKey));
    return key;
  }
  key.present = true;
  if (const auto contents = root->find("contents"); contents != root->end() && contents->is_object()) {
    for (std::size_t p = 0; p < kPackCount; ++p) {
      const auto id = contents->find(kPackNames[p]);
      if (id != contents->end() && id->is_string()) key.contents[p] = id->get<std::string>();
    }
  }
  if (const auto aside = root->find("aside"); aside != root->end() && aside->is_object()) {
    for (const auto& [name, record] : aside->items()) {
      const std::optional<PuzzleKey> puzzle = PuzzleKeyFromText(name);
      if (!puzzle || KindOf(record) != JsonKind::Int) continue;
      const std::int64_t moves = record.get<std::int64_t>();
      if (moves < 1 || moves > kMaxMoveCount) continue;
      key.aside[*puzzle] = UserRecord::BetterRecord(key.aside[*puzzle], static_cast<int>(moves));
    }
  }
  if (const auto refused = root->find("refused"); refused != root->end() && refused->is_array()) key.refused = *refused;
  if (const auto moving = root->find("moving"); moving != root->end() && moving->is_array()) {
    for (const auto& name : *moving) {
      if (name.is_string() && PackIndex(name.get<std::string>())) key.moving.insert(name.get<std::string>());
    }
  }
  return key;
}

StoredKey ReadKey() { return ReadKeyFrom(Engine::Prefs().GetText(kRecordContentKey)); }

std::string KeyText(const StoredKey& key) {
  JsonValue root = JsonValue::object();
  JsonValue contents = JsonValue::object();
  for (std::size_t p = 0; p < kPackCount; ++p) {
    if (key.contents[p]) contents[kPackNames[p]] = *key.contents[p];
  }
  root["contents"] = std::move(contents);
  JsonValue aside = JsonValue::object();
  for (const auto& [puzzle, record] : key.aside) aside[PuzzleKeyText(puzzle)] = record;
  root["aside"] = std::move(aside);
  root["refused"] = key.refused;
  if (!key.moving.empty()) root["moving"] = JsonValue(std::vector<std::string>(key.moving.begin(), key.moving.end()));
  return root.dump();
}

bool WriteKey(const StoredKey& key) {
  if (Engine::Prefs().SetText(kRecordContentKey, KeyText(key))) return true;
  Engine::Log::Error(fmt::format("RecordMigration: {} could not be written; the records move again at the next start.",
                                 kRecordContentKey));
  return false;
}

void Refuse(StoredKey& key, std::size_t pack, std::size_t slot, int record, std::string_view content) {
  key.refused.push_back({{"level", kPackNames[pack]}, {"slot", slot}, {"record", record}, {"content", content}});
  if (key.refused.size() > kMaxRefusedRecords) {
    key.refused.erase(key.refused.begin(), key.refused.begin() + static_cast<std::ptrdiff_t>(key.refused.size() - kMaxRefusedRecords));
  }
}

// How many records of `records` cannot be real under `slots`: on no map of
// it, or below their map's minimum.
int Misfits(const std::vector<int>& records, const std::vector<ContentSlot>& slots) {
  int misfits = 0;
  for (std::size_t i = 0; i < records.size(); ++i) {
    if (records[i] <= 0) continue;
    if (i >= slots.size() || slots[i].puzzle == 0 || records[i] < slots[i].minimum) ++misfits;
  }
  return misfits;
}

// What one pack's stored array is read as.
struct Source {
  enum class Kind { Current, Other, Unknown, Rebuild } kind = Kind::Current;
  const std::vector<ContentSlot>* slots = nullptr;  // Other: the content it was written for
  std::string id;                                   // Other, Unknown: that content's id
};

std::string Listed(const std::vector<std::string>& items) {
  constexpr std::size_t kShown = 8;
  std::string text;
  for (std::size_t i = 0; i < items.size() && i < kShown; ++i) text += (i == 0 ? "" : ", ") + items[i];
  if (items.size() > kShown) text += fmt::format(" and {} more", items.size() - kShown);
  return text;
}

}  // namespace

std::map<PuzzleKey, int> RecordsSetAside() { return ReadKey().aside; }

std::optional<AsideKept> KeepAside(const std::map<PuzzleKey, int>& records) {
  auto kept = std::make_shared<AsideKept>();
  const Engine::WriteResult result = Engine::Prefs().Update(
      kRecordContentKey,
      [records, kept](std::optional<std::string>& value) {
        *kept = {};
        StoredKey key = ReadKeyFrom(value);
        for (const auto& [puzzle, record] : records) {
          if (puzzle == 0 || record < 1 || record > kMaxMoveCount) continue;
          const auto it = key.aside.find(puzzle);
          const int before = it == key.aside.end() ? 0 : it->second;
          const int better = UserRecord::BetterRecord(before, record);
          if (better == before) continue;
          key.aside[puzzle] = better;
          ++(before == 0 ? kept->added : kept->improved);
        }
        if (kept->added + kept->improved != 0) value = KeyText(key);
      },
      Engine::PrefsStore::ChangeKind::Merge);
  if (!result.Kept()) return std::nullopt;
  return *kept;
}

bool StoredRecordsAreCurrent(const ShippedContent& shipped) {
  const std::optional<std::string> text = Engine::Prefs().GetText(kRecordContentKey);
  if (!text) return false;
  const std::optional<JsonValue> root = ParseJson(*text);
  if (!root || !root->is_object() || root->contains("moving")) return false;
  const auto contents = root->find("contents");
  if (contents == root->end() || !contents->is_object()) return false;
  for (std::size_t p = 0; p < kPackCount; ++p) {
    if (!shipped.packs[p]) continue;
    const auto id = contents->find(kPackNames[p]);
    if (id == contents->end() || !id->is_string() || id->get<std::string>() != shipped.packs[p]->id) return false;
  }
  return true;
}

SettledRecords SettleStoredRecords(const ShippedContent& shipped, const ContentHistory& history) {
  SettledRecords out;
  StoredKey key = ReadKey();
  const std::string keyBefore = key.present ? KeyText(key) : std::string();
  std::optional<std::vector<int>> arrays[kPackCount];
  bool anyArray = false;
  // Every array is read, a pack whose file was refused too: it is evidence
  // of the content a keyless store was written for.
  for (std::size_t p = 0; p < kPackCount; ++p) {
    arrays[p] = UserRecord::StoredRecords(kPackNames[p]);
    anyArray = anyArray || Engine::Prefs().HasKey(kPackNames[p]);
  }
  if (!key.present && !anyArray) {
    // A store without records: whatever arrays it gets now are this
    // content's, and the key says so before the first of them.
    for (std::size_t p = 0; p < kPackCount; ++p) {
      if (shipped.packs[p]) key.contents[p] = shipped.packs[p]->id;
    }
    out.written = out.stored = WriteKey(key);
    return out;
  }
  auto written = [&](std::size_t p) { return key.contents[p] || key.moving.contains(kPackNames[p]); };

  // The keyless content the arrays without an id fit best: the fewest
  // records that cannot be real, the newest of equals.
  auto slotsIn = [&](const HistoryEntry& entry, std::size_t p) -> const std::vector<ContentSlot>* {
    if (shipped.packs[p] && entry.packs[p].id == shipped.packs[p]->id) return &shipped.packs[p]->slots;
    return entry.packs[p].slots.empty() ? nullptr : &entry.packs[p].slots;
  };
  const HistoryEntry* keyless = nullptr;
  bool anyKeyless = false;
  for (std::size_t p = 0; p < kPackCount; ++p) anyKeyless = anyKeyless || (arrays[p] && !written(p));
  if (anyKeyless) {
    // Evidence counts alike for every candidate: a pack whose file was
    // refused only where each candidate has its slots.
    std::vector<const HistoryEntry*> candidates;
    for (const HistoryEntry& entry : history.entries) {
      bool placeable = entry.keyless;
      for (std::size_t p = 0; p < kPackCount && placeable; ++p) placeable = !shipped.packs[p] || slotsIn(entry, p);
      if (placeable) candidates.push_back(&entry);
    }
    bool evidence[kPackCount] = {};
    for (std::size_t p = 0; p < kPackCount; ++p) {
      evidence[p] = arrays[p] && !written(p) &&
                    std::all_of(candidates.begin(), candidates.end(), [&](const HistoryEntry* e) { return slotsIn(*e, p) != nullptr; });
    }
    int fewest = 0;
    for (const HistoryEntry* entry : candidates) {
      int misfits = 0;
      for (std::size_t p = 0; p < kPackCount; ++p) {
        if (evidence[p]) misfits += Misfits(*arrays[p], *slotsIn(*entry, p));
      }
      if (!keyless || misfits <= fewest) {
        keyless = entry;
        fewest = misfits;
      }
    }
    if (keyless) {
      Engine::Log::Info(fmt::format("RecordMigration: the stored records name no content; read as written for {}'s "
                                    "({} of them cannot be real there)",
                                    keyless->build, fewest));
    }
  }

  Source sources[kPackCount];
  bool anyMove = false;
  for (std::size_t p = 0; p < kPackCount; ++p) {
    if (!shipped.packs[p]) continue;
    Source& source = sources[p];
    const std::string& now = shipped.packs[p]->id;
    if (key.moving.contains(kPackNames[p])) {
      source.kind = Source::Kind::Rebuild;
    } else if (!arrays[p]) {
      // Nothing readable to move: the records' loader reports the text and
      // stores the level's own records, for this content.
      source.kind = Source::Kind::Current;
    } else if (key.contents[p]) {
      source.id = *key.contents[p];
      if (source.id == now) source.kind = Source::Kind::Current;
      else if ((source.slots = history.SlotsOf(p, source.id))) source.kind = Source::Kind::Other;
      else source.kind = Source::Kind::Unknown;
    } else if (keyless && keyless->packs[p].id != now) {
      source = {.kind = Source::Kind::Other, .slots = slotsIn(*keyless, p), .id = keyless->packs[p].id};
    }
    anyMove = anyMove || source.kind != Source::Kind::Current;
  }

  // Every record to move goes aside by its puzzle; the arrays to rebuild
  // are then made from there.
  std::vector<std::string> refusedLines[kPackCount];
  int collected = 0;
  for (std::size_t p = 0; p < kPackCount; ++p) {
    const Source& source = sources[p];
    if (!arrays[p] || (source.kind != Source::Kind::Other && source.kind != Source::Kind::Unknown)) continue;
    const std::vector<int>& records = *arrays[p];
    for (std::size_t i = 0; i < records.size(); ++i) {
      const int record = records[i];
      if (record <= 0) continue;
      const ContentSlot* slot = source.slots && i < source.slots->size() ? &(*source.slots)[i] : nullptr;
      if (!slot || slot->puzzle == 0) {
        Refuse(key, p, i, record, source.id);
        refusedLines[p].push_back(source.slots ? fmt::format("map {}: {} on no map", i, record)
                                               : fmt::format("map {}: {} for an unknown content", i, record));
      } else if (record < slot->minimum) {
        Refuse(key, p, i, record, source.id);
        refusedLines[p].push_back(fmt::format("map {}: {} below {}", i, record, slot->minimum));
      } else {
        key.aside[slot->puzzle] = UserRecord::BetterRecord(key.aside[slot->puzzle], record);
        ++collected;
      }
    }
  }
  StoredKey journal = key;
  for (std::size_t p = 0; p < kPackCount; ++p) {
    if (!shipped.packs[p] || sources[p].kind == Source::Kind::Current) continue;
    journal.contents[p].reset();
    journal.moving.insert(kPackNames[p]);
  }

  // Each shipped pack takes the records set aside for its puzzles; a record
  // below its map's minimum is refused.
  std::set<PuzzleKey> placed;
  bool changed[kPackCount] = {};
  for (std::size_t p = 0; p < kPackCount; ++p) {
    if (!shipped.packs[p]) continue;
    const std::vector<ContentSlot>& slots = shipped.packs[p]->slots;
    const bool rebuild = sources[p].kind != Source::Kind::Current;
    if (!rebuild && !arrays[p]) continue;
    std::vector<int> records = rebuild ? std::vector<int>(slots.size(), 0) : *arrays[p];
    if (records.size() < slots.size() && !key.aside.empty()) records.resize(slots.size(), 0);
    for (std::size_t i = 0; i < slots.size() && i < records.size(); ++i) {
      if (slots[i].puzzle == 0) continue;
      if (const auto it = key.aside.find(slots[i].puzzle); it != key.aside.end()) {
        records[i] = UserRecord::BetterRecord(records[i], it->second);
        placed.insert(it->first);
      }
      if (records[i] > 0 && records[i] < slots[i].minimum) {
        Refuse(key, p, i, records[i], shipped.packs[p]->id);
        refusedLines[p].push_back(fmt::format("map {}: {} below {}", i, records[i], slots[i].minimum));
        records[i] = 0;
      }
    }
    changed[p] = rebuild || records != *arrays[p];
    out.packs[p] = std::move(records);
  }
  for (PuzzleKey puzzle : placed) key.aside.erase(puzzle);
  for (std::size_t p = 0; p < kPackCount; ++p) {
    if (!refusedLines[p].empty()) {
      Engine::Log::Warning(fmt::format("RecordMigration: {} held {} record{} that cannot be real ({}); set aside "
                                       "under {}.",
                                       kPackNames[p], refusedLines[p].size(), refusedLines[p].size() == 1 ? "" : "s",
                                       Listed(refusedLines[p]), kRecordContentKey));
    }
    if (!shipped.packs[p]) {
      // Left as it is: the key says for which content, once it is known.
      if (keyless && arrays[p] && !written(p)) key.contents[p] = keyless->packs[p].id;
      continue;
    }
    key.contents[p] = shipped.packs[p]->id;
    key.moving.erase(kPackNames[p]);
  }
  if (anyMove) {
    Engine::Log::Info(fmt::format("RecordMigration: {} records read for another content; {} on their puzzles now, {} "
                                  "set aside until their puzzles come back",
                                  collected, placed.size(), key.aside.size()));
  }

  // The writes, in an order that a cut at any point leaves to be finished:
  // the records to move with the packs to rebuild, the arrays, then the key
  // that says they are done. A write refused stops the rest; the game shows
  // the settled records all the same.
  if (anyMove && !(out.stored = WriteKey(journal))) return out;
  for (std::size_t p = 0; p < kPackCount; ++p) {
    if (!changed[p]) continue;
    if (!(out.stored = UserRecord::StoreRecords(kPackNames[p], *out.packs[p]))) return out;
    out.written = true;
  }
  if (KeyText(key) != keyBefore) {
    out.stored = WriteKey(key);
    out.written = out.written || out.stored;
  }
  return out;
}

}  // namespace GameData
