// The physics world: node/body sync, the Box2D step, and the trigger pairs and their reports.
#include "engine/physics.h"

#include <algorithm>

#include "engine/physics_internal.h"

namespace hr {

// --- PhysicsWorld --------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld() : impl_(std::make_unique<detail::PhysicsImpl>()) {}
// Defined here because the unique_ptr needs the complete PhysicsImpl to delete it.
PhysicsWorld::~PhysicsWorld() = default;
void PhysicsWorld::Step(float dt) { impl_->Step(dt); }
Vec2 PhysicsWorld::gravity() const { return detail::FromB2(impl_->world.GetGravity()); }
void PhysicsWorld::SetGravity(Vec2 g) { impl_->world.SetGravity(detail::ToB2(g)); }
uint64_t PhysicsWorld::StepCount() const { return impl_->steps; }
double PhysicsWorld::SimulatedTime() const { return impl_->simulatedTime; }
size_t PhysicsWorld::TouchingPairCount() const { return impl_->LivePairs(); }
b2World& PhysicsWorld::box2d() { return impl_->world; }

namespace detail {

namespace {
// kNone stands for a pair whose contacts began and ended before it was ever reported; no handler
// hears of it.
enum Event { kNone, kEnter, kStay, kExit };

bool IsDynamic(const b2Body* b) { return b->GetType() == b2_dynamicBody; }

// Refreshes the list of nodes from `n` to the root; true when it changed.
bool RefreshChain(const Node* n, std::vector<const Node*>& chain) {
  size_t i = 0;
  bool same = true;
  for (const Node* p = n; p; p = p->parent(), ++i)
    if (i >= chain.size() || chain[i] != p) {
      same = false;
      break;
    }
  // The length test catches a chain that got shorter. If {C, P, R} is stored and P has become a
  // root, both nodes match but i stops at 2 against a size of 3.
  if (same && i == chain.size()) return false;
  chain.clear();
  for (const Node* p = n; p; p = p->parent()) chain.push_back(p);
  return true;
}

// The transform values that shape a collider's fixtures in its body's space: the scales of every
// level, the local position and rotation of the levels between the collider and its body node,
// and the rotations too when a non-uniform scale above the collider's node makes them matter.
void ShapePrint(const Node* node, const Node* bodyNode, std::vector<float>& out) {
  // Each level writes scale x and y, and levels below the body node add position x, y and
  // rotation. A collider under its body node under one root gives 5 + 2 + 2 = 9 values.
  // ShapeUnchanged reads the same layout, so the two functions must change together.
  out.clear();
  bool below = true, skewed = false;
  for (const Node* n = node; n; n = n->parent()) {
    // From the body node upwards position and rotation are left out: they move the body, not the
    // fixtures within it, so plain motion causes no rebuild.
    if (n == bodyNode) below = false;
    Vec3 s = n->localScale();
    out.push_back(s.x);
    out.push_back(s.y);
    if (below) {
      Vec3 p = n->localPosition();
      out.push_back(p.x);
      out.push_back(p.y);
      out.push_back(n->localRotation());
    }
    // The collider's own scale acts before its rotation and cannot shear the shape. A scale such
    // as (2, 1) on a level above acts after that rotation and can, so angles then count.
    if (n != node && s.x != s.y) skewed = true;
  }
  if (skewed)
    for (const Node* n = node; n; n = n->parent()) out.push_back(n->localRotation());
}

// True when neither the node chain nor the values ShapePrint would give have changed (the common
// case, checked without building anything).
bool ShapeUnchanged(const Node* node, const Node* bodyNode, const std::vector<const Node*>& chain,
                    const std::vector<float>& print) {
  // Walks the node chain and the stored print side by side and stops at the first difference. Each
  // read is preceded by a length check, since the print may come from a shorter chain or a
  // different body node.
  size_t ci = 0, pi = 0;
  bool below = true, skewed = false;
  const size_t pn = print.size();
  for (const Node* n = node; n; n = n->parent(), ++ci) {
    if (ci >= chain.size() || chain[ci] != n) return false;
    if (n == bodyNode) below = false;
    Vec3 s = n->localScale();
    if (pi + 2 > pn || print[pi] != s.x || print[pi + 1] != s.y) return false;
    pi += 2;
    if (below) {
      Vec3 p = n->localPosition();
      if (pi + 3 > pn || print[pi] != p.x || print[pi + 1] != p.y || print[pi + 2] != n->localRotation())
        return false;
      pi += 3;
    }
    if (n != node && s.x != s.y) skewed = true;
  }
  if (ci != chain.size()) return false;
  if (skewed)
    for (const Node* n = node; n; n = n->parent())
      if (pi >= pn || print[pi++] != n->localRotation()) return false;
  // Values left over in the print are a change too.
  return pi == pn;
}
}  // namespace

namespace {
bool FrameMatches(const Node* parent, const ParentFrame& f) {
  size_t i = 0, v = 0;
  for (const Node* q = parent; q; q = q->parent(), ++i, v += 5) {
    if (i >= f.chain.size() || f.chain[i] != q) return false;
    Vec3 p = q->localPosition(), s = q->localScale();
    // Five values are stored for each chain entry, so the chain check above also keeps this index
    // in range.
    const float* x = &f.values[v];
    if (x[0] != p.x || x[1] != p.y || x[2] != q->localRotation() || x[3] != s.x || x[4] != s.y) return false;
  }
  return i == f.chain.size();
}
}  // namespace

// Computes a node's world position and rotation through a cached frame of its parent, which is
// recomputed only when some level above has changed. With an unscaled parent at (2, 0) turned 90
// degrees, a local position (1, 0) and rotation 10 give (2, 1) and 100.
void ReadPose(const Node* node, ParentFrame& f, Vec2& pos, float& rot) {
  Vec3 lp = node->localPosition();
  const Node* parent = node->parent();
  if (!parent) {
    // An empty chain matches no parent, so the frame is rebuilt if the node later gets one.
    f.chain.clear();
    pos = lp.xy();
    rot = node->localRotation();
    return;
  }
  if (!FrameMatches(parent, f)) {
    f.chain.clear();
    f.values.clear();
    for (const Node* q = parent; q; q = q->parent()) {
      Vec3 p = q->localPosition(), s = q->localScale();
      f.chain.push_back(q);
      f.values.insert(f.values.end(), {p.x, p.y, q->localRotation(), s.x, s.y});
    }
    f.world = parent->WorldMatrix();
    f.inverse = f.world.Inverse();
    f.rot = parent->rotation();
  }
  pos = f.world.Apply(lp.xy());
  rot = f.rot + node->localRotation();
}

// Stores a world pose in the node's local values and returns the pose ReadPose would compute from
// them, not the one passed in. The trip through the inverse can round; if the caller remembered
// the input, the next sync would take that rounding for a move made by game code and teleport the
// body. The frame must have been filled by ReadPose for this node.
Vec2 WritePose(Node* node, Vec2 pos, float rot, const ParentFrame& f, float* readRot) {
  float z = node->localPosition().z;
  if (node->parent()) {
    Vec2 local = f.inverse.Apply(pos);
    node->SetLocalPosition({local.x, local.y, z});
    node->SetLocalRotation(rot - f.rot);
    *readRot = f.rot + node->localRotation();
    return f.world.Apply(local);
  }
  node->SetLocalPosition({pos.x, pos.y, z});
  node->SetLocalRotation(rot);
  *readRot = rot;
  return pos;
}

// --- lifetime and registration -------------------------------------------------------------

PhysicsImpl::PhysicsImpl() : world(b2Vec2(0.0f, -9.81f)) { world.SetContactListener(this); }

PhysicsImpl::~PhysicsImpl() {
  // Comes first so that no Box2D callback reaches this object while it is being torn down.
  world.SetContactListener(nullptr);
  for (Rigidbody2D* rb : bodies_)
    if (rb) rb->Detach();
  for (Collider2D* c : colliders_)
    if (c) c->Detach();
}

void PhysicsImpl::Register(Rigidbody2D* rb) {
  // The slot lets Unregister find the entry without a search. Bumping the generation makes each
  // collider look for its rigidbody again at its next sync.
  rb->slot_ = bodies_.size();
  bodies_.push_back(rb);
  ++rbGeneration_;
}

void PhysicsImpl::Unregister(Rigidbody2D* rb) {
  // The entry is set to null and not erased, so other slots and running loops stay valid;
  // CompactRegistries closes the gap at the next step. Comparing the pointer keeps a stale slot
  // from clearing another body's entry.
  if (rb->slot_ < bodies_.size() && bodies_[rb->slot_] == rb) {
    bodies_[rb->slot_] = nullptr;
    bodyHoles_ = true;
  }
  ++rbGeneration_;
}

void PhysicsImpl::Register(Collider2D* c) {
  c->slot_ = colliders_.size();
  colliders_.push_back(c);
}

void PhysicsImpl::Unregister(Collider2D* c) {
  if (c->slot_ < colliders_.size() && colliders_[c->slot_] == c) {
    colliders_[c->slot_] = nullptr;
    colliderHoles_ = true;
  }
}

void PhysicsImpl::CompactRegistries() {
  if (bodyHoles_) {
    // Slots follow the new positions: {A, null, C} becomes {A, C}, and C's slot goes from 2 to 1.
    EraseValue(bodies_, static_cast<Rigidbody2D*>(nullptr));
    for (size_t i = 0; i < bodies_.size(); ++i) bodies_[i]->slot_ = i;
    bodyHoles_ = false;
  }
  if (colliderHoles_) {
    EraseValue(colliders_, static_cast<Collider2D*>(nullptr));
    for (size_t i = 0; i < colliders_.size(); ++i) colliders_[i]->slot_ = i;
    colliderHoles_ = false;
  }
}

// --- switching shapes and bodies off -------------------------------------------------------

void PhysicsImpl::RemoveShapes(Collider2D* c) {
  if (!c->built_) return;
  // Dropped pairs send no exit report, so a collider that is switched off leaves silently.
  DropPairsOf(c);
  // Muted first: the contacts Box2D ends while the fixtures go are not reported.
  for (b2Fixture* f : c->fixtures_) {
    ForgetManual(f);
    f->GetUserData().pointer = 0;
  }
  if (c->ownBody_) {
    // The list holds raw body pointers that WakeAroundMoved and Discover would follow later in the
    // step, so the entry goes before the body does. Destroying the body takes its fixtures along.
    EraseValue(movedSync_, c->ownBody_);
    world.DestroyBody(c->ownBody_);
  } else if (c->shapeBody_) {
    for (b2Fixture* f : c->fixtures_) c->shapeBody_->DestroyFixture(f);
    if (Rigidbody2D* rb = c->attachedRb_) {
      EraseValue(rb->attached_, c);
      // The remaining fixtures determine the mass, which Step recomputes once all colliders are
      // synced.
      rb->massDirty_ = true;
    }
  }
  c->fixtures_.clear();
  c->ownBody_ = nullptr;
  c->shapeBody_ = nullptr;
  c->built_ = false;
  c->purged_ = false;
}

void PhysicsImpl::DisableBody(Rigidbody2D* rb) {
  if (!rb->body_) return;
  // Iterates over a copy because RemoveShapes erases from the original list.
  std::vector<Collider2D*> attached = rb->attached_;
  for (Collider2D* c : attached) RemoveShapes(c);
  ForgetManual(rb->body_);
  // No fixtures are left, so disabling ends no contacts.
  if (rb->body_->IsEnabled()) rb->body_->SetEnabled(false);
}

void PhysicsImpl::DestroyFixtures(Collider2D* c) {
  // In place: Box2D's end-contact calls lower the pair counts; the new fixtures' contacts
  // begin again in the coming step and the pair carries on.
  for (b2Fixture* f : c->fixtures_) {
    // The manual list keeps raw fixture pointers, so its entries must go while the fixture still
    // exists. Unlike in RemoveShapes, the user data stays set, so ending contacts still find their
    // pair and lower its count.
    ForgetManual(f);
    c->shapeBody_->DestroyFixture(f);
  }
  c->fixtures_.clear();
}

// --- pairs ---------------------------------------------------------------------------------

void PhysicsImpl::BeginContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  // Only contacts with at least one sensor make trigger pairs. These callbacks merely adjust
  // counts; handlers run from Deliver, once Box2D has finished its step.
  if (!fa->IsSensor() && !fb->IsSensor()) return;
  Collider2D* a = ColliderOf(fa);
  Collider2D* b = ColliderOf(fb);
  if (a && b) Begin(a, b);
}

void PhysicsImpl::EndContact(b2Contact* contact) {
  b2Fixture* fa = contact->GetFixtureA();
  b2Fixture* fb = contact->GetFixtureB();
  if (!fa->IsSensor() && !fb->IsSensor()) return;
  Collider2D* a = ColliderOf(fa);
  Collider2D* b = ColliderOf(fb);
  if (a && b) End(a, b);
}

void PhysicsImpl::Begin(Collider2D* a, Collider2D* b) {
  if (a == b) return;
  // Ordering the key by address makes (a, b) and (b, a) the same pair; std::less is used because
  // it gives a total order even for unrelated pointers.
  PairKey key = std::less<const Collider2D*>()(a, b) ? PairKey{a, b} : PairKey{b, a};
  auto [it, inserted] = pairIndex_.try_emplace(key, static_cast<uint32_t>(pairs_.size()));
  if (!inserted) {
    // The count is per fixture contact: a collider with two fixtures inside a trigger has touching
    // at 2, yet is reported once.
    ++pairs_[it->second].touching;
    return;
  }
  // Reports follow creation order and not memory addresses, so they come in the same order from
  // run to run. The key was made before this swap and is unaffected.
  if (b->InstanceId() < a->InstanceId()) std::swap(a, b);
  pairs_.push_back(TriggerPair{a, b, 1, false, false});
}

void PhysicsImpl::End(Collider2D* a, Collider2D* b) {
  PairKey key = std::less<const Collider2D*>()(a, b) ? PairKey{a, b} : PairKey{b, a};
  auto it = pairIndex_.find(key);
  if (it == pairIndex_.end()) return;
  TriggerPair& p = pairs_[it->second];
  // At zero the pair stays in the list, so that Deliver can send the exit, or carry on without one
  // if a contact begins again before then.
  if (p.touching > 0) --p.touching;
}

void PhysicsImpl::Drop(size_t index) {
  TriggerPair& p = pairs_[index];
  if (p.dead) return;
  // Only marks the entry, because Deliver may be looping over the list by index. The key is erased
  // at once, so a later contact of the same two colliders opens a new pair with its own enter.
  p.dead = true;
  pairsDirty_ = true;
  const Collider2D* a = p.a;
  const Collider2D* b = p.b;
  pairIndex_.erase(std::less<const Collider2D*>()(a, b) ? PairKey{a, b} : PairKey{b, a});
}

void PhysicsImpl::DropPairsOf(const Collider2D* c) {
  for (size_t i = 0; i < pairs_.size(); ++i)
    if (!pairs_[i].dead && (pairs_[i].a == c || pairs_[i].b == c)) Drop(i);
}

void PhysicsImpl::CompactPairs() {
  if (!pairsDirty_) return;
  pairsDirty_ = false;
  size_t w = 0;
  for (size_t r = 0; r < pairs_.size(); ++r) {
    if (pairs_[r].dead) continue;
    if (w != r) {
      // Live pairs slide down in order and their index entries follow: with the middle one of
      // three dead, the third moves from 2 to 1. The lookup is dereferenced unchecked, which
      // relies on each live pair having a key.
      pairs_[w] = pairs_[r];
      const Collider2D* a = pairs_[w].a;
      const Collider2D* b = pairs_[w].b;
      pairIndex_.find(std::less<const Collider2D*>()(a, b) ? PairKey{a, b} : PairKey{b, a})->second =
          static_cast<uint32_t>(w);
    }
    ++w;
  }
  pairs_.resize(w);
}

size_t PhysicsImpl::LivePairs() const {
  // Pairs at zero that still wait for their exit are not counted.
  size_t n = 0;
  for (const TriggerPair& p : pairs_)
    if (!p.dead && p.touching > 0) ++n;
  return n;
}

// --- contacts Box2D does not make ----------------------------------------------------------

void PhysicsImpl::ForgetManual(const b2Fixture* f) {
  // The manual list holds sensor overlaps between non-dynamic bodies, for which Box2D creates no
  // contact. Each entry added one to its pair's count, so each entry removed must take one away.
  if (manual_.empty()) return;
  size_t w = 0;
  for (size_t r = 0; r < manual_.size(); ++r) {
    ManualContact mc = manual_[r];
    if (mc.fa == f || mc.fb == f) {
      Collider2D* a = ColliderOf(mc.fa);
      Collider2D* b = ColliderOf(mc.fb);
      if (a && b) End(a, b);
      continue;
    }
    manual_[w++] = mc;
  }
  manual_.resize(w);
}

void PhysicsImpl::ForgetManual(const b2Body* body) {
  for (const b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) ForgetManual(f);
}

namespace {
// Broad-phase walk over the proxies around one fixture child.
template <class Fn>
struct ProxyQuery {
  const b2BroadPhase* bp;
  Fn fn;
  bool QueryCallback(int32 proxyId) {
    auto* proxy = static_cast<b2FixtureProxy*>(bp->GetUserData(proxyId));
    fn(proxy->fixture, proxy->childIndex);
    // Returning true continues the query; false would end it at the first hit.
    return true;
  }
};
template <class Fn>
void QueryAround(const b2World& world, const b2AABB& box, Fn fn) {
  const b2BroadPhase& bp = world.GetContactManager().m_broadPhase;
  ProxyQuery<Fn> q{&bp, fn};
  bp.Query(&q, box);
}
}  // namespace

void PhysicsImpl::WakeAroundMoved() {
  for (b2Body* body : movedSync_) {
    // A disabled body has no broad-phase proxies, so asking its fixtures for their boxes would be
    // invalid.
    if (!body->IsEnabled()) continue;
    for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext())
      for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i)
        QueryAround(world, f->GetAABB(i), [](b2Fixture* g, int32) {
          b2Body* gb = g->GetBody();
          // Box2D skips contacts in which no body is awake and non-static. Without this, a static
          // collider moved onto a sleeping body, or away from it, would go unnoticed.
          if (IsDynamic(gb) && !gb->IsAwake()) gb->SetAwake(true);
        });
  }
}

