// MenuBot: the half of --autoplay that plays the screens between levels, as a player taps them.
// LevelBot plays the level itself; MenuBot taps BtnStart on the main menu, collects on the
// settlement screen (every third time through the rewarded video, watched to the end),
// closes the reward pop-up and whatever else stands in front of the menu, and so goes round the
// loop again and again. Taps go through the input like a finger's (the button must be on top
// and interactable), one at a time, after a short human pause; the bot waits while the
// transition cover fades and while a video plays.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/component.h"

namespace hayride {

class MenuBot : public hr::Component {
 public:
  // How long the bot looks at a screen before it taps (real seconds).
  static constexpr float kPause = 0.6f;
  // How long it lets the settlement count up before it collects.
  static constexpr float kSettlementLook = 2.5f;
  // One settlement in this many is collected through the rewarded video (when one is ready).
  static constexpr int kAdEvery = 3;

  // Switches the loop bot on or off for the running game (one at most); off removes it.
  static void SetActive(bool on);
  static MenuBot* instance();

  // What it did, for logs and tests.
  int starts() const { return starts_; }
  int collects() const { return collects_; }
  int adCollects() const { return adCollects_; }
  const std::string& lastTap() const { return lastTap_; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool Tap(std::string_view nodeName, hr::Node* within = nullptr);
  bool OnSettlement(float dt);
  bool CloseSomething();
  // The farm visit before each level: from the menu to the farm, buy what pays back soonest,
  // back to the menu. True while it is on the way.
  bool VisitFarm();

  float wait_ = kPause;
  float onSettlement_ = 0;
  int settlements_ = 0;
  int starts_ = 0;
  int collects_ = 0;
  int adCollects_ = 0;
  bool farmVisited_ = false;  // since the last level start
  std::string lastTap_;
};

// --autoplay and `autoplay on|off`: the level bot and the loop bot together.
void SetLoopAutoplay(bool on);

}  // namespace hayride
