// Base of every scene object (nodes and components) and the weak handle Ref<T>.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

namespace hr {

class Object;

// Shared between an object and every Ref to it; cleared when the object is freed.
struct ObjectLife {
  Object* object = nullptr;
};

class Object {
 public:
  Object() : life_(std::make_shared<ObjectLife>(ObjectLife{this})) {}
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() { life_->object = nullptr; }

  // Unique, increasing id; handy for logs and stable ordering.
  uint64_t InstanceId() const { return id_; }
  // True once Destroy was called; the object still answers until the end of the frame.
  bool IsMarkedForDestroy() const { return marked_; }

  const std::shared_ptr<ObjectLife>& Life() const { return life_; }

 protected:
  friend class Scene;
  void MarkForDestroy() { marked_ = true; }

 private:
  std::shared_ptr<ObjectLife> life_;
  uint64_t id_ = NextId();
  bool marked_ = false;
  static uint64_t NextId() {
    static uint64_t next = 0;
    return ++next;
  }
};

// A weak handle to a node or component. Reads as empty once the object has been freed
// (destroyed objects are freed at the end of the frame in which Destroy was called).
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* object) {  // NOLINT: implicit on purpose, like a pointer
    if (object) {
      life_ = static_cast<const Object*>(object)->Life();
      ptr_ = object;
    }
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.Get())) {}

  T* Get() const { return (life_ && life_->object) ? ptr_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  // True when the handle points at a live object that has not been marked for destruction.
  bool IsAlive() const {
    T* p = Get();
    return p && !static_cast<const Object*>(p)->IsMarkedForDestroy();
  }
  void Reset() {
    life_.reset();
    ptr_ = nullptr;
  }

  friend bool operator==(const Ref& a, const Ref& b) { return a.Get() == b.Get(); }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }
  friend bool operator==(const Ref& a, std::nullptr_t) { return a.Get() == nullptr; }

 private:
  std::shared_ptr<ObjectLife> life_;
  T* ptr_ = nullptr;
};

}  // namespace hr
