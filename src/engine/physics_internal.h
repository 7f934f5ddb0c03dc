// Internals of the physics bridge, shared by physics*.cpp only.
#pragma once

#include <box2d/box2d.h>

#include <algorithm>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/node.h"
#include "engine/physics.h"

namespace hr::detail {

inline b2Vec2 ToB2(Vec2 v) { return {v.x, v.y}; }
inline Vec2 FromB2(b2Vec2 v) { return {v.x, v.y}; }

template <class T>
void EraseValue(std::vector<T>& v, const T& value) {
  v.erase(std::remove(v.begin(), v.end(), value), v.end());
}

inline Collider2D* ColliderOf(b2Fixture* f) {
  return reinterpret_cast<Collider2D*>(f->GetUserData().pointer);
}

// World position (x, y) and rotation of a node. `frame` keeps its parent's transform between
// reads. Always computed the same way, so a pose read twice compares equal.
void ReadPose(const Node* node, ParentFrame& frame, Vec2& pos, float& rot);
// Places the node at a world pose through the frame of the last ReadPose (no ancestor may have
// changed since) and returns the pose as it reads back.
Vec2 WritePose(Node* node, Vec2 pos, float rot, const ParentFrame& frame, float* readRot);

// Emits Box2D fixtures for a collider: takes shapes in the collider node's local space and maps
// them into the body's space.
class ShapeBuilder {
 public:
  ShapeBuilder(b2Body* body, Collider2D* collider, const Affine2& toBody, bool sensor, float density,
               std::vector<b2Fixture*>& out);

  void Circle(Vec2 center, float radius);
  // A convex polygon of up to 8 points (any winding), rounded by `radius`.
  void ConvexPolygon(const Vec2* points, int count, float radius);
  // Any simple polygon: convex ones as one shape, others as triangles.
  void Polygon(const std::vector<Vec2>& points, float radius);
  // An open line with zero thickness.
  void Chain(const std::vector<Vec2>& points);
  // A fat line: every point within `radius` of it.
  void FatChain(const std::vector<Vec2>& points, float radius);

  float RadiusScale() const { return radiusScale_; }

 private:
  Vec2 Map(Vec2 p) const { return toBody_.Apply(p); }
  void Add(const b2Shape& shape);

  b2Body* body_;
  Collider2D* collider_;
  Affine2 toBody_;
  float radiusScale_;
  bool sensor_;
  float density_;
  float skin_;  // Box2D's polygon skin for solid shapes; triggers are exact
  std::vector<b2Fixture*>& out_;
};

// Two colliders touching through one or more Box2D contacts (or contacts found by the bridge).
struct TriggerPair {
  Collider2D* a;  // the older collider (lower instance id): reported first
  Collider2D* b;
  int touching = 0;
  bool entered = false;
  bool dead = false;
};

struct PairKey {
  const Collider2D* lo;
  const Collider2D* hi;
  bool operator==(const PairKey&) const = default;
};
struct PairKeyHash {
  size_t operator()(const PairKey& k) const {
    auto a = reinterpret_cast<uintptr_t>(k.lo), b = reinterpret_cast<uintptr_t>(k.hi);
    return static_cast<size_t>(a * 0x9E3779B97F4A7C15ull ^ (b + 0x7F4A7C159E3779B9ull + (a << 6)));
  }
};

// A touching shape pair that Box2D does not handle (neither body dynamic).
struct ManualContact {
  b2Fixture* fa;
  int32 ia;
  b2Fixture* fb;
  int32 ib;
};

class PhysicsImpl : public b2ContactListener {
 public:
  PhysicsImpl();
  ~PhysicsImpl() override;

  void Step(float dt);

  // Registration (Awake / OnDestroy).
  void Register(Rigidbody2D* rb);
  void Unregister(Rigidbody2D* rb);
  void Register(Collider2D* c);
  void Unregister(Collider2D* c);

  // Switches a collider's shapes off: drops its pairs without reports, then destroys its
  // fixtures (and its own body).
  void RemoveShapes(Collider2D* c);
  // Switches a rigidbody off: its colliders' shapes go, the body is disabled.
  void DisableBody(Rigidbody2D* rb);
  bool IsDelivering() const { return delivering_; }
  // A component was switched off: colliders are checked in full again before their next report.
  void SwitchedOff() { ++switchEpoch_; }
  // A non-dynamic body moved or got new shapes: wake sleepers around it and look for pairs
  // Box2D will not make.
  void MarkMoved(b2Body* body) { movedSync_.push_back(body); }

  b2World world;
  uint64_t steps = 0;
  double simulatedTime = 0;
  size_t LivePairs() const;

 private:
  void BeginContact(b2Contact* contact) override;
  void EndContact(b2Contact* contact) override;
  void Begin(Collider2D* a, Collider2D* b);
  void End(Collider2D* a, Collider2D* b);
  void DropPairsOf(const Collider2D* c);
  void Drop(size_t index);
  void CompactPairs();
  void ForgetManual(const b2Fixture* f);
  void ForgetManual(const b2Body* body);
  void DestroyFixtures(Collider2D* c);

  void CompactRegistries();
  void SyncBodies();
  void SyncColliders();
  void SyncCollider(Collider2D* c);
  void BuildShapes(Collider2D* c, bool inPlace);
  void WakeAroundMoved();
  void WriteBack();
  void ManualOverlaps();
  void Discover(b2Body* body);
  void Deliver();
  bool Reporting(Collider2D* c);
  bool DeliverSide(size_t index, Collider2D* self, Collider2D* other, int event);

  friend class hr::Rigidbody2D;
  friend class hr::Collider2D;

  std::vector<Rigidbody2D*> bodies_;
  std::vector<Collider2D*> colliders_;
  bool bodyHoles_ = false, colliderHoles_ = false;
  uint64_t rbGeneration_ = 1;

  std::vector<TriggerPair> pairs_;  // in the order they began
  std::unordered_map<PairKey, uint32_t, PairKeyHash> pairIndex_;
  bool pairsDirty_ = false;  // dead entries to compact

  std::vector<ManualContact> manual_;
  std::vector<b2Body*> movedSync_;  // non-dynamic bodies moved before the Box2D step
  std::vector<b2Body*> movedStep_;  // kinematic bodies moved by the previous Box2D step

  bool delivering_ = false;
  bool stepping_ = false;
  uint64_t switchEpoch_ = 1;
  std::vector<Component*> receivers_;
  std::vector<const Node*> chainScratch_;
  std::vector<float> printScratch_;
};

}  // namespace hr::detail