// Looks for new sensor overlaps of one static or kinematic body and records each as a manual
// contact. Anything involving a dynamic body is left to Box2D, as it would otherwise be counted
// twice.
void PhysicsImpl::Discover(b2Body* body) {
  if (!body->IsEnabled() || IsDynamic(body)) return;
  for (b2Fixture* f = body->GetFixtureList(); f; f = f->GetNext()) {
    Collider2D* cf = ColliderOf(f);
    if (!cf) continue;
    for (int32 i = 0; i < f->GetShape()->GetChildCount(); ++i) {
      QueryAround(world, f->GetAABB(i), [&](b2Fixture* g, int32 j) {
        b2Body* gb = g->GetBody();
        if (gb == body || IsDynamic(gb) || (!f->IsSensor() && !g->IsSensor())) return;
        // Two static shapes never meet (fences side by side), even when one follows its node.
        if (body->GetType() == b2_staticBody && gb->GetType() == b2_staticBody) return;
        Collider2D* cg = ColliderOf(g);
        if (!cg) return;
        // Both orders are compared because either body may have been the one that moved. Without
        // this check, a kinematic sensor moving about inside another would add an entry at each
        // step.
        for (const ManualContact& mc : manual_)
          if ((mc.fa == f && mc.ia == i && mc.fb == g && mc.ib == j) ||
              (mc.fa == g && mc.ia == j && mc.fb == f && mc.ib == i))
            return;
        // The broad phase compares enlarged boxes, so its hits are only candidates until the
        // shapes themselves are tested.
        if (!b2TestOverlap(f->GetShape(), i, g->GetShape(), j, body->GetTransform(), gb->GetTransform()))
          return;
        manual_.push_back(ManualContact{f, i, g, j});
        Begin(cf, cg);
      });
    }
  }
}

