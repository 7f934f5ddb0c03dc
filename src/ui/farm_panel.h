// The farm screen: one city's farm at a time. A card per animal kind (stage picture, count owned,
// income per cycle with its progress bar, price and buy button, or why it is locked), the live
// gold counter with the income per second, the farm's income and speed multipliers (with the time
// left of a speed-up), and the farm scene behind, where the owned animals walk about. The arrows
// or a horizontal swipe page between cities. Buying the first animal of a kind (not the first
// kind) offers five more for a rewarded video (BuyChickenAdPanel).
//
//   UIManager::Instance()->OpenPanel<FarmPanel>();     // shows the current city's farm
//   farm->SetCityPage(1);                              // another city's page
//
// Cards (UIFarmAnimal) are made from the group's card template (UIAnimalItemGroup.animalPerfab)
// as needed and never removed. Each card checks every 0.1 s while it is shown whether the player
// can afford it; each income cycle paid makes coins fly from the card to the gold counter.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "economy/product.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/tween.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/pointer_events.h"
#include "engine/ui/text.h"
#include "ui/base_panel.h"
#include "ui/scrollview_controller.h"
#include "util/timer_obj.h"

namespace hayride {

class ChickenFarm;
class FarmPanel;

// What a card shows, worked out from the farm and the cities (Refresh), kept for the drawing and
// for tests.
struct UIFarmAnimalView {
  bool unlocked = false;
  bool owned = false;
  bool atLimit = false;
  bool earlierCity = false;  // the card's city is before the active one: its animals no longer earn
  int count = 0;
  AnimalStage stage = AnimalStage::none;
  float price = 0;  // 0 while locked
  std::string lockReason;
};

class UIFarmAnimal : public hr::Component {
 public:
  int animalId = 0;
  float prize = 0;
  bool isUnlock = false;
  const FarmAnimal* farmAnimal = nullptr;
  int cityId = 0;
  float height_stage1 = 120, height_stage2 = 150, height_stage3 = 180;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  void Refresh(const FarmAnimal& record, int cityId);
  void RefreshBtnBuy();
  void BtnBuyOnClick();
  void BtnAnimalOnClick();
  void BuyOne();
  void BuyAdPanelCallback(bool reward);
  void TimerHandler(TimerObj* timer);

  const UIFarmAnimalView& view() const { return view_; }
  hr::Button* buyButton() const { return BtnBuy.Get(); }
  hr::Node* Widget(std::string_view name) const;
  float incomeProgress() const { return ImgSliderIncome ? ImgSliderIncome->fillAmount() : 0.f; }

 private:
  void RefreshUI(float incomeProgress);
  void ShakeBuy();
  void PopCount();
  void ShowStageReward(AnimalStage stage, bool offerAd);
  void StartFlash();

  hr::Ref<hr::Node> PriceGroup, ImgFlash, SliderIncome, ImgScore, ImgSign, ImgNum, DialogBoxAnimal;
  hr::Ref<hr::Image> ImgAnimal, ImgSliderIncome;
  hr::Ref<hr::Text> TxtName, TxtIncome, TxtNum, TxtPrice, TxtBuyInfo, TxtUnlock, TxtBuyTip, TxtAnimalScore, TxtCycle;
  hr::Ref<hr::Button> BtnBuy, BtnAnimal;
  UIFarmAnimalView view_;
  float scoreMulti_ = 0;
  float lastProgress_ = 0;
  float buyCheckWait_ = 0;
  int listenedId_ = -1;  // the kind whose income timer reports to this card
  hr::TweenPtr flash_;
  hr::TweenPtr shake_;

 public:
  void Update() override;
};

class UIAnimalItemGroupData : public AbsUIScrollviewData {
 public:
  int CityId = 0;
  std::vector<const FarmAnimal*> animals;
};

class UIAnimalItemGroup : public hr::Component {
 public:
  std::shared_ptr<UIAnimalItemGroupData> data;
  std::vector<hr::Ref<UIFarmAnimal>> UIAnimals;
  std::string animalPerfab = "panels/farm_animal.json";

  void UpdateContent(std::shared_ptr<UIAnimalItemGroupData> newData);
};

class FarmPanel : public BasePanel, public hr::DragHandler {
 public:
  static constexpr float kGoldSeconds = 0.2f;
  static constexpr float kSwipeMin = 2;  // last horizontal movement of a page swipe, pixels

  int CurCityId = 0;
  std::vector<hr::Ref<UIFarmAnimal>> UIAnimals;
  hr::Color ColorTxtCycleNormal = hr::Color::White();
  hr::Color ColorTxtCycleSpeedUp = hr::Color::RGBA8(255, 226, 90);
  float groupHeightBase = 760;
  float groupSpacingYBase = 16;
  hr::Ref<ChickenFarm> chickenFarm;
  hr::Ref<TimerObj> speedUpTimer;
  int64_t curGold = 0;
  hr::TweenPtr goldTween;

  void InitPanel() override;
  void Open() override;
  void Close() override;
  void RefreshPanel() override;
  void LocalizationRefresh() override;
  void OnDestroy() override;
  void Update() override;

  void SetCityPage(int cityId);
  void RefreshFarm();
  void RefreshChickenFarm();
  void RefreshIncomeMulti();
  void RefreshIncomeSpeedUp();
  void IncomeSpeedUpHandler(TimerObj* timer);
  void RefreshGold();
  void BtnMainOnClick();
  // Starts the group spacing routine: a frame later the cards' vertical spacing grows or
  // shrinks with the group's height (groupSpacingYBase at groupHeightBase).
  void CalcGroupSpacing(UIAnimalItemGroup* group);
  void NextPage();
  void LastPage();

  // Coins from a card's picture to the gold counter, when it paid a cycle.
  void FlyCoins(hr::Node* from, int coins);

  // Drag input: the end of a drag pages when its last horizontal movement passes kSwipeMin.
  void OnDrag(hr::PointerEventData& e) override;
  void OnEndDrag(hr::PointerEventData& e) override;

  ChickenFarm* farmScene() const { return chickenFarm.Get(); }
  hr::Node* Widget(std::string_view name) const;

 private:
  void ShowCityTitle();

  hr::Ref<hr::Button> BtnMain, BtnLast, BtnNext;
  hr::Ref<hr::Text> TxtGold, TxtSecondGold, TxtIncomeMulti, TxtIncomeSpeedMulti, TxtIncomeSpeedDuration, TxtCityName;
  hr::Ref<hr::Node> RectFarmArea, ImgBG, CoinLayer, GoldIcon;
  hr::Ref<UIAnimalItemGroup> AnimalItemGroup;
  float goldWait_ = 0;
  bool opened_ = false;
  float lastDragX_ = 0;
  hr::Ref<UIAnimalItemGroup> spacingGroup_;  // waiting for its frame
  int spacingFrames_ = 0;
};

}  // namespace hayride
