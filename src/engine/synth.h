// The synthesiser: small building blocks to make sounds in code, and the recipes of every sound
// of the game, built once at start-up (the game ships no audio files).
//
// Signals are float samples in -1..1 at 44100 Hz. Effects are mono; music is stereo. Every
// finished clip is normalised to a loudness target (gated RMS, see LoudnessDb) with its peak
// at or below -1 dBFS, so nothing clips and the sounds sit at similar levels.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "engine/audio.h"

namespace hr::synth {

inline constexpr int kRate = kAudioSampleRate;
inline constexpr double kPi = 3.14159265358979323846;

using Signal = std::vector<float>;

struct Stereo {
  Signal left, right;
  Stereo() = default;
  explicit Stereo(size_t n) : left(n, 0.0f), right(n, 0.0f) {}
  size_t FrameCount() const { return left.size(); }
};

size_t SamplesFor(double seconds);
// MIDI note number to frequency (69 → 440 Hz); fractional notes allowed.
float MidiHz(float midi);
float DbToGain(float db);
float GainToDb(float gain);

// --- sources -------------------------------------------------------------------------------

// sin(2π·cycles) from a table, accurate to about 1e-6.
float Sine(double cycles);

enum class Wave { Sine, Square, Triangle, Saw, Noise };

// Deterministic white noise in -1..1.
class Noise {
 public:
  explicit Noise(uint32_t seed = 0x2545f491u) : state_(seed ? seed : 1u) {}
  float Next();
  // Uniform in [0, 1).
  float Uniform() { return 0.5f * (Next() + 1.0f) * 0.99999994f; }

 private:
  uint32_t state_;
};

// One oscillator; square and saw edges are smoothed (PolyBLEP) so high notes do not alias.
class Oscillator {
 public:
  explicit Oscillator(Wave wave = Wave::Sine, float duty = 0.5f, uint32_t seed = 0x2545f491u)
      : wave_(wave), duty_(duty), noise_(seed) {}
  // The next sample at frequency `hz`.
  float Next(float hz);
  void SetPhase(double cycles) { phase_ = cycles - static_cast<double>(static_cast<long long>(cycles)); }

 private:
  Wave wave_;
  float duty_;
  double phase_ = 0;
  Noise noise_;
};

// Attack, decay to the sustain level while held, release after the gate closes.
struct Adsr {
  float attack = 0.005f;
  float decay = 0.1f;
  float sustain = 0.7f;
  float release = 0.05f;
  // Level at `t` seconds of a note held for `gate` seconds; 0 after gate + release.
  float At(double t, double gate) const;
  double Length(double gate) const { return gate + release; }
};

// Piecewise linear curve over seconds: {{t0, v0}, {t1, v1}, …}; flat beyond the ends.
struct Curve {
  std::vector<std::pair<float, float>> points;
  Curve() = default;
  Curve(float constant) : points{{0.0f, constant}} {}  // NOLINT: a constant is a curve
  Curve(std::initializer_list<std::pair<float, float>> p) : points(p) {}
  float At(double t) const;
  float End() const { return points.empty() ? 0.0f : points.back().first; }
};

// --- filters -------------------------------------------------------------------------------

// State-variable filter (low-, band- and high-pass at once); the cutoff may change per sample.
class Filter {
 public:
  struct Out {
    float low, band, high;
  };
  Filter() { Set(1000.0f, 0.707f); }
  Filter(float cutoffHz, float q) { Set(cutoffHz, q); }
  void Set(float cutoffHz, float q);
  Out Process(float x);
  float Low(float x) { return Process(x).low; }
  float Band(float x) { return Process(x).band; }
  float High(float x) { return Process(x).high; }

