// Rigidbody2D and the colliders.
#include <algorithm>
#include <cmath>

#include "engine/engine.h"
#include "engine/physics.h"
#include "engine/physics_internal.h"

namespace hr {

using detail::FromB2;
using detail::ToB2;

namespace {
// Returns null when no engine is current. Awake then leaves world_ null, and the component stays
// inert: setters only store their values and the teardown methods return at once.
detail::PhysicsImpl* CurrentWorld() {
  return Engine::HasCurrent() ? &Engine::Current().physics().impl() : nullptr;
}

b2BodyType ToB2Type(BodyType t) {
  switch (t) {
    case BodyType::Kinematic: return b2_kinematicBody;
    case BodyType::Static: return b2_staticBody;
    default: return b2_dynamicBody;
  }
}
}  // namespace

// --- Rigidbody2D ---------------------------------------------------------------------------

Rigidbody2D::~Rigidbody2D() {
  // OnDestroy clears world_, so a component already torn down or detached does nothing here.
  if (world_) OnDestroy();
}

// Values set before Awake are carried into the body definition, so a velocity given early becomes
// the starting velocity. world_ must be assigned before WantsBody is asked, because that test
// fails without it.
void Rigidbody2D::Awake() {
  world_ = CurrentWorld();
  if (!world_) return;
  Vec2 pos;
  float rot;
  detail::ReadPose(node(), frame_, pos, rot);
  b2BodyDef def;
  def.type = ToB2Type(type_);
  def.position = ToB2(pos);
  def.angle = rot * kDeg2Rad;
  def.linearVelocity = ToB2(velocity_);
  def.angularVelocity = angularVelocity_ * kDeg2Rad;
  def.gravityScale = gravityScale_;
  def.linearDamping = linearDamping_;
  def.angularDamping = angularDamping_;
  def.fixedRotation = fixedRotation_;
  def.enabled = WantsBody();
  body_ = world_->world.CreateBody(&def);
  // Records node and body pose as already in agreement. The angle is kept in radians exactly as
  // given to Box2D, so it is not converted a second time for comparison.
  lastNodePos_ = pos;
  lastNodeRot_ = rot;
  lastBodyX_ = pos.x;
  lastBodyY_ = pos.y;
  lastBodyAngle_ = def.angle;
  typeDirty_ = false;
  ApplyMass();
  world_->Register(this);
}

void Rigidbody2D::OnDisable() {
  if (!world_) return;
  world_->SwitchedOff();
  world_->DisableBody(this);
}

// Order matters: the body is disabled and each reference to it dropped while it still exists, then
// it is destroyed, and world_ is cleared last because it guards against a second run.
void Rigidbody2D::OnDestroy() {
  if (!world_) return;
  detail::PhysicsImpl* w = world_;
  w->DisableBody(this);
  // The list can hold null entries. It is searched whole, so colliders that resolved to this body
  // are released even if they are not in attached_.
  for (Collider2D* c : w->colliders_)
    if (c && c->attachedRb_ == this) {
      c->attachedRb_ = nullptr;
      c->rbGeneration_ = 0;
    }
  if (body_) {
    // These lists hold raw body pointers, which would dangle once DestroyBody has run.
    w->ForgetManual(body_);
    detail::EraseValue(w->movedSync_, body_);
    detail::EraseValue(w->movedStep_, body_);
    w->world.DestroyBody(body_);
  }
  body_ = nullptr;
  w->Unregister(this);
  world_ = nullptr;
}

// Makes no Box2D call, since the body went with its world. With world_ null, the destructor later
// skips OnDestroy.
void Rigidbody2D::Detach() {
  world_ = nullptr;
  body_ = nullptr;
  attached_.clear();
}

bool Rigidbody2D::WantsBody() const {
  return world_ && simulated_ && !IsMarkedForDestroy() && IsActiveAndEnabled();
}

// Lets Box2D derive mass, centre and inertia from the shape densities, then scales to mass_. With
// shapes totalling 4 kg and mass_ 1, k is 0.25, so the inertia drops to a quarter while the centre
// stays put. Bodies that are not dynamic are left alone.
void Rigidbody2D::ApplyMass() {
  massDirty_ = false;
  if (!body_ || body_->GetType() != b2_dynamicBody) return;
  // Starts from the shapes' own values again; otherwise the ratio would be taken from an earlier
  // override.
  body_->ResetMassData();
  b2MassData md;
  body_->GetMassData(&md);
  if (md.mass > 0) {
    float k = mass_ / md.mass;
    md.mass = mass_;
    md.I *= k;
  } else {  // no shapes (yet): a point mass, so that impulses move it already
    md.mass = mass_;
    md.center = b2Vec2_zero;
    md.I = 0;
  }
  body_->SetMassData(&md);
}

// bodyType() reports the new type immediately, even while the Box2D body still has the old one and
// typeDirty_ is set.
void Rigidbody2D::SetBodyType(BodyType type) {
  if (type_ == type) return;
  type_ = type;
  if (!body_) return;
  // A body without fixtures has no contacts to end, so it can change at once.
  if (!body_->GetFixtureList()) {
    body_->SetType(ToB2Type(type));
    typeDirty_ = false;
    // SetType makes Box2D recompute the mass from the shapes, so the chosen mass has to be put
    // back.
    ApplyMass();
  } else {
    typeDirty_ = true;
  }
}

void Rigidbody2D::SetMass(float kg) {
  // The floor keeps the mass positive, since Box2D would turn a zero or negative mass into 1 kg.
  mass_ = std::max(kg, 1e-6f);
  if (body_) ApplyMass();
}

void Rigidbody2D::SetGravityScale(float scale) {
  gravityScale_ = scale;
  if (body_) {
    body_->SetGravityScale(scale);
    // Box2D does not integrate sleeping bodies, so a resting one would ignore the new scale until
    // something else woke it.
    body_->SetAwake(true);
  }
}

void Rigidbody2D::SetLinearDamping(float d) {
  linearDamping_ = d;
  if (body_) body_->SetLinearDamping(d);
}

void Rigidbody2D::SetAngularDamping(float d) {
  angularDamping_ = d;
  if (body_) body_->SetAngularDamping(d);
}

void Rigidbody2D::SetFixedRotation(bool fixed) {
  fixedRotation_ = fixed;
  if (body_) body_->SetFixedRotation(fixed);
}

// The simulation never updates velocity_. Once the body is gone, this returns the last value set,
// not the last speed reached.
Vec2 Rigidbody2D::velocity() const { return body_ ? FromB2(body_->GetLinearVelocity()) : velocity_; }

void Rigidbody2D::SetVelocity(Vec2 v) {
  velocity_ = v;
  if (body_) body_->SetLinearVelocity(ToB2(v));
}

float Rigidbody2D::angularVelocity() const {
  return body_ ? body_->GetAngularVelocity() * kRad2Deg : angularVelocity_;
}

void Rigidbody2D::SetAngularVelocity(float degreesPerSecond) {
  angularVelocity_ = degreesPerSecond;
  if (body_) body_->SetAngularVelocity(degreesPerSecond * kDeg2Rad);
}

void Rigidbody2D::AddForce(Vec2 force, ForceMode mode) {
  if (!body_) return;
  if (mode == ForceMode::Impulse)
    body_->ApplyLinearImpulseToCenter(ToB2(force), true);
  else
    body_->ApplyForceToCenter(ToB2(force), true);
}

void Rigidbody2D::AddTorque(float torque, ForceMode mode) {
  if (!body_) return;
  if (mode == ForceMode::Impulse)
    body_->ApplyAngularImpulse(torque, true);
  else
    body_->ApplyTorque(torque, true);
}

void Rigidbody2D::Stop() {
  // The stored values are cleared too, so a body created later also starts at rest.
  velocity_ = {};
  angularVelocity_ = 0;
  if (body_) {
    body_->SetLinearVelocity(b2Vec2_zero);
    body_->SetAngularVelocity(0);
  }
}

Vec2 Rigidbody2D::position() const {
  if (body_) return FromB2(body_->GetPosition());
  return node() ? node()->position().xy() : Vec2{};
}

float Rigidbody2D::rotation() const {
  if (body_) return body_->GetAngle() * kRad2Deg;
  return node() ? node()->rotation() : 0.0f;
}

Vec2 Rigidbody2D::centerOfMass() const { return body_ ? FromB2(body_->GetWorldCenter()) : position(); }

void Rigidbody2D::SetPosition(Vec2 p) {
  if (!node()) return;
  node()->SetPosition({p.x, p.y, node()->position().z});
  // The body goes there now; the next step still sees the node move and finishes the teleport
  // (wakes the body, looks for new pairs).
  if (body_) body_->SetTransform(ToB2(p), body_->GetAngle());
}

void Rigidbody2D::SetRotation(float worldDegrees) {
  if (!node()) return;
  node()->SetRotation(worldDegrees);
  if (body_) body_->SetTransform(body_->GetPosition(), worldDegrees * kDeg2Rad);
}

bool Rigidbody2D::IsSleeping() const { return body_ && !body_->IsAwake(); }

void Rigidbody2D::WakeUp() {
  if (body_) body_->SetAwake(true);
}

void Rigidbody2D::Sleep() {
  // Box2D also zeroes the velocities and pending forces of a body put to sleep.
  if (body_) body_->SetAwake(false);
}

void Rigidbody2D::SetSimulated(bool simulated) {
  if (simulated_ == simulated) return;
  simulated_ = simulated;
  // Only switching off acts at once. Switching on merely stores the flag, which WantsBody reads.
  if (!simulated && world_) {
    world_->SwitchedOff();
    world_->DisableBody(this);
  }
}

// --- Collider2D ----------------------------------------------------------------------------

Collider2D::~Collider2D() {
  // The derived collider is already gone at this point, so nothing called from here may reach
  // BuildShapes.
  if (world_) OnDestroy();
}

void Collider2D::Awake() {
  world_ = CurrentWorld();
  // Only registers. No shape is made yet; dirty_ starts out true.
  if (world_) world_->Register(this);
}

void Collider2D::OnDisable() {
  if (!world_) return;
  world_->SwitchedOff();
  world_->RemoveShapes(this);
}

void Collider2D::OnDestroy() {
  if (!world_) return;
  world_->RemoveShapes(this);
  world_->Unregister(this);
  world_ = nullptr;
  attachedRb_ = nullptr;
}

void Collider2D::Detach() {
  world_ = nullptr;
  attachedRb_ = nullptr;
  shapeBody_ = nullptr;
  ownBody_ = nullptr;
  fixtures_.clear();
  built_ = false;
}

bool Collider2D::WantsShapes() const { return !IsMarkedForDestroy() && IsActiveAndEnabled(); }

void Collider2D::SetTrigger(bool trigger) {
  if (trigger_ == trigger) return;
  trigger_ = trigger;
  dirty_ = true;
}

void Collider2D::SetOffset(Vec2 offset) {
  if (offset_ == offset) return;
  offset_ = offset;
  dirty_ = true;
}

void Collider2D::SetDensity(float density) {
  if (density_ == density) return;
  density_ = std::max(0.0f, density);
  dirty_ = true;
}

// Searches from this node outwards and returns the first match. A disabled or unsimulated
// Rigidbody2D still counts, so its colliders are not handed to one further up.
Rigidbody2D* Collider2D::attachedRigidbody() const {
  for (const Node* n = node(); n; n = n->parent())
    for (auto& comp : n->Components())
      if (auto* rb = dynamic_cast<Rigidbody2D*>(comp.get()))
        if (!rb->IsMarkedForDestroy()) return rb;
  return nullptr;
}

// False while no shapes are built. Box2D also answers false for edge and chain shapes, which have
// no inside.
bool Collider2D::OverlapPoint(Vec2 worldPoint) const {
  for (const b2Fixture* f : fixtures_)
    if (f->TestPoint(ToB2(worldPoint))) return true;
  return false;
}

void CircleCollider2D::SetRadius(float radius) {
  if (radius_ == radius) return;
  radius_ = radius;
  Rebuild();
}

void CircleCollider2D::BuildShapes(detail::ShapeBuilder& out) const { out.Circle(offset(), radius_); }

void BoxCollider2D::SetSize(Vec2 size) {
  if (size_ == size) return;
  size_ = size;
  Rebuild();
}

void BoxCollider2D::SetEdgeRadius(float radius) {
  if (edgeRadius_ == radius) return;
  edgeRadius_ = std::max(0.0f, radius);
  Rebuild();
}

// Works in half extents, so a negative size gives the same box as a positive one. Half extents
// under kThin count as zero: both thin gives a circle, one thin a fat line, and without an edge
// radius neither emits a shape.
void BoxCollider2D::BuildShapes(detail::ShapeBuilder& out) const {
  Vec2 h{std::fabs(size_.x) * 0.5f, std::fabs(size_.y) * 0.5f};
  Vec2 o = offset();
  constexpr float kThin = 1e-4f;
  if (h.x < kThin && h.y < kThin) {
    if (edgeRadius_ > 0) out.Circle(o, edgeRadius_);
    return;
  }
  if (h.x < kThin || h.y < kThin) {
    // A box with no width is a line; only its edge radius gives it an area.
    if (edgeRadius_ > 0) {
      // d runs along the side that has length. Size (2, 0) at offset (1, 0) gives d = (1, 0) and a
      // line from (0, 0) to (2, 0).
      Vec2 d = h.x < kThin ? Vec2{0, h.y} : Vec2{h.x, 0};
      out.FatChain({o - d, o + d}, edgeRadius_);
    }
    return;
  }
  // Counter-clockwise from the lower left: size (2, 1) at offset (1, 0) gives (0, -0.5), (2,
  // -0.5), (2, 0.5), (0, 0.5).
  Vec2 corners[4] = {o + Vec2{-h.x, -h.y}, o + Vec2{h.x, -h.y}, o + Vec2{h.x, h.y}, o + Vec2{-h.x, h.y}};
  out.ConvexPolygon(corners, 4, edgeRadius_);
}

void PolygonCollider2D::SetPoints(std::vector<Vec2> points) {
  points_ = std::move(points);
  Rebuild();
}

void PolygonCollider2D::BuildShapes(detail::ShapeBuilder& out) const {
  // The offset goes into a copy; adding it to points_ would shift the polygon further with each
  // rebuild.
  std::vector<Vec2> pts = points_;
  for (Vec2& p : pts) p += offset();
  out.Polygon(pts, 0);
}

void EdgeCollider2D::SetPoints(std::vector<Vec2> points) {
  // Unlike the radius setter, this rebuilds even when the new points equal the old ones.
  points_ = std::move(points);
  Rebuild();
}

void EdgeCollider2D::SetEdgeRadius(float radius) {
  if (edgeRadius_ == radius) return;
  edgeRadius_ = std::max(0.0f, radius);
  Rebuild();
}

void EdgeCollider2D::BuildShapes(detail::ShapeBuilder& out) const {
  std::vector<Vec2> pts = points_;
  for (Vec2& p : pts) p += offset();
  if (edgeRadius_ > 0)
    out.FatChain(pts, edgeRadius_);
  else
    out.Chain(pts);
}

}  // namespace hr
