// gridlock-levels: verify, solve, generate and render level files, turn them
// into puzzle codes and back, and make the daily pool.
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include <charconv>
#include <cmath>
#include <chrono>
#include <fstream>
#include <iostream>
#include <map>
#include <new>
#include <sstream>

#include "data/content_history.h"
#include "data/daily_calendar.h"
#include "data/level_file.h"
#include "engine/cli/command_line.h"
#include "engine/log/log.h"
#include "engine/paths/assets_dir.h"
#include "model/branch_and_bound.h"
#include "model/puzzle_code.h"
#include "tools/cores.h"
#include "tools/level_generator.h"
#include "tools/level_verifier.h"
#include "tools/map_render.h"
#include "tools/progress.h"

namespace {

// The shipped pool's length: five years of days.
constexpr int kDailyDays = 1827;

// The code parses a command line in main, fills variables for the chosen subcommand and hands them
// to one handler, whose return value becomes the exit status. Level files are read through
// GameData; their maps then go to the verifier, solver or renderer, or become puzzle codes. Solve,
// Export and Render share a path: LoadLevelFile first, then Playable, which turns a fault list
// into a yes or no. Results go to stdout or into files and complaints to stderr, so stdout can be
// piped on. In the handlers that walk through many maps or lines, a bad one is reported and
// counted and the others still run, with status 1 at the end.
std::string BaseName(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

// The lines, or with `json` one object: {"ok", "faults", "files": [{"file",
// "maps", "parsed", "faults": [...], "maps": [{"index", "minimum", "walk"}],
// "halvings", "rankCorrelation"}], "topFamilies": [[name, ...]],
// "collectionFaults"}; a file that cannot be read is one line on stderr
// and, in the object, a file with its "error". With `each`, the lines
// first give every playable map's minimum and walk time.
int Verify(const std::vector<std::string>& paths, bool json, bool each) {
  std::vector<LevelTools::LevelFileInput> inputs;
  nlohmann::json unreadable = nlohmann::json::array();
  for (const std::string& path : paths) {
    LevelTools::LevelFileInput input{BaseName(path), {}};
    std::string fault;
    if (!GameData::ReadLevelFile(path, input.text, fault)) {
      std::cerr << fmt::format("{}: {}\n", path, fault);
      unreadable.push_back({{"file", path}, {"error", fault}});
      continue;
    }
    inputs.push_back(std::move(input));
  }
  LevelTools::ProgressLine progress("verify", LevelTools::ProgressLine::StderrIsTerminal());
  const LevelTools::VerifyReport report = LevelTools::VerifyLevelFiles(inputs, 0, progress.Hook());
  progress.Done();
  const bool ok = report.faults == 0 && unreadable.empty();
  if (json) {
    nlohmann::json files = nlohmann::json::array();
    for (const LevelTools::VerifiedFile& file : report.files) {
      nlohmann::json measures = nlohmann::json::array();
      for (const LevelTools::MapMeasure& m : file.measures) {
        measures.push_back({{"index", m.index}, {"minimum", m.minimum}, {"walk", std::isfinite(m.walk) ? m.walk : -1}});
      }
      nlohmann::json entry = {{"file", file.name},       {"maps", file.maps},
                              {"parsed", file.parsed},   {"faults", file.faults},
                              {"measures", std::move(measures)}};
      if (LevelTools::IsGradedFile(file.name)) {
        entry["halvings"] = file.curve.halvings.size();
        entry["rankCorrelation"] = file.curve.rankCorrelation;
      }
      files.push_back(std::move(entry));
    }
    for (auto& entry : unreadable) files.push_back(std::move(entry));
    const nlohmann::json result = {{"ok", ok},
                                   {"faults", report.faults},
                                   {"unreadable", unreadable.size()},
                                   {"files", std::move(files)},
                                   {"topFamilies", report.topFamilies},
                                   {"collectionFaults", report.collectionFaults}};
    std::cout << result.dump() << '\n';
  } else {
    for (const LevelTools::VerifiedFile& file : report.files) {
      if (each) {
        for (const LevelTools::MapMeasure& m : file.measures) {
          std::cout << fmt::format("{} map {}: minimum {}, walk time {:.1f}\n", file.name, m.index, m.minimum, m.walk);
        }
      }
      if (LevelTools::IsGradedFile(file.name) && !file.measures.empty()) {
        std::cout << fmt::format("{}: the walk time halves {} times from one map to the next, rank correlation {:.3f}\n",
                                 file.name, file.curve.halvings.size(), file.curve.rankCorrelation);
      }
    }
    if (!report.topFamilies.empty()) {
      std::cout << fmt::format("maps of {} moves or more: {} families\n", LevelTools::kTopFrom, report.topFamilies.size());
    }
    for (const std::string& line : report.lines) std::cout << line << '\n';
  }
  return ok ? 0 : 1;
}

// Reads and parses a level file for one command; a file that cannot be
// read or parsed, or an index past its last map, is one line on stderr.
bool LoadLevelFile(const std::string& path, int onlyIndex, std::vector<GameData::LevelFileMap>& maps) {
  // Callers pass -1 as onlyIndex when they want the whole file. On false, the reason is already on
  // stderr and the caller just returns 1.
  std::string text;
  std::string fault;
  if (!GameData::ReadLevelFile(path, text, fault)) {
    std::cerr << fmt::format("{}: {}\n", path, fault);
    return false;
  }
  // Unplayable maps are kept, so that a map's position in maps is its index in the file. Solve and
  // Render look maps up by that position, and dropping one would shift those after it.
  if (!GameData::ParseLevelFile(BaseName(path), text, maps, &fault, GameData::UnplayableMaps::Keep)) {
    std::cerr << fmt::format("{}: {}\n", BaseName(path), fault);
    return false;
  }
  // The size is cast to int because -1 compared with an unsigned size would become a huge number
  // and be refused. With 10 maps, index 9 passes and 10 is refused; -1 passes even for a file
  // without maps.
  if (onlyIndex >= static_cast<int>(maps.size())) {
    std::cerr << fmt::format("{}: no map {} (the file has {})\n", BaseName(path), onlyIndex, maps.size());
    return false;
  }
  return true;
}

// One line on stderr when a map cannot be played: its first fault.
bool Playable(const std::string& path, int index, const std::vector<std::string>& faults) {
  if (faults.empty()) return true;
  // The view points into faults, which belongs to the caller and outlives this call.
  std::string_view first = faults.front();
  // A fault starts with what joins it to a map's name: ": " loses two characters, another start
  // loses one. The first fault must therefore not be an empty string.
  first.remove_prefix(first.starts_with(": ") ? 2 : 1);
  std::cerr << fmt::format("{} map {}: cannot be played ({})\n", BaseName(path), index, first);
  return false;
}

// A map without a solution is a result, not a failure: it gets its own line and leaves the status
// at 0. The status is 1 when the file cannot be loaded or a requested map cannot be played.
int Solve(const std::string& path, int onlyIndex, bool json) {
  std::vector<GameData::LevelFileMap> maps;
  if (!LoadLevelFile(path, onlyIndex, maps)) return 1;
  Data::LevelData level(0);
  // The solver works on the models in level, while maps stays in use below for the blocks as the
  // file holds them. Both are needed until the loop ends, joined by mapIndex_.
  GameData::SetLevelData(maps, level);
  int unplayable = 0;
  for (const Data::MapModel& map : level.lstMapList_) {
    // An onlyIndex of -1 lets the whole list through. Skipped maps are not judged either, so a bad
    // map elsewhere in the file does not change the status of a solve for one index.
    if (onlyIndex >= 0 && map.mapIndex_ != onlyIndex) continue;
    // The loader drops blocks it cannot place without a word, so a map is
    // judged by its blocks as the file holds them, as verify does.
    if (!Playable(path, map.mapIndex_, GameData::BoardFaults(maps[static_cast<std::size_t>(map.mapIndex_)].map))) {
      ++unplayable;
      continue;
    }
    // A new solver for each map, so result_ cannot still hold the moves of the map before.
    Data::BranchAndBound solver;
    // The clock spans FindPath alone, without the playability test before it or the formatting and
    // printing after it.
    auto start = std::chrono::steady_clock::now();
    bool found = solver.FindPath(map);
    auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::steady_clock::now() - start)
                      .count();
    std::vector<std::string> moves;
    if (found) {
      // The result is read only when a path was found; otherwise moves stays empty and count is 0.
      // Moving block 3 by -2 gives "[3, -2]" for JSON and "3:-2" for text, where a move by 2 gets
      // its sign as "3:+2".
      for (const Data::Path& move : solver.result_->bestPathList_) {
        moves.push_back(json ? fmt::format("[{}, {}]", move.blockId_, move.moveVal_)
                             : fmt::format("{}:{:+d}", move.blockId_, move.moveVal_));
      }
    }
    int count = found ? solver.result_->currentValue : 0;
    // The object is put together by hand, which works because it holds just numbers and true or
    // false, so nothing needs escaping. Doubled braces are how fmt writes a literal one. A map
    // that cannot be played has no object here, so the indexes on stdout can have gaps.
    if (json) {
      std::cout << fmt::format(
          "{{\"index\": {}, \"found\": {}, \"count\": {}, \"moves\": [{}], \"micros\": {}}}\n",
          map.mapIndex_, found ? "true" : "false", count, fmt::join(moves, ", "), micros);
    } else if (found) {
      std::cout << fmt::format("map {}: {} moves in {} us: {}\n", map.mapIndex_, count, micros,
                               fmt::join(moves, " "));
    } else {
      std::cout << fmt::format("map {}: not solvable ({} us)\n", map.mapIndex_, micros);
    }
  }
  return unplayable > 0 ? 1 : 0;
}

// Each map's puzzle code and the minimum the file gives it, one map a line.
// A map the game would leave out, or one whose cars a code cannot show (a
// block longer than a truck), is one line on stderr instead.
int Export(const std::string& path) {
  std::vector<GameData::LevelFileMap> maps;
  if (!LoadLevelFile(path, -1, maps)) return 1;
  int refused = 0;
  for (std::size_t i = 0; i < maps.size(); ++i) {
    const int index = static_cast<int>(i);
    // MapFaults gets the whole entry, including the minimum that is printed below, where Solve
    // passes just the blocks to BoardFaults.
    if (!Playable(path, index, GameData::MapFaults(maps[i]))) {
      ++refused;
      continue;
    }
    const std::string code = Data::ToPuzzleCode(Data::MapFromPacked(maps[i].map));
    // The code is parsed back before it is printed, so the parser itself decides whether the map
    // can be shown as a code. A line on stdout is thus one that ParsePuzzleCode has taken.
    if (const Data::PuzzleCodeResult back = Data::ParsePuzzleCode(code); !back.map) {
      std::cerr << fmt::format("{} map {}: has no puzzle code ({})\n", BaseName(path), index, back.error);
      ++refused;
      continue;
    }
    // This is the form Import reads: the code as the first word, the minimum as the second.
    // Refused maps leave no blank line, so after a refusal the line number no longer matches the
    // map's index.
    std::cout << code << ' ' << maps[i].level << '\n';
  }
  return refused > 0 ? 1 : 0;
}

// The words of one line, as views into it: no line or word is copied, so a
// line of megabytes costs nothing beyond the file's text.
std::vector<std::string_view> Words(std::string_view line, std::size_t most) {
  std::vector<std::string_view> words;
  constexpr std::string_view kSpace = " \t\r\v\f";
  std::size_t at = line.find_first_not_of(kSpace);
  while (at != std::string_view::npos && words.size() < most) {
    const std::size_t end = std::min(line.find_first_of(kSpace, at), line.size());
    words.push_back(line.substr(at, end - at));
    at = line.find_first_not_of(kSpace, end);
  }
  return words;
}

// The characters of a word as the puzzle code reader counts them (a UTF-8
// sequence is one, a stray byte one), without a list of them.
std::size_t CharacterCount(std::string_view text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++count) i = Data::PuzzleCodeCharacterEnd(text, i);
  return count;
}

