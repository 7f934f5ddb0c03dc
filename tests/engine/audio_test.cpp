// Audio: sources on the frame clock (with the mixer open on the dummy driver and with no device
// at all), the sound system, clips, and the synthesiser with the game's sounds.
#include "support/process_state.h"
#include "engine/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/synth.h"

namespace hr {
namespace {

// Checks that audio sources keep time by the engine's frames and not by the sound device, then
// measures the synthesiser and the clips it builds for the game. The source suite runs twice, with
// SDL's dummy driver open and with no device, and expects the same clock from both; channels and
// voices exist only in the first. Tests step the engine and compare a source's time with the
// frames run. The audio system is shared by the whole process, so the fixture closes it and resets
// volume and log sink after each test. The clip tests share one library, built once and only read.
constexpr double kFrame = 1.0 / 60.0;
// A frame is about 0.0167 s, so a source that is even one frame off fails by a wide margin.
constexpr double kTol = 1e-4;

// A quiet sine of the given length.
AudioClipPtr TestClip(double seconds, int channels = 1, const std::string& name = "tone") {
  const size_t frames = static_cast<size_t>(seconds * kAudioSampleRate);
  // Samples are interleaved: frame i of channel c sits at i * channels + c, and each channel
  // carries the same wave.
  std::vector<int16_t> pcm(frames * static_cast<size_t>(channels));
  for (size_t i = 0; i < frames; ++i)
    for (int c = 0; c < channels; ++c)
      pcm[i * static_cast<size_t>(channels) + static_cast<size_t>(c)] =
          static_cast<int16_t>(3000 * std::sin(2 * 3.14159265 * 440 * static_cast<double>(i) / kAudioSampleRate));
  return std::make_shared<const AudioClip>(name, channels, std::move(pcm));
}

// Mixer volume of the only channel sounding, or -1.
int SoundingChannelVolume() {
  int found = -1;
  for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
    if (Mix_Playing(ch)) {
      // A separate answer for several sounding channels keeps a test from reading the volume of
      // the wrong one.
      if (found >= 0) return -2;  // more than one
      // A volume of -1 asks SDL_mixer for the current value without changing it, just as -1 above
      // only reads the channel count.
      found = Mix_Volume(ch, -1);
    }
  return found;
}

class AudioTest : public ::hayride::testing_support::ProcessStateTest {
 protected:
  // Must happen before the device is opened, since SDL reads the variable then. The last argument
  // replaces a value already in the environment.
  void SetUp() override { SDL_setenv("SDL_AUDIODRIVER", "dummy", 1); }
  // Runs while the engine member still exists, so the device closes with sources possibly still
  // playing.
  void TearDown() override {
    AudioSystem::Close();
    AudioSystem::SetMasterVolume(1);
    Log::SetSink({});
  }
  // The test does not own the result: the pointer holds until its node or component is destroyed.
  // The clip may be null for a source used only for one-shots.
  AudioSource* MakeSource(AudioClipPtr clip, bool loop = false) {
    auto* source = Node::Create("speaker")->AddComponent<AudioSource>();
    source->SetClip(std::move(clip));
    source->SetLoop(loop);
    return source;
  }
  Engine engine;
};

// The state of a source follows the frame clock whether or not a device is open.
class AudioSourceTest : public AudioTest, public ::testing::WithParamInterface<bool> {
 protected:
  // The base set-up chooses the driver, so it has to run before Open. If opening fails, the test
  // body is skipped.
  void SetUp() override {
    AudioTest::SetUp();
    mixer = GetParam();
    if (mixer) {
      ASSERT_TRUE(AudioSystem::Open({.headless = true}));
    }
  }
  // Expected channels and voices depend on this flag; expected times and playing states do not.
  bool mixer = false;
};

TEST_P(AudioSourceTest, PlayPauseResumeStopFollowTheClock) {
  AudioSource* s = MakeSource(TestClip(3.0));
  EXPECT_FALSE(s->IsPlaying());
  s->Play();
  EXPECT_TRUE(s->IsPlaying());
  // A playing source has a channel when the device is open and reports a negative one otherwise.
  EXPECT_EQ(s->mixerChannel() >= 0, mixer);
  engine.StepFrames(30);
  EXPECT_NEAR(s->time(), 30 * kFrame, kTol);

  s->Pause();
  engine.StepFrames(30);
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_TRUE(s->IsPaused());
  // 60 frames have passed, but the 30 spent paused do not count.
  EXPECT_NEAR(s->time(), 30 * kFrame, kTol);
  // Guarded because there is no channel without a device, and SDL_mixer takes -1 as a question
  // about all channels.
  if (mixer) {
    EXPECT_EQ(Mix_Paused(s->mixerChannel()), 1);
  }

  s->Resume();
  engine.StepFrames(30);
  EXPECT_TRUE(s->IsPlaying());
  // 30 frames before the pause and 30 after it.
  EXPECT_NEAR(s->time(), 60 * kFrame, kTol);
  if (mixer) {
    EXPECT_EQ(Mix_Paused(s->mixerChannel()), 0);
  }

  s->Play();  // restarts from the beginning
  EXPECT_NEAR(s->time(), 0.0, kTol);
  engine.StepFrames(6);
  EXPECT_NEAR(s->time(), 6 * kFrame, kTol);

  s->Stop();
  engine.StepFrames(6);
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_FALSE(s->IsPaused());
  // Stop returns to exactly zero, unlike Pause, which keeps the position.
  EXPECT_DOUBLE_EQ(s->time(), 0.0);
  EXPECT_EQ(AudioSystem::VoicesInUse(), 0);
}

TEST_P(AudioSourceTest, PlayFromInsideAFrameCountsFromTheNextFrame) {
  // Starts the source from another component's Update, once it finds it idle, so Play happens in
  // the middle of a frame.
  struct Starter : Component {
    AudioSource* source = nullptr;
    void Update() override {
      if (!source->IsPlaying()) source->Play();
    }
  };
  AudioSource* s = MakeSource(TestClip(3.0));
  // The starter runs after the source within a frame.
  Node::Create("starter")->AddComponent<Starter>()->source = s;
  engine.StepFrames(1);
  // The source had its turn before Play was called, so this frame must not count. Twelve more
  // frames then read exactly 12, not 13.
  EXPECT_NEAR(s->time(), 0.0, kTol);
  engine.StepFrames(12);
  EXPECT_NEAR(s->time(), 12 * kFrame, kTol);
}

TEST_P(AudioSourceTest, ANonLoopingClipEndsAndALoopingOneWraps) {
  AudioSource* once = MakeSource(TestClip(0.5));
  AudioSource* looped = MakeSource(TestClip(0.5), true);
  once->Play();
  looped->Play();
  // 0.45 s is 27 frames, just short of the 0.5 s clip; the next 0.1 s takes it past the end.
  engine.RunFor(0.45);
  EXPECT_TRUE(once->IsPlaying());
  engine.RunFor(0.1);
  EXPECT_FALSE(once->IsPlaying());
  EXPECT_DOUBLE_EQ(once->time(), 0.0);
  EXPECT_TRUE(looped->IsPlaying());
  engine.RunFor(0.7);  // 1.25 s in all
  EXPECT_TRUE(looped->IsPlaying());
  // 1.25 s is two full passes of 0.5 s and 0.25 s of the third.
  EXPECT_NEAR(looped->time(), 0.25, 1e-3);
  // The clip that ended has given its voice back, so only the looping one holds a channel.
  EXPECT_EQ(AudioSystem::VoicesInUse(), mixer ? 1 : 0);
}

TEST_P(AudioSourceTest, LoopSwitchedOnWhilePlayingKeepsGoing) {
  AudioSource* s = MakeSource(TestClip(0.5));
  s->Play();
  s->SetLoop(true);
  engine.RunFor(0.75);
  EXPECT_TRUE(s->IsPlaying());
  // The clock has gone 0.75 s, past the 0.5 s end the clip had when it was started, and wraps to
  // 0.25 s.
  EXPECT_NEAR(s->time(), 0.25, 1e-3);
  if (mixer) {
    EXPECT_EQ(Mix_Playing(s->mixerChannel()), 1);
  }
}

// Silencing a source by mute or by volume 0 keeps it playing, and bringing the sound back
// continues from the current position on the same channel.
TEST_P(AudioSourceTest, SilencedSourcesKeepPlaying) {
  struct Case {
    const char* name;
    std::function<void(AudioSource&)> silence, restore;
  };
  const Case cases[] = {
      {"mute", [](AudioSource& s) { s.SetMute(true); }, [](AudioSource& s) { s.SetMute(false); }},
      {"volume", [](AudioSource& s) { s.SetVolume(0); }, [](AudioSource& s) { s.SetVolume(1); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioSource* s = MakeSource(TestClip(3.0));
    s->Play();
    // Remembered so that the restored sound can be shown to be on the same channel and not on a
    // new one. With no device both readings are negative and still equal.
    const int channel = s->mixerChannel();
    engine.StepFrames(30);
    c.silence(*s);
    if (mixer) {
      EXPECT_EQ(Mix_Volume(channel, -1), 0);
    }
    engine.StepFrames(30);
    EXPECT_TRUE(s->IsPlaying());
    EXPECT_NEAR(s->time(), 60 * kFrame, kTol);
    c.restore(*s);
    EXPECT_EQ(s->mixerChannel(), channel);
    if (mixer) {
      // Source and master volume are both 1 here, so the channel returns to the mixer's maximum.
      EXPECT_EQ(Mix_Volume(channel, -1), MIX_MAX_VOLUME);
      EXPECT_EQ(Mix_Playing(channel), 1);
    }
    engine.StepFrames(30);
    EXPECT_NEAR(s->time(), 90 * kFrame, kTol);
    // The old speaker is destroyed and a frame is run, so the next case starts with nothing else
    // sounding.
    Node::Destroy(s->node());
    engine.StepFrames(1);
  }
}

TEST_P(AudioSourceTest, OneShotsOverlapEndOnTheirOwnAndStopCutsThem) {
  AudioSource* s = MakeSource(TestClip(3.0));
  AudioClipPtr shot = TestClip(1.0, 1, "shot");
  s->PlayOneShot(shot);
  engine.StepFrames(10);
  s->PlayOneShot(shot);
  EXPECT_EQ(s->OneShotCount(), 2);
  EXPECT_FALSE(s->IsPlaying());  // one-shots are not the source's clip
  // Each one-shot takes a voice of its own, even when both play the same clip through one source.
  EXPECT_EQ(AudioSystem::VoicesInUse(), mixer ? 2 : 0);

  engine.RunFor(0.9);  // the first has run 1.07 s, the second 0.9 s
  EXPECT_EQ(s->OneShotCount(), 1);
  EXPECT_EQ(AudioSystem::VoicesInUse(), mixer ? 1 : 0);

  s->Play();
  s->PlayOneShot(shot);
  // The second one-shot is still sounding and the new one joins it; the source's own clip is not
  // counted.
  EXPECT_EQ(s->OneShotCount(), 2);
  s->Stop();
  EXPECT_EQ(s->OneShotCount(), 0);
  EXPECT_FALSE(s->IsPlaying());
  EXPECT_EQ(AudioSystem::VoicesInUse(), 0);
}

TEST_P(AudioSourceTest, PauseHoldsOneShotsToo) {
  AudioSource* s = MakeSource(TestClip(3.0));
  s->PlayOneShot(TestClip(0.5));
  // The one-shot lasts 0.5 s. It plays 0.25 s, is held for 1 s that does not count, reaches 0.45 s
  // after the resume and ends within the last 0.1 s.
  engine.RunFor(0.25);
  s->Pause();
  engine.RunFor(1.0);
  EXPECT_EQ(s->OneShotCount(), 1);
  s->Resume();
  engine.RunFor(0.2);
  EXPECT_EQ(s->OneShotCount(), 1);
  engine.RunFor(0.1);
  EXPECT_EQ(s->OneShotCount(), 0);
}

// Every way a source leaves the scene silences it.
TEST_P(AudioSourceTest, DisablingOrDestroyingStopsTheSound) {
  struct Case {
    const char* name;
    std::function<void(AudioSource&)> leave;
  };
  const Case cases[] = {
      {"disable", [](AudioSource& s) { s.SetEnabled(false); }},
      {"deactivate node", [](AudioSource& s) { s.node()->SetActive(false); }},
      {"destroy node", [](AudioSource& s) { Node::Destroy(s.node()); }},
      {"destroy component", [](AudioSource& s) { Component::Destroy(&s); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    AudioSource* s = MakeSource(TestClip(3.0), true);
    // Two of the cases destroy the source, after which the plain pointer must not be used; the
    // reference then gives null instead.
    Ref<AudioSource> ref(s);
    s->Play();
    s->PlayOneShot(TestClip(1.0));
    engine.StepFrames(2);
    // One voice for the looping clip and one for the one-shot.
    EXPECT_EQ(AudioSystem::VoicesInUse(), mixer ? 2 : 0);
    c.leave(*s);
    engine.StepFrames(1);
    EXPECT_EQ(AudioSystem::VoicesInUse(), 0);
    // Disabling and deactivating leave the object alive but silent, so its state is checked and
    // the node removed before the next case.
    if (AudioSource* alive = ref.Get()) {
      EXPECT_FALSE(alive->IsPlaying());
      EXPECT_EQ(alive->OneShotCount(), 0);
      Node::Destroy(alive->node());
      engine.StepFrames(1);
    }
  }
}

TEST_P(AudioSourceTest, PlayOnEnableStartsTheClip) {
  auto* node = Node::Create("speaker");
  // The node is inactive while the source is set up, so the clip and the flag are in place before
  // it is first enabled.
  node->SetActive(false);
  auto* s = node->AddComponent<AudioSource>();
  s->SetClip(TestClip(1.0));
  s->playOnEnable = true;
  EXPECT_FALSE(s->IsPlaying());
  node->SetActive(true);
  // Activation itself starts the clip; no frame has to run first.
  EXPECT_TRUE(s->IsPlaying());
}

// Runs every case of the suite once per flag value, with "Silent" or "Mixer" in the test name.
INSTANTIATE_TEST_SUITE_P(AudioDevice, AudioSourceTest, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "Mixer" : "Silent"; });

TEST_F(AudioTest, OneShotVolumeIsSourceVolumeTimesScale) {
  ASSERT_TRUE(AudioSystem::Open({.headless = true}));
  AudioSource* s = MakeSource(nullptr);
  s->SetVolume(0.5f);
  s->PlayOneShot(TestClip(1.0), 0.5f);
  // 0.5 for the source times 0.5 for the shot is a quarter of the maximum: 32 of 128. The shot
  // keeps its own scale, so full source volume gives 64, and halving the master volume gives 32
  // again.
  EXPECT_EQ(SoundingChannelVolume(), MIX_MAX_VOLUME / 4);
  s->SetVolume(1.0f);  // applies to what is sounding
  EXPECT_EQ(SoundingChannelVolume(), MIX_MAX_VOLUME / 2);
  AudioSystem::SetMasterVolume(0.5f);
  EXPECT_EQ(SoundingChannelVolume(), MIX_MAX_VOLUME / 4);
}

// What the device is sent, captured after the mix (the dummy driver mixes in real time too).
class MixCapture {
 public:
  // The hook keeps a pointer to this object, so the destructor has to remove it before the samples
  // go away.
  MixCapture() { Mix_SetPostMix(&MixCapture::Take, this); }
  ~MixCapture() { Mix_SetPostMix(nullptr, nullptr); }
  // The first samples of the first channel from the first one that is not silent, once `frames`
  // of them have been mixed (empty after two seconds without).
  std::vector<int16_t> FromFirstSound(size_t frames, int deviceChannels) {
    // 400 tries of 5 ms make the two seconds.
    for (int i = 0; i < 400; ++i) {
      {
        // The lock ends with this inner block, before the sleep. Held through the sleep, it would
        // stall the audio callback that delivers the samples.
        std::lock_guard<std::mutex> lock(mutex_);
        size_t first = 0;
        while (first < samples_.size() && samples_[first] == 0) ++first;
        // Steps back to the start of the frame, so the first channel is read even if the sound
        // began in another. With two channels, index 7 becomes 6.
        first -= first % static_cast<size_t>(deviceChannels);
        if (samples_.size() >= first + frames * static_cast<size_t>(deviceChannels)) {
          std::vector<int16_t> out;
          for (size_t f = 0; f < frames; ++f) out.push_back(samples_[first + f * static_cast<size_t>(deviceChannels)]);
          return out;
        }
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return {};
  }

 private:
  // SDL calls this from its audio thread. The length is in bytes and a sample takes two, hence the
  // half; this holds only for 16-bit output, which the test checks before capturing.
  static void SDLCALL Take(void* self, Uint8* stream, int len) {
    auto* c = static_cast<MixCapture*>(self);
    std::lock_guard<std::mutex> lock(c->mutex_);
    const auto* s = reinterpret_cast<const int16_t*>(stream);
    c->samples_.insert(c->samples_.end(), s, s + len / 2);
  }
  // Guards samples_, which the audio thread fills while the test thread reads it.
  std::mutex mutex_;
  std::vector<int16_t> samples_;
};

// A loop whose first sample is far from zero starts from silence without a step: the first
// milliseconds rise steadily to the level the voice's volume sets, which the fade leaves alone.
TEST_F(AudioTest, VoicesFadeInFromSilenceAndKeepTheirVolume) {
  ASSERT_TRUE(AudioSystem::Open({.headless = true}));
  int rate = 0, channels = 0;
  Uint16 format = 0;
  ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1);
  ASSERT_EQ(format, AUDIO_S16SYS);
  // The fade lasts 5 ms, so its length in frames follows the device rate: 240 at 48000 Hz.
  const size_t fadeFrames = static_cast<size_t>(std::lround(0.005 * rate));

  // A constant level has no shape of its own, so a rise in what is heard can come only from the
  // fade.
  AudioClipPtr level = std::make_shared<const AudioClip>("level", 1, std::vector<int16_t>(kAudioSampleRate / 10, 16000));
  // Created before Play, or the first samples of the fade could be mixed unseen.
  MixCapture capture;
  AudioSource* s = MakeSource(level, /*loop=*/true);
  s->SetVolume(0.5f);
  s->Play();
  // One part for the fade and two parts to show that the level then holds.
  const std::vector<int16_t> heard = capture.FromFirstSound(fadeFrames * 3, channels);
  ASSERT_EQ(heard.size(), fadeFrames * 3) << "the dummy device mixed nothing";

  // Half volume is 64 of 128, so the steady level is 8000.
  const int full = 16000 * (MIX_MAX_VOLUME / 2) / MIX_MAX_VOLUME;
  EXPECT_LT(heard[0], full / 20) << "the first sample steps out of silence";
  for (size_t i = 1; i < fadeFrames; ++i) {
    ASSERT_GE(heard[i], heard[i - 1]) << i;
    // The largest step allowed is 160. A straight climb to 8000 over 240 frames takes about 33 a
    // frame, while a jump to full level fails at once.
    ASSERT_LE(heard[i] - heard[i - 1], full / 50) << "a step at frame " << i;
  }
  for (size_t i = fadeFrames; i < heard.size(); ++i) ASSERT_NEAR(heard[i], full, 2) << i;
}

TEST_F(AudioTest, BusyChannelsAreAddedWhenAllAreTaken) {
  // Starts with four channels, so ten shots at once need six more. None may be dropped or cut an
  // earlier one off.
  ASSERT_TRUE(AudioSystem::Open({.headless = true, .channels = 4}));
  AudioSource* s = MakeSource(nullptr);
  AudioClipPtr shot = TestClip(1.0);
  for (int i = 0; i < 10; ++i) s->PlayOneShot(shot);
  EXPECT_EQ(AudioSystem::VoicesInUse(), 10);
  EXPECT_EQ(Mix_Playing(-1), 10);
}

TEST_F(AudioTest, ClipsBecomeMixerChunksOfTheRightLength) {
  ASSERT_TRUE(AudioSystem::Open({.headless = true}));
  int rate = 0, channels = 0;
  Uint16 format = 0;
  ASSERT_EQ(Mix_QuerySpec(&rate, &format, &channels), 1);
  for (int clipChannels : {1, 2}) {
    SCOPED_TRACE(clipChannels);
    AudioClipPtr clip = TestClip(0.5, clipChannels);
    Mix_Chunk* chunk = clip->Chunk();
    ASSERT_NE(chunk, nullptr);
    EXPECT_EQ(clip->Chunk(), chunk);  // made once
    // The chunk is in the device's format, so its bytes are divided by the device's bytes per
    // second and not the clip's. At 44100 Hz, 16-bit stereo, that is 176400, and half a second is
    // 88200 bytes.
    const double seconds = static_cast<double>(chunk->alen) / (rate * channels * SDL_AUDIO_BITSIZE(format) / 8);
    EXPECT_NEAR(seconds, clip->length(), 1e-3);
  }
}

TEST_F(AudioTest, ClosingTheDeviceLeavesSourcesRunningSilently) {
  ASSERT_TRUE(AudioSystem::Open({.headless = true}));
  AudioClipPtr clip = TestClip(2.0);
  AudioSource* s = MakeSource(clip);
  s->Play();
  // Makes the chunk exist first, so the null after Close shows it was dropped with the device.
  ASSERT_NE(clip->Chunk(), nullptr);
  engine.StepFrames(30);
  AudioSystem::Close();
  EXPECT_EQ(clip->Chunk(), nullptr);
  EXPECT_EQ(AudioSystem::VoicesInUse(), 0);
  engine.StepFrames(30);
  EXPECT_TRUE(s->IsPlaying());
  // 30 frames with the device and 30 without it add up as if nothing had changed.
  EXPECT_NEAR(s->time(), 60 * kFrame, kTol);
  s->SetVolume(0.3f);  // no device: nothing to touch, nothing breaks
  s->Pause();
  s->Resume();

  // A source made under the old device must work with the new one: Play gives it a channel again.
  ASSERT_TRUE(AudioSystem::Open({.headless = true}));
  s->Play();
  EXPECT_GE(s->mixerChannel(), 0);
  EXPECT_EQ(Mix_Playing(s->mixerChannel()), 1);
}

TEST_F(AudioTest, NoDeviceMeansOneWarningAndSilentSources) {
  std::vector<std::string> warnings;
  Log::SetSink([&](LogLevel level, std::string_view line) {
    if (level == LogLevel::Warning) warnings.emplace_back(line);
  });
  SDL_setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  EXPECT_FALSE(AudioSystem::Open());
  // Put back at once, as the variable belongs to the whole process and not to this test.
  SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  EXPECT_FALSE(AudioSystem::IsOpen());
  EXPECT_EQ(warnings.size(), 1u);

  AudioSource* s = MakeSource(TestClip(1.0));
  s->Play();
  s->PlayOneShot(TestClip(0.2));
  engine.StepFrames(30);
  EXPECT_TRUE(s->IsPlaying());
  EXPECT_NEAR(s->time(), 0.5, kTol);
  // 30 frames are 0.5 s, so the 0.2 s shot has ended by the clock alone, with no device to report
  // it.
  EXPECT_EQ(s->OneShotCount(), 0);
  EXPECT_EQ(s->mixerChannel(), -1);
  // Still the one warning from Open; playing without a device adds none.
  EXPECT_EQ(warnings.size(), 1u);
}

TEST_F(AudioTest, PlayWithoutAClipOrWhileInactiveIsIgnored) {
  std::vector<std::string> warnings;
  Log::SetSink([&](LogLevel level, std::string_view line) {
    if (level == LogLevel::Warning) warnings.emplace_back(line);
  });
  AudioSource* empty = MakeSource(nullptr);
  empty->Play();
  EXPECT_FALSE(empty->IsPlaying());
  AudioSource* off = MakeSource(TestClip(1.0));
  off->SetEnabled(false);
  off->Play();
  off->PlayOneShot(TestClip(1.0));
  EXPECT_FALSE(off->IsPlaying());
  EXPECT_EQ(off->OneShotCount(), 0);
  // One for the source without a clip, and one each for Play and PlayOneShot on the disabled
  // source.
  EXPECT_EQ(warnings.size(), 3u);
}

// --- synthesiser -----------------------------------------------------------------------------

using namespace synth;

TEST(SynthTest, FiltersPassAndStopWhereTheyShould) {
  auto sine = [](float hz) {
    Signal s(kRate);
    Oscillator osc(Wave::Sine);
    for (float& x : s) x = osc.Next(hz) * 0.5f;
    return s;
  };
  struct Case {
    float hz;
    float cutoff;
    bool lowPass;
    // The floor of -200 dB leaves the stopped tones free to vanish entirely; only their upper
    // limit matters.
    float minDb, maxDb;  // change in loudness
  };
  // Tones on the passing side may change by no more than 1 dB down or 0.5 dB up. Those on the
  // stopped side must fall by 25 dB, to about an eighteenth of their amplitude.
  const Case cases[] = {
      {100, 1000, true, -1, 0.5f},
      {8000, 500, true, -200, -25},
      {8000, 500, false, -1, 0.5f},
      {100, 2000, false, -200, -25},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.hz) + " Hz through " + std::to_string(c.cutoff));
    Signal s = sine(c.hz);
    const float before = LoudnessDb(s);
    if (c.lowPass)
      LowPass(s, c.cutoff);
    else
      HighPass(s, c.cutoff);
    const float change = LoudnessDb(s) - before;
    EXPECT_GE(change, c.minDb);
    EXPECT_LE(change, c.maxDb);
  }
}

TEST(SynthTest, OscillatorsRunAtTheirFrequency) {
  for (Wave wave : {Wave::Sine, Wave::Square, Wave::Triangle, Wave::Saw}) {
    SCOPED_TRACE(static_cast<int>(wave));
    Oscillator osc(wave);
    // Counts upward zero crossings over one second. There is one per cycle, whatever the wave
    // shape, so the count is the frequency; the start and end phase can shift it by one.
    int rising = 0;
    float previous = osc.Next(441.0f);
    for (int i = 1; i < kRate; ++i) {
      const float x = osc.Next(441.0f);
      if (previous < 0 && x >= 0) ++rising;
      previous = x;
    }
    EXPECT_NEAR(rising, 441, 1);
  }
}

TEST(SynthTest, NormaliseReachesTheTargetWithoutPassingTheCeiling) {
  // A quiet tone, alone or under loud single-sample clicks that would clip if simply scaled.
  auto make = [](float clicks) {
    Signal s(kRate);
    Oscillator osc(Wave::Sine);
    // The tone peaks at 0.02, about -34 dB, so reaching -14 dB takes a gain that would throw a 0.9
    // click far beyond full scale. The clicks come once every 4410 samples.
    for (size_t i = 0; i < s.size(); ++i) s[i] = osc.Next(330.0f) * 0.02f + (i % 4410 == 100 ? clicks : 0.0f);
    return s;
  };
  for (float clicks : {0.0f, 0.9f}) {
    SCOPED_TRACE(clicks);
    Signal s = make(clicks);
    Normalise(s, -14.0f);
    EXPECT_NEAR(LoudnessDb(s), -14.0f, 0.3f);
    // -1 dB is about 0.89 of full scale, so the clicks have to be held down while the tone is
    // raised.
    EXPECT_LE(PeakDb(s), -1.0f);
  }
}

TEST(SynthTest, LoopingSequencesWrapTailsToTheStart) {
  Sequencer seq(120, 4, true);  // 2 s
  // The instrument ignores the note and returns half a second of constant 0.5. At 120 beats a
  // minute, beat 3.5 is 1.75 s, so the sound runs to 2.25 s in a 2 s loop.
  seq.AddTrack([](float, double, float) { return Signal(SamplesFor(0.5), 0.5f); }, {Note{3.5, 0.5, 60}});
  Stereo out = seq.Render();
  // The tail is folded back in and does not lengthen the loop.
  ASSERT_EQ(out.FrameCount(), SamplesFor(2.0));
  // The note starts at 1.75 s and lasts 0.5 s: its last quarter second comes in at the start.
  EXPECT_GT(out.left[SamplesFor(0.1)], 0.1f);
  // The wrapped tail ends at 0.25 s, so 0.3 s is silent again.
  EXPECT_FLOAT_EQ(out.left[SamplesFor(0.3)], 0.0f);
  EXPECT_GT(out.left[SamplesFor(1.9)], 0.1f);
}

TEST(SynthTest, WavFilesReadBackAsWritten) {
  AudioClipPtr clip = MakeClip("stereo", Stereo(SamplesFor(0.25)));
  const std::string path = ::testing::TempDir() + "hayride_audio_test.wav";
  ASSERT_TRUE(WriteWav(*clip, path));
  SDL_AudioSpec spec;
  Uint8* data = nullptr;
  Uint32 bytes = 0;
  ASSERT_NE(SDL_LoadWAV(path.c_str(), &spec, &data, &bytes), nullptr) << SDL_GetError();
  EXPECT_EQ(spec.freq, 44100);
  EXPECT_EQ(spec.channels, 2);
  EXPECT_EQ(spec.format, AUDIO_S16LSB);
  // Two bytes for each 16-bit sample, with both channels counted in the clip's sample list. The
  // check covers format and size, not the sample values.
  EXPECT_EQ(bytes, clip->samples().size() * 2);
  SDL_FreeWAV(data);
  std::remove(path.c_str());
}

// A narrow pulse sits mostly below zero: its mean is -0.5 before the DC goes, 0 after, and the
// figures the sound tool prints are in -1..1 units.
TEST(SynthTest, RemovingDcCentresASignalAndTheStatsShowIt) {
  Signal pulse(SamplesFor(0.1));
  for (size_t i = 0; i < pulse.size(); ++i) pulse[i] = i % 4 == 0 ? 0.5f : -0.5f;
  const ClipStats before = MeasureClip(*MakeClip("pulse", pulse));
  // One sample in four is 0.5 and three are -0.5, so the mean is (0.5 - 1.5) / 4 = -0.25.
  EXPECT_NEAR(before.mean, -0.25f, 1e-3f);
  EXPECT_NEAR(before.peak, 0.5f, 1e-3f);
  EXPECT_NEAR(before.rms, 0.5f, 1e-3f);

  RemoveDc(pulse);
  const ClipStats after = MeasureClip(*MakeClip("pulse", pulse));
  EXPECT_NEAR(after.mean, 0.0f, 1e-4f);
  // Taking out a mean of -0.25 lifts everything by 0.25, so the peak goes from 0.5 to 0.75.
  EXPECT_NEAR(after.peak, 0.75f, 1e-3f);
  // The mean square drops by the square of the removed mean: 0.25 - 0.0625 = 0.1875, an RMS of
  // about 0.433.
  EXPECT_NEAR(after.rms, std::sqrt(0.25f - 0.0625f), 1e-3f);
}

// The game's clips are built once for the whole suite.
class SynthClipsTest : public ::hayride::testing_support::ProcessStateTest {
 protected:
  // Runs before the first test of the suite. The tests share this one library, so they get it as
  // const and must not depend on their order.
  static void SetUpTestSuite() { clips_ = new ClipLibrary(BuildGameClips()); }
  static void TearDownTestSuite() {
    delete clips_;
    clips_ = nullptr;
  }
  static const ClipLibrary& Clips() { return *clips_; }
  static ClipLibrary* clips_;
};
ClipLibrary* SynthClipsTest::clips_ = nullptr;

// Picks the loudness range for a clip and whether its loop join or its silent ends are tested.
enum class Kind { Effect, Music, Loop };
// The length a clip may have, in seconds, with both limits allowed.
struct Expected {
  const char* name;
  double minSeconds, maxSeconds;
  Kind kind;
};
// Music and ambience loops sit a few dB under the effects.
const Expected kClips[] = {
    {"menu_music", 16, 24, Kind::Music},     {"level_music", 30, 45, Kind::Music},
    {"bonus_loop", 2, 8, Kind::Loop},        {"slow_loop", 3, 10, Kind::Loop},
    {"click", 0.02, 0.15, Kind::Effect},     {"close", 0.05, 0.3, Kind::Effect},
    {"purchase", 0.3, 1.2, Kind::Effect},    {"equip", 0.15, 0.8, Kind::Effect},
    {"unlock", 0.6, 2.0, Kind::Effect},      {"level_start", 0.4, 1.5, Kind::Effect},
    {"success", 0.8, 2.5, Kind::Effect},     {"fail", 0.8, 2.5, Kind::Effect},
    {"burning", 0.5, 1.5, Kind::Effect},     {"rescue", 0.3, 1.2, Kind::Effect},
    {"bonus", 0.4, 1.5, Kind::Effect},       {"pat_1", 0.05, 0.3, Kind::Effect},
    {"pat_2", 0.05, 0.3, Kind::Effect},      {"basket_1", 0.1, 0.5, Kind::Effect},
    {"basket_2", 0.1, 0.5, Kind::Effect},    {"egg_crack", 0.15, 0.6, Kind::Effect},
    {"hit_chicken", 0.2, 1.0, Kind::Effect}, {"hit_duck", 0.2, 1.0, Kind::Effect},
    {"hit_pig", 0.2, 1.0, Kind::Effect},     {"hit_cow", 0.4, 1.2, Kind::Effect},
    {"hit_sheep", 0.3, 1.0, Kind::Effect},   {"hit_goat", 0.3, 1.0, Kind::Effect},
    {"hit_rabbit", 0.1, 0.6, Kind::Effect},  {"hit_horse", 0.4, 1.2, Kind::Effect},
    {"hit_dog", 0.2, 0.8, Kind::Effect},     {"hit_cat", 0.3, 1.0, Kind::Effect},
    {"hit_turkey", 0.3, 1.0, Kind::Effect},  {"hit_bear", 0.4, 1.2, Kind::Effect},
    {"boss_hit", 0.3, 1.5, Kind::Effect},    {"bomb_explode", 0.8, 2.5, Kind::Effect},
    {"pop", 0.1, 0.5, Kind::Effect},         {"slow_down", 0.4, 1.2, Kind::Effect},
};

TEST_F(SynthClipsTest, EveryGameClipExistsWithASensibleLength) {
  // With every name below found and the counts equal, the library can hold no clip that the table
  // lacks.
  EXPECT_EQ(Clips().size(), std::size(kClips));
  for (const Expected& e : kClips) {
    SCOPED_TRACE(e.name);
    auto it = Clips().find(e.name);
    // Stops before a missing clip is dereferenced.
    ASSERT_NE(it, Clips().end());
    ASSERT_TRUE(it->second);
    EXPECT_EQ(it->second->name(), e.name);
    EXPECT_EQ(it->second->sampleRate(), 44100);
    EXPECT_GE(it->second->length(), e.minSeconds);
    EXPECT_LE(it->second->length(), e.maxSeconds);
  }
}

TEST_F(SynthClipsTest, NothingClipsAndLevelsAreBalanced) {
  for (const Expected& e : kClips) {
    SCOPED_TRACE(e.name);
    const AudioClip& clip = *Clips().at(e.name);
    int peak = 0;
    // Widened to int first, because the magnitude of -32768 does not fit in 16 bits.
    for (int16_t v : clip.samples()) peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_LT(peak, 32767);
    EXPECT_LE(PeakDb(clip), -1.0f);
    const float loudness = LoudnessDb(clip);
    if (e.kind == Kind::Effect) {
      // Effects keep to -18 to -14 dB and looped clips to -22 to -18 dB, so the two ranges meet
      // without overlapping.
      EXPECT_GE(loudness, -18.0f);
      EXPECT_LE(loudness, -14.0f);
    } else {
      EXPECT_GE(loudness, -22.0f);
      EXPECT_LE(loudness, -18.0f);
    }
  }
}

// A loop's last sample leads into its first as smoothly as its neighbours lead into each other.
TEST_F(SynthClipsTest, LoopsJoinWithoutAClick) {
  for (const Expected& e : kClips) {
    if (e.kind == Kind::Effect) continue;
    SCOPED_TRACE(e.name);
    const AudioClip& clip = *Clips().at(e.name);
    const auto& pcm = clip.samples();
    const size_t ch = static_cast<size_t>(clip.channels());
    const size_t frames = clip.FrameCount();
    for (size_t c = 0; c < ch; ++c) {
      // Wraps the frame number, so indexes past the end read the start of the clip, as a looping
      // player would.
      auto at = [&](size_t i) { return static_cast<int>(pcm[(i % frames) * ch + c]); };
      int steepest = 0;
      // Takes the steepest step within 64 frames on either side of the join. The step across the
      // join itself is left out, as it is the one being judged.
      for (size_t i = frames - 64; i < frames + 64; ++i)
        if (i + 1 != frames) steepest = std::max(steepest, std::abs(at(i + 1) - at(i)));
      // The fixed 64 gives room in quiet passages, where the neighbouring steps are close to zero
      // and twice their size would allow almost nothing.
      EXPECT_LE(std::abs(at(0) - at(frames - 1)), 2 * steepest + 64) << "channel " << c;
    }
  }
}

// A DC offset wastes headroom and thumps when a sound starts or stops: every channel of every
// clip is centred on zero.
TEST_F(SynthClipsTest, EveryClipIsCentredOnZero) {
  // Goes through the library itself and not the table, so a clip missing from the table would be
  // checked too.
  for (const auto& [name, clip] : Clips()) {
    SCOPED_TRACE(name);
    const auto& pcm = clip->samples();
    const size_t ch = static_cast<size_t>(clip->channels());
    for (size_t c = 0; c < ch; ++c) {
      double sum = 0;
      // Starts at the channel's first sample and moves a whole frame at a time, so channels cannot
      // cancel each other's offset.
      for (size_t i = c; i < pcm.size(); i += ch) sum += pcm[i];
      // 0.002 of full scale is about 66 sample steps.
      EXPECT_NEAR(sum / static_cast<double>(clip->FrameCount()) / 32768.0, 0.0, 0.002) << "channel " << c;
    }
  }
}

TEST_F(SynthClipsTest, EffectsStartAndEndOnSilence) {
  for (const Expected& e : kClips) {
    // Looped clips are left out: they have to join smoothly end to start, which does not require
    // silence there.
    if (e.kind != Kind::Effect) continue;
    SCOPED_TRACE(e.name);
    const auto& pcm = Clips().at(e.name)->samples();
    EXPECT_LE(std::abs(pcm.front()), 330);  // 1 % of full scale
    EXPECT_LE(std::abs(pcm.back()), 330);
  }
}

// Clips are built side by side on several threads; the result must not depend on that.
TEST_F(SynthClipsTest, BuildingIsRepeatable) {
  // A second complete build, compared sample for sample with the shared one, so a result that
  // depended on thread timing would show as a difference.
  const ClipLibrary again = BuildGameClips();
  for (const auto& [name, clip] : Clips()) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(again.count(name));
    // Compared inside EXPECT_TRUE so that a mismatch does not print whole clips.
    EXPECT_TRUE(again.at(name)->samples() == clip->samples());
  }
}

}  // namespace
}  // namespace hr
