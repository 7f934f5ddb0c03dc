// The game's sounds, made in code: two music loops, two ambience loops, interface cues,
// gameplay effects and a cartoon call for every kind of animal.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <functional>
#include <thread>

#include "engine/synth.h"

namespace hr::synth {

namespace {

// --- small helpers -------------------------------------------------------------------------

double T(size_t i) { return static_cast<double>(i) / kRate; }

// An oscillator with an exponential decay (time constant `tau`), ending on silence at `seconds`.
Signal Decay(Wave wave, const Curve& hz, double seconds, double tau, float gain = 1.0f, uint32_t seed = 11) {
  // The decay is a running product: each sample multiplies env by the same factor instead of
  // calling exp again. With tau 0.03 that factor is exp(-1/1323), so the level is down to 1/e
  // after 0.03 s and about 2% after 0.12 s.
  const size_t n = SamplesFor(seconds);
  Signal out(n);
  Oscillator osc(wave, 0.5f, seed);
  const double fall = std::exp(-1.0 / (tau * kRate));
  double env = 1;
  for (size_t i = 0; i < n; ++i) {
    const double t = T(i);
    out[i] = osc.Next(hz.At(t)) * static_cast<float>(env) * gain;
    env *= fall;
  }
  // The fade-out takes at most 30% of the sound, so a very short one keeps its body: 0.03 s gets a
  // 9 ms fade, and anything from about 0.067 s up gets the full 20 ms.
  FadeEdges(out, 0.0005, std::min(0.02, seconds * 0.3));
  return out;
}

// Noise shaped by an exponential decay; filter it afterwards.
Signal NoiseDecay(double seconds, double tau, float gain = 1.0f, uint32_t seed = 5) {
  // The same seed gives the same samples. Bursts that are layered should take different seeds,
  // otherwise identical noise adds up in step and sounds like one louder burst.
  const size_t n = SamplesFor(seconds);
  Signal out(n);
  Noise noise(seed);
  for (size_t i = 0; i < n; ++i) out[i] = noise.Next() * static_cast<float>(std::exp(-T(i) / tau)) * gain;
  FadeEdges(out, 0.0005, std::min(0.02, seconds * 0.3));
  return out;
}

// A struck metal bar or bell: a few inharmonic partials, the high ones dying first.
Signal Bell(float hz, double seconds, double tau, float gain = 1.0f) {
  const size_t n = SamplesFor(seconds);
  Signal out(n);
  // The ratios are not whole numbers, which is what makes the tone ring like metal rather than
  // like a string or a pipe. The levels and decay times below are matched to them by index.
  const float ratios[] = {1.0f, 2.76f, 5.40f};
  const float levels[] = {1.0f, 0.35f, 0.12f};
  const double taus[] = {tau, tau * 0.45, tau * 0.2};
  for (int p = 0; p < 3; ++p) {
    const double step = static_cast<double>(hz) * ratios[p] / kRate;
    // Partials above 19845 Hz are left out, because close to or beyond half the sample rate they
    // would fold back as false tones. The top partial (5.40) drops out once hz passes 3675.
    if (hz * ratios[p] > kRate * 0.45f) continue;
    const double fall = std::exp(-1.0 / (taus[p] * kRate));
    double env = levels[p];
    // The phase is worked out from the sample index rather than summed up, so no rounding error
    // builds up over a long ring. The envelope starts at the partial's own level, and gain is
    // applied to the sum afterwards.
    for (size_t i = 0; i < n; ++i, env *= fall) out[i] += Sine(step * static_cast<double>(i)) * static_cast<float>(env);
  }
  Scale(out, gain);
  FadeEdges(out, 0.001, std::min(0.03, seconds * 0.3));
  return out;
}

// Sparse crackles: short bright ticks at random moments over `seconds`.
Signal Crackle(double seconds, float perSecond, float gain, uint32_t seed) {
  Signal out(SamplesFor(seconds));
  Noise pick(seed);
  double t = 0;
  while (true) {
    // The gap is 0.3 to 1.7 times the average spacing, so the rate averages out at perSecond
    // without sounding regular. At 22 per second the gaps run from about 14 to 77 ms. perSecond
    // must be above zero.
    t += (0.3 + 1.4 * pick.Uniform()) / perSecond;
    // Stopping 10 ms before the end leaves room for a whole 8 ms tick.
    if (t >= seconds - 0.01) break;
    // The seed moves with the tick's time, so ticks differ in their noise as well as in their
    // gain, which lies between 40% and 100% of the requested one.
    Signal tick =
        NoiseDecay(0.008, 0.0015, gain * (0.4f + 0.6f * pick.Uniform()), seed + static_cast<uint32_t>(t * 1e4));
    HighPass(tick, 2500.0f);
    MixInto(out, tick, SamplesFor(t));
  }
  // MixInto may grow the signal, so the length is set once more; callers can rely on getting
  // exactly the duration they asked for.
  out.resize(SamplesFor(seconds));
  return out;
}

// A soft "bonk" under every hit cue, so a hit reads as a hit before the call starts.
Signal Bonk(float fromHz = 210.0f, float toHz = 100.0f) {
  // The pitch drops within 70 ms, and the whole thump lasts 0.12 s, four time constants, so it is
  // nearly gone by the time the call is in full voice.
  return Decay(Wave::Sine, {{0.0f, fromHz}, {0.07f, toHz}}, 0.12, 0.03, 0.6f);
}

// Averages the two channels, so the result cannot exceed the louder one. Tune uses it to bring the
// sequencer's stereo output back to the mono signal that effects are made of.
Signal Mono(const Stereo& s) {
  Signal out(s.FrameCount());
  for (size_t i = 0; i < s.FrameCount(); ++i) out[i] = 0.5f * (s.left[i] + s.right[i]);
  return out;
}

// The finishing steps every clip goes through: no DC, then the edges and the level.
AudioClipPtr FinishEffect(const std::string& name, Signal s) {
  // The order matters. Removing the offset shifts the silent ends away from zero, so the fades
  // come after it; the fades change the loudness, so the level is set last.
  RemoveDc(s);
  FadeEdges(s, 0.001, 0.008);
  Normalise(s, kEffectLoudnessDb);
  return MakeClip(name, s);
}

// Music loops keep their join: the DC goes as a constant per channel, and there are no fades.
AudioClipPtr FinishMusic(const std::string& name, Stereo s) {
  RemoveDc(s.left);
  RemoveDc(s.right);
  Normalise(s, kMusicLoudnessDb);
  return MakeClip(name, s);
}

// --- instruments ---------------------------------------------------------------------------

// Round, bouncy bass: a square and a triangle, a plucked filter and a tiny pitch drop.
Signal BassNote(float hz, double seconds, float velocity) {
  Voice body;
  body.wave = Wave::Square;
  body.duty = 0.42f;
  // The note starts 3% sharp, about half a semitone, and settles in 15 ms. The ear takes that as a
  // pluck rather than as a wrong pitch.
  body.hz = {{0.0f, hz * 1.03f}, {0.015f, hz}};
  body.env = Adsr{0.003f, 0.14f, 0.45f, 0.04f};
  body.cutoffHz = {{0.0f, 2200.0f}, {0.12f, 650.0f}};
  body.q = 1.1f;
  body.gain = 0.55f * velocity;
  Signal out = Render(body, seconds);
  // The copy keeps the pitch curve and the envelope, so both layers have the same length and move
  // as one note. With its filter off, the triangle carries the low end while the square's filter
  // closes.
  Voice round = body;
  round.wave = Wave::Triangle;
  round.cutoffHz = 0.0f;
  round.gain = 0.8f * velocity;
  MixInto(out, Render(round, seconds), 0);
  return out;
}

// Soft square lead with a little vibrato.
Signal LeadNote(float hz, double seconds, float velocity) {
  Voice v;
  v.wave = Wave::Square;
  v.duty = 0.28f;
  v.hz = hz;
  v.vibratoHz = 5.5f;
  v.vibratoSemitones = 0.1f;
  // The release is added after the held time, so the signal runs 0.09 s longer than `seconds` and
  // neighbouring notes overlap slightly.
  v.env = Adsr{0.012f, 0.16f, 0.6f, 0.09f};
  v.cutoffHz = {{0.0f, 4200.0f}, {0.25f, 2400.0f}};
  v.q = 0.9f;
  v.gain = velocity;
  Signal out = Render(v, seconds);
  // This layer sounds at the same pitch as the lead, not below it. Copying the voice after it is
  // set up keeps vibrato and envelope identical, so the two do not drift apart.
  Voice sub = v;
  sub.wave = Wave::Triangle;
  sub.cutoffHz = 0.0f;
  sub.gain = 0.5f * velocity;
  MixInto(out, Render(sub, seconds), 0);
  return out;
}

// Marimba-like mallet: a sine with a quick bright overtone.
Signal MalletNote(float hz, double seconds, float velocity) {
  // The extra 0.12 s is room for the release ramp below; the two numbers must stay equal, or the
  // note is cut short or ends in plain silence.
  const double length = seconds + 0.12;
  const size_t n = SamplesFor(length);
  Signal out(n);
  const double w1 = static_cast<double>(hz) / kRate;
  const double w2 = static_cast<double>(hz) * 3.93 / kRate;
  const size_t gate = SamplesFor(seconds);
  // The fundamental decays over 0.28 s but the overtone over only 25 ms, so brightness is heard
  // just at the stroke.
  const double fall = std::exp(-1.0 / (0.28 * kRate)), fallBright = std::exp(-1.0 / (0.025 * kRate));
  double env = 1, bright = 0.3;
  for (size_t i = 0; i < n; ++i, env *= fall, bright *= fallBright) {
    double level = env;
    // After the held time the level also falls in a straight line to zero. Testing i > gate first
    // keeps the unsigned subtraction from wrapping, and max stops rounding from turning the level
    // negative at the very end.
    if (i > gate) level *= std::max(0.0, 1.0 - static_cast<double>(i - gate) / (0.12 * kRate));
    const double x = static_cast<double>(i);
    // The overtone is skipped once it is too weak to hear. From 0.3 down to 0.0001 takes eight
    // time constants, about 0.2 s, so long notes save a table lookup per sample for most of their
    // length.
    const double tone = Sine(w1 * x) + (bright > 1e-4 ? bright * Sine(w2 * x) : 0.0);
    out[i] = static_cast<float>(tone * level) * velocity;
  }
  FadeEdges(out, 0.002, 0.01);
  return out;
}

// A bell is not damped when its note ends: it rings 0.4 s past the held time, so even very short
// notes in a pattern chime.
Signal BellNote(float hz, double seconds, float velocity) { return Bell(hz, seconds + 0.4, 0.3, velocity); }

// Drums share the instrument signature but ignore pitch and held time, so their length is fixed
// and callers may pass 0 for both. The fast fall from 165 to 52 Hz gives the punch, and the short
// filtered noise click gives the beater.
Signal Kick(float, double, float velocity) {
  Signal out = Decay(Wave::Sine, {{0.0f, 165.0f}, {0.07f, 52.0f}, {0.3f, 45.0f}}, 0.32, 0.12, velocity);
  Signal click = NoiseDecay(0.01, 0.0015, 0.25f * velocity, 17);
  LowPass(click, 4000.0f);
  MixInto(out, click, 0);
  return out;
}

// The tonal body is mixed in after the band-pass. Its 180 to 230 Hz lies far below the 2200 Hz
// band and would be mostly filtered away if it were added earlier.
Signal Snare(float, double, float velocity) {
  Signal out = NoiseDecay(0.25, 0.06, velocity, 23);
  BandPassSweep(out, 2200.0f, 0.7f);
  MixInto(out, Decay(Wave::Triangle, {{0.0f, 230.0f}, {0.05f, 180.0f}}, 0.15, 0.04, 0.6f * velocity), 0);
  return out;
}

// Three bursts 9 ms apart imitate hands that do not quite meet together, and a longer tail follows
// at 25 ms. Each burst has its own seed, so they do not sound like an echo. The filter runs over
// the whole mix, and the fade comes last so its output still ends on silence.
Signal Clap(float, double, float velocity) {
  Signal out(SamplesFor(0.3));
  for (int burst = 0; burst < 3; ++burst)
    MixInto(out, NoiseDecay(0.015, 0.004, velocity, 31 + static_cast<uint32_t>(burst)), SamplesFor(0.009 * burst));
  MixInto(out, NoiseDecay(0.25, 0.07, 0.7f * velocity, 37), SamplesFor(0.025));
  BandPassSweep(out, 1400.0f, 1.0f);
  FadeEdges(out, 0.0005, 0.02);
  return out;
}

// The seed is fixed, so hits differ only in level. That keeps a fast pattern even.
Signal Hat(float, double, float velocity) {
  Signal out = NoiseDecay(0.07, 0.018, velocity, 41);
  HighPass(out, 7000.0f);
  return out;
}

// Unlike the other drums this one swells in: 12 ms rising in a straight line, then a 30 ms decay.
// Both halves of the envelope equal 1 at 0.012 s, so there is no step where they meet.
Signal Shaker(float, double, float velocity) {
  const size_t n = SamplesFor(0.11);
  Signal out(n);
  Noise noise(43);
  for (size_t i = 0; i < n; ++i) {
    const double t = T(i);
    const double env = t < 0.012 ? t / 0.012 : std::exp(-(t - 0.012) / 0.03);
    out[i] = noise.Next() * static_cast<float>(env) * velocity;
  }
  BandPassSweep(out, 6500.0f, 1.2f);
  FadeEdges(out, 0.0005, 0.02);
  return out;
}

// Two filters leave a band of roughly 5 to 12 kHz. The sound lasts 1.6 s, far longer than a beat
// at the tempos used here, so its tail lies under the notes that follow.
Signal Crash(float, double, float velocity) {
  Signal out = NoiseDecay(1.6, 0.45, velocity, 47);
  HighPass(out, 5000.0f);
  LowPass(out, 12000.0f);
  return out;
}

// --- note helpers --------------------------------------------------------------------------

// Chord names in a progression: root (MIDI) and whether it is minor.
struct Chord {
  int root;
  bool minor;
  // For example {45, true} has its third at 48 and its fifth at 52, while {48, false} has them at
  // 52 and 55.
  int Third() const { return root + (minor ? 3 : 4); }
  int Fifth() const { return root + 7; }
};

// Melody notes written as {beat within bar, beats, midi} per bar.
struct BarNote {
  // beat counts from 0 at the start of a four-beat bar, and both times are in beats, so the tempo
  // can change without touching the melodies.
  double beat, beats;
  int midi;
};

// Flattens the bars onto one time line, bar b starting at beat 4b. gateShare shortens the held
// time but not the spacing: half a beat at 0.85 is held for 0.425 beats, leaving a small gap
// before the next note. An empty bar adds no notes but still takes up its four beats. transpose is
// in semitones.
std::vector<Note> Bars(const std::vector<std::vector<BarNote>>& bars, double gateShare, double offsetBeats = 0,
                       float velocity = 1.0f, int transpose = 0) {
  std::vector<Note> out;
  for (size_t b = 0; b < bars.size(); ++b)
    for (const BarNote& n : bars[b])
      out.push_back(Note{static_cast<double>(b) * 4 + n.beat + offsetBeats, n.beats * gateShare,
                         static_cast<float>(n.midi + transpose), velocity});
  return out;
}

// A drum part: every `step` beats within each bar that `hit` returns a velocity for (0 = rest).
template <class Hit>
std::vector<Note> Drums(int bars, double step, Hit hit) {
  // The steps in use (0.25, 0.5 and 1) are exact in binary, so beat never drifts and the callbacks
  // can compare it with ==. A step such as 0.1 would break those comparisons.
  std::vector<Note> out;
  for (int b = 0; b < bars; ++b)
    for (double beat = 0; beat < 4 - 1e-9; beat += step) {
      const float v = hit(b, beat);
      if (v > 0) out.push_back(Note{b * 4 + beat, 0.1, 60.0f, v});
    }
  return out;
}

// The pitch of a chord tone (0 root, 1 third, 2 fifth, 3 octave) placed at or above `floor`.
int Voiced(const Chord& c, int tone, int floor) {
  // The two loops move the pitch by octaves until it lies in floor..floor + 11, so successive
  // chords stay close together instead of jumping with their roots. With chord {43, false} and
  // floor 67, tones 0, 1 and 2 give 67, 71 and 74. The order can turn over: {48, false} with the
  // same floor gives 72, 76 and 67.
  int pitch = tone == 0 ? c.root : tone == 1 ? c.Third() : tone == 2 ? c.Fifth() : c.root + 12;
  while (pitch < floor) pitch += 12;
  while (pitch >= floor + 12) pitch -= 12;
  return pitch;
}

// --- music ---------------------------------------------------------------------------------

// Semitones down to the diatonic sixth below a note of G major: a minor sixth under G, C and D
// (their third above is major), a major sixth under the others.
int SixthBelowInG(int midi) {
  // For example 79 (a G) goes down 8 to 71 (a B), and 81 (an A) goes down 9 to 72 (a C). The
  // result stays in the key only if the input note is in G major.
  const int pc = midi % 12;
  return pc == 7 || pc == 0 || pc == 2 ? 8 : 9;
}

// Easy-going theme for the menus: 8 bars in C major at 100 BPM (19.2 s), oom-pah bass,
// off-beat mallet chords, a singing lead with an echo, and light percussion.
Stereo MenuMusic() {
  const std::vector<Chord> chords = {{48, false}, {43, false}, {45, true},  {41, false},
                                     {48, false}, {45, true},  {41, false}, {43, false}};
  // The number of chords sets the length of the loop and of the drum parts. The melody is written
  // by hand and must be kept at the same number of bars.
  const int bars = static_cast<int>(chords.size());
  Sequencer seq(100, bars * 4, true);

  std::vector<Note> bass, stabs;
  for (int b = 0; b < bars; ++b) {
    const Chord& c = chords[static_cast<size_t>(b)];
    const double at = b * 4;
    // Roots fall on beats 0 and 2 and fifths on 1 and 3; the octave is a softer pick-up half a
    // beat after each fifth.
    bass.push_back({at + 0.0, 0.45, static_cast<float>(c.root)});
    bass.push_back({at + 1.0, 0.45, static_cast<float>(c.root + 7), 0.85f});
    bass.push_back({at + 1.5, 0.3, static_cast<float>(c.root + 12), 0.7f});
    bass.push_back({at + 2.0, 0.45, static_cast<float>(c.root)});
    bass.push_back({at + 3.0, 0.45, static_cast<float>(c.root + 7), 0.85f});
    bass.push_back({at + 3.5, 0.3, static_cast<float>(c.root + 12), 0.7f});
    // Three notes sound together on every off-beat. Voicing them from 60 keeps all the chords
    // within 60..71, above the bass and mostly below the lead.
    for (double off : {0.5, 1.5, 2.5, 3.5})
      for (int tone = 0; tone < 3; ++tone)
        stabs.push_back(
            {at + off, 0.25, static_cast<float>(Voiced(c, tone, 60)), off == 0.5 || off == 2.5 ? 1.0f : 0.8f});
  }
  const std::vector<std::vector<BarNote>> melody = {
      {{0, 1, 76}, {1, 0.5, 79}, {1.5, 0.5, 76}, {2, 1, 72}, {3, 0.5, 74}, {3.5, 0.5, 76}},
      {{0, 1.5, 74}, {1.5, 0.5, 71}, {2, 1, 67}, {3, 0.5, 74}, {3.5, 0.5, 71}},
      {{0, 1, 72}, {1, 0.5, 76}, {1.5, 1.5, 81}, {3, 0.5, 79}, {3.5, 0.5, 76}},
      {{0, 1, 77}, {1, 1, 81}, {2, 1.5, 79}},
      {{0, 0.5, 76}, {0.5, 0.5, 76}, {1, 1, 79}, {2, 1, 84}, {3, 1, 79}},
      {{0, 1, 81}, {1, 0.5, 79}, {1.5, 0.5, 76}, {2, 1.5, 72}},
      {{0, 0.5, 77}, {0.5, 0.5, 81}, {1, 1, 84}, {2, 0.5, 81}, {2.5, 0.5, 77}, {3, 1, 81}},
      {{0, 1.5, 79}, {1.5, 0.5, 77}, {2, 1, 74}, {3, 0.5, 71}},
  };
  // The bells double just the last four bars of the melody. The four empty bars put in front push
  // those notes back to bars 5 to 8; without them they would sound over the first half.
  std::vector<std::vector<BarNote>> sparkle(melody.begin() + 4, melody.end());
  sparkle.insert(sparkle.begin(), 4, std::vector<BarNote>{});

  seq.AddTrack(BassNote, bass, 0.5f, 0.0f);
  seq.AddTrack(MalletNote, stabs, 0.11f, -0.35f);
  // The echo comes 0.75 beats later, 0.45 s at this tempo, at 35% of the track's level and on the
  // left, while the lead sits slightly to the right.
  seq.AddTrack(LeadNote, Bars(melody, 0.85), 0.24f, 0.15f, {0.75, 0.35f, -0.5f});
  seq.AddTrack(BellNote, Bars(sparkle, 0.5, 0, 1.0f, 12), 0.05f, 0.4f);
  seq.AddTrack(Kick, Drums(bars, 1.0, [](int, double beat) { return beat == 0 || beat == 2 ? 1.0f : 0.0f; }), 0.55f);
  seq.AddTrack(Clap, Drums(bars, 1.0, [](int, double beat) { return beat == 1 || beat == 3 ? 0.8f : 0.0f; }), 0.16f,
               0.1f);
  // fmod is above zero on the half beats, so the off-beats are the loud ones and push the rhythm
  // along.
  seq.AddTrack(Shaker, Drums(bars, 0.5, [](int, double beat) { return std::fmod(beat, 1.0) > 0 ? 1.0f : 0.55f; }), 0.1f,
               0.3f);
  return seq.Render();
}

// Driving theme for the levels: 16 bars in G major at 128 BPM (30 s), eighth-note bass,
// mallet arpeggios, four-on-the-floor drums and a two-part melody.
Stereo LevelMusic() {
  const std::vector<Chord> chords = {{43, false}, {50, false}, {52, true}, {48, false}, {43, false}, {50, false},
                                     {48, false}, {50, false}, {52, true}, {48, false}, {43, false}, {50, false},
                                     {52, true},  {48, false}, {45, true}, {50, false}};
  const int bars = static_cast<int>(chords.size());
  Sequencer seq(128, bars * 4, true);

  std::vector<Note> bass, arp;
  // Indices are chord tones for Voiced, one for each eighth note of the bar, so the figure climbs
  // and falls again.
  const int arpOrder[] = {0, 1, 2, 3, 2, 1, 2, 1};
  for (int b = 0; b < bars; ++b) {
    const Chord& c = chords[static_cast<size_t>(b)];
    // Roots from 48 up are dropped an octave, which keeps the bass line within 36..45: 50 becomes
    // 38 and 52 becomes 40, while 43 and 45 stay put.
    const int root = c.root >= 48 ? c.root - 12 : c.root;
    for (int e = 0; e < 8; ++e) {
      const bool off = e % 2 == 1;
      // Even eighths play the root and odd ones its octave, softer, which gives the bouncing drive
      // under the drums.
      bass.push_back({b * 4 + e * 0.5, 0.32, static_cast<float>(off ? root + 12 : root), off ? 0.75f : 1.0f});
      arp.push_back({b * 4 + e * 0.5, 0.3, static_cast<float>(Voiced(c, arpOrder[e], 67)), e % 4 == 0 ? 1.0f : 0.75f});
    }
  }
  const std::vector<std::vector<BarNote>> melody = {
      {{0, 0.5, 71}, {0.5, 0.5, 74}, {1, 1, 79}, {2, 0.5, 78}, {2.5, 0.5, 79}, {3, 1, 81}},
      {{0, 1.5, 78}, {1.5, 0.5, 74}, {2, 1, 69}, {3, 1, 74}},
      {{0, 0.5, 76}, {0.5, 0.5, 79}, {1, 1, 83}, {2, 0.5, 81}, {2.5, 0.5, 79}, {3, 1, 76}},
      {{0, 1.5, 79}, {1.5, 0.5, 76}, {2, 1.5, 72}},
      {{0, 0.5, 71}, {0.5, 0.5, 74}, {1, 1, 79}, {2, 1, 83}, {3, 0.5, 81}, {3.5, 0.5, 79}},
      {{0, 1, 81}, {1, 0.5, 78}, {1.5, 0.5, 81}, {2, 1.5, 86}},
      {{0, 0.5, 76}, {0.5, 0.5, 79}, {1, 1, 84}, {2, 0.5, 83}, {2.5, 0.5, 81}, {3, 1, 79}},
      {{0, 1, 78}, {1, 0.5, 76}, {1.5, 0.5, 78}, {2, 1.5, 81}},
      {{0, 1, 79}, {1, 0.5, 76}, {1.5, 0.5, 79}, {2, 1, 83}, {3, 1, 79}},
      {{0, 1, 76}, {1, 0.5, 72}, {1.5, 0.5, 76}, {2, 1.5, 79}},
      {{0, 0.5, 74}, {0.5, 0.5, 79}, {1, 0.5, 83}, {1.5, 1, 86}, {2.5, 0.5, 83}, {3, 1, 79}},
      {{0, 1.5, 81}, {1.5, 0.5, 78}, {2, 1.5, 74}},
      {{0, 0.5, 83}, {0.5, 0.5, 81}, {1, 0.5, 79}, {1.5, 0.5, 76}, {2, 0.5, 79}, {2.5, 0.5, 83}, {3, 1, 88}},
      {{0, 0.5, 86}, {0.5, 0.5, 84}, {1, 1, 79}, {2, 1, 76}, {3, 1, 79}},
      {{0, 0.5, 84}, {0.5, 0.5, 83}, {1, 1, 81}, {2, 0.5, 76}, {2.5, 0.5, 81}, {3, 1, 84}},
      {{0, 0.5, 83}, {0.5, 0.5, 81}, {1, 1, 78}, {2, 0.5, 74}, {2.5, 0.5, 78}, {3, 0.5, 81}},
  };
  // The second half doubles the melody a sixth below, quietly.
  std::vector<std::vector<BarNote>> harmony(melody.begin() + 8, melody.end());
  // Each note is lowered by an interval chosen from its own pitch, so the second voice stays in
  // the key. A fixed shift would leave it on some notes.
  for (auto& bar : harmony)
    for (auto& n : bar) n.midi -= SixthBelowInG(n.midi);
  // Eight empty bars put the harmony under bars 9 to 16, the bars it was copied from.
  harmony.insert(harmony.begin(), 8, std::vector<BarNote>{});

  seq.AddTrack(BassNote, bass, 0.45f, 0.0f);
  seq.AddTrack(MalletNote, arp, 0.12f, -0.4f);
  seq.AddTrack(LeadNote, Bars(melody, 0.85), 0.22f, 0.12f, {0.75, 0.3f, -0.5f});
  seq.AddTrack(MalletNote, Bars(harmony, 0.8), 0.1f, 0.45f);
  seq.AddTrack(Kick, Drums(bars, 1.0, [](int, double) { return 1.0f; }), 0.5f);
  seq.AddTrack(Snare,
               Drums(bars, 0.5,
                     [bars](int b, double beat) {
                       // The tests run in order. Beat 3 of the last bar has already returned here
                       // at full strength, so the fill below adds the softer hit on 2.5.
                       if (beat == 1 || beat == 3) return 0.9f;
                       if (b == bars - 1 && beat >= 2.5 && beat <= 3) return 0.5f;  // a little fill into the top
                       return 0.0f;
                     }),
               0.22f, -0.05f);
  seq.AddTrack(Hat,
               Drums(bars, 0.25,
                     [](int b, double beat) {
                       // The quarter-beat steps are exact, so this is precisely 0, 0.25, 0.5 or
                       // 0.75. The first half of the tune plays off-beats; from bar 9 on, softer
                       // sixteenths are added to lift the energy.
                       const double in = std::fmod(beat, 1.0);
                       if (in == 0.5) return 1.0f;
                       if (b >= 8 && (in == 0.25 || in == 0.75)) return 0.45f;
                       return 0.0f;
                     }),
               0.12f, 0.35f);
  // Beat 32 is the start of bar 9, where the harmony and the extra hats come in. If the number of
  // bars before that point changes, this number has to follow.
  seq.AddTrack(Crash, {Note{32, 0.1, 60}}, 0.08f, -0.2f);
  return seq.Render();
}

// Bonus time: 2 bars at 140 BPM, bright bell arpeggios over a pulsing bass.
Stereo BonusLoop() {
  const std::vector<Chord> chords = {{48, false}, {53, false}};
  // Eight beats at 140 BPM make a loop of about 3.4 s.
  Sequencer seq(140, 8, true);
  std::vector<Note> bass, arp;
  const int order[] = {0, 1, 2, 3};
  for (int b = 0; b < 2; ++b) {
    const Chord& c = chords[static_cast<size_t>(b)];
    for (int s = 0; s < 16; ++s) {
      // Each bar is sixteen quarter-beat steps running through the four tones again and again. The
      // second half of the bar repeats them an octave higher, and the first of each group of four
      // is accented.
      arp.push_back({b * 4 + s * 0.25, 0.15, static_cast<float>(Voiced(c, order[s % 4], 72) + (s >= 8 ? 12 : 0)),
                     s % 4 == 0 ? 1.0f : 0.7f});
      // The bass plays on every second step, that is in eighths: the low root on the beat and the
      // octave above it between beats.
      if (s % 2 == 0)
        bass.push_back({b * 4 + s * 0.25, 0.3, static_cast<float>(s % 4 == 0 ? c.root - 12 : c.root), 0.9f});
    }
  }
  seq.AddTrack(BassNote, bass, 0.45f);
  seq.AddTrack(MalletNote, arp, 0.22f, -0.3f);
  seq.AddTrack(BellNote, Bars({{{0, 1, 84}, {2, 1, 88}}, {{0, 1, 89}, {2, 1, 91}}}, 0.5), 0.07f, 0.4f);
  seq.AddTrack(Kick, Drums(2, 1.0, [](int, double) { return 1.0f; }), 0.45f);
  seq.AddTrack(Hat, Drums(2, 0.25, [](int, double beat) { return std::fmod(beat, 0.5) > 0 ? 1.0f : 0.5f; }), 0.1f,
               0.3f);
  return seq.Render();
}

// Slow motion: a low, breathing drone. Every part repeats exactly every 6 s; the filters run in
// over the last quarter second of the loop first, so their state at the start is the state they
// have at the end and the loop joins seamlessly.
Stereo SlowLoop() {
  constexpr double period = 6.0;
  const size_t n = SamplesFor(period);
  // Noise that itself repeats with the loop.
  Signal noiseTable(n);
  // The noise is drawn once and then read by position in the loop, so the run-in below hears the
  // same samples as the end of the loop. Fresh noise would leave the filters in a different state
  // at the join.
  Noise noise(53);
  for (float& x : noiseTable) x = noise.Next();

  Stereo out(n);
  Filter padL, padR, air;
  // A tone of f Hz fits if 6f is whole: 277.5 gives 1665 cycles, and its doubled partial then fits
  // too. A value such as 277.3 would stop in mid-cycle and click at the join.
  const double tones[] = {110.0, 165.0, 220.0, 277.5};  // whole cycles in 6 s
  const double levels[] = {1.0, 0.55, 0.35, 0.12};
  // k starts a quarter second before n, so the run-in covers the last part of the loop and then
  // one full pass follows. i is the position in the loop; k tells the two passes apart.
  for (size_t k = n - SamplesFor(0.25); k < 2 * n; ++k) {
    const size_t i = k % n;
    const double t = static_cast<double>(i) / kRate;
    double chord = 0;
    for (int p = 0; p < 4; ++p) {
      const double w = tones[p] * t;
      chord += levels[p] * (Sine(w) + 0.3 * Sine(2 * w));
    }
    // The swell moves between 0.4 and 1.0 and the cutoff between 200 and 1200 Hz. Both periods
    // divide the loop length, so both are back at their starting value when it comes round.
    const double swell = 0.7 + 0.3 * Sine(t / 3.0);     // two breaths per loop
    const double sweep = 700 + 500 * Sine(t / period);  // one sweep per loop
    // Recomputing the filter settings every 32 samples, about 0.7 ms, is fine enough for such slow
    // sweeps and saves most of the cost. The right channel's cutoff is 15% higher, which widens
    // the drone.
    if (k % 32 == 0) {
      padL.Set(static_cast<float>(sweep), 1.4f);
      padR.Set(static_cast<float>(sweep * 1.15), 1.4f);
      air.Set(static_cast<float>(sweep * 1.6), 1.2f);
    }
    const float x = static_cast<float>(chord * swell * 0.3);
    // The noise band moves against the drone: its gain is 0.035 when the swell is at its loudest
    // and 0.245 when it is at its quietest, so the air is heard between the breaths.
    const float whoosh = air.Band(noiseTable[i]) * static_cast<float>(0.35 * (1.1 - swell));
    const float l = padL.Low(x) + whoosh;
    const float r = padR.Low(x) + whoosh * 0.8f;
    // The run-in only settles the filters; its output is dropped and the second pass is kept.
    if (k >= n) {
      out.left[i] = l;
      out.right[i] = r;
    }
  }
  return out;
}

// --- interface -----------------------------------------------------------------------------

Signal ClickSound() {
  // The falling sine is the body of the click. The higher triangle layer is over in 30 ms and
  // sharpens its start.
  Signal s = Decay(Wave::Sine, {{0.0f, 1500.0f}, {0.03f, 950.0f}}, 0.06, 0.013);
  MixInto(s, Decay(Wave::Triangle, {{0.0f, 3000.0f}, {0.02f, 2000.0f}}, 0.03, 0.005, 0.3f), 0);
  return s;
}

// Lower, longer and falling further than ClickSound, so closing something sounds different from
// pressing it.
Signal CloseSound() {
  Signal s = Decay(Wave::Triangle, {{0.0f, 820.0f}, {0.1f, 360.0f}}, 0.15, 0.045);
  MixInto(s, Decay(Wave::Sine, {{0.0f, 1600.0f}, {0.02f, 1100.0f}}, 0.03, 0.006, 0.3f), 0);
  return s;
}

// Two coins: a bright "ka-ching" and a smaller one right behind it.
Signal PurchaseSound() {
  // One coin is a short first note that hands over to a longer, higher one. The second starts at
  // 70 ms while the first runs to 75 ms, so no gap is heard, and the filter at the end takes the
  // edge off both square waves.
  auto coin = [](float first, float second, float gain, uint32_t seed) {
    Signal s = Decay(Wave::Square, first, 0.075, 0.05, 0.5f * gain, seed);
    Signal ring = Decay(Wave::Square, second, 0.5, 0.14, 0.5f * gain, seed + 1);
    MixInto(ring, Decay(Wave::Sine, second * 2.0f, 0.3, 0.08, 0.3f * gain), 0);
    MixInto(s, ring, SamplesFor(0.07));
    LowPass(s, 6500.0f);
    return s;
  };
  Signal s = coin(988.0f, 1319.0f, 1.0f, 61);
  // The second coin is about a semitone higher, at 45% of the level and 0.16 s later, so it reads
  // as another coin rather than an echo.
  MixInto(s, coin(1047.0f, 1397.0f, 0.45f, 63), SamplesFor(0.16));
  return s;
}

// A quick metallic clack and a rising shimmer: something clicks into place.
Signal EquipSound() {
  Signal clack = NoiseDecay(0.05, 0.008, 0.9f, 67);
  BandPassSweep(clack, 2800.0f, 1.5f);
  Signal s = clack;
  // The layers start one after the other: the clack alone, the rising glide from 20 ms, then a
  // bell at 100 ms that rings on after the glide ends.
  MixInto(s, Decay(Wave::Triangle, {{0.0f, 700.0f}, {0.12f, 1500.0f}}, 0.16, 0.08, 0.6f), SamplesFor(0.02));
  MixInto(s, Bell(1760.0f, 0.35, 0.12, 0.5f), SamplesFor(0.1));
  return s;
}

// Two things make the saw sound blown: the note slides up from about a quarter of a semitone flat
// in 30 ms, and the filter opens from 700 to 3200 Hz in 60 ms before it settles darker.
Signal Brass(float hz, double seconds, float gain) {
  Voice v;
  v.wave = Wave::Saw;
  v.hz = {{0.0f, hz * 0.985f}, {0.03f, hz}};
  v.vibratoHz = 5.0f;
  v.vibratoSemitones = 0.08f;
  v.env = Adsr{0.02f, 0.12f, 0.75f, 0.12f};
  v.cutoffHz = {{0.0f, 700.0f}, {0.06f, 3200.0f}, {0.4f, 1800.0f}};
  v.q = 1.0f;
  v.gain = gain;
  return Render(v, seconds);
}

// Fanfare: a rising arpeggio to a held chord, with sparkles.
Signal UnlockSound() {
  Signal s;
  const float notes[] = {67, 72, 76};
  // Notes start 0.11 s apart but last 0.21 s with their release, so they run into each other. The
  // chord enters at 0.33 s, exactly where a fourth note would have come.
  for (int i = 0; i < 3; ++i) MixInto(s, Brass(MidiHz(notes[i]), 0.09, 0.6f), SamplesFor(0.11 * i));
  MixInto(s, Brass(MidiHz(79), 0.6, 0.7f), SamplesFor(0.33));
  MixInto(s, Brass(MidiHz(76), 0.6, 0.35f), SamplesFor(0.33));
  MixInto(s, Brass(MidiHz(72), 0.6, 0.35f), SamplesFor(0.33));
  const float sparkles[] = {84, 88, 91, 96};
  for (int i = 0; i < 4; ++i) MixInto(s, Bell(MidiHz(sparkles[i]), 0.45, 0.15, 0.18f), SamplesFor(0.36 + 0.06 * i));
  return s;
}

// A rising whoosh into "ta-da".
Signal LevelStartSound() {
  Signal whoosh(SamplesFor(0.45));
  Noise noise(71);
  for (size_t i = 0; i < whoosh.size(); ++i) {
    // t runs from 0 to 1 over the whoosh. The squared sine is zero at both ends and full in the
    // middle, so the noise swells and fades without needing edge fades.
    const double t = T(i) / 0.45;
    whoosh[i] = noise.Next() * static_cast<float>(std::sin(kPi * t) * std::sin(kPi * t)) * 0.6f;
  }
  BandPassSweep(whoosh, {{0.0f, 400.0f}, {0.45f, 3500.0f}}, 1.5f);
  Signal s = whoosh;
  Voice lead;
  lead.wave = Wave::Square;
  lead.duty = 0.3f;
  lead.env = Adsr{0.008f, 0.1f, 0.7f, 0.1f};
  lead.cutoffHz = 3500.0f;
  lead.hz = MidiHz(72);
  lead.gain = 0.5f;
  // The "ta" starts while the whoosh is still fading. The "da" comes with the kick and the bell at
  // 0.45 s, just where the whoosh ends.
  MixInto(s, Render(lead, 0.11), SamplesFor(0.3));
  // The same voice is changed and rendered again; the first note is already mixed in, so it is not
  // affected. Settings not touched here, such as wave and envelope, carry over.
  lead.hz = {{0.0f, MidiHz(77)}, {0.04f, MidiHz(79)}};
  lead.vibratoHz = 6.0f;
  lead.vibratoSemitones = 0.15f;
  MixInto(s, Render(lead, 0.35), SamplesFor(0.45));
  MixInto(s, Kick(0, 0, 0.8f), SamplesFor(0.45));
  MixInto(s, Bell(MidiHz(91), 0.4, 0.12, 0.15f), SamplesFor(0.45));
  return s;
}

// Notes of a short tune on one instrument into a mono signal.
Signal Tune(double bpm, const std::vector<Note>& notes, const Instrument& instrument, float gain) {
  // A one-shot sequence with a single track, so nothing wraps round to the start. Callers layer
  // several tunes by mixing each from sample 0.
  Sequencer seq(bpm, 0, false);
  seq.AddTrack(instrument, notes, gain);
  return Mono(seq.Render());
}

// All four tunes use the same tempo and start at sample 0, which keeps them together. At 150 BPM a
// beat is 0.4 s, so the lead's three quick notes lead to beat 1.5 at 0.6 s, where the chord, the
// long bass note and the bells enter.
Signal SuccessSound() {
  const double bpm = 150;
  Signal s = Tune(bpm, {{0, 0.4, 72}, {0.5, 0.4, 76}, {1, 0.4, 79}, {1.5, 2.2, 84}}, LeadNote, 0.5f);
  MixInto(s, Tune(bpm, {{1.5, 2.0, 76}, {1.5, 2.0, 79}}, MalletNote, 0.25f), 0);
  MixInto(s, Tune(bpm, {{0, 0.4, 48}, {1, 0.4, 55}, {1.5, 1.8, 48}}, BassNote, 0.4f), 0);
  MixInto(s, Tune(bpm, {{1.5, 0.3, 96}, {1.75, 0.3, 91}, {2.0, 0.3, 88}, {2.25, 0.3, 96}}, BellNote, 0.12f), 0);
  return s;
}

// "Wah wah wah waaah", soft and round: a filtered square through a gentle wah per note.
Signal FailSound() {
  Signal s;
  const float notes[] = {67, 66, 65, 64};
  for (int i = 0; i < 4; ++i) {
    const bool last = i == 3;
    // A short note lasts 0.24 s plus 0.06 s release, inside the 0.32 s spacing, so the notes stay
    // apart. The last one is held longer and is the one with vibrato.
    const double held = last ? 0.8 : 0.24;
    Voice v;
    v.wave = Wave::Square;
    v.hz = MidiHz(notes[i]);
    v.env = Adsr{0.03f, 0.1f, 0.8f, last ? 0.25f : 0.06f};
    // The cutoff opens and closes again within each note, which makes the "wah". Curve times count
    // from the start of the note, so the last note needs its own, slower curve.
    v.cutoffHz = last ? Curve{{0.0f, 400.0f}, {0.15f, 1500.0f}, {1.0f, 500.0f}}
                      : Curve{{0.0f, 400.0f}, {0.12f, 1400.0f}, {0.3f, 600.0f}};
    v.q = 2.0f;
    v.vibratoHz = last ? 5.0f : 0.0f;
    v.vibratoSemitones = last ? 0.25f : 0.0f;
    v.gain = 0.6f;
    MixInto(s, Render(v, held), SamplesFor(0.32 * i));
    // An unfiltered triangle an octave lower gives the body that the closing filter takes away
    // from the square.
    Voice body = v;
    body.wave = Wave::Triangle;
    body.hz = MidiHz(notes[i] - 12);
    body.cutoffHz = 0.0f;
    body.gain = 0.5f;
    MixInto(s, Render(body, held), SamplesFor(0.32 * i));
  }
  return s;
}

// --- gameplay ------------------------------------------------------------------------------

Signal BurningSound() {
  const double length = 1.0;
  Signal s(SamplesFor(length));
  Noise noise(79);
  // One curve shapes both noise layers, so the flame and its rumble swell together, peak at 0.25 s
  // and end at zero.
  const Curve level = {{0.0f, 0.0f}, {0.25f, 1.0f}, {0.6f, 0.7f}, {1.0f, 0.0f}};
  for (size_t i = 0; i < s.size(); ++i) s[i] = noise.Next() * level.At(T(i));
  BandPassSweep(s, {{0.0f, 300.0f}, {0.35f, 2200.0f}, {0.9f, 500.0f}}, 1.2f);
  Signal rumble(s.size());
  Noise low(83);
  for (size_t i = 0; i < rumble.size(); ++i) rumble[i] = low.Next() * level.At(T(i)) * 0.8f;
  LowPass(rumble, 220.0f);
  MixInto(s, rumble, 0);
  // The crackles run from 0.08 to 0.98 s, so they fit inside the one-second sound and do not
  // lengthen it.
  MixInto(s, Crackle(0.9, 22, 0.6f, 89), SamplesFor(0.08));
  return s;
}

// An animal saved: a quick happy rise and a sparkle.
Signal RescueSound() {
  Signal s;
  const float notes[] = {76, 79, 84};
  // The first two notes are mere touches and the third is held. The first bell enters at 0.13 s,
  // together with that third note.
  for (int i = 0; i < 3; ++i) MixInto(s, LeadNote(MidiHz(notes[i]), i == 2 ? 0.3 : 0.05, 0.6f), SamplesFor(0.065 * i));
  MixInto(s, Bell(MidiHz(91), 0.5, 0.15, 0.25f), SamplesFor(0.13));
  MixInto(s, Bell(MidiHz(96), 0.4, 0.12, 0.15f), SamplesFor(0.19));
  return s;
}

// Bonus: a fast run up two octaves into a bright chord.
Signal BonusSound() {
  Signal s;
  const float run[] = {72, 74, 76, 79, 81, 84, 86, 88};
  // Eight notes 32 ms apart put the last one at 0.224 s, so the chord at 0.28 s follows almost
  // without a pause. The bells count their delays from the chord, so moving chordAt moves them
  // with it.
  for (int i = 0; i < 8; ++i) MixInto(s, MalletNote(MidiHz(run[i]), 0.04, 0.5f), SamplesFor(0.032 * i));
  const size_t chordAt = SamplesFor(0.28);
  for (float m : {84.0f, 88.0f, 91.0f}) MixInto(s, LeadNote(MidiHz(m), 0.35, 0.28f), chordAt);
  for (int i = 0; i < 3; ++i)
    MixInto(s, Bell(MidiHz(96.0f + 3.0f * i), 0.5, 0.15, 0.15f), chordAt + SamplesFor(0.05 * i));
  return s;
}

// A falling tone gives the touch and a filtered puff of noise the softness; a lower cutoff makes
// the pat duller. The two pat clips differ only in these arguments.
Signal PatSound(float fromHz, float toHz, float cutoff, uint32_t seed) {
  Signal s = Decay(Wave::Sine, {{0.0f, fromHz}, {0.05f, toHz}}, 0.13, 0.035);
  Signal puff = NoiseDecay(0.06, 0.012, 0.5f, seed);
  LowPass(puff, cutoff);
  MixInto(s, puff, 0);
  return s;
}

// Landing in the wicker basket: a hollow thud and a little rattle.
Signal BasketSound(float thudHz, float bodyHz, const std::vector<double>& rattle, uint32_t seed) {
  Signal s = Decay(Wave::Sine, {{0.0f, thudHz}, {0.08f, thudHz * 0.6f}}, 0.2, 0.05);
  Signal body = NoiseDecay(0.15, 0.04, 0.8f, seed);
  BandPassSweep(body, bodyHz, 2.0f);
  MixInto(s, body, 0);
  float gain = 0.45f;
  // rattle holds start times in seconds. Each tick has 70% of the gain of the one before (0.45,
  // 0.315, 0.22 and so on), so the list must be in time order for the rattle to die away. The seed
  // shifts with the time, so ticks do not sound alike.
  for (double at : rattle) {
    Signal tick = NoiseDecay(0.015, 0.003, gain, seed + static_cast<uint32_t>(at * 1000));
    BandPassSweep(tick, 2500.0f, 1.5f);
    MixInto(s, tick, SamplesFor(at));
    gain *= 0.7f;
  }
  // The parts end by 0.2 s with the times in use; the rest is filled with silence, so both baskets
  // have the same length.
  s.resize(SamplesFor(0.3));
  return s;
}

// Five ticks at uneven times, getting weaker from 1.0 to 0.52, make the shell break rather than
// rattle. The wet part starts at 80 ms, after the last tick has begun, and its band falls from
// 1800 to 450 Hz.
Signal EggCrackSound() {
  Signal s(SamplesFor(0.3));
  const double cracks[] = {0.0, 0.017, 0.031, 0.05, 0.074};
  for (int i = 0; i < 5; ++i) {
    Signal c = NoiseDecay(0.012, 0.0035, 1.0f - 0.12f * i, 97 + static_cast<uint32_t>(i));
    HighPass(c, 2800.0f);
    MixInto(s, c, SamplesFor(cracks[i]));
  }
  Signal squelch = NoiseDecay(0.18, 0.05, 0.6f, 101);
  BandPassSweep(squelch, {{0.0f, 1800.0f}, {0.18f, 450.0f}}, 2.5f);
  MixInto(s, squelch, SamplesFor(0.08));
  MixInto(s, Decay(Wave::Sine, {{0.0f, 620.0f}, {0.1f, 300.0f}}, 0.12, 0.04, 0.25f), SamplesFor(0.09));
  s.resize(SamplesFor(0.3));
  return s;
}

// Layers by range: a sine falling to 45 Hz for weight, high noise for the impact and low noise for
// the thud.
Signal BossHitSound() {
  Signal s = Decay(Wave::Sine, {{0.0f, 150.0f}, {0.3f, 45.0f}}, 0.8, 0.2);
  Signal crack = NoiseDecay(0.06, 0.015, 0.7f, 103);
  HighPass(crack, 2000.0f);
  MixInto(s, crack, 0);
  Signal thud = NoiseDecay(0.3, 0.08, 0.9f, 107);
  LowPass(thud, 400.0f);
  MixInto(s, thud, 0);
  // The three tones are not multiples of each other (1187 is about 2.7 times 440), so they ring
  // like struck metal instead of forming a chord.
  for (float hz : {440.0f, 1187.0f, 1973.0f}) MixInto(s, Decay(Wave::Sine, hz, 0.7, 0.25, 0.12f), 0);
  return s;
}

Signal BombSound() {
  const double length = 1.6;
  Signal blast(SamplesFor(length));
  Noise noise(109);
  for (size_t i = 0; i < blast.size(); ++i) {
    const double t = T(i);
    // A 5 ms rise followed by a slow decay; both parts equal 1 where they meet.
    const double env = t < 0.005 ? t / 0.005 : std::exp(-(t - 0.005) / 0.35);
    blast[i] = noise.Next() * static_cast<float>(env);
  }
  // The closing filter does more than the decay to make this an explosion: it starts bright and is
  // down to a rumble after about half a second.
  LowPassSweep(blast, {{0.0f, 7000.0f}, {0.1f, 3000.0f}, {0.6f, 600.0f}, {1.5f, 150.0f}}, 0.8f);
  Signal s = blast;
  // A gain above 1 is fine here, since samples are floats and FinishEffect sets the final level.
  // It puts the boom in front of the blast.
  MixInto(s, Decay(Wave::Sine, {{0.0f, 90.0f}, {0.5f, 32.0f}}, 1.0, 0.3, 1.1f), 0);
  MixInto(s, Crackle(0.6, 30, 0.35f, 113), SamplesFor(0.05));
  s.resize(SamplesFor(length));
  return s;
}

// Pop: a balloon bursting, or an animal splitting in two: a short bright crack over a little
// rising squeak.
Signal PopSound() {
  Signal s(SamplesFor(0.25));
  Signal crack = NoiseDecay(0.05, 0.01, 1.0f, 151);
  HighPass(crack, 1500.0f);
  MixInto(s, crack, 0);
  // The squeak starts 5 ms after the crack, which keeps the attack sharp. It rises while the air
  // band falls.
  MixInto(s, Decay(Wave::Sine, {{0.0f, 520.0f}, {0.08f, 1250.0f}}, 0.14, 0.05, 0.45f), SamplesFor(0.005));
  Signal air = NoiseDecay(0.2, 0.06, 0.35f, 157);
  BandPassSweep(air, {{0.0f, 3000.0f}, {0.2f, 900.0f}}, 1.5f);
  MixInto(s, air, SamplesFor(0.01));
  s.resize(SamplesFor(0.25));
  return s;
}

// Slow down: time winding down, a falling sweep with a soft low whoosh under it.
Signal SlowDownSound() {
  // Tone and whoosh fall together over roughly the same 0.6 s, which is what suggests time slowing
  // down.
  Signal s = Decay(Wave::Triangle, {{0.0f, 880.0f}, {0.55f, 180.0f}}, 0.7, 0.35, 0.7f);
  Signal whoosh = NoiseDecay(0.7, 0.3, 0.5f, 163);
  LowPassSweep(whoosh, {{0.0f, 2500.0f}, {0.6f, 300.0f}}, 0.9f);
  MixInto(s, whoosh, 0);
  MixInto(s, Bell(MidiHz(79), 0.5, 0.2, 0.2f), 0);
  s.resize(SamplesFor(0.7));
  return s;
}

// --- animal calls ---------------------------------------------------------------------------

Signal WithBonk(Signal call, double callAt, float bonkFrom = 210.0f, float bonkTo = 100.0f) {
  // The call starts a few hundredths of a second after the thump, so the impact is heard first,
  // and the two then overlap. Mixing into the thump grows it, so the result lasts callAt plus the
  // length of the call.
  Signal s = Bonk(bonkFrom, bonkTo);
  MixInto(s, call, SamplesFor(callAt));
  return s;
}

// In these calls the level curve reaches 0 at the same time as `seconds`, here 0.06. When one is
// changed the other must follow, or the call is cut off or trails into silence. The clucks start
// every 85 ms, leaving 25 ms gaps, and the longer call follows at 0.17 s.
Signal Chicken() {
  Call cluck;
  cluck.hz = {{0.0f, 620.0f}, {0.05f, 520.0f}};
  cluck.f1 = 750.0f;
  cluck.f2 = 1800.0f;
  cluck.level = {{0.0f, 0.0f}, {0.01f, 1.0f}, {0.06f, 0.0f}};
  cluck.seconds = 0.06f;
  // The copy takes over whatever is not set again below, such as the pulse width and the balance
  // of the formants, so both parts sound like the same bird.
  Call bawk = cluck;
  bawk.hz = {{0.0f, 650.0f}, {0.08f, 1050.0f}, {0.25f, 700.0f}};
  bawk.f1 = {{0.0f, 800.0f}, {0.1f, 1050.0f}, {0.25f, 850.0f}};
  bawk.f2 = {{0.0f, 1600.0f}, {0.1f, 2100.0f}};
  bawk.level = {{0.0f, 0.0f}, {0.02f, 1.0f}, {0.18f, 0.8f}, {0.26f, 0.0f}};
  bawk.vibratoHz = 25.0f;
  bawk.vibratoSemitones = 0.4f;
  bawk.seconds = 0.26f;
  Signal call = Render(cluck);
  MixInto(call, Render(cluck), SamplesFor(0.085));
  MixInto(call, Render(bawk), SamplesFor(0.17));
  return WithBonk(call, 0.03);
}

// Two quacks, the second slightly higher and 40 ms after the first ends. Only the pitch curve
// changes between the two renders.
Signal Duck() {
  Call quack;
  quack.hz = {{0.0f, 470.0f}, {0.17f, 370.0f}};
  quack.f1 = {{0.0f, 900.0f}, {0.06f, 1150.0f}, {0.17f, 1000.0f}};
  quack.f2 = 2300.0f;
  quack.f2Level = 0.9f;
  quack.formantQ = 7.0f;
  quack.duty = 0.0f;  // saw: more nasal
  quack.breath = 0.1f;
  quack.level = {{0.0f, 0.0f}, {0.015f, 1.0f}, {0.12f, 0.8f}, {0.18f, 0.0f}};
  quack.seconds = 0.18f;
  Signal call = Render(quack);
  quack.hz = {{0.0f, 500.0f}, {0.17f, 390.0f}};
  MixInto(call, Render(quack), SamplesFor(0.22));
  return WithBonk(call, 0.03);
}

// The 38 Hz tremolo is too fast to hear as separate beats; with 30% noise it turns into the
// roughness of a grunt. The second oink is higher.
Signal Pig() {
  Call oink;
  oink.hz = {{0.0f, 210.0f}, {0.07f, 300.0f}, {0.2f, 190.0f}};
  oink.f1 = {{0.0f, 480.0f}, {0.08f, 720.0f}, {0.2f, 450.0f}};
  oink.f2 = 1150.0f;
  oink.formantQ = 4.0f;
  oink.breath = 0.3f;
  oink.tremoloHz = 38.0f;
  oink.tremoloDepth = 0.35f;
  oink.level = {{0.0f, 0.0f}, {0.02f, 1.0f}, {0.14f, 0.9f}, {0.2f, 0.0f}};
  oink.seconds = 0.2f;
  Signal call = Render(oink);
  oink.hz = {{0.0f, 240.0f}, {0.07f, 340.0f}, {0.2f, 220.0f}};
  MixInto(call, Render(oink), SamplesFor(0.24));
  return WithBonk(call, 0.03);
}

// Both formants rise and fall again, like a mouth opening and closing, which turns a plain buzz
// into "moo". The thump is lower than the default to suit a heavy animal.
Signal Cow() {
  Call moo;
  moo.hz = {{0.0f, 150.0f}, {0.2f, 165.0f}, {0.85f, 118.0f}};
  moo.f1 = {{0.0f, 300.0f}, {0.25f, 700.0f}, {0.85f, 380.0f}};
  moo.f2 = {{0.0f, 800.0f}, {0.3f, 1100.0f}, {0.85f, 750.0f}};
  moo.f2Level = 0.4f;
  moo.formantQ = 3.5f;
  moo.duty = 0.0f;
  moo.breath = 0.08f;
  moo.vibratoHz = 5.0f;
  moo.vibratoSemitones = 0.2f;
  moo.level = {{0.0f, 0.0f}, {0.08f, 0.8f}, {0.3f, 1.0f}, {0.7f, 0.8f}, {0.85f, 0.0f}};
  moo.seconds = 0.85f;
  return WithBonk(Render(moo), 0.04, 180.0f, 90.0f);
}

// Pitch and loudness wobble at the same 7.5 Hz, about four times in the call, and it is this
// shared wobble that makes it a bleat.
Signal Sheep() {
  Call baa;
  baa.hz = {{0.0f, 410.0f}, {0.55f, 370.0f}};
  baa.f1 = {{0.0f, 650.0f}, {0.1f, 850.0f}};
  baa.f2 = 1350.0f;
  baa.formantQ = 4.0f;
  baa.vibratoHz = 7.5f;
  baa.vibratoSemitones = 0.6f;
  baa.tremoloHz = 7.5f;
  baa.tremoloDepth = 0.5f;
  baa.breath = 0.1f;
  baa.level = {{0.0f, 0.0f}, {0.04f, 1.0f}, {0.4f, 0.8f}, {0.55f, 0.0f}};
  baa.seconds = 0.55f;
  return WithBonk(Render(baa), 0.04);
}

// Built like the sheep but wobbling faster and deeper, at 12 Hz and 0.75, for a harder, more
// broken bleat.
Signal Goat() {
  Call meh;
  meh.hz = {{0.0f, 520.0f}, {0.45f, 470.0f}};
  meh.f1 = 600.0f;
  meh.f2 = 1900.0f;
  meh.f2Level = 0.8f;
  meh.formantQ = 5.0f;
  meh.duty = 0.0f;
  meh.vibratoHz = 12.0f;
  meh.vibratoSemitones = 0.5f;
  meh.tremoloHz = 12.0f;
  meh.tremoloDepth = 0.75f;
  meh.breath = 0.15f;
  meh.level = {{0.0f, 0.0f}, {0.03f, 1.0f}, {0.35f, 0.8f}, {0.45f, 0.0f}};
  meh.seconds = 0.45f;
  return WithBonk(Render(meh), 0.04);
}

// Rabbits are quiet; this one gives two cartoon squeaks.
Signal Rabbit() {
  Signal call = Decay(Wave::Sine, {{0.0f, 1400.0f}, {0.06f, 2300.0f}, {0.09f, 2100.0f}}, 0.1, 0.06);
  MixInto(call, Decay(Wave::Sine, {{0.0f, 1600.0f}, {0.06f, 2600.0f}, {0.09f, 2400.0f}}, 0.1, 0.06, 0.8f),
          SamplesFor(0.12));
  // A faint triangle an octave above the start of the second squeak brightens it. Its 0.05 s held
  // plus 0.03 s release match the 0.08 s of the pitch curve.
  Voice v;
  v.wave = Wave::Triangle;
  v.hz = {{0.0f, 3200.0f}, {0.08f, 4200.0f}};
  v.env = Adsr{0.005f, 0.05f, 0.3f, 0.03f};
  v.gain = 0.1f;
  MixInto(call, Render(v, 0.05), SamplesFor(0.12));
  return WithBonk(call, 0.03, 260.0f, 130.0f);
}

// The wide vibrato, 1.4 semitones at 9 Hz, over a long falling pitch makes the whinny. The snort
// is plain filtered noise that starts at 0.72 s, just after the neigh has ended.
Signal Horse() {
  Call neigh;
  neigh.hz = {{0.0f, 480.0f}, {0.15f, 980.0f}, {0.3f, 900.0f}, {0.7f, 450.0f}};
  neigh.f1 = {{0.0f, 650.0f}, {0.15f, 950.0f}, {0.7f, 700.0f}};
  neigh.f2 = 1600.0f;
  neigh.formantQ = 4.5f;
  neigh.duty = 0.0f;
  neigh.vibratoHz = 9.0f;
  neigh.vibratoSemitones = 1.4f;
  neigh.breath = 0.2f;
  neigh.level = {{0.0f, 0.0f}, {0.05f, 1.0f}, {0.55f, 0.8f}, {0.7f, 0.0f}};
  neigh.seconds = 0.7f;
  Signal call = Render(neigh);
  Signal snort = NoiseDecay(0.16, 0.05, 0.7f, 127);
  BandPassSweep(snort, {{0.0f, 900.0f}, {0.16f, 500.0f}}, 1.5f);
  MixInto(call, snort, SamplesFor(0.72));
  return WithBonk(call, 0.04);
}

// Much noise and a pitch dropping from 380 to 210 Hz in a tenth of a second make a bark. The same
// bark is mixed in again after a 60 ms gap.
Signal Dog() {
  Call woof;
  woof.hz = {{0.0f, 360.0f}, {0.03f, 380.0f}, {0.13f, 210.0f}};
  woof.f1 = {{0.0f, 650.0f}, {0.13f, 420.0f}};
  woof.f2 = 1250.0f;
  woof.formantQ = 3.0f;
  woof.breath = 0.4f;
  woof.duty = 0.0f;
  woof.level = {{0.0f, 0.0f}, {0.01f, 1.0f}, {0.07f, 0.7f}, {0.14f, 0.0f}};
  woof.seconds = 0.14f;
  Signal call = Render(woof);
  MixInto(call, Render(woof), SamplesFor(0.2));
  return WithBonk(call, 0.03);
}

// The second formant slides down from 2300 to 950 Hz while the first rises and falls, which moves
// the vowel from "ee" to "ow".
Signal Cat() {
  Call meow;
  meow.hz = {{0.0f, 540.0f}, {0.2f, 760.0f}, {0.55f, 480.0f}};
  meow.f1 = {{0.0f, 400.0f}, {0.2f, 950.0f}, {0.55f, 600.0f}};
  meow.f2 = {{0.0f, 2300.0f}, {0.2f, 1700.0f}, {0.55f, 950.0f}};
  meow.f2Level = 0.7f;
  meow.formantQ = 5.0f;
  meow.vibratoHz = 6.0f;
  meow.vibratoSemitones = 0.25f;
  meow.level = {{0.0f, 0.0f}, {0.06f, 0.9f}, {0.25f, 1.0f}, {0.45f, 0.7f}, {0.55f, 0.0f}};
  meow.seconds = 0.55f;
  return WithBonk(Render(meow), 0.04);
}

// With a depth of 0.9 at 17 Hz the tremolo almost cuts the sound into eight or nine short pulses,
// which is the gobble.
Signal Turkey() {
  Call gobble;
  gobble.hz = {{0.0f, 460.0f}, {0.5f, 340.0f}};
  gobble.f1 = 700.0f;
  gobble.f2 = 1700.0f;
  gobble.formantQ = 4.0f;
  gobble.duty = 0.0f;
  gobble.vibratoHz = 17.0f;
  gobble.vibratoSemitones = 1.5f;
  gobble.tremoloHz = 17.0f;
  gobble.tremoloDepth = 0.9f;
  gobble.level = {{0.0f, 0.0f}, {0.03f, 1.0f}, {0.4f, 0.8f}, {0.5f, 0.0f}};
  gobble.seconds = 0.5f;
  return WithBonk(Render(gobble), 0.03);
}

// The 27 Hz tremolo and nearly half noise roughen a pitch around 100 Hz into a growl. It comes
// with the deepest thump of the animals.
Signal Bear() {
  Call growl;
  growl.hz = {{0.0f, 105.0f}, {0.25f, 140.0f}, {0.75f, 88.0f}};
  growl.f1 = {{0.0f, 400.0f}, {0.25f, 620.0f}, {0.75f, 350.0f}};
  growl.f2 = 950.0f;
  growl.f2Level = 0.5f;
  growl.formantQ = 3.0f;
  growl.duty = 0.0f;
  growl.breath = 0.45f;
  growl.tremoloHz = 27.0f;
  growl.tremoloDepth = 0.5f;
  growl.level = {{0.0f, 0.0f}, {0.08f, 1.0f}, {0.6f, 0.85f}, {0.75f, 0.0f}};
  growl.seconds = 0.75f;
  return WithBonk(Render(growl), 0.04, 150.0f, 70.0f);
}

}  // namespace

// Lists each clip as a name and a job, lets a few threads work through the list into slots of a
// vector, and fills the map once they are done. A new sound needs just a recipe and a line in the
// list.
ClipLibrary BuildGameClips() {
  using Make = std::function<AudioClipPtr()>;
  // Takes a plain function pointer, so a recipe with arguments is wrapped in a lambda without
  // captures, as the pats and baskets are. The name and pointer are captured by value because the
  // job runs after this helper has returned.
  auto effect = [](const char* name, Signal (*make)()) -> std::pair<std::string, Make> {
    return {name, [name, make] { return FinishEffect(name, make()); }};
  };
  // Longest first, so the workers finish together.
  const std::vector<std::pair<std::string, Make>> jobs = {
      {"level_music", [] { return FinishMusic("level_music", LevelMusic()); }},
      {"menu_music", [] { return FinishMusic("menu_music", MenuMusic()); }},
      {"slow_loop", [] { return FinishMusic("slow_loop", SlowLoop()); }},
      {"bonus_loop", [] { return FinishMusic("bonus_loop", BonusLoop()); }},
      effect("success", SuccessSound),
      effect("unlock", UnlockSound),
      effect("bonus", BonusSound),
      effect("fail", FailSound),
      effect("boss_hit", BossHitSound),
      effect("burning", BurningSound),
      effect("rescue", RescueSound),
      effect("bomb_explode", BombSound),
      effect("pop", PopSound),
      effect("slow_down", SlowDownSound),
      effect("level_start", LevelStartSound),
      effect("purchase", PurchaseSound),
      effect("equip", EquipSound),
      effect("click", ClickSound),
      effect("close", CloseSound),
      effect("pat_1", [] { return PatSound(230.0f, 130.0f, 1200.0f, 131); }),
      effect("pat_2", [] { return PatSound(190.0f, 110.0f, 900.0f, 137); }),
      effect("basket_1",
             [] {
               return BasketSound(180.0f, 900.0f, {0.03, 0.055, 0.08, 0.1}, 139);
             }),
      effect("basket_2",
             [] {
               return BasketSound(150.0f, 700.0f, {0.025, 0.045, 0.075, 0.11, 0.13}, 149);
             }),
      effect("egg_crack", EggCrackSound),
      effect("hit_cow", Cow),
      effect("hit_bear", Bear),
      effect("hit_horse", Horse),
      effect("hit_sheep", Sheep),
      effect("hit_cat", Cat),
      effect("hit_turkey", Turkey),
      effect("hit_goat", Goat),
      effect("hit_pig", Pig),
      effect("hit_chicken", Chicken),
      effect("hit_duck", Duck),
      effect("hit_dog", Dog),
      effect("hit_rabbit", Rabbit),
  };
  // Every recipe is self-contained, so they are built side by side.
  std::vector<AudioClipPtr> built(jobs.size());
  // Each next++ hands out an index once, so no two threads write the same slot and no lock is
  // needed. The vector has its full size before the threads start and must not be resized while
  // they run.
  std::atomic<size_t> next{0};
  auto work = [&] {
    for (size_t i = next++; i < jobs.size(); i = next++) built[i] = jobs[i].second();
  };
  // hardware_concurrency may return 0 when the count is unknown; the clamp turns that into 1. The
  // calling thread works too, so 8 workers mean 7 new threads, and 1 worker means none.
  const unsigned workers = std::clamp(std::thread::hardware_concurrency(), 1u, 8u);
  std::vector<std::thread> pool;
  for (unsigned w = 1; w < workers; ++w) pool.emplace_back(work);
  work();
  // Results may be read only after the joins, which wait for the last jobs and make their writes
  // visible to this thread.
  for (auto& t : pool) t.join();

  ClipLibrary clips;
  // Names must be unique, as a repeated one would replace the earlier clip without notice.
  for (size_t i = 0; i < jobs.size(); ++i) clips[jobs[i].first] = built[i];
  return clips;
}

}  // namespace hr::synth
