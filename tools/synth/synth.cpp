// Renders the music loop, the click and the board's effects from additive, FM and noise voices with a small reverb.
#include "tools/synth/synth.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <vector>

namespace Synth {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr double kRate = kSampleRate;
constexpr double kBeatSeconds = 60.0 / kBgmBeatsPerMinute;

double MidiHz(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

// A fixed-seed generator, so every run writes the same file.
class Noise {
 public:
  explicit Noise(std::uint64_t seed) : state_(seed) {}
  // Uniform in [-1, 1).
  double Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    z ^= z >> 31;
    return double(z >> 11) / double(1ull << 52) - 1.0;
  }

 private:
  std::uint64_t state_;
};

// A stereo buffer of one loop length; writes past the end land at the start.
struct LoopBus {
  explicit LoopBus(std::size_t frames) : left(frames), right(frames) {}
  void Add(std::size_t frame, double l, double r) {
    while (frame >= left.size()) frame -= left.size();
    left[frame] += l;
    right[frame] += r;
  }
  std::size_t Frames() const { return left.size(); }
  std::vector<double> left, right;
};

// Equal-power pan, -1 left .. 1 right.
std::array<double, 2> Pan(double pan) {
  const double angle = (pan + 1.0) * kPi / 4.0;
  return {std::cos(angle), std::sin(angle)};
}

double RaisedCosine(double t, double length) {
  if (t >= length) return 1.0;
  if (t <= 0) return 0.0;
  return 0.5 - 0.5 * std::cos(kPi * t / length);
}

// Attack, hold to the note's end, then an exponential release that is brought to exactly zero.
struct Envelope {
  double attack;
  double release;   // time constant after the note ends
  double Gain(double t, double length) const {
    double g = RaisedCosine(t, attack);
    if (t > length) g *= std::exp(-(t - length) / release);
    const double end = length + 6.0 * release;
    const double fade = 0.5 * release;
    if (t > end - fade) g *= std::max(0.0, (end - t) / fade);
    return g;
  }
  double Tail(double length) const { return length + 6.0 * release; }
};

struct Note {
  double beat;
  int midi;
  double beats;
  double velocity = 1.0;
};

std::size_t BeatFrame(double beat) { return std::size_t(beat * kBeatSeconds * kRate + 0.5); }

// A sine oscillator stepped by rotation: no transcendental call per sample, and its harmonics
// follow from the Chebyshev recurrences.
class Oscillator {
 public:
  Oscillator(double hz, double phase)
      : c_(std::cos(phase)), s_(std::sin(phase)), cw_(std::cos(kTwoPi * hz / kRate)),
        sw_(std::sin(kTwoPi * hz / kRate)) {}
  double Sin() const { return s_; }
  double Cos() const { return c_; }
  // sin of twice and three times the phase
  double Sin2() const { return 2.0 * s_ * c_; }
  double Sin3() const { return s_ * (3.0 - 4.0 * s_ * s_); }
  void Step() {
    const double c = c_ * cw_ - s_ * sw_;
    s_ = s_ * cw_ + c_ * sw_;
    c_ = c;
    if (++steps_ % 4096 == 0) {   // keep the rotation on the unit circle
      const double r = 1.0 / std::sqrt(c_ * c_ + s_ * s_);
      c_ *= r;
      s_ *= r;
    }
  }

 private:
  double c_, s_, cw_, sw_;
  unsigned steps_ = 0;
};

// A soft pad: two slightly detuned oscillators with a few quiet harmonics and a slow swell.
void Pad(LoopBus& bus, const Note& n, double pan, double phase) {
  const Envelope env{0.9, 0.55};
  const double length = n.beats * kBeatSeconds;
  const std::size_t frames = std::size_t(env.Tail(length) * kRate);
  const std::size_t start = BeatFrame(n.beat);
  const auto [gl, gr] = Pan(pan);
  Oscillator a(MidiHz(n.midi - 0.06), phase), b(MidiHz(n.midi + 0.06), 2.0 * phase);
  Oscillator swell(0.21, phase);
  const double amp = 0.048 * n.velocity;
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = double(i) / kRate;
    const double wave = a.Sin() + b.Sin() + 0.3 * (a.Sin2() + b.Sin2()) +
                        0.08 * (a.Sin3() + b.Sin3());
    const double v = amp * env.Gain(t, length) * (1.0 + 0.1 * swell.Sin()) * wave;
    bus.Add(start + i, v * gl, v * gr);
    a.Step();
    b.Step();
    swell.Step();
  }
}

