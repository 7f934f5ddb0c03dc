/*
 * Plays the game's sounds through four audio sources on child nodes: one for the menu music, one
 * shared by the level music and the one-shots, and one each for the slow-time and bonus loops.
 * Awake creates the sources that are missing and fills the clips from the synthesised library when
 * none of the main ones is set. Play_BG starts both loops muted, and PlayTimeSlow and
 * PlayBonusLoop then just switch the mute. Play_GameBG and Stop_GameBG move between menu and level
 * music.
 */
#include "services/audio_mgr.h"

#include <algorithm>
#include <mutex>
#include <utility>

#include "core/debuger.h"
#include "engine/component_registry.h"
#include "engine/node.h"
#include "util/script_utils.h"

namespace hayride {

namespace {

// Names of the clips in the game's sound library.
constexpr const char* kPanClipNames[] = {"pat_1", "pat_2"};
constexpr const char* kBasketClipNames[] = {"basket_1", "basket_2"};

}  // namespace

// The clips are built on the first call; call_once makes concurrent first calls wait for that one
// build, and later calls share its result.
std::shared_ptr<const hr::synth::ClipLibrary> AudioMgr::SynthesisedLibrary() {
  static std::once_flag once;
  static std::shared_ptr<const hr::synth::ClipLibrary> library;
  std::call_once(once, [] { library = std::make_shared<const hr::synth::ClipLibrary>(hr::synth::BuildGameClips()); });
  return library;
}

void AudioMgr::Awake() {
  // Only empty slots are filled, so a source assigned beforehand keeps its own loop flag and
  // volume here.
  if (!bgSource) bgSource = MakeSource("bgSource", true);
  if (!extraSource) extraSource = MakeSource("extraSource", false);
  if (!SlowTimeSource) SlowTimeSource = MakeSource("SlowTimeSource", true);
  if (!BonusScore) BonusScore = MakeSource("BonusScore", true);
  // One of these three clips being set is enough to count as clips supplied, and then nothing is
  // synthesised.
  if (!audioBG && !audioGameBG && !ClickClip) LoadSynthesisedClips();
}

hr::AudioSource* AudioMgr::MakeSource(const char* name, bool loop) {
  // An existing child of this name, and its source, are reused, so a repeated call adds no
  // duplicate; loop flag and volume are set in either case.
  hr::Node* child = node()->FindChild(name);
  if (!child) child = hr::Node::Create(name, node());
  auto* source = child->GetComponent<hr::AudioSource>();
  if (!source) source = child->AddComponent<hr::AudioSource>();
  source->SetLoop(loop);
  source->SetVolume(volume_);
  return source;
}

void AudioMgr::LoadSynthesisedClips() { LoadClips(*SynthesisedLibrary()); }

void AudioMgr::LoadClips(const hr::synth::ClipLibrary& clips) {
  auto get = [&](const char* name) -> hr::AudioClipPtr {
    auto it = clips.find(name);
    // An absent name and a name stored with a null clip are treated alike: both are logged and
    // give null, which PlayOneShot later skips.
    if (it != clips.end() && it->second) return it->second;
    Debuger::LogErrorFormat("AudioMgr: no clip named {0}", name);
    return nullptr;
  };
  audioGameBG = get("level_music");
  audioBG = get("menu_music");
  CrazyClip = get("rescue");
  SlowClip = get("slow_loop");
  PurchaseClip = get("purchase");
  FailClip = get("fail");
  SuccessClip = get("success");
  Egg_CrackClip = get("egg_crack");
  ClickClip = get("click");
  CloseClip = get("close");
  UnlockClip = get("unlock");
  BurningClip = get("burning");
  // Cleared first, so loading again replaces the list instead of doubling it. Clips that were not
  // found are left out, so PlayRandom never picks a null one from a list filled here.
  PanClips.clear();
  for (const char* name : kPanClipNames)
    if (auto clip = get(name)) PanClips.push_back(std::move(clip));
  BasketClips.clear();
  for (const char* name : kBasketClipNames)
    if (auto clip = get(name)) BasketClips.push_back(std::move(clip));
  StartGameClip = get("level_start");
  BonusClip = get("bonus");
  BonusLoopClip = get("bonus_loop");
  EquipClip = get("equip");
}

// --- one-shots ---------------------------------------------------------------------------

void AudioMgr::PlayOneShot(const hr::AudioClipPtr& clip, float factor) {
  if (!clip) return;
  if (hr::AudioSource* s = extraSource.Get()) s->PlayOneShot(clip, factor);
}

void AudioMgr::PlayClick() { PlayOneShot(ClickClip, 1.0f); }
void AudioMgr::PlayClose() { PlayOneShot(CloseClip, 1.0f); }
void AudioMgr::PlayPurchase() { PlayOneShot(PurchaseClip, 0.7f); }
void AudioMgr::PlayEquip() { PlayOneShot(EquipClip, 1.0f); }
void AudioMgr::PlayUnlock() { PlayOneShot(UnlockClip, 1.0f); }
void AudioMgr::PlayStartGame() { PlayOneShot(StartGameClip, 1.0f); }
void AudioMgr::PlaySuccess() { PlayOneShot(SuccessClip, 1.0f); }
void AudioMgr::PlayFail() { PlayOneShot(FailClip, 1.0f); }
void AudioMgr::PlayBurning() { PlayOneShot(BurningClip, 0.95f); }
void AudioMgr::PlayCrazy() { PlayOneShot(CrazyClip, 0.8f); }
void AudioMgr::PlayBonusClip() { PlayOneShot(BonusClip, 1.0f); }
void AudioMgr::PlayEgg_Crack() { PlayOneShot(Egg_CrackClip, 1.0f); }
void AudioMgr::PlayPanClip() { PlayRandom(PanClips, "PanClips"); }
void AudioMgr::PlayBasketClip() { PlayRandom(BasketClips, "BasketClips"); }

void AudioMgr::PlayRandom(const std::vector<hr::AudioClipPtr>& clips, const char* listName) {
  // An empty list leaves no valid index to pick, so it has to be caught before the draw.
  if (clips.empty()) {
    Debuger::LogWarningFormat("AudioMgr: {0} holds no clip", listName);
    return;
  }
  // Relies on GetRandomInt leaving out its upper bound: with two clips the index has to be 0 or 1.
  int index = ScriptUtils::GetRandomInt(0, static_cast<int>(clips.size()));
  PlayOneShot(clips[static_cast<size_t>(index)], 1.0f);
}

// --- music and loops ---------------------------------------------------------------------

namespace {

// Puts `clip` on the source and starts it from the beginning, looping and muted as asked.
void StartLoop(hr::AudioSource* source, const hr::AudioClipPtr& clip, bool mute) {
  if (!source) return;
  source->SetClip(clip);
  source->SetLoop(true);
  // Set before Play, so a loop that starts muted is not heard even briefly.
  source->SetMute(mute);
  source->Play();
}

}  // namespace

void AudioMgr::Play_BG() {
  if (hr::AudioSource* bg = bgSource.Get()) {
    bg->SetClip(audioBG);
    bg->Play();
  }
  // Restarting both loops muted also silences one that was left audible in a level. PlayTimeSlow
  // and PlayBonusLoop do not call Play themselves, so they depend on this start.
  StartLoop(SlowTimeSource.Get(), SlowClip, true);
  StartLoop(BonusScore.Get(), BonusLoopClip, true);
  if (hr::AudioSource* extra = extraSource.Get()) extra->SetLoop(true);
}

// Switches from menu to level music. The slow-time and bonus loops are not touched, so they can
// still be unmuted during the level.
void AudioMgr::Play_GameBG() {
  if (hr::AudioSource* extra = extraSource.Get()) {
    extra->SetClip(audioGameBG);
    // Play_BG leaves this source looping; turning that off makes the level music play through
    // once.
    extra->SetLoop(false);
    extra->Play();
  }
  Stop_BG();
}

void AudioMgr::Stop_BG() {
  if (hr::AudioSource* bg = bgSource.Get()) bg->Stop();
}

// Also brings the menu music back and mutes both loops again, through Play_BG, so a caller need
// not start it separately.
void AudioMgr::Stop_GameBG() {
  if (hr::AudioSource* extra = extraSource.Get()) extra->Stop();
  Play_BG();
}

// Pauses just the source of the level music; the two loops keep running in whatever mute state
// they have.
void AudioMgr::Pause_GameBG() {
  if (hr::AudioSource* extra = extraSource.Get()) extra->Pause();
}

void AudioMgr::Restore_GameBG() {
  if (hr::AudioSource* extra = extraSource.Get()) extra->Resume();
}

void AudioMgr::PlayTimeSlow(bool isPlay) {
  if (hr::AudioSource* s = SlowTimeSource.Get()) s->SetMute(!isPlay);
}

void AudioMgr::PlayBonusLoop(bool isPlay) {
  if (hr::AudioSource* s = BonusScore.Get()) s->SetMute(!isPlay);
}

void AudioMgr::SetVolume(float volume) {
  // 1.5 becomes 1 and -0.2 becomes 0. Testing for >= 0 sends NaN to the zero branch, since every
  // such comparison with NaN is false. The result is kept in volume_ so that MakeSource can give
  // it to sources created later.
  volume_ = volume >= 0.0f ? std::min(volume, 1.0f) : 0.0f;  // NaN reads as silence
  for (hr::AudioSource* s : {bgSource.Get(), extraSource.Get(), SlowTimeSource.Get(), BonusScore.Get()})
    if (s) s->SetVolume(volume_);
}

void RegisterAudioComponents() {
  static bool done = false;
  // A repeated call returns here, so the component and its fields are registered once.
  if (done) return;
  done = true;
  hr::ComponentRegistry::Register<AudioMgr>("AudioMgr")
      .Field("bgSource", &AudioMgr::bgSource)
      .Field("extraSource", &AudioMgr::extraSource)
      .Field("SlowTimeSource", &AudioMgr::SlowTimeSource)
      .Field("BonusScore", &AudioMgr::BonusScore);
}

}  // namespace hayride
