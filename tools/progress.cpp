// The progress line of the level tools.
#include "tools/progress.h"

#include <fmt/format.h>
#include <unistd.h>

#include <cmath>

namespace LevelTools {

// Shows the progress of long work as one terminal line that is rewritten in place. The hook passes
// each call to Update, which limits how often it writes and has Text build the line. The mutex
// guards the stage, times and flags, since hooks may run on several threads.
ProgressLine::ProgressLine(std::string program, bool enabled) : program_(std::move(program)), enabled_(enabled) {}

ProgressLine::~ProgressLine() { Done(); }

void ProgressLine::Done() {
  std::lock_guard lock(mutex_);
  if (shown_) std::fputs("\r\x1b[K", stderr);
  // Both flags change under the lock, so an Update that was waiting for it finds the line disabled
  // and cannot draw it again.
  shown_ = false;
  enabled_ = false;
}

bool ProgressLine::StderrIsTerminal() { return isatty(STDERR_FILENO) == 1; }

ProgressHook ProgressLine::Hook() {
  if (!enabled_) return {};
  // The hook holds a bare pointer to this object, which must outlive every call of it.
  return [this](std::string_view stage, int done, int total) { Update(stage, done, total); };
}

namespace {

std::string Duration(double seconds) {
  // Rounds before choosing the unit: 59.6 becomes "1 min 00 s", and 3725 becomes "1 h 02 min".
  const long s = std::lround(std::max(0.0, seconds));
  if (s < 60) return fmt::format("{} s", s);
  if (s < 3600) return fmt::format("{} min {:02} s", s / 60, s % 60);
  return fmt::format("{} h {:02} min", s / 3600, (s / 60) % 60);
}

}  // namespace

std::string ProgressLine::Text(std::string_view program, std::string_view stage, int done, int total,
                               double seconds) {
  std::string line = fmt::format("{}: {} {}/{}", program, stage, done, total);
  // Avoids dividing by zero here and in the time left. With 120 of 480 done in 3 s the rate is 40,
  // and 360 / 40 leaves 9 s.
  if (done <= 0 || seconds <= 0) return line;
  const double rate = done / seconds;
  line += rate >= 10 ? fmt::format(", {:.0f} a second", rate) : fmt::format(", {:.1f} a second", rate);
  if (done < total) line += ", " + Duration((total - done) / rate) + " left";
  return line;
}

void ProgressLine::Update(std::string_view stage, int done, int total) {
  const auto now = std::chrono::steady_clock::now();
  std::lock_guard lock(mutex_);
  if (!enabled_) return;
  if (stage != stage_) {
    stage_ = std::string(stage);
    // The clock starts at the stage's first report, so that report shows the count without a rate.
    stageStart_ = now;
    lastShown_ = {};
  }
  // A few times a second is enough to read; the last step always shows.
  if (done < total && now - lastShown_ < std::chrono::milliseconds(250)) return;
  lastShown_ = now;
  const double seconds = std::chrono::duration<double>(now - stageStart_).count();
  std::fputs(("\r\x1b[K" + Text(program_, stage, done, total, seconds)).c_str(), stderr);
  std::fflush(stderr);
  shown_ = true;
}

}  // namespace LevelTools
