// PrefabManager<T>: hands out the one live instance of each catalogued template, as its T
// component. The UI uses it for panels (T = BasePanel).
//
//   PrefabManager<BasePanel> mgr;
//   mgr.LoadConfig(*setting);
//   mgr.SetOnLoadedPrefab([](BasePanel* p, const PrefabModel& m) { ... });  // every hand-out
//   BasePanel* p = mgr.LoadPrefab("TransitionPanel");
//
// Handing out: a cached instance is handed out again; a name the catalogue lacks fails with
// "prefab {0} is not exit!" and builds nothing; otherwise the template is instantiated (as a
// scene root; its components' creation hooks run now), its T is cached and handed out. A
// template that cannot be built (missing, broken, or without a T on its top node) fails the same
// way, with the reason logged too, and leaves nothing in the scene.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/debuger.h"
#include "engine/node.h"
#include "engine/node_template.h"
#include "engine/object.h"
#include "ui/ui_prefab_setting.h"

namespace hayride {

template <class T>
class PrefabManager {
 public:
  using LoadedCallback = std::function<void(T* component, const PrefabModel& model)>;

  // Adds every model under its prefabName, in list order.
  void LoadConfig(const UIPrefabSetting& setting) {
    for (const UIPrefabModel& m : setting.models)
      _pathDic[m.prefabName] = std::make_shared<UIPrefabModel>(m);
  }
  // The same from a catalogue file; false (with the reason logged) when it cannot be read.
  bool LoadConfig(std::string_view resourcePath) {
    auto setting = UIPrefabSetting::Load(resourcePath);
    if (!setting) {
      Debuger::LogError(setting.error);
      return false;
    }
    LoadConfig(*setting.value);
    return true;
  }
  // Adds or replaces one entry.
  void AddModel(std::shared_ptr<const PrefabModel> model) { _pathDic[model->prefabName] = std::move(model); }

  void SetOnLoadedPrefab(LoadedCallback callback) { OnLoadedPrfab = std::move(callback); }

  T* LoadPrefab(std::string_view name) {
    auto model = _pathDic.find(name);
    if (auto cached = _objCacheDic.find(name); cached != _objCacheDic.end()) {
      if (T* component = cached->second.Get(); component && !component->IsMarkedForDestroy()) {
        if (OnLoadedPrfab && model != _pathDic.end()) OnLoadedPrfab(component, *model->second);
        return component;
      }
      _objCacheDic.erase(cached);  // the instance went away: build it again
    }
    if (model == _pathDic.end()) {
      Debuger::LogErrorFormat("prefab {0} is not exit!", name);
      return nullptr;
    }
    std::vector<hr::JsonError> errors;
    hr::Node* node = hr::NodeTemplate::Instantiate(model->second->prefabPath, nullptr, &errors);
    T* component = node ? node->GetComponent<T>() : nullptr;
    if (!component) {
      Debuger::LogErrorFormat("prefab {0} is not exit!", name);
      if (!errors.empty()) Debuger::LogError(errors.front().Message());
      else if (node) Debuger::LogErrorFormat("{0}: the top node has no {1}", model->second->prefabPath, hr::TypeNameOf<T>());
      if (node) hr::Node::Destroy(node);
      return nullptr;
    }
    _objCacheDic[std::string(name)] = component;
    if (OnLoadedPrfab) OnLoadedPrfab(component, *model->second);
    return component;
  }

  // Destroys the cached instance, if any, and forgets it.
  void RemovePrefab(std::string_view name) {
    auto it = _objCacheDic.find(name);
    if (it == _objCacheDic.end()) return;
    if (T* component = it->second.Get()) hr::Node::Destroy(component->node());
    _objCacheDic.erase(it);
  }

  const PrefabModel* GetModel(std::string_view name) const {
    auto it = _pathDic.find(name);
    return it == _pathDic.end() ? nullptr : it->second.get();
  }
  // The live instance of `name`, without handing it out; null when none was built.
  T* GetCached(std::string_view name) const {
    auto it = _objCacheDic.find(name);
    return it == _objCacheDic.end() ? nullptr : it->second.Get();
  }
  std::vector<std::string> Names() const {
    std::vector<std::string> out;
    for (const auto& [name, model] : _pathDic) out.push_back(name);
    return out;
  }

 private:
  std::map<std::string, std::shared_ptr<const PrefabModel>, std::less<>> _pathDic;
  std::map<std::string, hr::Ref<T>, std::less<>> _objCacheDic;
  LoadedCallback OnLoadedPrfab;
};

}  // namespace hayride