void PhysicsImpl::ManualOverlaps() {
  if (!manual_.empty()) {
    size_t w = 0;
    for (size_t r = 0; r < manual_.size(); ++r) {
      // Known overlaps are tested again first, and those that ended lower their pair's count. An
      // entry also ends when one of its bodies has become dynamic, since Box2D makes that contact
      // itself.
      ManualContact mc = manual_[r];
      b2Body* ba = mc.fa->GetBody();
      b2Body* bb = mc.fb->GetBody();
      bool keep = ba->IsEnabled() && bb->IsEnabled() && !IsDynamic(ba) && !IsDynamic(bb) &&
                  b2TestOverlap(mc.fa->GetShape(), mc.ia, mc.fb->GetShape(), mc.ib, ba->GetTransform(),
                                bb->GetTransform());
      if (keep) {
        manual_[w++] = mc;
      } else {
        Collider2D* a = ColliderOf(mc.fa);
        Collider2D* b = ColliderOf(mc.fb);
        if (a && b) End(a, b);
      }
    }
    manual_.resize(w);
  }
  // A new overlap needs something to have moved, so only bodies moved by this sync or by the
  // previous step are searched.
  for (b2Body* b : movedSync_) Discover(b);
  for (b2Body* b : movedStep_) Discover(b);
}

