/*
 * Plays clips through SDL_mixer while keeping time on its own. AudioSystem hands out mixer
 * channels as voices, each stamped with a ticket, so an old handle has no effect once its channel
 * is reused. AudioSource counts positions on the unscaled clock, and its Update, not the mixer,
 * decides when a playback is over and frees the channel. Playback therefore runs its normal course
 * even when no device is open and the voices are empty.
 */
#include "engine/audio.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_set>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/time.h"

namespace hr {

namespace {

struct Channel {
  // Stays set after the mixer has run out of samples. StopVoice clears it, so a voice that is
  // never stopped keeps its channel until Close.
  uint64_t ticket = 0;  // 0: free
  float volume = 1;     // the voice's own volume, before the master volume
};

struct AudioState {
  bool open = false;
  // The device's format, for the start fade (which only knows 16-bit samples).
  bool sixteenBit = false;
  int deviceChannels = 2;
  int deviceRate = kAudioSampleRate;
  // Kept while the system is closed, so a volume set before Open applies to the voices started
  // later.
  float master = 1;
  // Starts at 1 because 0 marks a free channel. Close does not reset it, so handles from before a
  // reopening match no new voice.
  uint64_t nextTicket = 1;
  std::vector<Channel> channels;
  // Raw pointers: a clip enters itself in Chunk and leaves in ReleaseChunk, which its destructor
  // also calls, so no entry outlives its clip.
  std::unordered_set<const AudioClip*> clipsWithChunks;
};

// Never destroyed, so clips that outlive main() can still ask about it.
AudioState& S() {
  static AudioState* state = new AudioState;
  return *state;
}

// Maps 0 to 1 onto the mixer's 0 to 128: 0.5 gives 64. Values outside the range are clamped first.
int MixVolume(float volume) { return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME)); }

// Comparing tickets tells apart two users of one channel: if ticket 7 on channel 2 was stopped and
// the channel now carries ticket 9, the old handle fails here and cannot touch the newer sound.
bool Owns(const AudioVoice& voice) {
  auto& s = S();
  return s.open && voice.channel >= 0 && voice.channel < static_cast<int>(s.channels.size()) &&
         s.channels[static_cast<size_t>(voice.channel)].ticket == voice.ticket;
}

// Every voice fades in over its first few milliseconds: a clip whose first sample is not zero
// (a loop cut anywhere, a stereo bus with a constant offset) would otherwise click as it starts
// from silence. The fade is a mixer effect on the voice's channel, applied to the mixer's copy of
// the samples before the channel's volume, so the clip and every volume stay as they are. It runs
// on the sound device's thread and owns its state there; the mixer drops it when the channel stops.
constexpr double kStartFadeSeconds = 0.005;

struct StartFade {
  int frames;           // frames the fade lasts
  int channels;         // device channels per frame
  int done = 0;         // frames already faded
};

void SDLCALL FadeInEffect(int, void* stream, int len, void* udata) {
  auto* fade = static_cast<StartFade*>(udata);
  // `done` carries over between calls, so a fade longer than one buffer continues in the next. The
  // effect stays registered afterwards and returns here at once.
  if (fade->done >= fade->frames) return;
  auto* samples = static_cast<int16_t*>(stream);
  // `len` counts bytes: 4096 bytes on 2 channels are 1024 frames.
  const int frames = len / static_cast<int>(sizeof(int16_t)) / fade->channels;
  for (int f = 0; f < frames && fade->done < fade->frames; ++f, ++fade->done) {
    // The first frame is silent; in a fade of 240 frames, frame 120 has gain 0.5. The gain stays
    // below 1, so the scaled sample fits 16 bits.
    const float gain = static_cast<float>(fade->done) / static_cast<float>(fade->frames);
    for (int c = 0; c < fade->channels; ++c) {
      int16_t& v = samples[f * fade->channels + c];
      v = static_cast<int16_t>(std::lround(v * gain));
    }
  }
}