// A level file of the codes in `path`, one a line, each map's minimum from
// the solver. Blank lines and lines starting with # are skipped, and so is
// a byte-order mark before a code; a minimum after the code (as export
// writes it) must be the solver's. Each line that is refused is one line on
// stderr naming it (a code whose state space an earlier line took names
// that line too), and the others still make the file; the status is 1 when
// any line was refused. A file without a code that can be taken writes
// nothing.
int Import(const std::string& path) {
  std::string text, fault;
  if (!GameData::ReadLevelFile(path, text, fault)) {
    std::cerr << fmt::format("{}: {}\n", path, fault);
    return 1;
  }
  const std::string name = BaseName(path);
  std::vector<LevelTools::GeneratedMap> maps;
  std::map<std::vector<int>, int> spaces;  // state space name -> the line that took it
  int refused = 0;
  int lineNumber = 0;
  const std::string_view all(text);
  for (std::size_t at = 0; at < all.size();) {
    const std::size_t end = std::min(all.find('\n', at), all.size());
    std::string_view line = all.substr(at, end - at);
    at = end + 1;
    ++lineNumber;
    constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";
    if (line.starts_with(kByteOrderMark)) line.remove_prefix(kByteOrderMark.size());
    const std::vector<std::string_view> words = Words(line, 3);
    if (words.empty() || words.front().starts_with('#')) continue;
    auto refuse = [&](const std::string& why) {
      std::cerr << fmt::format("{} line {}: {}\n", name, lineNumber, why);
      ++refused;
    };
    if (words.size() > 2) {
      refuse("Only a code and its minimum belong on a line.");
      continue;
    }
    // The reader lists a code's characters; a word far too long for one is
    // refused before that list could take many times the file's size.
    if (words[0].size() > 4 * Data::kPuzzleCodeLength) {
      refuse(fmt::format("A puzzle code has {} cells; this one has {}.", Data::kPuzzleCodeLength,
                         CharacterCount(words[0])));
      continue;
    }
    const Data::PuzzleCodeResult solved = Data::ParseAndSolvePuzzleCode(words[0]);
    if (!solved.map) {
      refuse(solved.error);
      continue;
    }
    int given = 0;
    if (words.size() == 2) {
      const std::string_view minimum = words[1];
      const auto [stop, error] = std::from_chars(minimum.data(), minimum.data() + minimum.size(), given);
      if (error != std::errc() || stop != minimum.data() + minimum.size() || given < 1 ||
          given > GameData::kMaxMoveCount) {
        // A word of megabytes is not worth echoing.
        const std::string shown = minimum.size() <= 40 ? std::string(minimum) : std::string(minimum.substr(0, 40)) + "...";
        refuse(fmt::format("\"{}\" after the code is not a minimum (a whole number from 1 to {}).", shown,
                           GameData::kMaxMoveCount));
        continue;
      }
    }
    if (given != 0 && given != solved.map->minCompleteCnt_) {
      refuse(fmt::format("The minimum after the code is {}, but the solver finds {}.", given,
                         solved.map->minCompleteCnt_));
      continue;
    }
    LevelTools::GeneratedMap map{.level = solved.map->minCompleteCnt_, .blocks = {}};
    for (const Data::Block& block : *solved.map) map.blocks.push_back(Data::PackBlock(block));
    // One map per state space, as verify wants it: a code that can be
    // played into an earlier one is the same puzzle.
    const auto [taken, isNew] = spaces.emplace(LevelTools::StateSpaceName(map.blocks), lineNumber);
    if (!isNew) {
      refuse(fmt::format("The same state space as line {} (one can be played into the other).", taken->second));
      continue;
    }
    maps.push_back(std::move(map));
  }
  if (maps.empty()) {
    if (refused == 0) std::cerr << fmt::format("{}: no puzzle codes\n", name);
    return 1;
  }
  std::cout << LevelTools::LevelFileText(maps);
  return refused > 0 ? 1 : 0;
}

