/*
 * Keeps a tree in which parents own their children, while nodes without a parent are handed to the
 * current Scene. World position, rotation and scale are worked out on each call by walking up the
 * parent links, and the world setters convert back into the parent's space. Reparenting detaches,
 * attaches and then refreshes the active state down the subtree, telling the Scene about each node
 * whose effective state changes.
 */
#include "engine/node.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/scene.h"

namespace hr {

Node* Node::Create(std::string name, Node* parent) {
  std::unique_ptr<Node> node(new Node(std::move(name)));
  Node* raw = node.get();
  // Called through raw because node gives up ownership here. The active flag is then copied
  // straight from the parent, without an OnActivationChanged call.
  raw->AttachTo(parent, std::move(node));
  raw->activeInHierarchy_ = parent ? parent->activeInHierarchy_ : true;
  return raw;
}

void Node::Destroy(Node* node) {
  if (node) Scene::Current().QueueDestroy(node);
}

Node::~Node() {
  // Components go first so that they can still see their node's children while freed.
  components_.clear();
  children_.clear();
}

void Node::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

void Node::UpdateActiveInHierarchy(bool parentActive) {
  bool now = parentActive && activeSelf_;
  // Descendants depend on this node's effective state, so when it stays the same the whole subtree
  // can be skipped.
  if (now == activeInHierarchy_) return;
  activeInHierarchy_ = now;
  Scene::Current().OnActivationChanged(this, now);
  // Iterates over a copy so that children added or moved during the recursion don't invalidate the
  // loop; the parent check skips those that have moved elsewhere.
  std::vector<Node*> kids;
  kids.reserve(children_.size());
  for (auto& c : children_) kids.push_back(c.get());
  for (Node* k : kids)
    if (k->parent_ == this) k->UpdateActiveInHierarchy(activeInHierarchy_);
}

// The returned pointer is the only owner afterwards, so dropping it destroys the node and its
// subtree.
std::unique_ptr<Node> Node::DetachFromParent() {
  if (!parent_) return Scene::Current().TakeRoot(this);
  auto& sib = parent_->children_;
  auto it = std::find_if(sib.begin(), sib.end(), [this](auto& p) { return p.get() == this; });
  std::unique_ptr<Node> self = std::move(*it);
  sib.erase(it);
  parent_ = nullptr;
  return self;
}

void Node::AttachTo(Node* parent, std::unique_ptr<Node> self) {
  parent_ = parent;
  if (parent)
    parent->children_.push_back(std::move(self));
  else
    Scene::Current().AddRoot(std::move(self));
}

void Node::SetParent(Node* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  // IsChildOf counts the node itself, so this also refuses to make a node its own parent.
  if (parent && parent->IsChildOf(this)) {
    Log::Error("SetParent: '" + name_ + "' cannot become a child of its own descendant '" +
               parent->name_ + "'");
    return;
  }
  // World values depend on the parent chain, so they must be read before detaching.
  Vec3 wp = position();
  float wr = rotation();
  Vec3 ws = lossyScale();
  auto self = DetachFromParent();
  AttachTo(parent, std::move(self));
  if (worldPositionStays) {
    SetPosition(wp);
    SetRotation(wr);
    SetWorldScale(ws);
  }
  UpdateActiveInHierarchy(parent_ ? parent_->activeInHierarchy_ : true);
}

Node* Node::GetChild(size_t index) const {
  return index < children_.size() ? children_[index].get() : nullptr;
}

size_t Node::GetSiblingIndex() const {
  if (!parent_) return Scene::Current().RootIndex(this);
  auto& sib = parent_->children_;
  for (size_t i = 0; i < sib.size(); ++i)
    if (sib[i].get() == this) return i;
  return 0;
}

void Node::SetSiblingIndex(size_t index) {
  if (!parent_) {
    Scene::Current().MoveRoot(this, index);
    return;
  }
  auto& sib = parent_->children_;
  size_t cur = GetSiblingIndex();
  // The index is the final position, counted after removal: moving A to 2 in A, B, C, D gives B,
  // C, A, D. Larger values clamp to the end, which SetAsLastSibling relies on.
  index = std::min(index, sib.size() - 1);
  if (cur == index) return;
  auto self = std::move(sib[cur]);
  sib.erase(sib.begin() + static_cast<std::ptrdiff_t>(cur));
  sib.insert(sib.begin() + static_cast<std::ptrdiff_t>(index), std::move(self));
}

void Node::SetAsLastSibling() { SetSiblingIndex(SIZE_MAX); }

bool Node::IsChildOf(const Node* ancestor) const {
  for (const Node* n = this; n; n = n->parent_)
    if (n == ancestor) return true;
  return false;
}

Node* Node::Root() {
  Node* n = this;
  while (n->parent_) n = n->parent_;
  return n;
}

Node* Node::FindChild(std::string_view name) const {
  for (auto& c : children_)
    if (c->name_ == name) return c.get();
  return nullptr;
}

// Matches one child name per part, starting below this node even with a leading slash. Empty parts
// are skipped, so "a//b/" equals "a/b", while "" and "/" give null.
Node* Node::Find(std::string_view path) const {
  const Node* cur = this;
  bool any = false;
  size_t start = 0;
  while (true) {
    size_t slash = path.find('/', start);
    std::string_view part =
        path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
    if (!part.empty()) {
      cur = cur->FindChild(part);
      any = true;
      if (!cur) return nullptr;
    }
    if (slash == std::string_view::npos) break;
    start = slash + 1;
  }
  return any ? const_cast<Node*>(cur) : nullptr;
}

std::string Node::Path() const {
  std::string p = name_;
  for (const Node* n = parent_; n; n = n->parent_) p = n->name_ + "/" + p;
  return p;
}

Affine2 Node::LocalMatrix() const {
  return Affine2::TRS(localPosition_.xy(), localRotation_, localScale_.xy());
}

Affine2 Node::WorldMatrix() const {
  Affine2 m = LocalMatrix();
  // Each ancestor multiplies from the left, so the innermost transform is applied to a point
  // first.
  for (const Node* n = parent_; n; n = n->parent_) m = n->LocalMatrix() * m;
  return m;
}

Vec3 Node::position() const {
  if (!parent_) return localPosition_;
  Vec2 xy = parent_->TransformPoint(localPosition_.xy());
  return {xy.x, xy.y, parent_->position().z + localPosition_.z * parent_->lossyScale().z};
}

void Node::SetPosition(Vec3 p) {
  if (!parent_) {
    localPosition_ = p;
    return;
  }
  Vec2 xy = parent_->InverseTransformPoint(p.xy());
  float pz = parent_->position().z, sz = parent_->lossyScale().z;
  // Inverts the z formula in position(): with parent z 10 and scale 2, a target of 16 stores 3. A
  // zero parent scale cannot be inverted, so z becomes 0.
  localPosition_ = {xy.x, xy.y, sz != 0 ? (p.z - pz) / sz : 0};
}

float Node::rotation() const {
  // Angles are summed without wrapping, so 350 under a parent at 20 reports 370.
  float r = localRotation_;
  for (const Node* n = parent_; n; n = n->parent_) r += n->localRotation_;
  return r;
}

void Node::SetRotation(float worldDegrees) {
  localRotation_ = worldDegrees - (parent_ ? parent_->rotation() : 0.0f);
}

Vec3 Node::lossyScale() const {
  Vec3 s = localScale_;
  for (const Node* n = parent_; n; n = n->parent_) s = Vec3::Scale(s, n->localScale_);
  return s;
}

void Node::SetWorldScale(Vec3 ws) {
  Vec3 ps = parent_ ? parent_->lossyScale() : Vec3::One();
  // A parent scale of zero on an axis would divide by zero, so that axis stores the requested
  // value as its local scale.
  auto div = [](float a, float b) { return b != 0 ? a / b : a; };
  localScale_ = {div(ws.x, ps.x), div(ws.y, ps.y), div(ws.z, ps.z)};
}

Vec2 Node::up() const {
  float r = rotation() * kDeg2Rad;
  return {-std::sin(r), std::cos(r)};
}

Vec2 Node::right() const {
  float r = rotation() * kDeg2Rad;
  return {std::cos(r), std::sin(r)};
}

// Applies rotation only, so parent scale does not change the vector's length.
Vec2 Node::TransformDirection(Vec2 local) const {
  float r = rotation() * kDeg2Rad;
  float c = std::cos(r), s = std::sin(r);
  return {c * local.x - s * local.y, s * local.x + c * local.y};
}

void Node::Translate(Vec3 delta, bool worldSpace) {
  if (worldSpace) {
    SetPosition(position() + delta);
  } else {
    // The offset turns with the node but stays in world units: at 90 degrees, (1, 0) moves it by
    // (0, 1). Depth is not rotated.
    Vec2 d = TransformDirection(delta.xy());
    SetPosition(position() + Vec3{d.x, d.y, delta.z});
  }
}

Component* Node::AttachComponent(std::unique_ptr<Component> component) {
  Component* raw = component.get();
  // The back pointer is set before the scene is notified, so the component already knows its node
  // by then.
  raw->node_ = this;
  components_.push_back(std::move(component));
  Scene::Current().OnComponentAdded(raw);
  return raw;
}

}  // namespace hr
