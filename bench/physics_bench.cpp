// Cost of the physics bridge per fixed step, against plain Box2D doing the same work: the same
// bodies and sensors, a listener counting begins and ends, and items bouncing off the fences.
//
// The scene: N dynamic trigger circles (no gravity) launched with random impulses inside a box of
// four static trigger fences, with four static trigger posts. A fence turns an item back when it
// is entered while moving outwards, so the items keep flying about.
#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <memory>
#include <random>
#include <vector>

#include "engine/engine.h"
#include "engine/node.h"
#include "engine/physics.h"

namespace hr {
namespace {

// Both worlds are built from the same shape tables and the same seeded launches, so their step
// times can be compared. In the plain world the contact listener only records fence hits, and the
// step turns those items once Box2D has finished; in the bridge world a component on each fence
// turns the item from inside its enter callback. The benchmarks run 100 steps first, so the launch
// itself is not measured, and report running counters as differences from a baseline. The
// side-by-side times come from their own alternating measurement, not from the benchmark loop.
constexpr float kHalfWidth = 10, kHalfHeight = 6, kItemRadius = 0.3f, kStep = 0.02f;

struct Launch {
  Vec2 pos;
  Vec2 impulse;
};

// The fixed seed makes each call with the same n return the same list, which is what gives both
// worlds identical items. Braced initialisation evaluates left to right, so the draws always go x,
// y, impulse x, impulse y. Positions stay one unit inside the fences (x within 9, y within 5),
// more than the item radius of 0.3, so no item starts on a fence.
std::vector<Launch> Launches(int n) {
  std::mt19937 rng(1234);
  std::uniform_real_distribution<float> x(-kHalfWidth + 1, kHalfWidth - 1), y(-kHalfHeight + 1, kHalfHeight - 1);
  std::uniform_real_distribution<float> ix(-4, 4), iy(-4, 4);
  std::vector<Launch> out;
  for (int i = 0; i < n; ++i) out.push_back({{x(rng), y(rng)}, {ix(rng), iy(rng)}});
  return out;
}

// The inward normal must have length 1, because the reflection in Bounce does not normalise it.
struct Fence {
  Vec2 a, b, inward;
};
const Fence kFences[] = {
    {{-kHalfWidth, -kHalfHeight}, {kHalfWidth, -kHalfHeight}, {0, 1}},
    {{-kHalfWidth, kHalfHeight}, {kHalfWidth, kHalfHeight}, {0, -1}},
    {{-kHalfWidth, -kHalfHeight}, {-kHalfWidth, kHalfHeight}, {1, 0}},
    {{kHalfWidth, -kHalfHeight}, {kHalfWidth, kHalfHeight}, {-1, 0}},
};

struct Post {
  Vec2 pos;
  bool box;
};
const Post kPosts[] = {{{-5, -2}, false}, {{5, -2}, true}, {{-5, 3}, true}, {{5, 3}, false}};
constexpr float kPostRadius = 0.8f, kPostHalf = 0.75f;

// Turns a velocity back when it points out of the box.
Vec2 Bounce(Vec2 v, Vec2 inward) {
  // Mirrors only the part of v along the normal. With v = (3, -2) at the bottom fence, inward (0,
  // 1), d is -2 and the result is (3, 2). An item already moving inwards or along the fence has d
  // >= 0 and keeps its velocity, so a second hit on the same fence does not send it back out.
  float d = Vec2::Dot(v, inward);
  return d < 0 ? v - inward * (2 * d) : v;
}

// --- plain Box2D ---------------------------------------------------------------------------

class PlainWorld : public b2ContactListener {
 public:
  explicit PlainWorld(int n) : world_(b2Vec2(0, -9.81f)) {
    world_.SetContactListener(this);
    for (int i = 0; i < 4; ++i) {
      b2BodyDef def;
      b2Body* body = world_.CreateBody(&def);
      b2Vec2 v[2] = {{kFences[i].a.x, kFences[i].a.y}, {kFences[i].b.x, kFences[i].b.y}};
      b2ChainShape chain;
      // The last two arguments are the ghost vertices, which extend the fence in a straight line
      // by its own length at each end: the bottom fence from x = -10 to 10 gets ghosts at -30 and
      // 30.
      chain.CreateChain(v, 2, v[0] + (v[0] - v[1]), v[1] + (v[1] - v[0]));
      chain.m_radius = 0;
      // Fence tags run from 1 to 4, leaving 0 for untagged fixtures; BeginContact subtracts 1 to
      // get back the index into kFences.
      Sensor(body, chain, 1 + i);
    }
    for (const Post& p : kPosts) {
      b2BodyDef def;
      def.position.Set(p.pos.x, p.pos.y);
      b2Body* body = world_.CreateBody(&def);
      if (p.box) {
        b2PolygonShape box;
        box.SetAsBox(kPostHalf, kPostHalf);
        box.m_radius = 0;
        Sensor(body, box, kPost);
      } else {
        b2CircleShape circle;
        circle.m_radius = kPostRadius;
        Sensor(body, circle, kPost);
      }
    }
    for (const Launch& l : Launches(n)) {
      b2BodyDef def;
      def.type = b2_dynamicBody;
      def.gravityScale = 0;
      def.position.Set(l.pos.x, l.pos.y);
      b2Body* body = world_.CreateBody(&def);
      b2CircleShape circle;
      circle.m_radius = kItemRadius;
      Sensor(body, circle, kItem);
      // With mass 1 an impulse equals the change in velocity. The inertia is divided by the old
      // mass before that is overwritten, which keeps the circle's proportions: 0.3 * 0.3 / 2 =
      // 0.045. This has to follow Sensor, since creating a fixture with density recomputes the
      // body's mass.
      b2MassData md;
      body->GetMassData(&md);
      md.I /= md.mass;
      md.mass = 1;
      body->SetMassData(&md);
      body->ApplyLinearImpulseToCenter({l.impulse.x, l.impulse.y}, true);
    }
  }

