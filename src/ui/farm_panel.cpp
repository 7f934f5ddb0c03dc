/*
 * Runs the farm screen: pages of animal cards per city, buying, the gold counter, the speed-up
 * display and the walking animals. FarmPanel picks a city and passes its animals to
 * UIAnimalItemGroup, which builds or reuses cards and calls Refresh on them. A card takes a
 * snapshot of the farm's state into view_, draws from it, and listens to its animal's income
 * timer. After a purchase the card refreshes itself and asks the shown FarmPanel to update the
 * walkers. Callbacks that outlive a call hold an hr::Ref and test it, since cards and panels can
 * be gone by then.
 */
#include "ui/farm_panel.h"

#include <algorithm>
#include <cmath>

#include "core/debuger.h"
#include "core/game_main.h"
#include "data/persistent_data_mgr.h"
#include "data/tutorial_data.h"
#include "data/user_data.h"
#include "economy/game_city.h"
#include "engine/node.h"
#include "engine/node_template.h"
#include "engine/random.h"
#include "engine/render/svg_art.h"
#include "engine/time.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_tweens.h"
#include "farm/game_farm.h"
#include "gameplay/farm_scene/chicken_farm.h"
#include "gameplay/items/item_art.h"
#include "services/audio_mgr.h"
#include "services/localization_manager.h"
#include "core/setting_mananger.h"
#include "ui/buy_chicken_ad_panel.h"
#include "ui/dialog_box.h"
#include "ui/new_tutorial_panel.h"
#include "ui/reward_panel.h"
#include "ui/transition_panel.h"
#include "ui/ui_manager.h"
#include "util/project_helper.h"
#include "util/script_utils.h"

