// Component registry: component types by name, with the fields a template may set on them.
//
//   ComponentRegistry::Register<TimerObj>("TimerObj")
//       .Field("duration", &TimerObj::duration, {.min = 0})
//       .Field("loop", &TimerObj::loop)
//       .Field("mode", &TimerObj::mode, kTimerModeNames)      // enum by name from a table
//       .Field("target", &TimerObj::target)                    // Ref<Node>: "Truck/Body"
//       .Field("body", &TimerObj::body)                        // Ref<Body>: that node's Body
//       .Field("tint", [](TimerObj& t, JsonReader& r) {        // anything else, by hand
//         Color c;
//         if (r.Read(c)) t.SetTint(c);
//       });
//
// A field can be any type the JsonReader reads (bool, numbers, strings, Vec2, Vec3, Color,
// enums, vectors, records with their own ReadValue), a Ref<Node>, a Ref<T> to a component, or a
// vector of Refs. Refs are written as slash paths relative to the root node of the template
// they appear in ("" or "." is that root); they are resolved once the whole tree exists, and a
// Ref<T> takes the first component of type T (or derived from it) on that node.
//
// Every component also accepts "enabled": false unless it registers a field of that name.
//
// Registration is explicit: each layer registers its types from a start-up function
// (RegisterEngineComponents() for the engine's own). Registering a name twice is an error: it is
// logged and the second registration ignored.
#pragma once

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/component.h"
#include "engine/json_reader.h"
#include "engine/node.h"
#include "engine/object.h"

namespace hr {

// Collects the Ref fields met while a template is built and fills them in once the whole tree
// exists.
class RefLinker {
 public:
  // Sets the field from the node the path names. Returns "" or the reason it cannot be set.
  using Apply = std::function<std::string(Node& target)>;

  // The node Ref paths are relative to: the root of the template being read.
  Node* base() const { return base_; }
  void SetBase(Node* base) { base_ = base; }

  // Notes a path read at `at` (a string, or null for an empty Ref; anything else is an error).
  // `apply` runs at Resolve when the path names a node.
  void Defer(JsonReader& at, Apply apply);
  // Resolves every noted path; failures are added to `errors`.
  void Resolve(std::vector<JsonError>& errors);

 private:
  struct Pending {
    Node* base;
    std::string path;
    JsonError where;
    Apply apply;
  };
  Node* base_ = nullptr;
  std::vector<Pending> pending_;
};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};

struct ComponentField {
  std::string name;
  // Reads the value under the reader into the component.
  std::function<void(Component&, JsonReader&, RefLinker&)> read;
};

struct ComponentType {
  std::string name;
  std::function<std::unique_ptr<Component>()> create;
  std::vector<ComponentField> fields;
  const ComponentField* FindField(std::string_view field) const;
};

template <class T>
class ComponentTypeBuilder {
 public:
  explicit ComponentTypeBuilder(ComponentType* type) : type_(type) {}