  void Step() {
    // A hit left over from an earlier step could turn an item in mid-flight, once it is heading
    // for that fence again.
    hits_.clear();
    world_.Step(kStep, 8, 3);
    // The new velocity takes effect in the next step. An item that enters two fences at a corner
    // has two hits, and each one mirrors its own axis.
    for (const Hit& h : hits_) {
      b2Vec2 v = h.item->GetLinearVelocity();
      Vec2 b = Bounce({v.x, v.y}, kFences[h.fence].inward);
      h.item->SetLinearVelocity({b.x, b.y});
    }
  }

  uint64_t begins = 0, ends = 0;

 private:
  static constexpr uintptr_t kItem = 100, kPost = 200;
  struct Hit {
    b2Body* item;
    int fence;
  };
  void Sensor(b2Body* body, const b2Shape& shape, uintptr_t tag) {
    b2FixtureDef fd;
    fd.shape = &shape;
    fd.isSensor = true;
    fd.density = 1;
    fd.userData.pointer = tag;
    body->CreateFixture(&fd);
  }
  void BeginContact(b2Contact* c) override {
    ++begins;
    b2Fixture* a = c->GetFixtureA();
    b2Fixture* b = c->GetFixtureB();
    uintptr_t ta = a->GetUserData().pointer, tb = b->GetUserData().pointer;
    // Box2D does not promise which fixture of a pair is the item, so both orders are tested.
    // Contacts with posts and between two items are counted above but cause no bounce.
    if (ta == kItem && tb >= 1 && tb <= 4) hits_.push_back({a->GetBody(), static_cast<int>(tb - 1)});
    if (tb == kItem && ta >= 1 && ta <= 4) hits_.push_back({b->GetBody(), static_cast<int>(ta - 1)});
  }
  void EndContact(b2Contact*) override { ++ends; }

