/*
 * Passes enable changes and destroy requests on to the current Scene, and shortens compiler type
 * names to plain class names.
 */
#include "engine/component.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

#include "engine/node.h"
#include "engine/scene.h"

namespace hr {

void Component::SetEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  // Stored before the scene is told, so OnEnabledChanged already sees the new value.
  enabled_ = enabled;
  Scene::Current().OnEnabledChanged(this);
}

bool Component::IsActiveAndEnabled() const {
  return enabled_ && node_ && node_->IsActiveInHierarchy();
}

void Component::Destroy(Component* component) {
  if (component) Scene::Current().QueueDestroy(component);
}

std::string Component::TypeName() const { return DemangledTypeName(typeid(*this).name()); }

std::string DemangledTypeName(const char* mangled) {
  int status = 0;
  // __cxa_demangle allocates with malloc, hence std::free as the deleter.
  std::unique_ptr<char, void (*)(void*)> d(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                           std::free);
  std::string name = (status == 0 && d) ? d.get() : mangled;
  // Drop template arguments and namespaces: "hr::Foo<int>" -> "Foo".
  if (auto lt = name.find('<'); lt != std::string::npos) name.erase(lt);
  // Template arguments must be gone by now: in "hr::Foo<hr::Bar>" the last "::" would otherwise
  // leave "Bar>".
  if (auto colon = name.rfind("::"); colon != std::string::npos) name.erase(0, colon + 2);
  return name;
}

}  // namespace hr
