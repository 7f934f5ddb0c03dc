// Registers the panel framework's components for node templates (panels/*.json):
//
//   TransitionPanel, ShowdialogPanel_0Btn, ShowdialogPanel_2Btn    panel components (no fields)
//   DialogBox      "TxtContent", "ImgBG" (node paths), "paddingX", "paddingY", "fontCountMin",
//                  "fontCountMax"
//   DialogText     "truck", "character", "billboard", "shop" (lists of lines), "chicken"
//                  (list of {"strs": [...]})
//   MyScrollviewController, FocusScrollviewController   the RecycleList fields ("direction",
//                  "cellSize", "spacing", "padding", "cellsPerLine")
//   GamePanel      "comboPrefab", "perfectPrefab" (template paths), "comboPos", "perfectPos"
//                  (node paths: where the counters go), "PerfectDuration" (seconds)
#pragma once

namespace hayride {

// Safe to call more than once.
void RegisterPanelComponents();

// The main menu (menu_components.cpp): MainPanel with "BtnGroupY".
void RegisterMenuComponents();
// The shop screens' components (shops_components.cpp).
void RegisterShopsComponents();

// CheckInPanel, CheckInItem, RadioPanel, SetUpPanel, AboutPanel, UpgradeCityPanel (no fields),
// GoldPanel ("LeftPos", "RightPos", "TopPos"), StoryPanel and StoryPanel2 ("xpos").
void RegisterCheckinComponents();
// The result screen and the reward pop-up:
//   SettlementPanel  panel component (no fields)
//   RewardPanel      "spriteGold", "spriteDiamond" (pictures)
void RegisterSettleComponents();
// The in-level screen (hud_components.cpp).
void RegisterHudComponents();

// The city map, the level chooser, the collection book and the achievements:
//   MapPanel, IllustrationPanel, LevelDataItem   components (no fields)
//   ChangeLevelPanel   "LevelItemPrefab" (the level cell's template)
//   AchievementPanel   "ItemPrefab" (the achievement cell's template)
//   UIAchievementItem  "ImgBgNormal", "ImgBgDisable" (panel styles of the claim button),
//                      "ColorTxtNormal", "ColorTxtDisable" (its text colours)
//   FitToScreen        "margin" (canvas units kept free round a card shrunk to fit)
void RegisterMapComponents();
// The farm screens:
//   FarmPanel          "ColorTxtCycleNormal", "ColorTxtCycleSpeedUp" (colours), "groupHeightBase",
//                      "groupSpacingYBase"
//   UIAnimalItemGroup  "animalPerfab" (template path of one card)
//   UIFarmAnimal       "height_stage1", "height_stage2", "height_stage3" (picture heights)
//   BuyChickenAdPanel, OfflinePanel   panel components (no fields)
void RegisterFarmComponents();
// The first-run guide: NewTutorialPanel (no fields).
void RegisterTutorialComponents();
// The in-level guide's swipe hint (GuideHand, GuideTrail).
void RegisterGuiderComponents();

}  // namespace hayride
