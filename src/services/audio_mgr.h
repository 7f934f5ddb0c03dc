// AudioMgr: the one place that plays sound. It holds every clip of the game and four audio
// sources, and offers one operation per sound so that callers never handle clips.
//
//   bgSource        the menu music (looping)
//   extraSource     the level music, and every one-shot effect at all times
//   SlowTimeSource  the slow-motion loop, running muted from the first Play_BG on
//   BonusScore      the score-multiplier loop, likewise
//
// The two feature loops never stop between levels: their power-ups switch them on and off by
// unmuting and muting, so they are heard in time with where they have got to.
//
// The sources live on child nodes of the manager's node ("bgSource", "extraSource",
// "SlowTimeSource", "BonusScore"), made when the manager wakes unless they are already set. The
// clips are the synthesised ones (LoadSynthesisedClips, also run on waking when no clip is set);
// the sound library is built once per run and shared.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/audio.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/synth.h"

namespace hayride {

class AudioMgr : public hr::Component {
 public:
  // --- clips ----------------------------------------------------------------------------
  hr::AudioClipPtr audioGameBG;    // level music
  hr::AudioClipPtr audioBG;        // menu music
  hr::AudioClipPtr CrazyClip;      // rescue feature sting
  hr::AudioClipPtr SlowClip;       // slow-motion loop
  hr::AudioClipPtr PurchaseClip;
  hr::AudioClipPtr FailClip;       // level failed
  hr::AudioClipPtr SuccessClip;    // level passed
  hr::AudioClipPtr Egg_CrackClip;
  hr::AudioClipPtr ClickClip;      // button click
  hr::AudioClipPtr CloseClip;      // panel close
  hr::AudioClipPtr UnlockClip;     // reward pop-up opened
  hr::AudioClipPtr BurningClip;    // perfect (burning) hit
  std::vector<hr::AudioClipPtr> PanClips;     // pat-weapon hits, one picked at random
  std::vector<hr::AudioClipPtr> BasketClips;  // basket-weapon hits, one picked at random
  hr::AudioClipPtr StartGameClip;  // level start
  hr::AudioClipPtr BonusClip;      // score-multiplier sting
  hr::AudioClipPtr BonusLoopClip;  // score-multiplier loop
  hr::AudioClipPtr EquipClip;      // equipping a skin or weapon

  // --- sources --------------------------------------------------------------------------
  hr::Ref<hr::AudioSource> bgSource;
  hr::Ref<hr::AudioSource> extraSource;
  hr::Ref<hr::AudioSource> SlowTimeSource;
  hr::Ref<hr::AudioSource> BonusScore;

  // The last volume set, 0..1.
  float volume() const { return volume_; }

  // Makes the missing sources, and loads the synthesised clips when none is set.
  void Awake() override;

  // Fills every clip field from the game's sound library (built on first use, then shared).
  void LoadSynthesisedClips();
  // Fills every clip field from `clips` by the library's names; a missing name is logged and
  // leaves its field empty.
  void LoadClips(const hr::synth::ClipLibrary& clips);
  // The game's sound library, built once per run.
  static std::shared_ptr<const hr::synth::ClipLibrary> SynthesisedLibrary();

  // --- one-shot effects on extraSource, at the factor given (times the source volume) ----
  void PlayClick();        // 1
  void PlayClose();        // 1
  void PlayPurchase();     // 0.7
  void PlayEquip();        // 1
  void PlayUnlock();       // 1
  void PlayStartGame();    // 1
  void PlaySuccess();      // 1
  void PlayFail();         // 1
  void PlayBurning();      // 0.95
  void PlayCrazy();        // 0.8
  void PlayBonusClip();    // 1
  void PlayPanClip();      // 1, a random clip of PanClips
  void PlayBasketClip();   // 1, a random clip of BasketClips
  void PlayEgg_Crack();    // 1
  // Any clip; an empty clip plays nothing.
  void PlayOneShot(const hr::AudioClipPtr& clip, float factor);

  // --- music and loops ------------------------------------------------------------------
  // Menu music from the start on bgSource; both feature loops restarted muted; extraSource
  // set to loop.
  void Play_BG();
  // The level music on extraSource, once, and the menu music stopped.
  void Play_GameBG();
  void Stop_BG();
  // Stops extraSource (also cutting one-shots still sounding) and goes back to the menu music.
  void Stop_GameBG();
  // Pauses / resumes extraSource: the level music continues where it stopped.
  void Pause_GameBG();
  void Restore_GameBG();
  // Unmutes (true) or mutes (false) the slow-motion loop.
  void PlayTimeSlow(bool isPlay);
  // The same for the score-multiplier loop.
  void PlayBonusLoop(bool isPlay);
  // Stores the volume (clamped to 0..1) and sets it on all four sources.
  void SetVolume(float volume);

 private:
  hr::AudioSource* MakeSource(const char* name, bool loop);
  void PlayRandom(const std::vector<hr::AudioClipPtr>& clips, const char* listName);

  float volume_ = 1;
};

// Registers AudioMgr for node templates; its four sources may be named there as node paths.
void RegisterAudioComponents();

}  // namespace hayride