// --- the step ------------------------------------------------------------------------------

void PhysicsImpl::SyncBodies() {
  for (Rigidbody2D* rb : bodies_) {
    if (!rb || !rb->body_) continue;
    b2Body* b = rb->body_;
    if (!rb->WantsBody()) {
      // The body is kept but disabled, so switching the rigidbody on again needs no new one.
      if (b->IsEnabled()) DisableBody(rb);
      continue;
    }
    if (!b->IsEnabled()) b->SetEnabled(true);
    if (rb->typeDirty_) {
      rb->typeDirty_ = false;
      // The type decides whether Box2D or the manual list tracks an overlap, so the manual entries
      // are given up here and found again if they still apply.
      ForgetManual(b);
      b->SetType(rb->type_ == BodyType::Dynamic     ? b2_dynamicBody
                 : rb->type_ == BodyType::Kinematic ? b2_kinematicBody
                                                    : b2_staticBody);
      // Box2D re-pairs the body's shapes only after the coming step's solve; a teleport in place
      // makes it look for them before, so the pairs carry on without a gap.
      b->SetTransform(b->GetPosition(), b->GetAngle());
      rb->massDirty_ = true;
      if (!IsDynamic(b)) MarkMoved(b);
    }
    Vec2 pos;
    float rot;
    ReadPose(rb->node(), rb->frame_, pos, rot);
    // The stored pose is what the last sync or WriteBack left in the node. A difference means that
    // the node or a level above it was moved since, and the body is teleported to follow.
    if (pos == rb->lastNodePos_ && rot == rb->lastNodeRot_) continue;
    float angle = rot * kDeg2Rad;
    b->SetTransform(ToB2(pos), angle);
    rb->lastNodePos_ = pos;
    rb->lastNodeRot_ = rot;
    // Recording the teleport as the body's last pose keeps WriteBack from rewriting the node when
    // the step itself does not move the body.
    rb->lastBodyX_ = pos.x;
    rb->lastBodyY_ = pos.y;
    rb->lastBodyAngle_ = angle;
    // SetTransform does not wake a sleeping body.
    if (b->GetType() != b2_staticBody) b->SetAwake(true);
    if (!IsDynamic(b)) MarkMoved(b);
  }
}

