// The tween of one value through a getter and a setter (engine internal; use Tweens::To).
#pragma once

#include <functional>
#include <memory>
#include <utility>

#include "engine/tween.h"

namespace hr {

template <class T>
class ValueTween final : public Tween {
 public:
  using Getter = std::function<T()>;
  using Setter = std::function<void(T)>;
  // Full value for an eased progress, for tweens that do not go straight from start to end
  // (shakes, punches, jumps). Must answer `start` at 0.
  using Path = std::function<T(const T& start, const T& end, float eased)>;

  ValueTween(Getter getter, Setter setter, T endValue, double duration)
      : Tween(duration), getter_(std::move(getter)), setter_(std::move(setter)),
        endGiven_(endValue), start_(endValue), end_(endValue) {}

  void SetPath(Path path) { path_ = std::move(path); }
  // A fixed start value instead of reading the getter when the tween starts.
  void SetFixedStart(T start) {
    fixedStart_ = true;
    start_ = start;
  }

 private:
  void Capture() override {
    if (from_ || IsTargetGone()) return;
    if (!fixedStart_) start_ = getter_();
    end_ = relative_ ? start_ + endGiven_ : endGiven_;
  }

  bool ApplySpan(int loop, double, double toLocal, bool) override {
    Set(ValueAt(loop, toLocal));
    return true;
  }

  void RewindBody() override {
    loop_ = 0;
    local_ = 0;
    complete_ = false;
    if (captured_) Set(ValueAt(0, 0));
  }

  void ApplyIncrement(int passes) override {
    if (!captured_ || passes == 0) return;
    T change = ValueAt(loops_ > 0 ? loops_ - 1 : 0, duration_) - ValueAt(0, 0);
    start_ = start_ + change * static_cast<float>(passes);
    end_ = end_ + change * static_cast<float>(passes);
  }

  void DoFrom(bool relative) override {
    if (IsTargetGone()) return;
    T current = getter_();
    start_ = (relative || relative_) ? current + endGiven_ : endGiven_;
    end_ = current;
    from_ = true;
    captured_ = true;
    Set(start_);
  }

  T ValueAt(int loop, double local) const {
    float e = EasedAt(loop, local);
    if (path_) return path_(start_, end_, e);
    T v = e == 0.0f ? start_ : e == 1.0f ? end_ : start_ + (end_ - start_) * e;
    if (loopType_ == LoopType::Incremental && loop > 0)
      v = v + (end_ - start_) * static_cast<float>(loop);
    return v;
  }

  void Set(const T& v) {
    if (!IsTargetGone() && setter_) setter_(v);
  }

  Getter getter_;
  Setter setter_;
  Path path_;
  T endGiven_;
  T start_;
  T end_;
  bool fixedStart_ = false;
};

template <class T>
std::shared_ptr<ValueTween<T>> MakeValueTween(std::function<T()> getter,
                                              std::function<void(T)> setter, T end,
                                              float duration) {
  return std::make_shared<ValueTween<T>>(std::move(getter), std::move(setter), end,
                                         static_cast<double>(duration));
}

// Registers a tween with the current engine and answers it.
TweenPtr RegisterTween(TweenPtr tween);

}  // namespace hr