  b2World world_;
  std::vector<Hit> hits_;
};

// --- through the bridge --------------------------------------------------------------------

uint64_t g_enters = 0;  // every enter call of every counter, to compare with plain's begins

struct Counter : Component {
  uint64_t enters = 0, stays = 0, exits = 0;
  void OnTriggerEnter2D(Collider2D&) override {
    ++enters;
    ++g_enters;
  }
  void OnTriggerStay2D(Collider2D&) override { ++stays; }
  void OnTriggerExit2D(Collider2D&) override { ++exits; }
};

struct FenceBounce : Component {
  Vec2 inward;
  void OnTriggerEnter2D(Collider2D& other) override {
    // Colliders without a rigidbody are skipped, as they have no velocity to turn.
    if (Rigidbody2D* rb = other.attachedRigidbody()) rb->SetVelocity(Bounce(rb->velocity(), inward));
  }
};

class BridgeWorld {
 public:
  explicit BridgeWorld(int n) {
    Node* field = Node::Create("Field");
    for (const Fence& f : kFences) {
      Node* node = Node::Create("Fence", field);
      node->AddComponent<EdgeCollider2D>()->SetPoints({f.a, f.b});
      node->AddComponent<FenceBounce>()->inward = f.inward;
      node->AddComponent<Counter>();
    }
    for (const Post& p : kPosts) {
      Node* node = Node::Create("Post", field);
      node->SetPosition({p.pos.x, p.pos.y, 0});
      if (p.box)
        node->AddComponent<BoxCollider2D>()->SetSize({2 * kPostHalf, 2 * kPostHalf});
      else
        node->AddComponent<CircleCollider2D>()->SetRadius(kPostRadius);
      node->AddComponent<Counter>();
    }
    for (const Launch& l : Launches(n)) {
      Node* node = Node::Create("Item", field);
      node->SetPosition({l.pos.x, l.pos.y, 0});
      auto* rb = node->AddComponent<Rigidbody2D>();
      rb->SetGravityScale(0);
      node->AddComponent<CircleCollider2D>()->SetRadius(kItemRadius);
      node->AddComponent<Counter>();
      rb->AddImpulse(l.impulse);
    }
  }
  // Steps the physics alone rather than a whole engine frame, to match what the plain world does.
  void Step() { engine_.physics().Step(kStep); }

 private:
  Engine engine_;
};

// Alternates blocks of steps in both worlds and returns the time per step of each, in µs.
void MeasureBoth(PlainWorld& plain, BridgeWorld& bridge, double& plainUs, double& bridgeUs) {
  using Clock = std::chrono::steady_clock;
  constexpr int kBlocks = 30, kSteps = 100;
  Clock::duration tp{}, tb{};
  for (int block = 0; block < kBlocks; ++block) {
    auto t0 = Clock::now();
    for (int i = 0; i < kSteps; ++i) plain.Step();
    auto t1 = Clock::now();
    for (int i = 0; i < kSteps; ++i) bridge.Step();
    auto t2 = Clock::now();
    tp += t1 - t0;
    tb += t2 - t1;
  }
  // Averages over 30 * 100 = 3000 steps, so a total of 6 ms gives 2 µs per step.
  auto us = [](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count() / (kBlocks * kSteps); };
  plainUs = us(tp);
  bridgeUs = us(tb);
}

void BM_PlainBox2D(benchmark::State& state) {
  PlainWorld plain(static_cast<int>(state.range(0)));
  for (int i = 0; i < 100; ++i) plain.Step();
  uint64_t b0 = plain.begins;
  for (auto _ : state) plain.Step();
  state.counters["begins/step"] =
      benchmark::Counter(static_cast<double>(plain.begins - b0) / static_cast<double>(state.iterations()));
}

void BM_Bridge(benchmark::State& state) {
  int n = static_cast<int>(state.range(0));
  auto plain = std::make_unique<PlainWorld>(n);
  auto bridge = std::make_unique<BridgeWorld>(n);
  for (int i = 0; i < 100; ++i) {
    plain->Step();
    bridge->Step();
  }
  double plainUs = 0, bridgeUs = 0;
  MeasureBoth(*plain, *bridge, plainUs, bridgeUs);
  // g_enters is global and keeps counting across runs and through the warm-up and MeasureBoth, so
  // only the difference from here belongs to the loop below.
  uint64_t e0 = g_enters;
  for (auto _ : state) bridge->Step();
  // Both sides of a pair count: twice plain's begins per step.
  state.counters["enters/step"] =
      benchmark::Counter(static_cast<double>(g_enters - e0) / static_cast<double>(state.iterations()));
  state.counters["plain_us"] = plainUs;
  state.counters["bridge_us"] = bridgeUs;
  state.counters["ratio"] = bridgeUs / plainUs;
}

BENCHMARK(BM_PlainBox2D)->Arg(10)->Arg(30)->Arg(60)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Bridge)->Arg(10)->Arg(30)->Arg(60)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace hr
