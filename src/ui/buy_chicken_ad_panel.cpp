/*
 * Offers a reward for a video and reports the outcome. The video's result, a tap on the background
 * and the cross all end in CloseWith, which takes the stored callback, closes the panel and then
 * calls it.
 */
#include "ui/buy_chicken_ad_panel.h"

#include "core/game_main.h"
#include "engine/ui/image.h"
#include "gameplay/items/item_art.h"
#include "services/ads/game_ad.h"
#include "services/audio_mgr.h"
#include "ui/ui_manager.h"

namespace hayride {

void BuyChickenAdPanel::InitPanel() {
  AddBtnBtnEvent("BtnAds", [this] { BtnAdsOnClick(); });
  AddBtnBtnEvent("BtnBG", [this] {
    if (GameMain* root = GameMain::instance())
      if (AudioMgr* a = root->GetAudioMgr()) a->PlayClose();
    CloseWith(false);
  });
  AddBtnBtnEvent("BtnClose", [this] {
    if (GameMain* root = GameMain::instance())
      if (AudioMgr* a = root->GetAudioMgr()) a->PlayClose();
    CloseWith(false);
  });
}

void BuyChickenAdPanel::SetPicture(const SpriteRef& picture) {
  // An empty reference leaves the pictures as they are.
  if (picture.empty()) return;
  hr::SpritePtr sprite = LoadSpriteRef(picture);
  for (const char* name : {"A1", "A2", "A4", "A5"})
    if (hr::Image* img = GetChildComponentByName<hr::Image>(name)) img->SetSprite(sprite);
}

void BuyChickenAdPanel::BtnAdsOnClick() {
  auto& ad = GameAd::instance();
  if (!ad.IsRewardReady()) return;
  // The result can arrive after this call has returned, so the handler keeps a reference it can
  // test instead of a bare pointer.
  hr::Ref<BuyChickenAdPanel> self(this);
  ad.SetRewardAdResultCallback([self](bool ok, const std::string& msg) {
    if (BuyChickenAdPanel* p = self.Get()) p->RewardAdCallback(ok, msg);
  });
  ad.ShowRewardAd();
}

void BuyChickenAdPanel::RewardAdCallback(bool isSuccessed, const std::string& /*msg*/) { CloseWith(isSuccessed); }

void BuyChickenAdPanel::CloseWith(bool reward) {
  // Taken before closing: the callback may open this offer again with a new one.
  std::function<void(bool)> callback = std::move(onCloseCallBack);
  // A moved-from std::function has an unspecified content; clearing it ensures a second close
  // finds no callback to run.
  onCloseCallBack = nullptr;
  UIManager::Instance()->ClosePanel<BuyChickenAdPanel>();
  if (callback) callback(reward);
}

}  // namespace hayride
