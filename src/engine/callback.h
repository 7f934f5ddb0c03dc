// Callback lists: ordered, duplicates allowed, removal takes out the last equal entry.
//
// A Delegate carries an identity so that it can be removed again:
//   - bound to (object, member function): equal when both are the same;
//   - a free function pointer: equal when it is the same function;
//   - any other callable (a lambda): a fresh identity; keep the Delegate to remove it later.
// A delegate bound to a scene object is skipped once that object has been freed.
#pragma once

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/object.h"

namespace hr {

template <class... Args>
class Delegate {
 public:
  Delegate() = default;

  // Any callable; gets its own identity.
  template <class F, class = std::enable_if_t<!std::is_same_v<std::decay_t<F>, Delegate> &&
                                              std::is_invocable_v<F&, Args...>>>
  Delegate(F&& f)  // NOLINT: implicit so lists take lambdas directly
      : fn_(std::forward<F>(f)) {
    if constexpr (std::is_pointer_v<std::decay_t<F>> &&
                  std::is_function_v<std::remove_pointer_t<std::decay_t<F>>>) {
      kind_ = Kind::Function;
      auto p = reinterpret_cast<void (*)()>(f);
      std::memcpy(method_.data(), &p, sizeof p);
    } else {
      kind_ = Kind::Token;
      token_ = NextToken();
    }
  }

  // A member function of an object; equal to any other delegate of the same pair.
  template <class C, class R>
  Delegate(C* object, R (C::*method)(Args...)) : kind_(Kind::Member), target_(object) {
    static_assert(sizeof(method) <= sizeof(method_), "member pointer too large");
    std::memcpy(method_.data(), &method, sizeof method);
    fn_ = [object, method](Args... args) { (object->*method)(std::forward<Args>(args)...); };
    if constexpr (std::is_base_of_v<Object, C>) life_ = object->Life();
  }

  explicit operator bool() const { return static_cast<bool>(fn_); }

  void operator()(Args... args) const {
    if (life_ && !life_->object) return;  // bound object is gone
    if (fn_) fn_(std::forward<Args>(args)...);
  }

  bool operator==(const Delegate& o) const {
    if (kind_ != o.kind_) return false;
    switch (kind_) {
      case Kind::None: return true;
      case Kind::Token: return token_ == o.token_;
      case Kind::Function: return method_ == o.method_;
      case Kind::Member: return target_ == o.target_ && method_ == o.method_;
    }
    return false;
  }

 private:
  enum class Kind { None, Token, Function, Member };
  static uint64_t NextToken() {
    static uint64_t next = 0;
    return ++next;
  }
  std::function<void(Args...)> fn_;
  Kind kind_ = Kind::None;
  uint64_t token_ = 0;
  const void* target_ = nullptr;
  std::array<unsigned char, 16> method_{};
  std::shared_ptr<ObjectLife> life_;
};

// Runs its handlers in the order they were added. Invoke runs over the handlers present when it
// started: handlers added meanwhile run from the next call on, handlers removed meanwhile still
// run this time (the list may be changed, cleared or its owner destroyed from inside a handler).
template <class... Args>
class CallbackList {
 public:
  using Handler = Delegate<Args...>;

  void Add(Handler h) { items_.push_back(std::make_shared<const Handler>(std::move(h))); }
  // Removes the last entry equal to h; returns false when there is none.
  bool Remove(const Handler& h) {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
      if (**it == h) {
        items_.erase(std::next(it).base());
        return true;
      }
    }
    return false;
  }
  bool Contains(const Handler& h) const {
    for (auto& p : items_)
      if (*p == h) return true;
    return false;
  }
  void Clear() { items_.clear(); }
  size_t Count() const { return items_.size(); }
  bool IsEmpty() const { return items_.empty(); }

  void Invoke(Args... args) const {
    if (items_.empty()) return;
    auto snapshot = items_;  // shared entries: cheap, and safe if the list changes
    for (auto& h : snapshot) (*h)(args...);
  }
  void operator()(Args... args) const { Invoke(args...); }

  CallbackList& operator+=(Handler h) {
    Add(std::move(h));
    return *this;
  }
  CallbackList& operator-=(const Handler& h) {
    Remove(h);
    return *this;
  }

 private:
  std::vector<std::shared_ptr<const Handler>> items_;
};

}  // namespace hr