namespace {
// The nearest rigidbody that has a body (awake, not destroyed) on the node or above.
Rigidbody2D* FindRigidbody(const Node* node) {
  for (const Node* n = node; n; n = n->parent())
    for (auto& comp : n->Components())
      if (auto* rb = dynamic_cast<Rigidbody2D*>(comp.get()))
        if (!rb->IsMarkedForDestroy() && rb->body()) return rb;
  return nullptr;
}
}  // namespace

void PhysicsImpl::SyncColliders() {
  // Runs after SyncBodies, since BuildShapes relies on the body poses stored there.
  for (Collider2D* c : colliders_)
    if (c) SyncCollider(c);
}

void PhysicsImpl::SyncCollider(Collider2D* c) {
  if (!c->WantsShapes()) {
    RemoveShapes(c);
    return;
  }
  bool reshaped = false;
  if (c->rbGeneration_ != rbGeneration_ ||
      !ShapeUnchanged(c->node(), c->attachedRb_ ? c->attachedRb_->node() : c->node(), c->chain_, c->print_)) {
    // RefreshChain stands first so that it runs even when the generation alone has changed; the
    // other way round, the stored chain could go stale.
    if (RefreshChain(c->node(), c->chain_) || c->rbGeneration_ != rbGeneration_) {
      c->rbGeneration_ = rbGeneration_;
      Rigidbody2D* rb = FindRigidbody(c->node());
      if (rb != c->attachedRb_) {
        // Must happen while attachedRb_ still names the old rigidbody, because RemoveShapes uses
        // it to leave that body's list.
        RemoveShapes(c);
        c->attachedRb_ = rb;
      }
    }
    ShapePrint(c->node(), c->attachedRb_ ? c->attachedRb_->node() : c->node(), printScratch_);
    // A rigidbody registered elsewhere changes the generation for all colliders, but where the
    // print is equal the fixtures stay.
    reshaped = printScratch_ != c->print_;
    if (reshaped) c->print_.swap(printScratch_);
  }
  Rigidbody2D* rb = c->attachedRb_;
  // A rigidbody that wants no body still claims its colliders: they lose their shapes and do not
  // fall back to static bodies of their own.
  if (rb && !rb->WantsBody()) {
    RemoveShapes(c);
    return;
  }
  // Reporting found the collider off during the last delivery. Even if it is back by now it starts
  // afresh, so its overlaps are reported as new enters.
  if (c->purged_) RemoveShapes(c);
  if (!c->built_) {
    BuildShapes(c, false);
    return;
  }
  if (b2Body* own = c->ownBody_) {
    Vec2 pos;
    float rot;
    ReadPose(c->node(), c->frame_, pos, rot);
    // Without a rigidbody the collider's private static body has to follow the node here; attached
    // colliders were carried along by SyncBodies.
    if (pos != c->lastNodePos_ || rot != c->lastNodeRot_) {
      own->SetTransform(ToB2(pos), rot * kDeg2Rad);
      c->lastNodePos_ = pos;
      c->lastNodeRot_ = rot;
      MarkMoved(own);
    }
  }
  if (reshaped || c->dirty_) BuildShapes(c, true);
}

