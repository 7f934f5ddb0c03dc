// Callback lists: order, duplicates, removal of the last equal entry, changes while running.
#include <gtest/gtest.h>

#include <string>

#include "engine/callback.h"
#include "engine/engine.h"
#include "engine/node.h"

namespace hr {
namespace {

struct Listener : Component {
  std::string* log = nullptr;
  char mark = 'x';
  void OnEvent(int v) { *log += std::string(1, mark) + std::to_string(v); }
  void Other(int) { *log += "o"; }
};

std::string g_free;
void FreeA(int) { g_free += "A"; }
void FreeB(int) { g_free += "B"; }

TEST(CallbackTest, OrderDuplicatesAndRemovalOfLastEqualEntry) {
  Engine engine;
  std::string log;
  auto* a = Node::Create("a")->AddComponent<Listener>();
  auto* b = Node::Create("b")->AddComponent<Listener>();
  a->log = b->log = &log;
  a->mark = 'a';
  b->mark = 'b';
  CallbackList<int> list;
  list.Add({a, &Listener::OnEvent});
  list.Add({b, &Listener::OnEvent});
  list.Add({a, &Listener::OnEvent});
  list.Invoke(1);
  EXPECT_EQ(log, "a1b1a1");

  // Removal takes out the last equal entry: the order of the rest shows which one went.
  list.Add({b, &Listener::OnEvent});
  EXPECT_TRUE(list.Remove({a, &Listener::OnEvent}));
  log.clear();
  list.Invoke(2);
  EXPECT_EQ(log, "a2b2b2");
  EXPECT_FALSE(list.Remove({a, &Listener::Other})) << "same object, other method: not equal";
  EXPECT_TRUE(list.Remove({b, &Listener::OnEvent}));
  log.clear();
  list.Invoke(3);
  EXPECT_EQ(log, "a3b3");
}

TEST(CallbackTest, FunctionsAndLambdasHaveIdentity) {
  g_free.clear();
  CallbackList<int> list;
  list.Add(&FreeA);
  list.Add(&FreeB);
  list.Add(&FreeA);
  EXPECT_TRUE(list.Remove(&FreeA));
  list.Invoke(0);
  EXPECT_EQ(g_free, "AB");

  int hits = 0;
  Delegate<int> lambda = [&hits](int v) { hits += v; };
  Delegate<int> twin = [&hits](int v) { hits += v; };
  list.Add(lambda);
  EXPECT_FALSE(list.Remove(twin)) << "an equal-looking lambda is another handler";
  list.Invoke(5);
  EXPECT_EQ(hits, 5);
  EXPECT_TRUE(list.Remove(lambda)) << "a copy of the delegate removes it";
  list.Invoke(5);
  EXPECT_EQ(hits, 5);
}

TEST(CallbackTest, HandlersChangingTheListWhileItRuns) {
  CallbackList<> list;
  std::string log;
  Delegate<> second = [&] { log += "2"; };
  Delegate<> late = [&] { log += "L"; };
  Delegate<> first = [&] {
    log += "1";
    list.Remove(second);  // still runs this time: the call works on a snapshot
    list.Add(late);       // runs from the next call on
  };
  list.Add(first);
  list.Add(second);
  list.Invoke();
  EXPECT_EQ(log, "12");
  log.clear();
  list.Invoke();
  EXPECT_EQ(log, "1L");

  // A handler may clear the list, even destroy its owner.
  auto* owner = new CallbackList<>();
  int runs = 0;
  owner->Add([&] {
    ++runs;
    owner->Clear();
  });
  owner->Add([&] { ++runs; });
  owner->Invoke();
  EXPECT_EQ(runs, 2);
  delete owner;
}

TEST(CallbackTest, DelegateOfAFreedComponentIsSkipped) {
  Engine engine;
  std::string log;
  auto* l = Node::Create("l")->AddComponent<Listener>();
  l->log = &log;
  CallbackList<int> list;
  list.Add({l, &Listener::OnEvent});
  Node::Destroy(l->node());
  list.Invoke(1);
  EXPECT_EQ(log, "x1") << "marked objects still answer until the end of the frame";
  engine.Step(0.01f);
  list.Invoke(2);
  EXPECT_EQ(log, "x1");
}

}  // namespace
}  // namespace hr
