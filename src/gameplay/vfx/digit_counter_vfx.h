// Digit counters over the play field: the combo counter (ComboVFX) and the perfect-hit counter
// (PerfectVFX). A counter shows a number with the digit sprites of a DigitAtlas, pops in at its
// first frame, pulses its digits on every SetCombo and closes itself a while after the last
// CloseDely: it fades and shrinks, then removes its node.
//
//   auto* vfx = counterNode->GetComponent<ComboVFX>();
//   vfx->SetCombo(12);                                // shows 1 2
//   vfx->CloseDely(holdTime, [this] { comboObj = nullptr; });
//
// The template's root carries a CanvasGroup (the fade) and, below it, "NumRoot" (the pulse)
// holding the digit images "ImgNum01", "ImgNum02" and, for the combo, "ImgNum03". Tweens run
// in real time; the close delay counts game time.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/component.h"
#include "engine/object.h"
#include "engine/render/sprite.h"

namespace hr {
class CanvasGroup;
class Image;
class Node;
}  // namespace hr

namespace hayride {

class TimerObj;

// Ten digit sprites named "num-0" … "num-9" in one look. The sprites are drawn from the game's
// font with the atlas's colours, outline and shadow; without a renderer they are null.
class DigitAtlas {
 public:
  // The atlases the templates may name: "combo" (warm yellow on orange) and "perfect" (white on
  // flame red). Null for any other name.
  static const DigitAtlas* Get(std::string_view name);

  const std::string& name() const { return name_; }
  // "num-" followed by a digit; null for any other name.
  hr::SpritePtr GetSprite(std::string_view spriteName) const;

  struct Look;
  explicit DigitAtlas(std::string name, const Look& look);

 private:
  std::string name_;
  std::shared_ptr<const Look> look_;
};

class DigitCounterVFX : public hr::Component {
 public:
  const DigitAtlas* atlas = nullptr;
  float startScale = 2.2f;
  float normalScale = 1;
  float scaleDuration = 0.2f;
  float numStartScale = 1.5f;
  float numScaleDuration = 0.15f;
  float closeDuration = 0.25f;

  hr::Image* imgNum01 = nullptr;
  hr::Image* imgNum02 = nullptr;
  hr::Image* imgNum03 = nullptr;
  hr::Node* numRoot = nullptr;

  int combo = 0;
  bool isEnable = false;
  hr::Ref<TimerObj> closeTimer;

  void SetCombo(int combo);
  void CloseDely(float dely, std::function<void()> delyHandler);

  // The digits SetCombo shows for `combo`, e.g. "07"; numbers above the digit count keep their
  // leading digits.
  std::string DigitsFor(int combo) const;
  // Whether the closing has begun.
  bool IsClosing() const { return closing_; }

  void Awake() override;
  void Start() override;

 protected:
  // The combo counter shows a third digit from 100 on, stops a running pulse before the next
  // and takes the newest delay; the perfect counter does none of these.
  virtual bool HasThirdDigit() const = 0;
  virtual bool StopsRunningPulse() const = 0;
  virtual bool TakesNewDelay() const = 0;

 private:
  void OnCloseTimer(TimerObj* timer);
  void Close();
  hr::CanvasGroup* group_ = nullptr;
  std::function<void()> delyHandler_;
  bool closing_ = false;
};

class ComboVFX : public DigitCounterVFX {
 protected:
  bool HasThirdDigit() const override { return true; }
  bool StopsRunningPulse() const override { return true; }
  bool TakesNewDelay() const override { return true; }
};

class PerfectVFX : public DigitCounterVFX {
 protected:
  bool HasThirdDigit() const override { return false; }
  bool StopsRunningPulse() const override { return false; }
  bool TakesNewDelay() const override { return false; }
};

// Registers ComboVFX and PerfectVFX for templates ("atlas" is written by name).
void RegisterCounterComponents();

}  // namespace hayride
