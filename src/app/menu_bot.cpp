#include "app/menu_bot.h"

#include <functional>
#include <string>
#include <vector>

#include "core/game_logic_controller.h"
#include "core/game_main.h"
#include "engine/engine.h"
#include "engine/log.h"
#include "engine/node.h"
#include "engine/scene.h"
#include "engine/time.h"
#include "engine/ui/input.h"
#include "util/script_utils.h"
#include "ui/base_panel.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/canvas.h"
#include "data/user_data.h"
#include "economy/game_city.h"
#include "farm/game_farm.h"
#include "gameplay/bot/farm_bot.h"
#include "gameplay/bot/level_bot.h"
#include "gameplay/bot/upgrade_bot.h"
#include "gameplay/skills/skill_manager.h"
#include "ui/farm_panel.h"
#include "ui/new_tutorial_panel.h"
#include "ui/truck_panel.h"
#include "ui/weapon_panel.h"
#include "services/ads/game_ad.h"
#include "ui/new_tutorial_panel.h"
#include "ui/ui_manager.h"

namespace hayride {

namespace {

hr::Ref<MenuBot> g_menuBot;

// An active node of that name anywhere in the scene.
bool Showing(std::string_view name) {
  std::function<bool(const hr::Node*)> walk = [&](const hr::Node* n) {
    if (!n->IsActiveSelf()) return false;
    if (n->name() == name) return true;
    for (const auto& c : n->Children())
      if (walk(c.get())) return true;
    return false;
  };
  for (const auto& root : hr::Engine::Current().scene().Roots())
    if (walk(root.get())) return true;
  return false;
}

bool CurrentLevelPassedBefore() {
  GameMain* root = GameMain::instance();
  GameCity* city = root ? root->GetGameCityMgr() : nullptr;
  if (!city) return false;
  const IntMap<ScoreGrade> grades = city->GetCurCityLevelData();
  const ScoreGrade* grade = grades.Find(city->GetCurCityLevelId());
  return grade && *grade != ScoreGrade::none;
}

bool Shown(std::string_view panel) { return UIManager::HasInstance() && UIManager::Instance()->IsShowed(panel); }

}  // namespace

void SetLoopAutoplay(bool on) {
  LevelBot::SetAutoplay(on);
  MenuBot::SetActive(on);
}

void MenuBot::SetActive(bool on) {
  if (on == g_menuBot.IsAlive()) return;
  if (on) {
    hr::Node* n = hr::Node::Create("MenuBot");
    n->MarkPersistent();
    g_menuBot = n->AddComponent<MenuBot>();
  } else {
    if (MenuBot* bot = g_menuBot.Get()) hr::Node::Destroy(bot->node());
    g_menuBot = nullptr;
  }
}

MenuBot* MenuBot::instance() { return g_menuBot.IsAlive() ? g_menuBot.Get() : nullptr; }

void MenuBot::Awake() { g_menuBot = this; }

void MenuBot::OnDestroy() {
  if (g_menuBot.Get() == this) g_menuBot = nullptr;
}

bool MenuBot::Tap(std::string_view nodeName, hr::Node* within) {
  auto at = within ? hr::Input::FindTapTarget(nodeName, within) : hr::Input::FindTapTarget(nodeName);
  if (!at) return false;
  hr::Input::InjectTap(*at);
  lastTap_ = std::string(nodeName);
  hr::Log::Info("autoplay: tap " + lastTap_);
  wait_ = kPause;
  return true;
}

void MenuBot::Update() {
  const float dt = hr::Time::UnscaledDeltaTime();
  if (hr::Input::InjectionPending()) return;
  if (!hr::Engine::Current().HasFocus()) return;
  if (Shown("TransitionPanel")) return;
  // A rewarded video is watched to the end: it closes by itself once the reward is earned.
  if (Showing("HouseAdRewarded")) return;
  // An interstitial can be closed once its seconds have run out. It comes up over the result
  // screen the bot has already left from, so it is looked at before that screen holds the bot.
  if (Showing("HouseAdInterstitial")) {
    wait_ -= dt;
    if (wait_ <= 0) Tap("BtnClose");
    return;
  }
  if (OnSettlement(dt)) return;
  wait_ -= dt;
  if (wait_ > 0) return;
  if (Showing("HouseAdConsent") && Tap("BtnAccept")) return;
  GameLogicController* level = GameMain::instance() ? GameMain::instance()->GetLogicController() : nullptr;
  if (level && level->IsInPlayGame()) {
    // The guide's tip pages in a level: each passed once it can be (the level bot makes the
    // swipes the guide asks for).
    UIManager* ui = UIManager::Instance();
    auto* guide = ui && ui->IsShowed("NewTutorialPanel") ? ui->GetShowedPanel<NewTutorialPanel>() : nullptr;
    if (guide && guide->curTutorial() == "Game_2" && guide->acceptsBackground()) Tap("BtnBG");
    return;
  }
  NotePurchase();  // the last tap has landed by now
  // The first-run guide: tap what its hand points at, or pass a page of words. A farm step
  // counts as this round's farm visit, so a guide that cannot finish yet (too little gold for
  // its purchases) does not send the bot back to the farm for ever.
  if (Shown("NewTutorialPanel")) {
    if (Shown("FarmPanel")) farmVisited_ = true;
    auto* guide = UIManager::Instance()->GetShowedPanel<NewTutorialPanel>();
    if (guide && CloseWhatCoversTheGuide(*guide)) return;
    const bool toPlay = guide && guide->PointedControl() == "BtnStart";
    if (guide && Tap("BtnTutorialTarget", guide->node())) {
      if (toPlay) {
        ++starts_;
        farmVisited_ = truckVisited_ = weaponsVisited_ = false;
      }
      return;
    }
    // Only the guide's own background passes its page; a caption that takes no tap (nothing
    // to press, no background) leaves the bot to go on as it would without it.
    if (guide && Tap("BtnBG", guide->node())) return;
  }
  if (VisitTruck() || VisitWeapons()) return;
  if (VisitFarm()) return;
  // The next city, once open, is moved to, as a player keen on the new farm does.
  if (Shown("UpgradeCityPanel") && Tap("BtnYes")) return;
  // One tap a turn: a second tap aimed in the same frame would land after the first has
  // changed the screen, on whatever lies beneath.
  if (CloseSomething() || !Shown("MainPanel")) return;
  // After a loss the upgrades come first (the farm then keeps back what the next one costs);
  // after a win the farm, which pays back, takes its share first and the upgrades what is left.
  if (lostLast_ && VisitUpgradeScreen()) return;
  if (!farmVisited_ && Tap("BtnFarm")) return;
  if (VisitUpgradeScreen()) return;
  if (Tap("BtnStart")) {
    ++starts_;
    farmVisited_ = truckVisited_ = weaponsVisited_ = false;
  }
}

bool MenuBot::OnSettlement(float dt) {
  if (!Shown("SettlementPanel") || Shown("RewardPanel")) {
    onSettlement_ = 0;
    return false;
  }
  onSettlement_ += dt;
  if (onSettlement_ < kSettlementLook) return true;
  if (hr::Input::FindTapTarget("BtnPickGold")) {
    // Every third passed level is collected through the video, when one is ready.
    const bool viaAd = (settlements_ + 1) % kAdEvery == 0 && GameAd::instance().IsRewardReady();
    if (viaAd && Tap("BtnAds")) {
      ++adCollects_;
    } else if (Tap("BtnPickGold")) {
      ++collects_;
    }
    lostLast_ = false;
  } else if (!Tap("BtnBackMain")) {
    return true;
  } else {
    // Only a level never passed is a wall worth saving for; losing a replay of one already
    // passed (the city's last level, played on for its diamonds) points to nothing.
    lostLast_ = !CurrentLevelPassedBefore();
  }
  ++settlements_;
  onSettlement_ = -1e9f;  // one tap per settlement; the screen leaves by itself
  return true;
}

bool MenuBot::VisitFarm() {
  if (!Shown("FarmPanel")) return false;
  if (!farmVisited_) {
    farmVisited_ = true;
    GameMain* root = GameMain::instance();
    // After a loss the farm leaves the gold the bot saves for its next upgrade.
    const int64_t reserve = root ? UpgradeBot::FarmReserve(UpgradeBot::Read(*root), lostLast_) : 0;
    if (GameFarm* farm = root ? root->GetGameFarm() : nullptr)
      if (FarmBot::VisitFarm(*farm, *root->GetUserData(), 20, reserve, true) > 0)
        if (auto* panel = UIManager::Instance()->GetShowedPanel<FarmPanel>()) panel->RefreshPanel();
    wait_ = kPause;
    return true;
  }
  return Tap("BtnMain");
}

namespace {

int TrackLevel(const UserData& user, int kind, int weapon) {
  if (kind == static_cast<int>(UpgradeKind::Truck)) return user.CarLevelId();
  if (kind < 0) return user.CurSkillId();
  const SkillLvData* lv = user.SkillsLevel().Find(weapon);
  if (!lv) return 0;
  return kind == static_cast<int>(UpgradeKind::WeaponSize) ? lv->sizeLv : lv->durationLv;
}

}  // namespace

bool MenuBot::VisitUpgradeScreen() {
  if (!truckVisited_ && WantsTruck() && Tap("BtnTruck")) return true;
  return !weaponsVisited_ && WantsWeapons() && Tap("BtnWeapon");
}

int64_t MenuBot::UpgradeGold() const {
  GameMain* root = GameMain::instance();
  if (!root) return 0;
  const int64_t gold = root->GetUserData()->Gold();
  if (lostLast_) return gold;
  // After a win the farm saves for the animal that pays back soonest; the upgrades keep out of it.
  const GameFarm* farm = root->GetGameFarm();
  const FarmAnimal* target = farm ? FarmBot::Target(*farm) : nullptr;
  return target ? gold - static_cast<int64_t>(farm->GetAnimalPrice(target->id)) : gold;
}

bool MenuBot::WantsTruck() const {
  GameMain* root = GameMain::instance();
  if (!root) return false;
  return UpgradeBot::ToBuy(UpgradeBot::Read(*root), UpgradeGold()) == UpgradeKind::Truck;
}

bool MenuBot::WantsWeapons() const {
  GameMain* root = GameMain::instance();
  if (!root || !root->GetSkillManager()->GetCurSkill()) return false;  // the menu's button only shakes
  const UserData& user = *root->GetUserData();
  if (UpgradeBot::BestWeapon(root->GetSkillManager()->GetAllSkils(), user, user.CurSkillId()) != user.CurSkillId())
    return true;
  const UpgradeKind kind = UpgradeBot::ToBuy(UpgradeBot::Read(*root), UpgradeGold());
  return kind == UpgradeKind::WeaponSize || kind == UpgradeKind::WeaponDuration;
}

void MenuBot::TapOutside() {
  // The dimmed space ("BtnBG") fills the screen behind the card; its top strip is never covered.
  hr::Input::InjectTap({960, 20});
  lastTap_ = "BtnBG";
  hr::Log::Info("autoplay: tap " + lastTap_);
  wait_ = kPause;
}

void MenuBot::NotePurchase() {
  if (!pending_) return;
  const Pending p = *pending_;
  pending_.reset();
  GameMain* root = GameMain::instance();
  if (!root) return;
  const int now = TrackLevel(*root->GetUserData(), p.kind, p.weapon);
  if (p.kind < 0) {
    if (now == p.weapon) {
      ++weaponChanges_;
      hr::Log::Info("autoplay: equipped weapon " + std::to_string(p.weapon));
    }
    return;
  }
  const auto kind = static_cast<UpgradeKind>(p.kind);
  if (now <= p.before) {
    hr::Log::Info(std::string("autoplay: the ") + UpgradeKindName(kind) + " upgrade was refused");
    return;
  }
  if (kind == UpgradeKind::Truck) {
    ++truckUpgrades_;
    hr::Log::Info("autoplay: bought truck level " + std::to_string(now + 1) + " for " + std::to_string(p.price) +
                  " gold");
  } else {
    ++weaponUpgrades_;
    hr::Log::Info("autoplay: bought weapon " + std::to_string(p.weapon) + " " + UpgradeKindName(kind) + " level " +
                  std::to_string(now) + " for " + std::to_string(p.price) + " gold");
  }
}

bool MenuBot::VisitTruck() {
  if (!Shown("TruckPanel")) return false;
  auto* panel = UIManager::Instance()->GetShowedPanel<TruckPanel>();
  if (!panel || panel->Sliding()) return true;
  NotePurchase();
  GameMain* root = GameMain::instance();
  if (!truckVisited_ && root) {
    UserData& user = *root->GetUserData();
    const UpgradeOffers offers = UpgradeBot::Read(*root);
    if (UpgradeBot::ToBuy(offers, UpgradeGold()) == UpgradeKind::Truck) {
      const Pending p{static_cast<int>(UpgradeKind::Truck), 0, user.CarLevelId(), offers.truck};
      if (Tap("BtnUpgradeTruck", panel->node())) {
        pending_ = p;
        return true;
      }
      truckVisited_ = true;  // the button refused: not again before the next level
    }
  }
  TapOutside();
  return true;
}

bool MenuBot::VisitWeapons() {
  if (!Shown("WeaponPanel")) return false;
  auto* panel = UIManager::Instance()->GetShowedPanel<WeaponPanel>();
  if (!panel || panel->Sliding()) return true;
  NotePurchase();
  GameMain* root = GameMain::instance();
  if (!weaponsVisited_ && root) {
    UserData& user = *root->GetUserData();
    const int equipped = user.CurSkillId();
    const int best = UpgradeBot::BestWeapon(root->GetSkillManager()->GetAllSkils(), user, equipped);
    if (best != equipped) {
      for (const auto& item : panel->WeaponItems())
        if (item && item->skillId() == best && Tap("WeaponItem", item->node())) {
          pending_ = Pending{-1, best, equipped, 0};
          return true;
        }
      weaponsVisited_ = true;
    }
    const UpgradeOffers offers = UpgradeBot::Read(*root);
    const UpgradeKind kind = UpgradeBot::ToBuy(offers, UpgradeGold());
    if (kind == UpgradeKind::WeaponSize || kind == UpgradeKind::WeaponDuration) {
      const Pending p{static_cast<int>(kind), equipped, TrackLevel(user, static_cast<int>(kind), equipped),
                      UpgradeBot::PriceOf(offers, kind)};
      if (Tap(kind == UpgradeKind::WeaponSize ? "BtnUpgradeSize" : "BtnUpgradeDuration", panel->node())) {
        pending_ = p;
        return true;
      }
      weaponsVisited_ = true;
    }
  }
  TapOutside();
  return true;
}

// Closes the pop-up or screen in front of the menu: the reward pop-up, a dialog, the panels
// the menu opens by itself. Only the newest shown panel is looked at, so a button of a screen
// that is closing, or of the menu itself, is never taken for a way out. True when something
// was tapped.
bool MenuBot::CloseSomething() {
  if (!UIManager::HasInstance()) return false;
  UIManager& ui = *UIManager::Instance();
  const std::vector<std::string> shown = ui.ShowedPanelNames();
  for (auto it = shown.rbegin(); it != shown.rend(); ++it) {
    if (*it == "MainPanel" || *it == "GamePanel" || *it == "GoldPanel" || *it == "TransitionPanel") continue;
    BasePanel* panel = ui.FindShowed(*it);
    return panel && Close(*it, *panel);
  }
  return false;
}

bool MenuBot::Close(const std::string& name, BasePanel& panel) {
  // The slide-in weapon and truck screens (the guide leaves the weapon screen open) cover the
  // middle of their dimmed background button: it is tapped beside them.
  if (name == "WeaponPanel" || name == "TruckPanel") {
    hr::Input::InjectTap({96, 200});
    lastTap_ = "BtnBG";
    hr::Log::Info("autoplay: tap BtnBG beside " + name);
    wait_ = kPause;
    return true;
  }
  // Today's check-in prize is taken before the calendar is put away (and the guide's check-in
  // step keeps the calendar open until it is).
  for (const char* button :
       {"BtnCollect", "BtnReceive", "BtnGet", "BtnOK", "BtnComplete", "BtnBG", "BtnClose", "BtnSkip", "BtnBack", "BtnMain", "BtnLeave"})
    if (Tap(button, panel.node())) return true;
  return false;
}

bool MenuBot::CloseWhatCoversTheGuide(BasePanel& guide) {
  // A pop-up that opened with the guide's step (the radio's offer as the menu comes back) lies
  // above it: a player puts that away first.
  hr::Node* control = nullptr;
  for (const char* name : {"BtnTutorialTarget", "BtnBG"}) {
    hr::Node* n = ScriptUtils::FindTheChildNode(guide.node(), name);
    if (n && n->IsActiveInHierarchy()) {
      control = n;
      break;
    }
  }
  auto* rect = control ? control->GetComponent<hr::RectTransform>() : nullptr;
  if (!rect) return false;
  std::optional<hr::UiHit> hit = hr::UiRaycaster::Raycast(rect->ScreenCenter());
  if (!hit || !hit->node) return false;
  for (hr::Node* n = hit->node; n; n = n->parent()) {
    if (n == guide.node()) return false;
    if (auto* panel = n->GetComponent<BasePanel>()) return Close(n->name(), *panel);
  }
  return false;
}

}  // namespace hayride