void PhysicsImpl::BuildShapes(Collider2D* c, bool inPlace) {
  Rigidbody2D* rb = c->attachedRb_;
  Vec2 framePos;
  float frameRot;
  if (rb) {
    c->shapeBody_ = rb->body_;
    // Uses the pose the body was last synced to, so that shapes and body agree on one frame.
    framePos = rb->lastNodePos_;
    frameRot = rb->lastNodeRot_;
  } else {
    if (!inPlace) {
      Vec2 pos;
      float rot;
      ReadPose(c->node(), c->frame_, pos, rot);
      b2BodyDef def;
      def.type = b2_staticBody;
      def.position = ToB2(pos);
      def.angle = rot * kDeg2Rad;
      c->ownBody_ = world.CreateBody(&def);
      c->shapeBody_ = c->ownBody_;
      c->lastNodePos_ = pos;
      c->lastNodeRot_ = rot;
    }
    framePos = c->lastNodePos_;
    frameRot = c->lastNodeRot_;
  }
  if (inPlace) DestroyFixtures(c);
  // Maps the collider's local space to body space. The body frame has scale 1, so scales end up in
  // the shape itself. With a body node at (5, 0) scaled by 2 and a collider at local (1, 0), the
  // world point (7, 0) becomes (2, 0).
  Affine2 toBody = Affine2::TRS(framePos, frameRot, {1, 1}).Inverse() * c->node()->WorldMatrix();
  ShapeBuilder builder(c->shapeBody_, c, toBody, c->trigger_, c->density_, c->fixtures_);
  c->BuildShapes(builder);
  c->built_ = true;
  c->dirty_ = false;
  c->purged_ = false;
  b2Body* body = c->shapeBody_;
  if (rb) {
    // A rebuild in place is already in the list; adding it again would duplicate the entry.
    if (!inPlace) rb->attached_.push_back(c);
    rb->massDirty_ = true;
  }
  if (body->GetType() != b2_staticBody) body->SetAwake(true);
  if (!IsDynamic(body)) MarkMoved(body);
}

