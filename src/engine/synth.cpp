// Synthesiser building blocks: oscillators, envelopes, filters, voices, mixing, levels, the
// sequencer and WAV output.
#include "engine/synth.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <tuple>

namespace hr::synth {

// Rounds to the nearest sample. Zero and negative times give 0, as a negative count would wrap to
// a huge size_t.
size_t SamplesFor(double seconds) { return seconds > 0 ? static_cast<size_t>(std::lround(seconds * kRate)) : 0; }

// Note 69 is 440 Hz and every 12 notes double the pitch, so 81 gives 880 Hz. Fractions of a note
// work too.
float MidiHz(float midi) { return 440.0f * std::pow(2.0f, (midi - 69.0f) / 12.0f); }
float DbToGain(float db) { return std::pow(10.0f, db / 20.0f); }
// The floor avoids the logarithm of zero and joins up smoothly, since a gain of 1e-9 is exactly
// -180 dB.
float GainToDb(float gain) { return gain > 1e-9f ? 20.0f * std::log10(gain) : -180.0f; }

// --- sources -------------------------------------------------------------------------------

namespace {
constexpr int kSineSize = 4096;
const float* SineTable() {
  static const std::vector<float> table = [] {
    // One entry more than the size, so that Sine can read the right-hand neighbour of the last
    // interval without wrapping.
    std::vector<float> t(kSineSize + 1);
    for (int i = 0; i <= kSineSize; ++i)
      t[static_cast<size_t>(i)] = static_cast<float>(std::sin(2.0 * kPi * i / kSineSize));
    return t;
  }();
  return table.data();
}
}  // namespace

// The argument counts whole turns, not radians: 0.25 gives 1. Taking the floor also handles
// negative phases, so -0.25 becomes 0.75 and gives -1. Values between table entries are
// interpolated linearly.
float Sine(double cycles) {
  static const float* table = SineTable();
  double frac = cycles - std::floor(cycles);
  const double pos = frac * kSineSize;
  const int i = static_cast<int>(pos);
  const float f = static_cast<float>(pos - i);
  return table[i] + (table[i + 1] - table[i]) * f;
}

// The state must start nonzero: zero maps to itself under these shifts and would give a constant
// -1.
float Noise::Next() {
  // xorshift32
  state_ ^= state_ << 13;
  state_ ^= state_ >> 17;
  state_ ^= state_ << 5;
  return static_cast<float>(state_) * (2.0f / 4294967295.0f) - 1.0f;
}

namespace {
// Band-limited step correction around a discontinuity at phase 0.
float PolyBlep(double t, double dt) {
  // A stopped oscillator needs no correction, and the divisions below need dt above zero.
  if (dt <= 0) return 0;
  // Just after the jump the correction runs from -1 at the jump to 0 one sample later. The branch
  // below mirrors it, rising from 0 to 1 during the last sample before the jump.
  if (t < dt) {
    t /= dt;
    return static_cast<float>(t + t - t * t - 1.0);
  }
  if (t > 1.0 - dt) {
    t = (t - 1.0) / dt;
    return static_cast<float>(t * t + t + t + 1.0);
  }
  return 0;
}
}  // namespace

float Oscillator::Next(float hz) {
  // Half a cycle per sample is the highest pitch that sampling can carry. A negative frequency
  // becomes 0 and holds the phase still.
  const double dt = std::clamp(static_cast<double>(hz) / kRate, 0.0, 0.5);
  float out = 0;
  switch (wave_) {
    case Wave::Sine:
      out = Sine(phase_);
      break;
    case Wave::Saw:
      // The saw falls from 1 to -1 at the wrap, so the correction is subtracted. At phase 0 that
      // gives -1 + 1 = 0, the middle of the jump.
      out = static_cast<float>(2.0 * phase_ - 1.0) - PolyBlep(phase_, dt);
      break;
    case Wave::Square: {
      out = phase_ < duty_ ? 1.0f : -1.0f;
      // The square has two jumps: up at phase 0, where the correction is added, and down at the
      // duty point, where it is subtracted.
      out += PolyBlep(phase_, dt);
      // Moves the falling edge to phase 0 for PolyBlep: with a duty of 0.25, phase 0.25 becomes
      // 1.0 and wraps to 0.
      double shifted = phase_ + (1.0 - duty_);
      if (shifted >= 1.0) shifted -= 1.0;
      out -= PolyBlep(shifted, dt);
      break;
    }
    case Wave::Triangle:
      // Runs from 1 at phase 0 down to -1 at 0.5 and back. It has corners but no jumps, so it
      // needs no step correction.
      out = static_cast<float>(4.0 * std::fabs(phase_ - 0.5) - 1.0);
      break;
    case Wave::Noise:
      out = noise_.Next();
      break;
  }
  phase_ += dt;
  // One subtraction is enough because dt is at most 0.5.
  if (phase_ >= 1.0) phase_ -= 1.0;
  return out;
}

// The gate is the time the note is held, in seconds from its start. Attack, decay and sustain
// apply before it, the release after it.
float Adsr::At(double t, double gate) const {
  if (t < 0) return 0;
  auto held = [this](double u) -> double {
    if (u < attack) return attack > 0 ? u / attack : 1.0;
    u -= attack;
    if (u < decay) return 1.0 - (1.0 - sustain) * (decay > 0 ? u / decay : 1.0);
    return sustain;
  };
  if (t < gate) return static_cast<float>(held(t));
  if (release <= 0) return 0;
  const double r = (t - gate) / release;
  if (r >= 1) return 0;
  // Gentle curve: faster at first, like a natural decay, and exactly 0 at the end.
  const double left = 1.0 - r;
  // The release starts from the level reached at the gate, not from the sustain level. With an
  // attack of 0.1 s and a gate of 0.05 s it falls from 0.5, and halfway through the release a
  // quarter of that is left.
  return static_cast<float>(held(gate) * left * left);
}

// Straight lines between points, which must be sorted by time; before the first and after the last
// point the end value holds. Two points at the same time make a step: at that exact time the
// earlier value counts, after it the later one.
float Curve::At(double t) const {
  if (points.empty()) return 0;
  if (t <= points.front().first) return points.front().second;
  for (size_t i = 1; i < points.size(); ++i) {
    const auto& [t1, v1] = points[i];
    if (t <= t1) {
      const auto& [t0, v0] = points[i - 1];
      const double span = t1 - t0;
      return span > 0 ? static_cast<float>(v0 + (v1 - v0) * (t - t0) / span) : v1;
    }
  }
  return points.back().second;
}

// --- filters -------------------------------------------------------------------------------

void Filter::Set(float cutoffHz, float q) {
  // The tangent below grows without bound towards half the sample rate, so the cutoff stops at
  // 0.45 of it. The lower limit keeps g above zero.
  const double fc = std::clamp(static_cast<double>(cutoffHz), 10.0, kRate * 0.45);
  const double g = std::tan(kPi * fc / kRate);
  // Damping is the inverse of q; the floor of 0.1 limits it to 10 and prevents a division by zero.
  k_ = 1.0f / std::max(0.1f, q);
  a1_ = static_cast<float>(1.0 / (1.0 + g * (g + k_)));
  a2_ = static_cast<float>(g * a1_);
  a3_ = static_cast<float>(g * a2_);
}

// One step of a state-variable filter gives the low, band and high outputs together; the high one
// is what remains of the input after the other two. Each call advances ic1_ and ic2_, so a sample
// must go through once only. Set leaves both alone, which lets a sweep change the cutoff without
// resetting the sound.
Filter::Out Filter::Process(float x) {
  const float v3 = x - ic2_;
  const float v1 = a1_ * ic1_ + a2_ * v3;
  const float v2 = ic2_ + a2_ * ic1_ + a3_ * v3;
  ic1_ = 2 * v1 - ic1_;
  ic2_ = 2 * v2 - ic2_;
  return Out{v2, v1, x - k_ * v1 - v2};
}

void LowPass(Signal& s, float cutoffHz, float q) {
  Filter f(cutoffHz, q);
  for (float& x : s) x = f.Low(x);
}

void HighPass(Signal& s, float cutoffHz, float q) {
  Filter f(cutoffHz, q);
  for (float& x : s) x = f.High(x);
}

namespace {
// Coefficients are refreshed every few samples: a sweep is smooth at this rate and the
// tangent stays off the hot path.
constexpr size_t kSweepBlock = 32;
}  // namespace

void LowPassSweep(Signal& s, const Curve& cutoffHz, float q) {
  Filter f;
  for (size_t i = 0; i < s.size(); ++i) {
    // Index 0 also matches, so the filter is set before its first sample.
    if (i % kSweepBlock == 0) f.Set(cutoffHz.At(static_cast<double>(i) / kRate), q);
    s[i] = f.Low(s[i]);
  }
}

void BandPassSweep(Signal& s, const Curve& centreHz, float q) {
  Filter f;
  const float norm = 1.0f / std::max(0.1f, q);  // the band output peaks at Q; bring it to 1
  for (size_t i = 0; i < s.size(); ++i) {
    if (i % kSweepBlock == 0) f.Set(centreHz.At(static_cast<double>(i) / kRate), q);
    s[i] = f.Band(s[i]) * norm;
  }
}

// --- voices --------------------------------------------------------------------------------

namespace {
// Pitch, vibrato and filter settings move at a control rate: every kSweepBlock samples.
float PitchAt(const Curve& hz, float vibratoHz, float vibratoSemitones, double t) {
  float f = hz.At(t);
  // The depth is in semitones, so the swing is an equal musical interval both ways: a depth of 12
  // goes from half to double the pitch. The sine starts at 0, so the note begins in tune.
  if (vibratoSemitones != 0) f *= std::exp2(vibratoSemitones / 12.0f * Sine(vibratoHz * t));
  return f;
}
}  // namespace

Signal Render(const Voice& v, double gate) {
  const size_t n = SamplesFor(v.env.Length(gate));
  Signal out(n);
  Oscillator osc(v.wave, v.duty, v.seed);
  // A cutoff of 0 at the start, which an empty curve also gives, turns the filter off for the
  // whole note, even if the curve rises later.
  const bool filtered = v.cutoffHz.At(0) > 0;
  Filter filter;
  float hz = 0;
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    if (i % kSweepBlock == 0) {
      hz = PitchAt(v.hz, v.vibratoHz, v.vibratoSemitones, t);
      if (filtered) filter.Set(v.cutoffHz.At(t), v.q);
    }
    float x = osc.Next(hz);
    if (filtered) x = filter.Low(x);
    out[i] = x * v.env.At(t, gate) * v.gain;
  }
  return out;
}

