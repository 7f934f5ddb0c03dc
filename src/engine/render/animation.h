// Keyframe animation of nodes: clips of tracks (colour, alpha, scale, local position) played by
// an Animation component, and an Animator that switches clips on triggers.
//
// A track drives one property of the node the clip plays on, or of a descendant named by a
// slash path ("Body/Eyes"). Colour and alpha go to the first ColorTarget component on that node
// (a SpriteRenderer, a text, an interface image). Values are interpolated linearly between keys
// and hold their first / last value outside them.
//
// JSON (AnimationClip::FromJson, AnimationClip::Load):
//   { "name": "pop", "length": 0.3, "loop": false,
//     "tracks": [
//       { "path": "Body", "property": "scale", "keys": [[0, 1], [0.15, 1.2], [0.3, 1]] },
//       { "property": "color", "keys": [{ "time": 0, "value": "#ffffff" },
//                                         { "time": 0.3, "value": "#ffffff00" }] } ] }
// Properties: "color", "alpha", "scale" (uniform x and y), "scaleX", "scaleY", "positionX",
// "positionY" (local). Number keys are [time, value] or {"time", "value"}.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/component.h"
#include "engine/json_reader.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/resources.h"

namespace hr {

class Node;

enum class AnimProperty { Color, Alpha, Scale, ScaleX, ScaleY, PositionX, PositionY };

struct AnimTrack {
  std::string path;  // "" the node itself
  AnimProperty property = AnimProperty::Scale;
  struct FloatKey {
    float time = 0;
    float value = 0;
  };
  struct ColorKey {
    float time = 0;
    Color value;
  };
  std::vector<FloatKey> keys;        // every property but Color
  std::vector<ColorKey> colorKeys;   // Color

  float EvaluateFloat(float t) const;
  Color EvaluateColor(float t) const;
};

class AnimationClip {
 public:
  std::string name;
  float length = 1;  // seconds
  bool loop = false;
  std::vector<AnimTrack> tracks;

  // Building in code; keys may be added in any order (kept sorted by time).
  AnimTrack& Track(AnimProperty property, std::string path = {});
  AnimationClip& Key(AnimProperty property, float time, float value, std::string path = {});
  AnimationClip& Key(float time, Color value, std::string path = {});  // a Color key

  // Shows the clip's state at `time` (seconds; wrapped when looping, clamped otherwise) on
  // `root` and its descendants. Tracks whose path names no node are skipped.
  void Apply(Node& root, float time) const;

  // From JSON (the layout above). Errors go to the reader.
  static std::shared_ptr<AnimationClip> FromJson(JsonReader& reader);
  // From a JSON file under the assets folder.
  static LoadResult<std::shared_ptr<AnimationClip>> Load(std::string_view rel);
};
using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

// Plays clips by name on its node. Only one clip plays at a time.
class Animation : public Component {
 public:
  bool playAutomatically = false;  // plays `defaultClip` when enabled
  std::string defaultClip;
  bool useUnscaledTime = false;
  float speed = 1;

  void AddClip(AnimationClipPtr clip, std::string name = {});  // name: the clip's own
  void RemoveClip(std::string_view name);
  AnimationClipPtr GetClip(std::string_view name) const;
  size_t ClipCount() const { return clips_.size(); }

  // Starts `name` from its beginning (also when it is playing already: it restarts). Shows the
  // first frame at once. False for an unknown name (logged).
  bool Play(std::string_view name);
  bool Play() { return Play(defaultClip); }
  // Stops where it is (the last shown state stays).
  void Stop();
  bool IsPlaying() const { return playing_ != nullptr; }
  bool IsPlaying(std::string_view name) const { return playing_ && playingName_ == name; }
  // The clip playing (or that played last) and the time into it.
  const std::string& CurrentClip() const { return playingName_; }
  float time() const { return time_; }
  // Jumps to `seconds` into the current clip and shows it.
  void Sample(float seconds);

  // Advances the playing clip (Update does this with the frame time).
  void Advance(float dt);

  void OnEnable() override;
  void Update() override;

 private:
  std::map<std::string, AnimationClipPtr, std::less<>> clips_;
  AnimationClipPtr playing_;
  std::string playingName_;
  float time_ = 0;
};

// A small state machine over an Animation on the same node (added if missing): states are clips;
// a trigger switches to the state mapped to it; a state may name the state that follows when
// its (non-looping) clip ends.
class Animator : public Component {
 public:
  std::string defaultState;  // entered when enabled

  // A state playing `clip`; `next`: where to go when it ends ("" stays on its last frame).
  void AddState(std::string name, AnimationClipPtr clip, std::string next = {});
  // SetTrigger(trigger) → state.
  void MapTrigger(std::string trigger, std::string state);
  // Switches to the trigger's state (restarting it when it is current). False for an unknown
  // trigger (logged once per name).
  bool SetTrigger(std::string_view trigger);
  // Switches to a state by name.
  bool Play(std::string_view state);
  const std::string& CurrentState() const { return current_; }
  bool HasState(std::string_view state) const;

  void Awake() override;
  void OnEnable() override;
  void Update() override;

 private:
  Animation* Anim();
  struct State {
    AnimationClipPtr clip;
    std::string next;
  };
  std::map<std::string, State, std::less<>> states_;
  std::map<std::string, std::string, std::less<>> triggers_;
  std::string current_;
  Ref<Animation> animation_;
};

// JSON enums.
std::span<const EnumName<AnimProperty>> EnumNamesOf(AnimProperty);

}  // namespace hr
