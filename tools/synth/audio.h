// Sample buffers of the synthesiser and the level measures that the tool reports and the tests check.
#pragma once

#include <cstddef>
#include <vector>

namespace Synth {

// Interleaved float samples in [-1, 1].
struct Audio {
  int sampleRate = 44100;
  int channels = 1;
  std::vector<float> samples;

  std::size_t Frames() const { return channels > 0 ? samples.size() / channels : 0; }
  double Seconds() const { return sampleRate > 0 ? double(Frames()) / sampleRate : 0.0; }
  float At(std::size_t frame, int channel) const { return samples[frame * channels + channel]; }
};

// Largest absolute sample over all channels.
double Peak(const Audio& audio);

// Root mean square over all channels of the frames [first, first + count), clipped to the buffer.
double Rms(const Audio& audio, std::size_t first, std::size_t count);
double Rms(const Audio& audio);

// Amplitude ratio in decibels (20 log10), with a floor so that silence stays finite.
double Decibels(double amplitude);

// How a loop joins its end to its start, per channel, taken as the worst channel.
struct SeamReport {
  double seamStep = 0;        // |first sample - last sample|
  double neighbourStep = 0;   // largest sample-to-sample step within the window on either side
  double levelChangeDb = 0;   // |RMS of the last window - RMS of the first window| in dB
};
SeamReport MeasureSeam(const Audio& audio, std::size_t window);

}  // namespace Synth