// The four files of an earlier first stage, for running the last one again.
bool ReadLevels(const std::string& folder, LevelTools::GeneratedLevels& levels, std::string_view command = "generate") {
  const std::pair<const char*, std::vector<LevelTools::GeneratedMap>*> files[] = {
      {"easy_level.json", &levels.easy},
      {"normal_level.json", &levels.normal},
      {"hard_level.json", &levels.hard},
      {"random_level.json", &levels.random}};
  for (const auto& [name, maps] : files) {
    std::string path = (std::filesystem::path(folder) / name).string();
    std::string text, fault;
    std::vector<GameData::LevelFileMap> parsed;
    if (!GameData::ReadLevelFile(path, text, fault)) {
      std::cerr << fmt::format("{}: {}: {}\n", command, path, fault);
      return false;
    }
    if (!GameData::ParseLevelFile(name, text, parsed, &fault, GameData::UnplayableMaps::Keep)) {
      std::cerr << fmt::format("{}: {}: {}\n", command, path, fault);
      return false;
    }
    for (auto& map : parsed) maps->push_back({map.level, std::move(map.map)});
  }
  return true;
}

// The output folder, made now and tried with a file of its own: a long
// search must not end in a folder it cannot write.
bool OutputFolderWritable(const std::filesystem::path& folder, std::string_view command = "generate") {
  std::error_code error;
  std::filesystem::create_directories(folder, error);
  if (error || !std::filesystem::is_directory(folder, error)) {
    std::cerr << fmt::format("{}: cannot create {}: {}\n", command, folder.string(),
                             error ? error.message() : "not a folder");
    return false;
  }
  const std::filesystem::path probe = folder / fmt::format(".gridlock-levels-{}.tmp", ::getpid());
  const bool written = static_cast<bool>(std::ofstream(probe, std::ios::binary | std::ios::trunc) << "x");
  std::filesystem::remove(probe, error);
  if (!written) {
    std::cerr << fmt::format("{}: cannot write into {}\n", command, folder.string());
    return false;
  }
  return true;
}

