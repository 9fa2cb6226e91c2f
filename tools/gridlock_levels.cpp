// gridlock-levels: verify, solve, generate and render level files.
#include <CLI/CLI.hpp>
#include <fmt/format.h>

#include <chrono>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

#include "data/level_file.h"
#include "engine/log/log.h"
#include "model/branch_and_bound.h"
#include "tools/level_generator.h"
#include "tools/level_verifier.h"
#include "tools/map_render.h"

namespace {

std::string BaseName(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

int Verify(const std::vector<std::string>& paths) {
  std::vector<LevelTools::LevelFileInput> inputs;
  int unreadable = 0;
  for (const std::string& path : paths) {
    LevelTools::LevelFileInput input{BaseName(path), {}};
    std::string fault;
    if (!GameData::ReadLevelFile(path, input.text, fault)) {
      std::cout << fmt::format("{}: {}\n", path, fault);
      ++unreadable;
      continue;
    }
    inputs.push_back(std::move(input));
  }
  LevelTools::VerifyReport report = LevelTools::VerifyLevelFiles(inputs);
  for (const std::string& line : report.lines) std::cout << line << '\n';
  return report.faults + unreadable > 0 ? 1 : 0;
}

// Reads and parses a level file for one command; a file that cannot be
// read or parsed, or an index past its last map, is one line on stderr.
bool LoadLevelFile(const std::string& path, int onlyIndex, std::vector<GameData::LevelFileMap>& maps) {
  std::string text;
  std::string fault;
  if (!GameData::ReadLevelFile(path, text, fault)) {
    std::cerr << fmt::format("{}: {}\n", path, fault);
    return false;
  }
  if (!GameData::ParseLevelFile(BaseName(path), text, maps, &fault)) {
    std::cerr << fmt::format("{}: {}\n", BaseName(path), fault);
    return false;
  }
  if (onlyIndex >= static_cast<int>(maps.size())) {
    std::cerr << fmt::format("{}: no map {} (the file has {})\n", BaseName(path), onlyIndex, maps.size());
    return false;
  }
  return true;
}

int Solve(const std::string& path, int onlyIndex, bool json) {
  std::vector<GameData::LevelFileMap> maps;
  if (!LoadLevelFile(path, onlyIndex, maps)) return 1;
  Data::LevelData level(0);
  GameData::SetLevelData(maps, level);
  int unplayable = 0;
  for (const Data::MapModel& map : level.lstMapList_) {
    if (onlyIndex >= 0 && map.mapIndex_ != onlyIndex) continue;
    // The loader drops blocks it cannot place without a word, so a map is
    // judged by its blocks as the file holds them, as verify does.
    std::vector<std::string> faults =
        LevelTools::BoardFaults(maps[static_cast<std::size_t>(map.mapIndex_)].map);
    if (!faults.empty()) {
      std::string_view first = faults.front();
      first.remove_prefix(first.starts_with(": ") ? 2 : 1);
      std::cerr << fmt::format("{} map {}: cannot be played ({})\n", BaseName(path), map.mapIndex_,
                               first);
      ++unplayable;
      continue;
    }
    Data::BranchAndBound solver;
    auto start = std::chrono::steady_clock::now();
    bool found = solver.FindPath(map);
    auto micros = std::chrono::duration_cast<std::chrono::microseconds>(
                      std::chrono::steady_clock::now() - start)
                      .count();
    std::vector<std::string> moves;
    if (found) {
      for (const Data::Path& move : solver.result_->bestPathList_) {
        moves.push_back(json ? fmt::format("[{}, {}]", move.blockId_, move.moveVal_)
                             : fmt::format("{}:{:+d}", move.blockId_, move.moveVal_));
      }
    }
    int count = found ? solver.result_->currentValue : 0;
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

// The four files of an earlier first stage, for running the last one again.
bool ReadLevels(const std::string& folder, LevelTools::GeneratedLevels& levels) {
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
    if (!GameData::ParseLevelFile(name, text, parsed, &fault)) {
      std::cerr << fmt::format("generate: {}: {}\n", path, fault);
      return false;
    }
    for (auto& map : parsed) maps->push_back({map.level, std::move(map.map)});
  }
  return true;
}

int Generate(const LevelTools::GeneratorOptions& options, const std::string& out,
             const std::string& searched, const std::string& deepened) {
  auto start = std::chrono::steady_clock::now();
  LevelTools::GeneratedLevels levels;
  if (!deepened.empty()) {
    if (!ReadLevels(deepened, levels)) return 1;
    levels = LevelTools::ShapeLevels(levels, options);
  } else if (!searched.empty()) {
    if (!ReadLevels(searched, levels)) return 1;
    levels = LevelTools::ShapeLevels(LevelTools::DeepenLevels(std::move(levels), options), options);
  } else {
    levels = LevelTools::GenerateLevels(options);
  }
  std::string error;
  if (!LevelTools::WriteLevelFiles(levels, out, error)) {
    std::cerr << "generate: " << error << '\n';
    return 1;
  }
  auto seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  auto describe = [](const char* name, const std::vector<LevelTools::GeneratedMap>& maps) {
    int lo = maps.empty() ? 0 : maps.front().level, hi = lo;
    for (const auto& map : maps) {
      lo = std::min(lo, map.level);
      hi = std::max(hi, map.level);
    }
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

int Render(const std::string& path, int onlyIndex, const std::string& out, int size, const std::string& assets) {
  std::vector<GameData::LevelFileMap> maps;
  if (!LoadLevelFile(path, onlyIndex, maps)) return 1;
  LevelTools::MapRender render({.artFolder = std::filesystem::path(assets) / "art", .size = size});
  const Data::MapModel map = Data::MapFromPacked(maps[static_cast<std::size_t>(onlyIndex)].map);
  if (!render.Ok() || !render.Draw(map) || !render.SavePng(out)) {
    std::cerr << fmt::format("render: cannot write {}\n", out);
    return 1;
  }
  std::cout << fmt::format("map {}: {} blocks drawn to {} ({} x {} pixels)\n", onlyIndex, map.lstBlockList_.size(),
                           out, render.Size(), render.Size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"gridlock-levels: check, solve and make Gridlock level files"};
  app.require_subcommand(1);
  std::string logLevel;
  app.add_option("--log-level", logLevel, "stderr log level: info, warning, error or off")
      ->check(CLI::IsMember({"info", "warning", "error", "off"}));

  auto* verify = app.add_subcommand("verify", "check every map of the files");
  std::vector<std::string> verifyFiles;
  verify->add_option("FILE", verifyFiles, "level files")->required();

  auto* solve = app.add_subcommand("solve", "solve each map, or one");
  std::string solveFile;
  int index = -1;
  bool json = false;
  solve->add_option("FILE", solveFile, "level file")->required();
  solve->add_option("--index", index, "only this map (0-based)")->check(CLI::NonNegativeNumber);
  solve->add_flag("--json", json, "one JSON object per map and line");

  auto* generate = app.add_subcommand("generate", "write the four level files");
  LevelTools::GeneratorOptions options;
  std::string out;
  generate->add_option("--seed", options.seed, "random seed")->required();
  generate->add_option("--out", out, "output folder")->required();
  generate->add_option("--layouts", options.layouts, "random layouts to search")
      ->check(CLI::PositiveNumber);
  generate->add_option("--climbs", options.climbs, "hill-climbing chains")
      ->check(CLI::NonNegativeNumber);
  generate->add_option("--climb-steps", options.climbSteps, "mutations per chain")
      ->check(CLI::NonNegativeNumber);
  generate->add_option("--patience", options.patience, "climb steps without progress before a restart")
      ->check(CLI::PositiveNumber);
  generate->add_option("--deepen-steps", options.deepenSteps,
                       "steps of each walk around one of the hardest maps")
      ->check(CLI::NonNegativeNumber);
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
                       fmt::format("worker threads (0: one per core; at most the jobs and {})",
                                   LevelTools::kMaxThreads))
      ->check(CLI::NonNegativeNumber);

  auto* render = app.add_subcommand("render", "draw one map with the game's art as PNG");
  std::string renderFile, renderOut, renderAssets = GRIDLOCK_DEFAULT_ASSETS;
  int renderIndex = 0, renderSize = 720;
  render->add_option("FILE", renderFile, "level file")->required();
  render->add_option("--index", renderIndex, "the map (0-based)")->check(CLI::NonNegativeNumber);
  render->add_option("--out", renderOut, "PNG file to write")->required();
  render->add_option("--size", renderSize, "the image's side in pixels")->check(CLI::Range(16, 8192));
  render->add_option("--assets", renderAssets, "the assets folder (its art/ is drawn)");

  CLI11_PARSE(app, argc, argv);
  if (auto level = Engine::Log::ParseLevel(logLevel)) {
    Engine::Log::SetStderrLevel(*level);
  } else {
    // The solver's progress lines are of no use on a terminal.
    Engine::Log::ApplyEnvironmentLevel();
  }
  if (verify->parsed()) return Verify(verifyFiles);
  if (solve->parsed()) return Solve(solveFile, index, json);
  if (render->parsed()) return Render(renderFile, renderIndex, renderOut, renderSize, renderAssets);
  return Generate(options, out, searched, deepened);
}