Signal Render(const Call& c) {
  const size_t n = SamplesFor(c.seconds);
  Signal out(n);
  // A positive duty selects a square wave; otherwise a saw is used, which ignores the duty passed
  // here.
  Oscillator source(c.duty > 0 ? Wave::Square : Wave::Saw, c.duty > 0 ? c.duty : 0.5f);
  Noise noise(c.seed);
  Filter f1, f2, breathTone(1500.0f, 0.7f);
  float hz = 0, amp = 0;
  for (size_t i = 0; i < n; ++i) {
    const double t = static_cast<double>(i) / kRate;
    if (i % kSweepBlock == 0) {
      hz = PitchAt(c.hz, c.vibratoHz, c.vibratoSemitones, t);
      f1.Set(c.f1.At(t), c.formantQ);
      f2.Set(c.f2.At(t), c.formantQ);
    }
    const float buzz = source.Next(hz);
    // The hiss is noise narrowed to a band around 1500 Hz and raised in level. The next line
    // crossfades it with the buzz: a breath of 0.25 mixes three quarters buzz with one quarter
    // hiss.
    const float hiss = c.breath > 0 ? breathTone.Band(noise.Next()) * 2.5f : 0.0f;
    const float x = buzz * (1.0f - c.breath) + hiss * c.breath;
    // Two band filters in parallel shape the tone. Their peaks grow with the Q, so dividing by it
    // keeps the level steady when the Q changes.
    const float y = (f1.Band(x) + c.f2Level * f2.Band(x)) / c.formantQ * 2.0f;
    amp = c.level.At(t);
    // The quarter-turn offset starts the tremolo at its crest, so the sound begins at full level.
    // A depth of 0.4 then swings the factor between 1 and 0.6.
    if (c.tremoloDepth > 0) amp *= 1.0f - c.tremoloDepth * 0.5f * (1.0f - Sine(c.tremoloHz * t + 0.25));
    out[i] = y * amp;
  }
  // The level curve may start or end above zero, which would click without these short fades.
  FadeEdges(out, 0.003, 0.01);
  return out;
}