// The mixer calls this when it drops the effect. Once registration has succeeded, this is the one
// place that frees the StartFade.
void SDLCALL FadeInDone(int, void* udata) { delete static_cast<StartFade*>(udata); }

// Little-endian writer into a buffer sized up front.
struct ByteWriter {
  // Moves forward with each byte and is not compared with an end, so the buffer must have room for
  // everything written.
  uint8_t* at;
  void U16(uint32_t v) {
    *at++ = static_cast<uint8_t>(v & 0xff);
    *at++ = static_cast<uint8_t>((v >> 8) & 0xff);
  }
  void U32(uint32_t v) {
    U16(v & 0xffff);
    U16(v >> 16);
  }
  void Tag(const char* tag) {
    for (int i = 0; i < 4; ++i) *at++ = static_cast<uint8_t>(tag[i]);
  }
};

}  // namespace

// --- AudioClip -------------------------------------------------------------------------------

AudioClip::AudioClip(std::string name, int channels, std::vector<int16_t> samples, int sampleRate)
    : name_(std::move(name)),
      channels_(std::clamp(channels, 1, 2)),
      sampleRate_(sampleRate),
      samples_(std::move(samples)) {
  // A stereo clip holds whole frames.
  if (channels_ == 2 && samples_.size() % 2) samples_.pop_back();
}

// May run after AudioSystem::Close, which has by then released the chunk, so no mixer call is
// made.
AudioClip::~AudioClip() { ReleaseChunk(); }

Mix_Chunk* AudioClip::Chunk() const {
  // A refused clip is not tried again, so it warns once. Being closed does not set chunkFailed_,
  // and a later Open can still build the chunk.
  if (!AudioSystem::IsOpen() || chunkFailed_ || FrameCount() == 0) return nullptr;
  if (chunk_) return chunk_;
  // Going through a WAV image lets the mixer convert to whatever format the device accepted.
  std::vector<uint8_t> wav = EncodeWav(*this);
  // SDL only borrows these bytes. `wav` has to live until the load below is done, which makes its
  // own copy and, through the 1, closes `rw`.
  SDL_RWops* rw = SDL_RWFromConstMem(wav.data(), static_cast<int>(wav.size()));
  chunk_ = rw ? Mix_LoadWAV_RW(rw, 1) : nullptr;
  if (!chunk_) {
    chunkFailed_ = true;
    Log::Warning("Audio: the mixer refused clip '" + name_ + "': " + Mix_GetError());
    return nullptr;
  }
  S().clipsWithChunks.insert(this);
  return chunk_;
}

void AudioClip::ReleaseChunk() const {
  if (!chunk_) return;
  // Taken off the list before the chunk goes, so the set holds only clips with a live chunk.
  S().clipsWithChunks.erase(this);
  Mix_FreeChunk(chunk_);  // halts the channels still playing it
  chunk_ = nullptr;
}

std::vector<uint8_t> EncodeWav(const AudioClip& clip) {
  const uint32_t dataBytes = static_cast<uint32_t>(clip.samples().size() * sizeof(int16_t));
  const uint32_t channels = static_cast<uint32_t>(clip.channels());
  const uint32_t rate = static_cast<uint32_t>(clip.sampleRate());
  // 44 header bytes plus the samples. For 100 stereo frames that is 400 data bytes and 444 in all;
  // the RIFF size reads 436, as it leaves out the first 8 bytes.
  std::vector<uint8_t> out(44 + static_cast<size_t>(dataBytes));
  ByteWriter w{out.data()};
  w.Tag("RIFF");
  w.U32(36 + dataBytes);
  w.Tag("WAVE");
  w.Tag("fmt ");
  w.U32(16);
  w.U16(1);  // PCM
  w.U16(channels);
  w.U32(rate);
  // Bytes per second, at 2 bytes a sample: 44100 Hz stereo gives 176400.
  w.U32(rate * channels * 2);
  w.U16(channels * 2);
  w.U16(16);
  w.Tag("data");
  w.U32(dataBytes);
  for (int16_t v : clip.samples()) w.U16(static_cast<uint16_t>(v));
  return out;
}

