// Component: behaviour attached to a Node, with the engine's lifecycle.
//
// Lifecycle: Awake once when the component first exists on an active node; OnEnable/OnDisable
// whenever it becomes active-and-enabled or stops being so; Start once, before its first
// FixedUpdate or Update; then FixedUpdate (every fixed step), Update and LateUpdate (every frame)
// while active and enabled; OnDestroy at the end of the frame in which it (or its node) was
// destroyed. OnApplicationFocus and OnApplicationQuit reach every active component.
#pragma once

#include <string>
#include <typeinfo>
#include <vector>

#include "engine/object.h"

namespace hr {

class Node;
class Collider2D;

class Component : public Object {
 public:
  ~Component() override = default;

  Node* node() const { return node_; }
  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, and its node is active in the hierarchy.
  bool IsActiveAndEnabled() const;
  bool HasStarted() const { return started_; }

  // Destroys this component at the end of the frame.
  static void Destroy(Component* component);

  // Class name without namespaces, e.g. "TimerObj"; used for logs and generated node names.
  std::string TypeName() const;

  // Convenience forwards to the node.
  template <class T> T* GetComponent() const;

  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void FixedUpdate() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnApplicationFocus(bool /*hasFocus*/) {}
  virtual void OnApplicationQuit() {}

  // Trigger contacts between shapes; `other` is the other node's shape.
  virtual void OnTriggerEnter2D(Collider2D& /*other*/) {}
  virtual void OnTriggerStay2D(Collider2D& /*other*/) {}
  virtual void OnTriggerExit2D(Collider2D& /*other*/) {}

 private:
  friend class Node;
  friend class Scene;
  Node* node_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable delivered and OnDisable not yet
};

// Pretty class name of a type, without namespaces or template noise.
std::string DemangledTypeName(const char* mangled);
template <class T>
std::string TypeNameOf() {
  return DemangledTypeName(typeid(T).name());
}

}  // namespace hr

// Component::GetComponent is defined with Node; every user of a component sees it.
#include "engine/node.h"  // IWYU pragma: export
