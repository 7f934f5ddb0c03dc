/*
 * Builds node trees from template JSON by recursive descent, opening nested template files on the
 * way, and keeps a tree only when not one error was found. A Builder serves a single build: it
 * holds the stack of open files, the errors so far and the linker that collects reference paths.
 * Run drives it in a fixed order: suspend the lifecycle, build a detached root, resolve the
 * references, then either free the tree or move it under its parent and wake it. The public
 * functions differ in where the JSON comes from and in whether the finished tree is kept.
 */
#include "engine/node_template.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>

#include "engine/component_registry.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scene.h"

namespace hr {

namespace {

namespace fs = std::filesystem;

// Deeper than any sensible tree of templates; stops a runaway before the stack does.
constexpr size_t kMaxNesting = 32;

constexpr const char* kOverridable = "name, active, tag, position, rotation and scale";

// The node's own members, as written.
struct NodeProps {
  std::string name;
  bool active = true;
  std::string tag = "Untagged";
  Vec3 position{};
  float rotation = 0;
  Vec3 scale{1, 1, 1};
  // A flag separates a written value from a default. On a template instance only flagged values
  // are applied, so leaving out "scale" keeps the scale of the nested file's top node instead of
  // resetting it to 1.
  bool hasName = false, hasActive = false, hasTag = false, hasPosition = false, hasRotation = false,
       hasScale = false;
};

// "prefabs/wheel.json" gives "wheel"; an empty file name gives "Node".
std::string Stem(std::string_view file) {
  std::string stem = fs::path(std::string(file)).stem().string();
  return stem.empty() ? "Node" : stem;
}

class Builder {
 public:
  std::vector<JsonError> errors;
  // Field readers receive this during the build, but paths are resolved only in Run, so a
  // reference may name a node that is written further down.
  RefLinker links;

  // Builds the top node of template file `rel` under `parent`. `from` is the node that names
  // the file (null for the file asked for first); problems loading it are reported there.
  Node* BuildFile(std::string_view rel, Node* parent, JsonReader* from) {
    auto path = Resources::Path(rel);
    if (!path) return Fail(from, std::string(rel), path.error);
    // Normalizing makes different spellings of one file compare equal on the stack:
    // "prefabs/./a.json" becomes "prefabs/a.json".
    std::string key = fs::path(std::string(rel)).lexically_normal().generic_string();
    // Only files still being built count. A template used twice side by side is popped after its
    // first use and builds again, while a -> b -> a is refused.
    if (std::find(stack_.begin(), stack_.end(), key) != stack_.end()) {
      std::string chain;
      for (auto& s : stack_) chain += s + " -> ";
      return Fail(from, key, "templates include one another: " + chain + key);
    }
    // With 32 files open, the next nested one is refused.
    if (stack_.size() >= kMaxNesting)
      return Fail(from, key, "templates nested more than " + std::to_string(kMaxNesting) + " deep");
    auto doc = Resources::LoadJson(key);
    if (!doc) return Fail(from, Resources::DisplayName(key), doc.error);
    return BuildDocument(*doc.value, parent, Resources::DisplayName(key), key);
  }

  Node* BuildDocument(const Json& doc, Node* parent, std::string displayName, std::string key) {
    stack_.push_back(std::move(key));
    JsonReader r(doc, displayName);
    // BuildNode points the linker at this file's top node. The outer file's base must come back
    // afterwards, or references written later in the outer file would start from the nested tree.
    Node* outerBase = links.base();
    Node* node = BuildNode(r, parent, Stem(stack_.back()), /*top=*/true);
    links.SetBase(outerBase);
    stack_.pop_back();
    // Nested documents finish first, so their errors come before those of the file that names
    // them.
    errors.insert(errors.end(), r.Errors().begin(), r.Errors().end());
    return node;
  }

