// Node: an element of the scene graph with a name, an active flag, a parent, ordered children,
// a 2D transform (position x/y/z, rotation about the screen axis, scale x/y/z), tags and
// components.
#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"

namespace hr {

class Scene;

class Node : public Object {
 public:
  // Creates a node under `parent`, or as a root of the current scene when parent is null.
  static Node* Create(std::string name = "Node", Node* parent = nullptr);
  // Destroys the node, its children and their components at the end of the frame.
  static void Destroy(Node* node);
  ~Node() override;

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }

  // --- tags -------------------------------------------------------------------------------
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag) { tag_ = std::move(tag); }
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }

  // --- activation -------------------------------------------------------------------------
  bool IsActiveSelf() const { return activeSelf_; }
  bool IsActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // Survives a scene reset (ResetScene keeps these roots).
  void MarkPersistent() { persistent_ = true; }
  bool IsPersistent() const { return persistent_; }

  // --- hierarchy --------------------------------------------------------------------------
  Node* parent() const { return parent_; }
  // Moves the node under `parent` (null: a scene root). With worldPositionStays the world
  // position, rotation and scale are kept; otherwise the local values are kept.
  void SetParent(Node* parent, bool worldPositionStays = true);
  size_t ChildCount() const { return children_.size(); }
  Node* GetChild(size_t index) const;
  const std::vector<std::unique_ptr<Node>>& Children() const { return children_; }
  size_t GetSiblingIndex() const;
  void SetSiblingIndex(size_t index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  bool IsChildOf(const Node* ancestor) const;  // true for itself too
  Node* Root();
  // Direct child by name (first match), or null.
  Node* FindChild(std::string_view name) const;
  // Descendant by slash path relative to this node, e.g. "Panel/Title"; inactive nodes included.
  Node* Find(std::string_view path) const;
  // Slash path from the scene root, for messages.
  std::string Path() const;

  // --- transform --------------------------------------------------------------------------
  Vec3 localPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) { localPosition_ = p; }
  float localRotation() const { return localRotation_; }  // degrees, counter-clockwise
  void SetLocalRotation(float degrees) { localRotation_ = degrees; }
  Vec3 localScale() const { return localScale_; }
  void SetLocalScale(Vec3 s) { localScale_ = s; }

  Vec3 position() const;
  void SetPosition(Vec3 worldPosition);
  float rotation() const;  // world rotation in degrees
  void SetRotation(float worldDegrees);
  Vec3 lossyScale() const;
  void SetWorldScale(Vec3 worldScale);

  // World directions of the local axes (unit vectors).
  Vec2 up() const;
  Vec2 right() const;
  Vec2 left() const { return -right(); }
  Vec2 down() const { return -up(); }

  void Translate(Vec3 delta, bool worldSpace = false);
  void Rotate(float degrees) { localRotation_ += degrees; }
  Affine2 LocalMatrix() const;
  Affine2 WorldMatrix() const;
  Vec2 TransformPoint(Vec2 local) const { return WorldMatrix().Apply(local); }
  Vec2 InverseTransformPoint(Vec2 world) const { return WorldMatrix().Inverse().Apply(world); }
  Vec2 TransformDirection(Vec2 local) const;  // rotation only
  Vec2 TransformVector(Vec2 local) const { return WorldMatrix().ApplyVector(local); }

  // --- components -------------------------------------------------------------------------
  template <class T, class... A>
  T* AddComponent(A&&... args) {
    static_assert(std::is_base_of_v<Component, T>);
    auto c = std::make_unique<T>(std::forward<A>(args)...);
    T* raw = c.get();
    AttachComponent(std::move(c));
    return raw;
  }
  // Adds an already built component (used by the template loader).
  Component* AttachComponent(std::unique_ptr<Component> component);

  template <class T> T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
  }
  template <class T> std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    return out;
  }
  // Depth first from this node; inactive nodes are skipped unless includeInactive.
  template <class T> T* GetComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (auto* t = GetComponent<T>()) return t;
    for (auto& ch : children_)
      if (auto* t = ch->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  template <class T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  // This node, then its ancestors.
  template <class T> T* GetComponentInParent() const {
    for (const Node* n = this; n; n = n->parent_)
      if (auto* t = n->GetComponent<T>()) return t;
    return nullptr;
  }
  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

 private:
  friend class Scene;
  friend class Component;
  Node(std::string name) : name_(std::move(name)) {}
  template <class T> void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
    for (auto& ch : children_) ch->CollectInChildren<T>(out, includeInactive);
  }
  void UpdateActiveInHierarchy(bool parentActive);
  std::unique_ptr<Node> DetachFromParent();
  void AttachTo(Node* parent, std::unique_ptr<Node> self);

  std::string name_;
  std::string tag_ = "Untagged";
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool persistent_ = false;
  Node* parent_ = nullptr;
  std::vector<std::unique_ptr<Node>> children_;
  std::vector<std::unique_ptr<Component>> components_;
  Vec3 localPosition_{};
  float localRotation_ = 0;
  Vec3 localScale_{1, 1, 1};
};

template <class T> T* Component::GetComponent() const { return node_ ? node_->GetComponent<T>() : nullptr; }

}  // namespace hr
