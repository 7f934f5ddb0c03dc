// Scene: the roots of the scene graph, deferred destruction and the lifecycle walks of the
// frame loop.
#pragma once

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "engine/node.h"

namespace hr {

class Scene {
 public:
  Scene();
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  // The scene of the running engine (there is one at a time).
  static Scene& Current();
  static bool HasCurrent();

  const std::vector<std::unique_ptr<Node>>& Roots() const { return roots_; }
  // First root with that name, or a slash path starting at a root ("Canvas/Main/Title").
  Node* Find(std::string_view path) const;

  // First component of type T on an active node, depth first over the roots in order.
  template <class T> T* FindObjectOfType(bool includeInactive = false) const {
    for (auto& r : roots_)
      if (auto* t = r->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (auto& r : roots_) {
      auto part = r->GetComponentsInChildren<T>(includeInactive);
      out.insert(out.end(), part.begin(), part.end());
    }
    return out;
  }

  // --- destruction ------------------------------------------------------------------------
  void QueueDestroy(Node* node);
  void QueueDestroy(Component* component);
  // Frees everything queued so far (the frame loop calls this at the end of every frame).
  void FlushDestroyed();
  // Destroys every root not marked persistent, at once.
  void ResetScene();
  // Destroys everything at once (OnDisable/OnDestroy delivered).
  void Clear();

  // --- lifecycle --------------------------------------------------------------------------
  // While suspended (template instantiation), new components get no Awake/OnEnable; Resume
  // delivers them for the nodes created meanwhile, in tree order.
  void SuspendLifecycle() { ++suspend_; }
  void ResumeLifecycle(Node* createdRoot);
  bool IsLifecycleSuspended() const { return suspend_ > 0; }

  // Every component in tree order (roots in order, depth first), snapshot as raw pointers. The
  // pointers stay valid until the end of the frame because destruction is deferred.
  void CollectComponents(std::vector<Component*>& out, bool activeOnly = true) const;

  void RunFixedUpdate();
  void RunUpdate();
  void RunLateUpdate();
  void SendApplicationFocus(bool hasFocus);
  void SendApplicationQuit();

  // Used by Node and Component.
  void AddRoot(std::unique_ptr<Node> node, size_t index = SIZE_MAX);
  std::unique_ptr<Node> TakeRoot(Node* node);
  size_t RootIndex(const Node* node) const;
  void MoveRoot(const Node* node, size_t index);
  void OnComponentAdded(Component* c);
  void OnActivationChanged(Node* node, bool nowActive);
  void OnEnabledChanged(Component* c);
  static void EnsureStarted(Component* c);

 private:
  void Deliver(Component* c);  // Awake/OnEnable as due
  void DisableAndDestroyTree(Node* node);
  std::vector<std::unique_ptr<Node>> roots_;
  std::vector<Ref<Node>> destroyNodes_;
  std::vector<Ref<Component>> destroyComponents_;
  std::vector<Component*> scratch_;
  int suspend_ = 0;
  Scene* previous_ = nullptr;
};

}  // namespace hr