// --- mixing and levels ---------------------------------------------------------------------

void MixInto(Signal& dst, const Signal& src, size_t at, float gain) {
  // Grows the target to hold the whole source but never shrinks it. This has to come before the
  // pointers are taken, as resizing may move the data.
  if (dst.size() < at + src.size()) dst.resize(at + src.size(), 0.0f);
  // Raw pointers: this loop runs for every note of the music, also in unoptimised builds.
  float* d = dst.data() + at;
  const float* in = src.data();
  for (size_t i = 0, n = src.size(); i < n; ++i) d[i] += in[i] * gain;
}

void MixInto(Stereo& dst, const Signal& src, size_t at, float gain, float pan, bool wrap) {
  // Maps pan -1 to 1 onto a quarter circle, which keeps the summed power constant. The factor of
  // root two makes the centre exactly 1 on both sides; hard left gives about 1.41 and 0.
  const double angle = (std::clamp(pan, -1.0f, 1.0f) + 1.0) * kPi / 4.0;
  const float gl = gain * static_cast<float>(std::cos(angle)) * 1.41421356f;
  const float gr = gain * static_cast<float>(std::sin(angle)) * 1.41421356f;
  const size_t n = dst.FrameCount();
  if (!wrap && n < at + src.size()) {
    dst.left.resize(at + src.size(), 0.0f);
    dst.right.resize(at + src.size(), 0.0f);
  }
  const size_t size = dst.FrameCount();
  // Wrapping into an empty buffer would divide by zero in the modulo below.
  if (size == 0) return;
  float* left = dst.left.data();
  float* right = dst.right.data();
  const float* in = src.data();
  // When wrapping, the write position folds back to the start: 20 samples placed at 90 in a buffer
  // of 100 fill 90 to 99 and then 0 to 9. The tail of a loop's last note thus sounds under its
  // beginning.
  size_t j = at % size;
  for (size_t i = 0, n = src.size(); i < n; ++i) {
    left[j] += in[i] * gl;
    right[j] += in[i] * gr;
    if (++j == size) j = 0;
  }
}

