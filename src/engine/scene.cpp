/*
 * Owns the root nodes and delivers the callbacks of their components, from Awake and OnEnable
 * through Start and the updates to OnDisable and OnDestroy. Flags on each component record what it
 * has received, so OnDisable goes only to one that got OnEnable, and OnDestroy only to one that
 * got Awake. Destruction has two steps: QueueDestroy marks objects at once, and FlushDestroyed
 * later calls the handlers and frees them. The walks copy pointers into a list first, because
 * callbacks may change the tree.
 */
#include "engine/scene.h"

#include <algorithm>

#include "engine/log.h"

namespace hr {

namespace {
Scene* g_current = nullptr;
}

// Scenes stack: the new one becomes current and its destructor restores the one before, so they
// must be destroyed in reverse order of creation.
Scene::Scene() : previous_(g_current) { g_current = this; }

Scene::~Scene() {
  // Clearing comes first so that handlers calling Current() still reach this scene.
  Clear();
  g_current = previous_;
}

Scene& Scene::Current() {
  if (!g_current) {
    // Code that runs without an engine (a tool, a plain unit test) still gets a scene.
    static Scene fallback;
    return fallback;
  }
  return *g_current;
}

bool Scene::HasCurrent() { return g_current != nullptr; }

Node* Scene::Find(std::string_view path) const {
  size_t slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (auto& r : roots_) {
    if (r->name() != first) continue;
    if (slash == std::string_view::npos) return r.get();
    // Roots may share a name, so a path not found under one root is tried under the next.
    if (Node* n = r->Find(path.substr(slash + 1))) return n;
  }
  return nullptr;
}

// --- roots ---------------------------------------------------------------------------------

void Scene::AddRoot(std::unique_ptr<Node> node, size_t index) {
  // The default index, SIZE_MAX, is cut down to the size and so appends.
  index = std::min(index, roots_.size());
  roots_.insert(roots_.begin() + static_cast<std::ptrdiff_t>(index), std::move(node));
}

std::unique_ptr<Node> Scene::TakeRoot(Node* node) {
  auto it = std::find_if(roots_.begin(), roots_.end(), [node](auto& p) { return p.get() == node; });
  if (it == roots_.end()) return nullptr;
  auto out = std::move(*it);
  roots_.erase(it);
  return out;
}

size_t Scene::RootIndex(const Node* node) const {
  for (size_t i = 0; i < roots_.size(); ++i)
    if (roots_[i].get() == node) return i;
  return 0;
}

// The index counts positions after the removal: moving A to 1 in A, B, C gives B, A, C.
void Scene::MoveRoot(const Node* node, size_t index) {
  auto self = TakeRoot(const_cast<Node*>(node));
  if (self) AddRoot(std::move(self), index);
}

// --- lifecycle -----------------------------------------------------------------------------

void Scene::Deliver(Component* c) {
  // A component on an inactive node gets nothing yet; OnActivationChanged delivers its Awake
  // later.
  if (!c->node_ || !c->node_->IsActiveInHierarchy() || c->IsMarkedForDestroy()) return;
  if (!c->awoken_) {
    // Set before the call, so that a nested Deliver from inside Awake cannot wake it twice.
    c->awoken_ = true;
    c->Awake();
  }
  // Awake may have disabled or destroyed the component or deactivated its node, so everything is
  // tested again.
  if (c->enabled_ && !c->enabledCalled_ && c->node_->IsActiveInHierarchy() && !c->IsMarkedForDestroy()) {
    c->enabledCalled_ = true;
    c->OnEnable();
  }
}

void Scene::OnComponentAdded(Component* c) {
  if (suspend_ == 0) Deliver(c);
}

void Scene::ResumeLifecycle(Node* createdRoot) {
  if (suspend_ > 0) --suspend_;
  // With nested suspensions only the last resume delivers, for the tree it is given.
  if (suspend_ > 0 || !createdRoot) return;
  std::vector<Component*> list;
  std::vector<Node*> stack{createdRoot};
  // Pre-order walk so parents wake before their children.
  std::vector<Node*> order;
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    order.push_back(n);
    // Pushed in reverse, so the first child is popped first.
    for (auto it = n->children_.rbegin(); it != n->children_.rend(); ++it) stack.push_back(it->get());
  }
  for (Node* n : order)
    for (auto& c : n->components_) list.push_back(c.get());
  for (Component* c : list) Deliver(c);
}

// Covers this node's own components only; children need their own call.
void Scene::OnActivationChanged(Node* node, bool nowActive) {
  if (suspend_ > 0) return;
  std::vector<Component*> list;
  for (auto& c : node->components_) list.push_back(c.get());
  for (Component* c : list) {
    if (nowActive) {
      Deliver(c);
    } else if (c->enabledCalled_) {
      c->enabledCalled_ = false;
      c->OnDisable();
    }
  }
}

void Scene::OnEnabledChanged(Component* c) {
  if (suspend_ > 0) return;
  if (c->enabled_) {
    Deliver(c);
  } else if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    c->OnDisable();
  }
}

// Start waits for the first fixed or normal update that reaches the component. RunLateUpdate does
// not call this, so a component first seen there gets no LateUpdate yet.
void Scene::EnsureStarted(Component* c) {
  if (c->started_ || !c->awoken_ || !c->IsActiveAndEnabled() || c->IsMarkedForDestroy()) return;
  c->started_ = true;
  c->Start();
}

