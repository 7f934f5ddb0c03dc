// CheckInPanel: the daily check-in calendar. One CheckInItem per day of the calendar shows the
// day's prize, a tick once collected and a glow on the day that can be collected now.
// "BtnCollect" takes today's prize (the reward pop-up shows it); "BtnComplete" and a tap on the
// dimmed background close the panel, except while the tutorial's check-in step waits for the
// collect.
//
// The main menu offers the panel by itself once per run when GameMain::HasCheckInReward() says
// a prize is waiting. The tutorial overlay hooks in through CheckInTutorialHooks (the default does nothing).
#pragma once

#include <memory>
#include <vector>

#include "core/settings/prize_settings.h"
#include "engine/component.h"
#include "engine/object.h"
#include "engine/ui/button.h"
#include "engine/ui/image.h"
#include "engine/ui/text.h"
#include "ui/base_panel.h"

namespace hayride {

// One calendar day. Looks up its widgets by node name below it: "ImgCheck" (the tick),
// "ImgReward" (the prize picture), "TxtNum" (the amount), and for the look "TxtDay" (the day's
// name), "ImgToday" (the glow behind today's card) and "ImgDone" (the veil over a collected day).
class CheckInItem : public hr::Component {
 public:
  bool Checked = false;
  const Prize* prize = nullptr;

  void Awake() override;
  // Shows `p` as collected (`checked`) or not, and highlighted when it is today's prize.
  void SetData(const Prize& p, bool checked, bool today);
  void LocalizationRefresh();

  bool Today() const { return today_; }
  hr::Image* imgCheck() const { return ImgCheck.Get(); }
  hr::Text* txtNum() const { return TxtNum.Get(); }

 private:
  void FindWidgets();
  hr::Ref<hr::Image> ImgCheck, ImgReward, ImgToday, ImgDone;
  hr::Ref<hr::Text> TxtNum, TxtDay;
  bool today_ = false;
  bool found_ = false;
};

// What the tutorial overlay adds to the check-in panel once it exists.
class CheckInTutorialHooks {
 public:
  virtual ~CheckInTutorialHooks() = default;
  // The panel was closed while the step after the check-in (Main_4) is pending.
  virtual void InitMain_4() {}
};

class CheckInPanel : public BasePanel {
 public:
  void InitPanel() override;
  void RefreshPanel() override;
  void LocalizationRefresh() override;

  // Collects today's prize. Refused (nothing granted, a warning) when no prize is due.
  void Collect();
  // The close buttons: close unless the tutorial's check-in step is pending.
  void TryClose();

  static void SetTutorialHooks(std::shared_ptr<CheckInTutorialHooks> hooks);
  static CheckInTutorialHooks& TutorialHooks();

  const std::vector<hr::Ref<CheckInItem>>& items() const { return checkInItems; }
  const Prize* curPrize() const { return CurPrize; }

 private:
  std::vector<hr::Ref<CheckInItem>> checkInItems;
  hr::Ref<hr::Button> BtnCollect, BtnComplete;
  const Prize* CurPrize = nullptr;
};

}  // namespace hayride