void Scale(Signal& s, float gain) {
  float* p = s.data();
  for (size_t i = 0, n = s.size(); i < n; ++i) p[i] *= gain;
}

void SoftLimit(Signal& s, float ceiling) {
  const float knee = ceiling * 0.5f;
  const float room = ceiling - knee;
  for (float& x : s) {
    const float a = std::fabs(x);
    if (a <= knee) continue;
    const float y = knee + room * std::tanh((a - knee) / room);
    x = std::copysign(y, x);
  }
}

void RemoveDc(Signal& s) {
  if (s.empty()) return;
  // Summed in double, as a float total would lose small samples in a long signal.
  double sum = 0;
  for (float x : s) sum += x;
  const float mean = static_cast<float>(sum / static_cast<double>(s.size()));
  for (float& x : s) x -= mean;
}

void FadeEdges(Signal& s, double fadeInSeconds, double fadeOutSeconds) {
  const size_t n = s.size();
  const size_t in = std::min(n, SamplesFor(fadeInSeconds));
  const size_t out = std::min(n, SamplesFor(fadeOutSeconds));
  // A fade of 4 samples uses 0, 0.25, 0.5 and 0.75, so the outermost sample is silent. In a signal
  // shorter than both fades they overlap and multiply.
  for (size_t i = 0; i < in; ++i) s[i] *= static_cast<float>(i) / static_cast<float>(in);
  for (size_t i = 0; i < out; ++i) s[n - 1 - i] *= static_cast<float>(i) / static_cast<float>(out);
}

namespace {

constexpr size_t kWindow = kRate / 100;  // 10 ms

// Mean square per window of an interleaved or planar set of channels.
template <class Get>
float GatedLoudness(size_t frames, int channels, Get get) {
  std::vector<double> windows;
  for (size_t start = 0; start < frames; start += kWindow) {
    const size_t end = std::min(frames, start + kWindow);
    double sum = 0;
    for (size_t i = start; i < end; ++i)
      for (int c = 0; c < channels; ++c) {
        const double v = get(i, c);
        sum += v * v;
      }
    // Divides by the window's real length, because the last one may be short.
    windows.push_back(sum / static_cast<double>((end - start) * static_cast<size_t>(channels)));
  }
  if (windows.empty()) return -180.0f;
  const double loudest = *std::max_element(windows.begin(), windows.end());
  if (loudest <= 0) return -180.0f;
  // Quiet windows are left out, so pauses and tails do not lower the result. Mean squares of 0.5,
  // 0.5 and 0.001 give a gate of 0.005, which drops the third and yields about -3 dB. The loudest
  // window always passes, so the count is at least 1.
  const double gate = loudest * 0.01;  // -20 dB
  double sum = 0;
  size_t count = 0;
  for (double w : windows)
    if (w >= gate) {
      sum += w;
      ++count;
    }
  return static_cast<float>(10.0 * std::log10(sum / static_cast<double>(count)));
}

float Peak(const Signal& s) {
  float peak = 0;
  const float* p = s.data();
  for (size_t i = 0, n = s.size(); i < n; ++i) {
    const float a = p[i] < 0 ? -p[i] : p[i];
    if (a > peak) peak = a;
  }
  return peak;
}

}  // namespace