// A round bass: a sine with a little of its second and third harmonic, so small speakers carry it.
void Bass(LoopBus& bus, const Note& n) {
  const Envelope env{0.012, 0.09};
  const double length = n.beats * kBeatSeconds;
  const std::size_t frames = std::size_t(env.Tail(length) * kRate);
  const std::size_t start = BeatFrame(n.beat);
  Oscillator osc(MidiHz(n.midi), 0.0);
  const double amp = 0.2 * n.velocity;
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = double(i) / kRate;
    const double wave = osc.Sin() + 0.3 * osc.Sin2() + 0.1 * osc.Sin3();
    const double body = 0.65 + 0.35 * std::exp(-t / 0.35);
    const double v = amp * env.Gain(t, length) * body * wave;
    bus.Add(start + i, v, v);
    osc.Step();
  }
}

// A soft electric-piano bell: one FM pair whose brightness dies away quickly.
void Bell(LoopBus& bus, const Note& n, double pan) {
  const Envelope env{0.004, 0.18};
  const double length = n.beats * kBeatSeconds;
  const std::size_t frames = std::size_t(env.Tail(length) * kRate);
  const std::size_t start = BeatFrame(n.beat);
  const auto [gl, gr] = Pan(pan);
  Oscillator carrier(MidiHz(n.midi), 0.0);
  const double amp = 0.1 * n.velocity;
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = double(i) / kRate;
    const double index = 1.7 * std::exp(-t / 0.25) + 0.2;
    // sin(p + index sin p), with carrier and modulator sharing the phase p
    const double m = index * carrier.Sin();
    const double wave = carrier.Sin() * std::cos(m) + carrier.Cos() * std::sin(m);
    const double decay = std::exp(-t / 0.8);
    const double v = amp * env.Gain(t, length) * decay * wave;
    bus.Add(start + i, v * gl, v * gr);
    carrier.Step();
  }
}

// A breathy flute-like lead with a vibrato that comes in after the attack.
void Lead(LoopBus& bus, Noise& noise, const Note& n) {
  const Envelope env{0.07, 0.16};
  const double length = n.beats * kBeatSeconds;
  const std::size_t frames = std::size_t(env.Tail(length) * kRate);
  const std::size_t start = BeatFrame(n.beat);
  const auto [gl, gr] = Pan(0.1);
  const double f = MidiHz(n.midi);
  const double amp = 0.1 * n.velocity;
  double phase = 0, breath = 0;
  for (std::size_t i = 0; i < frames; ++i) {
    const double t = double(i) / kRate;
    const double depth = 0.004 * RaisedCosine(t - 0.25, 0.4);
    phase += kTwoPi * f * (1.0 + depth * std::sin(kTwoPi * 5.0 * t)) / kRate;
    breath += 0.05 * (noise.Next() - breath);   // a gentle low-passed hiss
    const double wave = std::sin(phase) + 0.16 * std::sin(2 * phase) + 0.04 * std::sin(3 * phase) +
                        0.25 * breath;
    const double v = amp * env.Gain(t, length) * wave;
    bus.Add(start + i, v * gl, v * gr);
  }
}

// The eight chords, two bars each: pad voicing and bass root.
struct Chord {
  std::array<int, 4> voicing;
  int root;
};
constexpr std::array<Chord, 8> kChords = {{
    {{53, 57, 60, 64}, 41},   // Fmaj7
    {{55, 57, 60, 64}, 45},   // Am7
    {{53, 57, 58, 62}, 46},   // Bbmaj7
    {{55, 60, 62, 64}, 48},   // Cadd9
    {{53, 57, 60, 62}, 50},   // Dm7
    {{55, 57, 60, 64}, 45},   // Am7
    {{53, 55, 58, 62}, 43},   // Gm7
    {{53, 55, 58, 60}, 48},   // C7sus4, leading back to Fmaj7 at the top of the loop
}};

