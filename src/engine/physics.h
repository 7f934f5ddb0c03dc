// Physics bridge over Box2D: one world per engine, bodies and trigger shapes as components.
//
// Units: 1 world unit = 1 metre, gravity (0, -9.81), angles in degrees counter-clockwise (Box2D
// works in radians; the bridge converts).
//
// How a fixed step runs (PhysicsWorld::Step, called by the engine after FixedUpdate):
//   1. Node → body: every body whose node's world pose (x, y, rotation) differs from the pose the
//      bridge last wrote or read is teleported there, velocity kept. Moving a node by code, by a
//      tween or by re-parenting it is therefore enough to move its body. Shapes are rebuilt when
//      the node's scale, the collider's parameters or the body they hang on changed.
//   2. Box2D steps (8 velocity, 3 position iterations).
//   3. Body → node: dynamic and kinematic bodies that moved write their world pose back to their
//      node (x, y and rotation; z is kept).
//   4. Trigger reports, in the order in which the pairs began touching.
// Box2D updates contacts at the start of its step, so the reports of a step reflect the poses the
// step started from (those FixedUpdate saw), one step behind the poses written back.
//
// Trigger reports. A pair is two colliders, at least one a trigger, touching through any of their
// Box2D shapes. A pair gets OnTriggerEnter2D on the step it begins touching, OnTriggerStay2D on
// every later step while it still touches, and OnTriggerExit2D on the step it stopped. For a pair
// (A, B) the components of A's node and of its ancestors up to and including the node of A's
// attached Rigidbody2D receive the call with B, then the same on B's side with A. Disabled
// components, components on inactive nodes and components marked for destroy are skipped.
//
// Box2D only makes contacts when one of the two bodies is dynamic; the bridge tests the pairs
// with a kinematic body itself (kinematic against kinematic, static or static-following), so those
// report the same way. Two static colliders never report to each other, even when one of them
// follows a moving node: give the moving one a kinematic Rigidbody2D to make it meet fences.
//
// Switched-off shapes stop at once and silently. A collider that is disabled, destroyed, or whose
// node is deactivated or destroyed, gets no further report from that moment on, not even within
// the step being delivered, and neither side of its pairs gets an exit for it. The same holds for
// the colliders of a Rigidbody2D that is disabled, destroyed or not simulated (once it is gone
// they carry on with static bodies of their own), and for a collider that moves to another body
// (re-parented under another Rigidbody2D). When it is switched on again and still overlaps, the
// pair begins anew with an enter on the next step. Rebuilding the
// shapes in place (a new radius, a scale tween, a body type change) keeps the pair going: it gets
// stays, no exit and enter.
//
// Handlers may destroy nodes, disable colliders, re-parent nodes or add bodies and colliders:
// Box2D is never called while it steps, and changes that would end contacts wait for the next
// step.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"

class b2Body;
class b2World;
class b2Fixture;

namespace hr {

namespace detail {
class PhysicsImpl;
class ShapeBuilder;

// The parent transform of a node's last pose read, reused while no ancestor changes.
struct ParentFrame {
  std::vector<const Node*> chain;
  std::vector<float> values;  // local position x/y, rotation and scale x/y of each ancestor
  Affine2 world, inverse;
  float rot = 0;
};
}  // namespace detail

class Rigidbody2D;
class Collider2D;

enum class BodyType { Dynamic, Kinematic, Static };
enum class ForceMode { Force, Impulse };

class PhysicsWorld {
 public:
  PhysicsWorld();
  ~PhysicsWorld();
  PhysicsWorld(const PhysicsWorld&) = delete;
  PhysicsWorld& operator=(const PhysicsWorld&) = delete;

  // One fixed step of `dt` seconds of game time, then the trigger reports.
  void Step(float dt);

  Vec2 gravity() const;
  void SetGravity(Vec2 gravity);

  // Steps run so far and the game time they covered.
  uint64_t StepCount() const;
  double SimulatedTime() const;
  // Collider pairs currently touching (reported or about to be).
  size_t TouchingPairCount() const;

  // The Box2D world, for debug drawing and tools. Do not create or destroy bodies through it.
  b2World& box2d();

  detail::PhysicsImpl& impl() { return *impl_; }