 private:
  Node* Fail(JsonReader* from, const std::string& file, std::string reason) {
    if (from) {
      from->ErrorAt("template", std::move(reason));
    } else {
      // The load error already starts with the file name; keep it once.
      std::string prefix = file + ": ";
      // With file "a.json", the reason "a.json: cannot open" is cut to "cannot open".
      if (reason.compare(0, prefix.size(), prefix) == 0) reason.erase(0, prefix.size());
      errors.push_back({file, "", std::move(reason)});
    }
    return nullptr;
  }

  static void ReadProps(JsonReader& r, NodeProps& p) {
    // A value that is present but fails to read leaves its flag false, so Apply never uses it.
    p.hasName = r.Has("name") && r.Field("name", p.name);
    // Node::Find splits paths at '/', so a name containing one could not be reached.
    if (p.hasName && p.name.find('/') != std::string::npos) {
      r.ErrorAt("name", "node names cannot contain '/', got " + Json(p.name).dump());
      p.hasName = false;
    }
    p.hasActive = r.Has("active") && r.Field("active", p.active);
    p.hasTag = r.Has("tag") && r.Field("tag", p.tag);
    p.hasPosition = r.Has("position") && r.Field("position", p.position);
    p.hasRotation = r.Has("rotation") && r.Field("rotation", p.rotation);
    p.hasScale = r.Has("scale") && r.Field("scale", p.scale);
    // Null counts as not written.
    for (const char* key : {"name", "active", "tag", "position", "rotation", "scale"}) r.Allow(key);
  }

  static void Apply(Node& n, const NodeProps& p) {
    if (p.hasName) n.SetName(p.name);
    if (p.hasActive) n.SetActive(p.active);
    if (p.hasTag) n.SetTag(p.tag);
    if (p.hasPosition) n.SetLocalPosition(p.position);
    if (p.hasRotation) n.SetLocalRotation(p.rotation);
    if (p.hasScale) n.SetLocalScale(p.scale);
  }

  Node* BuildNode(JsonReader& r, Node* parent, const std::string& defaultName, bool top) {
    if (!r.ExpectObject()) return nullptr;
    NodeProps props;
    if (r.Has("template")) {
      std::string rel;
      // The nested top node is built straight under this node's parent and takes this node's
      // place. When that fails the remaining members are still read, so their errors show up in
      // the same pass.
      Node* node = r.Field("template", rel) ? BuildFile(rel, parent, &r) : nullptr;
      ReadProps(r, props);
      for (const char* key : {"components", "children"}) {
        if (r.Has(key))
          r.ErrorAt(key, std::string("a template instance cannot add ") + key + "; it may only override " +
                             kOverridable);
        r.Allow(key);
      }
      r.RejectUnknown();
      if (node) Apply(*node, props);
      return node;
    }

    ReadProps(r, props);
    r.Allow("template");  // "template": null is no template
    Node* node = Node::Create(props.hasName ? props.name : defaultName, parent);
    Apply(*node, props);
    // Must come before any component is read, because fields record their references against the
    // current base. Children leave it alone, which keeps their references relative to the file's
    // top node as well.
    if (top) links.SetBase(node);
    r.Visit(
        "components",
        [&](JsonReader& list) { list.ForEachElement([&](size_t, JsonReader& c) { BuildComponent(c, *node); }); },
        /*required=*/false);
    r.Visit(
        "children",
        [&](JsonReader& list) {
          // The result can be ignored: a child that fails leaves an error behind, and any error
          // makes Run discard the whole tree.
          list.ForEachElement([&](size_t, JsonReader& c) { BuildNode(c, node, "Node", false); });
        },
        /*required=*/false);
    r.RejectUnknown();
    return node;
  }

  void BuildComponent(JsonReader& c, Node& node) {
    if (!c.ExpectObject()) return;
    std::string typeName;
    if (!c.Field("type", typeName)) return;
    const ComponentType* type = ComponentRegistry::Find(typeName);
    if (!type) {
      c.ErrorAt("type", "unknown component type \"" + typeName + "\"");
      return;
    }
    // The node owns the component before its fields are read, so a half-filled one is freed with
    // the tree.
    Component* component = node.AttachComponent(type->create());
    c.ForEachMember([&](std::string_view key, JsonReader& v) {
      if (key == "type") return;
      // Registered fields are matched first, so a type that registers its own "enabled" takes
      // precedence over the general switch.
      if (const ComponentField* field = type->FindField(key)) {
        field->read(*component, v, links);
      } else if (key == "enabled") {
        bool on = true;
        if (v.Read(on)) component->SetEnabled(on);
      } else {
        v.Error("unknown field of " + typeName);
      }
    });
  }

