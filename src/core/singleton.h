// The two singleton bases: a lazily created plain instance, and a component instance found in
// the scene or created on a node of its own.
#pragma once

#include <memory>
#include <string>

#include "engine/component.h"
#include "engine/node.h"
#include "engine/object.h"
#include "engine/scene.h"

namespace hayride {

template <class T>
class SingletonClass {
 public:
  static T& instance() {
    if (!_instance) _instance = std::make_unique<T>();
    return *_instance;
  }
  // Drops the instance so the next request builds a fresh one (tests, a restart of the game).
  static void ResetInstance() { _instance.reset(); }

 protected:
  SingletonClass() = default;

 private:
  static inline std::unique_ptr<T> _instance;
};

template <class T>
class MonoSingleton : public hr::Component {
 public:
  static T* Instance() {
    if (!mInstance) {
      T* found = hr::Scene::Current().FindObjectOfType<T>();
      if (!found) {
        hr::Node* node = hr::Node::Create("single_" + hr::TypeNameOf<T>());
        found = node->AddComponent<T>();
      }
      mInstance = found;
    }
    return mInstance.Get();
  }
  static bool HasInstance() { return static_cast<bool>(mInstance); }

  virtual void Init() {}
  virtual void Fini() {}

  void Awake() override {
    T* self = static_cast<T*>(this);
    if (mInstance && mInstance.Get() != self) {
      hr::Node::Destroy(node());
      return;
    }
    mInstance = self;
    Init();
  }
  void OnApplicationQuit() override {
    if (mInstance.Get() != static_cast<T*>(this)) return;
    Fini();
    mInstance.Reset();
  }

 protected:
  static inline hr::Ref<T> mInstance;
};

}  // namespace hayride
