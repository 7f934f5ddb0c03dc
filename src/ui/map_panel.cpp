/*
 * Runs the map screen, a scroll that unrolls on opening and rolls up again before the menu
 * returns. RefreshPanel sets the lock, the city texts and the "here" marker, then TweenMap unrolls
 * the map towards the current city. A tap on an open city switches to it and, like the back
 * button, ends in Leave, which rolls the map up and swaps panels behind the cover. leaving_ is
 * shared by these paths: it blocks further taps and stops a redraw from unrolling the map again.
 */
#include "ui/map_panel.h"

#include <algorithm>
#include <string>
#include <utility>

#include "core/game_main.h"
#include "economy/game_city.h"
#include "engine/ui/ui_tweens.h"
#include "gameplay/items/item_art.h"
#include "services/audio_mgr.h"
#include "ui/transition_panel.h"
#include "ui/ui_manager.h"

namespace hayride {

namespace {

GameCity* Cities() {
  GameMain* root = GameMain::instance();
  return root ? root->GetGameCityMgr() : nullptr;
}

void PlayClick() {
  if (GameMain* root = GameMain::instance())
    if (AudioMgr* audio = root->GetAudioMgr()) audio->PlayClick();
}

// The texts named prefix1, prefix2, ... under `panel`, up to the first one missing.
template <class T>
std::vector<hr::Ref<T>> Numbered(const BasePanel& panel, const std::string& prefix) {
  std::vector<hr::Ref<T>> out;
  // Numbers start at 1 and a gap ends the list, so element i holds number i + 1: "TxtCityName_1"
  // becomes element 0, which ShowCities pairs with city 0.
  for (int i = 1;; ++i) {
    T* t = panel.GetChildComponentByName<T>(prefix + std::to_string(i));
    if (!t) break;
    out.emplace_back(t);
  }
  return out;
}

}  // namespace

void MapPanel::InitPanel() {
  MapScrollRect = GetChildComponentByName<hr::ScrollRect>("MapScrollRect");
  ImgRight = GetChildComponentByName<hr::RectTransform>("ImgRight");
  ImgMask = GetChildComponentByName<hr::RectTransform>("ImgMask");
  ImgCity_1 = GetChildComponentByName<hr::RectTransform>("ImgCity_1");
  ImgCity_2 = GetChildComponentByName<hr::RectTransform>("ImgCity_2");
  if (ImgCity_2)
    if (hr::Node* mask = ImgCity_2->node()->FindChild("ImgLockMask")) ImgLockMask_City2 = mask;
  TxtCityNames = Numbered<hr::Text>(*this, "TxtCityName_");
  TxtCityUnlockConditions = Numbered<hr::Text>(*this, "TxtCityUnlock_");
  cityPictures = Numbered<hr::Image>(*this, "ImgCityArt_");
  if (auto* r = GetChildComponentByName<hr::RectTransform>("ImgMoreLeft")) ImgMoreLeft = r->node();
  if (auto* r = GetChildComponentByName<hr::RectTransform>("ImgMoreRight")) ImgMoreRight = r->node();
  AddBtnBtnEvent("BtnBack", [this] { BtnBackOnClick(); });
  AddBtnBtnEvent("ImgCity_1", [this] { City1OnClick(); });
  AddBtnBtnEvent("ImgCity_2", [this] { City2OnClick(); });
}

float MapPanel::OpenWidth() const {
  auto* rect = node()->GetComponent<hr::RectTransform>();
  float width = rect ? rect->size().x : 1920;
  // Clamped so that a very narrow screen gives an empty map, not a negative width.
  return std::max(0.0f, width - 2 * kMargin);
}

// The roller travels exactly as far as the mask widens, which keeps it on the map's right edge.
float MapPanel::RollerOpenX() const { return kRollerClosedX + OpenWidth(); }

bool MapPanel::IsLockShown() const { return ImgLockMask_City2 && ImgLockMask_City2->IsActiveSelf(); }

// A city can carry a "ScrollPos" child to say which point should be centred; without one its own
// origin is used.
hr::Vec2 MapPanel::MarkerPos(hr::RectTransform* city) const {
  if (!city) return {};
  hr::Node* marker = city->node()->FindChild("ScrollPos");
  auto* rect = marker ? marker->GetComponent<hr::RectTransform>() : city;
  return rect->LocalToCanvas().Apply({0, 0});
}

// Gives the scroll position, 0 to 1, that puts the point in the middle of the view. With content
// 3000 wide and a view of 1800 there is room for 1200: a point 1500 from the left gives (1500 -
// 900) / 1200 = 0.5, while one at 600 gives -0.25 and is clamped to 0.
float MapPanel::ScrollTarget(hr::Vec2 canvasPos) const {
  hr::ScrollRect* s = MapScrollRect.Get();
  if (!s || !s->content) return 0;
  hr::RectTransform* content = s->content.Get();
  hr::Vec2 local = content->LocalToCanvas().Inverse().Apply(canvasPos);
  hr::UiRect c = content->rect();
  float view = s->ViewRect()->rect().width;
  float room = c.width - view;
  // Content no wider than the view cannot scroll, and going on would divide by zero or a negative
  // width.
  if (room <= 0) return 0;
  float fromLeft = local.x - c.x;
  return std::clamp((fromLeft - view * 0.5f) / room, 0.0f, 1.0f);
}

void MapPanel::LateUpdate() {
  // Arrows at the edges while more of the map lies that way, once it has unrolled.
  hr::ScrollRect* s = MapScrollRect.Get();
  if (!s) return;
  const bool still = !Rolling() && !leaving_;
  const float x = s->horizontalNormalizedPosition();
  // The margins of 0.05 keep an arrow from showing when the map rests almost at its edge: at 0.03
  // only the right one is on.
  if (ImgMoreLeft) ImgMoreLeft->SetActive(still && x > 0.05f);
  if (ImgMoreRight) ImgMoreRight->SetActive(still && x < 0.95f);
}

void MapPanel::Open() {
  // Cleared before the base class opens the panel, because the redraw that comes with it skips the
  // unrolling while this is set.
  leaving_ = false;
  BasePanel::Open();
}

void MapPanel::RefreshPanel() {
  GameCity* cities = Cities();
  if (!cities) return;
  if (ImgLockMask_City2) ImgLockMask_City2->SetActive(cities->GetUnlockCityId() <= 0);
  // The view is as wide as the unrolled map on this screen.
  if (hr::ScrollRect* s = MapScrollRect.Get())
    if (auto* view = s->node()->GetComponent<hr::RectTransform>()) view->SetSizeDelta({OpenWidth(), kMaskHeight});
  ShowCities();
  for (int i = 0; i < 2; ++i)
    if (hr::RectTransform* city = (i == 0 ? ImgCity_1 : ImgCity_2).Get())
      if (hr::Node* here = city->node()->FindChild("ImgHere")) here->SetActive(i == cities->GetCurCityId());
  // A redraw while rolling up (the language changed) keeps the roll-up going.
  if (leaving_) return;
  hr::RectTransform* towards = cities->GetCurCityId() != 0 ? ImgCity_2.Get() : ImgCity_1.Get();
  TweenMap(true, MarkerPos(towards));
}

// Only the texts are rewritten; a full redraw would play the unrolling again.
void MapPanel::LocalizationRefresh() { ShowCities(); }

void MapPanel::ShowCities() {
  GameCity* cities = Cities();
  if (!cities) return;
  const auto& loc = LocalizationManager::instance();
  const int count = static_cast<int>(cities->setting().citys.size());
  for (int i = 0; i < static_cast<int>(TxtCityNames.size()) && i < count; ++i)
    if (hr::Text* t = TxtCityNames[i].Get()) t->SetText(loc.GetLanguageText(cities->GetCityById(i).name));
  // A city opens once the one before it is finished; the first is open from the start.
  for (int i = 0; i < static_cast<int>(TxtCityUnlockConditions.size()) && i < count; ++i) {
    hr::Text* t = TxtCityUnlockConditions[i].Get();
    if (!t) continue;
    // Locked: what opens it. Open but never moved to: the invitation to move there.
    int before = std::max(0, i - 1);
    // With city 1 unlocked and city 0 the highest active one, city 0 shows nothing, city 1 the
    // invitation, and city 2 is locked and names city 1 as the one to finish.
    const bool locked = i > cities->GetUnlockCityId();
    const bool waiting = !locked && i > cities->GetActiveCityId();
    t->SetText(locked ? loc.GetLanguageText("CityUnlockAfter", loc.GetLanguageText(cities->GetCityById(before).name))
                      : loc.GetLanguageText("City_UpgradeTitle"));
    t->node()->SetActive(locked || waiting);
  }
  for (int i = 0; i < static_cast<int>(cityPictures.size()) && i < count; ++i)
    if (hr::Image* img = cityPictures[i].Get()) {
      const SpriteRef& art = cities->GetCityById(i).Sprite_UIMain;
      if (!art.empty()) img->SetSprite(LoadSpriteRef(art));
    }
}

// Without the scroll's parts there is nothing to animate, but done still runs, so Leave gets back
// to the menu.
void MapPanel::TweenMap(bool open, hr::Vec2 worldPos, std::function<void()> done) {
  hr::ScrollRect* s = MapScrollRect.Get();
  if (!s || !ImgRight || !ImgMask) {
    if (done) done();
    return;
  }
  // Worked out before anything below moves the content, since the canvas point was measured with
  // the content where it is now.
  float target = ScrollTarget(worldPos);
  if (mapSequence) mapSequence->Kill();
  hr::RectTransform* right = ImgRight.Get();
  hr::RectTransform* mask = ImgMask.Get();
  auto scrollTo = [s](float x, float seconds) {
    return hr::Tweens::To<float>([s] { return s->horizontalNormalizedPosition(); },
                                 [s](float v) { s->SetHorizontalNormalizedPosition(v); }, x, seconds)
        ->SetTarget(s)
        ->SetEase(hr::Ease::OutQuad);
  };
  // Leftover swipe speed would otherwise pull against the scroll tween.
  s->StopMovement();
  mapSequence = hr::Tweens::Sequence();
  if (open) {
    if (s->content) {
      hr::Vec2 p = s->content->anchoredPosition();
      s->content->SetAnchoredPosition({-mask->anchoredPosition().x, p.y});
    }
    right->SetAnchoredPosition({kRollerClosedX, right->anchoredPosition().y});
    mask->SetSizeDelta({0, kMaskHeight});
    // The delay holds back all three tweens: roller, mask and scroll are joined and start together
    // after it.
    mapSequence->AppendInterval(kOpenDelay)
        ->Append(hr::UiTweens::AnchorPos(right, {RollerOpenX(), right->anchoredPosition().y}, kOpenSeconds)
                     ->SetEase(hr::Ease::OutQuad))
        ->Join(hr::UiTweens::SizeDelta(mask, {OpenWidth(), kMaskHeight}, kOpenSeconds)->SetEase(hr::Ease::OutQuad))
        ->Join(scrollTo(target, kOpenScrollSeconds));
  } else {
    // No starting values are set here, so a map that is still unrolling closes from where it has
    // got to.
    mapSequence->Append(hr::UiTweens::AnchorPos(right, {kRollerClosedX, right->anchoredPosition().y}, kCloseSeconds)
                            ->SetEase(hr::Ease::InQuad))
        ->Join(hr::UiTweens::SizeDelta(mask, {0, kMaskHeight}, kCloseSeconds)->SetEase(hr::Ease::InQuad))
        ->Join(scrollTo(target, kCloseScrollSeconds));
  }
  // Appended at the end, so it runs after the longest of the joined tweens.
  if (done) mapSequence->AppendCallback(std::move(done));
  mapSequence->SetUpdate(true)->SetTarget(this);
}

void MapPanel::Leave() {
  if (leaving_) return;  // one roll-up and one cover, however often it is tapped
  leaving_ = true;
  GameCity* cities = Cities();
  // Read after City1OnClick or City2OnClick has made its switch, so the map scrolls towards the
  // city just chosen while it rolls up.
  hr::RectTransform* towards = cities && cities->GetCurCityId() != 0 ? ImgCity_2.Get() : ImgCity_1.Get();
  TweenMap(false, MarkerPos(towards), [] {
    UIManager::Instance()->OpenPanel<TransitionPanel>()->SetCallBack(
        [] {
          UIManager::Instance()->ClosePanel(panelName);
          UIManager::Instance()->OpenPanel("MainPanel");
        },
        nullptr);
  });
}

void MapPanel::BtnBackOnClick() {
  PlayClick();
  Leave();
}

void MapPanel::City1OnClick() {
  GameCity* cities = Cities();
  if (leaving_ || !cities) return;
  PlayClick();
  // If the switch is refused, the map stays open.
  if (cities->SwitchCity(0)) Leave();
}

// A locked city ignores the tap, without even a click sound. One that is unlocked but not yet
// active (unlocked 1, active 0) opens the upgrade screen and leaves the map open; an active one is
// switched to.
void MapPanel::City2OnClick() {
  GameCity* cities = Cities();
  if (leaving_ || !cities) return;
  if (cities->GetUnlockCityId() > 0 && cities->GetActiveCityId() <= 0) {
    PlayClick();
    UIManager::Instance()->OpenPanel("UpgradeCityPanel");
    return;
  }
  if (cities->GetActiveCityId() >= 1) {
    PlayClick();
    if (cities->SwitchCity(1)) Leave();
  }
}

}  // namespace hayride