// The tune over two rounds of the chords. The second round answers the first lower and with more
// room; its last note rings over the loop's end into the first chord.
const std::vector<Note> kTune = {
    // first round
    {8, 76, 1.5},  {9.5, 79, 0.5},  {10, 81, 2},  {12, 79, 1},   {13, 76, 2.5},
    {16, 74, 1.5}, {17.5, 77, 0.5}, {18, 81, 2},  {20, 77, 1},   {21, 74, 2.5},
    {24, 76, 1},   {25, 74, 1},     {26, 72, 4},
    {36, 81, 1},   {37, 84, 1},     {38, 81, 2.5},
    {40, 79, 1.5}, {41.5, 76, 0.5}, {42, 72, 2},  {44, 76, 3.5},
    {48, 77, 1.5}, {49.5, 74, 0.5}, {50, 70, 2},  {52, 74, 1},   {53, 77, 2.5},
    {56, 79, 2},   {58, 77, 1},     {59, 79, 1},  {62, 81, 4},
    // second round
    {72, 72, 1},   {73, 76, 1},     {74, 79, 3},  {77.5, 76, 0.5}, {78, 74, 2},
    {80, 74, 1},   {81, 77, 1},     {82, 81, 2},  {84, 79, 1},   {85, 77, 3},
    {88, 76, 2},   {90, 74, 1},     {91, 72, 1},  {92, 74, 4},
    {112, 70, 1},  {113, 74, 1},    {114, 77, 2}, {116, 76, 1},  {117, 74, 3},
    {120, 72, 2},  {122, 74, 1},    {123, 76, 1}, {124, 72, 2},  {126, 69, 4},
};

bool TuneRestsIn(double from, double to) {
  for (const Note& n : kTune) {
    if (n.beat >= from && n.beat < to) return false;
  }
  return true;
}

// Eighth-note bell patterns over the chord tones (-1 rests): fuller where the tune rests at the
// start of a chord.
constexpr std::array<int, 16> kFullArp = {0, -1, 2, 1, 3, -1, 2, -1, 1, -1, 3, 2, -1, 1, -1, -1};
constexpr std::array<int, 16> kSparseArp = {0, -1, -1, 2, -1, -1, 3, -1,
                                            -1, -1, 1, -1, -1, -1, -1, -1};

int Fifth(int root) { return root + 7 <= 50 ? root + 7 : root - 5; }

// A ping-pong echo computed around the loop, so it is periodic by construction.
void Echo(const LoopBus& in, LoopBus& out, double delayBeats, double feedback, int repeats) {
  const std::size_t n = in.Frames();
  const std::size_t delay = BeatFrame(delayBeats);
  double gain = 1.0;
  for (int k = 1; k <= repeats; ++k) {
    gain *= feedback;
    const std::size_t shift = (delay * k) % n;
    const bool swap = k % 2 == 1;
    for (std::size_t i = 0; i < n; ++i) {
      const std::size_t from = (i + n - shift) % n;
      const double l = in.left[from], r = in.right[from];
      out.left[i] += gain * (swap ? r : l);
      out.right[i] += gain * (swap ? l : r);
    }
  }
}

// A small room: parallel damped combs into series all-passes, per channel with a spread.
class Reverb {
 public:
  explicit Reverb(int spread) {
    static constexpr std::array<int, 8> kCombs = {1116, 1188, 1277, 1356, 1422, 1491, 1557, 1617};
    static constexpr std::array<int, 4> kAllPasses = {556, 441, 341, 225};
    for (int len : kCombs) combs_.push_back({std::vector<double>(std::size_t(len + spread)), 0, 0});
    for (int len : kAllPasses) allPasses_.push_back({std::vector<double>(std::size_t(len + spread)), 0});
  }
  double Process(double input) {
    double out = 0;
    for (auto& c : combs_) {
      const double y = c.buffer[c.index];
      c.store = y * (1.0 - kDamp) + c.store * kDamp;
      c.buffer[c.index] = input + c.store * kFeedback;
      if (++c.index == c.buffer.size()) c.index = 0;
      out += y;
    }
    for (auto& a : allPasses_) {
      const double y = a.buffer[a.index];
      a.buffer[a.index] = out + y * 0.5;
      if (++a.index == a.buffer.size()) a.index = 0;
      out = y - out;
    }
    return out;
  }

 private:
  static constexpr double kFeedback = 0.86;
  static constexpr double kDamp = 0.45;
  struct Comb {
    std::vector<double> buffer;
    std::size_t index;
    double store;
  };
  struct AllPass {
    std::vector<double> buffer;
    std::size_t index;
  };
  std::vector<Comb> combs_;
  std::vector<AllPass> allPasses_;
};

// Runs the reverb over the loop twice and keeps the second pass: its state at the start then
// equals its state at the end, and the tail of the last bar sounds over the first.
void LoopReverb(const LoopBus& send, LoopBus& out, double wet) {
  Reverb left(0), right(23);
  const std::size_t n = send.Frames();
  for (int pass = 0; pass < 2; ++pass) {
    for (std::size_t i = 0; i < n; ++i) {
      const double mono = 0.5 * (send.left[i] + send.right[i]);
      const double l = left.Process(mono), r = right.Process(mono);
      if (pass == 1) {
        out.left[i] += wet * l;
        out.right[i] += wet * r;
      }
    }
  }
}

}  // namespace