void PhysicsImpl::WriteBack() {
  for (Rigidbody2D* rb : bodies_) {
    if (!rb || !rb->body_) continue;
    b2Body* b = rb->body_;
    if (!b->IsEnabled() || b->GetType() == b2_staticBody) continue;
    const b2Vec2& p = b->GetPosition();
    float angle = b->GetAngle();
    // A body that did not move leaves its node untouched, so local values do not drift through
    // repeated conversion.
    if (p.x == rb->lastBodyX_ && p.y == rb->lastBodyY_ && angle == rb->lastBodyAngle_) continue;
    // Kinematic bodies are moved by their velocity inside the Box2D step, so their new overlaps
    // are looked for at the start of the next one.
    if (b->GetType() == b2_kinematicBody) movedStep_.push_back(b);
    float readRot = 0;
    rb->lastNodePos_ = WritePose(rb->node(), FromB2(p), angle * kRad2Deg, rb->frame_, &readRot);
    rb->lastNodeRot_ = readRot;
    rb->lastBodyX_ = p.x;
    rb->lastBodyY_ = p.y;
    rb->lastBodyAngle_ = angle;
  }
}

void PhysicsImpl::Step(float dt) {
  if (world.IsLocked() || stepping_ || delivering_) return;  // a handler asked for a nested step
  stepping_ = true;
  // Runs before any loop over the registries. Then bodies are placed, colliders are built against
  // them, and mass follows last because adding or removing fixtures marks it dirty.
  CompactRegistries();
  SyncBodies();
  SyncColliders();
  for (Rigidbody2D* rb : bodies_)
    if (rb && rb->massDirty_ && rb->body_) rb->ApplyMass();
  if (!movedSync_.empty()) WakeAroundMoved();
  // Box2D updates its contacts from the poses the step starts with; the pairs it does not
  // handle are tested from the same poses so that every report lags the same way.
  if (!manual_.empty() || !movedSync_.empty() || !movedStep_.empty()) ManualOverlaps();
  // Cleared before the Box2D step because WriteBack refills movedStep_ for the next call.
  movedSync_.clear();
  movedStep_.clear();
  // 8 velocity and 3 position iterations.
  world.Step(dt, 8, 3);
  ++steps;
  simulatedTime += dt;
  WriteBack();
  stepping_ = false;
  Deliver();
  CompactPairs();
}

