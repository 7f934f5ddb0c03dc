// Physics bridge: node/body sync, fixed steps under time scales, and trigger reports.
#include "support/process_state.h"
#include <gtest/gtest.h>
#include <box2d/box2d.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/node.h"
#include "engine/physics.h"
#include "engine/time.h"

namespace hr {
namespace {

struct Report {
  std::string who;    // node whose component got the call
  char kind;          // 'E'nter, 'S'tay, e'X'it
  std::string other;  // node of the other collider
  uint64_t step;
  bool operator==(const Report&) const = default;
};

std::vector<Report>* g_reports = nullptr;

uint64_t PhysicsSteps() { return Engine::Current().physics().StepCount(); }

// Logs every trigger call it gets; `hook` runs after logging.
struct Recorder : Component {
  std::function<void(char, Collider2D&)> hook;
  void Log(char kind, Collider2D& other) {
    if (g_reports) g_reports->push_back({node()->name(), kind, other.node()->name(), PhysicsSteps()});
    if (hook) hook(kind, other);
  }
  void OnTriggerEnter2D(Collider2D& other) override { Log('E', other); }
  void OnTriggerStay2D(Collider2D& other) override { Log('S', other); }
  void OnTriggerExit2D(Collider2D& other) override { Log('X', other); }
};

// Remembers the body height every fixed step starts with (FixedUpdate runs before the step).
struct HeightTracker : Component {
  std::vector<float> heights;
  void FixedUpdate() override { heights.push_back(GetComponent<Rigidbody2D>()->position().y); }
};

class PhysicsTest : public ::hayride::testing_support::ProcessStateTest {
 protected:
  void SetUp() override { g_reports = &reports; }
  void TearDown() override { g_reports = nullptr; }

  // Runs frames until `n` more physics steps have run.
  void Steps(int n) {
    uint64_t target = PhysicsSteps() + static_cast<uint64_t>(n);
    for (int guard = 0; PhysicsSteps() < target && guard < 100000; ++guard) engine.StepFrames(1);
  }

  static Node* MakeNode(const char* name, Vec2 pos, Node* parent = nullptr) {
    Node* n = Node::Create(name, parent);
    n->SetPosition({pos.x, pos.y, 0});
    n->AddComponent<Recorder>();
    return n;
  }
  // A circle on a body of its own.
  static Node* MakeBall(const char* name, Vec2 pos, float radius, BodyType type = BodyType::Dynamic,
                        float gravityScale = 0) {
    Node* n = MakeNode(name, pos);
    auto* rb = n->AddComponent<Rigidbody2D>();
    rb->SetBodyType(type);
    rb->SetGravityScale(gravityScale);
    n->AddComponent<CircleCollider2D>()->SetRadius(radius);
    return n;
  }
  static Node* MakeBox(const char* name, Vec2 pos, Vec2 size, Node* parent = nullptr) {
    Node* n = MakeNode(name, pos, parent);
    n->AddComponent<BoxCollider2D>()->SetSize(size);
    return n;
  }

  std::vector<Report> Take() { return std::exchange(reports, {}); }
  std::vector<Report> Of(const std::string& who) const {
    std::vector<Report> out;
    for (const Report& r : reports)
      if (r.who == who) out.push_back(r);
    return out;
  }
  static std::string Kinds(const std::vector<Report>& rs) {
    std::string s;
    for (const Report& r : rs) s += r.kind;
    return s;
  }

