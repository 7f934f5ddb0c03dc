// AudioMgr over the synthesised clips (mixer open on the dummy driver, so what is sounding and
// how loud can be read back from the mixer), and the Vibration facade with a recording vibrator.
#include "support/process_state.h"
#include "services/audio_mgr.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/log.h"
#include "engine/node.h"
#include "services/vibration.h"

namespace hayride {
namespace {

// A quiet tone of the given length.
hr::AudioClipPtr Tone(double seconds, const std::string& name) {
  // The fraction of a frame is cut off. There is one sample per frame, matching the channel count
  // of 1 given to the clip below.
  const size_t frames = static_cast<size_t>(seconds * hr::kAudioSampleRate);
  std::vector<int16_t> pcm(frames);
  for (size_t i = 0; i < frames; ++i)
    pcm[i] = static_cast<int16_t>(2000 * std::sin(2 * 3.14159265 * 330 * static_cast<double>(i) / hr::kAudioSampleRate));
  return std::make_shared<const hr::AudioClip>(name, 1, std::move(pcm));
}

class AudioMgrTest : public ::hayride::testing_support::ProcessStateTest {
 protected:
  void SetUp() override {
    // SDL reads this variable when audio is initialised, so it must be set before Open. The last
    // argument overwrites a value already in the environment.
    SDL_setenv("SDL_AUDIODRIVER", "dummy", 1);
    // A fatal failure in SetUp makes the framework skip the test body, so no test goes on with a
    // null `mgr`.
    ASSERT_TRUE(hr::AudioSystem::Open({.headless = true}));
    mgr = hr::Node::Create("AudioMgr")->AddComponent<AudioMgr>();
  }
  void TearDown() override {
    // The sink is global, and the random hit test installs one without removing it, so it is
    // cleared here for the tests that follow.
    hr::AudioSystem::Close();
    hr::Log::SetSink({});
  }

  // Mixer volume (0..128) of every channel sounding `clip`.
  static std::vector<int> VolumesOf(const hr::AudioClipPtr& clip) {
    // Passing -1 to Mix_AllocateChannels and Mix_Volume only reads the current value. Mix_Playing
    // has to be asked first, because a channel can still name its last chunk after it has
    // finished. The result holds one entry per channel, so its size also tells how many copies of
    // the clip are sounding.
    std::vector<int> out;
    Mix_Chunk* chunk = clip ? clip->Chunk() : nullptr;
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
      if (Mix_Playing(ch) && Mix_GetChunk(ch) == chunk) out.push_back(Mix_Volume(ch, -1));
    return out;
  }
  // Mixer volumes of every channel that is sounding.
  static std::vector<int> AllVolumes() {
    // A muted or silenced channel still counts as playing and adds a 0, which lets a test tell
    // "silent" from "stopped".
    std::vector<int> out;
    for (int ch = 0; ch < Mix_AllocateChannels(-1); ++ch)
      if (Mix_Playing(ch)) out.push_back(Mix_Volume(ch, -1));
    return out;
  }