// --- reports -------------------------------------------------------------------------------

bool PhysicsImpl::Reporting(Collider2D* c) {
  // Asked before each handler call, since the handler before it may have switched either collider
  // off. A negative answer sticks through purged_, which also makes the next sync rebuild the
  // shapes.
  if (c->purged_) return false;
  Rigidbody2D* rb = c->attachedRb_;
  bool on = c->built_ && !c->IsMarkedForDestroy() && (!rb || (!rb->IsMarkedForDestroy() && rb->simulated_));
  // Being disabled or deactivated goes through OnDisable, which bumps the epoch; until then the
  // last full check holds. Destroy only marks, so that is checked every time.
  if (on && c->checkedEpoch_ != switchEpoch_) {
    on = c->IsActiveAndEnabled() && (!rb || rb->IsActiveAndEnabled());
    c->checkedEpoch_ = switchEpoch_;
  }
  // Once off, it stays off for the rest of the step; the next step rebuilds it if it is back.
  if (!on) c->purged_ = true;
  return on;
}

bool PhysicsImpl::DeliverSide(size_t index, Collider2D* self, Collider2D* other, int event) {
  size_t start = receivers_.size();
  // Receivers are the components from the collider's node up to its rigidbody's node, or on the
  // collider's node alone when it has none. They are gathered before the first call because a
  // handler may add components and so change the lists being walked.
  Node* stop = self->attachedRb_ ? self->attachedRb_->node() : self->node();
  for (Node* n = self->node(); n; n = n->parent()) {
    for (auto& comp : n->Components()) receivers_.push_back(comp.get());
    if (n == stop) break;
  }
  bool alive = true;
  for (size_t k = start; k < receivers_.size(); ++k) {
    // When a handler ends the pair, the receivers still waiting are skipped and no exit follows.
    if (pairs_[index].dead || !Reporting(self) || !Reporting(other)) {
      Drop(index);
      alive = false;
      break;
    }
    Component* comp = receivers_[k];
    // A receiver switched off by an earlier handler misses its call, but the pair goes on.
    if (comp->IsMarkedForDestroy() || !comp->IsEnabled() || !comp->node()->IsActiveInHierarchy()) continue;
    switch (event) {
      case kEnter: comp->OnTriggerEnter2D(*other); break;
      case kStay: comp->OnTriggerStay2D(*other); break;
      case kExit: comp->OnTriggerExit2D(*other); break;
      default: break;
    }
  }
  receivers_.resize(start);
  return alive;
}

void PhysicsImpl::Deliver() {
  // Makes Step return at once when a handler calls it.
  delivering_ = true;
  ++switchEpoch_;  // anything may have changed since the last step: check each collider once
  for (size_t i = 0; i < pairs_.size(); ++i) {
    if (pairs_[i].dead) continue;
    Collider2D* a = pairs_[i].a;
    Collider2D* b = pairs_[i].b;
    if (!Reporting(a) || !Reporting(b)) {
      Drop(i);
      continue;
    }
    Event event;
    // A pair touching for three steps and then parting is reported as enter, stay, stay, exit. A
    // contact that ends and begins again within one step leaves the count above zero and is a
    // plain stay.
    if (pairs_[i].touching > 0) {
      event = pairs_[i].entered ? kStay : kEnter;
      pairs_[i].entered = true;
    } else {
      event = pairs_[i].entered ? kExit : kNone;
    }
    // The collider created first is served first; the other side is called only if the pair
    // survived those handlers.
    if (event != kNone && DeliverSide(i, a, b, event)) DeliverSide(i, b, a, event);
    // Finished pairs are marked here and removed by CompactPairs after the loop.
    if (event == kExit || event == kNone) Drop(i);
  }
  delivering_ = false;
}

}  // namespace detail
}  // namespace hr
