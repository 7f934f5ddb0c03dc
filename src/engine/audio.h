// Audio: clips held in memory, the sound system over SDL_mixer, and the AudioSource component.
//
// A clip is 16-bit PCM at 44100 Hz, mono or stereo, kept in memory and shared between the
// sources that play it. The mixer copy of a clip is made the first time it is played while the
// sound device is open.
//
// An AudioSource tracks its own state and play position from the frame clock (unscaled time,
// advanced in Update), so headless runs with no sound device behave exactly like runs with one.
// When the device is open the sound itself goes through mixer channels; the two may drift apart
// by a few milliseconds, which nobody hears.
//
// Everything here is called from the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/component.h"

struct Mix_Chunk;

namespace hr {

inline constexpr int kAudioSampleRate = 44100;

class AudioClip {
 public:
  // `samples` are interleaved when `channels` is 2.
  AudioClip(std::string name, int channels, std::vector<int16_t> samples, int sampleRate = kAudioSampleRate);
  ~AudioClip();
  AudioClip(const AudioClip&) = delete;
  AudioClip& operator=(const AudioClip&) = delete;

  const std::string& name() const { return name_; }
  int channels() const { return channels_; }
  int sampleRate() const { return sampleRate_; }
  const std::vector<int16_t>& samples() const { return samples_; }
  // Samples per channel.
  size_t FrameCount() const { return channels_ > 0 ? samples_.size() / static_cast<size_t>(channels_) : 0; }
  // Length in seconds.
  double length() const { return sampleRate_ > 0 ? static_cast<double>(FrameCount()) / sampleRate_ : 0.0; }

  // The mixer's copy of the clip, made on first use; null while the sound device is closed or
  // when the mixer refused the data.
  Mix_Chunk* Chunk() const;

 private:
  friend class AudioSystem;
  void ReleaseChunk() const;

  std::string name_;
  int channels_;
  int sampleRate_;
  std::vector<int16_t> samples_;
  mutable Mix_Chunk* chunk_ = nullptr;
  mutable bool chunkFailed_ = false;
};

using AudioClipPtr = std::shared_ptr<const AudioClip>;

// The clip as a RIFF/WAVE file image (16-bit PCM).
std::vector<uint8_t> EncodeWav(const AudioClip& clip);

struct AudioOptions {
  // Use SDL's dummy audio driver: everything runs, nothing is heard.
  bool headless = false;
  // Mixer channels allocated up front; more are added when every one is busy.
  int channels = 32;
};

// A playing sound on a mixer channel. Stale handles (the sound was stopped, the device closed)
// are ignored by every operation.
struct AudioVoice {
  int channel = -1;
  uint64_t ticket = 0;
  bool IsValid() const { return channel >= 0; }
};

// The sound device and the mixer. Every call is safe when the device is closed: the sound
// is simply not heard.
class AudioSystem {
 public:
  // Opens the audio subsystem and the mixer (44100 Hz, 16-bit, stereo). Returns false, logs one
  // warning and leaves the game silent when no device can be opened. Opening twice is harmless.
  static bool Open(const AudioOptions& options = {});
  // Stops every sound, frees the mixer copies of the clips and closes the device.
  static void Close();
  static bool IsOpen();

  // 0..1, applied on top of every voice's own volume, at once.
  static float MasterVolume();
  static void SetMasterVolume(float volume);

  // Mixer channels currently reserved by sources (0 while the device is closed).
  static int VoicesInUse();

  // Used by AudioSource. StartVoice returns an invalid voice when the device is closed, the
  // clip could not be converted or no channel could be found.
  static AudioVoice StartVoice(const AudioClip& clip, bool loop, float volume);
  static void SetVoiceVolume(const AudioVoice& voice, float volume);
  static void PauseVoice(const AudioVoice& voice);
  static void ResumeVoice(const AudioVoice& voice);
  // Halts the sound and frees the channel; the handle is cleared.
  static void StopVoice(AudioVoice& voice);
  // True while the voice still owns its channel.
  static bool IsVoiceAlive(const AudioVoice& voice);
};

// Plays clips on its node. The main clip (SetClip/Play) has play, pause, resume and stop with a
// tracked position; PlayOneShot layers extra sounds that overlap freely and end on their own.
// Disabling or destroying the source stops everything it plays.
class AudioSource : public Component {
 public:
  ~AudioSource() override;

  const AudioClipPtr& clip() const { return clip_; }
  // Changing the clip stops the main clip (one-shots keep sounding).
  void SetClip(AudioClipPtr clip);

  bool IsLooping() const { return loop_; }
  void SetLoop(bool loop) { loop_ = loop; }
  // A muted source keeps playing silently: its position advances and unmuting is heard from
  // where it has got to.
  bool IsMuted() const { return mute_; }
  void SetMute(bool mute);
  // 0..1; applies at once to everything the source is sounding.
  float volume() const { return volume_; }
  void SetVolume(float volume);
  // Starts the clip each time the source becomes enabled.
  bool playOnEnable = false;

  // Starts the clip from the beginning (also when it is paused or already playing). Play and
  // PlayOneShot on a disabled or inactive source, or without a clip, log a warning and do nothing.
  void Play();
  // Pauses the clip and the one-shots still sounding; Resume continues them where they were.
  void Pause();
  void Resume();
  void UnPause() { Resume(); }
  // Stops the clip and every one-shot.
  void Stop();

  // The main clip is playing (not paused, not stopped).
  bool IsPlaying() const { return state_ == State::Playing; }
  bool IsPaused() const { return state_ == State::Paused; }
  // Seconds into the main clip; 0 when stopped.
  double time() const { return main_.position; }

  // Plays `clip` once on top of whatever the source plays, at volume × volumeScale.
  void PlayOneShot(AudioClipPtr clip, float volumeScale = 1.0f);
  // One-shots still sounding.
  int OneShotCount() const { return static_cast<int>(oneShots_.size()); }

  // Mixer channel of the main clip, or -1 (silent, stopped).
  int mixerChannel() const { return main_.voice.channel; }

  void OnEnable() override;
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  enum class State { Stopped, Playing, Paused };
  struct Playback {
    AudioClipPtr clip;
    AudioVoice voice;
    double position = 0;      // seconds into the clip
    double mark = 0;          // unscaled time up to which the position is counted
    float scale = 1;          // volume scale of a one-shot
    bool voiceLoops = false;  // the mixer loops the clip
    bool paused = false;      // one-shots paused with the source
  };
  float EffectiveVolume(float scale) const;
  void StopMain();
  void StopOneShots();
  void ApplyVolume();

  AudioClipPtr clip_;
  bool loop_ = false;
  bool mute_ = false;
  float volume_ = 1;
  State state_ = State::Stopped;
  Playback main_;
  std::vector<Playback> oneShots_;
};

}  // namespace hr
