/*
 * Shows a picture book of farm animals for one city at a time, in pages of groups, one group per
 * animal kind. RefreshPanel collects the city ids and picks a city; SwitchCity turns its entries
 * into groups, works out TotalPage and calls ShowPage, which writes them into the widgets
 * InitPanel found by name. Buttons and swipes change the page through ShowPage and the city
 * through SwitchCity, so groups, page and TotalPage stay in step.
 */
#include "ui/illustration_panel.h"

#include <algorithm>
#include <utility>

#include "core/game_main.h"
#include "economy/game_city.h"
#include "gameplay/items/item_art.h"
#include "meta/game_illustration.h"
#include "services/audio_mgr.h"
#include "ui/ui_manager.h"
#include "util/project_helper.h"

namespace hayride {

namespace {

GameCity* Cities() {
  GameMain* root = GameMain::instance();
  return root ? root->GetGameCityMgr() : nullptr;
}

GameIllustration* Book() {
  GameMain* root = GameMain::instance();
  return root ? root->GetGameIllustrationMgr() : nullptr;
}

AudioMgr* Audio() {
  GameMain* root = GameMain::instance();
  return root ? root->GetAudioMgr() : nullptr;
}

// Points into the animal passed in, so it lives no longer than that animal. A stage outside the
// three gives null, and the entry then has no score text.
const AnimalStageData* StageOf(const FarmAnimal& a, AnimalStage s) {
  switch (s) {
    case AnimalStage::Stage1: return &a.stage1;
    case AnimalStage::Stage2: return &a.stage2;
    case AnimalStage::Stage3: return &a.stage3;
    default: return nullptr;
  }
}

}  // namespace

void IllustrationPanel::InitPanel() {
  BtnNext = AddBtnBtnEvent("BtnNext", [this] { NextPage(); });
  BtnLast = AddBtnBtnEvent("BtnLast", [this] { LastPage(); });
  AddBtnBtnEvent("BtnBack", [this] { BtnBackOnClick(); });
  for (int g = 0; g < kGroupsPerPage; ++g) {
    // Node names count from 1 and the arrays from 0: ItemGroup_1 fills groupWidgets_[0]. A missing
    // group or picture is skipped and its references stay null.
    auto* rect = GetChildComponentByName<hr::RectTransform>("ItemGroup_" + std::to_string(g + 1));
    if (!rect) continue;
    GroupWidgets& w = groupWidgets_[g];
    w.root = rect->node();
    // Searched below the group's own node, because each group repeats the same child names.
    w.name = GetChildComponentByName<hr::Text>("TxtItemGroupName", rect->node());
    for (int i = 0; i < kItemsPerGroup; ++i) {
      auto* img = GetChildComponentByName<hr::Image>("ImgItem_" + std::to_string(i + 1), rect->node());
      if (!img) continue;
      w.items[i].image = img;
      if (auto* lock = GetChildComponentByName<hr::RectTransform>("ImgUnlock", img->node())) w.items[i].lock = lock->node();
      w.items[i].score = GetChildComponentByName<hr::Text>("TxtScore", img->node());
    }
  }
  TxtCityName = GetChildComponentByName<hr::Text>("TxtCityName");
  TxtUnlockTip = GetChildComponentByName<hr::Text>("TxtUnlockTip");
  TxtPage = GetChildComponentByName<hr::Text>("TxtPage");
  // Stops at the first missing number, so the buttons must be numbered without gaps: with 1, 2 and
  // 4 only two are bound.
  for (int i = 1;; ++i) {
    std::string name = "BtnCity_" + std::to_string(i);
    if (!GetChildComponentByName<hr::Button>(name)) break;
    int index = i - 1;
    BtnCitys.emplace_back(AddBtnBtnEvent(name, [this, index] { CityOnClick(index); }));
  }
}

void IllustrationPanel::RefreshPanel() {
  GameCity* cities = Cities();
  if (!cities) return;
  cityIds.clear();
  for (const CityData& c : cities->setting().citys) cityIds.push_back(c.id);
  // Needs cityIds filled first, as it hides the buttons that have no city.
  LocalizationRefresh();
  // With no cities the upper bound becomes 0 instead of -1, which keeps the clamp range valid; the
  // switch below is then skipped.
  curIdIndex = std::clamp(cities->GetCurCityId(), 0, std::max(0, static_cast<int>(cityIds.size()) - 1));
  if (!cityIds.empty()) SwitchCity(cityIds[curIdIndex]);
}

void IllustrationPanel::LocalizationRefresh() {
  GameCity* cities = Cities();
  if (!cities) return;
  const auto& loc = LocalizationManager::instance();
  for (size_t i = 0; i < BtnCitys.size(); ++i) {
    hr::Button* b = BtnCitys[i].Get();
    if (!b) continue;
    // With five buttons and three cities the last two are hidden.
    b->node()->SetActive(i < cityIds.size());
    if (i >= cityIds.size()) continue;
    if (auto* t = GetChildComponentByName<hr::Text>("TxtCity", b->node()))
      t->SetText(loc.GetLanguageText(cities->GetCityById(cityIds[i]).name));
  }
}

void IllustrationPanel::CityOnClick(int index) {
  if (index < 0 || index >= static_cast<int>(cityIds.size())) return;
  if (AudioMgr* audio = Audio()) audio->PlayClick();
  curIdIndex = index;
  SwitchCity(cityIds[curIdIndex]);
}

void IllustrationPanel::SwitchCity(int cityId) {
  GameCity* cities = Cities();
  GameIllustration* book = Book();
  if (!cities || !book) return;
  const auto& loc = LocalizationManager::instance();
  // Kept for RefreshTip, which runs at the end of this method.
  shownCity_ = cityId;
  const std::vector<ChickenIllusItem>& entries = book->GetCityChickenIllus(cityId);
  if (TxtCityName) TxtCityName->SetText(loc.GetLanguageText(cities->GetCityById(cityId).name));
  page = 1;
  const std::vector<const FarmAnimal*> animals = cities->GetFarmAnimals(cityId);
  groups.clear();
  for (const ChickenIllusItem& e : entries) {
    const int kind = e.unlockCondition.productId;
    // Entries of one kind need not be adjacent: kinds 7, 9, 7 give group 7 with two items and
    // group 9 with one, in order of first appearance.
    auto g = std::find_if(groups.begin(), groups.end(), [kind](const IllusGroupData& d) { return d.GroupId == kind; });
    if (g == groups.end()) {
      groups.push_back({kind, loc.GetLanguageText(e.name), {}});
      // Adding a group may move the vector's storage, so the iterator is taken anew.
      g = groups.end() - 1;
    }
    IllusGroupItemData item;
    item.image = LoadSpriteRef(e.image);
    item.unlock = e.unlock;
    auto a = std::find_if(animals.begin(), animals.end(), [kind](const FarmAnimal* f) { return f->id == kind; });
    const AnimalStageData* stage = a != animals.end() ? StageOf(**a, e.unlockCondition.stage) : nullptr;
    // The text stays empty when the animal or stage is not found or the multiplier is not above
    // zero.
    if (stage && stage->scoreMulti > 0)
      item.content = loc.GetLanguageText("ChickenScoreBonus", ProjectHelper::PercentString(stage->scoreMulti));
    g->items.push_back(std::move(item));
  }
  // Rounds up: if a page held 4 groups, 9 groups would need (9 + 3) / 4 = 3 pages. A city without
  // entries still has one empty page.
  TotalPage = std::max(1, (static_cast<int>(groups.size()) + kGroupsPerPage - 1) / kGroupsPerPage);
  ShowPage(page);
  RefreshTip();
  // Reads curIdIndex, which the callers set before switching.
  MarkCityButtons();
}

void IllustrationPanel::FillGroup(GroupWidgets& w, const IllusGroupData& g) {
  if (w.root) w.root->SetActive(true);
  if (w.name) w.name->SetText(g.groupName);
  // Walks the slots, not the items: slots without an item are hidden, and items past
  // kItemsPerGroup are not drawn.
  for (int i = 0; i < kItemsPerGroup; ++i) {
    ItemWidgets& iw = w.items[i];
    const bool has = i < static_cast<int>(g.items.size());
    if (hr::Image* img = iw.image.Get()) {
      img->node()->SetActive(has);
      if (!has) continue;
      const IllusGroupItemData& d = g.items[i];
      img->SetSprite(d.image);
      // Tint and lock are set for both states, because the same slots serve every page and city.
      img->SetColor(d.unlock ? hr::Color::White() : kLockedTint);
      if (iw.lock) iw.lock->SetActive(!d.unlock);
      if (iw.score) iw.score->SetText(d.content);
    }
  }
}

void IllustrationPanel::ShowPage(int p) {
  page = std::clamp(p, 1, TotalPage);
  for (int g = 0; g < kGroupsPerPage; ++g) {
    // With 4 groups a page, page 2 would start at 4 * 2 - 4 = 4.
    const int index = kGroupsPerPage * page - kGroupsPerPage + g;
    GroupWidgets& w = groupWidgets_[g];
    if (index < static_cast<int>(groups.size()))
      FillGroup(w, groups[index]);
    else if (w.root)
      w.root->SetActive(false);
  }
  // Both arrows disappear when there is a single page.
  if (BtnLast) BtnLast->node()->SetActive(page != 1);
  if (BtnNext) BtnNext->node()->SetActive(page != TotalPage);
  if (TxtPage) TxtPage->SetText(std::to_string(page) + " / " + std::to_string(TotalPage));
}

void IllustrationPanel::NextPage() {
  // Tested before the sound, so a swipe on the final page stays silent.
  if (page >= TotalPage) return;
  if (AudioMgr* audio = Audio()) audio->PlayClick();
  ShowPage(page + 1);
}

// Goes back one page; the name means the previous page, not the final one.
void IllustrationPanel::LastPage() {
  if (page <= 1) return;
  if (AudioMgr* audio = Audio()) audio->PlayClick();
  ShowPage(page - 1);
}

void IllustrationPanel::RefreshTip() {
  GameCity* cities = Cities();
  GameIllustration* book = Book();
  if (!cities || !book || !TxtUnlockTip) return;
  const auto& loc = LocalizationManager::instance();
  // Tip 1 stands for an incomplete city. A complete one gets tip 3 if its id is below the unlock
  // city's id, otherwise tip 2.
  const char* key = "IllusUnlockTip_1";
  if (book->IsComplete_ChickenIllus(shownCity_))
    key = shownCity_ < cities->GetUnlockCityId() ? "IllusUnlockTip_3" : "IllusUnlockTip_2";
  TxtUnlockTip->SetText(loc.GetLanguageText(key));
}

void IllustrationPanel::MarkCityButtons() {
  for (size_t i = 0; i < BtnCitys.size(); ++i) {
    hr::Button* b = BtnCitys[i].Get();
    if (!b) continue;
    if (auto* mark = GetChildComponentByName<hr::RectTransform>("ImgSelected", b->node()))
      mark->node()->SetActive(static_cast<int>(i) == curIdIndex);
  }
}

void IllustrationPanel::BtnBackOnClick() {
  UIManager::Instance()->ClosePanel(panelName);
  if (AudioMgr* audio = Audio()) audio->PlayClose();
}

void IllustrationPanel::OnBeginDrag(hr::PointerEventData& /*e*/) { lastDragX_ = 0; }

// Overwrites instead of adding up, so a swipe is judged by its last movement, not by the whole
// distance.
void IllustrationPanel::OnDrag(hr::PointerEventData& e) { lastDragX_ = e.delta.x; }

void IllustrationPanel::OnEndDrag(hr::PointerEventData& /*e*/) {
  // Leftward movement turns forward and rightward back; a step of exactly kSwipeStep does nothing.
  if (lastDragX_ < -kSwipeStep)
    NextPage();
  else if (lastDragX_ > kSwipeStep)
    LastPage();
  lastDragX_ = 0;
}

}  // namespace hayride