// The same for a file to be written at the end: its folder made and tried,
// and the name free for a file.
bool OutputFileWritable(const std::filesystem::path& file, std::string_view command) {
  std::error_code error;
  if (std::filesystem::is_directory(file, error)) {
    std::cerr << fmt::format("{}: cannot write {}: a folder\n", command, file.string());
    return false;
  }
  const std::filesystem::path folder = file.parent_path().empty() ? "." : file.parent_path();
  if (!OutputFolderWritable(folder, command)) return false;
  if (std::filesystem::exists(file, error) &&
      !std::ofstream(file, std::ios::binary | std::ios::app)) {
    std::cerr << fmt::format("{}: cannot write {}\n", command, file.string());
    return false;
  }
  return true;
}

// Without a folder of earlier files, GenerateLevels does the whole job. With searched, the files
// are read back and go through DeepenLevels and then ShapeLevels; with deepened, through
// ShapeLevels alone. The options are taken by value because the progress hook is put into this
// copy.
int Generate(LevelTools::GeneratorOptions options, const std::string& out, const std::string& searched,
             const std::string& deepened) {
  auto start = std::chrono::steady_clock::now();
  if (!OutputFolderWritable(out)) return 1;
  LevelTools::GeneratedLevels levels;
  LevelTools::ProgressLine progress("generate", LevelTools::ProgressLine::StderrIsTerminal());
  options.progress = progress.Hook();
  try {
    // This is tested first, so deepened would win if both folders were given; main rules that pair
    // out while parsing.
    if (!deepened.empty()) {
      if (!ReadLevels(deepened, levels)) return 1;
      levels = LevelTools::ShapeLevels(levels, options);
    } else if (!searched.empty()) {
      if (!ReadLevels(searched, levels)) return 1;
      levels = LevelTools::ShapeLevels(LevelTools::DeepenLevels(std::move(levels), options), options);
    } else {
      levels = LevelTools::GenerateLevels(options);
    }
  } catch (const std::bad_alloc&) {
    // The worker count is worked out again from the same options, to show how much memory the run
    // asked for. The shift by 20 turns bytes into MiB: 67108864 becomes 64.
    std::cerr << fmt::format("generate: out of memory (workers: {}, each sized at up to {} MiB)\n",
                             LevelTools::WorkerCount(options.threads, options.layouts,
                                                     LevelTools::WorkerBytes(options.componentLimit)),
                             LevelTools::WorkerBytes(options.componentLimit) >> 20);
    return 1;
  }
  progress.Done();
  std::string error;
  if (!LevelTools::WriteLevelFiles(levels, out, error)) {
    std::cerr << "generate: " << error << '\n';
    return 1;
  }
  // The time covers the whole command, from before the folder check until the files are written.
  auto seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  auto describe = [](const char* name, const std::vector<LevelTools::GeneratedMap>& maps) {
    // The range starts at the first map's level, and an empty list gives "0 maps, minimum 0 to 0
    // ()" without touching front().
    int lo = maps.empty() ? 0 : maps.front().level, hi = lo;
    for (const auto& map : maps) {
      lo = std::min(lo, map.level);
      hi = std::max(hi, map.level);
    }
    // An ordered map, so the counts come out by rising level: levels 5, 3 and 5 give "3:1 5:2"
    // with the range 3 to 5.
    std::map<int, int> histogram;
    for (const auto& map : maps) ++histogram[map.level];
    std::vector<std::string> counts;
    for (const auto& [level, n] : histogram) counts.push_back(fmt::format("{}:{}", level, n));
    return fmt::format("{}: {} maps, minimum {} to {} ({})", name, maps.size(), lo, hi,
                       fmt::join(counts, " "));
  };
  std::cout << describe("easy_level.json", levels.easy) << '\n'
            << describe("normal_level.json", levels.normal) << '\n'
            << describe("hard_level.json", levels.hard) << '\n'
            << describe("random_level.json", levels.random) << '\n'
            << fmt::format("generated in {:.1f} s\n", seconds);
  return 0;
}