namespace hayride {

namespace {

constexpr float kBuyCheckSeconds = 0.1f;

GameFarm* Farm() {
  GameMain* root = GameMain::instance();
  return root ? root->GetGameFarm() : nullptr;
}
GameCity* Cities() {
  GameMain* root = GameMain::instance();
  return root ? root->GetGameCityMgr() : nullptr;
}
AudioMgr* Audio() {
  GameMain* root = GameMain::instance();
  return root ? root->GetAudioMgr() : nullptr;
}
std::string Text(std::string_view key) { return LocalizationManager::instance().GetLanguageText(key); }

const char* StageKey(AnimalStage stage) {
  switch (stage) {
    case AnimalStage::Stage2: return "TeenStage";
    case AnimalStage::Stage3: return "MatureStage";
    default: return "BabyStage";
  }
}

// Stages other than Stage2 and Stage3 fall back to stage1, matching the default in StageKey.
const AnimalStageData& StageData(const FarmAnimal& a, AnimalStage s) {
  return s == AnimalStage::Stage3 ? a.stage3 : s == AnimalStage::Stage2 ? a.stage2 : a.stage1;
}

void SetActive(const hr::Ref<hr::Node>& n, bool on) {
  if (n) n->SetActive(on);
}
template <class T>
void SetActive(const hr::Ref<T>& c, bool on) {
  if (c) c->node()->SetActive(on);
}
void SetText(const hr::Ref<hr::Text>& t, const std::string& s) {
  if (t) t->SetText(s);
}

// The farm screen, when it is shown.
FarmPanel* ShownFarm() {
  // Cards reach the panel through this search instead of a stored pointer, so they get null and
  // skip the panel's part when the farm is not on screen.
  for (BasePanel* p : UIManager::Instance()->GetAllShowedPanel())
    if (auto* f = dynamic_cast<FarmPanel*>(p)) return f;
  return nullptr;
}

}  // namespace

// --- card ----------------------------------------------------------------------------------------

void UIFarmAnimal::Awake() {
  // Widgets are found by node name, and a missing one leaves its reference null, which is why the
  // drawing code tests before use. The node "ImgAnimal" is looked up twice: as the picture and as
  // the button that reacts to taps.
  const hr::Node* n = node();
  auto find = [n](std::string_view name) { return ScriptUtils::GetChildComponetScript<hr::RectTransform>(n, name); };
  auto nodeOf = [&](std::string_view name) -> hr::Node* {
    hr::RectTransform* r = find(name);
    return r ? r->node() : nullptr;
  };
  PriceGroup = nodeOf("PriceGroup");
  ImgFlash = nodeOf("ImgFlash");
  SliderIncome = nodeOf("SliderIncome");
  ImgScore = nodeOf("ImgScore");
  ImgSign = nodeOf("ImgSign");
  ImgNum = nodeOf("ImgNum");
  DialogBoxAnimal = nodeOf("DialogBoxAnimal");
  ImgAnimal = ScriptUtils::GetChildComponetScript<hr::Image>(n, "ImgAnimal");
  ImgSliderIncome = ScriptUtils::GetChildComponetScript<hr::Image>(n, "ImgSliderIncome");
  TxtName = ScriptUtils::GetChildComponetScript<hr::Text>(n, "TxtName");
  TxtIncome = ScriptUtils::GetChildComponetScript<hr::Text>(n, "TxtIncome");
  TxtNum = ScriptUtils::GetChildComponetScript<hr::Text>(n, "TxtNum");
  TxtPrice = ScriptUtils::GetChildComponetScript<hr::Text>(n, "TxtPrice");
  TxtBuyInfo = ScriptUtils::GetChildComponetScript<hr::Text>(n, "TxtBuyInfo");
  TxtUnlock = ScriptUtils::GetChildComponetScript<hr::Text>(n, "TxtUnlock");
  TxtBuyTip = ScriptUtils::GetChildComponetScript<hr::Text>(n, "TxtBuyTip");
  TxtAnimalScore = ScriptUtils::GetChildComponetScript<hr::Text>(n, "TxtAnimalScore");
  TxtCycle = ScriptUtils::GetChildComponetScript<hr::Text>(n, "TxtCycle");
  BtnBuy = ScriptUtils::GetChildComponetScript<hr::Button>(n, "BtnBuy");
  BtnAnimal = ScriptUtils::GetChildComponetScript<hr::Button>(n, "ImgAnimal");
  if (BtnBuy) BtnBuy->onClick.AddListener([this] { BtnBuyOnClick(); });
  if (BtnAnimal) BtnAnimal->onClick.AddListener([this] { BtnAnimalOnClick(); });
  StartFlash();
}

// Sweeps the highlight from x = -200 to 800 in 2.5 s, over and over. The tween has no end of its
// own, so OnDestroy must kill it.
void UIFarmAnimal::StartFlash() {
  if (!ImgFlash) return;
  hr::Node* flash = ImgFlash.Get();
  hr::Vec3 p = flash->localPosition();
  p.x = -200;
  flash->SetLocalPosition(p);
  flash_ = hr::Tweens::LocalMoveX(flash, 800, 2.5f)->SetEase(hr::Ease::Linear)->SetLoops(-1, hr::LoopType::Restart)->SetUpdate(true);
}

// Zero makes the first Update after the card is shown check the price at once instead of waiting
// out the interval.
void UIFarmAnimal::OnEnable() { buyCheckWait_ = 0; }
void UIFarmAnimal::OnDisable() {}

void UIFarmAnimal::OnDestroy() {
  if (flash_) flash_->Kill();
  // A negative listenedId_ means that no timer was taken up. The handler has to be looked up first
  // because removal needs both the id and the stored handler.
  if (GameFarm* farm = Farm(); farm && listenedId_ >= 0) {
    auto it = farm->timerHandler.find(listenedId_);
    if (it != farm->timerHandler.end()) farm->RemoveTimerHandler(listenedId_, it->second);
  }
}

void UIFarmAnimal::Update() {
  // The gold check runs only while the card is shown (Update runs only then), every 0.1 s.
  buyCheckWait_ -= hr::Time::UnscaledDeltaTime();
  if (buyCheckWait_ > 0) return;
  buyCheckWait_ = kBuyCheckSeconds;
  RefreshBtnBuy();
}

hr::Node* UIFarmAnimal::Widget(std::string_view name) const {
  hr::RectTransform* r = ScriptUtils::GetChildComponetScript<hr::RectTransform>(node(), name);
  return r ? r->node() : nullptr;
}

// Gathers the state first and draws last, so RefreshUI works from one consistent snapshot. The
// card keeps a pointer to the record for later clicks and redraws, so the record must outlive that
// use. With no farm or city manager, only the record, id and city are updated.
void UIFarmAnimal::Refresh(const FarmAnimal& record, int card_city) {
  GameFarm* farm = Farm();
  GameCity* cities = Cities();
  farmAnimal = &record;
  animalId = record.id;
  cityId = card_city;
  if (!farm || !cities) return;
  const int activeCity = cities->GetActiveCityId();
  view_ = {};
  view_.unlocked = farm->AnimalIsUnlock(record);
  view_.count = farm->GetAnimalCount(record.id);
  view_.owned = view_.count > 0;
  view_.atLimit = view_.count >= record.countMax;
  view_.earlierCity = card_city < activeCity;
  view_.stage = GameFarm::StageLogic(record, view_.count);
  // A city not yet reached is the stronger reason and is named; otherwise the text gives the level
  // needed. UnlockLevel is shown plus one, so a stored 4 reads as 5.
  if (!view_.unlocked) {
    auto& loc = LocalizationManager::instance();
    if (activeCity < card_city)
      view_.lockReason = loc.GetLanguageText("UnlockLevel_3", Text(cities->GetCityById(card_city).name));
    else
      view_.lockReason = loc.GetLanguageText("UnlockLevel_2", record.UnlockLevel + 1);
  }
  // A locked animal gets price 0, which any purse could pay; RefreshBtnBuy therefore tests
  // isUnlock as well as the gold.
  view_.price = view_.unlocked ? farm->GetAnimalPrice(record.id) : 0;
  prize = view_.price;
  isUnlock = view_.unlocked;
  scoreMulti_ = StageData(record, view_.stage).scoreMulti;
  // A card showing another city's kind now lets go of the old kind's timer.
  if (listenedId_ >= 0 && listenedId_ != record.id) {
    auto it = farm->timerHandler.find(listenedId_);
    if (it != farm->timerHandler.end()) farm->RemoveTimerHandler(listenedId_, it->second);
  }
  listenedId_ = record.id;
  // The farm keeps this handler, possibly beyond the card's life. The reference covers a destroyed
  // card, and comparing ids drops ticks for an animal the card no longer shows.
  hr::Ref<UIFarmAnimal> self(this);
  const int id = record.id;
  farm->RecordTimerHandler(record.id, [self, id](TimerObj* t) {
    if (UIFarmAnimal* c = self.Get(); c && c->animalId == id) c->TimerHandler(t);
  });
  // Starting from 0 keeps the first tick after a refresh from looking like a finished cycle, which
  // would send out coins.
  lastProgress_ = 0;
  RefreshUI(0);
}

void UIFarmAnimal::RefreshUI(float incomeProgress) {
  GameFarm* farm = Farm();
  if (!farm || !farmAnimal) return;
  const FarmAnimal& a = *farmAnimal;
  const UIFarmAnimalView& v = view_;
  if (ImgAnimal) {
    // A locked animal is drawn at the Stage3 height, whatever stage its count would give.
    const AnimalStage s = v.unlocked ? v.stage : AnimalStage::Stage3;
    const float h = s == AnimalStage::Stage3 ? height_stage3 : s == AnimalStage::Stage2 ? height_stage2 : height_stage1;
    if (auto* r = ImgAnimal->node()->GetComponent<hr::RectTransform>()) r->SetSizeDelta({r->sizeDelta().x, h});
    ImgAnimal->SetSprite(LoadSpriteRef(farm->ReturnAnimalImage(a, v.count)));
    ImgAnimal->preserveAspect = true;
  }
  SetText(TxtName, Text(a.name));
  SetText(TxtIncome, ProjectHelper::ShowNumber(farm->CalcAnimalIncome(a), true));
  SetText(TxtNum, ProjectHelper::ShowNumber(static_cast<int64_t>(v.count), true));
  // The cycle length with the speed-ups in force, whole seconds (at least 1).
  SetText(TxtCycle, std::to_string(std::max(1, static_cast<int>(std::lround(farm->CycleLength(a))))) + "s");
  SetText(TxtPrice, ProjectHelper::ShowNumber(v.price, false));
  if (ImgSliderIncome) ImgSliderIncome->SetFillAmount(incomeProgress);
  if (v.atLimit) SetText(TxtBuyInfo, Text("Label_Max"));
  SetText(TxtUnlock, v.unlocked ? "" : v.lockReason);
  if (!v.owned) SetText(TxtBuyTip, Text("Farm_BuyTip"));

  // For an earlier city's animal the sign, buy button and income bar are hidden, while the owned
  // count and the name stay. At the limit, TxtBuyInfo takes the place of the price.
  SetActive(PriceGroup, v.unlocked && !v.atLimit);
  SetActive(TxtBuyInfo, v.atLimit);
  SetActive(TxtUnlock, !v.unlocked);
  SetActive(ImgSign, !v.earlierCity);
  SetActive(BtnBuy, v.unlocked && !v.earlierCity);
  SetActive(SliderIncome, v.owned && !v.earlierCity);
  SetActive(ImgNum, v.owned);
  SetActive(TxtBuyTip, v.unlocked && !v.owned);
  SetActive(ImgScore, scoreMulti_ > 0);
  // The multiplier is a fraction: 0.15 is shown as "+15%". At 0 the whole badge is hidden, so its
  // old text does not matter.
  if (scoreMulti_ > 0) SetText(TxtAnimalScore, "+" + std::to_string(static_cast<int>(std::lround(scoreMulti_ * 100))) + "%");
  if (ImgAnimal) ImgAnimal->SetColor(v.unlocked ? hr::Color::White() : hr::Color(0.55f, 0.55f, 0.6f, 1));
  RefreshBtnBuy();
}

// Called on each redraw and again from Update, because gold changes without the card being
// refreshed. It compares against the price saved by the last Refresh, so a price change needs a
// Refresh first.
void UIFarmAnimal::RefreshBtnBuy() {
  if (!BtnBuy) return;
  GameMain* root = GameMain::instance();
  const int64_t gold = root ? root->GetUserData()->Gold() : 0;
  // At the limit nothing can be bought, whatever the purse holds.
  BtnBuy->SetInteractable(isUnlock && !view_.atLimit && static_cast<double>(gold) >= prize);
}

// The test asks for a drop of more than half the bar. From 0.98 to 0.03 gives 0.53 < 0.98, so
// coins fly; a small step back from 0.60 to 0.55 gives 1.05 < 0.60, which is false.
void UIFarmAnimal::TimerHandler(TimerObj* timer) {
  const float p = timer->GetProgress();
  if (ImgSliderIncome) ImgSliderIncome->SetFillAmount(p);
  // The bar starting over means a cycle was paid: coins to the gold counter.
  if (p + 0.5f < lastProgress_)
    if (FarmPanel* farm = ShownFarm(); farm && ImgAnimal) farm->FlyCoins(ImgAnimal->node(), 3);
  lastProgress_ = p;
}

void UIFarmAnimal::BtnAnimalOnClick() {
  if (!ImgAnimal) return;
  // A happy hop when the animal is tapped, and one of its lines in the bubble.
  hr::Tweens::Kill(static_cast<const hr::Object*>(ImgAnimal->node()), true);
  // The tweens on this node are killed first, so quick taps do not leave several hops scaling the
  // picture together.
  hr::Tweens::PunchScale(ImgAnimal->node(), {0.18f, 0.18f, 0}, 0.35f, 6)->SetUpdate(true);
  DialogBox* box = DialogBoxAnimal ? DialogBoxAnimal->GetComponent<DialogBox>() : nullptr;
  GameMain* root = GameMain::instance();
  SettingMananger* settings = root ? root->GetSettingMgr() : nullptr;
  const DialogLabelSetting* labels = settings ? settings->DialogLabel() : nullptr;
  // The hop has already started, so these cases only cost the animal its line. animalId serves as
  // the index into the label lists, and the negative test must precede the cast to size_t.
  if (!box || box->isShow() || !labels || animalId < 0 || static_cast<size_t>(animalId) >= labels->chicken.size()) return;
  const auto& lines = labels->chicken[static_cast<size_t>(animalId)].strs;
  // An animal may have an entry without lines; the random pick below needs at least one.
  if (lines.empty()) return;
  box->Show(Text(lines[static_cast<size_t>(hr::Random::Range(0, static_cast<int>(lines.size())))]), 3);
}

void UIFarmAnimal::BtnBuyOnClick() {
  if (isUnlock)
    BuyOne();
  else
    ShakeBuy();
}

// Tells the player that the purchase did not happen. The running shake is ended and x put back to
// 0, the button's resting place, so repeated clicks cannot make it drift sideways.
void UIFarmAnimal::ShakeBuy() {
  if (!BtnBuy) return;
  hr::Node* b = BtnBuy->node();
  if (shake_) shake_->Kill(true);
  hr::Vec3 p = b->localPosition();
  p.x = 0;
  b->SetLocalPosition(p);
  shake_ = hr::Tweens::ShakePosition(b, 0.3f, {60, 0, 0}, 50, 90, false, true)->SetUpdate(true);
}

// Jumps to double size and settles back to 1 in 0.2 s; setting the scale outright makes repeated
// purchases restart from the same size.
void UIFarmAnimal::PopCount() {
  if (!TxtNum) return;
  hr::Node* n = TxtNum->node();
  n->SetLocalScale({2, 2, 1});
  hr::Tweens::Scale(n, 1.f, 0.2f)->SetUpdate(true);
}

// Announces a stage just reached. With offerAd the pop-up's close callback opens
// BuyChickenAdPanel, whose own callback leads to BuyAdPanelCallback; without it the close callback
// stays empty. The bonus text is left blank when the stage has no score multiplier.
void UIFarmAnimal::ShowStageReward(AnimalStage stage, bool offerAd) {
  GameFarm* farm = Farm();
  if (!farm || !farmAnimal) return;
  const AnimalStageData& data = StageData(*farmAnimal, stage);
  std::string text;
  if (data.scoreMulti > 0)
    text = LocalizationManager::instance().GetLanguageText("ChickenScoreBonus", ProjectHelper::PercentString(data.scoreMulti));
  std::function<void()> onClose;
  if (offerAd) {
    hr::Ref<UIFarmAnimal> self(this);
    // Runs when the reward pop-up closes, long after this method has returned, so it holds no raw
    // pointer to the card and fetches the farm anew.
    onClose = [self] {
      if (!self) return;
      if (auto* offer = UIManager::Instance()->OpenPanel<BuyChickenAdPanel>()) {
        if (GameFarm* farm = Farm(); farm && self->farmAnimal) offer->SetPicture(farm->ReturnAnimalImage(*self->farmAnimal, 1));
        offer->SetOnCloseCallBack([self](bool reward) {
          if (UIFarmAnimal* c = self.Get()) c->BuyAdPanelCallback(reward);
        });
      }
    };
  }
  if (RewardPanel* reward = UIManager::Instance()->OpenPanel<RewardPanel>())
    reward->ShowAnimalReward(Text(StageKey(stage)), text, farm->ReturnAnimalImage(*farmAnimal, farm->GetAnimalCount(animalId)),
                             1, std::move(onClose));
}

void UIFarmAnimal::BuyOne() {
  GameFarm* farm = Farm();
  GameMain* root = GameMain::instance();
  if (!farm || !root || !farmAnimal) return;
  // The stage has to be read before the purchase, since BuyAnimal changes the count it depends on.
  // Comparing it with the stage afterwards shows whether this one animal crossed a threshold.
  const AnimalStage before = farm->GetAnimalStage(*farmAnimal);
  const StoreReceipt receipt = farm->BuyAnimal(*root->GetUserData(), *farmAnimal, 1);
  // Lack of gold gets a visible answer; other refusals end quietly on the next check, before any
  // sound or redraw.
  if (receipt == StoreReceipt::notEnoughGold) {
    ShakeBuy();
    return;
  }
  if (receipt != StoreReceipt::successed) return;
  if (FarmPanel* panel = ShownFarm()) panel->RefreshChickenFarm();
  if (AudioMgr* a = Audio()) a->PlayPurchase();
  const AnimalStage after = farm->GetAnimalStage(*farmAnimal);
  if (after != before) {
    // The ad offer goes with reaching Stage1, except for the first animal in AnimalIDs. Index 3
    // entering Stage1 gets the offer, index 0 does not, and neither does a move to Stage2. An id
    // not in the list gives the list's size.
    const int index = static_cast<int>(std::find(farm->setting.AnimalIDs.begin(), farm->setting.AnimalIDs.end(), animalId) -
                                       farm->setting.AnimalIDs.begin());
    ShowStageReward(after, after == AnimalStage::Stage1 && index != 0);
  }
  PopCount();
  Refresh(*farmAnimal, cityId);
}

// Second half of the ad offer; a declined offer changes nothing. The gift is shown with the stage
// held before it, then granted, and a stage crossed by it is announced separately.
void UIFarmAnimal::BuyAdPanelCallback(bool reward) {
  if (!reward) return;
  GameFarm* farm = Farm();
  if (!farm || !farmAnimal) return;
  const AnimalStage before = farm->GetAnimalStage(*farmAnimal);
  if (RewardPanel* panel = UIManager::Instance()->OpenPanel<RewardPanel>())
    panel->ShowAnimalReward(Text(StageKey(before)), "", farm->ReturnAnimalImage(*farmAnimal, 1), BuyChickenAdPanel::kAnimals,
                            nullptr);
  farm->ReceivedAnimal(*farmAnimal, BuyChickenAdPanel::kAnimals);
  const AnimalStage after = farm->GetAnimalStage(*farmAnimal);
  // Passing false ends the chain here: animals from an ad do not lead to another ad offer.
  if (after != before) ShowStageReward(after, false);
  if (FarmPanel* shown = ShownFarm()) shown->RefreshChickenFarm();
  PopCount();
  Refresh(*farmAnimal, cityId);
}

// --- card group ----------------------------------------------------------------------------------

void UIAnimalItemGroup::UpdateContent(std::shared_ptr<UIAnimalItemGroupData> newData) {
  // The data is stored even if null, and null leaves the existing cards as they are.
  data = std::move(newData);
  if (!data) return;
  for (size_t i = 0; i < data->animals.size(); ++i) {
    // Cards are built on demand and reused from page to page. If the first page has three animals
    // and the next has four, three cards are refreshed and one is added. New cards go to the end,
    // so card i keeps matching animal i.
    if (UIAnimals.size() <= i) {
      std::vector<hr::JsonError> errs;
      hr::Node* card = hr::NodeTemplate::Instantiate(animalPerfab, node(), &errs);
      if (!card) {
        // A broken template would fail for the remaining animals too, so the loop stops; cards
        // built earlier stay in place.
        Debuger::LogError("farm card template cannot be built: " + animalPerfab +
                          (errs.empty() ? "" : ": " + errs[0].Message()));
        return;
      }
      UIFarmAnimal* c = card->GetComponent<UIFarmAnimal>();
      // The template need not carry the card component; it is added when absent.
      if (!c) c = card->AddComponent<UIFarmAnimal>();
      UIAnimals.emplace_back(c);
    }
    if (UIAnimals[i] && data->animals[i]) UIAnimals[i]->Refresh(*data->animals[i], data->CityId);
  }
}

// --- screen --------------------------------------------------------------------------------------

void FarmPanel::InitPanel() {
  BtnMain = AddBtnBtnEvent("BtnMain", [this] { BtnMainOnClick(); });
  BtnLast = AddBtnBtnEvent("BtnLast", [this] { LastPage(); });
  BtnNext = AddBtnBtnEvent("BtnNext", [this] { NextPage(); });
  TxtGold = GetChildComponentByName<hr::Text>("TxtGold");
  TxtSecondGold = GetChildComponentByName<hr::Text>("TxtSecondGold");
  TxtIncomeMulti = GetChildComponentByName<hr::Text>("TxtIncomeMulti");
  TxtIncomeSpeedMulti = GetChildComponentByName<hr::Text>("TxtIncomeSpeedMulti");
  TxtIncomeSpeedDuration = GetChildComponentByName<hr::Text>("TxtIncomeSpeedDuration");
  TxtCityName = GetChildComponentByName<hr::Text>("TxtCityName");
  RectFarmArea = Widget("RectFarmArea");
  ImgBG = Widget("ImgBG");
  CoinLayer = Widget("CoinLayer");
  GoldIcon = Widget("GoldIcon");
  AnimalItemGroup = GetChildComponentByName<UIAnimalItemGroup>("AnimalItemGroup");
  if (!AnimalItemGroup) Debuger::LogError("FarmPanel: no AnimalItemGroup in the template");
  // OnDestroy must remove this registration with the same object and method, or the manager would
  // keep calling a destroyed panel.
  LocalizationManager::instance().AddLocalizationEvent(hr::Delegate<>(this, &FarmPanel::LocalizationRefresh));
}

void FarmPanel::OnDestroy() {
  LocalizationManager::instance().RemoveLocalizationEvent(hr::Delegate<>(this, &FarmPanel::LocalizationRefresh));
}

hr::Node* FarmPanel::Widget(std::string_view name) const {
  hr::RectTransform* r = GetChildComponentByName<hr::RectTransform>(name);
  return r ? r->node() : nullptr;
}

void FarmPanel::Open() {
  BasePanel::Open();
  opened_ = true;
  GameMain* root = GameMain::instance();
  // The counter starts at the real amount, so opening the screen does not count up from an old
  // value. RefreshGold animates only later changes.
  if (root) curGold = root->GetUserData()->Gold();
  SetText(TxtGold, ProjectHelper::ShowNumber(curGold, false));
  goldWait_ = 0;
  RefreshGold();
  // The first-run guide's farm steps: the first chick, then growing the first kind once the
  // daily gift was collected.
  if (TutorialData* t = root ? root->GetDataMgr().GetTutorialData(false).get() : nullptr;
      t && NewTutorialPanel::Enabled()) {
    if (t->Farm_1()) {
      if (auto* guide = UIManager::Instance()->OpenPanel<NewTutorialPanel>()) guide->InitFarm_1();
    } else if (t->Farm_2() && t->ClickCheckIn()) {
      if (auto* guide = UIManager::Instance()->OpenPanel<NewTutorialPanel>()) guide->InitFarm_2();
    }
  }
  CalcGroupSpacing(AnimalItemGroup.Get());
}

// Only notes the request; Update does the work a frame later, once the layout has had a chance to
// size the group.
void FarmPanel::CalcGroupSpacing(UIAnimalItemGroup* group) {
  spacingGroup_ = group;
  spacingFrames_ = 1;
}

void FarmPanel::Close() {
  BasePanel::Close();
  opened_ = false;
  // The tween and the walkers do not stop with the panel by themselves. A counter halted midway
  // does no harm, as Open sets curGold again.
  if (goldTween) goldTween->Kill();
  if (chickenFarm) chickenFarm->CloseFarm();
}

void FarmPanel::Update() {
  if (!opened_) return;
  // spacingFrames_ starts at 1: the first Update sees 1 and lowers it to 0, the second sees 0 and
  // goes on. Clearing spacingGroup_ makes it happen once per request.
  if (spacingGroup_ && spacingFrames_-- <= 0) {
    UIAnimalItemGroup* group = spacingGroup_.Get();
    spacingGroup_ = nullptr;
    auto* rect = group->node()->GetComponent<hr::RectTransform>();
    auto* grid = group->node()->GetComponent<hr::GridLayoutGroup>();
    if (rect && grid) {
      const float height = rect->rect().height;
      // Extra height goes into the gap between rows. With a base spacing of 40 and a base height
      // of 1000, a height of 1100 gives 140, while 900 gives -60, which is raised to 0.
      grid->spacing.y = std::max(0.f, groupSpacingYBase + (height - groupHeightBase));
      Debuger::Log("groupSize:" + std::to_string(rect->rect().width) + "x" + std::to_string(height));
    }
  }
  goldWait_ -= hr::Time::UnscaledDeltaTime();
  if (goldWait_ > 0) return;
  // Gold and speed-up are polled at this interval, so changes made elsewhere appear without the
  // farm having to notify the screen.
  goldWait_ = kGoldSeconds;
  RefreshGold();
  RefreshIncomeSpeedUp();
}

void FarmPanel::RefreshPanel() {
  GameCity* cities = Cities();
  SetCityPage(cities ? cities->GetCurCityId() : 0);
  RefreshIncomeMulti();
  RefreshIncomeSpeedUp();
}

void FarmPanel::LocalizationRefresh() {
  if (!node()->IsActiveSelf()) return;
  // The group gets its own data back to redraw the same cards in the new language. The parameter
  // is a copy of the shared pointer, so the data survives being replaced by itself.
  if (AnimalItemGroup && AnimalItemGroup->data) AnimalItemGroup->UpdateContent(AnimalItemGroup->data);
  ShowCityTitle();
}

void FarmPanel::ShowCityTitle() {
  GameCity* cities = Cities();
  if (cities) SetText(TxtCityName, Text(cities->GetCityById(CurCityId).name));
}

void FarmPanel::SetCityPage(int cityId) {
  GameCity* cities = Cities();
  const int count = cities ? static_cast<int>(cities->setting().citys.size()) : 1;
  // With four cities, 7 becomes 3 and -1 becomes 0. The inner max keeps the upper bound from
  // falling below the lower one when the list is empty, which std::clamp does not allow.
  CurCityId = std::clamp(cityId, 0, std::max(0, count - 1));
  SetActive(BtnLast, CurCityId > 0);
  SetActive(BtnNext, CurCityId < count - 1);
  ShowCityTitle();
  RefreshFarm();
}

void FarmPanel::NextPage() {
  GameCity* cities = Cities();
  const int count = cities ? static_cast<int>(cities->setting().citys.size()) : 1;
  // Swipes come here too, so hiding the button on the last page is not enough to keep the page in
  // range.
  if (CurCityId < count - 1) SetCityPage(CurCityId + 1);
}

void FarmPanel::LastPage() {
  if (CurCityId > 0) SetCityPage(CurCityId - 1);
}

void FarmPanel::RefreshFarm() {
  GameCity* cities = Cities();
  auto data = std::make_shared<UIAnimalItemGroupData>();
  data->CityId = CurCityId;
  if (cities) data->animals = cities->GetFarmAnimals(CurCityId);
  if (AnimalItemGroup) {
    AnimalItemGroup->UpdateContent(data);
    // Copied after the update, because UpdateContent may have added cards.
    UIAnimals = AnimalItemGroup->UIAnimals;
  }
  // Another city's page starts its walkers afresh; a redraw of the same page keeps them walking.
  if (chickenFarm && (chickenFarm->CityId != CurCityId || !chickenFarm->node()->IsActiveSelf())) chickenFarm->CloseFarm();
  RefreshChickenFarm();
}

// The walkers live in world space, so the UI rectangle is converted to world bounds first. Extents
// are half sizes: 3 by 2 becomes an area of 6 by 4. The farm object is created on first need and
// kept, and purchases call this again to bring it up to date.
void FarmPanel::RefreshChickenFarm() {
  if (!chickenFarm) chickenFarm = ChickenFarm::Create();
  if (!chickenFarm || !RectFarmArea) return;
  auto* rect = RectFarmArea->GetComponent<hr::RectTransform>();
  if (!rect) return;
  const hr::Bounds b = rect->CameraWorldBounds();
  chickenFarm->SetUpFarm(b.center, b.extents * 2.f, CurCityId);
}

void FarmPanel::RefreshIncomeMulti() {
  GameFarm* farm = Farm();
  if (!farm) return;
  // Multipliers are shown as whole percentages, so 1.25 reads "125%".
  SetText(TxtIncomeMulti, std::to_string(static_cast<int>(std::lround(farm->GetIncomeMuli() * 100))) + "%");
  SetText(TxtIncomeSpeedMulti, std::to_string(static_cast<int>(std::lround(farm->GetIncomeCycleMuli() * 100))) + "%");
}

void FarmPanel::RefreshIncomeSpeedUp() {
  GameFarm* farm = Farm();
  TimerObj* timer = farm ? farm->GetIncomeSpeedUpTimer() : nullptr;
  if (timer && !timer->IsOver()) {
    // This method is polled, so the handler is registered only when the timer is a different one;
    // otherwise handlers would pile up on the same timer.
    if (speedUpTimer.Get() != timer) {
      speedUpTimer = timer;
      hr::Ref<FarmPanel> self(this);
      timer->RegistTimerEvent([self](TimerObj* t) {
        if (FarmPanel* p = self.Get()) p->IncomeSpeedUpHandler(t);
      });
    }
    // Draws the remaining time now instead of waiting for the timer's next event.
    IncomeSpeedUpHandler(timer);
    return;
  }
  if (TxtIncomeSpeedMulti) TxtIncomeSpeedMulti->SetColor(ColorTxtCycleNormal);
  SetActive(TxtIncomeSpeedDuration, false);
}

void FarmPanel::IncomeSpeedUpHandler(TimerObj* timer) {
  // A prepared timer counts as running. Any other status restores the normal look and rereads the
  // multipliers, since the speed-up no longer applies.
  if (timer->status() == TimerStatus::playing || timer->status() == TimerStatus::prepared) {
    if (TxtIncomeSpeedMulti) TxtIncomeSpeedMulti->SetColor(ColorTxtCycleSpeedUp);
    SetActive(TxtIncomeSpeedDuration, true);
    const float left = timer->countdown();
    // Both parts are cut down to whole numbers: 90 s left gives 1.5, so 1 minute, and 0.5 * 60 =
    // 30, shown as "1m 30s".
    const int minutes = static_cast<int>(left / 60);
    const int seconds = static_cast<int>((left / 60.f - static_cast<float>(minutes)) * 60.f);
    SetText(TxtIncomeSpeedDuration, std::to_string(minutes) + "m " + std::to_string(seconds) + "s");
    return;
  }
  if (TxtIncomeSpeedMulti) TxtIncomeSpeedMulti->SetColor(ColorTxtCycleNormal);
  SetActive(TxtIncomeSpeedDuration, false);
  RefreshIncomeMulti();
}

void FarmPanel::RefreshGold() {
  GameMain* root = GameMain::instance();
  GameFarm* farm = Farm();
  if (!root) return;
  const int64_t target = root->GetUserData()->Gold();
  if (target != curGold) {
    if (goldTween) goldTween->Kill();
    // Starts from the number on screen, so gold that changes during a count continues without a
    // jump. From 100 to 300, k = 0.5 shows 200 and k = 1 lands on the target.
    const int64_t from = curGold;
    hr::Ref<FarmPanel> self(this);
    goldTween = hr::Tweens::Value(0, 1, kGoldSeconds, [self, from, target](float k) {
                  FarmPanel* p = self.Get();
                  if (!p) return;
                  p->curGold = from + static_cast<int64_t>(std::llround(static_cast<double>(target - from) * k));
                  SetText(p->TxtGold, ProjectHelper::ShowNumber(p->curGold, false));
                })->SetUpdate(true);
  }
  if (farm) SetText(TxtSecondGold, "+" + ProjectHelper::ShowNumber(farm->CalcIncomePerSecond(), true) + "/s");
}

void FarmPanel::BtnMainOnClick() {
  if (AudioMgr* a = Audio()) a->PlayClick();
  // The change of screens is handed to TransitionPanel as a callback. If that panel cannot be
  // opened, the farm stays up.
  if (auto* cover = UIManager::Instance()->OpenPanel<TransitionPanel>())
    cover->SetCallBack(
        [] {
          UIManager::Instance()->ClosePanel<FarmPanel>();
          UIManager::Instance()->OpenPanel("MainPanel");
        },
        nullptr);
}

// Sends coins from a card to the gold counter as decoration; no gold is added here. Coins start
// 0.08 s apart and fly for 0.7 s, so the last of three lands after 0.16 + 0.7 = 0.86 s.
void FarmPanel::FlyCoins(hr::Node* from, int coins) {
  if (!CoinLayer || !GoldIcon || !from) return;
  auto* fromRect = from->GetComponent<hr::RectTransform>();
  auto* toRect = GoldIcon->GetComponent<hr::RectTransform>();
  auto* layer = CoinLayer->GetComponent<hr::RectTransform>();
  if (!fromRect || !toRect || !layer) return;
  const hr::Vec3 start = from->position(), end = GoldIcon->position();
  for (int i = 0; i < coins; ++i) {
    hr::Node* coin = hr::CreateUiNode("Coin", CoinLayer.Get());
    auto* r = coin->GetComponent<hr::RectTransform>();
    r->SetSizeDelta({64, 64});
    auto* img = coin->AddComponent<hr::Image>();
    img->sprite = hr::Art::Emoji("1fa99", 64);
    // Coins pass over cards and buttons; without this they would catch taps meant for those.
    img->raycastTarget = false;
    const hr::Vec3 jitter{hr::Random::Range(-40.f, 40.f), hr::Random::Range(-30.f, 30.f), 0};
    coin->SetPosition(start + jitter);
    auto seq = hr::Tweens::Sequence();
    seq->AppendInterval(0.08f * static_cast<float>(i));
    seq->Append(hr::Tweens::Jump(coin, end, 80, 1, 0.7f));
    // Join shrinks the coin during the jump; a second Append would do it after landing.
    seq->Join(hr::Tweens::Scale(coin, 0.6f, 0.7f));
    hr::Ref<hr::Node> keep(coin);
    hr::Ref<FarmPanel> self(this);
    seq->SetUpdate(true)->OnComplete([keep, self] {
      if (keep) hr::Node::Destroy(keep.Get());
      if (FarmPanel* p = self.Get(); p && p->GoldIcon) {
        // Landings are 0.08 s apart but a punch lasts 0.25 s, so the previous one is killed before
        // the next begins.
        hr::Tweens::Kill(static_cast<const hr::Object*>(p->GoldIcon.Get()), true);
        hr::Tweens::PunchScale(p->GoldIcon.Get(), {0.25f, 0.25f, 0}, 0.25f, 5)->SetUpdate(true);
      }
    });
  }
}

void FarmPanel::OnDrag(hr::PointerEventData& e) { lastDragX_ = e.delta.x; }

void FarmPanel::OnEndDrag(hr::PointerEventData& e) {
  // The final event can carry no movement, so the last delta seen by OnDrag decides instead. It is
  // cleared afterwards so that it cannot affect the next gesture.
  const float dx = e.delta.x != 0 ? e.delta.x : lastDragX_;
  lastDragX_ = 0;
  if (std::fabs(dx) <= kSwipeMin) return;
  // Moving left brings in the next city, moving right the previous one; movements up to kSwipeMin
  // have already been ignored.
  if (dx < 0)
    NextPage();
  else
    LastPage();
}

}  // namespace hayride
