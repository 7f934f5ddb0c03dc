/*
 * Fills and redraws the cells of three shop lists and runs the tab changes, purchases and
 * equipping around them. A fill method builds one data object per store product, binds buy and
 * equip callbacks to the panel and hands the set to its list; a cell receives its item in
 * UpdateContent and draws it against the user's current balances and skins. A click goes back
 * through those callbacks to the store or GameMain, and success refreshes the list. InitPanel has
 * to find the lists before a tab opens, and CurPanel and curFill_ change together, inside the swap
 * of OpenShopPanel.
 */
#include "ui/home_panel.h"

#include <algorithm>
#include <optional>
#include <cmath>
#include <utility>
#include <vector>

#include "core/game_main.h"
#include "core/settings/prize_settings.h"
#include "data/user_data.h"
#include "economy/saturate.h"
#include "economy/store.h"
#include "economy/store_services.h"
#include "engine/node.h"
#include "engine/time.h"
#include "engine/ui/ui_tweens.h"
#include "gameplay/items/item_art.h"
#include "services/audio_mgr.h"
#include "services/localization_manager.h"
#include "ui/shop_burst.h"
#include "ui/shop_helpers.h"
#include "util/project_helper.h"

namespace hayride {

// --- the product cell -----------------------------------------------------------------------------

void UICommonProductItem::Show(hr::Component* c, bool on) {
  // A null widget is skipped, so a cell template may leave out parts that the shared drawing code
  // mentions.
  if (c && c->node()) c->node()->SetActive(on);
}
void UICommonProductItem::Show(hr::Node* n, bool on) {
  if (n) n->SetActive(on);
}

// Widgets are found by child name, and one that is missing stays null; every later use tests for
// that. The click goes through the virtual BtnBuyOnClick, so a subclass can replace it.
void UICommonProductItem::Awake() {
  const hr::Node* self = node();
  TxtName = ScriptUtils::GetChildComponetScript<hr::Text>(self, "TxtName");
  TxtContent = ScriptUtils::GetChildComponetScript<hr::Text>(self, "TxtContent");
  TxtPrice = ScriptUtils::GetChildComponetScript<hr::Text>(self, "TxtPrice");
  TxtAmount = ScriptUtils::GetChildComponetScript<hr::Text>(self, "TxtAmount");
  ImgProduct = ScriptUtils::GetChildComponetScript<hr::Image>(self, "ImgProduct");
  ImgCurrency = ScriptUtils::GetChildComponetScript<hr::Image>(self, "ImgCurrency");
  BtnBuy = ScriptUtils::GetChildComponetScript<hr::Button>(self, "BtnBuy");
  BtnBuyDisable = ScriptUtils::FindTheChildNode(self, "BtnBuyDisable");
  if (BtnBuy) BtnBuy->onClick.AddListener([this] { BtnBuyOnClick(); });
}

void UICommonProductItem::UpdateContent(hr::ScrollItemData& item) {
  // The list hands out shared items; keep ours alive while the cell shows it.
  data_ = SharedItem<UICommonProductData>(*this, item);
  // Virtual: a skin cell runs UISkinItemBase::RefreshUI here, which calls the common version
  // first.
  RefreshUI();
}

void UICommonProductItem::RefreshUI() {
  if (!RunningGame()) return;
  UICommonProductData* d = data_.get();
  if (!d) return;
  if (TxtName) TxtName->SetText(d->name);
  if (TxtContent) TxtContent->SetText(d->content_1);
  if (TxtAmount) {
    // Zero still counts as an income pack and shows its text; only a negative amount hides the
    // label. The node is set both ways because a recycled cell may have shown another item before.
    TxtAmount->node()->SetActive(d->goldAmount >= 0);
    if (d->goldAmount >= 0)
      TxtAmount->SetText(LocalizationManager::instance().GetLanguageText(
          "Shops_IncomeNow", ProjectHelper::ShowNumber(d->goldAmount, true)));
  }
  if (TxtPrice) TxtPrice->SetText(ProjectHelper::ShowNumber(static_cast<int64_t>(d->price), true));
  if (ImgProduct) ImgProduct->SetSprite(d->UIImage);
  const UserData& user = *GameMain::instance()->GetUserData();
  // An exact balance is enough: with a price of 500, holding 500 shows BtnBuy and 499 shows
  // BtnBuyDisable. Any currency other than Diamond is compared with gold.
  const bool diamond = d->currency == CurrencyType::Diamond;
  const bool affordable =
      diamond ? static_cast<int64_t>(user.Diamond()) >= d->price : user.Gold() >= static_cast<int64_t>(d->price);
  if (ImgCurrency) ImgCurrency->SetSprite(LoadSpriteRef(SpriteRef{diamond ? SpriteDiamond : SpriteGold}));
  if (TxtPrice) TxtPrice->SetColor(diamond ? TxtDiamondColor : TxtGoldColor);
  // The two buttons are always set to opposite states here; a skin cell may hide both afterwards.
  Show(BtnBuy.Get(), affordable);
  Show(BtnBuyDisable.Get(), !affordable);
  buyAction = d->BuyOperater;
}

void UICommonProductItem::BtnBuyOnClick() {
  if (!buyAction || !data_) return;
  // The handler behind buyAction charges the user and refreshes the list before it returns, so the
  // receipt only decides which sound and effects follow.
  const int receipt = buyAction(data_->id);
  if (receipt == static_cast<int>(StoreReceipt::successed)) {
    PlaySound(&AudioMgr::PlayPurchase);
    // The pop of the bought thing.
    if (ImgProduct && ImgProduct->node()) {
      hr::Node* img = ImgProduct->node();
      // Ends a punch still running on this picture, so that two quick purchases do not have two
      // tweens driving one scale.
      hr::Tweens::Kill(img, true);
      hr::Tweens::PunchScale(img, {0.35f, 0.35f, 0}, 0.45f, 8, 0.8f)->SetUpdate(true);
    }
    if (auto* burst = ScriptUtils::GetChildComponetScript<UIShopBurst>(node(), "Burst")) burst->Play();
  } else {
    PlaySound(&AudioMgr::PlayClick);
  }
}

// Reads which widgets are switched on instead of working the offer out again, so the answer
// matches what the cell shows. The skin widgets are looked up by name because this base class
// holds no references to them; in a cell without them the lookup counts as off.
std::string UICommonProductItem::OfferState() const {
  if (!data_) return "";
  auto on = [](const hr::Node* n) { return n && n->IsActiveSelf(); };
  const hr::Node* self = node();
  if (on(ScriptUtils::FindTheChildNode(self, "TxtEquip"))) return "equipped";
  if (on(ScriptUtils::FindTheChildNode(self, "BtnApplySkin"))) return "equip";
  if (on(ScriptUtils::FindTheChildNode(self, "TxtCheckIn"))) return "checkin";
  if (BtnBuy && on(BtnBuy->node())) return "buy";
  if (on(BtnBuyDisable.Get())) return "short";
  return "";
}

// --- the skin cells ---------------------------------------------------------------------------------

bool SkinIsCheckInPrize(bool carSkin, int skinId) {
  // Without a calendar no skin counts as a prize, and unowned skins are offered at their price.
  const CheckInSetting* calendar = GameMain::instance()->GetCheckInSetting();
  if (!calendar) return false;
  // Type and id must both match: a CarSkin prize with product id 3 does not mark character skin 3.
  const Prize::PrizeType wanted = carSkin ? Prize::PrizeType::CarSkin : Prize::PrizeType::RoleSkin;
  return std::any_of(calendar->prizes.begin(), calendar->prizes.end(),
                     [&](const Prize& p) { return p.type == wanted && p.productId == skinId; });
}

void UISkinItemBase::Awake() {
  UICommonProductItem::Awake();
  const hr::Node* self = node();
  BtnApplySkin = ScriptUtils::GetChildComponetScript<hr::Button>(self, "BtnApplySkin");
  if (BtnApplySkin) BtnApplySkin->onClick.AddListener([this] { BtnApplySkinOnClick(); });
  TxtEquipObj = ScriptUtils::FindTheChildNode(self, "TxtEquip");
  TxtCheckInObj = ScriptUtils::FindTheChildNode(self, "TxtCheckIn");
  TxtAttribute = ScriptUtils::GetChildComponetScript<hr::Text>(self, "TxtAttribute");
}

// The common pass has to come first: it switches on one of the buy buttons by balance, and this
// method then hides both for a skin that is owned or a check-in prize. In the other order the buy
// button would come back.
void UISkinItemBase::RefreshUI() {
  UICommonProductItem::RefreshUI();
  UICommonProductData* d = data();
  // The base method returns silently in these cases, so they are tested again before the user data
  // is read.
  if (!d || !RunningGame()) return;
  const UserData& user = *GameMain::instance()->GetUserData();
  const bool car = IsCarSkin();
  const bool checkIn = SkinIsCheckInPrize(car, d->id);
  const bool owned = car ? user.CarSkin().Contains(d->id) : user.CharacterSkin().Contains(d->id);
  // Say skin 4 is owned: if the current skin is 2, the cell shows the equip button; if it is 4,
  // the equipped mark. An unowned skin is not marked as equipped even if its id is the current
  // one.
  const bool equipped = owned && (car ? user.CurCarSkinId() : user.CurCharacterSkinId()) == d->id;
  Show(BtnApplySkin.Get(), owned && !equipped);
  Show(TxtEquipObj.Get(), equipped);
  if (checkIn || owned) {
    Show(BtnBuy.Get(), false);
    Show(BtnBuyDisable.Get(), false);
  }
  // Ownership outranks the calendar: a prize already won shows the equip button or the mark, not
  // the note.
  Show(TxtCheckInObj.Get(), !owned && checkIn);
  // Price and icon are switched on again as well as off, since the same cell may have held an
  // owned skin a moment ago.
  const bool priced = !owned && !checkIn;
  Show(ImgCurrency.Get(), priced);
  Show(TxtPrice.Get(), priced);
  ApplySkinHandler = ApplyOperater();
  if (TxtAttribute) TxtAttribute->SetText(AttributeText());
}

void UISkinItemBase::BtnApplySkinOnClick() {
  if (!RunningGame()) return;
  UICommonProductData* d = data();
  if (!d) return;
  // Plays before the result is known, so a refused change is heard too, but it gets no pop and no
  // list refresh.
  PlaySound(&AudioMgr::PlayEquip);
  GameMain& root = *GameMain::instance();
  const bool applied = IsCarSkin() ? root.ApplyCarSkin(d->id) : root.ApplyCharacterSkin(d->id);
  if (!applied) return;
  if (ImgProduct && ImgProduct->node()) {
    hr::Tweens::Kill(ImgProduct->node(), true);
    hr::Tweens::PunchScale(ImgProduct->node(), {0.25f, 0.25f, 0}, 0.35f, 6, 0.8f)->SetUpdate(true);
  }
  // Refreshes the whole list, because the cell of the skin worn until now has to lose its mark as
  // well.
  if (ApplySkinHandler) ApplySkinHandler();
}

std::string UICarSkinItem::AttributeText() const {
  // Null when the cell was bound to another kind of data; the bonus is then empty text instead of
  // a failed access.
  auto* d = DataAs<UICarSkinData>();
  return d ? d->attributeStr : std::string();
}
std::function<void()> UICarSkinItem::ApplyOperater() const {
  auto* d = DataAs<UICarSkinData>();
  // An empty function is a valid answer, as BtnApplySkinOnClick tests the handler before calling
  // it.
  return d ? d->ApplySkinOperater : std::function<void()>();
}
std::string UIRoleSkinItem::AttributeText() const {
  auto* d = DataAs<UIRoleSkinData>();
  return d ? d->attributeStr : std::string();
}
std::function<void()> UIRoleSkinItem::ApplyOperater() const {
  auto* d = DataAs<UIRoleSkinData>();
  return d ? d->ApplySkinOperater : std::function<void()>();
}

// --- the panel ---------------------------------------------------------------------------------------

void HomePanel::InitPanel() {
  ShopScrollController = GetChildComponentByName<MyScrollviewController>("ShopList");
  WardrobeScrollController = GetChildComponentByName<MyScrollviewController>("WardrobeList");
  GarageScrollController = GetChildComponentByName<MyScrollviewController>("GarageList");
  // The cell kind must fit the data its fill method builds: skin cells cast to their own data
  // class, and with the wrong one they would lose the bonus and the equip callback.
  if (ShopScrollController) ShopScrollController->SetCellTemplate("panels/home_product_cell.json");
  if (WardrobeScrollController) WardrobeScrollController->SetCellTemplate("panels/home_role_cell.json");
  if (GarageScrollController) GarageScrollController->SetCellTemplate("panels/home_car_cell.json");
  // All lists start hidden. A swap hides only the list shown before it, so one left visible here
  // would stay on screen next to the chosen tab.
  for (MyScrollviewController* list :
       {ShopScrollController.Get(), WardrobeScrollController.Get(), GarageScrollController.Get()})
    if (list && list->node()) list->node()->SetActive(false);
  TxtGold = GetChildComponentByName<hr::Text>("TxtGold");
  TxtDiamond = GetChildComponentByName<hr::Text>("TxtDiamond");
  AddBtnBtnEvent("BtnBack", [] {
    UIManager::Instance()->ClosePanel(PanelName);
  });
  BtnShop = AddBtnBtnEvent("BtnShop", [this] { OpenCommonShop(); });
  BtnWardrobe = AddBtnBtnEvent("BtnWardrobe", [this] { OpenWardrobeShop(); });
  BtnGarage = AddBtnBtnEvent("BtnGarage", [this] { OpenGarageShop(); });
  // The two arrows move the shown list by equal steps in opposite directions; until a tab has been
  // chosen CurPanel is empty and they do nothing.
  BtnLeft = AddBtnBtnEvent("BtnLeft", [this] {
    if (CurPanel) CurPanel->DeltaScrollVertical(-0.5f);
  });
  BtnRight = AddBtnBtnEvent("BtnRight", [this] {
    if (CurPanel) CurPanel->DeltaScrollVertical(0.5f);
  });
  TransitionsGroup = ScriptUtils::FindTheChildNode(node(), "TransitionsGroup");
  if (TransitionsGroup) {
    ImgLeft = ScriptUtils::FindTheChildNode(TransitionsGroup.Get(), "ImgLeft");
    ImgRight = ScriptUtils::FindTheChildNode(TransitionsGroup.Get(), "ImgRight");
  }
  // An x scale of 0 gives a cover no width, which is its open state.
  for (hr::Node* cover : {ImgLeft.Get(), ImgRight.Get()})
    if (cover) cover->SetLocalScale({0, 1, 1});
}

void HomePanel::Open() {
  BasePanel::Open();
  if (!RunningGame(PanelName)) return;
  refreshClock_ = 0;
  // Jumps straight to the stored balances, so reopening does not roll from the numbers of the last
  // visit.
  ShowBalances(true);
}

void HomePanel::Close() {
  // A tab change cut short by leaving finishes now: the next visit starts with open covers and
  // the tabs answering.
  if (TransitionSeq && TransitionSeq->IsActive()) {
    // Killed before the swap is run by hand, so the sequence cannot run it a second time.
    TransitionSeq->Kill();
    // Leaving at 0.1 s finds the swap still waiting and runs it, which also clears
    // beingTransition. Leaving at 0.4 s finds it already done, and only the covers are reset. The
    // function is moved to a local first because the swap empties pendingSwap_ while it runs.
    if (auto swap = std::move(pendingSwap_)) swap();
    for (hr::Node* cover : {ImgLeft.Get(), ImgRight.Get()})
      if (cover) cover->SetLocalScale({0, 1, 1});
  }
  pendingSwap_ = nullptr;
  BasePanel::Close();
  PlaySound(&AudioMgr::PlayClose);
  // The main menu draws the truck and the farmer in the skins chosen here.
  if (MainPanel* main = ShownMainMenu()) {
    main->ChangeCarSkin();
    main->ChangeRoleSkin();
  }
}

// Keeps the data objects already in the list; prices and texts are rebuilt only by a fill method.
void HomePanel::RefreshPanel() {
  if (!RunningGame()) return;
  ShowBalances(true);
  if (CurPanel) CurPanel->Refresh();
}

void HomePanel::LocalizationRefresh() {
  if (!RunningGame()) return;
  // curFill_ is set together with CurPanel, so this refills the tab on show. The hidden tabs need
  // nothing, as opening one fills it anew.
  if (CurPanel && curFill_) (this->*curFill_)();
}

void HomePanel::Update() {
  if (!RunningGame()) return;
  refreshClock_ += hr::Time::UnscaledDeltaTime();
  if (refreshClock_ < kRefreshSeconds) return;
  // Keeps the remainder, so ticks do not drift: 0.13 s leaves 0.03 for the next one. A long frame
  // of 0.35 s makes a single tick and leaves 0.05.
  refreshClock_ = std::fmod(refreshClock_, kRefreshSeconds);
  ShowBalances(false);
}

void HomePanel::ShowBalances(bool instant) {
  const UserData& user = *GameMain::instance()->GetUserData();
  const double gold = static_cast<double>(user.Gold()), diamond = user.Diamond();
  // Each tick closes most of the gap, so a purchase rolls down over about half a second.
  auto roll = [instant](double shown, double target) {
    // A negative value means nothing has been shown yet, so the first call jumps to the target.
    if (instant || shown < 0) return target;
    const double gap = target - shown;
    // Lands exactly on the target; a fixed share of the gap alone would never quite reach it.
    if (std::fabs(gap) < 1) return target;
    // From 1000 to 900 the shown value goes 955, then 930.25, then about 916.6. The fractions are
    // kept between ticks and rounded only for the text.
    return shown + gap * 0.45;
  };
  shownGold_ = roll(shownGold_, gold);
  shownDiamond_ = roll(shownDiamond_, diamond);
  if (TxtGold) TxtGold->SetText(ProjectHelper::ShowNumber(ProjectHelper::RoundCount(shownGold_), false));
  if (TxtDiamond)
    TxtDiamond->SetText(ProjectHelper::ShowNumber(ProjectHelper::RoundCount(shownDiamond_), true));
}

void HomePanel::SetUpData(const PanelData& panelData) {
  const std::optional<std::string> tab = PanelText(panelData, 0);
  // Opening without a tab text is allowed and leaves the current tab as it is.
  if (!tab) return;
  if (*tab == "OpenCommonShop") OpenCommonShop();
  else if (*tab == "OpenWardrobeShop") OpenWardrobeShop();
  else if (*tab == "OpenGarageShop") OpenGarageShop();
  else Debuger::LogError("HomePanel: no tab " + *tab);
}

void HomePanel::OpenCommonShop() {
  // OpenShopPanel tests this too, but without the check here an ignored press would still play the
  // tab's glow.
  if (beingTransition) return;
  PlayTabEffect(BtnShop.Get());
  OpenShopPanel(ShopScrollController.Get(), &HomePanel::RefreshCommonShop);
}
void HomePanel::OpenWardrobeShop() {
  if (beingTransition) return;
  PlayTabEffect(BtnWardrobe.Get());
  OpenShopPanel(WardrobeScrollController.Get(), &HomePanel::RefreshWardrobe);
}
void HomePanel::OpenGarageShop() {
  if (beingTransition) return;
  PlayTabEffect(BtnGarage.Get());
  OpenShopPanel(GarageScrollController.Get(), &HomePanel::RefreshGarageShop);
}

void HomePanel::PlayTabEffect(hr::Button* tab) {
  if (!tab) return;
  auto* effect = ScriptUtils::GetChildComponetScript<hr::Image>(tab->node(), "effect");
  if (!effect) return;
  // Stops an earlier glow and starts again from clear. The glow lasts 0.9 s, longer than a tab
  // change, so the same tab can be pressed while it runs; SetTarget below is what ties the
  // sequence to the image this call names.
  hr::Tweens::Kill(effect);
  hr::Color c = effect->color();
  c.a = 0;
  effect->SetColor(c);
  auto seq = hr::Tweens::Sequence();
  seq->Append(hr::UiTweens::Fade(effect, 1, 0.2f))
      ->AppendInterval(0.5f)
      ->Append(hr::UiTweens::Fade(effect, 0, 0.2f))
      ->SetTarget(effect);
  seq->SetUpdate(true);
}

// Compares with CurPanel, so it must run after the swap has set it.
void HomePanel::MarkTabs() {
  const std::pair<hr::Button*, MyScrollviewController*> tabs[] = {{BtnShop.Get(), ShopScrollController.Get()},
                                                                  {BtnWardrobe.Get(), WardrobeScrollController.Get()},
                                                                  {BtnGarage.Get(), GarageScrollController.Get()}};
  for (auto [tab, list] : tabs) {
    if (!tab) continue;
    // The null test matters: a tab whose list was not found would otherwise equal an empty
    // CurPanel and be marked.
    const bool chosen = list && list == CurPanel.Get();
    if (hr::Node* on = ScriptUtils::FindTheChildNode(tab->node(), "Chosen")) on->SetActive(chosen);
    tab->node()->SetLocalScale(chosen ? hr::Vec3{1.06f, 1.06f, 1} : hr::Vec3{1, 1, 1});
  }
}

// Builds the timeline: covers close until 0.2 s, stay shut until 0.3 s, the swap runs, and they
// open until 0.5 s. The swap clears beingTransition, so a new press is accepted while the covers
// are still opening.
void HomePanel::OpenShopPanel(MyScrollviewController* list, void (HomePanel::*fill)()) {
  if (beingTransition) return;
  // The old sequence has already swapped by now, or beingTransition would have stopped this call;
  // at most its opening covers are cut short.
  if (TransitionSeq) TransitionSeq->Kill();
  beingTransition = true;
  auto swap = [this, list, fill] {
    // Cleared first, so Close cannot run the same swap again.
    pendingSwap_ = nullptr;
    beingTransition = false;
    // Pressing the current tab again keeps its list visible and just refills it.
    if (CurPanel && CurPanel.Get() != list && CurPanel->node()) CurPanel->node()->SetActive(false);
    if (list && list->node()) list->node()->SetActive(true);
    // Both are set before the marks and the fill, since MarkTabs reads CurPanel and
    // LocalizationRefresh relies on the pair.
    CurPanel = list;
    curFill_ = fill;
    MarkTabs();
    (this->*fill)();
  };
  auto seq = hr::Tweens::Sequence();
  if (ImgLeft && ImgRight) {
    // The right cover closes at -1, mirrored, so the two grow in opposite directions.
    seq->Append(hr::Tweens::Scale(ImgLeft.Get(), hr::Vec3{1, 1, 1}, kCoverSeconds))
        ->Join(hr::Tweens::Scale(ImgRight.Get(), hr::Vec3{-1, 1, 1}, kCoverSeconds));
  } else {
    // Without covers the same wait keeps the swap at 0.3 s.
    seq->AppendInterval(kCoverSeconds);
  }
  pendingSwap_ = swap;
  seq->AppendInterval(kCoveredSeconds)->AppendCallback(swap);
  if (ImgLeft && ImgRight) {
    seq->Append(hr::Tweens::Scale(ImgLeft.Get(), hr::Vec3{0, 1, 1}, kCoverSeconds))
        ->Join(hr::Tweens::Scale(ImgRight.Get(), hr::Vec3{0, 1, 1}, kCoverSeconds));
  }
  seq->SetTarget(node());
  seq->SetUpdate(true);
  TransitionSeq = seq;
}

namespace {

// Copies what all products share. The caller adds the buy callback and the income or bonus, which
// differ by tab.
template <class Data, class Product>
void FillProduct(Data& d, const Product& p) {
  auto& loc = LocalizationManager::instance();
  d.id = p.id;
  d.name = loc.GetLanguageText(p.name);
  d.content_1 = loc.GetLanguageText(p.content_1);
  // An empty key is not looked up; the text just stays empty.
  d.content_2 = p.content_2.empty() ? std::string() : loc.GetLanguageText(p.content_2);
  d.price = p.price;
  d.currency = p.currency;
  d.UIImage = LoadSpriteRef(p.UIImage);
}

std::string BonusText(const AdditionalAttributeItem& item) {
  return item.AttributeOperator ? item.AttributeOperator->Description() : std::string();
}

}  // namespace

void HomePanel::RefreshCommonShop() {
  if (!RunningGame()) return;
  if (!ShopScrollController) return;
  std::vector<std::shared_ptr<AbsUIScrollviewData>> items;
  for (const IncomeProduct& p : GameMain::instance()->GetGoldStore()->setting().IncomeProducts) {
    auto d = std::make_shared<UICommonProductData>();
    FillProduct(*d, p);
    d->BuyOperater = [this](int id) { return BuyIncomeHandler(id); };
    // The amount acts as seconds of farm income: 250 per second times 3600 gives 900000. The
    // multiplication saturates instead of wrapping for huge farms. The figure is fixed at fill
    // time, so a plain list refresh does not update it.
    d->goldAmount = SaturatingMul(StoreServices::instance().FarmIncomePerSecond(), static_cast<int64_t>(p.amount));
    items.push_back(std::move(d));
  }
  ShopScrollController->SetCellData(items);
}

void HomePanel::RefreshWardrobe() {
  if (!RunningGame()) return;
  if (!WardrobeScrollController) return;
  std::vector<std::shared_ptr<AbsUIScrollviewData>> items;
  for (const CharacterSkin& p : GameMain::instance()->GetGoldStore()->setting().CharacterSkins) {
    auto d = std::make_shared<UIRoleSkinData>();
    FillProduct(*d, p);
    d->BuyOperater = [this](int id) { return BuyCharacterSkinHandler(id); };
    d->attributeStr = BonusText(p.attributeItem);
    // Runs after GameMain has accepted the skin; it only redraws the list.
    d->ApplySkinOperater = [this] { ApplyRoleSkinHandler(); };
    items.push_back(std::move(d));
  }
  WardrobeScrollController->SetCellData(items);
}

void HomePanel::RefreshGarageShop() {
  if (!RunningGame()) return;
  if (!GarageScrollController) return;
  std::vector<std::shared_ptr<AbsUIScrollviewData>> items;
  for (const CarSkin& p : GameMain::instance()->GetGoldStore()->setting().carSkins) {
    // UICarSkinItem casts to exactly this class to find the bonus and the equip callback.
    auto d = std::make_shared<UICarSkinData>();
    FillProduct(*d, p);
    d->BuyOperater = [this](int id) { return BuyCarSkinHandler(id); };
    d->attributeStr = BonusText(p.attributeItem);
    d->ApplySkinOperater = [this] { ApplyCarSkinHandler(); };
    items.push_back(std::move(d));
  }
  GarageScrollController->SetCellData(items);
}

namespace {

CurrencyType PaidIn(const GameProduct& p) { return p.currency; }

}  // namespace

// The store decides and charges; the panel only reacts to the receipt, which goes back to the cell
// for its sound and pop.
int HomePanel::BuyIncomeHandler(int id) {
  if (!RunningGame()) return 0;
  GameMain& root = *GameMain::instance();
  GoldStore& store = *root.GetGoldStore();
  const StoreReceipt r = store.BuyIncome(*root.GetUserData(), id, 1);
  if (r == StoreReceipt::successed) {
    AfterPurchase(PaidIn(store.GetIncomeProduct(id)));
    // The balance has dropped, so other packs may now need the greyed button.
    if (ShopScrollController) ShopScrollController->Refresh();
  }
  return static_cast<int>(r);
}

int HomePanel::BuyCharacterSkinHandler(int id) {
  if (!RunningGame()) return 0;
  GameMain& root = *GameMain::instance();
  GoldStore& store = *root.GetGoldStore();
  const StoreReceipt r = store.BuyCharacterSkin(*root.GetUserData(), id, 1);
  if (r == StoreReceipt::successed) {
    AfterPurchase(PaidIn(store.GetCharacterSkin(id)));
    // Despite its name this equips nothing; it refreshes the list so the new skin's cell offers
    // the equip button.
    ApplyRoleSkinHandler();
  }
  return static_cast<int>(r);
}

int HomePanel::BuyCarSkinHandler(int id) {
  if (!RunningGame()) return 0;
  GameMain& root = *GameMain::instance();
  GoldStore& store = *root.GetGoldStore();
  const StoreReceipt r = store.BuyCarSkin(*root.GetUserData(), id, 1);
  if (r == StoreReceipt::successed) {
    AfterPurchase(PaidIn(store.GetCarSkinProduct(id)));
    ApplyCarSkinHandler();
  }
  return static_cast<int>(r);
}

void HomePanel::ApplyRoleSkinHandler() {
  if (WardrobeScrollController) WardrobeScrollController->Refresh();
}
void HomePanel::ApplyCarSkinHandler() {
  if (GarageScrollController) GarageScrollController->Refresh();
}

// Does not write the new balance: the ticks in Update roll the number down while the pop plays.
void HomePanel::AfterPurchase(CurrencyType paid) {
  RefreshMainMenu();
  RefreshShownPanel("GoldPanel");
  hr::Text* balance = paid == CurrencyType::Diamond ? TxtDiamond.Get() : TxtGold.Get();
  if (balance && balance->node() && balance->node()->parent()) {
    // The parent is scaled, so whatever sits beside the number moves with it.
    hr::Node* pill = balance->node()->parent();
    hr::Tweens::Kill(pill, true);
    hr::Tweens::PunchScale(pill, {0.18f, 0.18f, 0}, 0.4f, 6, 0.8f)->SetUpdate(true);
  }
}

void HomePanel::RefreshMainMenu() {
  if (MainPanel* main = ShownMainMenu()) {
    main->RefreshGold();
    main->RefreshDiamond();
  }
}

std::vector<std::pair<int, std::string>> HomePanel::CellStates() const {
  std::vector<std::pair<int, std::string>> out;
  if (!CurPanel) return out;
  // Cells of another kind, or with no item bound, are left out.
  for (hr::RecycleCell* cell : CurPanel->ActiveCells())
    if (auto* item = dynamic_cast<UICommonProductItem*>(cell); item && item->data())
      out.emplace_back(item->data()->id, item->OfferState());
  return out;
}

std::string HomePanel::CurTabName() const {
  // During a tab change this still names the old tab until the swap has run.
  const MyScrollviewController* cur = CurPanel.Get();
  if (!cur) return "";
  if (cur == ShopScrollController.Get()) return "shop";
  if (cur == WardrobeScrollController.Get()) return "wardrobe";
  if (cur == GarageScrollController.Get()) return "garage";
  return "";
}

}  // namespace hayride
