// Scene graph: hierarchy, transforms, lifecycle order, deferred destruction and Ref.
#include "support/process_state.h"
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/time.h"

namespace hr {
namespace {

// Drives a small scene graph through an Engine and checks node lookup, transforms, callback order
// and the timing of destruction. Probe components append "tag:callback" strings to the vector that
// g_events points at, which the SceneTest fixture owns. A typical lifecycle test builds nodes,
// calls Take to drop the setup events, advances time with Step, then compares the next Take with
// an exact list. Those lists are strict, so an extra, missing or reordered callback fails the
// test.
std::vector<std::string>* g_events = nullptr;

struct Probe : Component {
  explicit Probe(std::string t = "p") : tag(std::move(t)) {}
  std::string tag;
  void Say(const char* what) {
    // With g_events null the callback is dropped, so a Probe may outlive the log.
    if (g_events) g_events->push_back(tag + ":" + what);
  }
  void Awake() override { Say("Awake"); }
  void OnEnable() override { Say("OnEnable"); }
  void Start() override { Say("Start"); }
  void FixedUpdate() override { Say("FixedUpdate"); }
  void Update() override { Say("Update"); }
  void LateUpdate() override { Say("LateUpdate"); }
  void OnDisable() override { Say("OnDisable"); }
  void OnDestroy() override { Say("OnDestroy"); }
  void OnApplicationFocus(bool f) override { Say(f ? "Focus" : "Blur"); }
};

// An empty pair that lets the lookup tests ask for a base type and get the derived component.
struct Base : Component {};
struct Derived : Base {};

class SceneTest : public ::hayride::testing_support::ProcessStateTest {
 protected:
  // Members are destroyed in reverse order, so events goes before engine. Clearing the pointer
  // here keeps any callback made during engine teardown from writing to a dead vector.
  void TearDown() override { g_events = nullptr; }
  void SetUp() override {
    g_events = &events;
    Time::SetFixedDeltaTime(1000);  // no fixed steps unless a test asks for them
  }
  Probe* AddProbe(Node* n, std::string tag) { return n->AddComponent<Probe>(std::move(tag)); }
  // Returns the log and leaves it empty, so each expectation covers only what happened since the
  // previous call.
  std::vector<std::string> Take() { return std::exchange(events, {}); }
  Engine engine;
  std::vector<std::string> events;
};

using Events = std::vector<std::string>;

TEST_F(SceneTest, FindByNameAndSlashPath) {
  Node* root = Node::Create("Canvas");
  Node* panel = Node::Create("Panel", root);
  Node* title = Node::Create("Title", panel);
  Node::Create("Title", root);  // same name elsewhere does not confuse the path
  EXPECT_EQ(root->Find("Panel/Title"), title);
  EXPECT_EQ(root->Find("Panel"), panel);
  EXPECT_EQ(root->FindChild("Panel"), panel);
  EXPECT_EQ(root->Find("Panel/Missing"), nullptr);
  EXPECT_EQ(root->Find(""), nullptr);
  // A scene path starts with the root's own name, while Node::Find takes a path relative to the
  // node it is called on.
  EXPECT_EQ(Scene::Current().Find("Canvas/Panel/Title"), title);
  EXPECT_EQ(title->Path(), "Canvas/Panel/Title");
  title->SetActive(false);
  EXPECT_EQ(root->Find("Panel/Title"), title) << "paths find inactive nodes too";
}

TEST_F(SceneTest, SiblingOrder) {
  Node* root = Node::Create("root");
  Node* a = Node::Create("a", root);
  Node* b = Node::Create("b", root);
  Node* c = Node::Create("c", root);
  auto names = [&] {
    std::string s;
    for (auto& ch : root->Children()) s += ch->name();
    return s;
  };
  EXPECT_EQ(names(), "abc");
  c->SetAsFirstSibling();
  EXPECT_EQ(names(), "cab");
  c->SetAsLastSibling();
  EXPECT_EQ(names(), "abc");
  // The index counts positions after the node is taken out: "abc" without a is "bc", and inserting
  // at 1 gives "bac".
  a->SetSiblingIndex(1);
  EXPECT_EQ(names(), "bac");
  EXPECT_EQ(b->GetSiblingIndex(), 0u);
  EXPECT_EQ(a->GetSiblingIndex(), 1u);
}

TEST_F(SceneTest, WorldTransformThroughRotatedScaledParent) {
  Node* parent = Node::Create("parent");
  parent->SetLocalPosition({10, 5, 1});
  parent->SetLocalRotation(90);
  parent->SetLocalScale({2, 2, 1});
  Node* child = Node::Create("child", parent);
  child->SetLocalPosition({1, 0, 2});
  // Scale applies first, then rotation, then translation: (1, 0) doubles to (2, 0), turns 90
  // degrees to (0, 2), and adding (10, 5) gives (10, 7). Depth is 2 * 1 + 1 = 3.
  Vec3 p = child->position();
  EXPECT_NEAR(p.x, 10, 1e-5);
  EXPECT_NEAR(p.y, 7, 1e-5);
  EXPECT_NEAR(p.z, 3, 1e-5);
  EXPECT_NEAR(child->rotation(), 90, 1e-5);
  EXPECT_NEAR(child->up().x, -1, 1e-5);
  EXPECT_NEAR(child->right().y, 1, 1e-5);
  EXPECT_NEAR(child->left().y, -1, 1e-5);
  EXPECT_EQ(child->lossyScale(), (Vec3{2, 2, 1}));

  // The inverse path: (12, 5) minus the parent's (10, 5) is (2, 0), turned back 90 degrees is (0,
  // -2), and divided by the scale of 2 is (0, -1).
  child->SetPosition({12, 5, 0});
  Vec3 lp = child->localPosition();
  EXPECT_NEAR(lp.x, 0, 1e-5);
  EXPECT_NEAR(lp.y, -1, 1e-5);
  EXPECT_NEAR(child->position().x, 12, 1e-5);
}

TEST_F(SceneTest, ReparentKeepsWorldPoseOrLocalValues) {
  Node* a = Node::Create("a");
  a->SetLocalPosition({5, 0, 0});
  Node* b = Node::Create("b");
  b->SetLocalPosition({-3, 2, 0});
  b->SetLocalRotation(30);
  b->SetLocalScale({2, 2, 1});
  Node* n = Node::Create("n", a);
  n->SetLocalPosition({1, 1, 0});

  // Under a the world position is (5 + 1, 1) = (6, 1). To hold that pose, the local values must
  // cancel b's 30 degree rotation and its scale of 2, so the local x scale becomes 0.5.
  n->SetParent(b, /*worldPositionStays=*/true);
  EXPECT_EQ(n->parent(), b);
  EXPECT_NEAR(n->position().x, 6, 1e-4);
  EXPECT_NEAR(n->position().y, 1, 1e-4);
  EXPECT_NEAR(n->rotation(), 0, 1e-4);
  EXPECT_NEAR(n->lossyScale().x, 1, 1e-4);

  // With false the local values carry over unchanged and the world pose shifts with the parent
  // instead. A null parent turns the node into a root.
  n->SetParent(a, /*worldPositionStays=*/false);
  Vec3 before = n->localPosition();
  n->SetParent(nullptr, false);
  EXPECT_EQ(n->localPosition(), before);
  EXPECT_EQ(n->parent(), nullptr);

  // A node cannot move under its own descendant.
  Node* kid = Node::Create("kid", a);
  // Accepting this would form a cycle between a and kid. The request is ignored and a stays a
  // root.
  a->SetParent(kid);
  EXPECT_EQ(a->parent(), nullptr);
}

TEST_F(SceneTest, GetComponentByBaseAndAcrossHierarchy) {
  Node* root = Node::Create("root");
  Node* mid = Node::Create("mid", root);
  Node* leaf = Node::Create("leaf", mid);
  auto* d = leaf->AddComponent<Derived>();
  EXPECT_EQ(leaf->GetComponent<Base>(), d);
  EXPECT_EQ(root->GetComponentInChildren<Base>(), d);
  EXPECT_EQ(leaf->GetComponentInParent<Derived>(), d);
  auto* top = root->AddComponent<Base>();
  // mid has no component of its own, so the search climbs to root. The search from leaf above
  // stopped at leaf itself.
  EXPECT_EQ(mid->GetComponentInParent<Base>(), top);
  EXPECT_EQ(root->GetComponentsInChildren<Base>().size(), 2u);
  // Turning off mid also hides leaf below it, so the default search drops from two results to one.
  // Passing true brings the hidden one back.
  mid->SetActive(false);
  EXPECT_EQ(root->GetComponentsInChildren<Base>().size(), 1u);
  EXPECT_EQ(root->GetComponentsInChildren<Base>(true).size(), 2u);
  EXPECT_EQ(Scene::Current().FindObjectOfType<Derived>(), nullptr) << "inactive is skipped";
  EXPECT_EQ(Scene::Current().FindObjectOfType<Derived>(true), d);
  EXPECT_EQ(d->TypeName(), "Derived");
}

TEST_F(SceneTest, LifecycleOrderOverFrames) {
  Node* n = Node::Create("n");
  Time::SetFixedDeltaTime(0.02f);
  AddProbe(n, "a");
  EXPECT_EQ(Take(), (Events{"a:Awake", "a:OnEnable"}));
  engine.Step(0.02f);  // exactly one fixed step at the default 0.02; the launch focus report last
  EXPECT_EQ(Take(), (Events{"a:Start", "a:FixedUpdate", "a:Update", "a:LateUpdate", "a:Focus"}));
  engine.Step(0.01f);  // no fixed step this frame
  EXPECT_EQ(Take(), (Events{"a:Update", "a:LateUpdate"}));
}

TEST_F(SceneTest, StartRunsOnceAndOnlyWhenEnabled) {
  Node* n = Node::Create("n");
  Probe* p = AddProbe(n, "a");
  // Disabled before its first frame, so Start stays pending until a frame runs with the component
  // enabled.
  p->SetEnabled(false);
  Take();
  engine.Step(0.01f);
  EXPECT_EQ(Take(), Events{});
  p->SetEnabled(true);
  EXPECT_EQ(Take(), (Events{"a:OnEnable"}));
  engine.Step(0.01f);
  EXPECT_EQ(Take(), (Events{"a:Start", "a:Update", "a:LateUpdate"}));
  // Toggling repeats OnDisable and OnEnable, but Start has already run and is not repeated.
  p->SetEnabled(false);
  p->SetEnabled(true);
  engine.Step(0.01f);
  EXPECT_EQ(Take(), (Events{"a:OnDisable", "a:OnEnable", "a:Update", "a:LateUpdate"}));
}

TEST_F(SceneTest, ActivationReachesTheSubtree) {
  Node* root = Node::Create("root");
  Node* child = Node::Create("child", root);
  // Deactivated before the probe is added, which holds back Awake until the node first becomes
  // active in the hierarchy.
  root->SetActive(false);
  AddProbe(child, "c");
  EXPECT_EQ(Take(), Events{}) << "no Awake on an inactive node";
  root->SetActive(true);
  EXPECT_EQ(Take(), (Events{"c:Awake", "c:OnEnable"}));
  // This gives the single OnDisable expected below. Toggling root afterwards changes nothing for
  // child, whose own flag is off.
  child->SetActive(false);
  root->SetActive(false);
  root->SetActive(true);
  EXPECT_EQ(Take(), (Events{"c:OnDisable"})) << "the child's own flag still holds it";
  EXPECT_FALSE(child->IsActiveInHierarchy());
  child->SetActive(true);
  root->SetActive(false);
  EXPECT_EQ(Take(), (Events{"c:OnEnable", "c:OnDisable"}));
}

TEST_F(SceneTest, DestroyTakesEffectAtEndOfFrame) {
  Node* n = Node::Create("n");
  Node* child = Node::Create("child", n);
  Probe* p = AddProbe(child, "c");
  Ref<Node> rn(n);
  Ref<Probe> rp(p);
  Take();
  // Runs Start and the launch focus report now, so that only teardown events can appear after the
  // Destroy.
  engine.Step(0.01f);
  Take();
  Node::Destroy(n);
  EXPECT_TRUE(rn) << "still answers until the end of the frame";
  EXPECT_TRUE(n->IsMarkedForDestroy());
  EXPECT_TRUE(p->IsMarkedForDestroy());
  EXPECT_EQ(n->FindChild("child"), child);
  // The two Ref queries differ here: IsAlive turns false as soon as the target is marked, while
  // the bool conversion holds until the object is really gone.
  EXPECT_FALSE(rp.IsAlive());
  engine.Step(0.01f);
  EXPECT_EQ(Take(), (Events{"c:OnDisable", "c:OnDestroy"})) << "no Update once marked";
  EXPECT_FALSE(rn);
  EXPECT_FALSE(rp);
  EXPECT_EQ(rp.Get(), nullptr);
  EXPECT_EQ(Scene::Current().Find("n"), nullptr);
}

TEST_F(SceneTest, DestroyFromUpdateAndDestroyComponentOnly) {
  struct Killer : Component {
    Node* victim = nullptr;
    void Update() override {
      Node::Destroy(victim);
      // The killer keeps updating in later frames, so a kept pointer would dangle. The second Step
      // below therefore passes null to Destroy.
      victim = nullptr;
    }
  };
  Node* victim = Node::Create("victim");
  AddProbe(victim, "v");
  Node* k = Node::Create("killer");
  k->AddComponent<Killer>()->victim = victim;
  Take();
  // The victim is marked during Update, so neither LateUpdate nor the launch Focus reaches it.
  engine.Step(0.01f);
  // The victim sits before the killer in tree order, so it updated this frame before dying.
  EXPECT_EQ(Take(), (Events{"v:Start", "v:Update", "v:OnDisable", "v:OnDestroy"}));

  Node* keep = Node::Create("keep");
  Probe* p = AddProbe(keep, "q");
  Take();
  // Removes just the component. It was never started, so it goes from OnDisable to OnDestroy
  // without a Start, and its node stays in the scene.
  Component::Destroy(p);
  engine.Step(0.01f);
  EXPECT_EQ(Take(), (Events{"q:OnDisable", "q:OnDestroy"}));
  EXPECT_EQ(keep->GetComponent<Probe>(), nullptr);
  EXPECT_NE(Scene::Current().Find("keep"), nullptr);
}

TEST_F(SceneTest, FocusAndQuitReachActiveComponents) {
  Node* n = Node::Create("n");
  AddProbe(n, "a");
  Node* off = Node::Create("off");
  AddProbe(off, "b");
  // An inactive node hears no focus changes, so "b" must not appear in the list.
  off->SetActive(false);
  Take();
  engine.SetFocus(false);
  engine.SetFocus(false);  // no repeat
  engine.SetFocus(true);
  EXPECT_EQ(Take(), (Events{"a:Blur", "a:Focus"}));
}

// A phone reports focus when an app opens; the game pays the time it was closed on that report.
TEST_F(SceneTest, ARunHearsOneFocusReportAtLaunch) {
  struct Case {
    const char* what;
    std::vector<bool> before;  // reports before the first frame
    Events first;              // what the first frame and those reports deliver
  };
  const Case cases[] = {
      {"nobody reports: the engine does, after the first frame", {}, {"a:Start", "a:Update", "a:LateUpdate", "a:Focus"}},
      {"a report that changes nothing is still the launch report", {true}, {"a:Focus", "a:Start", "a:Update", "a:LateUpdate"}},
      {"a window opened behind others", {false}, {"a:Blur", "a:Start", "a:Update", "a:LateUpdate"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The launch report is made once per run, so each case needs its own Engine.
    Engine run;
    AddProbe(Node::Create("n"), "a");
    Take();
    for (bool f : c.before) run.SetFocus(f);
    run.Step(0.005f);  // too short for a fixed step
    EXPECT_EQ(Take(), c.first);
    // Repeats the state already in force: true when nobody reported, otherwise the last report.
    // The empty check must come first, because back() on an empty vector is undefined.
    run.SetFocus(c.before.empty() || c.before.back());  // no change: not delivered again
    run.Step(0.005f);  // too short for a fixed step
    EXPECT_EQ(Take(), (Events{"a:Update", "a:LateUpdate"}));
  }
}

TEST_F(SceneTest, ResetSceneKeepsPersistentRoots) {
  Node* keep = Node::Create("keep");
  keep->MarkPersistent();
  Node::Create("gone");
  Scene::Current().ResetScene();
  // Roots are counted after a full frame, since destroyed nodes leave the scene at the end of one.
  engine.Step(0.01f);
  // ASSERT rather than EXPECT, so that an empty list stops the test before the [0] below.
  ASSERT_EQ(Scene::Current().Roots().size(), 1u);
  EXPECT_EQ(Scene::Current().Roots()[0].get(), keep);
}

TEST_F(SceneTest, ComponentsAddedDuringUpdateStartNextFrame) {
  struct Spawner : Component {
    bool done = false;
    void Update() override {
      if (done) return;
      done = true;
      // Awake and OnEnable run inside AddComponent, in the middle of the Update pass. The new
      // probe gets no Start, Update or LateUpdate this frame, yet it does hear the launch Focus,
      // so Focus can arrive before Start.
      Node::Create("spawned")->AddComponent<Probe>("s");
    }
  };
  Node::Create("spawner")->AddComponent<Spawner>();
  engine.Step(0.01f);
  EXPECT_EQ(Take(), (Events{"s:Awake", "s:OnEnable", "s:Focus"}));
  engine.Step(0.01f);
  EXPECT_EQ(Take(), (Events{"s:Start", "s:Update", "s:LateUpdate"}));
}

}  // namespace
}  // namespace hr