// --- AudioSystem -----------------------------------------------------------------------------

bool AudioSystem::Open(const AudioOptions& options) {
  auto& s = S();
  if (s.open) return true;
  // Must precede SDL_InitSubSystem, which picks the driver from this variable. The 1 overwrites a
  // value already set.
  if (options.headless) SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) < 0) {
    Log::Warning(std::string("Audio: no sound device, running silent (") + SDL_GetError() + ")");
    return false;
  }
  if (Mix_OpenAudio(kAudioSampleRate, AUDIO_S16SYS, 2, 1024) < 0) {
    Log::Warning(std::string("Audio: the mixer could not open the device, running silent (") + Mix_GetError() + ")");
    // `open` stays false on this path, so Close would return early and never undo the init above.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return false;
  }
  int count = std::max(1, options.channels);
  // The mixer's answer, not the request, sizes the table: an index in `channels` is also a mixer
  // channel number.
  count = Mix_AllocateChannels(count);
  s.channels.assign(static_cast<size_t>(count), Channel{});
  Uint16 format = 0;
  // Mix_QuerySpec returns 0 on failure; zero channels then switch the fade off.
  if (Mix_QuerySpec(&s.deviceRate, &format, &s.deviceChannels) == 0) s.deviceChannels = 0;
  s.sixteenBit = format == AUDIO_S16SYS && s.deviceChannels > 0 && s.deviceRate > 0;
  if (!s.sixteenBit) Log::Warning("Audio: the device does not take 16-bit samples; voices start without a fade");
  s.open = true;
  return true;
}

void AudioSystem::Close() {
  auto& s = S();
  if (!s.open) return;
  Mix_HaltChannel(-1);
  // A copy, because ReleaseChunk erases from the set while this loop runs. The chunks are freed
  // before Mix_CloseAudio, while the mixer still exists.
  std::vector<const AudioClip*> clips(s.clipsWithChunks.begin(), s.clipsWithChunks.end());
  for (const AudioClip* clip : clips) clip->ReleaseChunk();
  s.clipsWithChunks.clear();
  s.channels.clear();
  Mix_CloseAudio();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  s.open = false;
}

bool AudioSystem::IsOpen() { return S().open; }

float AudioSystem::MasterVolume() { return S().master; }

void AudioSystem::SetMasterVolume(float volume) {
  auto& s = S();
  s.master = std::clamp(volume, 0.0f, 1.0f);
  if (!s.open) return;
  // Each voice's own volume is kept apart from the master, so nothing is lost by turning the
  // master down: 0.8 under a master of 0.5 plays at 51 of 128, and returns to 0.8 when the master
  // is 1 again.
  for (size_t i = 0; i < s.channels.size(); ++i)
    if (s.channels[i].ticket) Mix_Volume(static_cast<int>(i), MixVolume(s.channels[i].volume * s.master));
}

int AudioSystem::VoicesInUse() {
  auto& s = S();
  return static_cast<int>(
      std::count_if(s.channels.begin(), s.channels.end(), [](const Channel& c) { return c.ticket != 0; }));
}

