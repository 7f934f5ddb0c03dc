/*
 * Keeps one table of component types by name and fills it with the engine's own types. Registering
 * adds an entry whose field list the builder then extends, and lookups and Create read the same
 * table. Node paths take two steps: Defer queues them while a template is read, and Resolve later
 * finds the nodes and runs the stored setters, gathering failures instead of stopping at the
 * first.
 */
#include "engine/component_registry.h"

#include <algorithm>
#include <map>

#include "engine/log.h"
#include "engine/physics.h"
#include "engine/render/render_components.h"
#include "engine/ui/ui_registry.h"

namespace hr {

namespace {
std::map<std::string, std::unique_ptr<ComponentType>, std::less<>>& Types() {
  // Built on first call, so it exists however early a type is registered. std::less<> lets find
  // take a string_view without building a string.
  static std::map<std::string, std::unique_ptr<ComponentType>, std::less<>> types;
  return types;
}
}  // namespace

// --- Ref paths -------------------------------------------------------------------------------

void RefLinker::Defer(JsonReader& at, Apply apply) {
  const Json& v = at.json();
  // A null path queues nothing, so the field stays as the builder left it before calling Defer.
  if (v.is_null()) return;
  if (!v.is_string()) {
    at.TypeError(R"(a node path like "Truck/Body")");
    return;
  }
  if (!base_) {
    at.Error("node paths can only be used in a template");
    return;
  }
  // The base is stored with each entry, so a later SetBase does not change what this path is
  // relative to. The reason in the JsonError stays empty until Resolve fails.
  pending_.push_back({base_, v.get<std::string>(), {at.file(), at.Path(), {}}, std::move(apply)});
}

void RefLinker::Resolve(std::vector<JsonError>& errors) {
  for (Pending& p : pending_) {
    Node* target = (p.path.empty() || p.path == ".") ? p.base : p.base->Find(p.path);
    std::string reason;
    if (!target)
      reason = "no node \"" + p.path + "\" under \"" + p.base->name() + "\"";
    else
      reason = p.apply(*target);
    // An empty reason means the field was set.
    if (reason.empty()) continue;
    p.where.reason = std::move(reason);
    errors.push_back(std::move(p.where));
  }
  pending_.clear();
}

// --- registry --------------------------------------------------------------------------------

const ComponentField* ComponentType::FindField(std::string_view field) const {
  for (auto& f : fields)
    if (f.name == field) return &f;
  return nullptr;
}

// A null result makes the builder skip every Field call chained onto a refused registration.
ComponentType* ComponentRegistry::Add(std::string name, std::function<std::unique_ptr<Component>()> create) {
  auto& types = Types();
  if (name.empty()) {
    Log::Error("ComponentRegistry: a component type needs a name");
    return nullptr;
  }
  if (types.count(name)) {
    Log::Error("ComponentRegistry: component type \"" + name + "\" is registered twice; the second one is ignored");
    return nullptr;
  }
  auto type = std::make_unique<ComponentType>();
  // Copied rather than moved, because name is still needed as the map key below.
  type->name = name;
  type->create = std::move(create);
  // The map owns the type through a unique_ptr, so this pointer stays valid as more types are
  // added.
  ComponentType* raw = type.get();
  types.emplace(std::move(name), std::move(type));
  return raw;
}

void ComponentRegistry::ReportDuplicateField(const ComponentType& type, std::string_view field) {
  Log::Error("ComponentRegistry: " + type.name + " registers field \"" + std::string(field) +
             "\" twice; the second one is ignored");
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
  auto& types = Types();
  auto it = types.find(name);
  return it == types.end() ? nullptr : it->second.get();
}

std::unique_ptr<Component> ComponentRegistry::Create(std::string_view name) {
  const ComponentType* type = Find(name);
  return type ? type->create() : nullptr;
}

std::vector<std::string> ComponentRegistry::Names() {
  std::vector<std::string> out;
  for (auto& [name, type] : Types()) out.push_back(name);
  return out;
}

bool ComponentRegistry::Unregister(std::string_view name) {
  auto& types = Types();
  auto it = types.find(name);
  if (it == types.end()) return false;
  // Frees the ComponentType, so pointers from Find or held by a builder must not be used
  // afterwards.
  types.erase(it);
  return true;
}

void RegisterPhysicsComponents();

void RegisterEngineComponents() {
  static bool done = false;
  if (done) return;
  done = true;
  RegisterPhysicsComponents();
  RegisterRenderComponents();
  RegisterUiComponents();
}

namespace {
constexpr EnumName<BodyType> kBodyTypeNames[] = {
    {"Dynamic", BodyType::Dynamic}, {"Kinematic", BodyType::Kinematic}, {"Static", BodyType::Static}};

// Adds the fields the colliders share. Passing the builder by value is fine: it holds just a
// pointer to the type, so copies extend the same field list.
template <class T>
ComponentTypeBuilder<T> ColliderFields(ComponentTypeBuilder<T> b) {
  b.Field("isTrigger", FieldSetter(&T::SetTrigger))
      .Field("offset", FieldSetter(&T::SetOffset))
      .Field("density", FieldSetter(&T::SetDensity));
  return b;
}
}  // namespace

void RegisterPhysicsComponents() {
  ComponentRegistry::Register<Rigidbody2D>("Rigidbody2D")
      .Field("bodyType",
             [](Rigidbody2D& rb, JsonReader& r) {
               // Starts from the current type, and the setter runs only when the name was read
               // successfully.
               BodyType t = rb.bodyType();
               if (r.ReadEnum(t, EnumNames<BodyType>(kBodyTypeNames))) rb.SetBodyType(t);
             })
      .Field("mass", FieldSetter(&Rigidbody2D::SetMass))
      .Field("gravityScale", FieldSetter(&Rigidbody2D::SetGravityScale))
      .Field("linearDamping", FieldSetter(&Rigidbody2D::SetLinearDamping))
      .Field("angularDamping", FieldSetter(&Rigidbody2D::SetAngularDamping))
      .Field("fixedRotation", FieldSetter(&Rigidbody2D::SetFixedRotation));
  ColliderFields(ComponentRegistry::Register<CircleCollider2D>("CircleCollider2D"))
      .Field("radius", FieldSetter(&CircleCollider2D::SetRadius));
  ColliderFields(ComponentRegistry::Register<BoxCollider2D>("BoxCollider2D"))
      .Field("size", FieldSetter(&BoxCollider2D::SetSize))
      .Field("edgeRadius", FieldSetter(&BoxCollider2D::SetEdgeRadius));
  ColliderFields(ComponentRegistry::Register<PolygonCollider2D>("PolygonCollider2D"))
      .Field("points", FieldSetter(&PolygonCollider2D::SetPoints));
  ColliderFields(ComponentRegistry::Register<EdgeCollider2D>("EdgeCollider2D"))
      .Field("points", FieldSetter(&EdgeCollider2D::SetPoints))
      .Field("edgeRadius", FieldSetter(&EdgeCollider2D::SetEdgeRadius));
}

}  // namespace hr
