// BuyChickenAdPanel: the offer after the first animal of a kind: five more for a rewarded video.
//
//   UIManager::Instance()->OpenPanel<BuyChickenAdPanel>()->SetOnCloseCallBack([](bool reward) { ... });
//
// "BtnAds" plays the video when one is ready (nothing happens otherwise); its result closes the
// offer and is reported to the callback. "BtnBG" (and the close cross, "BtnClose") closes it and
// reports false. The callback runs at most once per SetOnCloseCallBack.
#pragma once

#include <functional>
#include <string>

#include "core/settings/asset_refs.h"
#include "ui/base_panel.h"

namespace hayride {

class BuyChickenAdPanel : public BasePanel {
 public:
  static constexpr int kAnimals = 5;
  std::function<void(bool)> onCloseCallBack;

  void InitPanel() override;
  void SetOnCloseCallBack(std::function<void(bool)> callback) { onCloseCallBack = std::move(callback); }
  // The animal on offer, shown four times round the gift ("A1", "A2", "A4", "A5").
  void SetPicture(const SpriteRef& picture);
  void RewardAdCallback(bool isSuccessed, const std::string& msg);

 private:
  void BtnAdsOnClick();
  void CloseWith(bool reward);
};

}  // namespace hayride
