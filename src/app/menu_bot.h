// MenuBot: the half of --autoplay that plays the screens between levels, as a player taps them.
// LevelBot plays the level itself; MenuBot taps BtnStart on the main menu, collects on the
// settlement screen (every third time through the rewarded video, watched to the end),
// closes the reward pop-up and whatever else stands in front of the menu, and so goes round the
// loop again and again. Between two levels it visits the farm and upgrades the truck and the
// weapon on their screens when it can afford what it wants (see UpgradeBot), the upgrades first
// after a loss, and equips the newest weapon it owns. Taps go through the input like a finger's
// (the button must be on top and interactable), one at a time, after a short human pause; the
// bot waits while the transition cover fades, while a screen slides and while a video plays.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/component.h"

namespace hayride {

class BasePanel;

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
  // Purchases made through the truck and weapon screens, and weapons switched to.
  int truckUpgrades() const { return truckUpgrades_; }
  int weaponUpgrades() const { return weaponUpgrades_; }
  int weaponChanges() const { return weaponChanges_; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

 private:
  bool Tap(std::string_view nodeName, hr::Node* within = nullptr);
  bool OnSettlement(float dt);
  bool CloseSomething();
  // Puts away the named shown panel by the way out a player takes; true when tapped.
  bool Close(const std::string& name, BasePanel& panel);
  // Closes a pop-up lying over the first-run guide's control; true when something was tapped.
  bool CloseWhatCoversTheGuide(BasePanel& guide);
  // The farm visit before each level: from the menu to the farm, buy what pays back soonest,
  // back to the menu. True while it is on the way.
  bool VisitFarm();
  // The truck and weapon screens before the farm, when the upgrade the bot wants is affordable
  // (or a newer weapon is owned): buy through the screen's buttons, then tap out above the card.
  // True while on the way.
  bool VisitTruck();
  bool VisitWeapons();
  // Taps the menu's truck or weapon button when that screen has something to do.
  bool VisitUpgradeScreen();
  // The gold the upgrades may spend: all of it after a loss; after a win what is above the price
  // of the animal the farm saves for.
  int64_t UpgradeGold() const;
  bool WantsTruck() const;
  bool WantsWeapons() const;
  // Taps the dimmed space above a sliding screen's card, which closes it.
  void TapOutside();
  // Once a purchase tap has landed: logs what it bought (or that it was refused).
  void NotePurchase();

  float wait_ = kPause;
  float onSettlement_ = 0;
  int settlements_ = 0;
  int starts_ = 0;
  int collects_ = 0;
  int adCollects_ = 0;
  bool farmVisited_ = false;  // since the last level start
  // A screen whose button refused the bot is left alone until the next level (no tapping loop);
  // otherwise a screen is opened again whenever what the bot wants next is on it.
  bool truckVisited_ = false;
  bool weaponsVisited_ = false;
  bool lostLast_ = false;  // the last result screen was a loss on a level never passed
  int truckUpgrades_ = 0;
  int weaponUpgrades_ = 0;
  int weaponChanges_ = 0;
  // The purchase or switch tapped and not yet seen landed.
  struct Pending {
    int kind = 0;  // an UpgradeKind, or -1 for a weapon switch
    int weapon = 0;
    int before = 0;
    int64_t price = 0;
  };
  std::optional<Pending> pending_;
  std::string lastTap_;
};

// --autoplay and `autoplay on|off`: the level bot and the loop bot together.
void SetLoopAutoplay(bool on);

}  // namespace hayride
