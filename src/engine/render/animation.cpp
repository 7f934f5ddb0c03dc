/*
 * Drives node colour, alpha, scale and position from keyed tracks, and chains such clips into
 * states. A clip is built in code through Key or parsed from JSON; both leave its keys sorted by
 * time, which evaluation relies on. While a clip plays, Update moves Animation's clock on and has
 * the clip write the pose for that time into the node, or into nodes found by path from it.
 * Animator registers a state's clip with the Animation on its own node under the state's name,
 * then polls it and starts the follow-up state once that clip is no longer playing.
 */
#include "engine/render/animation.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <set>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/render/color_target.h"
#include "engine/time.h"

namespace hr {

namespace {
constexpr std::array<EnumName<AnimProperty>, 7> kPropertyNames = {{
    {"color", AnimProperty::Color},
    {"alpha", AnimProperty::Alpha},
    {"scale", AnimProperty::Scale},
    {"scaleX", AnimProperty::ScaleX},
    {"scaleY", AnimProperty::ScaleY},
    {"positionX", AnimProperty::PositionX},
    {"positionY", AnimProperty::PositionY},
}};

// Needs keys sorted by time. Outside the keyed range the first or last value is held. With keys
// (0, 10) and (2, 20), t = 0.5 gives u = 0.25 and a linear result of 12.5.
template <class K, class V, class Lerp>
V Evaluate(const std::vector<K>& keys, float t, V empty, Lerp lerp) {
  if (keys.empty()) return empty;
  if (t <= keys.front().time) return keys.front().value;
  if (t >= keys.back().time) return keys.back().value;
  // The returns above leave t strictly between the first and last key, so both `it` and `it - 1`
  // are valid. The search passes keys whose time equals t, so two keys at one time make a jump:
  // from that moment the later one counts.
  auto it = std::upper_bound(keys.begin(), keys.end(), t, [](float x, const K& k) { return x < k.time; });
  const K& b = *it;
  const K& a = *(it - 1);
  float span = b.time - a.time;
  float u = span > 0 ? (t - a.time) / span : 1.0f;
  return lerp(a.value, b.value, u);
}

// The first match in component order wins. Null makes Apply skip the track for that node.
ColorTarget* FindColorTarget(Node& n) {
  for (auto& c : n.Components())
    if (auto* t = dynamic_cast<ColorTarget*>(c.get())) return t;
  return nullptr;
}
}  // namespace

// The argument's value is ignored; its type picks the overload.
std::span<const EnumName<AnimProperty>> EnumNamesOf(AnimProperty) { return kPropertyNames; }

// A track without keys yields 0, and Apply still writes it.
float AnimTrack::EvaluateFloat(float t) const {
  return Evaluate(keys, t, 0.0f, [](float a, float b, float u) { return mathf::Lerp(a, b, u); });
}

Color AnimTrack::EvaluateColor(float t) const {
  return Evaluate(colorKeys, t, Color::White(), [](Color a, Color b, float u) { return Color::Lerp(a, b, u); });
}

// Finds or creates the track for this property and path. The reference points into `tracks`, so
// adding another track may invalidate it; use it at once, as Key does.
AnimTrack& AnimationClip::Track(AnimProperty property, std::string path) {
  for (auto& t : tracks)
    if (t.property == property && t.path == path) return t;
  tracks.push_back(AnimTrack{std::move(path), property, {}, {}});
  return tracks.back();
}

AnimationClip& AnimationClip::Key(AnimProperty property, float time, float value, std::string path) {
  auto& keys = Track(property, std::move(path)).keys;
  // Inserting at the upper bound keeps the keys sorted whatever the order of calls, and places a
  // key after those already at the same time.
  auto at = std::upper_bound(keys.begin(), keys.end(), time,
                             [](float t, const AnimTrack::FloatKey& k) { return t < k.time; });
  keys.insert(at, {time, value});
  return *this;
}

AnimationClip& AnimationClip::Key(float time, Color value, std::string path) {
  auto& keys = Track(AnimProperty::Color, std::move(path)).colorKeys;
  auto at = std::upper_bound(keys.begin(), keys.end(), time,
                             [](float t, const AnimTrack::ColorKey& k) { return t < k.time; });
  keys.insert(at, {time, value});
  return *this;
}

// Tracks are written in list order, so when two set the same value on a node the later one wins.
void AnimationClip::Apply(Node& root, float time) const {
  float t = time;
  if (loop && length > 0) {
    // fmod keeps the sign of `time`, hence the correction below. With length 2, a time of 5
    // becomes 1 and -0.5 becomes 1.5; exactly 2 becomes 0, the start pose.
    t = std::fmod(time, length);
    if (t < 0) t += length;
  } else {
    // std::clamp requires its low bound not to exceed the high one, so a negative length counts as
    // 0.
    t = std::clamp(time, 0.0f, std::max(length, 0.0f));
  }
  for (const AnimTrack& track : tracks) {
    Node* n = track.path.empty() ? &root : root.Find(track.path);
    if (!n) continue;
    switch (track.property) {
      case AnimProperty::Color:
        if (auto* c = FindColorTarget(*n)) c->SetColor(track.EvaluateColor(t));
        break;
      case AnimProperty::Alpha:
        if (auto* c = FindColorTarget(*n)) c->SetAlpha(track.EvaluateFloat(t));
        break;
      case AnimProperty::Scale: {
        Vec3 s = n->localScale();
        float v = track.EvaluateFloat(t);
        n->SetLocalScale({v, v, s.z});
        break;
      }
      case AnimProperty::ScaleX: {
        // Starts from the current scale so the other axes survive, including one just written by
        // an earlier track.
        Vec3 s = n->localScale();
        s.x = track.EvaluateFloat(t);
        n->SetLocalScale(s);
        break;
      }
      case AnimProperty::ScaleY: {
        Vec3 s = n->localScale();
        s.y = track.EvaluateFloat(t);
        n->SetLocalScale(s);
        break;
      }
      case AnimProperty::PositionX: {
        Vec3 p = n->localPosition();
        p.x = track.EvaluateFloat(t);
        n->SetLocalPosition(p);
        break;
      }
      case AnimProperty::PositionY: {
        Vec3 p = n->localPosition();
        p.y = track.EvaluateFloat(t);
        n->SetLocalPosition(p);
        break;
      }
    }
  }
}

// Returns a clip even when parsing fails; problems stay in the reader, so the caller must check
// it, as Load does.
std::shared_ptr<AnimationClip> AnimationClip::FromJson(JsonReader& r) {
  auto clip = std::make_shared<AnimationClip>();
  if (!r.ExpectObject()) return clip;
  r.Optional("name", clip->name);
  r.Field("length", clip->length, {.min = 0});
  r.Optional("loop", clip->loop);
  r.Array("tracks", clip->tracks, [](JsonReader& e, AnimTrack& track) {
    if (!e.ExpectObject()) return;
    e.Optional("path", track.path);
    e.Field("property", track.property);
    // Decides which key list is filled and which value type is accepted, so "property" has to be
    // read before "keys".
    bool isColor = track.property == AnimProperty::Color;
    e.Visit("keys", [&](JsonReader& keys) {
      keys.ForEachElement([&](size_t, JsonReader& k) {
        float time = 0;
        if (k.json().is_array()) {
          if (k.json().size() != 2) {
            k.Error("expected [time, value]");
            return;
          }
          time = k.json()[0].get<float>();
          if (isColor) {
            Color c;
            if (!k.json()[1].is_string() || !Color::FromHex(k.json()[1].get<std::string>().c_str(), c)) {
              k.Error("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\" as the value");
              return;
            }
            track.colorKeys.push_back({time, c});
          } else {
            if (!k.json()[1].is_number()) {
              k.Error("expected a number as the value");
              return;
            }
            track.keys.push_back({time, k.json()[1].get<float>()});
          }
          return;
        }
        if (!k.ExpectObject()) return;
        k.Field("time", time);
        if (isColor) {
          Color c;
          if (k.Field("value", c)) track.colorKeys.push_back({time, c});
        } else {
          float v = 0;
          if (k.Field("value", v)) track.keys.push_back({time, v});
        }
        k.RejectUnknown();
      });
    });
    // Keys may be listed in any order. The stable sort keeps file order among equal times,
    // matching what Key does.
    auto byTime = [](const auto& a, const auto& b) { return a.time < b.time; };
    std::stable_sort(track.keys.begin(), track.keys.end(), byTime);
    std::stable_sort(track.colorKeys.begin(), track.colorKeys.end(), byTime);
    e.RejectUnknown();
  });
  r.RejectUnknown();
  return clip;
}

LoadResult<std::shared_ptr<AnimationClip>> AnimationClip::Load(std::string_view rel) {
  LoadResult<std::shared_ptr<AnimationClip>> out;
  auto doc = Resources::LoadJson(rel);
  if (!doc) {
    out.error = doc.error;
    return out;
  }
  JsonReader r(*doc.value, Resources::DisplayName(rel));
  out.value = FromJson(r);
  if (!r.IsOk()) {
    out.error = r.FirstError();
    // A partly parsed clip is dropped, so callers get either a whole clip or an error.
    out.value = nullptr;
  }
  return out;
}

// --- Animation -------------------------------------------------------------------------------

void Animation::AddClip(AnimationClipPtr clip, std::string name) {
  if (!clip) return;
  if (name.empty()) name = clip->name;
  // Replacing a clip under a name in use does not interrupt playback, because `playing_` holds its
  // own pointer to the old one.
  clips_[name] = std::move(clip);
}

void Animation::RemoveClip(std::string_view name) {
  auto it = clips_.find(name);
  if (it == clips_.end()) return;
  // Compares the clip, not the name: a clip registered under two names stops when either is
  // removed.
  if (playing_ == it->second) playing_ = nullptr;
  clips_.erase(it);
}

AnimationClipPtr Animation::GetClip(std::string_view name) const {
  auto it = clips_.find(name);
  return it == clips_.end() ? nullptr : it->second;
}

bool Animation::Play(std::string_view name) {
  auto clip = GetClip(name);
  if (!clip) {
    Log::Warning("animation on " + (node() ? node()->Path() : std::string("?")) + ": no clip \"" +
                 std::string(name) + "\"");
    return false;
  }
  playing_ = clip;
  playingName_ = std::string(name);
  time_ = 0;
  // Shows the first pose right away instead of waiting for the next Update.
  if (node()) clip->Apply(*node(), 0);
  return true;
}

// The pose, `time_` and `playingName_` stay, so Sample can still find the last clip by name.
void Animation::Stop() { playing_ = nullptr; }

void Animation::Sample(float seconds) {
  AnimationClipPtr clip = playing_ ? playing_ : GetClip(playingName_);
  if (!clip || !node()) return;
  // A clip that is playing carries on from the sampled time.
  time_ = seconds;
  clip->Apply(*node(), seconds);
}

void Animation::Advance(float dt) {
  if (!playing_ || !node()) return;
  AnimationClipPtr clip = playing_;  // Apply may reach code that stops or replays
  time_ += dt * speed;
  if (!clip->loop && time_ >= clip->length) {
    // Lands exactly on the end pose: with length 1, a step from 0.95 to 1.05 is applied as 1.
    time_ = clip->length;
    clip->Apply(*node(), time_);
    // Leaves playback alone if Apply led to a different clip being started.
    if (playing_ == clip) playing_ = nullptr;
    return;
  }
  clip->Apply(*node(), time_);
}

void Animation::OnEnable() {
  if (playAutomatically && !defaultClip.empty()) Play(defaultClip);
}

void Animation::Update() { Advance(useUnscaledTime ? Time::UnscaledDeltaTime() : Time::DeltaTime()); }

// --- Animator --------------------------------------------------------------------------------

void Animator::AddState(std::string name, AnimationClipPtr clip, std::string next) {
  states_[std::move(name)] = State{std::move(clip), std::move(next)};
}

void Animator::MapTrigger(std::string trigger, std::string state) { triggers_[std::move(trigger)] = std::move(state); }

bool Animator::HasState(std::string_view state) const { return states_.find(state) != states_.end(); }

// Reuses the cached component while it is alive; otherwise looks on the node and adds one if there
// is none or it is about to be destroyed. Null only without a node.
Animation* Animator::Anim() {
  if (animation_.IsAlive()) return animation_.Get();
  if (!node()) return nullptr;
  Animation* a = node()->GetComponent<Animation>();
  if (!a || a->IsMarkedForDestroy()) a = node()->AddComponent<Animation>();
  animation_ = a;
  return a;
}

bool Animator::Play(std::string_view state) {
  auto it = states_.find(state);
  if (it == states_.end()) {
    Log::Warning("animator: no state \"" + std::string(state) + "\"");
    return false;
  }
  Animation* a = Anim();
  if (!a || !it->second.clip) return false;
  // Registers the clip on first use, and again when AddState has since given the state another
  // clip.
  if (a->GetClip(it->first) != it->second.clip) a->AddClip(it->second.clip, it->first);
  // Set only once a clip is known to exist, so a failed Play leaves the current state as it was.
  current_ = it->first;
  return a->Play(it->first);
}

bool Animator::SetTrigger(std::string_view trigger) {
  auto it = triggers_.find(trigger);
  if (it == triggers_.end()) {
    // Shared by all animators: an unknown trigger name is logged once per run, however many of
    // them receive it.
    static std::set<std::string, std::less<>> warned;
    if (warned.insert(std::string(trigger)).second)
      Log::Warning("animator: no state for trigger \"" + std::string(trigger) + "\"");
    return false;
  }
  return Play(it->second);
}

void Animator::Awake() { Anim(); }

void Animator::OnEnable() {
  // Enabling again restarts the default state from its beginning.
  if (!defaultState.empty() && HasState(defaultState)) Play(defaultState);
}

void Animator::Update() {
  if (current_.empty()) return;
  Animation* a = Anim();
  if (!a || a->IsPlaying(current_)) return;
  auto it = states_.find(current_);
  // Without a follow-up the state stays current and the last pose holds. A state naming itself as
  // next replays.
  if (it != states_.end() && !it->second.next.empty()) Play(it->second.next);
}

}  // namespace hr