 private:
  std::unique_ptr<detail::PhysicsImpl> impl_;
};

// A Box2D body following its node. The body exists from Awake until OnDestroy; disabling the
// component (or deactivating the node, or `simulated` off) disables the body and switches its
// colliders off.
class Rigidbody2D : public Component {
 public:
  Rigidbody2D() = default;
  ~Rigidbody2D() override;

  BodyType bodyType() const { return type_; }
  // Takes effect at the next step (Box2D rebuilds the contacts of a body whose type changes).
  void SetBodyType(BodyType type);

  // Total mass in kg (default 1). The shapes' densities keep their proportions; the rotational
  // inertia scales with them. A body without shapes is a point mass that does not turn.
  float mass() const { return mass_; }
  void SetMass(float kg);
  float gravityScale() const { return gravityScale_; }
  void SetGravityScale(float scale);
  float linearDamping() const { return linearDamping_; }
  void SetLinearDamping(float damping);
  float angularDamping() const { return angularDamping_; }
  void SetAngularDamping(float damping);
  bool HasFixedRotation() const { return fixedRotation_; }
  void SetFixedRotation(bool fixed);

  Vec2 velocity() const;  // m/s
  void SetVelocity(Vec2 velocity);
  float angularVelocity() const;  // degrees per second, counter-clockwise
  void SetAngularVelocity(float degreesPerSecond);

  // Force in newtons (applied over the next step) or an impulse in N·s (changes the velocity at
  // once), at the centre of mass. Ignored before the body exists (component not awake yet).
  void AddForce(Vec2 force, ForceMode mode = ForceMode::Force);
  void AddImpulse(Vec2 impulse) { AddForce(impulse, ForceMode::Impulse); }
  // Torque in N·m, or an angular impulse in N·m·s.
  void AddTorque(float torque, ForceMode mode = ForceMode::Force);
  void AddAngularImpulse(float impulse) { AddTorque(impulse, ForceMode::Impulse); }
  // Zeroes the linear and angular velocity.
  void Stop();

  // World position and rotation (degrees) of the body; the node's before the body exists.
  Vec2 position() const;
  float rotation() const;
  Vec2 centerOfMass() const;  // world
  // Teleport the body and its node (world x/y; z kept). MovePosition is the same teleport.
  void SetPosition(Vec2 worldPosition);
  void MovePosition(Vec2 worldPosition) { SetPosition(worldPosition); }
  void SetRotation(float worldDegrees);
  void MoveRotation(float worldDegrees) { SetRotation(worldDegrees); }

  bool IsSleeping() const;
  void WakeUp();
  void Sleep();

  // When false the body takes no part in the simulation and its colliders are switched off.
  bool IsSimulated() const { return simulated_; }
  void SetSimulated(bool simulated);

  // The Box2D body (null before Awake and after OnDestroy).
  b2Body* body() const { return body_; }

  void Awake() final;
  void OnDisable() final;
  void OnDestroy() final;

 private:
  friend class detail::PhysicsImpl;
  friend class Collider2D;
  bool WantsBody() const;
  void ApplyMass();
  void Detach();  // the world went away

  detail::PhysicsImpl* world_ = nullptr;
  b2Body* body_ = nullptr;
  size_t slot_ = 0;
  BodyType type_ = BodyType::Dynamic;
  bool typeDirty_ = false;
  float mass_ = 1;
  bool massDirty_ = false;
  float gravityScale_ = 1;
  float linearDamping_ = 0;
  float angularDamping_ = 0;
  bool fixedRotation_ = false;
  bool simulated_ = true;
  Vec2 velocity_{};  // kept until the body exists
  float angularVelocity_ = 0;
  // Pose bookkeeping: the node pose last written or read, the body pose that matches it and the
  // parent's world transform of the last read (no user code runs between read and write-back).
  Vec2 lastNodePos_{};
  float lastNodeRot_ = 0;
  float lastBodyX_ = 0, lastBodyY_ = 0, lastBodyAngle_ = 0;
  detail::ParentFrame frame_;
  std::vector<Collider2D*> attached_;  // colliders with shapes on this body
};

// Base of the shapes. A collider hangs its Box2D shapes on the Rigidbody2D of its node or nearest
// ancestor; without one it gets a static body of its own that follows the node. Node scale
// (lossy scale, and the node's transform below its body) applies to the shape sizes.
class Collider2D : public Component {
 public:
  ~Collider2D() override;

