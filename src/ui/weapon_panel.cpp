/*
 * Runs the weapon shop: a row of weapon items, the details of the equipped weapon, and its two
 * upgrade tracks, size and duration. InitPanel looks up the child nodes, and RefreshPanel fills
 * them from the user data and the skill manager. ChangeWeapon stores the prices and at-maximum
 * flags that RefreshBtnUpgrade reads, so it has to run first. A click on an item equips that
 * weapon and redraws the row and details; a purchase hands its receipt to AfterUpgrade, which
 * redraws the details and buttons.
 */
#include "ui/weapon_panel.h"

#include "core/game_main.h"
#include "data/user_data.h"
#include "economy/product.h"
#include "economy/store.h"
#include "engine/node.h"
#include "engine/node_template.h"
#include "gameplay/items/item_art.h"
#include "gameplay/skills/skill_manager.h"
#include "services/localization_manager.h"
#include "ui/shop_burst.h"
#include "ui/shop_helpers.h"
#include "util/project_helper.h"

namespace hayride {

namespace {

constexpr const char* kInfinity = "∞";

// A weapon with no level record gets a default SkillLvData, so callers need no null check. The
// result is a copy and does not follow later upgrades.
SkillLvData LevelOf(int skillId) {
  const SkillLvData* lv = GameMain::instance()->GetUserData()->SkillsLevel().Find(skillId);
  return lv ? *lv : SkillLvData{};
}

std::string MaxLabel() { return LocalizationManager::instance().GetLanguageText("Label_Max"); }

}  // namespace

// --- one weapon of the row ------------------------------------------------------------------------

void UIWeaponItem::Awake() {
  ImgWeapon = ScriptUtils::GetChildComponetScript<hr::Image>(node(), "ImgWeapon");
  TxtLock = ScriptUtils::GetChildComponetScript<hr::Text>(node(), "TxtLock");
  Chosen = ScriptUtils::FindTheChildNode(node(), "Chosen");
  LockBadge = ScriptUtils::FindTheChildNode(node(), "LockBadge");
  if (auto* button = node()->GetComponent<hr::Button>())
    button->onClick.AddListener([this] {
      // The handler is read at click time. The row can therefore replace it on each refresh
      // without adding a second listener, and a click before one is set does nothing.
      if (OnClickHandler) OnClickHandler();
    });
}

// Keeps a pointer to skill, not a copy, so the product must outlive its use here. The row passes
// elements of the skill manager's own list.
void UIWeaponItem::SetUp(const SkillProduct& skill, bool locked, bool chosen) {
  curSkill = &skill;
  isLock = locked;
  if (ImgWeapon) {
    ImgWeapon->SetSprite(LoadSpriteRef(skill.UIImage));
    ImgWeapon->SetColor(locked ? hr::Color(0, 0, 0, 1) : hr::Color::White());
  }
  if (TxtLock) {
    TxtLock->node()->SetActive(locked);
    if (LockBadge) LockBadge->SetActive(locked);
    // The stored level counts from zero: an UnlockLevel of 4 is shown as 5.
    TxtLock->SetText(LocalizationManager::instance().GetLanguageText("UnlockLevel_4", skill.UnlockLevel + 1));
  }
  // A locked weapon is not marked as chosen, even when its id is the equipped one.
  if (Chosen) Chosen->SetActive(chosen && !locked);
}

// Answers -1 until SetUp has run.
int UIWeaponItem::skillId() const { return curSkill ? curSkill->id : -1; }

// --- the panel ---------------------------------------------------------------------------------------

void WeaponPanel::InitPanel() {
  InitSlide();
  BtnUpgradeSize = AddBtnBtnEvent("BtnUpgradeSize", [this] { UpgradeSize(); });
  BtnUpgradeDuration = AddBtnBtnEvent("BtnUpgradeDuration", [this] { UpgradeDuration(); });
  // Both upgrade buttons have a child called TxtPrice, so each search starts at its own button to
  // tell them apart.
  if (BtnUpgradeSize) TxtSizePrice = GetChildComponentByName<hr::Text>("TxtPrice", BtnUpgradeSize->node());
  if (BtnUpgradeDuration) TxtDurationPrice = GetChildComponentByName<hr::Text>("TxtPrice", BtnUpgradeDuration->node());
  AddBtnBtnEvent("BtnDescription", [this] { ToggleDescription(); });
  TxtSizeLv = GetChildComponentByName<hr::Text>("TxtSizeLv");
  TxtDurationLv = GetChildComponentByName<hr::Text>("TxtDurationLv");
  TxtAttribute = GetChildComponentByName<hr::Text>("TxtAttribute");
  TxtTitle = GetChildComponentByName<hr::Text>("TxtTitle");
  TxtDescription_1 = GetChildComponentByName<hr::Text>("TxtDescription_1");
  TxtDescription_2 = GetChildComponentByName<hr::Text>("TxtDescription_2");
  ImgWeaponMain = GetChildComponentByName<hr::Image>("ImgWeaponMain");
  WeaponItemGroup = ScriptUtils::FindTheChildNode(node(), "WeaponItemGroup");
  DescriptionPanel = ScriptUtils::FindTheChildNode(node(), "DescriptionPanel");
  UpgradeWeapon = GetChildComponentByName<UIShopBurst>("UpgradeWeapon");
  if (DescriptionPanel) DescriptionPanel->SetActive(false);
}

void WeaponPanel::RefreshPanel() {
  if (!RunningGame(PanelName)) return;
  RefreshWeaponItems();
  ChangeWeapon();
  // Must follow ChangeWeapon, or the buttons would be judged by the previous prices and flags.
  RefreshBtnUpgrade();
  if (DescriptionPanel) DescriptionPanel->SetActive(false);
}

// Dereferences the game and its user data unchecked; the methods here that call it test
// RunningGame first.
int WeaponPanel::EquippedId() const { return GameMain::instance()->GetUserData()->CurSkillId(); }

void WeaponPanel::RefreshWeaponItems() {
  if (!RunningGame()) return;
  if (!WeaponItemGroup) return;
  const auto& skills = GameMain::instance()->GetSkillManager()->GetAllSkils();
  const UserData& user = *GameMain::instance()->GetUserData();
  const int equipped = EquippedId();
  // Skill 0 gets no item, so slots run one behind skills: four skills fill slots 0 to 2 with
  // skills 1 to 3.
  for (size_t i = 1; i < skills.size(); ++i) {
    const size_t slot = i - 1;
    // Items are kept between refreshes. One is created only when its slot is past the end or its
    // reference is empty. Slots are visited in order, so an appended item lands exactly at index
    // slot.
    if (slot >= WeaponItems_.size() || !WeaponItems_[slot]) {
      hr::Node* n = hr::NodeTemplate::Instantiate(WeaponItemPrefab, WeaponItemGroup.Get());
      UIWeaponItem* item = n ? n->GetComponent<UIWeaponItem>() : nullptr;
      if (!item) {
        Debuger::LogError("the weapon item template " + WeaponItemPrefab + " has no UIWeaponItem");
        // Gives up on the rest of the row, since the remaining slots would use the same template.
        return;
      }
      if (slot < WeaponItems_.size()) WeaponItems_[slot] = item;
      else WeaponItems_.emplace_back(item);
    }
    UIWeaponItem* item = WeaponItems_[slot].Get();
    const SkillProduct& skill = skills[i];
    item->SetUp(skill, !user.SkillsLevel().Contains(skill.id), skill.id == equipped);
    // Copied by value because the handler outlives this loop pass. Clicks thus go by skill id, not
    // by slot.
    const int id = skill.id;
    item->OnClickHandler = [this, id] { OnItemClick(id); };
  }
}

void WeaponPanel::OnItemClick(int skillId) {
  if (!RunningGame()) return;
  PlaySound(&AudioMgr::PlayEquip);
  GameMain::instance()->GetSkillManager()->ChangeSkill(skillId);
  // This redraw and the next read the equipped id back from the user data, so they show whatever
  // ChangeSkill left there, not the id that was clicked.
  ChangeWeapon();
  RefreshWeaponItems();
  if (MainPanel* main = ShownMainMenu()) main->RefreshWeapon();
}

void WeaponPanel::ChangeWeapon() {
  if (!RunningGame()) return;
  GameMain& root = *GameMain::instance();
  SkillManager& skills = *root.GetSkillManager();
  const int id = EquippedId();
  // The id is checked against the size of the skill list: with four skills, 0 to 3 pass, while -1
  // and 4 are logged and leave the texts, prices and flags as they were.
  if (id < 0 || id >= static_cast<int>(skills.GetAllSkils().size())) {
    Debuger::LogError("the equipped weapon " + std::to_string(id) + " is not in the store");
    return;
  }
  const SkillProduct& skill = skills.GetSkill(id);
  const SkillLvData lv = LevelOf(id);
  curPriceSize = static_cast<float>(skills.GetSkillSizePrice(id));
  curPriceDuration = static_cast<float>(skills.GetSkillDurationPrice(id));
  // Serves both upgrade tracks and writes the flag back through atMax. With countMax 10, level 9
  // shows its price and the number 9, while level 10 shows the infinity sign and the maximum
  // label. Either text may be null, and the flag is still set.
  auto track = [](int level, int countMax, float price, hr::Text* priceText, hr::Text* levelText, bool& atMax) {
    atMax = level >= countMax;
    if (priceText) priceText->SetText(atMax ? kInfinity : ProjectHelper::ShowNumber(price, true));
    if (levelText) levelText->SetText(atMax ? MaxLabel() : ProjectHelper::ShowNumber(static_cast<int64_t>(level), true));
  };
  track(lv.sizeLv, skill.sizeProduct.countMax, curPriceSize, TxtSizePrice.Get(), TxtSizeLv.Get(), sizeMax);
  track(lv.durationLv, skill.durationProduct.countMax, curPriceDuration, TxtDurationPrice.Get(), TxtDurationLv.Get(),
        durationMax);
  auto& loc = LocalizationManager::instance();
  if (TxtTitle) TxtTitle->SetText(loc.GetLanguageText(skill.name));
  if (TxtDescription_1) TxtDescription_1->SetText(loc.GetLanguageText(skill.content_1));
  // The second description is optional; an empty key clears the text without a language lookup.
  if (TxtDescription_2)
    TxtDescription_2->SetText(skill.content_2.empty() ? std::string() : loc.GetLanguageText(skill.content_2));
  if (TxtAttribute) {
    // A product may have no AttributeOperator. The text is then empty, which also hides the badge
    // around it below.
    TxtAttribute->SetText(skill.attributeItem.AttributeOperator ? skill.attributeItem.AttributeOperator->Description()
                                                                : std::string());
    // The swipe has no bonus: no empty badge.
    if (hr::Node* badge = TxtAttribute->node()->parent()) badge->SetActive(!TxtAttribute->text().empty());
  }
  if (ImgWeaponMain) ImgWeaponMain->SetSprite(LoadSpriteRef(skill.UIImage));
}

void WeaponPanel::RefreshBtnUpgrade() {
  if (!RunningGame()) return;
  const double gold = static_cast<double>(GameMain::instance()->GetUserData()->Gold());
  // A track at its maximum keeps its button enabled whatever the gold. Otherwise the price must be
  // covered: 80 gold against a price of 80 enables it, 79 does not.
  if (BtnUpgradeSize) BtnUpgradeSize->SetInteractable(sizeMax || gold >= curPriceSize);
  if (BtnUpgradeDuration) BtnUpgradeDuration->SetInteractable(durationMax || gold >= curPriceDuration);
}

void WeaponPanel::UpgradeSize() {
  if (!RunningGame()) return;
  // The receipt travels as a plain int, and AfterUpgrade compares it with StoreReceipt cast the
  // same way.
  AfterUpgrade(static_cast<int>(GameMain::instance()->GetSkillManager()->BuySkillSizeLv(EquippedId())));
}

void WeaponPanel::UpgradeDuration() {
  if (!RunningGame()) return;
  AfterUpgrade(static_cast<int>(GameMain::instance()->GetSkillManager()->BuySkillDurationLv(EquippedId())));
}

// The burst, the punch and the gold displays depend on success, but the sound and redraw follow
// any receipt. The redraw fetches the new level and price first, then sets the buttons by them.
void WeaponPanel::AfterUpgrade(int receipt) {
  if (receipt == static_cast<int>(StoreReceipt::successed)) {
    if (UpgradeWeapon) UpgradeWeapon->Play();
    if (ImgWeaponMain && ImgWeaponMain->node()) {
      // Ends a punch still running on the image, so quick repeated purchases do not pile one scale
      // tween on another.
      hr::Tweens::Kill(ImgWeaponMain->node(), true);
      hr::Tweens::PunchScale(ImgWeaponMain->node(), {0.3f, 0.3f, 0}, 0.45f, 8, 0.8f)->SetUpdate(true);
    }
    if (MainPanel* main = ShownMainMenu()) main->RefreshGold();
    RefreshShownPanel("GoldPanel");
  }
  PlaySound(&AudioMgr::PlayPurchase);
  ChangeWeapon();
  RefreshBtnUpgrade();
}

void WeaponPanel::ToggleDescription() {
  if (DescriptionPanel) DescriptionPanel->SetActive(!DescriptionPanel->IsActiveSelf());
}

// This and the three getters below return the text as displayed, so a track at its maximum gives
// the infinity sign or the maximum label. A missing text node gives an empty string.
std::string WeaponPanel::SizePriceText() const { return TxtSizePrice ? TxtSizePrice->text() : ""; }
std::string WeaponPanel::SizeLevelText() const { return TxtSizeLv ? TxtSizeLv->text() : ""; }
std::string WeaponPanel::DurationPriceText() const { return TxtDurationPrice ? TxtDurationPrice->text() : ""; }
std::string WeaponPanel::DurationLevelText() const { return TxtDurationLv ? TxtDurationLv->text() : ""; }

}  // namespace hayride