float LoudnessDb(const Signal& s) {
  const float* p = s.data();
  return GatedLoudness(s.size(), 1, [p](size_t i, int) { return p[i]; });
}

float LoudnessDb(const Stereo& s) {
  const float* l = s.left.data();
  const float* r = s.right.data();
  // Both channels share one mean, so a sound on one side only measures about 3 dB lower than the
  // same sound on both.
  return GatedLoudness(s.FrameCount(), 2, [l, r](size_t i, int c) { return c ? r[i] : l[i]; });
}

float PeakDb(const Signal& s) { return GainToDb(Peak(s)); }

namespace {

// Gain towards the loudness target, then soft limiting below the ceiling if the peaks need it;
// a few rounds settle both.
template <class Apply, class Measure>
void NormaliseWith(float loudnessDb, float peak, float targetDb, float ceilingDb, Apply apply, Measure measure) {
  // Silence stays as it is, since no gain could bring it to the target.
  if (peak <= 0) return;
  const float ceiling = DbToGain(ceilingDb) * 0.995f;  // a hair of room for the 16-bit rounding
  float gain = DbToGain(targetDb - loudnessDb);
  // Going from -20 to -14 dB needs a gain of about 2. A peak of 0.4 then reaches 0.8 and fits
  // under a -1 dB ceiling; a peak of 0.7 would reach 1.4 and needs the limiter.
  if (peak * gain <= ceiling) {
    apply(gain, false, ceiling);
    return;
  }
  // Too spiky: limit. Each round starts from the original signal.
  for (int round = 0; round < 4; ++round) {
    const float got = measure(gain, ceiling);
    const float step = targetDb - got;
    if (std::fabs(step) < 0.1f) break;
    // Limiting takes loudness away, so the gain moves by the remaining difference and is measured
    // again. After four rounds a very spiky sound may still miss the target.
    gain *= DbToGain(step);
  }
  apply(gain, true, ceiling);
}

}  // namespace

void Normalise(Signal& s, float targetDb, float ceilingDb) {
  // The limiter cannot be undone by scaling, so every trial and the final pass start from this
  // copy.
  const Signal original = s;
  auto apply = [&](float gain, bool limit, float ceiling) {
    s = original;
    Scale(s, gain);
    if (limit) SoftLimit(s, ceiling);
  };
  auto measure = [&](float gain, float ceiling) {
    Signal trial = original;
    Scale(trial, gain);
    SoftLimit(trial, ceiling);
    return LoudnessDb(trial);
  };
  NormaliseWith(LoudnessDb(s), Peak(s), targetDb, ceilingDb, apply, measure);
}

void Normalise(Stereo& s, float targetDb, float ceilingDb) {
  const Stereo original = s;
  auto apply = [&](float gain, bool limit, float ceiling) {
    s = original;
    Scale(s.left, gain);
    Scale(s.right, gain);
    if (limit) {
      SoftLimit(s.left, ceiling);
      SoftLimit(s.right, ceiling);
    }
  };
  auto measure = [&](float gain, float ceiling) {
    Stereo trial = original;
    Scale(trial.left, gain);
    Scale(trial.right, gain);
    SoftLimit(trial.left, ceiling);
    SoftLimit(trial.right, ceiling);
    return LoudnessDb(trial);
  };
  // One gain, based on the higher peak of the two channels, serves both sides and so keeps the
  // stereo balance before limiting.
  NormaliseWith(LoudnessDb(s), std::max(Peak(s.left), Peak(s.right)), targetDb, ceilingDb, apply, measure);
}

// --- sequencer -----------------------------------------------------------------------------

void Sequencer::AddTrack(Instrument instrument, std::vector<Note> notes, float gain, float pan, Echo echo) {
  tracks_.push_back(Track{std::move(instrument), std::move(notes), gain, pan, echo});
}

