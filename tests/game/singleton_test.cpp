// Singleton bases: one lazily built plain instance; one component found or created.
#include <gtest/gtest.h>

#include "core/singleton.h"
#include "engine/engine.h"

namespace hayride {
namespace {

struct Counter : SingletonClass<Counter> {
  int value = 0;
};

// The two counters record how often each hook ran, so a test can tell one run from a repeated one.
struct Manager : MonoSingleton<Manager> {
  int inits = 0, finis = 0;
  void Init() override { ++inits; }
  void Fini() override { ++finis; }
};

TEST(SingletonTest, PlainInstanceIsCreatedOnceAndShared) {
  Counter::ResetInstance();
  Counter::instance().value = 5;
  EXPECT_EQ(Counter::instance().value, 5);
  EXPECT_EQ(&Counter::instance(), &Counter::instance());
}

TEST(SingletonTest, ComponentInstanceCreatesOneNamedNode) {
  hr::Engine engine;
  Manager* m = Manager::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->node()->name(), "single_Manager");
  EXPECT_EQ(Manager::Instance(), m);
  EXPECT_EQ(m->inits, 1);
  // The count is taken after the first call has made its node, so a node added by the next call
  // would show as a larger number.
  size_t roots = hr::Scene::Current().Roots().size();
  Manager::Instance();
  EXPECT_EQ(hr::Scene::Current().Roots().size(), roots);

  // A second component destroys its own node and leaves the first in place.
  hr::Node* extra = hr::Node::Create("extra");
  extra->AddComponent<Manager>();
  // No frame has run since the component was added, so the node is still there to be asked for its
  // mark.
  EXPECT_TRUE(extra->IsMarkedForDestroy());
  EXPECT_EQ(Manager::Instance(), m);

  engine.Quit();
  EXPECT_EQ(m->finis, 1);
  EXPECT_FALSE(Manager::HasInstance());
}

TEST(SingletonTest, ComponentInstanceFindsAnAuthoredOne) {
  hr::Engine engine;
  hr::Node* authored = hr::Node::Create("UIRoot");
  Manager* m = authored->AddComponent<Manager>();
  EXPECT_EQ(Manager::Instance(), m);
  // Finding no node of this name shows that the lookup adopted the authored component instead of
  // building a second one.
  EXPECT_EQ(hr::Scene::Current().Find("single_Manager"), nullptr);
}

}  // namespace
}  // namespace hayride