Audio RenderMainBgm() {
  const std::size_t frames = kBgmFrames;
  LoopBus dry(frames), bells(frames);
  Noise noise(0x47524944u);

  constexpr std::size_t kChordCount = kBgmBeats / 8;
  for (std::size_t c = 0; c < kChordCount; ++c) {
    const Chord& chord = kChords[c % kChords.size()];
    const double beat = double(c) * 8.0;
    for (std::size_t v = 0; v < chord.voicing.size(); ++v) {
      // hold to the next chord so the two cross-fade through the release
      Pad(dry, {beat, chord.voicing[v], 8.0, 1.0}, -0.6 + 0.4 * double(v), 0.7 * double(v + c));
    }
    const int next = kChords[(c + 1) % kChordCount % kChords.size()].root;
    Bass(dry, {beat, chord.root, 2.5, 1.0});
    Bass(dry, {beat + 3, Fifth(chord.root), 0.8, 0.75});
    Bass(dry, {beat + 4, chord.root, 2.5, 0.9});
    Bass(dry, {beat + 7, next == chord.root ? Fifth(chord.root) : next, 0.8, 0.7});

    const auto& pattern = TuneRestsIn(beat, beat + 4.0) ? kFullArp : kSparseArp;
    for (std::size_t e = 0; e < pattern.size(); ++e) {
      if (pattern[e] < 0) continue;
      const double accent = e % 2 == 0 ? 1.0 : 0.72;
      const double humanise = 0.9 + 0.1 * (0.5 + 0.5 * noise.Next());
      const int note = chord.voicing[std::size_t(pattern[e])] + 12;
      Bell(bells, {beat + 0.5 * double(e), note, 1.0, accent * humanise},
           0.35 * std::sin(0.9 * double(e + 3 * c)));
    }
  }
  for (const Note& n : kTune) Lead(dry, noise, n);

  LoopBus mix(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    mix.left[i] = dry.left[i] + bells.left[i];
    mix.right[i] = dry.right[i] + bells.right[i];
  }
  Echo(bells, mix, 0.75, 0.32, 4);   // a dotted-eighth echo on the bells only

  LoopBus send(frames);
  for (std::size_t i = 0; i < frames; ++i) {
    send.left[i] = mix.left[i];
    send.right[i] = mix.right[i];
  }
  LoopReverb(send, mix, 0.02);

  double sum = 0;
  for (std::size_t i = 0; i < frames; ++i) sum += mix.left[i] * mix.left[i] + mix.right[i] * mix.right[i];
  const double rms = std::sqrt(sum / double(2 * frames));
  const double gain = rms > 0 ? kBgmRms / rms : 0.0;

  Audio audio;
  audio.sampleRate = kSampleRate;
  audio.channels = 2;
  audio.samples.resize(2 * frames);
  for (std::size_t i = 0; i < frames; ++i) {
    audio.samples[2 * i] = float(gain * mix.left[i]);
    audio.samples[2 * i + 1] = float(gain * mix.right[i]);
  }
  return audio;
}

namespace {

// One mono effect from its samples: scaled to its peak, with a fade over
// its last `fadeSeconds` so nothing is cut off at the end.
Audio MonoEffect(std::vector<double> out, double peakTarget, double fadeSeconds) {
  const double length = double(out.size()) / kRate;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kRate;
    out[i] *= 1.0 - RaisedCosine(t - (length - fadeSeconds), fadeSeconds);
  }
  double peak = 0;
  for (double v : out) peak = std::max(peak, std::fabs(v));
  Audio audio;
  audio.sampleRate = kSampleRate;
  audio.channels = 1;
  audio.samples.resize(out.size());
  for (std::size_t i = 0; i < out.size(); ++i) audio.samples[i] = float(peak > 0 ? out[i] * peakTarget / peak : 0.0);
  return audio;
}

// A bell note into a mono buffer: an FM pair whose brightness dies away,
// starting at `start` seconds.
void BellInto(std::vector<double>& out, double start, double hz, double amp, double decay) {
  const std::size_t first = std::size_t(start * kRate);
  Oscillator carrier(hz, 0.0);
  for (std::size_t i = first; i < out.size(); ++i) {
    const double t = double(i - first) / kRate;
    const double index = 1.4 * std::exp(-t / 0.12) + 0.15;
    const double m = index * carrier.Sin();
    const double wave = carrier.Sin() * std::cos(m) + carrier.Cos() * std::sin(m);
    out[i] += amp * RaisedCosine(t, 0.002) * std::exp(-t / decay) * wave;
    carrier.Step();
  }
}

}  // namespace