  // Triggers (the default) report contacts and pass through everything. Solid colliders are
  // plain Box2D shapes that collide and report nothing, except against a trigger.
  bool IsTrigger() const { return trigger_; }
  void SetTrigger(bool trigger);
  Vec2 offset() const { return offset_; }
  void SetOffset(Vec2 offset);
  // Density (kg/m²) used to share the body's mass between its shapes.
  float density() const { return density_; }
  void SetDensity(float density);

  // The Rigidbody2D on this node or the nearest ancestor (ignoring ones marked for destroy).
  Rigidbody2D* attachedRigidbody() const;
  // Rebuilds the Box2D shapes at the next step (setters do this on their own).
  void Rebuild() { dirty_ = true; }
  // True when the world point lies inside one of the shapes (as of the last step).
  bool OverlapPoint(Vec2 worldPoint) const;
  // Box2D shapes currently built for this collider.
  const std::vector<b2Fixture*>& fixtures() const { return fixtures_; }

  void Awake() final;
  void OnDisable() final;
  void OnDestroy() final;

 protected:
  Collider2D() = default;
  // Emits the shapes in this node's local space (offset included) through the builder.
  virtual void BuildShapes(detail::ShapeBuilder& out) const = 0;

 private:
  friend class detail::PhysicsImpl;
  friend class Rigidbody2D;
  bool WantsShapes() const;
  void Detach();

  detail::PhysicsImpl* world_ = nullptr;
  size_t slot_ = 0;
  bool trigger_ = true;
  Vec2 offset_{};
  float density_ = 1;
  bool dirty_ = true;
  bool built_ = false;   // shapes exist (possibly none, for a degenerate size)
  bool purged_ = false;  // stopped reporting while its shapes were still in Box2D
  Rigidbody2D* attachedRb_ = nullptr;  // resolved at the last step
  b2Body* shapeBody_ = nullptr;        // the body the shapes are on
  b2Body* ownBody_ = nullptr;          // static body of its own (no rigidbody)
  std::vector<b2Fixture*> fixtures_;
  // What the shapes were built from: the node chain to the root, and the transform values that
  // shape them (scales, and the local transforms between the node and its body).
  std::vector<const Node*> chain_;
  std::vector<float> print_;
  uint64_t rbGeneration_ = 0;
  uint64_t checkedEpoch_ = 0;  // last full check of its switches during reports
  Vec2 lastNodePos_{};  // own body only
  float lastNodeRot_ = 0;
  detail::ParentFrame frame_;
};

class CircleCollider2D : public Collider2D {
 public:
  float radius() const { return radius_; }
  void SetRadius(float radius);

 protected:
  void BuildShapes(detail::ShapeBuilder& out) const override;

 private:
  float radius_ = 0.5f;
};

class BoxCollider2D : public Collider2D {
 public:
  Vec2 size() const { return size_; }
  void SetSize(Vec2 size);
  // Rounds the corners and grows the box by this much on every side.
  float edgeRadius() const { return edgeRadius_; }
  void SetEdgeRadius(float radius);

 protected:
  void BuildShapes(detail::ShapeBuilder& out) const override;

 private:
  Vec2 size_{1, 1};
  float edgeRadius_ = 0;
};

// A closed polygon (local points, either winding). Convex polygons of up to 8 points are one
// Box2D shape; others are split into triangles.
class PolygonCollider2D : public Collider2D {
 public:
  const std::vector<Vec2>& points() const { return points_; }
  void SetPoints(std::vector<Vec2> points);

 protected:
  void BuildShapes(detail::ShapeBuilder& out) const override;

 private:
  std::vector<Vec2> points_{{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
};

// An open line through local points. With an edge radius it is fat: a shape touches it when it
// comes within the radius of the line.
class EdgeCollider2D : public Collider2D {
 public:
  const std::vector<Vec2>& points() const { return points_; }
  void SetPoints(std::vector<Vec2> points);
  float edgeRadius() const { return edgeRadius_; }
  void SetEdgeRadius(float radius);

 protected:
  void BuildShapes(detail::ShapeBuilder& out) const override;

 private:
  std::vector<Vec2> points_{{-0.5f, 0}, {0.5f, 0}};
  float edgeRadius_ = 0;
};

}  // namespace hr