AudioVoice AudioSystem::StartVoice(const AudioClip& clip, bool loop, float volume) {
  auto& s = S();
  if (!s.open) return {};
  Mix_Chunk* chunk = clip.Chunk();
  if (!chunk) return {};
  auto free = std::find_if(s.channels.begin(), s.channels.end(), [](const Channel& c) { return c.ticket == 0; });
  size_t index = static_cast<size_t>(free - s.channels.begin());
  if (free == s.channels.end()) {
    // Every channel is taken, so the mixer gets 16 more: 32 become 48 and this voice takes index
    // 32, the first new one. If the mixer does not grow, the caller gets an empty voice.
    int grown = Mix_AllocateChannels(static_cast<int>(s.channels.size()) + 16);
    if (grown <= static_cast<int>(index)) return {};
    s.channels.resize(static_cast<size_t>(grown));
  }
  const int channel = static_cast<int>(index);
  // Volume first, so the first buffer is not heard at full level.
  Mix_Volume(channel, MixVolume(volume * s.master));
  // The channel is silent, so the mixer cannot run the effect before the sound starts, and
  // starting the sound does not drop it.
  if (s.sixteenBit) {
    auto* fade = new StartFade{std::max(1, static_cast<int>(std::lround(kStartFadeSeconds * s.deviceRate))),
                               s.deviceChannels};
    // 0 means the registration failed. The mixer then never calls FadeInDone, so the fade is freed
    // here.
    if (Mix_RegisterEffect(channel, FadeInEffect, FadeInDone, fade) == 0) delete fade;
  }
  if (Mix_PlayChannel(channel, chunk, loop ? -1 : 0) < 0) {
    // Drops the fade, which FadeInDone frees, so the next voice on this channel does not inherit
    // it. No ticket was written, so the channel is still free.
    Mix_UnregisterAllEffects(channel);
    return {};
  }
  s.channels[index] = Channel{s.nextTicket++, std::clamp(volume, 0.0f, 1.0f)};
  return AudioVoice{channel, s.channels[index].ticket};
}

void AudioSystem::SetVoiceVolume(const AudioVoice& voice, float volume) {
  if (!Owns(voice)) return;
  auto& s = S();
  s.channels[static_cast<size_t>(voice.channel)].volume = std::clamp(volume, 0.0f, 1.0f);
  Mix_Volume(voice.channel, MixVolume(volume * s.master));
}

void AudioSystem::PauseVoice(const AudioVoice& voice) {
  if (Owns(voice)) Mix_Pause(voice.channel);
}

void AudioSystem::ResumeVoice(const AudioVoice& voice) {
  if (Owns(voice)) Mix_Resume(voice.channel);
}

void AudioSystem::StopVoice(AudioVoice& voice) {
  if (Owns(voice)) {
    Mix_HaltChannel(voice.channel);
    S().channels[static_cast<size_t>(voice.channel)] = Channel{};
  }
  // The handle is cleared even when it was stale, so stopping twice does nothing more.
  voice = AudioVoice{};
}

bool AudioSystem::IsVoiceAlive(const AudioVoice& voice) { return Owns(voice); }

// --- AudioSource -----------------------------------------------------------------------------

namespace {
// Unscaled, because the mixer plays at its own rate whatever the game's time scale is.
double Clock() { return Time::UnscaledTime(); }
}  // namespace

AudioSource::~AudioSource() {
  AudioSystem::StopVoice(main_.voice);
  for (auto& shot : oneShots_) AudioSystem::StopVoice(shot.voice);
}

void AudioSource::SetClip(AudioClipPtr clip) {
  if (clip == clip_) return;
  StopMain();
  clip_ = std::move(clip);
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  ApplyVolume();
}

void AudioSource::SetVolume(float volume) {
  volume_ = std::clamp(volume, 0.0f, 1.0f);
  ApplyVolume();
}

// The scale has no upper bound here: volume 0.5 with scale 1.5 gives 0.75, and anything above 1 is
// clamped in MixVolume.
float AudioSource::EffectiveVolume(float scale) const { return mute_ ? 0.0f : volume_ * std::max(0.0f, scale); }

void AudioSource::ApplyVolume() {
  AudioSystem::SetVoiceVolume(main_.voice, EffectiveVolume(1));
  for (auto& shot : oneShots_) AudioSystem::SetVoiceVolume(shot.voice, EffectiveVolume(shot.scale));
}

void AudioSource::Play() {
  if (!clip_) {
    Log::Warning("Audio: Play on '" + (node() ? node()->name() : std::string("?")) + "' with no clip");
    return;
  }
  if (!IsActiveAndEnabled()) {
    Log::Warning("Audio: Play on the inactive source '" + (node() ? node()->name() : std::string("?")) + "'");
    return;
  }
  StopMain();
  // The playback holds its own reference to the clip, so the chunk cannot be freed under the
  // running voice.
  main_.clip = clip_;
  main_.position = 0;
  main_.mark = Clock();
  main_.voiceLoops = loop_;
  main_.voice = AudioSystem::StartVoice(*clip_, loop_, EffectiveVolume(1));
  // Set even if StartVoice gave an empty voice, so a silent playback still ends after the clip's
  // length.
  state_ = State::Playing;
}

