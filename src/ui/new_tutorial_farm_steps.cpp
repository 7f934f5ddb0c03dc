// The guide's steps on the farm and in the home shop, and the truck card of the menu's truck
// step. The farm steps point at the real farm's first card (the first animal kind of the city
// shown): Farm_1 buys the first chick and goes back to the menu; Farm_2 asks for a few more
// until the kind grows past its baby stage. Home_1 points at the home shop's first income pack,
// whose purchase goes through the guide (MyHomeBuyIncomeHandler) while the step shows.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "core/game_main.h"
#include "data/persistent_data_mgr.h"
#include "data/tutorial_data.h"
#include "data/user_data.h"
#include "economy/game_city.h"
#include "economy/store.h"
#include "farm/game_farm.h"
#include "gameplay/items/item_art.h"
#include "services/localization_manager.h"
#include "ui/farm_panel.h"
#include "ui/home_panel.h"
#include "ui/new_tutorial_panel.h"
#include "ui/ui_manager.h"
#include "util/project_helper.h"
#include "util/script_utils.h"

namespace hayride {
namespace {

TutorialData* Record() {
  GameMain* root = GameMain::instance();
  return root ? root->GetDataMgr().GetTutorialData(false).get() : nullptr;
}

template <class P>
P* Shown(std::string_view name) {
  UIManager* ui = UIManager::Instance();
  if (!ui || !ui->IsShowed(name)) return nullptr;
  for (BasePanel* p : ui->GetAllShowedPanel())
    if (auto* panel = dynamic_cast<P*>(p)) return panel;
  return nullptr;
}

// The farm's card of the first animal kind on the page shown, once the cards exist.
UIFarmAnimal* FirstCard() {
  FarmPanel* farm = Shown<FarmPanel>("FarmPanel");
  hr::Node* groupNode = farm ? farm->Widget("AnimalItemGroup") : nullptr;
  auto* group = groupNode ? groupNode->GetComponent<UIAnimalItemGroup>() : nullptr;
  if (!group || group->UIAnimals.empty() || !group->UIAnimals[0]) return nullptr;
  return group->UIAnimals[0].Get();
}

hr::Node* FirstCardIncomeBar() {
  UIFarmAnimal* card = FirstCard();
  return card ? card->Widget("SliderIncome") : nullptr;
}

hr::Node* FirstCardBuyButton() {
  UIFarmAnimal* card = FirstCard();
  hr::Button* buy = card ? card->buyButton() : nullptr;
  return buy ? buy->node() : nullptr;
}

// The first animal kind of the current city.
const FarmAnimal* FirstKind() {
  GameMain* root = GameMain::instance();
  GameCity* cities = root ? root->GetGameCityMgr() : nullptr;
  if (!cities) return nullptr;
  const auto animals = cities->GetFarmAnimals(cities->GetCurCityId());
  return animals.empty() ? nullptr : animals.front();
}

TutorialPage Words(std::string key) { return {std::move(key), "", "", {}}; }

TutorialPage Pointing(std::string key, std::function<hr::Node*()> find, std::function<void()> onPress = {}) {
  TutorialPage page{std::move(key), "", "", std::move(onPress)};
  page.findTarget = std::move(find);
  return page;
}

}  // namespace

NewTutorialPanel* NewTutorialPanel::InitFarm_1() {
  std::vector<TutorialPage> pages{Words("TutF_Farm_1_Hello"), Pointing("TutF_Farm_1_Buy", FirstCardBuyButton),
                                  Pointing("TutF_Farm_1_Earn", FirstCardIncomeBar),
                                  {"TutF_Farm_1_Back", "FarmPanel", "BtnMain", [] {
                                     if (TutorialData* t = Record()) t->CompleteFarm_1();
                                   }}};
  // The first chick's stage reward comes up over the guide; the player puts it away first.
  pages[1].popupAbove = true;
  pages[2].lookOnly = true;
  return Begin("Farm_1", std::move(pages), {}) ? this : nullptr;
}

NewTutorialPanel* NewTutorialPanel::InitFarm_2() {
  if (!Enabled()) {
    UIManager::Instance()->ClosePanel<NewTutorialPanel>();
    return nullptr;
  }
  GameMain* root = GameMain::instance();
  const FarmAnimal* first = FirstKind();
  const int owned = root && first ? root->GetGameFarm()->GetAnimalCount(first->id) : 0;
  // Five grow the babies into the next stage (the first kind's second stage starts there).
  UpgradeNum = 5 - owned;
  if (UpgradeNum <= 0) {
    // Grown already: nothing to show.
    if (TutorialData* t = Record()) t->CompleteFarm_2();
    UIManager::Instance()->ClosePanel<NewTutorialPanel>();
    return nullptr;
  }
  TutorialPage stage = Pointing("TutorialFarm_3", FirstCardBuyButton, [this] { StageCardPressed(); });
  stage.text = [this] { return LocalizationManager::instance().GetLanguageText("TutorialFarm_3", UpgradeNum); };
  stage.pressAdvances = false;
  stage.popupAbove = true;  // the new stage's reward
  std::vector<TutorialPage> pages{std::move(stage), Words("TutF_Farm_2_Grown"),
                                  {"TutF_Farm_2_Back", "FarmPanel", "BtnMain", {}}};
  return Begin("Farm_2", std::move(pages), {}) ? this : nullptr;
}

void NewTutorialPanel::StageCardPressed() {
  if (curTutorial_ != "Farm_2" || index_ != 1) return;
  GameMain* root = GameMain::instance();
  const FarmAnimal* first = FirstKind();
  const bool grown = root && first && root->GetGameFarm()->GetAnimalStage(*first) > AnimalStage::Stage1;
  if (grown) {
    BGOnClick();
    if (TutorialData* t = Record()) t->CompleteFarm_2();
    if (FarmPanel* farm = Shown<FarmPanel>("FarmPanel")) farm->RefreshFarm();
    return;
  }
  // Counted whether or not the purchase went through.
  --UpgradeNum;
  if (UpgradeNum <= 0) {
    // The taps ran out without the kind growing (the gold was short): let the player go back
    // to the menu; the step stays pending and is shown again on a later visit.
    index_ = 2;
    BGOnClick();
    return;
  }
  LocalizationRefresh();
}

NewTutorialPanel* NewTutorialPanel::InitHome_1() {
  auto find = [this]() -> hr::Node* {
    HomePanel* home = Shown<HomePanel>("HomePanel");
    if (!home || home->InTransition() || home->CurTabName() != "shop" || !home->ShopList()) return nullptr;
    auto* cell = dynamic_cast<UICommonProductItem*>(home->ShopList()->CellFor(0));
    if (!cell || !cell->data()) return nullptr;
    // While the step shows, the first pack is bought through the guide.
    if (cell->data() != guidedProduct_) {
      guidedProduct_ = cell->data();
      cell->data()->BuyOperater = [this](int id) { return MyHomeBuyIncomeHandler(id); };
      cell->RefreshUI();
    }
    hr::Node* buy = ScriptUtils::FindTheChildNode(cell->node(), "BtnBuy");
    if (buy && buy->IsActiveInHierarchy()) return buy;
    return ScriptUtils::FindTheChildNode(cell->node(), "BtnBuyDisable");
  };
  guidedProduct_ = nullptr;
  // A pack the player cannot afford yet: the tap passes the page all the same.
  TutorialPage buy = Pointing("TutF_Home_1_Buy", find, [this] {
    if (curTutorial_ == "Home_1" && index_ == 1) {
      BGOnClick();
      if (TutorialData* t = Record()) t->CompleteHomeShop_1();
    }
  });
  buy.pressAdvances = false;
  buy.popupAbove = true;  // the gold the pack pays
  return Begin("Home_1", {std::move(buy), Words("TutF_Home_1_Done")}, {}) ? this : nullptr;
}

int NewTutorialPanel::MyHomeBuyIncomeHandler(int productId) {
  if (curTutorial_ == "Home_1" && index_ == 1) BGOnClick();
  if (TutorialData* t = Record()) t->CompleteHomeShop_1();
  HomePanel* home = Shown<HomePanel>("HomePanel");
  return home ? home->BuyIncomeHandler(productId) : static_cast<int>(StoreReceipt::idError);
}

void NewTutorialPanel::RefreshMain_2() {
  GameMain* root = GameMain::instance();
  if (!root) return;
  const auto& levels = root->GetGoldStore()->setting().carLevel;
  const int current = root->GetUserData()->CarLevelId();
  const int next = current + 1;
  const bool atMax = next < 0 || next >= static_cast<int>(levels.size());
  if (current >= 0 && current < static_cast<int>(levels.size())) {
    const CarLevelData& now = levels[static_cast<size_t>(current)];
    if (TxtCarHp) TxtCarHp->SetText(ProjectHelper::ShowNumber(static_cast<int64_t>(now.capacity), true));
    if (TxtLv) TxtLv->SetText(std::to_string(now.id + 1));
  }
  if (atMax) {
    if (TxtLv) TxtLv->SetText(LocalizationManager::instance().GetLanguageText("Label_Max"));
    if (TxtPrice) TxtPrice->SetText("∞");
  } else if (TxtPrice) {
    TxtPrice->SetText(ProjectHelper::ShowNumber(static_cast<int64_t>(levels[static_cast<size_t>(next)].price), true));
  }
  if (ImgTruckMain)
    if (const GameProduct* skin = root->GetCurCarSkin(); skin && !skin->UIImage.empty())
      ImgTruckMain->SetSprite(LoadSpriteRef(skin->UIImage));
}

void NewTutorialPanel::ShowCard(const std::string& name) {
  if (TruckCard) TruckCard->SetActive(name == "TruckCard");
  if (WeaponCard) WeaponCard->SetActive(name == "WeaponCard");
  if (HomeCard) HomeCard->SetActive(name == "HomeCard");
}

}  // namespace hayride
