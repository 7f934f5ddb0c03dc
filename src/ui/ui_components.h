// Registers the panel framework's components for node templates (panels/*.json):
//
//   TransitionPanel, ShowdialogPanel_0Btn, ShowdialogPanel_2Btn    panel components (no fields)
//   DialogBox      "TxtContent", "ImgBG" (node paths), "paddingX", "paddingY", "fontCountMin",
//                  "fontCountMax"
//   DialogText     "truck", "character", "billboard", "shop" (lists of lines), "chicken"
//                  (list of {"strs": [...]})
//   MyScrollviewController, FocusScrollviewController   the RecycleList fields ("direction",
//                  "cellSize", "spacing", "padding", "cellsPerLine")
#pragma once

namespace hayride {

// Safe to call more than once.
void RegisterPanelComponents();

// CheckInPanel, CheckInItem, RadioPanel, SetUpPanel, AboutPanel, UpgradeCityPanel (no fields),
// GoldPanel ("LeftPos", "RightPos", "TopPos"), StoryPanel and StoryPanel2 ("xpos").
void RegisterCheckinComponents();
// The result screen and the reward pop-up:
//   SettlementPanel  panel component (no fields)
//   RewardPanel      "spriteGold", "spriteDiamond" (pictures)
void RegisterSettleComponents();

}  // namespace hayride
