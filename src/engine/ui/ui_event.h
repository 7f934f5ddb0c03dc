// UiEvent: the callback list widgets announce things with (button clicks, slider values),
// with listener-style names. It is a CallbackList, so lists and delegates work as anywhere else.
#pragma once

#include <utility>

#include "engine/callback.h"

namespace hr {

template <class... Args>
class UiEvent : public CallbackList<Args...> {
 public:
  using Handler = typename CallbackList<Args...>::Handler;
  void AddListener(Handler h) { this->Add(std::move(h)); }
  // Removes the last listener equal to h; false when there is none.
  bool RemoveListener(const Handler& h) { return this->Remove(h); }
  void RemoveAllListeners() { this->Clear(); }
  size_t ListenerCount() const { return this->Count(); }
};

}  // namespace hr
