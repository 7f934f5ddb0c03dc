/*
 * Draws the hub menu from the game's managers and turns button taps into screen changes, tracked
 * events and level starts. InitPanel looks up the widgets and hooks up the buttons and reward
 * events; after that, Open draws the menu, takes one opening step, checks for a city to unlock and
 * sets the radio. The refresh methods read the managers afresh, so other screens can call one on
 * its own. Gold and diamonds also keep the amount on display and count from it to the stored one.
 * curEvent links the radio's start, tap and end.
 */
#include "ui/main_panel.h"

#include <cmath>
#include <string>

#include "core/debuger.h"
#include "core/game_logic_controller.h"
#include "core/game_main.h"
#include "data/tutorial_data.h"
#include "data/persistent_data_mgr.h"
#include "data/user_data.h"
#include "economy/game_city.h"
#include "economy/product.h"
#include "economy/store.h"
#include "economy/unlock_system.h"
#include "engine/node.h"
#include "engine/time.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/text.h"
#include "engine/ui/ui_tweens.h"
#include "farm/game_farm.h"
#include "gameplay/items/item_art.h"
#include "gameplay/skills/skill_manager.h"
#include "meta/game_achievement.h"
#include "services/analytics/game_track.h"
#include "services/audio_mgr.h"
#include "services/localization_manager.h"
#include "ui/dialog_box.h"
#include "ui/home_panel.h"
#include "ui/transition_panel.h"
#include "ui/ui_manager.h"
#include "util/project_helper.h"
#include "util/timer_obj.h"