Audio RenderClick() {
  Noise noise(0x436C6963u);
  std::vector<double> out(kClickFrames);
  double p1 = 0, p2 = 0, low = 0, tick = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kRate;
    // a wooden tap: a body tone that falls a little in pitch, one bright partial, a low knock
    const double f = 1150.0 * (1.0 + 0.3 * std::exp(-t / 0.006));
    p1 += kTwoPi * f / kRate;
    p2 += kTwoPi * 2.76 * f / kRate;
    low += kTwoPi * 240.0 / kRate;
    tick += 0.3 * (noise.Next() - tick);
    double v = 0.8 * std::sin(p1) * std::exp(-t / 0.014) +
               0.22 * std::sin(p2) * std::exp(-t / 0.004) +
               0.45 * std::sin(low) * std::exp(-t / 0.02) +
               0.35 * tick * std::exp(-t / 0.0015);
    v *= RaisedCosine(t, 0.0008);
    out[i] = v;
  }
  return MonoEffect(std::move(out), kClickPeak, 0.02);
}

Audio RenderSlide() {
  Noise noise(0x536C6964u);
  std::vector<double> out(kSlideFrames);
  const double length = double(kSlideFrames) / kRate;
  const double settle = length - 0.05;  // where the car comes to rest
  double low = 0, band = 0, hum = 0, tap = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kRate;
    // tyres on the board: noise through a two-pole band that rises and
    // falls with the car's speed, over a soft low hum
    const double speed = std::sin(kPi * std::min(1.0, t / settle));
    const double cut = 0.04 + 0.08 * speed;
    const double n = noise.Next();
    low += cut * (n - low);
    band += cut * (low - band);
    hum += kTwoPi * (150.0 + 60.0 * speed) / kRate;
    double v = (low - band) * 3.0 * speed + 0.18 * std::sin(hum) * speed;
    // the light tap as it stops on its cell
    if (t >= settle) {
      const double u = t - settle;
      tap += kTwoPi * 420.0 / kRate;
      v += 0.35 * std::sin(tap) * std::exp(-u / 0.012) * RaisedCosine(u, 0.001);
    }
    out[i] = v * RaisedCosine(t, 0.01);
  }
  return MonoEffect(std::move(out), kSlidePeak, 0.015);
}

Audio RenderBump() {
  Noise noise(0x42756D70u);
  std::vector<double> out(kBumpFrames);
  double body = 0, knock = 0, thud = 0;
  for (std::size_t i = 0; i < out.size(); ++i) {
    const double t = double(i) / kRate;
    // a low body that sags in pitch, a muffled knock on top: soft, not an alarm
    const double f = 95.0 * (1.0 + 0.5 * std::exp(-t / 0.015));
    body += kTwoPi * f / kRate;
    knock += kTwoPi * 2.1 * f / kRate;
    thud += 0.08 * (noise.Next() - thud);
    const double v = 0.9 * std::sin(body) * std::exp(-t / 0.05) + 0.3 * std::sin(knock) * std::exp(-t / 0.02) +
                     0.9 * thud * std::exp(-t / 0.01);
    out[i] = v * RaisedCosine(t, 0.002);
  }
  return MonoEffect(std::move(out), kBumpPeak, 0.03);
}

Audio RenderWin() {
  std::vector<double> out(kWinFrames);
  // F major up to the octave, each a little louder, the top note held
  const std::array<int, 5> notes = {72, 77, 81, 84, 89};
  for (std::size_t k = 0; k < notes.size(); ++k) {
    const bool top = k + 1 == notes.size();
    BellInto(out, 0.085 * double(k), MidiHz(notes[k]), 0.55 + 0.1 * double(k), top ? 0.45 : 0.2);
    // the fifth under the held top note, for a fuller ending
    if (top) BellInto(out, 0.085 * double(k), MidiHz(notes[k] - 5), 0.3, 0.4);
  }
  return MonoEffect(std::move(out), kWinPeak, 0.25);
}

Audio RenderNewRecord() {
  std::vector<double> out(kRecordFrames);
  // a fast sparkle up a major chord, twice, over a held low chord
  const std::array<int, 8> sparkle = {84, 88, 91, 96, 88, 91, 96, 100};
  for (std::size_t k = 0; k < sparkle.size(); ++k) {
    BellInto(out, 0.055 * double(k), MidiHz(sparkle[k]), 0.32, 0.16);
  }
  for (int note : {72, 76, 79}) BellInto(out, 0.0, MidiHz(note), 0.35, 0.6);
  return MonoEffect(std::move(out), kWinPeak, 0.3);
}

}  // namespace Synth