  // A member read by the JsonReader, or a Ref / vector of Refs. `range` bounds its numbers.
  template <class V, class Owner>
    requires std::is_base_of_v<Owner, T>
  ComponentTypeBuilder& Field(std::string name, V Owner::*member, Range range = {}) {
    if constexpr (IsRef<V>::value) {
      using Target = typename IsRef<V>::Target;
      return Add(std::move(name), [member](Component& c, JsonReader& r, RefLinker& links) {
        T* self = &static_cast<T&>(c);
        (self->*member).Reset();
        links.Defer(r, [self, member](Node& target) { return Bind<Target>(self->*member, target); });
      });
    } else if constexpr (IsRefVector<V>::value) {
      using Target = typename IsRef<typename V::value_type>::Target;
      return Add(std::move(name), [member](Component& c, JsonReader& r, RefLinker& links) {
        T* self = &static_cast<T&>(c);
        if (!r.ExpectArray()) return;
        (self->*member).assign(r.json().size(), nullptr);
        r.ForEachElement([&](size_t i, JsonReader& e) {
          links.Defer(e, [self, member, i](Node& target) { return Bind<Target>((self->*member)[i], target); });
        });
      });
    } else {
      static_assert(JsonReadable<V>, "no ReadValue(JsonReader&, V&) for this field type");
      return Add(std::move(name), [member, range](Component& c, JsonReader& r, RefLinker&) {
        r.SetRange(range);
        r.Read(static_cast<T&>(c).*member);
      });
    }
  }
  // An enum member read by name from `names`.
  template <class E, class Owner>
    requires(std::is_base_of_v<Owner, T> && std::is_enum_v<E>)
  ComponentTypeBuilder& Field(std::string name, E Owner::*member,
                              std::type_identity_t<EnumNames<E>> names) {
    std::vector<EnumName<E>> table(names.begin(), names.end());
    return Add(std::move(name), [member, table](Component& c, JsonReader& r, RefLinker&) {
      r.ReadEnum(static_cast<T&>(c).*member, EnumNames<E>(table));
    });
  }
  // Anything else: `set(component, reader)` reads the value under the reader.
  template <class F>
    requires std::is_invocable_v<F&, T&, JsonReader&>
  ComponentTypeBuilder& Field(std::string name, F set) {
    return Add(std::move(name), [set = std::move(set)](Component& c, JsonReader& r, RefLinker&) mutable {
      set(static_cast<T&>(c), r);
    });
  }

 private:
  template <class V>
  struct IsRefVector : std::false_type {};
  template <class R>
  struct IsRefVector<std::vector<R>> : IsRef<R> {};

  template <class Target>
  static std::string Bind(Ref<Target>& ref, Node& target) {
    if constexpr (std::is_same_v<Target, Node>) {
      ref = &target;
      return {};
    } else {
      static_assert(std::is_base_of_v<Component, Target>, "Ref fields point at a Node or a Component");
      Target* c = target.GetComponent<Target>();
      if (!c) return "node \"" + target.name() + "\" has no " + TypeNameOf<Target>();
      ref = c;
      return {};
    }
  }

  ComponentTypeBuilder& Add(std::string name, std::function<void(Component&, JsonReader&, RefLinker&)> read);

  ComponentType* type_;  // null when the registration was refused
};

class ComponentRegistry {
 public:
  ComponentRegistry() = delete;

  template <class T>
  static ComponentTypeBuilder<T> Register(std::string name) {
    static_assert(std::is_base_of_v<Component, T>, "only components can be registered");
    static_assert(std::is_default_constructible_v<T>, "registered components need a default constructor");
    return ComponentTypeBuilder<T>(Add(std::move(name), [] { return std::unique_ptr<Component>(new T()); }));
  }

  static const ComponentType* Find(std::string_view name);
  // A new, unattached component of that type, or null for an unknown name.
  static std::unique_ptr<Component> Create(std::string_view name);
  // Registered names, sorted.
  static std::vector<std::string> Names();
  // Forgets a type (tests and tools that register temporary types).
  static bool Unregister(std::string_view name);

  // Used by ComponentTypeBuilder.
  static void ReportDuplicateField(const ComponentType& type, std::string_view field);

 private:
  static ComponentType* Add(std::string name, std::function<std::unique_ptr<Component>()> create);
};

template <class T>
ComponentTypeBuilder<T>& ComponentTypeBuilder<T>::Add(
    std::string name, std::function<void(Component&, JsonReader&, RefLinker&)> read) {
  if (!type_) return *this;
  if (type_->FindField(name)) {
    ComponentRegistry::ReportDuplicateField(*type_, name);
    return *this;
  }
  type_->fields.push_back({std::move(name), std::move(read)});
  return *this;
}

// Registers the engine's own component types. Safe to call more than once.
void RegisterEngineComponents();

// A field read through a setter: `.Field("radius", FieldSetter(&CircleCollider2D::SetRadius))`.
template <class T, class V>
auto FieldSetter(void (T::*set)(V)) {
  return [set](T& c, JsonReader& r) {
    std::decay_t<V> v{};
    if (r.Read(v)) (c.*set)(std::move(v));
  };
}

}  // namespace hr