void Scene::CollectComponents(std::vector<Component*>& out, bool activeOnly) const {
  out.clear();
  std::vector<Node*> stack;
  for (auto it = roots_.rbegin(); it != roots_.rend(); ++it) stack.push_back(it->get());
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    // Skipping here also drops the whole subtree, as its children are never pushed.
    if (activeOnly && !n->IsActiveInHierarchy()) continue;
    for (auto& c : n->components_) out.push_back(c.get());
    for (auto it = n->children_.rbegin(); it != n->children_.rend(); ++it) stack.push_back(it->get());
  }
}

namespace {
bool Runnable(Component* c) { return !c->IsMarkedForDestroy() && c->IsActiveAndEnabled(); }
}  // namespace

void Scene::RunFixedUpdate() {
  std::vector<Component*> list;
  CollectComponents(list);
  for (Component* c : list) {
    if (!Runnable(c)) continue;
    EnsureStarted(c);
    // Start may have disabled or destroyed the component.
    if (Runnable(c)) c->FixedUpdate();
  }
}

void Scene::RunUpdate() {
  std::vector<Component*> list;
  CollectComponents(list);
  for (Component* c : list) {
    if (!Runnable(c)) continue;
    EnsureStarted(c);
    if (Runnable(c)) c->Update();
  }
}

void Scene::RunLateUpdate() {
  std::vector<Component*> list;
  CollectComponents(list);
  for (Component* c : list)
    if (Runnable(c) && c->started_) c->LateUpdate();
}

void Scene::SendApplicationFocus(bool hasFocus) {
  std::vector<Component*> list;
  CollectComponents(list);
  for (Component* c : list)
    if (Runnable(c)) c->OnApplicationFocus(hasFocus);
}

void Scene::SendApplicationQuit() {
  std::vector<Component*> list;
  CollectComponents(list, /*activeOnly=*/false);
  for (Component* c : list)
    if (!c->IsMarkedForDestroy()) c->OnApplicationQuit();
}

// --- destruction ---------------------------------------------------------------------------

void Scene::QueueDestroy(Node* node) {
  if (!node || node->IsMarkedForDestroy()) return;
  std::vector<Node*> stack{node};
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    // The whole subtree is marked now, but only its top is queued, since freeing that node frees
    // its children too.
    n->MarkForDestroy();
    for (auto& c : n->components_) c->MarkForDestroy();
    for (auto& ch : n->children_) stack.push_back(ch.get());
  }
  destroyNodes_.emplace_back(node);
}

void Scene::QueueDestroy(Component* component) {
  if (!component || component->IsMarkedForDestroy()) return;
  component->MarkForDestroy();
  destroyComponents_.emplace_back(component);
}

void Scene::DisableAndDestroyTree(Node* node) {
  std::vector<Component*> list;
  std::vector<Node*> stack{node};
  while (!stack.empty()) {
    Node* n = stack.back();
    stack.pop_back();
    for (auto& c : n->components_) list.push_back(c.get());
    for (auto it = n->children_.rbegin(); it != n->children_.rend(); ++it) stack.push_back(it->get());
  }
  std::vector<Ref<Component>> refs(list.begin(), list.end());
  // Every OnDisable in the tree comes before the first OnDestroy, so OnDestroy handlers find the
  // whole tree already disabled.
  for (auto& r : refs)
    if (Component* c = r.Get(); c && c->enabledCalled_) {
      c->enabledCalled_ = false;
      c->OnDisable();
    }
  for (auto& r : refs)
    if (Component* c = r.Get(); c && c->awoken_) c->OnDestroy();
  Ref<Node> keep(node);
  if (!keep) return;
  std::unique_ptr<Node> owned = node->DetachFromParent();
  owned.reset();
}

void Scene::FlushDestroyed() {
  // Handlers may destroy more objects; keep going until nothing is left.
  for (int round = 0; round < 64 && (!destroyComponents_.empty() || !destroyNodes_.empty()); ++round) {
    // Taking the queue out lets handlers add to the member list without disturbing this loop;
    // their requests run in the next round.
    auto comps = std::move(destroyComponents_);
    destroyComponents_.clear();
    for (auto& r : comps) {
      Component* c = r.Get();
      if (!c) continue;
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
      }
      if (c->awoken_) c->OnDestroy();
      // The handler may have freed the component already.
      if (!r) continue;
      Node* n = c->node_;
      auto& v = n->components_;
      auto it = std::find_if(v.begin(), v.end(), [c](auto& p) { return p.get() == c; });
      if (it != v.end()) v.erase(it);
    }
    auto nodes = std::move(destroyNodes_);
    destroyNodes_.clear();
    for (auto& r : nodes)
      if (Node* n = r.Get()) DisableAndDestroyTree(n);
  }
}

void Scene::ResetScene() {
  std::vector<Node*> doomed;
  for (auto& r : roots_)
    if (!r->IsPersistent()) doomed.push_back(r.get());
  for (Node* n : doomed) QueueDestroy(n);
}

void Scene::Clear() {
  std::vector<Node*> all;
  for (auto& r : roots_) all.push_back(r.get());
  for (Node* n : all) QueueDestroy(n);
  FlushDestroyed();
  // Roots that handlers added during the flush are freed here without passing through the queue.
  roots_.clear();
  destroyNodes_.clear();
  destroyComponents_.clear();
}

}  // namespace hr
