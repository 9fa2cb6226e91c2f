// Start to title: the game started as a player starts it, up to its title
// drawn and written as a PNG and the process gone, with the sound files and
// without them, runs of the two interleaved so that the machine's load falls
// on both alike; also each run's peak memory.
//
//   bench_startup [--rounds N] [--window] [--game NAME=BINARY[:ASSETS]]...
//
// Without --game it times this build's gridlock on the source tree's assets.
// Each --game adds one (e.g. an older build on its own commit's assets), and
// every game's runs are interleaved with every other's: the figures of one
// table are measured side by side. "Without" is a copy of the assets with no
// audio folder. --window starts the game in a window instead of --headless
// (it needs a display, e.g. under xvfb-run) on SDL's dummy sound device,
// which takes the same path as a machine with a sound card. Arguments the
// other benchmarks take (--benchmark_*) are ignored, so that scripts/bench
// can pass them to every benchmark.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Run {
  double ms = 0;
  double peakMiB = 0;
};

struct Variant {
  std::string assets;
  std::string dataDir;
  std::vector<Run> runs;
};

struct Game {
  std::string name;
  std::string binary;
  Variant with, without;
};

// One start of `binary`; status -1 when it could not be started.
int Start(const Game& game, const Variant& variant, bool window, const fs::path& shot, Run& out) {
  std::vector<std::string> args = {game.binary, "--assets", variant.assets, "--data-dir", variant.dataDir,
                                   "--log-level", "off", "--frames", "1", "--size", "540x960",
                                   "--screenshot", shot.string()};
  if (!window) args.insert(args.begin() + 1, "--headless");
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);

  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) {
    if (std::strncmp(*e, "SDL_AUDIODRIVER=", 16) != 0) env.emplace_back(*e);
  }
  if (window) env.emplace_back("SDL_AUDIODRIVER=dummy");
  std::vector<char*> envp;
  for (std::string& e : env) envp.push_back(e.data());
  envp.push_back(nullptr);

  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  const Clock::time_point start = Clock::now();
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, game.binary.c_str(), &files, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&files);
  if (spawned != 0) return -1;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return -1;
  out.ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  out.peakMiB = static_cast<double>(usage.ru_maxrss) / 1024.0;  // KiB on Linux
  return WIFEXITED(status) ? WEXITSTATUS(status) : 128;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
}

std::vector<double> Field(const Variant& v, double Run::*field) {
  std::vector<double> out;
  for (const Run& r : v.runs) out.push_back(r.*field);
  return out;
}

// The assets without their audio folder, beside the others in `scratch`.
std::string WithoutSounds(const std::string& assets, const fs::path& scratch, int n) {
  const fs::path copy = scratch / ("assets-without-sounds-" + std::to_string(n));
  fs::create_directories(copy);
  for (const fs::directory_entry& e : fs::directory_iterator(assets)) {
    if (e.path().filename() == "audio") continue;
    fs::copy(e.path(), copy / e.path().filename(), fs::copy_options::recursive);
  }
  return copy.string();
}

}  // namespace

int main(int argc, char** argv) {
  int rounds = 15;
  bool window = false;
  std::vector<Game> games;
  for (int i = 1; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--rounds" && i + 1 < argc) {
      rounds = std::max(1, std::atoi(argv[++i]));
    } else if (a == "--window") {
      window = true;
    } else if (a == "--game" && i + 1 < argc) {
      const std::string entry = argv[++i];
      const auto eq = entry.find('=');
      if (eq == std::string::npos) {
        std::fprintf(stderr, "bench_startup: --game wants NAME=BINARY[:ASSETS]\n");
        return 2;
      }
      const std::string rest = entry.substr(eq + 1);
      const auto colon = rest.find(':');
      Game g{.name = entry.substr(0, eq), .binary = rest.substr(0, colon), .with = {}, .without = {}};
      g.with.assets = colon == std::string::npos ? std::string(GRIDLOCK_SOURCE_DIR) + "/assets" : rest.substr(colon + 1);
      games.push_back(std::move(g));
    } else if (a.rfind("--benchmark_", 0) != 0) {
      std::fprintf(stderr, "bench_startup: unknown argument %s\n", a.c_str());
      return 2;
    }
  }
  if (games.empty()) {
    games.push_back({.name = "this build", .binary = GRIDLOCK_GAME, .with = {}, .without = {}});
    games.back().with.assets = std::string(GRIDLOCK_SOURCE_DIR) + "/assets";
  }
  if (window && !std::getenv("DISPLAY") && !std::getenv("WAYLAND_DISPLAY")) {
    std::fprintf(stderr, "bench_startup: --window needs a display (run it under xvfb-run)\n");
    return 2;
  }

  char pattern[] = "/tmp/gridlock-bench-startup-XXXXXX";
  if (!mkdtemp(pattern)) return 1;
  const fs::path scratch = pattern;
  for (std::size_t g = 0; g < games.size(); ++g) {
    Game& game = games[g];
    game.without.assets = WithoutSounds(game.with.assets, scratch, static_cast<int>(g));
    game.with.dataDir = (scratch / ("data-with-" + std::to_string(g))).string();
    game.without.dataDir = (scratch / ("data-without-" + std::to_string(g))).string();
  }
  const fs::path shot = scratch / "title.png";

  // One start of each first, not counted: the store made, the files in the
  // page cache.
  int failed = 0;
  for (int round = -1; round < rounds; ++round) {
    // Who goes first turns each round, so that no one always follows another.
    for (std::size_t k = 0; k < 2 * games.size(); ++k) {
      const std::size_t at = (k + static_cast<std::size_t>(std::max(round, 0))) % (2 * games.size());
      Game& game = games[at / 2];
      Variant& variant = at % 2 == 0 ? game.with : game.without;
      Run run;
      const int status = Start(game, variant, window, shot, run);
      if (status != 0) {
        std::fprintf(stderr, "bench_startup: %s (%s sounds) ended with status %d\n", game.name.c_str(),
                     &variant == &game.with ? "with" : "without", status);
        ++failed;
        continue;
      }
      if (round >= 0) variant.runs.push_back(run);
    }
  }
  fs::remove_all(scratch);

  std::printf("start to title (%s, 540x960, a PNG written, the process gone), %d rounds interleaved\n",
              window ? "window, dummy sound device" : "headless", rounds);
  std::printf("%-14s %12s %12s %8s %14s %14s\n", "game", "with ms", "without ms", "ratio", "peak MiB with",
              "peak without");
  for (const Game& game : games) {
    const double with = Median(Field(game.with, &Run::ms)), without = Median(Field(game.without, &Run::ms));
    std::printf("%-14s %12.1f %12.1f %7.2fx %14.1f %14.1f\n", game.name.c_str(), with, without,
                without > 0 ? with / without : 0.0, Median(Field(game.with, &Run::peakMiB)),
                Median(Field(game.without, &Run::peakMiB)));
  }
  std::printf("(medians; with sounds may cost at most 1.2x without)\n");
  return failed ? 1 : 0;
}