  std::vector<std::string> stack_;  // template files being built, outermost first
};

// Builds with the lifecycle suspended; keeps the tree (and wakes it) only when it is clean.
Node* Run(const std::function<Node*(Builder&)>& build, Node* parent, bool keep,
          std::vector<JsonError>& errors) {
  Scene& scene = Scene::Current();
  // Has to precede the first node creation; both returns below resume the lifecycle.
  scene.SuspendLifecycle();
  Builder b;
  // The tree grows as a scene root of its own and moves under `parent` once it is complete.
  Node* root = build(b);
  b.links.Resolve(b.errors);

  // A nested template used several times reports the same problem each time; say it once.
  for (auto& e : b.errors) {
    bool seen = std::any_of(errors.begin(), errors.end(), [&](const JsonError& o) {
      return o.file == e.file && o.path == e.path && o.reason == e.reason;
    });
    if (!seen) errors.push_back(std::move(e));
  }
  // Guarantees that an empty error list means success, which the validating functions rely on.
  if (!root && errors.empty()) errors.push_back({"", "", "template has no top node"});

  if (!errors.empty() || !keep) {
    if (root) scene.TakeRoot(root).reset();  // nothing has woken, so nothing to tell
    scene.ResumeLifecycle(nullptr);
    return nullptr;
  }
  // Keeps the local values as written; keeping the world position would recompute them against the
  // new parent. This precedes the resume so that components wake in their final place.
  if (parent) root->SetParent(parent, /*worldPositionStays=*/false);
  scene.ResumeLifecycle(root);
  return root;
}

Node* Finish(Node* node, std::string_view what, std::vector<JsonError>& errors, std::vector<JsonError>* out) {
  if (!node) {
    // Logging happens even when the caller asks for the list, and must come before the list is
    // moved out. On success the caller's list is replaced by an empty one.
    for (auto& e : errors) Log::Error(e.Message());
    Log::Error(std::string(what) + ": template not built (" + std::to_string(errors.size()) +
               (errors.size() == 1 ? " error)" : " errors)"));
  }
  if (out) *out = std::move(errors);
  return node;
}

}  // namespace

Node* NodeTemplate::Instantiate(std::string_view relPath, Node* parent, std::vector<JsonError>* errors) {
  std::vector<JsonError> found;
  Node* node = Run([&](Builder& b) { return b.BuildFile(relPath, nullptr, nullptr); }, parent, true, found);
  return Finish(node, Resources::DisplayName(relPath), found, errors);
}

Node* NodeTemplate::InstantiateJson(const Json& json, Node* parent, std::string_view fileName,
                                    std::vector<JsonError>* errors) {
  std::vector<JsonError> found;
  // The file name serves as message name and as stack key, so a nested template whose normalized
  // path equals it counts as circular.
  Node* node = Run([&](Builder& b) { return b.BuildDocument(json, nullptr, std::string(fileName), std::string(fileName)); },
                   parent, true, found);
  return Finish(node, fileName, found, errors);
}

std::vector<JsonError> NodeTemplate::Validate(std::string_view relPath) {
  std::vector<JsonError> found;
  // Passing false for keep frees the tree even when it is clean; the errors are returned and not
  // logged.
  Run([&](Builder& b) { return b.BuildFile(relPath, nullptr, nullptr); }, nullptr, false, found);
  return found;
}

std::vector<JsonError> NodeTemplate::ValidateJson(const Json& json, std::string_view fileName) {
  std::vector<JsonError> found;
  Run([&](Builder& b) { return b.BuildDocument(json, nullptr, std::string(fileName), std::string(fileName)); },
      nullptr, false, found);
  return found;
}

}  // namespace hr
