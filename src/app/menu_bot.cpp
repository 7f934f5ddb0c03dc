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
#include "data/user_data.h"
#include "farm/game_farm.h"
#include "gameplay/bot/farm_bot.h"
#include "gameplay/bot/level_bot.h"
#include "ui/farm_panel.h"
#include "ui/new_tutorial_panel.h"
#include "services/ads/game_ad.h"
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

namespace {

// The last active child of `n`, or null.
hr::Node* LastActiveChild(const hr::Node* n) {
  for (size_t i = n ? n->ChildCount() : 0; i-- > 0;)
    if (hr::Node* c = n->GetChild(i); c && c->IsActiveSelf()) return c;
  return nullptr;
}

// The panel drawn on top of all: the last shown panel of the last shown group of panels (the
// group of `panel` and its sibling groups).
hr::Node* TopDrawnPanel(const hr::Node* panel) {
  const hr::Node* group = panel ? panel->parent() : nullptr;
  hr::Node* topGroup = group && group->parent() ? LastActiveChild(group->parent()) : nullptr;
  return topGroup ? LastActiveChild(topGroup) : nullptr;
}

}  // namespace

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
  if (level && level->IsInPlayGame()) return;
  // A farm visit led by the guide counts as this turn's visit: back on the menu, play on.
  if (Shown("FarmPanel")) farmVisited_ = true;
  // The first-run guide: tap what its hand points at, or pass a page of words.
  if (Shown("NewTutorialPanel")) {
    // A screen that came up over the guide by itself (the menu's radio offer, a reward) is put
    // away first: the guide's buttons lie under it.
    auto* guide = UIManager::Instance()->GetShowedPanel<NewTutorialPanel>();
    if (hr::Node* top = guide ? TopDrawnPanel(guide->node()) : nullptr;
        top && top != guide->node() && top->name() != "TransitionPanel")
      for (const char* name : {"BtnReceive", "BtnOK", "BtnBG", "BtnClose", "BtnSkip", "BtnBack"})
        if (Tap(name, top)) return;
    const bool toPlay = guide && guide->PointedControl() == "BtnStart";
    if (Tap("BtnTutorialTarget")) {
      if (toPlay) {
        ++starts_;
        farmVisited_ = false;
      }
      return;
    }
    if (Tap("BtnBG")) return;
  }
  if (VisitFarm()) return;
  // One tap a turn: a second tap aimed in the same frame would land after the first has
  // changed the screen, on whatever lies beneath.
  if (CloseSomething() || !Shown("MainPanel")) return;
  if (!farmVisited_ && Tap("BtnFarm")) return;
  if (Tap("BtnStart")) {
    ++starts_;
    farmVisited_ = false;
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
  } else if (!Tap("BtnBackMain")) {
    return true;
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
    if (GameFarm* farm = root ? root->GetGameFarm() : nullptr)
      if (FarmBot::VisitFarm(*farm, *root->GetUserData()) > 0)
        if (auto* panel = UIManager::Instance()->GetShowedPanel<FarmPanel>()) panel->RefreshPanel();
    wait_ = kPause;
    return true;
  }
  return Tap("BtnMain");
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
    if (!panel) return false;
    // The slide-in weapon and truck screens (the guide leaves the weapon screen open) cover the
    // middle of their dimmed background button: it is tapped beside them.
    if (*it == "WeaponPanel" || *it == "TruckPanel") {
      hr::Input::InjectTap({96, 200});
      lastTap_ = "BtnBG";
      hr::Log::Info("autoplay: tap BtnBG beside " + *it);
      wait_ = kPause;
      return true;
    }
    // Today's check-in prize is taken before the calendar is put away (and the guide's check-in
    // step keeps the calendar open until it is).
    for (const char* name : {"BtnCollect", "BtnReceive", "BtnOK", "BtnComplete", "BtnBG", "BtnClose", "BtnSkip", "BtnBack", "BtnMain", "BtnLeave"})
      if (Tap(name, panel->node())) return true;
    return false;
  }
  return false;
}

}  // namespace hayride