namespace hayride {

namespace {

// Null until the game's root exists, so callers test the result before playing a sound.
AudioMgr* Audio() { return GameMain::instance() ? GameMain::instance()->GetAudioMgr() : nullptr; }

void Click() {
  if (AudioMgr* a = Audio()) a->PlayClick();
}

void Track(std::string_view name) { MyGameTrack::instance().NormalEvent(name); }

void Show(std::string_view panel) { UIManager::Instance()->OpenPanel(panel); }

// An empty reference leaves the picture already on the image instead of blanking it.
void SetSprite(hr::Image* image, const SpriteRef& ref) {
  if (image && !ref.empty()) image->SetSprite(LoadSpriteRef(ref));
}

}  // namespace

// TakeOpenStep puts "Init" in front of these names to tell the tutorial panel what to run, so they
// are more than log text: changing one changes the step that is asked for.
const char* MainOpenStepName(MainOpenStep step) {
  switch (step) {
    case MainOpenStep::None: return "none";
    case MainOpenStep::Main_1: return "Main_1";
    case MainOpenStep::Main_2: return "Main_2";
    case MainOpenStep::Main_3: return "Main_3";
    case MainOpenStep::Main_4: return "Main_4";
    case MainOpenStep::Main_6: return "Main_6";
    case MainOpenStep::Main_5: return "Main_5";
    case MainOpenStep::CheckIn: return "CheckIn";
  }
  return "?";
}

// The widget names are a contract with the authored panel. A widget that is not found leaves its
// reference empty, and the methods that use it test for that before drawing.
void MainPanel::InitPanel() {
  TxtCityName = GetChildComponentByName<hr::Text>("TxtCityName");
  TxtLevel = GetChildComponentByName<hr::Text>("TxtLevel");
  TxtScoreGrade = GetChildComponentByName<hr::Text>("TxtScoreGrade");
  TxtGold = GetChildComponentByName<hr::Text>("TxtGold");
  TxtSecondGold = GetChildComponentByName<hr::Text>("TxtSecondGold");
  TxtDiamond = GetChildComponentByName<hr::Text>("TxtDiamond");
  TxtCarHp = GetChildComponentByName<hr::Text>("TxtCarHp");
  TxtWeaponLock = GetChildComponentByName<hr::Text>("TxtWeaponLock");
  ImgBG = GetChildComponentByName<hr::Image>("ImgBG");
  ImgMyHome = GetChildComponentByName<hr::Image>("ImgMyHome");
  ImgTruck = GetChildComponentByName<hr::Image>("ImgTruck");
  ImgCharacter = GetChildComponentByName<hr::Image>("ImgCharacter");
  ImgWeapon = GetChildComponentByName<hr::Image>("ImgWeapon");
  ImgRadio = GetChildComponentByName<hr::Image>("ImgRadio");
  ImgRadioNew = GetChildComponentByName<hr::Image>("ImgRadioNew");
  ImgAchievementNew = GetChildComponentByName<hr::Image>("ImgAchievementNew");
  BtnAd = GetChildComponentByName<hr::Button>("BtnAd");
  DialogBoxHappy = GetChildComponentByName<DialogBox>("DialogBoxHappy");
  UpgradeTruck = ScriptUtils::FindTheChildNode(node(), "UpgradeTruck");
  BtnGroup = ScriptUtils::FindTheChildNode(node(), "BtnGroup");
  // The chooser is looked for only beneath the "LevelPanel" node. If either is missing,
  // ChangeLevelPanel stays empty and OpenLevelChooser reports it on the tap.
  if (hr::Node* levelButton = ScriptUtils::FindTheChildNode(node(), "LevelPanel"))
    ChangeLevelPanel = GetChildComponentByName<BasePanel>("ChangeLevelPanel", levelButton);

  // The level id is read at the tap, not when the handler is added, so the button follows the
  // current level without being hooked up again.
  AddBtnBtnEvent("BtnStart", [this] {
    GameCity* city = GameMain::instance() ? GameMain::instance()->GetGameCityMgr() : nullptr;
    if (city) StartGameMethod(city->GetCurCityLevelId());
  });
  AddBtnBtnEvent("LevelPanel", [this] { OpenLevelChooser(); });
  AddBtnBtnEvent("BtnHappyStart", [this] {
    if (DialogBoxHappy) DialogBoxHappy->Show(LocalizationManager::instance().GetLanguageText("ComingSoon"), 15);
  });
  AddBtnBtnEvent("BtnFarm", [] {
    Click();
    Track(TrackEventName::BtnFarmClick);
    // The swap sits in the cover's first callback, so the menu closes and the farm opens behind
    // the cover. Nothing is left to do once the cover goes, hence the null second callback.
    UIManager::Instance()->OpenPanel<TransitionPanel>()->SetCallBack(
        [] {
          UIManager::Instance()->ClosePanel(panelName);
          Show("FarmPanel");
        },
        nullptr);
  });
  AddBtnBtnEvent("BtnMap", [] {
    Click();
    UIManager::Instance()->OpenPanel<TransitionPanel>()->SetCallBack(
        [] {
          UIManager::Instance()->ClosePanel(panelName);
          Show("MapPanel");
        },
        nullptr);
    Track(TrackEventName::BtnMapClick);
  });
  AddBtnBtnEvent("BtnTruck", [this] {
    Click();
    // The side buttons stay away until someone calls MoveBtnGroup(false); nothing in this class
    // does, so that is up to the screen being opened or its caller.
    MoveBtnGroup(true);
    Show("TruckPanel");
    Track(TrackEventName::BtnTruckClick);
  });
  AddBtnBtnEvent("BtnWeapon", [this] { BtnWeaponClick(); });
  AddBtnBtnEvent("BtnSetting", [] {
    Click();
    Show("SetUpPanel");
  });
  AddBtnBtnEvent("BtnCollection", [] {
    Click();
    Show("IllustrationPanel");
    Track(TrackEventName::BtnIllustrationClick);
  });
  AddBtnBtnEvent("BtnAchievement", [] {
    Click();
    Show("AchievementPanel");
    Track(TrackEventName::BtnAchievementClick);
  });
  AddBtnBtnEvent("BtnCheckIn", [] {
    Click();
    Show("CheckInPanel");
  });
  AddBtnBtnEvent("BtnMyHome", [this] { OpenHome(&HomePanel::OpenCommonShop, TrackEventName::BtnShopClick); });
  AddBtnBtnEvent("GoldPanel", [this] { OpenHome(&HomePanel::OpenCommonShop, TrackEventName::BtnGoldClick); });
  AddBtnBtnEvent("DiamondPanel", [this] { OpenHome(&HomePanel::OpenCommonShop, TrackEventName::BtnDiamondClick); });
  AddBtnBtnEvent("ImgTruck", [this] { OpenHome(&HomePanel::OpenGarageShop, TrackEventName::BtnCarClick); });
  AddBtnBtnEvent("ImgCharacter", [this] { OpenHome(&HomePanel::OpenWardrobeShop, TrackEventName::BtnRoleClick); });
  AddBtnBtnEvent("BtnUnlockCity", [] {
    if (GameCity* city = GameMain::instance()->GetGameCityMgr()) city->UnlockCity(1);
  });

  // Registered once here and kept when the menu closes, so Open does not register again and each
  // event reaches the handlers through a single registration.
  if (GameEventManager* events = GameMain::instance() ? GameMain::instance()->GetGameEventMgr() : nullptr) {
    events->RegistOnEventStart({this, &MainPanel::OnEventStart});
    events->RegistOnEventOver({this, &MainPanel::OnEventOver});
  } else {
    Debuger::LogError("MainPanel: the game has no reward events");
  }
}

void MainPanel::Open() {
  BasePanel::Open();
  if (!GameMain::instance()) {
    Debuger::LogError("MainPanel: opened without the game's root");
    return;
  }
  // The counters re-read the stored values every half second from now on (RefreshPanel has
  // just done the first).
  sinceRefresh_ = 0;
  // At most one step is taken per opening. It comes after the base class has drawn the menu, so
  // the step's panel opens over up-to-date contents.
  TakeOpenStep(ChooseOpenStep());
  // The city unlock ends the opening here, so a running reward event does not open the radio
  // screen on top of the unlock screen.
  if (UnlockSystem::instance().CheckUnlockNextCity()) {
    Show("UpgradeCityPanel");
    return;
  }
  GameEventManager* events = GameMain::instance()->GetGameEventMgr();
  GameEvent event;
  TimerObj* timer = nullptr;
  // OnEventStart has to run first: it stores the event in curEvent, which BtnAdClick then reads to
  // complete it.
  if (events && events->GetCurEvent(event, timer)) {
    OnEventStart(event, timer);
    BtnAdClick();
  } else {
    // No event is running, so the radio is put to rest. OnEventOver ignores its argument, which is
    // why the unfilled event can be passed.
    OnEventOver(event);
  }
}

void MainPanel::Close() {
  // The counters stop re-reading (Update runs only while the menu is shown); a count already
  // running is left to finish.
  BasePanel::Close();
}

void MainPanel::Update() {
  if (!GameMain::instance()) return;
  sinceRefresh_ += hr::Time::UnscaledDeltaTime();
  // The small tolerance lets a sum of frame times that rounding left just short of the interval
  // still count: 0.49995 passes, 0.4998 waits for the next frame. Any surplus over the interval is
  // dropped by the reset below.
  if (sinceRefresh_ + 1e-4f < kRefreshSeconds) return;
  sinceRefresh_ = 0;
  RefreshDiamond();
  RefreshGold();
}

// Only decides; TakeOpenStep acts. The tests run in order, and a pending step whose condition is
// not met yet answers None instead of falling through, so it holds back the later steps and the
// check-in. With Main_3 pending and PlayTimes() at 1, nothing is offered; at 2 the step comes up.
MainOpenStep MainPanel::ChooseOpenStep() const {
  if (!GameMain::instance()) return MainOpenStep::None;
  GameMain* root = GameMain::instance();
  const TutorialData& t = *root->GetDataMgr().GetTutorialData(false);
  if (t.Main_1()) return MainOpenStep::Main_1;
  if (t.Main_2()) return MainOpenStep::Main_2;
  if (t.Main_3()) return t.PlayTimes() > 1 ? MainOpenStep::Main_3 : MainOpenStep::None;
  if (t.Main_4()) return MainOpenStep::Main_4;
  if (t.HomeShop_1()) {
    // Level ids count from 0, so an id above 4 means the menu shows level 6 or later.
    GameCity* city = root->GetGameCityMgr();
    return city && city->GetCurCityLevelId() > 4 ? MainOpenStep::Main_6 : MainOpenStep::None;
  }
  if (t.Weapon_1()) {
    // This step is about the special weapon, so it waits until a skill is equipped.
    SkillManager* skills = root->GetSkillManager();
    return skills && skills->GetCurSkill() ? MainOpenStep::Main_5 : MainOpenStep::None;
  }
  if (!hasShowCheckIn_ && root->HasCheckInReward()) return MainOpenStep::CheckIn;
  return MainOpenStep::None;
}

void MainPanel::TakeOpenStep(MainOpenStep step) {
  lastOpenStep_ = step;
  switch (step) {
    case MainOpenStep::None:
      return;
    case MainOpenStep::CheckIn:
      // Set as the offer is made, whether or not the reward is then claimed, and not cleared again
      // in this class, so later openings skip the offer.
      hasShowCheckIn_ = true;
      Show("CheckInPanel");
      return;
    // The remaining values are all tutorial steps. A new kind of opening needs its own case above,
    // or its name would be sent to the tutorial panel.
    default:
      // The tutorial panel runs the step it is handed ("InitMain_1" …).
      if (BasePanel* tutorial = UIManager::Instance()->OpenPanel("NewTutorialPanel"))
        tutorial->SetUpData({std::string("Init") + MainOpenStepName(step)});
      return;
  }
}

// Each part redraws from its own manager. RefreshTruckLv gets false so that an ordinary redraw
// does not set off the upgrade burst.
void MainPanel::RefreshPanel() {
  if (!GameMain::instance()) return;
  GameMain* root = GameMain::instance();
  GameCity* city = root->GetGameCityMgr();
  if (city) {
    if (TxtCityName) TxtCityName->SetText(LocalizationManager::instance().GetLanguageText(city->GetCurCity().name));
    // The id counts from 0 and the player sees levels from 1, so id 0 is shown as "1".
    if (TxtLevel) TxtLevel->SetText(std::to_string(city->GetCurCityLevelId() + 1));
    if (TxtScoreGrade)
      TxtScoreGrade->SetText(std::to_string(city->CalcUserCurCityGradeAmount()) + "/" +
                             std::to_string(city->CalcCurCityGradeAllAmount()));
  }
  RefreshDiamond();
  RefreshGold();
  ChangeCarSkin();
  ChangeRoleSkin();
  RefreshTruckLv(false);
  RefreshWeapon();
  RefreshAchievementFlag();
  LoadCityBG();
}

void MainPanel::LocalizationRefresh() {
  // The city name and the weapon's lock line are the menu's own localized texts; the labels
  // carry their keys themselves.
  GameMain* root = GameMain::instance();
  if (GameCity* city = root ? root->GetGameCityMgr() : nullptr; city && TxtCityName)
    TxtCityName->SetText(LocalizationManager::instance().GetLanguageText(city->GetCurCity().name));
  if (root) RefreshWeapon();
}

// A count still running is stopped and the new one starts from curGold_, the amount on display at
// that moment, so the number does not jump. If the count from 100 to 250 is cut off at 175 by a
// new total of 300, it goes on from 175.
void MainPanel::RefreshGold() {
  if (!GameMain::instance()) return;
  GameMain* root = GameMain::instance();
  const int64_t to = root->GetUserData()->Gold();
  if (goldTween) goldTween->Kill();
  goldTween = nullptr;
  const int64_t from = curGold_;
  auto show = [this](int64_t v) {
    curGold_ = v;
    if (TxtGold) TxtGold->SetText(ProjectHelper::ShowNumber(v, false));
  };
  // An unchanged amount is still written, or a first draw with 0 gold would keep the authored
  // text.
  if (from == to) {
    show(to);
  } else {
    goldTween = hr::Tweens::Value(0, 1, kCountSeconds, [show, from, to](float t) {
                  // Half way from 100 to 250 this shows 100 + round(150 * 0.5) = 175. The last
                  // step uses the target itself, so rounding cannot leave the counter one off. The
                  // count is shorter than the refresh interval, so it is normally done before the
                  // next periodic read.
                  show(t >= 1 ? to : from + static_cast<int64_t>(std::llround(static_cast<double>(to - from) * t)));
                })->SetUpdate(true)->SetEase(hr::Ease::Linear);
    goldTween->SetTarget(this);
  }
  if (TxtSecondGold)
    if (GameFarm* farm = root->GetGameFarm())
      TxtSecondGold->SetText(ProjectHelper::ShowNumber(farm->CalcIncomePerSecond(), true) + "/s");
}

// Counts as RefreshGold does, in 32-bit amounts: half way from 10 to 15 it shows 10 + round(2.5) =
// 13.
void MainPanel::RefreshDiamond() {
  if (!GameMain::instance()) return;
  const int32_t to = GameMain::instance()->GetUserData()->Diamond();
  if (diamondTween) diamondTween->Kill();
  diamondTween = nullptr;
  const int32_t from = curDiamond_;
  auto show = [this](int32_t v) {
    curDiamond_ = v;
    if (TxtDiamond) TxtDiamond->SetText(ProjectHelper::ShowNumber(static_cast<int64_t>(v), true));
  };
  if (from == to) {
    show(to);
    return;
  }
  diamondTween = hr::Tweens::Value(0, 1, kCountSeconds, [show, from, to](float t) {
                   show(t >= 1 ? to : from + static_cast<int32_t>(std::lround(static_cast<double>(to - from) * t)));
                 })->SetUpdate(true)->SetEase(hr::Ease::Linear);
  diamondTween->SetTarget(this);
}

// With no skin to show, the picture stays as it is.
void MainPanel::ChangeCarSkin() {
  if (!GameMain::instance()) return;
  if (const GameProduct* skin = GameMain::instance()->GetCurCarSkin()) SetSprite(ImgTruck.Get(), skin->UIImage);
}

void MainPanel::ChangeRoleSkin() {
  if (!GameMain::instance()) return;
  if (const GameProduct* skin = GameMain::instance()->GetCurCharacterSkin())
    SetSprite(ImgCharacter.Get(), skin->UIImage);
}

// The number is refreshed on every call; the burst plays only on request and only if the panel has
// the UpgradeTruck node.
void MainPanel::RefreshTruckLv(bool playParticle) {
  if (!GameMain::instance()) return;
  GameMain* root = GameMain::instance();
  if (const CarLevelData* lv = root->GetCarLevel(root->GetUserData()->CarLevelId()); lv && TxtCarHp)
    TxtCarHp->SetText(ProjectHelper::ShowNumber(static_cast<int64_t>(lv->capacity), true));
  if (!playParticle || !UpgradeTruck) return;
  // The sparkle burst round the truck: shown, popped and faded out again.
  hr::Node* burst = UpgradeTruck.Get();
  // A burst still playing is stopped first, so two tweens do not drive the same scale. The new one
  // starts again from 0.4.
  if (upgradeTween_) upgradeTween_->Kill();
  burst->SetActive(true);
  burst->SetLocalScale({0.4f, 0.4f, 1});
  upgradeTween_ = hr::Tweens::Scale(burst, 1.25f, 0.6f)->SetEase(hr::Ease::OutBack)->SetUpdate(true)->OnComplete(
      [burst] { burst->SetActive(false); });
}

// With a skill equipped its picture is shown and the lock hidden. Without one, the skill at index
// 1 stands in as the one to unlock, with the level that opens it.
void MainPanel::RefreshWeapon() {
  if (!GameMain::instance()) return;
  SkillManager* skills = GameMain::instance()->GetSkillManager();
  const SkillProduct* cur = skills ? skills->GetCurSkill() : nullptr;
  // The lock's words sit on a dark pill ("Lock"): both come and go together.
  auto showLock = [this](bool on) {
    if (!TxtWeaponLock) return;
    // The parent is switched only if it is really named "Lock"; under a different layout, hiding
    // it could take other widgets along.
    hr::Node* pill = TxtWeaponLock->node()->parent();
    TxtWeaponLock->node()->SetActive(on);
    if (pill && pill->name() == "Lock") pill->SetActive(on);
  };
  if (cur) {
    SetSprite(ImgWeapon.Get(), cur->UIImage);
    showLock(false);
    return;
  }
  if (!TxtWeaponLock || !skills) return;
  const SkillProduct& second = skills->GetSkill(1);
  // The disabled picture is preferred while locked; a skill without one falls back to its normal
  // picture.
  SetSprite(ImgWeapon.Get(), second.UIDisableImage.empty() ? second.UIImage : second.UIDisableImage);
  showLock(true);
  // UnlockLevel counts from 0 like the level ids, so a value of 4 is written as level 5, matching
  // the number on the level button.
  TxtWeaponLock->SetText(LocalizationManager::instance().GetLanguageText("UnlockLevel_1", second.UnlockLevel + 1));
}

void MainPanel::RefreshAchievementFlag() {
  if (!GameMain::instance()) return;
  if (!ImgAchievementNew) return;
  GameAchievement* achievements = GameMain::instance()->GetGameAchievementMgr();
  // Without an achievement manager the marker is hidden rather than left as authored.
  ImgAchievementNew->node()->SetActive(achievements && achievements->HasAchievementComplete());
}

void MainPanel::LoadCityBG() {
  if (!GameMain::instance()) return;
  GameCity* city = GameMain::instance()->GetGameCityMgr();
  if (!city) return;
  SetSprite(ImgBG.Get(), city->GetSprite_UIManin());
  SetSprite(ImgMyHome.Get(), city->GetSprite_UIHome());
}

// Starts from wherever the group is now, so turning round in the middle of a slide does not make
// the buttons jump. Only y is animated: x is read once and kept, and y is rounded to whole units
// at each step.
void MainPanel::MoveBtnGroup(bool close) {
  if (!BtnGroup) return;
  auto* rect = BtnGroup->GetComponent<hr::RectTransform>();
  if (!rect) return;
  if (btnGroupTween_) btnGroupTween_->Kill();
  const float x = rect->anchoredPosition().x;
  const float to = close ? 0.0f : BtnGroupY;
  btnGroupTween_ = hr::Tweens::To<float>([rect] { return rect->anchoredPosition().y; },
                                         [rect, x](float y) { rect->SetAnchoredPosition({x, std::round(y)}); }, to,
                                         0.2f)
                       ->SetEase(hr::Ease::Linear)
                       ->SetUpdate(true);
  btnGroupTween_->SetTarget(BtnGroup.Get());
}

bool MainPanel::IsBtnGroupMoving() const { return btnGroupTween_ && btnGroupTween_->IsActive(); }

// Used by the Play button with the current level, and open to other callers with a level of their
// choice. The work is split over the cover's two callbacks, and the order matters: the scene is
// prepared behind the cover before StartGame runs in it.
void MainPanel::StartGameMethod(int levelId) {
  // The chooser is closed first, otherwise it would still be marked active when the menu next
  // opens.
  if (ChangeLevelPanel && ChangeLevelPanel->node()->IsActiveSelf()) ChangeLevelPanel->Close();
  if (AudioMgr* a = Audio()) a->PlayStartGame();
  GameCity* city = GameMain::instance()->GetGameCityMgr();
  if (!city) return;
  const LevelData& level = city->GetCurCityLevel(levelId);
  // The callbacks run later and hold a pointer, not a copy, so the city's level data has to stay
  // in place until the second one has finished.
  const LevelData* chosen = &level;
  UIManager::Instance()->OpenPanel<TransitionPanel>()->SetCallBack(
      [chosen] {
        UIManager::Instance()->ClosePanel(panelName);
        GameMain::instance()->GetLogicController()->InitGameScene(*chosen);
      },
      [chosen] {
        GameMain::instance()->GetLogicController()->StartGame(*chosen);
        // The level's start opens the in-level screen; it is opened here only if it did not.
        if (!UIManager::Instance()->IsShowed("GamePanel")) Show("GamePanel");
      });
}

void MainPanel::BtnUpgradeOnClick() {
  GameMain* root = GameMain::instance();
  auto user = root->GetUserData();
  StoreReceipt r = root->GetGoldStore()->BuyCarLevel(*user, user->CarLevelId() + 1, 1);
  // The truck's level goes up only on a successful receipt. On any other result it stays, and the
  // log line, which says that upgrading the truck failed, ends with the receipt's name.
  if (r == StoreReceipt::successed) {
    if (AudioMgr* a = Audio()) a->PlayPurchase();
    user->UpgradeCar();
  } else {
    Debuger::LogError("升级卡车失败:" + std::string(ToString(r)));
  }
  // Redrawn after either result, so gold and hit points match what is stored.
  RefreshPanel();
}

// Called by the event manager and also by Open for an event already running, so it has to stand
// being called twice for the same event.
void MainPanel::OnEventStart(const GameEvent& event, TimerObj* /*timer*/) {
  if (ImgRadioTween) ImgRadioTween->Kill();
  ImgRadioTween = nullptr;
  if (ImgRadio) {
    hr::Node* radio = ImgRadio->node();
    // The swing starts at -10 degrees and goes to 10 and back without end, so it rocks evenly
    // round the upright position until OnEventOver stops it.
    radio->SetLocalRotation(-10);
    ImgRadioTween =
        hr::Tweens::LocalRotate(radio, 10, 0.1f)->SetEase(hr::Ease::Linear)->SetLoops(-1, hr::LoopType::Yoyo)->SetUpdate(true);
  }
  if (ImgRadioNew) ImgRadioNew->node()->SetActive(true);
  if (BtnAd) {
    // Cleared before adding, otherwise a second start would stack handlers and one tap would run
    // BtnAdClick twice.
    BtnAd->onClick.RemoveAllListeners();
    BtnAd->onClick.AddListener([this] { BtnAdClick(); });
  }
  curEvent = event;
}

// Undoes what OnEventStart set up: the radio stands upright again, the marker goes, the button no
// longer reacts and curEvent is empty.
void MainPanel::OnEventOver(const GameEvent& /*event*/) {
  if (ImgRadioTween) ImgRadioTween->Kill();
  ImgRadioTween = nullptr;
  if (ImgRadio) ImgRadio->node()->SetLocalRotation(0);
  if (ImgRadioNew) ImgRadioNew->node()->SetActive(false);
  if (BtnAd) BtnAd->onClick.RemoveAllListeners();
  curEvent.reset();
}

void MainPanel::BtnAdClick() {
  Click();
  Track(TrackEventName::BtnRadioClick);
  Show("RadioPanel");
  // The radio screen opens even without a stored event; only completing the event needs one.
  if (!curEvent) return;
  // A copy is passed because OnEventOver empties curEvent: if completing the event calls back into
  // it, a reference to the stored one would no longer be valid.
  const GameEvent event = *curEvent;
  if (GameEventManager* events = GameMain::instance()->GetGameEventMgr()) events->CompleteEvent(event);
}

std::string MainPanel::LevelText() const { return TxtLevel ? TxtLevel->text() : std::string(); }

bool MainPanel::IsRadioRocking() const { return ImgRadioTween && ImgRadioTween->IsActive(); }

bool MainPanel::IsWeaponShaking() const { return weaponShake_ && weaponShake_->IsActive(); }

// Opens the weapon screen only with a skill equipped. Otherwise the icon shakes as a refusal, and
// nothing is opened or tracked.
void MainPanel::BtnWeaponClick() {
  Click();
  SkillManager* skills = GameMain::instance()->GetSkillManager();
  if (skills && skills->GetCurSkill()) {
    MoveBtnGroup(true);
    Show("WeaponPanel");
    Track(TrackEventName::BtnWeaponClick);
    return;
  }
  // Taps during a shake are ignored, so a new shake does not begin from a tilted icon.
  if (IsWeaponShaking() || !ImgWeapon) return;
  weaponShake_ = hr::Tweens::ShakeRotation(ImgWeapon->node(), 0.8f, 90, 10, 90, true)->SetUpdate(true);
}

void MainPanel::OpenHome(void (HomePanel::*tab)(), std::string_view trackEvent) {
  Click();
  if (HomePanel* home = UIManager::Instance()->OpenPanel<HomePanel>()) (home->*tab)();
  Track(trackEvent);
}

void MainPanel::OpenLevelChooser() {
  Click();
  if (!ChangeLevelPanel) {
    Debuger::LogError("MainPanel: the level chooser (ChangeLevelPanel under LevelPanel) is missing");
    return;
  }
  // Opened directly as a child of this panel instead of by name through UIManager, which is why
  // StartGameMethod also closes it directly.
  ChangeLevelPanel->Open();
}

}  // namespace hayride