void AudioSource::Pause() {
  const double now = Clock();
  if (state_ == State::Playing) {
    // Banks the time since the last mark: started at 10.0 and paused at 12.5, the position is 2.5.
    // Resume sets a new mark, so the pause itself is not counted.
    main_.position += now - main_.mark;
    main_.mark = now;
    AudioSystem::PauseVoice(main_.voice);
    state_ = State::Paused;
  }
  for (auto& shot : oneShots_) {
    if (shot.paused) continue;
    shot.position += now - shot.mark;
    shot.mark = now;
    AudioSystem::PauseVoice(shot.voice);
    shot.paused = true;
  }
}

void AudioSource::Resume() {
  const double now = Clock();
  if (state_ == State::Paused) {
    main_.mark = now;
    AudioSystem::ResumeVoice(main_.voice);
    state_ = State::Playing;
  }
  for (auto& shot : oneShots_) {
    if (!shot.paused) continue;
    shot.mark = now;
    AudioSystem::ResumeVoice(shot.voice);
    shot.paused = false;
  }
}

void AudioSource::Stop() {
  StopMain();
  StopOneShots();
}

void AudioSource::StopMain() {
  AudioSystem::StopVoice(main_.voice);
  main_ = Playback{};
  state_ = State::Stopped;
}

void AudioSource::StopOneShots() {
  for (auto& shot : oneShots_) AudioSystem::StopVoice(shot.voice);
  oneShots_.clear();
}

void AudioSource::PlayOneShot(AudioClipPtr clip, float volumeScale) {
  if (!clip || clip->FrameCount() == 0) return;
  if (!IsActiveAndEnabled()) {
    Log::Warning("Audio: PlayOneShot on the inactive source '" + (node() ? node()->name() : std::string("?")) + "'");
    return;
  }
  Playback shot;
  shot.scale = std::max(0.0f, volumeScale);
  shot.voice = AudioSystem::StartVoice(*clip, false, EffectiveVolume(shot.scale));
  // Moved only after StartVoice has used the clip.
  shot.clip = std::move(clip);
  shot.mark = Clock();
  oneShots_.push_back(std::move(shot));
}

void AudioSource::OnEnable() {
  if (playOnEnable && clip_) Play();
}

void AudioSource::Update() {
  const double now = Clock();
  if (state_ == State::Playing) {
    main_.position += now - main_.mark;
    main_.mark = now;
    const double length = main_.clip->length();
    if (main_.position >= length) {
      // When looping was switched off during play, the voice may still loop in the mixer; the
      // StopMain below ends it at the clip's end. A length of 0 also goes there, since fmod by 0
      // gives NaN.
      if (loop_ && length > 0) {
        // Keeps the overshoot: a 2 second clip at 2.25 goes on from 0.25.
        main_.position = std::fmod(main_.position, length);
        if (!main_.voiceLoops) {
          // Looping was switched on while the mixer played the clip once: start it again.
          AudioSystem::StopVoice(main_.voice);
          main_.voice = AudioSystem::StartVoice(*main_.clip, true, EffectiveVolume(1));
          main_.voiceLoops = true;
        }
      } else {
        StopMain();
      }
    }
  }
  for (auto it = oneShots_.begin(); it != oneShots_.end();) {
    if (!it->paused) {
      it->position += now - it->mark;
      it->mark = now;
    }
    // A paused shot's position stands still below the length, so it survives this test until it is
    // resumed.
    if (it->position >= it->clip->length()) {
      AudioSystem::StopVoice(it->voice);
      it = oneShots_.erase(it);
    } else {
      ++it;
    }
  }
}

void AudioSource::OnDisable() { Stop(); }

void AudioSource::OnDestroy() { Stop(); }

}  // namespace hr