 private:
  float k_ = 1.414f, a1_ = 0, a2_ = 0, a3_ = 0;
  float ic1_ = 0, ic2_ = 0;
};

void LowPass(Signal& s, float cutoffHz, float q = 0.707f);
void HighPass(Signal& s, float cutoffHz, float q = 0.707f);
// Low-pass whose cutoff follows `cutoffHz` over the signal's time.
void LowPassSweep(Signal& s, const Curve& cutoffHz, float q = 0.707f);
// Band-pass (peak gain 1) with a moving centre.
void BandPassSweep(Signal& s, const Curve& centreHz, float q);

// --- voices --------------------------------------------------------------------------------

// A note: an oscillator with a pitch curve, vibrato, an envelope and an optional low-pass.
struct Voice {
  Wave wave = Wave::Sine;
  float duty = 0.5f;
  Curve hz = 440.0f;  // pitch over the note's time
  float vibratoHz = 0;
  float vibratoSemitones = 0;
  Adsr env;
  Curve cutoffHz = 0.0f;  // 0: no filter
  float q = 0.707f;
  float gain = 1;
  uint32_t seed = 1;
};
// Renders `gate` seconds held plus the release.
Signal Render(const Voice& voice, double gate);

// A voice-like cartoon call: a buzzy source through two moving formants, for animal cues.
struct Call {
  Curve hz = 300.0f;   // pitch of the source
  Curve f1 = 700.0f;   // first formant
  Curve f2 = 1200.0f;  // second formant
  float f2Level = 0.6f;
  float formantQ = 5.0f;
  Curve level = 1.0f;   // amplitude over time
  float breath = 0.0f;  // share of noise in the source, 0..1
  float duty = 0.35f;   // pulse width of the source (0.5: square, 0: saw)
  float vibratoHz = 0, vibratoSemitones = 0;
  float tremoloHz = 0, tremoloDepth = 0;  // amplitude wobble, depth 0..1
  float seconds = 0.3f;
  uint32_t seed = 7;
};
Signal Render(const Call& call);

// --- mixing and levels ---------------------------------------------------------------------

// Adds `src × gain` into `dst` starting at sample `at`; grows `dst` as needed.
void MixInto(Signal& dst, const Signal& src, size_t at, float gain = 1.0f);
// Same on a stereo bus with constant-power panning (-1 left .. 1 right). With `wrap`, what runs
// past the end comes back in at the start (seamless loops), and the bus never grows.
void MixInto(Stereo& dst, const Signal& src, size_t at, float gain, float pan, bool wrap);
void Scale(Signal& s, float gain);
// Smooth limiter: unchanged below half the ceiling, never reaches the ceiling.
void SoftLimit(Signal& s, float ceiling);
// Removes the DC offset: subtracts the signal's mean. A constant shift keeps a loop's join
// seamless; a one-shot gets its edge fades afterwards so it still starts and stops on silence.
void RemoveDc(Signal& s);
// Short linear fades at both ends so a clip starts and stops on silence.
void FadeEdges(Signal& s, double fadeInSeconds, double fadeOutSeconds);

// Loudness in dBFS: RMS over 10 ms windows, counting only the windows within 20 dB of the
// loudest one (so silence around a short cue does not pull its level down).
float LoudnessDb(const Signal& s);
float LoudnessDb(const Stereo& s);
float PeakDb(const Signal& s);

// Brings the loudness to `targetDb` with the peak at or below `ceilingDb`, limiting softly
// when the sound is too spiky for both.
void Normalise(Signal& s, float targetDb, float ceilingDb = -1.0f);
void Normalise(Stereo& s, float targetDb, float ceilingDb = -1.0f);

// --- sequencer -----------------------------------------------------------------------------

struct Note {
  double beat;   // start
  double beats;  // held length
  float midi;    // pitch (percussion may ignore it)
  float velocity = 1.0f;
};
// Renders one note: frequency, held seconds, velocity 0..1.
using Instrument = std::function<Signal(float hz, double seconds, float velocity)>;

// A repeat of every note of a track, later, softer and elsewhere in the stereo field.
struct Echo {
  double beats = 0;
  float gain = 0;  // relative to the track; 0: no echo
  float pan = 0;
};

// Notes on a tempo grid, one track per instrument, mixed on a stereo bus. A looping sequence
// is exactly `lengthBeats` long and note tails wrap round to the start, so it joins seamlessly.
class Sequencer {
 public:
  Sequencer(double bpm, double lengthBeats, bool loop) : bpm_(bpm), lengthBeats_(lengthBeats), loop_(loop) {}
  void AddTrack(Instrument instrument, std::vector<Note> notes, float gain = 1.0f, float pan = 0.0f, Echo echo = {});
  double SecondsPerBeat() const { return 60.0 / bpm_; }
  Stereo Render() const;

 private:
  struct Track {
    Instrument instrument;
    std::vector<Note> notes;
    float gain;
    float pan;
    Echo echo;
  };
  double bpm_;
  double lengthBeats_;
  bool loop_;
  std::vector<Track> tracks_;
};

// --- clips ---------------------------------------------------------------------------------

AudioClipPtr MakeClip(std::string name, const Signal& mono);
AudioClipPtr MakeClip(std::string name, const Stereo& stereo);
// Loudness (as LoudnessDb) and peak of a finished clip, all channels together.
float LoudnessDb(const AudioClip& clip);
float PeakDb(const AudioClip& clip);
// Writes the clip as a 16-bit WAV file; false when the file cannot be written.
bool WriteWav(const AudioClip& clip, const std::string& path);

// Level figures of a finished clip over all its samples, in -1..1 units: the mean shows a DC
// offset, which wastes headroom and thumps when the sound starts or stops.
struct ClipStats {
  float peak = 0;
  float rms = 0;
  float mean = 0;
};
ClipStats MeasureClip(const AudioClip& clip);

// Loudness targets of the game's clips.
inline constexpr float kEffectLoudnessDb = -16.0f;
inline constexpr float kMusicLoudnessDb = -20.0f;

using ClipLibrary = std::map<std::string, AudioClipPtr>;
// Every sound of the game by name: music, interface cues, gameplay effects and animal calls.
ClipLibrary BuildGameClips();

}  // namespace hr::synth