  Engine engine;
  std::vector<Report> reports;
};

// --- reports ---------------------------------------------------------------------------------

TEST_F(PhysicsTest, FallingBallPassesThroughFatEdgeWithEnterStaysExit) {
  Node* fence = MakeNode("fence", {0, 0});
  auto* edge = fence->AddComponent<EdgeCollider2D>();
  edge->SetPoints({{-5, 0}, {0, 0}, {5, 0}});
  edge->SetEdgeRadius(0.5f);
  Node* ball = MakeBall("ball", {0, 3}, 0.25f, BodyType::Dynamic, 1);  // over the joint
  auto* track = ball->AddComponent<HeightTracker>();

  Steps(150);

  // Enter once, stays on every later step while overlapping, one exit; both sides alike.
  std::vector<Report> b = Of("ball"), f = Of("fence");
  ASSERT_GE(b.size(), 3u);
  EXPECT_EQ(Kinds(b), "E" + std::string(b.size() - 2, 'S') + "X");
  ASSERT_EQ(f.size(), b.size());
  for (size_t i = 0; i < b.size(); ++i) {
    EXPECT_EQ(f[i].kind, b[i].kind);
    EXPECT_EQ(f[i].step, b[i].step);
    EXPECT_EQ(f[i].other, "ball");
    EXPECT_EQ(b[i].other, "fence");
    if (i > 0) {
      EXPECT_EQ(b[i].step, b[i - 1].step + 1);
    }
  }
  // The reports follow the poses each step started from: the ball touches the fat line
  // exactly while its centre is within 0.5 + 0.25 of it, the joints between segments included.
  auto heightAt = [&](uint64_t step) { return track->heights.at(static_cast<size_t>(step - 1)); };
  const float reach = 0.75f, tol = 1e-3f;
  EXPECT_LE(heightAt(b.front().step), reach + tol);
  EXPECT_GT(heightAt(b.front().step - 1), reach - tol);
  EXPECT_GE(heightAt(b.back().step - 1), -reach - tol);
  EXPECT_LT(heightAt(b.back().step), -reach + tol);
  EXPECT_EQ(engine.physics().TouchingPairCount(), 0u);
}

TEST_F(PhysicsTest, ReportsReachAncestorsUpToTheBodyNode) {
  Node* world = MakeNode("world", {0, 0});
  Node* cart = MakeNode("cart", {0, 0}, world);
  auto* rb = cart->AddComponent<Rigidbody2D>();
  rb->SetGravityScale(0);
  Node* frame = MakeNode("frame", {0, 0}, cart);
  Node* hitbox = MakeNode("hitbox", {0, 0}, frame);
  hitbox->AddComponent<CircleCollider2D>()->SetRadius(0.5f);
  // A collider without a body reaches its own node only.
  Node* post = MakeNode("post", {0, 0});
  Node* sign = MakeNode("sign", {0.2f, 0}, post);
  sign->AddComponent<BoxCollider2D>();

  Steps(2);
  for (const char* who : {"hitbox", "frame", "cart"}) {
    EXPECT_EQ(Kinds(Of(who)), "ES") << who;
    EXPECT_EQ(Of(who).front().other, "sign") << who;
  }
  EXPECT_EQ(Kinds(Of("sign")), "ES");
  EXPECT_EQ(Of("sign").front().other, "hitbox");
  EXPECT_TRUE(Of("world").empty());
  EXPECT_TRUE(Of("post").empty());
  // Disabled receivers are skipped; the others still get theirs.
  frame->GetComponent<Recorder>()->SetEnabled(false);
  Take();
  Steps(1);
  EXPECT_TRUE(Of("frame").empty());
  EXPECT_EQ(Kinds(Of("cart")), "S");
}

TEST_F(PhysicsTest, BoxCollidersOnTransformedNodes) {
  // A box under a rotated, scaled parent, with its own rotation and an offset.
  Node* parent = Node::Create("parent");
  parent->SetPosition({3, -1, 0});
  parent->SetLocalRotation(30);
  parent->SetLocalScale({2, 2, 1});
  Node* boxNode = MakeNode("box", {0.5f, 0.25f}, parent);
  boxNode->SetLocalRotation(15);
  auto* box = boxNode->AddComponent<BoxCollider2D>();
  box->SetSize({2, 0.5f});
  box->SetOffset({0.25f, 0});
  struct Case {
    Vec2 local;  // in the box node's space
    bool inside;
  };
  const Case cases[] = {
      {{0.25f, 0}, true},     {{1.2f, 0.2f}, true},   {{-0.7f, -0.2f}, true}, {{1.3f, 0}, false},
      {{0.25f, 0.3f}, false}, {{-0.8f, 0}, false},    {{0, -0.3f}, false},    {{1.15f, -0.22f}, true},
  };
  std::vector<Node*> probes;
  for (size_t i = 0; i < std::size(cases); ++i) {
    Vec2 w = boxNode->TransformPoint(cases[i].local);
    probes.push_back(MakeBall(("probe" + std::to_string(i)).c_str(), w, 0.005f));
  }
  Steps(2);
  for (size_t i = 0; i < std::size(cases); ++i) {
    std::vector<Report> got = Of(probes[i]->name());
    EXPECT_EQ(!got.empty(), cases[i].inside) << "case " << i;
    EXPECT_EQ(box->OverlapPoint(boxNode->TransformPoint(cases[i].local)), cases[i].inside) << "case " << i;
  }
}

TEST_F(PhysicsTest, PolygonsConcaveAndManySided) {
  Node* n = Node::Create("poly");
  auto* ell = n->AddComponent<PolygonCollider2D>();
  // An L: the notch at the top right is outside.
  ell->SetPoints({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}});
  Node* m = Node::Create("round");
  m->SetPosition({10, 0, 0});
  auto* round = m->AddComponent<PolygonCollider2D>();
  std::vector<Vec2> ring;
  for (int i = 0; i < 12; ++i) ring.push_back({std::cos(i * kPi / 6), std::sin(i * kPi / 6)});
  round->SetPoints(ring);
  Steps(1);
  EXPECT_GT(ell->fixtures().size(), 1u);
  for (auto [p, inside] : std::vector<std::pair<Vec2, bool>>{
           {{0.5f, 0.5f}, true}, {{1.5f, 0.5f}, true}, {{0.5f, 1.5f}, true}, {{1.5f, 1.5f}, false}, {{2.5f, 0.5f}, false}})
    EXPECT_EQ(ell->OverlapPoint(p), inside) << p.x << "," << p.y;
  EXPECT_GT(round->fixtures().size(), 1u);
  for (auto [p, inside] : std::vector<std::pair<Vec2, bool>>{
           {{10.9f, 0}, true}, {{10, 0.9f}, true}, {{9.4f, -0.7f}, true}, {{10.8f, 0.8f}, false}})
    EXPECT_EQ(round->OverlapPoint(p), inside) << p.x << "," << p.y;
}

TEST_F(PhysicsTest, PairsWithoutDynamicBodiesReport) {
  // Box2D makes no contacts unless one body is dynamic; the bridge covers the rest.
  enum Other { kStatic, kKinematic, kStaticFollowing };
  for (Other other : {kStatic, kKinematic, kStaticFollowing}) {
    SCOPED_TRACE(other);
    Take();
    Node* blade = MakeBall("blade", {-3, 0}, 0.25f, BodyType::Kinematic);
    Node* target;
    if (other == kKinematic) {
      target = MakeBall("target", {0, 0}, 0.5f, BodyType::Kinematic);
    } else {
      target = MakeBox("target", {0, 0}, {1, 1});
    }
    Node* mover = other == kStaticFollowing ? target : blade;
    if (other == kStaticFollowing) {
      target->SetPosition({-6, 0, 0});
      blade->SetPosition({-3, 0, 0});
    }
    Steps(2);
    EXPECT_TRUE(reports.empty());
    // Moved by code onto the other one, left there, then moved away.
    mover->SetPosition(other == kStaticFollowing ? Vec3{-3.2f, 0, 0} : Vec3{-0.2f, 0, 0});
    Steps(3);
    mover->SetPosition({20, 0, 0});
    Steps(2);
    EXPECT_EQ(Kinds(Of("blade")), "ESSX");
    EXPECT_EQ(Kinds(Of("target")), "ESSX");
    // Moving by velocity works too.
    if (other == kKinematic) {
      Take();
      blade->SetPosition({-2, 0, 0});
      Steps(1);
      blade->GetComponent<Rigidbody2D>()->SetVelocity({50, 0});
      Steps(8);
      std::string k = Kinds(Of("blade"));
      EXPECT_EQ(k.front(), 'E');
      EXPECT_EQ(k.back(), 'X');
      EXPECT_GT(blade->position().x, 2);
    }
    Node::Destroy(blade);
    Node::Destroy(target);
    engine.StepFrames(1);
  }
}

TEST_F(PhysicsTest, MovingStaticTriggerWakesSleepingBody) {
  Node* ball = MakeBall("ball", {0, 0}, 0.25f);
  Node* gate = MakeBox("gate", {5, 0}, {1, 1});
  Steps(60);
  ASSERT_TRUE(ball->GetComponent<Rigidbody2D>()->IsSleeping());
  gate->SetPosition({0.3f, 0, 0});
  Steps(2);
  EXPECT_EQ(Kinds(Of("ball")), "ES");
  EXPECT_EQ(Kinds(Of("gate")), "ES");
}

TEST_F(PhysicsTest, ReshapingKeepsThePairGoing) {
  Node* ball = MakeBall("ball", {0.8f, 0}, 0.1f);
  Node* zone = MakeNode("zone", {0, 0});
  auto* circle = zone->AddComponent<CircleCollider2D>();
  circle->SetRadius(0.5f);
  Steps(2);
  EXPECT_TRUE(reports.empty());
  zone->SetLocalScale({2, 2, 1});  // radius 1 now reaches the ball
  Steps(2);
  EXPECT_EQ(Kinds(Of("ball")), "ES");
  // Rebuilt while touching: a new radius, another scale, a body type change and an offset.
  Take();
  circle->SetRadius(0.6f);
  Steps(1);
  zone->SetLocalScale({1.5f, 1.5f, 1});
  Steps(1);
  ball->GetComponent<Rigidbody2D>()->SetBodyType(BodyType::Kinematic);
  Steps(1);
  ball->GetComponent<Rigidbody2D>()->SetBodyType(BodyType::Dynamic);
  Steps(1);
  circle->SetOffset({0.1f, 0});
  Steps(1);
  EXPECT_EQ(Kinds(Of("ball")), "SSSSS");
  EXPECT_EQ(Kinds(Of("zone")), "SSSSS");
  circle->SetRadius(0.3f);  // out of reach
  Steps(1);
  EXPECT_EQ(Kinds(Of("ball")), "SSSSSX");
}

// --- switching shapes off ----------------------------------------------------------------------

struct SwitchCase {
  const char* name;
  std::function<void(Node*)> off;
  std::function<void(Node*)> on;  // null when it cannot come back
};

const std::vector<SwitchCase>& SwitchCases() {
  static const std::vector<SwitchCase> cases = {
      {"collider disabled", [](Node* n) { n->GetComponent<Collider2D>()->SetEnabled(false); },
       [](Node* n) { n->GetComponent<Collider2D>()->SetEnabled(true); }},
      {"node deactivated", [](Node* n) { n->SetActive(false); }, [](Node* n) { n->SetActive(true); }},
      {"rigidbody disabled", [](Node* n) { n->GetComponent<Rigidbody2D>()->SetEnabled(false); },
       [](Node* n) { n->GetComponent<Rigidbody2D>()->SetEnabled(true); }},
      {"not simulated", [](Node* n) { n->GetComponent<Rigidbody2D>()->SetSimulated(false); },
       [](Node* n) { n->GetComponent<Rigidbody2D>()->SetSimulated(true); }},
      {"node destroyed", [](Node* n) { Node::Destroy(n); }, nullptr},
      {"collider destroyed", [](Node* n) { Component::Destroy(n->GetComponent<Collider2D>()); }, nullptr},
      {"rigidbody destroyed", [](Node* n) { Component::Destroy(n->GetComponent<Rigidbody2D>()); }, nullptr},
  };
  return cases;
}

TEST_F(PhysicsTest, SwitchedOffShapesStopReportingWithoutExit) {
  for (const SwitchCase& sc : SwitchCases()) {
    SCOPED_TRACE(sc.name);
    Take();
    Node* zone = MakeBox("zone", {0, 0}, {2, 2});
    Ref<Node> ball = MakeBall("ball", {0, 0}, 0.25f);
    Steps(3);
    ASSERT_EQ(Kinds(Of("ball")), "ESS");
    Take();
    sc.off(ball.Get());
    Steps(4);
    EXPECT_TRUE(reports.empty()) << Kinds(reports);
    if (sc.on) {
      sc.on(ball.Get());
      Steps(2);
      EXPECT_EQ(Kinds(Of("ball")), "ES");
      EXPECT_EQ(Kinds(Of("zone")), "ES");
    }
    if (std::string(sc.name) == "rigidbody destroyed") {
      // The collider stays and carries on with a static body of its own: a fresh pair, but a
      // static collider does not meet a static box.
      EXPECT_EQ(ball->GetComponent<Collider2D>()->attachedRigidbody(), nullptr);
      EXPECT_EQ(ball->GetComponent<Collider2D>()->fixtures().size(), 1u);
    }
    Node::Destroy(zone);
    Node::Destroy(ball.Get());
    engine.StepFrames(1);
  }
}

TEST_F(PhysicsTest, SwitchingOffInsideAHandlerDropsTheRestOfTheStep) {
  for (const SwitchCase& sc : SwitchCases()) {
    SCOPED_TRACE(sc.name);
    Take();
    // The ball sits in two zones; the first zone switches the ball off on its first stay.
    Node* first = MakeBox("first", {0, 0}, {2, 2});
    Node* second = MakeBox("second", {0.1f, 0}, {2, 2});
    Ref<Node> ball = MakeBall("ball", {0, 0}, 0.25f);
    bool fired = false;
    first->GetComponent<Recorder>()->hook = [&](char kind, Collider2D& other) {
      if (kind == 'S' && !fired) {
        fired = true;
        sc.off(other.node());
      }
    };
    Steps(4);
    ASSERT_TRUE(fired);
    // Nothing about the ball after the switch, in that step or later, on either side.
    size_t at = 0;
    while (at < reports.size() && !(reports[at].who == "first" && reports[at].kind == 'S')) ++at;
    for (size_t i = at + 1; i < reports.size(); ++i)
      EXPECT_TRUE(reports[i].who != "ball" && reports[i].other != "ball")
          << reports[i].who << " " << reports[i].kind << " " << reports[i].other;
    if (sc.on) {
      Take();
      sc.on(ball.Get());
      Steps(2);
      EXPECT_EQ(Kinds(Of("second")), "ES");
    }
    first->GetComponent<Recorder>()->hook = nullptr;
    for (Node* n : {first, second, ball.Get()}) Node::Destroy(n);
    engine.StepFrames(1);
  }
}

TEST_F(PhysicsTest, HandlersMayRebuildTheWorldWhileReports) {
  // Each handler action runs on the first enter, between a ball and two overlapping zones.
  struct Case {
    const char* name;
    std::function<void(Node* self, Collider2D& other)> act;
  };
  const Case cases[] = {
      {"destroy other node", [](Node*, Collider2D& o) { Node::Destroy(o.node()); }},
      {"destroy own node", [](Node* self, Collider2D&) { Node::Destroy(self); }},
      {"destroy both", [](Node* self, Collider2D& o) {
         Node::Destroy(o.node());
         Node::Destroy(self);
       }},
      {"disable other collider", [](Node*, Collider2D& o) { o.SetEnabled(false); }},
      {"re-parent other", [](Node* self, Collider2D& o) { o.node()->SetParent(self, false); }},
      {"add a body", [](Node* self, Collider2D&) {
         Node* n = Node::Create("spawned");
         n->SetPosition(self->position());
         n->AddComponent<Recorder>();
         n->AddComponent<Rigidbody2D>()->SetGravityScale(0);
         n->AddComponent<CircleCollider2D>();
       }},
      {"change the other's body type",
       [](Node*, Collider2D& o) {
         if (auto* rb = o.attachedRigidbody()) rb->SetBodyType(BodyType::Kinematic);
       }},
      {"step from a handler", [](Node*, Collider2D&) { Engine::Current().physics().Step(0.02f); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Take();
    Ref<Node> a = MakeBox("zoneA", {0, 0}, {2, 2});
    Ref<Node> b = MakeBox("zoneB", {0.2f, 0}, {2, 2});
    Ref<Node> ball = MakeBall("ball", {0, 0}, 0.25f);
    bool fired = false;
    for (Node* n : {a.Get(), b.Get(), ball.Get()}) {
      Node* self = n;
      n->GetComponent<Recorder>()->hook = [&fired, &c, self](char kind, Collider2D& other) {
        if (kind == 'E' && !fired) {
          fired = true;
          c.act(self, other);
        }
      };
    }
    Steps(4);
    EXPECT_TRUE(fired);
    for (Node* n : {a.Get(), b.Get(), ball.Get()}) Node::Destroy(n);
    if (Node* s = engine.scene().Find("spawned")) {
      EXPECT_FALSE(Of("spawned").empty());
      Node::Destroy(s);
    }
    engine.StepFrames(1);
  }
  EXPECT_EQ(engine.physics().TouchingPairCount(), 0u);
}

// --- transform sync ----------------------------------------------------------------------------

TEST_F(PhysicsTest, NodeMovedByCodeTeleportsItsBodyKeepingVelocity) {
  Node* ball = MakeBall("ball", {0, 0}, 0.25f);
  auto* rb = ball->GetComponent<Rigidbody2D>();
  rb->SetVelocity({2, 0});
  Steps(10);
  EXPECT_NEAR(ball->position().x, 0.4f, 1e-4f);
  ball->SetPosition({-5, 3, 7});
  ball->SetLocalRotation(40);
  Steps(1);
  EXPECT_NEAR(rb->body()->GetPosition().x, -5 + 0.04f, 1e-4f);
  EXPECT_NEAR(rb->body()->GetPosition().y, 3, 1e-4f);
  EXPECT_NEAR(rb->body()->GetAngle(), 40 * kDeg2Rad, 1e-4f);
  EXPECT_NEAR(rb->velocity().x, 2, 1e-5f);
  EXPECT_NEAR(ball->position().x, -4.96f, 1e-4f);
  EXPECT_FLOAT_EQ(ball->position().z, 7);  // depth is the node's own
  // The teleport is not undone by the write-back.
  Steps(1);
  EXPECT_NEAR(ball->position().x, -4.92f, 1e-4f);
}

TEST_F(PhysicsTest, ReparentedBodiesFollowTheirNode) {
  for (bool withRigidbody : {true, false})
    for (bool stays : {true, false}) {
      SCOPED_TRACE(std::string(withRigidbody ? "rigidbody" : "static follower") + (stays ? " stays" : " moves"));
      Node* parent = Node::Create("parent");
      parent->SetPosition({10, 5, 0});
      parent->SetLocalRotation(90);
      Node* n = withRigidbody ? MakeBall("thing", {1, 2}, 0.25f) : MakeBox("thing", {1, 2}, {1, 1});
      Steps(2);
      n->SetParent(parent, stays);
      Vec2 expect = stays ? Vec2{1, 2} : Vec2{10 - 2, 5 + 1};
      EXPECT_NEAR(n->position().x, expect.x, 1e-4f);
      EXPECT_NEAR(n->position().y, expect.y, 1e-4f);
      Steps(1);
      b2Body* body = n->GetComponent<Collider2D>()->fixtures().at(0)->GetBody();
      EXPECT_NEAR(body->GetPosition().x, expect.x, 1e-4f);
      EXPECT_NEAR(body->GetPosition().y, expect.y, 1e-4f);
      EXPECT_NEAR(body->GetAngle(), stays ? 0 : 90 * kDeg2Rad, 1e-4f);
      EXPECT_NEAR(n->position().x, expect.x, 1e-4f);  // the write-back keeps it there
      // Moving the parent later carries the body along.
      parent->SetPosition({0, 0, 0});
      Steps(1);
      EXPECT_NEAR(body->GetPosition().x, n->position().x, 1e-4f);
      EXPECT_NEAR(body->GetPosition().y, n->position().y, 1e-4f);
      Node::Destroy(parent);
      engine.StepFrames(1);
    }
}

TEST_F(PhysicsTest, WriteBackGoesThroughTransformedParents) {
  Node* parent = Node::Create("parent");
  parent->SetPosition({2, 1, 0});
  parent->SetLocalRotation(30);
  parent->SetLocalScale({2, 0.5f, 1});
  Node* ball = MakeBall("ball", {0, 0}, 0.25f, BodyType::Dynamic, 1);
  ball->SetParent(parent, true);
  auto* rb = ball->GetComponent<Rigidbody2D>();
  rb->SetAngularVelocity(90);
  Steps(25);
  Vec2 body = rb->position();
  EXPECT_NEAR(ball->position().x, body.x, 1e-4f);
  EXPECT_NEAR(ball->position().y, body.y, 1e-4f);
  EXPECT_NEAR(body.x, 0, 1e-4f);
  EXPECT_LT(body.y, -1);
  EXPECT_NEAR(ball->rotation(), 45, 1e-2f);
  EXPECT_NEAR(rb->rotation(), 45, 1e-2f);
}

// --- time -------------------------------------------------------------------------------------

struct TimeCase {
  float timeScale;
  bool scaleFixedStep;  // what the game does: fixedDeltaTime = timeScale * 0.02
  int frames;
};

class PhysicsTimeScaleTest : public ::hayride::testing_support::ProcessStateTestWithParam<TimeCase> {
 protected:
  Engine engine;
};

TEST_P(PhysicsTimeScaleTest, FixedStepsFollowScaledTime) {
  const TimeCase c = GetParam();
  Time::SetTimeScale(c.timeScale);
  float step = c.scaleFixedStep ? c.timeScale * 0.02f : 0.02f;
  Time::SetFixedDeltaTime(step);
  Node* ball = Node::Create("ball");
  ball->AddComponent<Rigidbody2D>();
  ball->AddComponent<CircleCollider2D>();
  engine.StepFrames(c.frames);

  double gameTime = c.frames * static_cast<double>(1.0f / 60.0f) * c.timeScale;
  uint64_t steps = engine.physics().StepCount();
  EXPECT_NEAR(static_cast<double>(steps), std::floor(gameTime / step + 1e-6), 1.0);
  EXPECT_NEAR(engine.physics().SimulatedTime(), static_cast<double>(steps) * step, 1e-9);
  // Box2D integrates v += g·dt, then y += v·dt.
  double n = static_cast<double>(steps);
  double fallen = -ball->position().y;
  EXPECT_NEAR(fallen, 9.81 * step * step * n * (n + 1) / 2, 1e-4 * fallen + 1e-12);
  // Against time scale 1 over the same game time: the same steps when the step is not scaled
  // (give or take the last one), nearly the same fall in finer steps when it is.
  double n1 = std::floor(gameTime / 0.02 + 1e-6);
  double atScale1 = 9.81 * 0.02 * 0.02 * n1 * (n1 + 1) / 2;
  if (!c.scaleFixedStep) {
    EXPECT_NEAR(fallen, atScale1, 9.81 * 0.02 * 0.02 * (n1 + 1) + 1e-12);
  } else if (n1 > 0) {
    EXPECT_NEAR(fallen, atScale1, 0.05 * atScale1);
  } else {  // too short for one step at scale 1: against the exact fall
    EXPECT_NEAR(fallen, 0.5 * 9.81 * gameTime * gameTime, 0.05 * fallen);
  }
}

INSTANTIATE_TEST_SUITE_P(Physics, PhysicsTimeScaleTest,
                         ::testing::Values(TimeCase{1, false, 60}, TimeCase{0.5f, false, 60},
                                           TimeCase{0.5f, true, 60}, TimeCase{0.001f, false, 60},
                                           TimeCase{0.001f, false, 1260}, TimeCase{0.001f, true, 60}));

// --- body API -----------------------------------------------------------------------------------

TEST_F(PhysicsTest, VelocityImpulseAndForceRoundTrips) {
  Node* n = Node::Create("crate");
  auto* rb = n->AddComponent<Rigidbody2D>();
  rb->SetGravityScale(0);
  auto* box = n->AddComponent<BoxCollider2D>();
  box->SetSize({2, 1});
  rb->SetMass(4);
  Steps(1);
  EXPECT_FLOAT_EQ(rb->body()->GetMass(), 4);
  // Inertia scaled with the mass: a 2×1 box of 4 kg has I = m(w²+h²)/12.
  EXPECT_NEAR(rb->body()->GetInertia(), 4 * (4 + 1) / 12.0f, 1e-3f);

  rb->SetVelocity({1, -2});
  EXPECT_EQ(rb->velocity(), (Vec2{1, -2}));
  rb->AddImpulse({8, 0});
  EXPECT_NEAR(rb->velocity().x, 3, 1e-5f);
  rb->AddForce({40, 0});  // over one step of 0.02 s: +0.2 m/s
  Steps(1);
  EXPECT_NEAR(rb->velocity().x, 3.2f, 1e-4f);
  EXPECT_NEAR(rb->velocity().y, -2, 1e-5f);
  rb->AddForce({0, 8}, ForceMode::Impulse);
  EXPECT_NEAR(rb->velocity().y, 0, 1e-5f);

  rb->SetAngularVelocity(90);
  EXPECT_NEAR(rb->angularVelocity(), 90, 1e-3f);
  float before = n->rotation();
  Steps(1);
  EXPECT_NEAR(n->rotation() - before, 1.8f, 1e-3f);
  rb->AddAngularImpulse(rb->body()->GetInertia() * kPi);  // +180°/s
  EXPECT_NEAR(rb->angularVelocity(), 270, 1e-2f);

  Vec2 com = rb->centerOfMass();
  EXPECT_NEAR(com.x, rb->position().x, 1e-4f);
  rb->Stop();
  EXPECT_EQ(rb->velocity(), (Vec2{}));
  EXPECT_EQ(rb->angularVelocity(), 0);

  rb->SetPosition({7, 8});
  EXPECT_EQ(rb->position(), (Vec2{7, 8}));
  EXPECT_EQ(n->position().xy(), (Vec2{7, 8}));
  Steps(1);
  EXPECT_NEAR(rb->position().x, 7, 1e-5f);

  // A body kicked as soon as it is made, before its shapes are built by the first step.
  Node* kicked = Node::Create("kicked");
  auto* rb3 = kicked->AddComponent<Rigidbody2D>();
  kicked->AddComponent<CircleCollider2D>();
  rb3->SetMass(2);
  rb3->SetGravityScale(0);
  rb3->AddImpulse({3, 1});
  EXPECT_NEAR(rb3->velocity().x, 1.5f, 1e-5f);
  Steps(1);
  EXPECT_NEAR(rb3->velocity().x, 1.5f, 1e-5f);
  EXPECT_NEAR(rb3->velocity().y, 0.5f, 1e-5f);
  EXPECT_FLOAT_EQ(rb3->body()->GetMass(), 2);

  // Settings made before Awake (on an inactive node) apply when the body is made.
  Node* later = Node::Create("later");
  later->SetActive(false);
  auto* rb2 = later->AddComponent<Rigidbody2D>();
  rb2->SetVelocity({0, 5});
  rb2->SetBodyType(BodyType::Kinematic);
  EXPECT_EQ(rb2->body(), nullptr);
  later->SetActive(true);
  ASSERT_NE(rb2->body(), nullptr);
  EXPECT_EQ(rb2->body()->GetType(), b2_kinematicBody);
  Steps(1);
  EXPECT_NEAR(later->position().y, 0.1f, 1e-5f);
}

}  // namespace
}  // namespace hr
