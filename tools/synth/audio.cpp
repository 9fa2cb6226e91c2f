// Level measures over sample buffers: peak, RMS, decibels and the loop seam.
#include "tools/synth/audio.h"

#include <algorithm>
#include <cmath>

namespace Synth {

// Measures how loud a sample buffer is and how smoothly it loops. Peak and Rms go over the
// interleaved samples of all channels together, while MeasureSeam compares the two ends channel by
// channel and keeps the worst value of each measure. Results are linear amplitudes, which Decibels
// converts.
double Peak(const Audio& audio) {
  double peak = 0;
  for (float s : audio.samples) peak = std::max(peak, double(std::fabs(s)));
  return peak;
}

double Rms(const Audio& audio, std::size_t first, std::size_t count) {
  const std::size_t frames = audio.Frames();
  if (first >= frames) return 0;
  // Clips the range to the buffer; frames become sample indices by multiplying by the channel
  // count.
  const std::size_t last = std::min(frames, first + count);
  double sum = 0;
  for (std::size_t i = first * audio.channels; i < last * audio.channels; ++i) {
    sum += double(audio.samples[i]) * audio.samples[i];
  }
  const double n = double((last - first) * audio.channels);
  return n > 0 ? std::sqrt(sum / n) : 0;
}

double Rms(const Audio& audio) { return Rms(audio, 0, audio.Frames()); }

// The floor of 1e-9 makes silence -180 dB; an amplitude of 0.5 gives about -6.
double Decibels(double amplitude) { return 20.0 * std::log10(std::max(amplitude, 1e-9)); }

SeamReport MeasureSeam(const Audio& audio, std::size_t window) {
  SeamReport report;
  const std::size_t frames = audio.Frames();
  // The two windows must not overlap; a buffer too short for that, or a zero window, gives a
  // report of zeros.
  if (frames < 2 * window + 2 || window == 0) return report;
  for (int c = 0; c < audio.channels; ++c) {
    report.seamStep = std::max(
        report.seamStep, double(std::fabs(audio.At(0, c) - audio.At(frames - 1, c))));
    double neighbour = 0;
    for (std::size_t i = 1; i < window; ++i) {
      neighbour = std::max(neighbour, double(std::fabs(audio.At(i, c) - audio.At(i - 1, c))));
      // Mirrors the step at the start: i = 1 compares the last two frames, and larger values move
      // inwards.
      const std::size_t j = frames - i;
      neighbour = std::max(neighbour, double(std::fabs(audio.At(j, c) - audio.At(j - 1, c))));
    }
    report.neighbourStep = std::max(report.neighbourStep, neighbour);
    double head = 0, tail = 0;
    for (std::size_t i = 0; i < window; ++i) {
      head += double(audio.At(i, c)) * audio.At(i, c);
      tail += double(audio.At(frames - 1 - i, c)) * audio.At(frames - 1 - i, c);
    }
    const double change = std::fabs(Decibels(std::sqrt(tail / double(window))) -
                                    Decibels(std::sqrt(head / double(window))));
    report.levelChangeDb = std::max(report.levelChangeDb, change);
  }
  return report;
}

}  // namespace Synth