Stereo Sequencer::Render() const {
  const double spb = SecondsPerBeat();
  // With loop_ set the bus keeps this length and tails wrap round to the start; otherwise MixInto
  // lengthens it for notes that ring past the end.
  Stereo bus(SamplesFor(lengthBeats_ * spb));
  for (const Track& track : tracks_) {
    // Music repeats itself: each distinct note is rendered once.
    std::map<std::tuple<float, size_t, float>, Signal> cache;
    for (const Note& note : track.notes) {
      const float hz = MidiHz(note.midi);
      const size_t held = SamplesFor(note.beats * spb);
      // The held length is keyed in whole samples, the same value the instrument receives. The
      // cache belongs to one track because another track may use a different instrument.
      auto key = std::make_tuple(hz, held, note.velocity);
      auto it = cache.find(key);
      if (it == cache.end())
        it = cache.emplace(key, track.instrument(hz, static_cast<double>(held) / kRate, note.velocity)).first;
      MixInto(bus, it->second, SamplesFor(note.beat * spb), track.gain, track.pan, loop_);
      // The echo mixes in the same rendered note again, later and at its own pan. The gains
      // multiply: a track at 0.5 with an echo of 0.4 repeats at 0.2.
      if (track.echo.gain > 0)
        MixInto(bus, it->second, SamplesFor((note.beat + track.echo.beats) * spb), track.gain * track.echo.gain,
                track.echo.pan, loop_);
    }
  }
  return bus;
}

// --- clips ---------------------------------------------------------------------------------

namespace {
int16_t ToPcm(float x) {
  // Clamping comes first because a value outside the 16-bit range cannot be converted. Both signs
  // scale by 32767, so -32768 is never produced.
  const float v = (x > 1.0f ? 1.0f : x < -1.0f ? -1.0f : x) * 32767.0f;
  return static_cast<int16_t>(v < 0 ? v - 0.5f : v + 0.5f);  // round half away from zero
}
}  // namespace

AudioClipPtr MakeClip(std::string name, const Signal& mono) {
  std::vector<int16_t> pcm(mono.size());
  for (size_t i = 0; i < mono.size(); ++i) pcm[i] = ToPcm(mono[i]);
  return std::make_shared<const AudioClip>(std::move(name), 1, std::move(pcm));
}

AudioClipPtr MakeClip(std::string name, const Stereo& stereo) {
  std::vector<int16_t> pcm(stereo.FrameCount() * 2);
  int16_t* out = pcm.data();
  const float* l = stereo.left.data();
  const float* r = stereo.right.data();
  for (size_t i = 0, n = stereo.FrameCount(); i < n; ++i) {
    // Left and right alternate: frame 3 goes to elements 6 and 7.
    out[2 * i] = ToPcm(l[i]);
    out[2 * i + 1] = ToPcm(r[i]);
  }
  return std::make_shared<const AudioClip>(std::move(name), 2, std::move(pcm));
}

float LoudnessDb(const AudioClip& clip) {
  const int16_t* pcm = clip.samples().data();
  const size_t ch = static_cast<size_t>(clip.channels());
  return GatedLoudness(clip.FrameCount(), clip.channels(),
                       [pcm, ch](size_t i, int c) { return pcm[i * ch + static_cast<size_t>(c)] / 32768.0; });
}

float PeakDb(const AudioClip& clip) {
  int peak = 0;
  // Widened to int first, because the absolute value of -32768 does not fit in 16 bits.
  for (int16_t v : clip.samples()) peak = std::max(peak, std::abs(static_cast<int>(v)));
  return GainToDb(static_cast<float>(peak) / 32768.0f);
}

ClipStats MeasureClip(const AudioClip& clip) {
  ClipStats stats;
  const std::vector<int16_t>& pcm = clip.samples();
  // An empty clip returns the default stats and avoids dividing by zero below.
  if (pcm.empty()) return stats;
  double sum = 0, squares = 0;
  int peak = 0;
  for (int16_t v : pcm) {
    sum += v;
    squares += static_cast<double>(v) * v;
    peak = std::max(peak, std::abs(static_cast<int>(v)));
  }
  const double n = static_cast<double>(pcm.size());
  stats.peak = static_cast<float>(peak / 32768.0);
  stats.rms = static_cast<float>(std::sqrt(squares / n) / 32768.0);
  stats.mean = static_cast<float>(sum / n / 32768.0);
  return stats;
}

bool WriteWav(const AudioClip& clip, const std::string& path) {
  const std::vector<uint8_t> bytes = EncodeWav(clip);
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Buffered data may reach the disk only on closing, so a failed close counts as a failed write.
  // The file is closed even when the write fell short.
  return std::fclose(f) == 0 && ok;
}

}  // namespace hr::synth