// The four files of `packs` chosen and ordered again along the felt
// difficulty (CurveLevels), with the maps of the four files of each folder
// of `more` as further candidates, none of them near the maps of `keep`.
int Curve(LevelTools::GeneratorOptions options, const std::string& packs, const std::vector<std::string>& more,
          const std::string& keep, const std::string& out, int fixedDays) {
  auto start = std::chrono::steady_clock::now();
  if (!OutputFolderWritable(out, "curve")) return 1;
  LevelTools::GeneratedLevels levels;
  if (!ReadLevels(packs, levels, "curve")) return 1;
  std::vector<LevelTools::GeneratedMap> candidates;
  for (const std::string& folder : more) {
    LevelTools::GeneratedLevels extra;
    if (!ReadLevels(folder, extra, "curve")) return 1;
    for (auto* file : {&extra.easy, &extra.normal, &extra.hard, &extra.random}) {
      candidates.insert(candidates.end(), file->begin(), file->end());
    }
  }
  std::vector<LevelTools::GeneratedMap> kept;
  if (!keep.empty()) {
    std::vector<GameData::LevelFileMap> maps;
    if (!LoadLevelFile(keep, -1, maps)) return 1;
    for (auto& map : maps) kept.push_back({map.level, std::move(map.map)});
  }
  LevelTools::ProgressLine progress("curve", LevelTools::ProgressLine::StderrIsTerminal());
  options.progress = progress.Hook();
  std::vector<LevelTools::GeneratedMap> spare;
  levels = LevelTools::CurveLevels(levels, candidates, kept, options, &spare);
  std::vector<LevelTools::GeneratedMap> pool;
  if (!keep.empty()) {
    std::vector<LevelTools::DayBand> bands;
    for (std::size_t i = 0; i < kept.size(); ++i) bands.push_back(DailyCalendar::BandOn(DailyCalendar::FirstDay() + static_cast<int>(i)));
    pool = LevelTools::CurvePool(kept, static_cast<std::size_t>(fixedDays), spare, bands, options);
  }
  progress.Done();
  std::string error;
  if (!LevelTools::WriteLevelFiles(levels, out, error) ||
      (!keep.empty() && !LevelTools::WriteLevelFile(std::filesystem::path(out) / BaseName(keep), pool, error))) {
    std::cerr << "curve: " << error << '\n';
    return 1;
  }
  if (pool.size() < kept.size()) {
    std::cerr << fmt::format("curve: the pool holds {} of {} days: search more candidates (--more)\n", pool.size(), kept.size());
    return 1;
  }
  std::cout << fmt::format("curve: {} easy, {} normal, {} hard and {} random maps in {:.1f} s\n", levels.easy.size(),
                           levels.normal.size(), levels.hard.size(), levels.random.size(),
                           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  return 0;
}

// The daily pool for `days` days from the calendar's first, written to
// `out` only when every day got its map.
int Daily(LevelTools::GeneratorOptions options, const std::string& packs, const std::string& out, int days) {
  auto start = std::chrono::steady_clock::now();
  LevelTools::GeneratedLevels levels;
  if (!ReadLevels(packs, levels, "daily")) return 1;
  // Before the search, which takes CPU-hours with the defaults.
  if (!OutputFileWritable(out, "daily")) return 1;
  std::vector<LevelTools::GeneratedMap> shipped;
  for (const auto* file : {&levels.easy, &levels.normal, &levels.hard, &levels.random}) {
    shipped.insert(shipped.end(), file->begin(), file->end());
  }
  std::vector<LevelTools::DayBand> bands;
  const DailyCalendar::Day first = DailyCalendar::FirstDay();
  for (int i = 0; i < days; ++i) bands.push_back(DailyCalendar::BandOn(first + i));
  LevelTools::ProgressLine progress("daily", LevelTools::ProgressLine::StderrIsTerminal());
  options.progress = progress.Hook();
  std::vector<LevelTools::GeneratedMap> pool;
  try {
    pool = LevelTools::GenerateDailyPool(options, shipped, bands);
  } catch (const std::bad_alloc&) {
    std::cerr << "daily: out of memory\n";
    return 1;
  }
  progress.Done();
  if (pool.size() < bands.size()) {
    const LevelTools::DayBand band = bands[pool.size()];
    std::cerr << fmt::format("daily: only {} of {} days filled: no map left of {} to {} moves for {}; search more "
                             "(--layouts, --climbs)\n",
                             pool.size(), bands.size(), band.lo, band.hi,
                             DailyCalendar::IsoDate(first + static_cast<int>(pool.size())));
    return 1;
  }
  if (std::string error; !LevelTools::WriteLevelFile(out, pool, error)) {
    std::cerr << "daily: " << error << '\n';
    return 1;
  }
  std::map<int, int> histogram;
  for (const auto& map : pool) ++histogram[map.level];
  std::vector<std::string> counts;
  for (const auto& [level, n] : histogram) counts.push_back(fmt::format("{}:{}", level, n));
  std::cout << fmt::format("{}: {} maps, {} to {} ({})\n", BaseName(out), pool.size(), DailyCalendar::IsoDate(first),
                           DailyCalendar::IsoDate(DailyCalendar::LastDay(pool.size())), fmt::join(counts, " "))
            << fmt::format("generated in {:.1f} s\n",
                           std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
  return 0;
}

// Here onlyIndex must be 0 or more, as it is used directly to index maps and -1 has no meaning.
// The option's default and check in main keep the lower bound, and LoadLevelFile checks the upper
// one.
int Render(const std::string& path, int onlyIndex, const std::string& out, int size, const std::string& given) {
  // Without the art the image would be blank: that is no render.
  std::string why;
  // The search gets the folder from the command line, the executable's own path and two paths
  // fixed at build time. It runs before the level file is read, so missing art is reported first.
  const auto assets = Engine::FindAssets({.given = given,
                                          .executable = Engine::ExecutablePath(),
                                          .buildTree = GRIDLOCK_BUILD_TREE,
                                          .sourceAssets = GRIDLOCK_SOURCE_ASSETS},
                                         why);
  if (!assets) {
    std::cerr << "render: " << why << '\n';
    return 1;
  }
  std::vector<GameData::LevelFileMap> maps;
  if (!LoadLevelFile(path, onlyIndex, maps)) return 1;
  // Drawn as the game would show it, or not at all: the game leaves such a
  // map out.
  if (!Playable(path, onlyIndex, GameData::MapFaults(maps[static_cast<std::size_t>(onlyIndex)]))) return 1;
  LevelTools::MapRender render({.artFolder = *assets / "art", .size = size});
  const Data::MapModel map = Data::MapFromPacked(maps[static_cast<std::size_t>(onlyIndex)].map);
  // The steps depend on each other and stop at the first that fails: nothing is drawn unless the
  // renderer is ready, and nothing is saved unless the drawing worked. The three failures share
  // one message.
  if (!render.Ok() || !render.Draw(map) || !render.SavePng(out)) {
    std::cerr << fmt::format("render: cannot write {}\n", out);
    return 1;
  }
  std::cout << fmt::format("map {}: {} blocks drawn to {} ({} x {} pixels)\n", onlyIndex, map.lstBlockList_.size(),
                           out, render.Size(), render.Size());
  return 0;
}

// The history table's entry for the four level files in `folder`: one JSON
// line with each file's content id and, with `slots`, its slots (each map's
// puzzle and minimum), the form a content takes in content_history.json
// once the next one is shipped.
int Content(const std::string& folder, const std::string& build, bool keyless, bool slots) {
  GameData::HistoryEntry entry;
  entry.build = build;
  entry.keyless = keyless;
  for (std::size_t p = 0; p < GameData::kPackCount; ++p) {
    const std::string path = folder + "/" + GameData::kPackNames[p] + "_level.json";
    std::vector<GameData::LevelFileMap> maps;
    if (!LoadLevelFile(path, -1, maps)) return 1;
    // As the game reads the file: a map it leaves out holds no puzzle.
    for (GameData::LevelFileMap& map : maps) map.leftOut = !GameData::MapFaults(map).empty();
    entry.packs[p] = GameData::ContentOf(maps);
  }
  std::cout << GameData::HistoryEntryJson(entry, slots) << '\n';
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"gridlock-levels: check, solve and make Gridlock level files"};
  Engine::CommandLine::AddVersion(app, "gridlock-levels");
  app.require_subcommand(1);
  std::string logLevel;
  app.add_option("--log-level", logLevel, "stderr log level: info, warning, error or off")
      ->check(CLI::IsMember({"info", "warning", "error", "off"}));

  auto* verify = app.add_subcommand("verify", "check every map of the files");
  std::vector<std::string> verifyFiles;
  verify->add_option("FILE", verifyFiles, "level files")->required();
  bool verifyJson = false;
  verify->add_flag("--json", verifyJson, "the result as one JSON object");
  bool verifyEach = false;
  verify->add_flag("--each", verifyEach, "print each map's minimum and walk time (the expected random slides to a clear way)");

  auto* solve = app.add_subcommand("solve", "solve each map, or one");
  std::string solveFile;
  int index = -1;
  bool json = false;
  solve->add_option("FILE", solveFile, "level file")->required();
  solve->add_option("--index", index, "only this map (0-based)")->check(Engine::CommandLine::AtLeast(0));
  solve->add_flag("--json", json, "one JSON object per map and line");

  auto* generate = app.add_subcommand("generate", "write the four level files");
  LevelTools::GeneratorOptions options;
  std::string out;
  generate->add_option("--seed", options.seed, "random seed")->required();
  generate->add_option("--out", out, "output folder")->required();
  generate->add_option("--layouts", options.layouts, "random layouts to search")
      ->check(Engine::CommandLine::AtLeast(1));
  generate->add_option("--climbs", options.climbs, "hill-climbing chains")
      ->check(Engine::CommandLine::AtLeast(0));
  generate->add_option("--climb-steps", options.climbSteps, "mutations per chain")
      ->check(Engine::CommandLine::AtLeast(0));
  generate->add_option("--patience", options.patience, "climb steps without progress before a restart")
      ->check(Engine::CommandLine::AtLeast(1));
  generate->add_option("--deepen-steps", options.deepenSteps,
                       "steps of each walk around one of the hardest maps")
      ->check(Engine::CommandLine::AtLeast(0));
  std::string searched;
  generate->add_option("--searched", searched,
                       "folder with the four files of an earlier run's first stage (made with "
                       "the same seed and budget): only the last two stages run");
  std::string deepened;
  generate->add_option("--deepened", deepened,
                       "folder with the four files of an earlier run's first two stages (made "
                       "with the same seed and budget): only the last stage runs")
      ->excludes("--searched");
  generate->add_option("--shape-layouts", options.shapeLayouts,
                       "random layouts the last stage adds to the maps before it")
      ->check(CLI::NonNegativeNumber);
  generate->add_option("--shape-climbs", options.shapeClimbs,
                       "climbing chains the last stage adds to the maps before it")
      ->check(CLI::NonNegativeNumber);
  generate->add_option("--shape-walk-steps", options.shapeWalkSteps,
                       "steps of each walk the last stage adds around one of the hardest maps")
      ->check(CLI::NonNegativeNumber);
  generate->add_option("--threads", options.threads,
                       fmt::format("worker threads (0: GRIDLOCK_JOBS, else one per core it may run on; at most the jobs and {})",
                                   LevelTools::kMaxThreads))
      ->check(Engine::CommandLine::AtLeast(0));

  auto* daily = app.add_subcommand("daily", "write the daily pool: one map a day, the weekday's band of minimums");
  LevelTools::GeneratorOptions dailyOptions{.layouts = 12000, .climbs = 1050, .climbSteps = 400};
  std::string dailyPacks, dailyOut;
  int dailyDays = kDailyDays;
  daily->add_option("--seed", dailyOptions.seed, "random seed")->required();
  daily->add_option("--packs", dailyPacks, "folder with the four level files, whose maps the pool leaves out")
      ->required();
  daily->add_option("--out", dailyOut, "the pool's level file")->required();
  daily->add_option("--days", dailyDays, "days from the calendar's first")
      ->check(Engine::CommandLine::AtLeast(1))
      ->capture_default_str();
  daily->add_option("--layouts", dailyOptions.layouts, "random layouts to search")
      ->check(Engine::CommandLine::AtLeast(0))
      ->capture_default_str();
  daily->add_option("--climbs", dailyOptions.climbs, "hill-climbing chains, for the hardest bands")
      ->check(Engine::CommandLine::AtLeast(0))
      ->capture_default_str();
  daily->add_option("--climb-steps", dailyOptions.climbSteps, "mutations per chain")
      ->check(Engine::CommandLine::AtLeast(0))
      ->capture_default_str();
  daily->add_option("--threads", dailyOptions.threads,
                    fmt::format("worker threads (0: GRIDLOCK_JOBS, else one per core it may run on; at most the jobs and {})", LevelTools::kMaxThreads))
      ->check(Engine::CommandLine::AtLeast(0));

  auto* curve = app.add_subcommand("curve", "choose and order the four level files again along the felt difficulty");
  LevelTools::GeneratorOptions curveOptions;
  std::string curvePacks, curveKeep, curveOut;
  std::vector<std::string> curveMore;
  curve->add_option("--packs", curvePacks, "folder with the four level files")->required();
  curve->add_option("--more", curveMore, "folders with four level files of more candidates (e.g. from generate)");
  curve->add_option("--keep", curveKeep,
                    "the daily pool: the files leave out its puzzles and near-twins, and it is chosen again into the "
                    "output folder from its later days' maps and the candidates no file took");
  int curveFixedDays = 42;
  curve->add_option("--fixed-days", curveFixedDays, "the pool's first days, which keep their maps (played already)")
      ->check(Engine::CommandLine::AtLeast(0))
      ->capture_default_str();
  curve->add_option("--out", curveOut, "output folder")->required();
  curve->add_option("--seed", curveOptions.seed, "random seed of the random file's order");
  curve->add_option("--threads", curveOptions.threads, "worker threads (0: GRIDLOCK_JOBS, else one per core)")
      ->check(Engine::CommandLine::AtLeast(0));

  auto* render = app.add_subcommand("render", "draw one map with the game's art as PNG");
  std::string renderFile, renderOut, renderAssets;
  int renderIndex = 0, renderSize = 720;
  render->add_option("FILE", renderFile, "level file")->required();
  render->add_option("--index", renderIndex, "the map (0-based)")->check(Engine::CommandLine::AtLeast(0));
  render->add_option("--out", renderOut, "PNG file to write")->required();
  render->add_option("--size", renderSize, "the image's side in pixels")->check(Engine::CommandLine::Range(16, 8192));
  render->add_option("--assets", renderAssets, "the assets folder (its art/ is drawn; default: the installed assets)");

  auto* exportCodes = app.add_subcommand("export", "print each map's puzzle code and minimum, one map a line");
  std::string exportFile;
  exportCodes->add_option("FILE", exportFile, "level file")->required();

  auto* importCodes = app.add_subcommand(
      "import", "print a level file of puzzle codes, one a line, each map's minimum from the solver");
  std::string importFile;
  importCodes->add_option("CODES", importFile,
                          "text file: one code a line, optionally followed by its minimum (checked); blank lines "
                          "and lines starting with # are skipped")
      ->required();

  auto* content = app.add_subcommand(
      "content", "print the content history's entry for the four level files of a folder: each file's content id");
  std::string contentFolder, contentBuild;
  bool contentKeyless = false, contentSlots = false;
  content->add_option("FOLDER", contentFolder, "the folder of easy_level.json, normal_level.json, hard_level.json and random_level.json")
      ->required();
  content->add_option("--build", contentBuild, "the build that ships them (a commit)");
  content->add_flag("--keyless", contentKeyless, "the build stores records without the content key");
  content->add_flag("--slots", contentSlots, "add each map's puzzle and minimum, as an earlier content needs");

  if (auto status = Engine::CommandLine::Parse(app, argc, argv, "gridlock-levels")) return *status;
  if (const std::string fault = LevelTools::JobsSettingFault(); !fault.empty()) {
    std::cerr << "gridlock-levels: " << fault << '\n';
    return Engine::CommandLine::kUsageError;
  }
  if (auto level = Engine::Log::ParseLevel(logLevel)) {
    Engine::Log::SetStderrLevel(*level);
  } else {
    // The solver's progress lines are of no use on a terminal.
    Engine::Log::ApplyEnvironmentLevel();
  }
  // A limit on the process's memory (ulimit -v, a container) ends any
  // command in one line, not an abort.
  try {
    if (verify->parsed()) return Verify(verifyFiles, verifyJson, verifyEach);
    if (solve->parsed()) return Solve(solveFile, index, json);
    if (daily->parsed()) return Daily(dailyOptions, dailyPacks, dailyOut, dailyDays);
    if (exportCodes->parsed()) return Export(exportFile);
    if (importCodes->parsed()) return Import(importFile);
    if (curve->parsed()) return Curve(curveOptions, curvePacks, curveMore, curveKeep, curveOut, curveFixedDays);
    if (render->parsed()) return Render(renderFile, renderIndex, renderOut, renderSize, renderAssets);
    if (content->parsed()) return Content(contentFolder, contentBuild, contentKeyless, contentSlots);
    return Generate(options, out, searched, deepened);
  } catch (const std::bad_alloc&) {
    std::cout.flush();
    std::cerr << "gridlock-levels: out of memory\n";
    return 1;
  }
}
