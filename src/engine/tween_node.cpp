// Tween shortcuts for nodes: moves, rotations, scales, jumps, punches, shakes and blendable
// moves. Every one targets its node, so Tweens::Kill(node) stops them and none of them touches
// the node once it has been freed.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/log.h"
#include "engine/node.h"
#include "engine/random.h"
#include "engine/tween.h"
#include "engine/tween_value.h"

namespace hr::Tweens {

namespace {

// Common ending for most shortcuts: it builds the value tween, ties it to the node and registers
// it. The node is not read here; ValueTween calls `get` when it captures its start, so a move
// begins from wherever the node is at that moment. With no `path` the value runs straight from
// start to `end`.
template <class T>
TweenPtr NodeTween(Node* node, std::function<T()> get, std::function<void(T)> set, T end,
                   float duration, typename ValueTween<T>::Path path = {}) {
  auto t = MakeValueTween<T>(std::move(get), std::move(set), end, duration);
  if (!node) {
    // Answers a dead handle so that chained calls stay safe.
    Log::Warning("tween: no node to animate");
    t->Kill();
    return t;
  }
  // The target goes in before registration because ValueTween asks IsTargetGone() before it calls
  // the getter or setter, and both hold the raw node pointer.
  t->SetTarget(node);
  if (path) t->SetPath(std::move(path));
  return RegisterTween(t);
}

// Piecewise linear walk through evenly spaced waypoints for progress 0..1.
template <class T>
T AlongWaypoints(const std::vector<T>& w, float e) {
  // Needs at least two waypoints, because size() - 2 below is unsigned and would wrap. With 5
  // waypoints and e = 0.6, f is 2.4, so the result lies 0.4 of the way from w[2] to w[3].
  float f = std::clamp(e, 0.0f, 1.0f) * static_cast<float>(w.size() - 1);
  // At e = 1 with 5 waypoints f is 4; holding i at 3 keeps w[i + 1] inside the vector, and s = 1
  // then lands on w[4].
  size_t i = std::min(static_cast<size_t>(f), w.size() - 2);
  float s = f - static_cast<float>(i);
  return w[i] + (w[i + 1] - w[i]) * s;
}

// Vibrato acts as segments per unit of duration: 10 over 0.25 gives 2.5, which rounds to 3. The
// minimum of 2 leaves at least one waypoint between the resting ends, and PunchOffsets relies on
// that when it writes w[1].
int SegmentCount(int vibrato, float duration) {
  return std::max(2, static_cast<int>(std::lround(static_cast<float>(vibrato) * duration)));
}

// With 5 segments the factor falls from 0.8 at waypoint 1 to 0.2 at waypoint 4. Without fading
// every waypoint keeps full strength, and the last segment alone brings the value back to rest.
float Decay(bool fadeOut, int i, int segments) {
  return fadeOut ? static_cast<float>(segments - i) / static_cast<float>(segments) : 1.0f;
}

// Offsets of a shake in the xy plane: each one turns about half a circle from the previous,
// give or take `randomness` degrees; z (when asked for) jitters on its own.
std::vector<Vec3> ShakeOffsets(float duration, Vec3 strength, int vibrato, float randomness,
                               bool fadeOut) {
  int n = SegmentCount(vibrato, duration);
  randomness = std::clamp(randomness, 0.0f, 180.0f);
  std::vector<Vec3> w(static_cast<size_t>(n) + 1);  // first and last stay at zero
  float angle = Random::Range(0.0f, 360.0f);
  for (int i = 1; i < n; ++i) {
    // The first waypoint takes the random angle as it is. With randomness 0 each later one points
    // exactly opposite to the one before; with 180 the added turn can be anything from 0 to 360
    // degrees.
    if (i > 1) angle += 180.0f + Random::Range(-randomness, randomness);
    float decay = Decay(fadeOut, i, n);
    float r = angle * kDeg2Rad;
    // Separate x and y strengths make the waypoints lie on an ellipse, and a zero strength leaves
    // that axis still.
    Vec3 v{std::cos(r) * strength.x * decay, std::sin(r) * strength.y * decay, 0};
    if (strength.z != 0) v.z = Random::Range(-1.0f, 1.0f) * strength.z * decay;
    w[static_cast<size_t>(i)] = v;
  }
  return w;
}

// The one-dimensional counterpart of ShakeOffsets: the sign flips at every waypoint, and
// randomness varies only the size of the swing, not its direction.
std::vector<float> ShakeAngles(float duration, float strength, int vibrato, float randomness,
                               bool fadeOut) {
  int n = SegmentCount(vibrato, duration);
  float spread = std::clamp(randomness, 0.0f, 180.0f) / 180.0f;
  std::vector<float> w(static_cast<size_t>(n) + 1, 0.0f);
  float sign = Random::Range(0, 2) == 0 ? 1.0f : -1.0f;
  for (int i = 1; i < n; ++i) {
    // Randomness 90 gives a spread of 0.5, so a random value of 1 cuts the swing to 0.75 of its
    // decayed strength; with randomness 0 the swing is not cut.
    w[static_cast<size_t>(i)] = sign * strength * Decay(fadeOut, i, n) *
                                (1.0f - spread * 0.5f * Random::Value());
    sign = -sign;
  }
  return w;
}

// Kick out to `punch`, then swing back and forth, shrinking, to rest.
template <class T>
std::vector<T> PunchOffsets(T punch, float duration, int vibrato, float elasticity) {
  int n = SegmentCount(vibrato, duration);
  elasticity = std::clamp(elasticity, 0.0f, 1.0f);
  std::vector<T> w(static_cast<size_t>(n) + 1, T{});
  w[1] = punch;
  for (int i = 2; i < n; ++i) {
    float decay = static_cast<float>(n - i) / static_cast<float>(n - 1);
    // With n = 5 and elasticity 0.5 the factors for waypoints 1 to 5 are 1, -0.375, 0.5, -0.125
    // and 0. Elasticity scales only the backward swings, so at 0 the value returns to its start
    // between kicks without passing it.
    w[static_cast<size_t>(i)] = punch * (decay * ((i & 1) ? 1.0f : -elasticity));
  }
  return w;
}

// Turns offsets into a path around the captured start value; the tween's end value is ignored,
// which is why callers pass zero. The waypoints are stored in the lambda, so a looping shake
// repeats the same random pattern instead of drawing a new one.
template <class T>
typename ValueTween<T>::Path OffsetPath(std::vector<T> offsets, bool snapping = false) {
  return [w = std::move(offsets), snapping](const T& start, const T&, float e) {
    // Returning the start itself puts the node back exactly where it was, with no rounding left
    // over, even when snapping is on or an ease goes outside 0..1.
    if (e <= 0.0f || e >= 1.0f) return start;
    T v = start + AlongWaypoints(w, e);
    if constexpr (std::is_same_v<T, Vec3>) {
      // The sum is rounded, not the offset, so positions in between land on whole local units even
      // if the start does not.
      if (snapping) v = {std::round(v.x), std::round(v.y), std::round(v.z)};
    } else {
      (void)snapping;  // only positions snap
    }
    return v;
  };
}

// These helpers only store the pointer, so they can be built for a null node before NodeTween has
// checked it.
std::function<Vec3()> GetLocalPosition(Node* n) { return [n] { return n->localPosition(); }; }
std::function<void(Vec3)> SetLocalPosition(Node* n) {
  return [n](Vec3 v) { n->SetLocalPosition(v); };
}
std::function<Vec3()> GetLocalScale(Node* n) { return [n] { return n->localScale(); }; }
std::function<void(Vec3)> SetLocalScale(Node* n) { return [n](Vec3 v) { n->SetLocalScale(v); }; }
std::function<float()> GetLocalRotation(Node* n) { return [n] { return n->localRotation(); }; }
std::function<void(float)> SetLocalRotation(Node* n) {
  return [n](float v) { n->SetLocalRotation(v); };
}

// One axis (0: x, 1: y) of the world or local position; the other axes stay as they are.
TweenPtr AxisMove(Node* node, int axis, bool local, float end, float duration) {
  auto read = [node, local] { return local ? node->localPosition() : node->position(); };
  return NodeTween<float>(
      node, [read, axis] { Vec3 p = read(); return axis == 0 ? p.x : p.y; },
      [node, read, axis, local](float v) {
        // The position is read afresh at each update and only one component replaced, so an x move
        // and a y move can run together on one node without undoing each other.
        Vec3 p = read();
        (axis == 0 ? p.x : p.y) = v;
        if (local)
          node->SetLocalPosition(p);
        else
          node->SetPosition(p);
      },
      end, duration);
}

}  // namespace

TweenPtr Move(Node* node, Vec3 worldPosition, float duration) {
  return NodeTween<Vec3>(
      node, [node] { return node->position(); }, [node](Vec3 v) { node->SetPosition(v); },
      worldPosition, duration);
}

TweenPtr MoveX(Node* node, float worldX, float duration) { return AxisMove(node, 0, false, worldX, duration); }
TweenPtr MoveY(Node* node, float worldY, float duration) { return AxisMove(node, 1, false, worldY, duration); }

TweenPtr LocalMove(Node* node, Vec3 localPosition, float duration) {
  return NodeTween<Vec3>(node, GetLocalPosition(node), SetLocalPosition(node), localPosition,
                         duration);
}

TweenPtr LocalMoveX(Node* node, float localX, float duration) { return AxisMove(node, 0, true, localX, duration); }
TweenPtr LocalMoveY(Node* node, float localY, float duration) { return AxisMove(node, 1, true, localY, duration); }

// Degrees are interpolated as plain numbers with no search for the shorter way round: from 350 to
// 10 the halfway value is 180.
TweenPtr Rotate(Node* node, float worldDegrees, float duration) {
  return NodeTween<float>(
      node, [node] { return node->rotation(); }, [node](float d) { node->SetRotation(d); },
      worldDegrees, duration);
}

TweenPtr LocalRotate(Node* node, float localDegrees, float duration) {
  return NodeTween<float>(node, GetLocalRotation(node), SetLocalRotation(node), localDegrees,
                          duration);
}

TweenPtr Scale(Node* node, Vec3 localScale, float duration) {
  return NodeTween<Vec3>(node, GetLocalScale(node), SetLocalScale(node), localScale, duration);
}

TweenPtr Scale(Node* node, float uniformScale, float duration) {
  return Scale(node, Vec3{uniformScale, uniformScale, uniformScale}, duration);
}

TweenPtr Jump(Node* node, Vec3 worldPosition, float power, int jumps, float duration) {
  // A count of zero or less still makes one hop.
  jumps = std::max(1, jumps);
  return NodeTween<Vec3>(
      node, [node] { return node->position(); }, [node](Vec3 v) { node->SetPosition(v); },
      worldPosition, duration, [power, jumps](const Vec3& start, const Vec3& end, float e) {
        // The ends are answered exactly because the sine of a multiple of kPi is not quite zero in
        // floating point; this also stops an overshooting ease from going past the target.
        if (e <= 0.0f) return start;
        if (e >= 1.0f) return end;
        Vec3 v = start + (end - start) * e;
        // Each hop adds up to `power` on top of the straight line. With 2 jumps the peaks are at e
        // = 0.25 and 0.75 and the node is back on the line at 0.5.
        v.y += power * std::fabs(std::sin(kPi * static_cast<float>(jumps) * e));
        return v;
      });
}

TweenPtr PunchPosition(Node* node, Vec3 punch, float duration, int vibrato, float elasticity) {
  return NodeTween<Vec3>(node, GetLocalPosition(node), SetLocalPosition(node), Vec3{}, duration,
                         OffsetPath(PunchOffsets(punch, duration, vibrato, elasticity)));
}

TweenPtr PunchScale(Node* node, Vec3 punch, float duration, int vibrato, float elasticity) {
  return NodeTween<Vec3>(node, GetLocalScale(node), SetLocalScale(node), Vec3{}, duration,
                         OffsetPath(PunchOffsets(punch, duration, vibrato, elasticity)));
}

TweenPtr PunchRotation(Node* node, float punchDegrees, float duration, int vibrato,
                       float elasticity) {
  return NodeTween<float>(node, GetLocalRotation(node), SetLocalRotation(node), 0.0f, duration,
                          OffsetPath(PunchOffsets(punchDegrees, duration, vibrato, elasticity)));
}

TweenPtr ShakePosition(Node* node, float duration, Vec3 strength, int vibrato, float randomness,
                       bool snapping, bool fadeOut) {
  return NodeTween<Vec3>(
      node, GetLocalPosition(node), SetLocalPosition(node), Vec3{}, duration,
      OffsetPath(ShakeOffsets(duration, strength, vibrato, randomness, fadeOut), snapping));
}

TweenPtr ShakeRotation(Node* node, float duration, float strength, int vibrato, float randomness,
                       bool fadeOut) {
  return NodeTween<float>(
      node, GetLocalRotation(node), SetLocalRotation(node), 0.0f, duration,
      OffsetPath(ShakeAngles(duration, strength, vibrato, randomness, fadeOut)));
}

TweenPtr ShakeScale(Node* node, float duration, Vec3 strength, int vibrato, float randomness,
                    bool fadeOut) {
  return NodeTween<Vec3>(
      node, GetLocalScale(node), SetLocalScale(node), Vec3{}, duration,
      OffsetPath(ShakeOffsets(duration, strength, vibrato, randomness, fadeOut)));
}

TweenPtr ShakeScale(Node* node, float duration, float strength, int vibrato, float randomness,
                    bool fadeOut) {
  // A z strength of 0 keeps ShakeOffsets from moving z, so a uniform shake affects only the x and
  // y scale.
  return ShakeScale(node, duration, Vec3{strength, strength, 0}, vibrato, randomness, fadeOut);
}

namespace {
// Each blendable move applies only how far its own value moved since its last update, so moves
// running together on one node add up.
TweenPtr BlendableBy(Node* node, Vec3 delta, float duration, bool world) {
  // How much of the move this tween has already added to the node, shared by the getter and setter
  // so that both outlive this call with the same value.
  auto applied = std::make_shared<Vec3>();
  auto t = MakeValueTween<Vec3>(
      [applied] { return *applied; },
      [node, applied, world](Vec3 v) {
        // For a delta of 10, going from progress 0.3 to 0.5 adds a step of 2. A rewind sets the
        // value back to 0, so the step turns negative and removes this tween's share alone.
        Vec3 step = v - *applied;
        *applied = v;
        if (world)
          node->SetPosition(node->position() + step);
        else
          node->SetLocalPosition(node->localPosition() + step);
      },
      delta, duration);
  // The value is a distance travelled, not a position, so it starts at zero and ends at `delta`
  // wherever the node stands.
  t->SetFixedStart(Vec3{});
  if (!node) {
    Log::Warning("tween: no node to animate");
    t->Kill();
    return t;
  }
  t->SetTarget(node);
  return RegisterTween(t);
}
}  // namespace

TweenPtr BlendableLocalMoveBy(Node* node, Vec3 delta, float duration) {
  return BlendableBy(node, delta, duration, false);
}

TweenPtr BlendableMoveBy(Node* node, Vec3 delta, float duration) {
  return BlendableBy(node, delta, duration, true);
}

}  // namespace hr::Tweens