  hr::Engine engine;
  AudioMgr* mgr = nullptr;
};

TEST_F(AudioMgrTest, WakesWithItsSourcesOnChildNodesAndEverySynthesisedClip) {
  // Pairs a child node's name with a pointer to the manager's field, so one loop can check that
  // the field refers to the very component sitting on that child.
  struct Source {
    const char* node;
    hr::Ref<hr::AudioSource> AudioMgr::*field;
  };
  for (const Source& s : {Source{"bgSource", &AudioMgr::bgSource}, Source{"extraSource", &AudioMgr::extraSource},
                          Source{"SlowTimeSource", &AudioMgr::SlowTimeSource},
                          Source{"BonusScore", &AudioMgr::BonusScore}}) {
    hr::Node* child = mgr->node()->FindChild(s.node);
    ASSERT_NE(child, nullptr) << s.node;
    EXPECT_EQ((mgr->*s.field).Get(), child->GetComponent<hr::AudioSource>()) << s.node;
  }

  struct Clip {
    hr::AudioClipPtr AudioMgr::*field;
    const char* name;
  };
  // The names tie each field to its clip: two fields swapped by mistake would both be set, and
  // only the name comparison would show it.
  const Clip clips[] = {
      {&AudioMgr::audioGameBG, "level_music"}, {&AudioMgr::audioBG, "menu_music"},
      {&AudioMgr::CrazyClip, "rescue"},        {&AudioMgr::SlowClip, "slow_loop"},
      {&AudioMgr::PurchaseClip, "purchase"},   {&AudioMgr::FailClip, "fail"},
      {&AudioMgr::SuccessClip, "success"},     {&AudioMgr::Egg_CrackClip, "egg_crack"},
      {&AudioMgr::ClickClip, "click"},         {&AudioMgr::CloseClip, "close"},
      {&AudioMgr::UnlockClip, "unlock"},       {&AudioMgr::BurningClip, "burning"},
      {&AudioMgr::StartGameClip, "level_start"}, {&AudioMgr::BonusClip, "bonus"},
      {&AudioMgr::BonusLoopClip, "bonus_loop"}, {&AudioMgr::EquipClip, "equip"},
  };
  for (const Clip& c : clips) {
    ASSERT_TRUE(mgr->*c.field) << c.name;
    EXPECT_EQ((mgr->*c.field)->name(), c.name);
  }
  ASSERT_EQ(mgr->PanClips.size(), 2u);
  EXPECT_EQ(mgr->PanClips[0]->name(), "pat_1");
  EXPECT_EQ(mgr->PanClips[1]->name(), "pat_2");
  ASSERT_EQ(mgr->BasketClips.size(), 2u);
  EXPECT_EQ(mgr->BasketClips[0]->name(), "basket_1");
  EXPECT_EQ(mgr->BasketClips[1]->name(), "basket_2");

  // A second manager shares the clips: the library is built once.
  auto* other = hr::Node::Create("AudioMgr2")->AddComponent<AudioMgr>();
  // Comparing shared pointers compares addresses, so this asks for the same clip object, not
  // merely an equal one.
  EXPECT_EQ(other->ClickClip, mgr->ClickClip);
}

TEST_F(AudioMgrTest, EachEffectPlaysItsClipOnTheExtraSourceAtItsFactor) {
  // `factor` is the effect's own loudness, multiplied by the manager's volume. Testing at 0.5
  // instead of 1 shows that both are applied.
  struct Effect {
    const char* name;
    std::function<void(AudioMgr&)> play;
    hr::AudioClipPtr AudioMgr::*clip;
    float factor;
  };
  const Effect effects[] = {
      {"PlayClick", [](AudioMgr& m) { m.PlayClick(); }, &AudioMgr::ClickClip, 1.0f},
      {"PlayClose", [](AudioMgr& m) { m.PlayClose(); }, &AudioMgr::CloseClip, 1.0f},
      {"PlayPurchase", [](AudioMgr& m) { m.PlayPurchase(); }, &AudioMgr::PurchaseClip, 0.7f},
      {"PlayEquip", [](AudioMgr& m) { m.PlayEquip(); }, &AudioMgr::EquipClip, 1.0f},
      {"PlayUnlock", [](AudioMgr& m) { m.PlayUnlock(); }, &AudioMgr::UnlockClip, 1.0f},
      {"PlayStartGame", [](AudioMgr& m) { m.PlayStartGame(); }, &AudioMgr::StartGameClip, 1.0f},
      {"PlaySuccess", [](AudioMgr& m) { m.PlaySuccess(); }, &AudioMgr::SuccessClip, 1.0f},
      {"PlayFail", [](AudioMgr& m) { m.PlayFail(); }, &AudioMgr::FailClip, 1.0f},
      {"PlayBurning", [](AudioMgr& m) { m.PlayBurning(); }, &AudioMgr::BurningClip, 0.95f},
      {"PlayCrazy", [](AudioMgr& m) { m.PlayCrazy(); }, &AudioMgr::CrazyClip, 0.8f},
      {"PlayBonusClip", [](AudioMgr& m) { m.PlayBonusClip(); }, &AudioMgr::BonusClip, 1.0f},
      {"PlayEgg_Crack", [](AudioMgr& m) { m.PlayEgg_Crack(); }, &AudioMgr::Egg_CrackClip, 1.0f},
  };
  mgr->SetVolume(0.5f);
  for (const Effect& e : effects) {
    SCOPED_TRACE(e.name);
    // Drops the previous effect, so that the count of 1 below belongs to this effect alone.
    mgr->extraSource->Stop();
    e.play(*mgr);
    EXPECT_EQ(mgr->extraSource->OneShotCount(), 1);
    // The mixer works in whole steps up to 128, so the product is rounded. PlayPurchase gives 0.5
    // * 0.7 * 128 = 44.8, hence 45; an effect with factor 1 gives 64. A vector with one element
    // also proves the clip sounds on one channel only.
    EXPECT_EQ(VolumesOf(mgr->*e.clip), std::vector<int>{static_cast<int>(std::lround(0.5f * e.factor * MIX_MAX_VOLUME))});
  }

  // One-shots overlap; an item's own sound at 0.6; an empty clip plays nothing.
  mgr->extraSource->Stop();
  mgr->PlayClick();
  mgr->PlayClick();
  mgr->PlayOneShot(mgr->FailClip, 0.6f);
  mgr->PlayOneShot(nullptr, 0.6f);
  // Two clicks and the fail sound make three; the null clip is not counted. The fail sound comes
  // to 0.5 * 0.6 * 128 = 38.4, hence 38.
  EXPECT_EQ(mgr->extraSource->OneShotCount(), 3);
  EXPECT_EQ(VolumesOf(mgr->ClickClip).size(), 2u);
  EXPECT_EQ(VolumesOf(mgr->FailClip), std::vector<int>{static_cast<int>(std::lround(0.5f * 0.6f * MIX_MAX_VOLUME))});
}

TEST_F(AudioMgrTest, RandomHitSoundsUseEveryClipOfTheirList) {
  struct List {
    const char* name;
    std::function<void(AudioMgr&)> play;
    std::vector<hr::AudioClipPtr> AudioMgr::*clips;
  };
  const List lists[] = {{"PanClips", [](AudioMgr& m) { m.PlayPanClip(); }, &AudioMgr::PanClips},
                        {"BasketClips", [](AudioMgr& m) { m.PlayBasketClip(); }, &AudioMgr::BasketClips}};
  for (const List& list : lists) {
    SCOPED_TRACE(list.name);
    const auto& clips = mgr->*list.clips;
    std::vector<int> heard(clips.size(), 0);
    // The choice is random, so the test counts over many hits. With an even choice each clip is
    // heard about 30 times in 60, and a count of 5 or fewer is so unlikely that the check below
    // does not fail by chance.
    for (int hit = 0; hit < 60; ++hit) {
      mgr->extraSource->Stop();
      list.play(*mgr);
      // Only this hit's clip is sounding after the Stop, so exactly one counter goes up, by one.
      for (size_t i = 0; i < clips.size(); ++i) heard[i] += static_cast<int>(VolumesOf(clips[i]).size());
    }
    for (size_t i = 0; i < clips.size(); ++i) EXPECT_GT(heard[i], 5) << clips[i]->name();
    // A total of 60 means no hit was silent and none played both clips.
    EXPECT_EQ(heard[0] + heard[1], 60);
  }

  // An empty list is an authoring fault: it plays nothing and says so.
  std::vector<std::string> warnings;
  hr::Log::SetSink([&](hr::LogLevel level, std::string_view m) {
    if (level == hr::LogLevel::Warning) warnings.emplace_back(m);
  });
  mgr->PanClips.clear();
  mgr->extraSource->Stop();
  mgr->PlayPanClip();
  EXPECT_EQ(mgr->extraSource->OneShotCount(), 0);
  ASSERT_EQ(warnings.size(), 1u);
  EXPECT_NE(warnings[0].find("PanClips"), std::string::npos);
}

// Volume 0 silences music, loops and effects alike; back at 1 everything sounds again from
// where it had got to.
TEST_F(AudioMgrTest, VolumeZeroSilencesEverythingAndOneRestoresWithoutRestarting) {
  // One starting situation, with what should still be running and what should be audible
  // afterwards. Those differ: a feature loop that is switched off keeps playing, but muted.
  struct Case {
    const char* name;
    std::function<void(AudioMgr&)> setUp;
    // The sources whose main clip must keep playing through the volume change.
    std::vector<hr::Ref<hr::AudioSource> AudioMgr::*> playing;
    hr::AudioClipPtr AudioMgr::*music;  // the music that is on
    bool slowOn;                        // which feature loop was switched on
  };
  // Both cases list the two feature loops as playing, since Play_BG starts them together with the
  // menu music and the switches only unmute them. The second case leaves out bgSource because
  // Play_GameBG stops it and puts the level music on extraSource.
  const Case cases[] = {
      {"menu with slow motion",
       [](AudioMgr& m) {
         m.Play_BG();
         m.PlayTimeSlow(true);
       },
       {&AudioMgr::bgSource, &AudioMgr::SlowTimeSource, &AudioMgr::BonusScore},
       &AudioMgr::audioBG,
       true},
      {"level with the score multiplier",
       [](AudioMgr& m) {
         m.Play_BG();
         m.Play_GameBG();
         m.PlayBonusLoop(true);
       },
       {&AudioMgr::extraSource, &AudioMgr::SlowTimeSource, &AudioMgr::BonusScore},
       &AudioMgr::audioGameBG,
       false},
  };
  // Effects long enough to be still sounding across the checks.
  mgr->ClickClip = Tone(5.0, "long_click");
  mgr->PurchaseClip = Tone(5.0, "long_purchase");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Ends the music and effects of the previous case and restores full volume, so the channel
    // counts below start from nothing.
    mgr->Stop_BG();
    mgr->extraSource->Stop();
    mgr->SetVolume(1);
    c.setUp(*mgr);
    engine.RunFor(0.5);
    // Started before the volume drops, while the purchase sound starts after it. Together they
    // cover a one-shot already sounding and one begun in silence.
    mgr->PlayClick();

    mgr->SetVolume(0);
    EXPECT_FLOAT_EQ(mgr->volume(), 0.0f);
    mgr->PlayPurchase();  // played while silent: silent too
    std::vector<int> volumes = AllVolumes();
    // Three main clips plus the click and the purchase make at least five. Without this bound the
    // loop below would also pass if setting the volume to 0 had stopped the sounds.
    EXPECT_GE(volumes.size(), c.playing.size() + 2);
    for (int v : volumes) EXPECT_EQ(v, 0);

    // Channel and position are noted while silent. A source that was stopped and started again
    // would give itself away by a new channel or a position back near zero.
    std::vector<int> channels;
    std::vector<double> times;
    for (auto field : c.playing) {
      channels.push_back((mgr->*field)->mixerChannel());
      times.push_back((mgr->*field)->time());
    }
    engine.RunFor(0.25);
    mgr->SetVolume(1);
    for (size_t i = 0; i < c.playing.size(); ++i) {
      hr::AudioSource* s = (mgr->*c.playing[i]).Get();
      EXPECT_TRUE(s->IsPlaying()) << s->node()->name();
      EXPECT_EQ(s->mixerChannel(), channels[i]) << s->node()->name();
      // Time goes on during the silence: a source at 0.5 seconds when muted must be near 0.75
      // after another quarter second, not still at 0.5.
      EXPECT_NEAR(s->time(), times[i] + 0.25, 0.05) << s->node()->name();
    }
    // The loops keep their own mute: only the switched-on one is heard.
    EXPECT_EQ(VolumesOf(mgr->*c.music), std::vector<int>{MIX_MAX_VOLUME});
    EXPECT_EQ(VolumesOf(mgr->ClickClip), std::vector<int>{MIX_MAX_VOLUME});
    // The purchase began at volume 0 and still comes back at its own factor: 0.7 * 128 = 89.6,
    // hence 90. The factor therefore has to be kept apart from the manager's volume.
    EXPECT_EQ(VolumesOf(mgr->PurchaseClip), std::vector<int>{static_cast<int>(std::lround(0.7f * MIX_MAX_VOLUME))});
    // Each loop sounds on one channel in both cases; the one not switched on reads 0 instead of
    // being absent.
    EXPECT_EQ(VolumesOf(mgr->SlowClip), std::vector<int>{c.slowOn ? MIX_MAX_VOLUME : 0});
    EXPECT_EQ(VolumesOf(mgr->BonusLoopClip), std::vector<int>{c.slowOn ? 0 : MIX_MAX_VOLUME});
  }
}

TEST_F(AudioMgrTest, PausedLevelMusicResumesWhereItStopped) {
  mgr->Play_BG();
  engine.RunFor(0.5);
  mgr->Play_GameBG();
  hr::AudioSource* extra = mgr->extraSource.Get();
  EXPECT_FALSE(mgr->bgSource->IsPlaying());
  // The level music uses the same source as the effects and turns its looping off, so the track
  // ends by itself.
  EXPECT_FALSE(extra->IsLooping());
  engine.RunFor(1.0);
  const int channel = extra->mixerChannel();
  const double at = extra->time();
  // The position counts from Play_GameBG; the half second of menu music before it does not matter.
  EXPECT_NEAR(at, 1.0, 0.05);

  mgr->Pause_GameBG();
  engine.RunFor(2.0);
  EXPECT_TRUE(extra->IsPaused());
  // Two seconds pass, yet the position must not move at all, hence the much tighter tolerance than
  // for a running source.
  EXPECT_NEAR(extra->time(), at, 1e-6);

  mgr->Restore_GameBG();
  engine.RunFor(0.5);
  EXPECT_TRUE(extra->IsPlaying());
  EXPECT_EQ(extra->mixerChannel(), channel);
  // Only the half second after the restore counts: a pause at about 1.0 gives about 1.5, where a
  // restart would give 0.5 and an unnoticed pause 3.5.
  EXPECT_NEAR(extra->time(), at + 0.5, 0.05);
}

TEST_F(AudioMgrTest, LevelMusicPlaysOnceAndRestoreDoesNotRepeatIt) {
  // At 0.3 seconds the track is over before the half second of running below has passed.
  mgr->audioGameBG = Tone(0.3, "short_level_music");
  mgr->Play_BG();
  mgr->Play_GameBG();
  engine.RunFor(0.5);
  EXPECT_FALSE(mgr->extraSource->IsPlaying());
  mgr->Pause_GameBG();
  // The source has already finished, so there is nothing to resume; a restore that simply called
  // play would start the track a second time. The frames stepped afterwards give such a restart
  // the chance to show.
  mgr->Restore_GameBG();
  engine.StepFrames(2);
  EXPECT_FALSE(mgr->extraSource->IsPlaying());
}

TEST_F(AudioMgrTest, EndOfLevelCutsEffectsAndRestartsMenuMusicWithMutedLoops) {
  mgr->Play_BG();
  engine.RunFor(0.5);
  // Both loops are switched on first, so finding them muted at the end proves that Stop_GameBG
  // resets the switches.
  mgr->PlayTimeSlow(true);
  mgr->PlayBonusLoop(true);
  mgr->Play_GameBG();
  engine.RunFor(0.5);
  mgr->PlaySuccess();
  ASSERT_EQ(mgr->extraSource->OneShotCount(), 1);

  mgr->Stop_GameBG();
  EXPECT_EQ(mgr->extraSource->OneShotCount(), 0);
  EXPECT_FALSE(mgr->extraSource->IsPlaying());
  // Looping, which Play_GameBG turned off, is on again although the source is now idle.
  EXPECT_TRUE(mgr->extraSource->IsLooping());
  for (hr::AudioSource* s : {mgr->bgSource.Get(), mgr->SlowTimeSource.Get(), mgr->BonusScore.Get()}) {
    EXPECT_TRUE(s->IsPlaying()) << s->node()->name();
    EXPECT_TRUE(s->IsLooping()) << s->node()->name();
    // No frame has run since the restart, so the position is exactly zero. The sources had been
    // playing for a second, so a value of zero cannot come from simply leaving them alone.
    EXPECT_DOUBLE_EQ(s->time(), 0.0) << s->node()->name();
  }
  EXPECT_EQ(mgr->bgSource->clip(), mgr->audioBG);
  EXPECT_TRUE(mgr->SlowTimeSource->IsMuted());
  EXPECT_TRUE(mgr->BonusScore->IsMuted());
  EXPECT_EQ(VolumesOf(mgr->SlowClip), std::vector<int>{0});

  // The switches only mute and unmute: the loop goes on from where it is.
  engine.RunFor(0.5);
  mgr->PlayTimeSlow(true);
  // Still half a second after the restart: switching the loop on did not send it back to the
  // beginning.
  EXPECT_NEAR(mgr->SlowTimeSource->time(), 0.5, 0.05);
  EXPECT_EQ(VolumesOf(mgr->SlowClip), std::vector<int>{MIX_MAX_VOLUME});
  mgr->PlayTimeSlow(false);
  EXPECT_EQ(VolumesOf(mgr->SlowClip), std::vector<int>{0});
}

// --- vibration -----------------------------------------------------------------------------

class VibrationTest : public ::hayride::testing_support::ProcessStateTest {
 protected:
  void SetUp() override {
    // Vibration keeps its state in statics, so a test begins by clearing whatever was there and
    // then installs a recorder marked as a phone. The fixture keeps a shared pointer to read the
    // calls back.
    Vibration::ResetPlatform();
    phone = std::make_shared<RecordingVibrator>();
    Vibration::InstallVibrator(phone, /*phonePlatform=*/true);
  }
  // Without this the recorder would stay installed for later tests in the process.
  void TearDown() override { Vibration::ResetPlatform(); }
  std::shared_ptr<RecordingVibrator> phone;
};

TEST_F(VibrationTest, GameEventsVibrateForTheirDurations) {
  // Durations in milliseconds. All calls are made first and the lists compared afterwards, so a
  // missing, doubled or reordered vibration fails as surely as a wrong length.
  const std::pair<VibrateEvent, long> expected[] = {
      {VibrateEvent::EnemyReachFence, 60}, {VibrateEvent::EnemyHit, 15},     {VibrateEvent::PerfectHit, 40},
      {VibrateEvent::BombPropHit, 15},     {VibrateEvent::BombExplode, 100}, {VibrateEvent::BossHit, 20},
      {VibrateEvent::PowerUpTaken, 15},    {VibrateEvent::RescuePropTaken, 100},
  };
  std::vector<long> want;
  for (auto [event, ms] : expected) {
    Vibration::Vibrate(event);
    want.push_back(ms);
  }
  EXPECT_EQ(phone->durations, want);
  // No event fell back to the default vibration.
  EXPECT_EQ(phone->defaultVibrations, 0);
}

TEST_F(VibrationTest, SwitchedOffSilencesGameplayButSwitchingOnGivesOneDefaultVibration) {
  Vibration::enable = false;
  EXPECT_FALSE(Vibration::IsEnable());
  // The recorder does have a vibrator, but the switch is part of this answer, so callers see none
  // while it is off.
  EXPECT_FALSE(Vibration::HasVibrator());
  Vibration::Vibrate(VibrateEvent::EnemyHit);
  Vibration::Vibrate(100);
  Vibration::Vibrate({0, 50, 30, 50}, -1);
  // Cancel obeys the switch too: the timed call, the pattern and the cancel all stop before
  // reaching the device.
  Vibration::Cancel();
  EXPECT_TRUE(phone->durations.empty());
  EXPECT_TRUE(phone->patterns.empty());
  EXPECT_EQ(phone->cancels, 0);

  // The settings screen: switch on, then confirm with the default vibration.
  Vibration::enable = true;
  Vibration::Vibrate();
  EXPECT_EQ(phone->defaultVibrations, 1);
  EXPECT_TRUE(phone->durations.empty());

  Vibration::Vibrate(VibrateEvent::BossHit);
  // With the switch on, pattern and repeat value must arrive unchanged, and each call exactly
  // once. Nothing from the switched-off part above may turn up late, which is why the lists hold
  // one entry each.
  Vibration::Vibrate({0, 50, 30, 50}, 2);
  Vibration::Cancel();
  EXPECT_EQ(phone->durations, std::vector<long>{20});
  ASSERT_EQ(phone->patterns.size(), 1u);
  EXPECT_EQ(phone->patterns[0], (std::vector<long>{0, 50, 30, 50}));
  EXPECT_EQ(phone->repeats, std::vector<int>{2});
  EXPECT_EQ(phone->cancels, 1);
  EXPECT_TRUE(Vibration::HasVibrator());

  // The confirmation does not look at the switch.
  Vibration::enable = false;
  Vibration::Vibrate();
  EXPECT_EQ(phone->defaultVibrations, 2);
}

TEST_F(VibrationTest, NothingMovesWithoutAPhoneOrWithoutAVibrator) {
  // This desktop build: no phone, nothing to vibrate.
  Vibration::ResetPlatform();
  EXPECT_FALSE(Vibration::IsPhonePlatform());
  EXPECT_FALSE(Vibration::IsEnable());
  EXPECT_FALSE(Vibration::HasVibrator());
  // With no device installed there is nothing to read back; these calls only have to return
  // without touching a null vibrator.
  Vibration::Vibrate(VibrateEvent::BombExplode);
  Vibration::Vibrate();
  Vibration::VibratePop();
  Vibration::VibratePeek();
  Vibration::VibrateNope();

  // A recording vibrator that is not on a phone hears no gameplay vibration.
  auto desk = std::make_shared<RecordingVibrator>();
  // Differs from the fixture's setup only in the phone flag, which alone must be enough to hold
  // back both the event and the cancel.
  Vibration::InstallVibrator(desk, /*phonePlatform=*/false);
  Vibration::Vibrate(VibrateEvent::BombExplode);
  Vibration::Cancel();
  EXPECT_TRUE(desk->durations.empty());
  EXPECT_EQ(desk->cancels, 0);

  // A phone without a vibrator is never asked.
  auto none = std::make_shared<RecordingVibrator>();
  none->hasVibrator = false;
  Vibration::InstallVibrator(none, /*phonePlatform=*/true);
  // IsEnable answers for the switch and the platform only, while HasVibrator also asks the device.
  // That is why the two differ here.
  EXPECT_TRUE(Vibration::IsEnable());
  EXPECT_FALSE(Vibration::HasVibrator());
  Vibration::Vibrate(VibrateEvent::BombExplode);
  Vibration::Vibrate();
  EXPECT_TRUE(none->durations.empty());
  // The default vibration ignores the switch but not the missing vibrator, so it is held back here
  // as well.
  EXPECT_EQ(none->defaultVibrations, 0);
}

}  // namespace
}  // namespace hayride
