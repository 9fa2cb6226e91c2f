// gridlock-levels: verify, solve, generate and render level files, and turn
// them into puzzle codes and back.
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <nlohmann/json.hpp>
#include <unistd.h>

#include <charconv>
#include <chrono>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "data/level_file.h"
#include "engine/cli/command_line.h"
#include "engine/log/log.h"
#include "engine/paths/assets_dir.h"
#include "model/branch_and_bound.h"
#include "model/puzzle_code.h"
#include "tools/level_generator.h"
#include "tools/level_verifier.h"
#include "tools/map_render.h"
#include "tools/progress.h"

namespace {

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
// "maps", "parsed", "faults": [...]}]}; a file that cannot be read is one
// line on stderr and, in the object, a file with its "error".
int Verify(const std::vector<std::string>& paths, bool json) {
  std::vector<LevelTools::LevelFileInput> inputs;
  nlohmann::json unreadable = nlohmann::json::array();
  for (const std::string& path : paths) {
    LevelTools::LevelFileInput input{BaseName(path), {}};
    std::string fault;
    // The message and the JSON entry carry the full path, since two folders may hold files of the
    // same name. Verified files go by their base name instead.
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
  // An unreadable file does not reach the verifier, so report.faults knows nothing of it. With one
  // good file and one missing file, faults is 0 but ok is false and the status is 1.
  const bool ok = report.faults == 0 && unreadable.empty();
  if (json) {
    nlohmann::json files = nlohmann::json::array();
    for (const LevelTools::VerifiedFile& file : report.files) {
      files.push_back({{"file", file.name}, {"maps", file.maps}, {"parsed", file.parsed}, {"faults", file.faults}});
    }
    // Moving an entry out leaves a null in its place, so unreadable keeps its length and
    // unreadable.size() below is still the right count. These entries come after the verified
    // ones, so the order of the command line is not kept.
    for (auto& entry : unreadable) files.push_back(std::move(entry));
    const nlohmann::json result = {
        {"ok", ok}, {"faults", report.faults}, {"unreadable", unreadable.size()}, {"files", std::move(files)}};
    std::cout << result.dump() << '\n';
  } else {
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

// A level file of the codes in `path`, one a line, each map's minimum from
// the solver. Blank lines and lines starting with # are skipped; a minimum
// after the code (as export writes it) must be the solver's. Each line that
// is refused is one line on stderr naming it, and the others still make the
// file; the status is 1 when any line was refused. A file without a code
// that can be taken writes nothing.
int Import(const std::string& path) {
  std::string text, fault;
  if (!GameData::ReadLevelFile(path, text, fault)) {
    std::cerr << fmt::format("{}: {}\n", path, fault);
    return 1;
  }
  const std::string name = BaseName(path);
  // Maps are gathered here and written once at the end, so stdout stays empty until the last line
  // has been judged.
  std::vector<LevelTools::GeneratedMap> maps;
  int refused = 0;
  int lineNumber = 0;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    // Counted before the line is looked at, so skipped lines count too and the number in a message
    // matches the one in an editor, starting at 1.
    ++lineNumber;
    std::istringstream words(line);
    std::string code, minimum, extra;
    // Words missing from the line leave their strings empty, which is how the tests below tell
    // what was given. The carriage return of a Windows line end counts as white space here and
    // does not stick to a word.
    words >> code >> minimum >> extra;
    // The test is on the first word, so an indented # is skipped as well. A # after a code is not
    // a comment: it is read as the minimum or as an extra word, and the line is refused.
    if (code.empty() || code.starts_with('#')) continue;
    // The lambda reports and counts but cannot leave the loop, so each use must be followed by
    // continue.
    auto refuse = [&](const std::string& why) {
      std::cerr << fmt::format("{} line {}: {}\n", name, lineNumber, why);
      ++refused;
    };
    if (!extra.empty()) {
      refuse("Only a code and its minimum belong on a line.");
      continue;
    }
    const Data::PuzzleCodeResult solved = Data::ParseAndSolvePuzzleCode(code);
    if (!solved.map) {
      refuse(solved.error);
      continue;
    }
    // Zero stands for "no minimum on this line". A written 0 cannot be mistaken for it, since the
    // range check refuses values below 1.
    int given = 0;
    if (!minimum.empty()) {
      // The number must fill the whole word: "12x" parses as 12 but stops at the x and is refused.
      // A number too big for an int comes back as an error, and "-3" parses but fails the lower
      // bound.
      const auto [end, error] = std::from_chars(minimum.data(), minimum.data() + minimum.size(), given);
      if (error != std::errc() || end != minimum.data() + minimum.size() || given < 1 ||
          given > GameData::kMaxMoveCount) {
        refuse(fmt::format("\"{}\" after the code is not a minimum (a whole number from 1 to {}).", minimum,
                           GameData::kMaxMoveCount));
        continue;
      }
    }
    if (given != 0 && given != solved.map->minCompleteCnt_) {
      refuse(fmt::format("The minimum after the code is {}, but the solver finds {}.", given,
                         solved.map->minCompleteCnt_));
      continue;
    }
    // The level comes from the solver even when the line gave a minimum; by now the two are equal
    // or none was given.
    LevelTools::GeneratedMap map{.level = solved.map->minCompleteCnt_, .blocks = {}};
    for (const Data::Block& block : *solved.map) map.blocks.push_back(Data::PackBlock(block));
    maps.push_back(std::move(map));
  }
  if (maps.empty()) {
    // When lines were refused, their reasons are already on stderr; this message is for a file
    // that held nothing but blank lines and comments.
    if (refused == 0) std::cerr << fmt::format("{}: no puzzle codes\n", name);
    return 1;
  }
  std::cout << LevelTools::LevelFileText(maps);
  return refused > 0 ? 1 : 0;
}

// The four files of an earlier first stage, for running the last one again.
bool ReadLevels(const std::string& folder, LevelTools::GeneratedLevels& levels) {
  // Each file name is tied to the list it fills. Maps are appended, so levels must come in empty,
  // and a failure halfway leaves the earlier lists filled: the caller must drop levels on false.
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
      std::cerr << fmt::format("generate: {}\n", fault);
      return false;
    }
    if (!GameData::ParseLevelFile(name, text, parsed, &fault, GameData::UnplayableMaps::Keep)) {
      std::cerr << fmt::format("generate: {}: {}\n", path, fault);
      return false;
    }
    for (auto& map : parsed) maps->push_back({map.level, std::move(map.map)});
  }
  return true;
}

// The output folder, made now and tried with a file of its own: a long
// search must not end in a folder it cannot write.
bool OutputFolderWritable(const std::filesystem::path& folder) {
  std::error_code error;
  // The return value is not used, because it is also false when the folder already exists; the
  // error code tells the two cases apart.
  std::filesystem::create_directories(folder, error);
  // If creating failed, the right side is not evaluated and error keeps the reason. Otherwise
  // is_directory sets error anew, and it stays clear when the path is something other than a
  // folder, hence the second wording below.
  if (error || !std::filesystem::is_directory(folder, error)) {
    std::cerr << fmt::format("generate: cannot create {}: {}\n", folder.string(),
                             error ? error.message() : "not a folder");
    return false;
  }
  // The process id keeps two runs aimed at the same folder from using the same probe file.
  const std::filesystem::path probe = folder / fmt::format(".gridlock-levels-{}.tmp", ::getpid());
  // The stream is a temporary that closes at the end of this statement, before the probe is
  // removed. If the file could not be opened, the stream converts to false.
  const bool written = static_cast<bool>(std::ofstream(probe, std::ios::binary | std::ios::trunc) << "x");
  // The overload with an error code does not throw when there is no probe to remove. What it puts
  // into error is not looked at again.
  std::filesystem::remove(probe, error);
  if (!written) {
    std::cerr << fmt::format("generate: cannot write into {}\n", folder.string());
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

}  // namespace

// Options are bound to the local variables by reference, and parsing fills them in. Until Parse
// has run they hold their defaults, so nothing may be decided from them before that.
int main(int argc, char** argv) {
  CLI::App app{"gridlock-levels: check, solve and make Gridlock level files"};
  Engine::CommandLine::AddVersion(app, "gridlock-levels");
  // Exactly one subcommand is required, which is what lets the last line of main take generate for
  // granted.
  app.require_subcommand(1);
  std::string logLevel;
  app.add_option("--log-level", logLevel, "stderr log level: info, warning, error or off")
      ->check(CLI::IsMember({"info", "warning", "error", "off"}));

  auto* verify = app.add_subcommand("verify", "check every map of the files");
  std::vector<std::string> verifyFiles;
  verify->add_option("FILE", verifyFiles, "level files")->required();
  bool verifyJson = false;
  verify->add_flag("--json", verifyJson, "the result as one JSON object");

  auto* solve = app.add_subcommand("solve", "solve each map, or one");
  std::string solveFile;
  // The default of -1 means the whole file. The check on --index refuses negative numbers, so -1
  // can arise just by leaving the option out.
  int index = -1;
  bool json = false;
  solve->add_option("FILE", solveFile, "level file")->required();
  solve->add_option("--index", index, "only this map (0-based)")->check(Engine::CommandLine::AtLeast(0));
  solve->add_flag("--json", json, "one JSON object per map and line");

  auto* generate = app.add_subcommand("generate", "write the four level files");
  // Options that are not given keep the defaults of GeneratorOptions; of the fields bound below,
  // seed alone is required.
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
  // The two folders exclude each other because Generate would use this one and ignore the other
  // without a word.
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
  // The limit in the help text is taken from kMaxThreads, so it follows the constant when that
  // changes.
  generate->add_option("--threads", options.threads,
                       fmt::format("worker threads (0: one per core; at most the jobs and {})",
                                   LevelTools::kMaxThreads))
      ->check(Engine::CommandLine::AtLeast(0));

  auto* render = app.add_subcommand("render", "draw one map with the game's art as PNG");
  std::string renderFile, renderOut, renderAssets;
  // The default is the first map, not -1 as in solve, because a render draws a single map.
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

  // A value here is the status to leave with at once; without one, parsing is complete and the
  // variables are ready.
  if (auto status = Engine::CommandLine::Parse(app, argc, argv, "gridlock-levels")) return *status;
  // A level from the command line takes precedence; the environment is asked just when none could
  // be read from the option.
  if (auto level = Engine::Log::ParseLevel(logLevel)) {
    Engine::Log::SetStderrLevel(*level);
  } else {
    // The solver's progress lines are of no use on a terminal.
    Engine::Log::ApplyEnvironmentLevel();
  }
  if (verify->parsed()) return Verify(verifyFiles, verifyJson);
  if (solve->parsed()) return Solve(solveFile, index, json);
  if (exportCodes->parsed()) return Export(exportFile);
  if (importCodes->parsed()) return Import(importFile);
  if (render->parsed()) return Render(renderFile, renderIndex, renderOut, renderSize, renderAssets);
  // The other five subcommands have returned by now, so this one must be generate.
  return Generate(options, out, searched, deepened);
}
